#include "FUI_FontTabDlg.h"

#include "GUT_ActionTarget.h"
#include "GUT_CmdUI.h"
#include "RM_GuiResource.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>

namespace
{
constexpr unsigned int kBoldFace = FontManager::eBold;
constexpr unsigned int kItalicFace = FontManager::eItalic;
constexpr unsigned int kRegularFace = FontManager::eRegular;
constexpr unsigned int kBoldItalicFace = FontManager::eBoldItalic;

OB_FontProperties& Subject()
{
    return FUI_GlobalFontPropObservable.Properties();
}

bool IsChecked(QAbstractButton const* button)
{
    return button && button->isChecked();
}

void SetChecked(QAbstractButton* button, bool on)
{
    if (button)
        button->setChecked(on);
}
} // namespace

FUI_FontTabDlg::FUI_FontTabDlg(QWidget* parent, char const*) : GUT_PropertyPanel(parent, "FUI_FontDlgForm")
{
    GUT_ActionTargetList::RegisterTarget(this);
}

FUI_FontTabDlg::~FUI_FontTabDlg()
{
    GUT_ActionTargetList::UnregisterTarget(this);
    if (m_observing)
        FUI_GlobalFontPropObservable.RemoveObserver(this);
}

void FUI_FontTabDlg::FinishCreate()
{
    int const metric = style()->pixelMetric(QStyle::PM_LargeIconSize, nullptr, this);
    QSize const iconSize(metric, metric);
    unsigned int const tint = palette().color(QPalette::Window).rgb();

    m_fontCombo = findChild<QComboBox*>(QStringLiteral("m_fontCombo"));
    m_sizeSpin = findChild<QSpinBox*>(QStringLiteral("m_sizeSpin"));
    m_boldB = findChild<QAbstractButton*>(QStringLiteral("m_boldB"));
    m_italicB = findChild<QAbstractButton*>(QStringLiteral("m_italicB"));
    // Bold and italic are switched by their slots, which invert the button themselves; a plain click must
    // not toggle the button first.
    for (QAbstractButton* button : {m_boldB, m_italicB})
        if (button)
            button->setCheckable(true);
    if (m_boldB)
        connect(m_boldB, &QAbstractButton::clicked, this,
                [this]
                {
                    m_boldB->setChecked(!m_boldB->isChecked());
                    OnBold();
                });
    if (m_italicB)
        connect(m_italicB, &QAbstractButton::clicked, this,
                [this]
                {
                    m_italicB->setChecked(!m_italicB->isChecked());
                    OnItalic();
                });
    m_subscriptCombo = findChild<QComboBox*>(QStringLiteral("m_subscriptCombo"));
    if (m_subscriptCombo)
    {
        connect(m_subscriptCombo, &QComboBox::activated, this, &FUI_FontTabDlg::OnSubscriptSelChanged);
        m_subscriptCombo->hide();
    }
    if (auto* label = findChild<QWidget*>(QStringLiteral("m_subscriptLB")))
        label->hide();

    struct AlignButton
    {
        char const* name;
        char const* icon;
        QAbstractButton* FUI_FontTabDlg::*member;
        void (FUI_FontTabDlg::*slot)();
    };
    static AlignButton const kAlign[] = {
        {"m_leftB", "icons/FontUI/toggle_leftAlign.png", &FUI_FontTabDlg::m_leftB,
         &FUI_FontTabDlg::OnLeftAlign},
        {"m_centerB", "icons/FontUI/toggle_CenterAlign.png", &FUI_FontTabDlg::m_centerB,
         &FUI_FontTabDlg::OnCenterAlign},
        {"m_rightB", "icons/FontUI/toggle_RightAlign.png", &FUI_FontTabDlg::m_rightB,
         &FUI_FontTabDlg::OnRightAlign},
        {"m_justifyB", "icons/FontUI/toggle_JustifyAlign.png", &FUI_FontTabDlg::m_justifyB,
         &FUI_FontTabDlg::OnJustifyAlign},
    };
    for (AlignButton const& entry : kAlign)
    {
        QAbstractButton* button = findChild<QAbstractButton*>(QLatin1String(entry.name));
        this->*entry.member = button;
        if (!button)
            continue;
        button->setCheckable(true);
        button->setIcon(RM_GuiResource::RM_LoadFadeToggleWhiteIconSet(UT_String(entry.icon), tint));
        button->setIconSize(iconSize);
        if (auto* tool = qobject_cast<QToolButton*>(button))
            tool->setAutoRaise(true);
        connect(button, &QAbstractButton::clicked, this, entry.slot);
    }

    m_kernSpin = findChild<QSpinBox*>(QStringLiteral("m_kernSpin"));
    if (m_kernSpin)
        connect(m_kernSpin, &QSpinBox::editingFinished, this, &FUI_FontTabDlg::OnKernChanged);
    m_autoKernCB = findChild<QCheckBox*>(QStringLiteral("m_autoKernCB"));
    if (m_autoKernCB)
    {
        connect(m_autoKernCB, &QCheckBox::clicked, this, &FUI_FontTabDlg::OnAutoKern);
        m_autoKernCB->setChecked(true);
    }
    m_indentSpin = findChild<QSpinBox*>(QStringLiteral("m_indentSpin"));
    if (m_indentSpin)
        connect(m_indentSpin, &QSpinBox::editingFinished, this, &FUI_FontTabDlg::OnIndentChanged);
    m_lineSpacingSpin = findChild<QSpinBox*>(QStringLiteral("m_lineSpacingSpin"));
    if (m_lineSpacingSpin)
        connect(m_lineSpacingSpin, &QSpinBox::editingFinished, this, &FUI_FontTabDlg::OnLineSpacingChanged);
    // Margins are not offered in this product.
    m_leftMarginSpin = findChild<QSpinBox*>(QStringLiteral("m_leftMarginSpin"));
    if (m_leftMarginSpin)
    {
        connect(m_leftMarginSpin, &QSpinBox::editingFinished, this, &FUI_FontTabDlg::OnLeftMarginChanged);
        m_leftMarginSpin->hide();
    }
    m_rightMarginSpin = findChild<QSpinBox*>(QStringLiteral("m_rightMarginSpin"));
    if (m_rightMarginSpin)
    {
        m_rightMarginSpin->hide();
        connect(m_rightMarginSpin, &QSpinBox::editingFinished, this, &FUI_FontTabDlg::OnRightMarginChanged);
    }
    for (char const* label : {"m_rightLB", "m_leftLB"})
        if (auto* widget = findChild<QWidget*>(QLatin1String(label)))
            widget->hide();

    if (m_fontCombo)
        connect(m_fontCombo, &QComboBox::activated, this, &FUI_FontTabDlg::OnFontSelChanged);
    if (m_sizeSpin)
        connect(m_sizeSpin, &QSpinBox::editingFinished, this, &FUI_FontTabDlg::OnSizeChanged);

    for (QSpinBox* spin :
         {m_sizeSpin, m_kernSpin, m_indentSpin, m_lineSpacingSpin, m_leftMarginSpin, m_rightMarginSpin})
        if (spin)
            connect(spin, &QSpinBox::valueChanged, this, [this, spin] { m_edited.insert(spin); });

    FontManager::getAvailableFonts(m_fonts);
    if (m_fonts && m_fontCombo)
        for (auto const& font : *m_fonts)
            m_fontCombo->addItem(font.first.ToQString());
    OnFontSelChanged(0);
    SetChecked(m_leftB, true);

    Subject().m_autoKerning = true;
    Subject().m_size = 36;
    if (!m_observing)
    {
        FUI_GlobalFontPropObservable.AddObserver(this);
        m_observing = true;
    }
}

void FUI_FontTabDlg::Refresh() {}

void FUI_FontTabDlg::SetWorkingDoc(WUI_DocumentInterface*) {}

void FUI_FontTabDlg::Send(int kind)
{
    OB_FontPropUpdateData const notification(kind, true);
    FUI_GlobalFontPropObservable.UpdateAllObserver(this, notification);
}

void FUI_FontTabDlg::OnFontSelChanged(int index)
{
    if (!m_fonts || index < 0 || static_cast<std::size_t>(index) >= m_fonts->size())
        return;
    SetCurrentFontStyle(index);
    Subject().m_fontIndex = static_cast<unsigned int>(index);
    Send(OB_FontPropUpdateData::eFont);
}

void FUI_FontTabDlg::OnSizeChanged()
{
    if (!m_sizeSpin || !TakeEdit(m_sizeSpin))
        return;
    Subject().m_size = m_sizeSpin->value();
    Send(OB_FontPropUpdateData::eSize);
}

void FUI_FontTabDlg::OnBold()
{
    if (!m_boldB)
        return;
    m_boldB->setChecked(!m_boldB->isChecked());
    if (m_exclusiveStyles && m_boldB->isChecked() && HasFace(kItalicFace))
    {
        SetChecked(m_italicB, false);
        Subject().m_italic = false;
        Send(OB_FontPropUpdateData::eItalic);
    }
    if (!HasFace(kRegularFace) && !m_boldB->isChecked() && !IsChecked(m_italicB))
    {
        if (HasFace(kItalicFace))
        {
            SetChecked(m_italicB, true);
            Subject().m_italic = true;
            Send(OB_FontPropUpdateData::eItalic);
        }
        else if (HasFace(kBoldFace))
            m_boldB->setChecked(true);
    }
    Subject().m_bold = m_boldB->isChecked();
    Send(OB_FontPropUpdateData::eBold);
}

void FUI_FontTabDlg::OnItalic()
{
    if (!m_italicB)
        return;
    m_italicB->setChecked(!m_italicB->isChecked());
    if (m_exclusiveStyles && m_italicB->isChecked() && HasFace(kBoldFace))
    {
        SetChecked(m_boldB, false);
        Subject().m_bold = false;
        Send(OB_FontPropUpdateData::eBold);
    }
    if (!HasFace(kRegularFace) && !m_italicB->isChecked() && !IsChecked(m_boldB))
    {
        if (HasFace(kBoldFace))
        {
            SetChecked(m_boldB, true);
            Subject().m_bold = true;
            Send(OB_FontPropUpdateData::eBold);
        }
        else if (HasFace(kItalicFace))
            m_italicB->setChecked(true);
    }
    Subject().m_italic = m_italicB->isChecked();
    Send(OB_FontPropUpdateData::eItalic);
}

void FUI_FontTabDlg::OnUpdateBold(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetCheck(Subject().m_bold, true);
}

void FUI_FontTabDlg::OnUpdateItalic(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetCheck(Subject().m_italic, true);
}

void FUI_FontTabDlg::OnSubscriptSelChanged(int)
{
    if (!m_subscriptCombo)
        return;
    QString const text = m_subscriptCombo->currentText();
    if (text == QLatin1String("Normal"))
        m_subscript = 0;
    else if (text == QLatin1String("Subscript"))
        m_subscript = 1;
    else if (text == QLatin1String("Superscript"))
        m_subscript = 2;
    Subject().m_subSuperscript = m_subscript;
    Send(OB_FontPropUpdateData::eSubSuperscript);
}

void FUI_FontTabDlg::ChooseAlignment(int alignment)
{
    Subject().m_alignment = alignment;
    SetAlignment(alignment);
    Send(OB_FontPropUpdateData::eAlignment);
}

void FUI_FontTabDlg::OnLeftAlign()
{
    ChooseAlignment(0);
}

void FUI_FontTabDlg::OnCenterAlign()
{
    ChooseAlignment(1);
}

void FUI_FontTabDlg::OnRightAlign()
{
    ChooseAlignment(2);
}

void FUI_FontTabDlg::OnJustifyAlign()
{
    ChooseAlignment(3);
}

void FUI_FontTabDlg::OnOutlineColor(QColor colour)
{
    Subject().m_outlineColor = colour;
    Send(OB_FontPropUpdateData::eOutlineColor);
}

void FUI_FontTabDlg::OnIndentChanged()
{
    if (!m_indentSpin || !TakeEdit(m_indentSpin))
        return;
    Subject().m_indent = m_indentSpin->value();
    Send(OB_FontPropUpdateData::eIndent);
}

void FUI_FontTabDlg::OnLineSpacingChanged()
{
    if (!m_lineSpacingSpin || !TakeEdit(m_lineSpacingSpin))
        return;
    Subject().m_lineSpacing = m_lineSpacingSpin->value();
    Send(OB_FontPropUpdateData::eLineSpacing);
}

void FUI_FontTabDlg::OnLeftMarginChanged()
{
    if (!m_leftMarginSpin || !TakeEdit(m_leftMarginSpin))
        return;
    Subject().m_leftMargin = m_leftMarginSpin->value();
    Send(OB_FontPropUpdateData::eLeftMargin);
}

void FUI_FontTabDlg::OnRightMarginChanged()
{
    if (!m_rightMarginSpin || !TakeEdit(m_rightMarginSpin))
        return;
    Subject().m_rightMargin = m_rightMarginSpin->value();
    Send(OB_FontPropUpdateData::eRightMargin);
}

void FUI_FontTabDlg::OnKernChanged()
{
    if (!m_kernSpin || !TakeEdit(m_kernSpin))
        return;
    Subject().m_kerning = m_kernSpin->value();
    Send(OB_FontPropUpdateData::eKerning);
}

void FUI_FontTabDlg::OnAutoKern()
{
    if (!m_autoKernCB)
        return;
    Subject().m_autoKerning = m_autoKernCB->isChecked();
    Send(OB_FontPropUpdateData::eAutoKerning);
}

void FUI_FontTabDlg::SetCurrentFontStyle(int font)
{
    if (!m_fonts || font < 0 || static_cast<std::size_t>(font) >= m_fonts->size())
        return;
    m_styleMask = (*m_fonts)[static_cast<std::size_t>(font)].second;
    if (m_fontCombo)
        m_fontCombo->setCurrentIndex(font);

    if (m_boldB)
    {
        m_boldB->setEnabled(HasFace(kBoldFace));
        if (!m_boldB->isEnabled() && m_boldB->isChecked())
        {
            m_boldB->setChecked(false);
            Subject().m_bold = false;
            Send(OB_FontPropUpdateData::eBold);
        }
    }
    if (m_italicB)
    {
        m_italicB->setEnabled(HasFace(kItalicFace));
        if (!m_italicB->isEnabled() && m_italicB->isChecked())
        {
            m_italicB->setChecked(false);
            Subject().m_italic = false;
            Send(OB_FontPropUpdateData::eItalic);
        }
    }

    // Without a bold-italic face the two styles cannot be combined: bold wins.
    m_exclusiveStyles = !HasFace(kBoldItalicFace) && IsChecked(m_boldB) && IsChecked(m_italicB);
    if (m_exclusiveStyles)
    {
        if (HasFace(kItalicFace) && m_boldB)
        {
            m_boldB->setChecked(false);
            OnBold();
        }
        else if (HasFace(kBoldFace) && m_italicB)
        {
            m_italicB->setChecked(false);
            OnItalic();
        }
    }

    // A family without a regular face always shows one of the styles it has.
    if (HasFace(kRegularFace))
        return;
    if (m_boldB && m_boldB->isEnabled() && !m_boldB->isChecked())
    {
        m_boldB->setChecked(true);
        OnBold();
    }
    else if (m_italicB && m_italicB->isEnabled() && !m_italicB->isChecked())
    {
        m_italicB->setChecked(true);
        OnItalic();
    }
}

void FUI_FontTabDlg::SetAlignment(int alignment)
{
    for (QAbstractButton* button : {m_leftB, m_centerB, m_rightB, m_justifyB})
        SetChecked(button, false);
    m_alignment = alignment;
    switch (alignment)
    {
    case 2:
        SetChecked(m_rightB, true);
        break;
    case 3:
        SetChecked(m_justifyB, true);
        break;
    case 1:
        SetChecked(m_centerB, true);
        break;
    default:
        SetChecked(m_leftB, true);
        break;
    }
}

void FUI_FontTabDlg::ShowSpin(QSpinBox* spin, int value, void (FUI_FontTabDlg::*slot)())
{
    if (!spin)
        return;
    // A value shown from the subject is not a change of the user's: the connection is cut meanwhile.
    disconnect(spin, &QSpinBox::editingFinished, this, slot);
    spin->setValue(value);
    m_edited.erase(spin);
    connect(spin, &QSpinBox::editingFinished, this, slot);
}

bool FUI_FontTabDlg::TakeEdit(QSpinBox* spin)
{
    return m_edited.erase(spin) > 0;
}

void FUI_FontTabDlg::OnUpdateFontProperties(OB_FontPropUpdateData const& notification)
{
    OB_FontProperties const& properties = Subject();
    auto const concerns = [&notification](int kind)
    { return notification.m_kind == OB_FontPropUpdateData::eAll || notification.m_kind == kind; };
    if (concerns(OB_FontPropUpdateData::eFont))
        SetCurrentFontStyle(static_cast<int>(properties.m_fontIndex));
    if (concerns(OB_FontPropUpdateData::eSize))
        ShowSpin(m_sizeSpin, properties.m_size, &FUI_FontTabDlg::OnSizeChanged);
    if (concerns(OB_FontPropUpdateData::eKerning))
        ShowSpin(m_kernSpin, properties.m_kerning, &FUI_FontTabDlg::OnKernChanged);
    if (concerns(OB_FontPropUpdateData::eIndent))
        ShowSpin(m_indentSpin, properties.m_indent, &FUI_FontTabDlg::OnIndentChanged);
    if (concerns(OB_FontPropUpdateData::eLineSpacing))
        ShowSpin(m_lineSpacingSpin, properties.m_lineSpacing, &FUI_FontTabDlg::OnLineSpacingChanged);
    if (concerns(OB_FontPropUpdateData::eLeftMargin))
        ShowSpin(m_leftMarginSpin, properties.m_leftMargin, &FUI_FontTabDlg::OnLeftMarginChanged);
    if (concerns(OB_FontPropUpdateData::eRightMargin))
        ShowSpin(m_rightMarginSpin, properties.m_rightMargin, &FUI_FontTabDlg::OnRightMarginChanged);
    if (concerns(OB_FontPropUpdateData::eBold))
        SetChecked(m_boldB, properties.m_bold);
    if (concerns(OB_FontPropUpdateData::eItalic))
        SetChecked(m_italicB, properties.m_italic);
    if (concerns(OB_FontPropUpdateData::eSubSuperscript))
    {
        m_subscript = properties.m_subSuperscript == 1 || properties.m_subSuperscript == 2
                          ? properties.m_subSuperscript
                          : 0;
        if (m_subscriptCombo)
            m_subscriptCombo->setCurrentIndex(m_subscript);
    }
    if (concerns(OB_FontPropUpdateData::eAlignment))
        SetAlignment(properties.m_alignment);
    if (concerns(OB_FontPropUpdateData::eAutoKerning) && m_autoKernCB &&
        m_autoKernCB->isChecked() != properties.m_autoKerning)
        m_autoKernCB->toggle();
}
