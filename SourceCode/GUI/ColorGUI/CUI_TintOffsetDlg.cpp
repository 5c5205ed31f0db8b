#include "CUI_TintOffsetDlg.h"

#include "CM_Palette.h"
#include "CM_TintFunc.h"
#include "CUI_DrawHelperQt.h"
#include "CUI_TintOffsetDlgInterface.h"
#include "DB_StoreTemplates.h"
#include "GTL_BrushShapeWidgets.h"
#include "UT_ColorConversion.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDialog>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>

namespace
{
char const* const kSliders[] = {"alphaSlider", "blendingSlider", "rSlider", "gSlider",
                                "bSlider",     "hSlider",        "sSlider", "vSlider"};
char const* const kEdits[] = {"alphaLineEdit", "blendingLineEdit", "rLineEdit", "gLineEdit",
                              "bLineEdit",     "hLineEdit",        "sLineEdit", "vLineEdit"};

struct Range
{
    int low;
    int high;
    // The initial value; below -1000: the form's.
    int initial;
};
constexpr int kForm = -10000;
// By control: offset mode, then blend mode.
constexpr Range kOffset[] = {{-255, 255, 0},     {0, 100, 100},      {-255, 255, kForm}, {-255, 255, kForm},
                             {-255, 255, kForm}, {-360, 360, kForm}, {-100, 100, 0},     {-100, 100, 0}};
constexpr Range kBlend[] = {{0, 255, 255},   {0, 100, 50},    {0, 255, kForm}, {0, 255, kForm},
                            {0, 255, kForm}, {0, 360, kForm}, {0, 100, 100},   {0, 100, 100}};
} // namespace

CUI_TintOffsetDlg::CUI_TintOffsetDlg(QWidget* parent, CUI_TintOffsetDlgInterface* receiver,
                                     CM_Palette* palette)
    : UI_DialogController(parent, "CUI_OffsetTintDlg"), m_offset(receiver)
{
    SetPalette(palette);
    InitInterface(parent);
}

CUI_TintOffsetDlg::CUI_TintOffsetDlg(QWidget* parent, CUI_TintBlendDlgInterface* receiver,
                                     CM_Palette* palette)
    : UI_DialogController(parent, "CUI_OffsetTintDlg"), m_blend(receiver)
{
    SetPalette(palette);
    InitInterface(parent);
}

CUI_TintOffsetDlg::~CUI_TintOffsetDlg() = default;

void CUI_TintOffsetDlg::SetPalette(CM_Palette* palette)
{
    CM_Palette* copy = nullptr;
    DB_CopyObject<CM_Palette>(palette, copy, nullptr, AS_DopeSheetId(-1));
    m_untinted.reset(copy);
}

void CUI_TintOffsetDlg::InitInterface(QWidget* parent)
{
    LoadDialog("forms/CUI_OffsetTintDlg.ui", parent);
    QDialog* dialog = GetDialog();
    if (!dialog)
        return;
    m_colorBox = dialog->findChild<QLabel*>(QStringLiteral("colorBox"));
    if (m_colorBox)
        m_colorBox->setFixedSize(22, 22);
    for (int c = 0; c < eControlCount; ++c)
    {
        m_sliders[c] = dialog->findChild<QSlider*>(QLatin1String(kSliders[c]));
        m_edits[c] = dialog->findChild<QLineEdit*>(QLatin1String(kEdits[c]));
    }
    Range const* ranges = IsOffset() ? kOffset : kBlend;
    for (int c = 0; c < eControlCount; ++c)
    {
        Range const& range = ranges[c];
        if (QSlider* slider = m_sliders[c])
        {
            signalBlockerHelper<QSlider> const blocker(slider);
            // The blending slider's range is the form's; its field accepts 0 to 100.
            if (c != eBlending)
                slider->setRange(range.low, range.high);
        }
        if (QLineEdit* edit = m_edits[c])
            edit->setValidator(new QIntValidator(range.low, range.high, edit));
        if (range.initial > kForm)
            SetControl(c, range.initial);
        else if (m_sliders[c] && m_edits[c])
            SetControl(c, m_sliders[c]->value());
    }
    if (IsOffset())
    {
        if (m_colorBox)
            m_colorBox->hide();
        dialog->setWindowTitle(QCoreApplication::translate("CUI_TintOffsetDlg", "Tint Offset"));
    }
    else
        dialog->setWindowTitle(QCoreApplication::translate("CUI_TintOffsetDlg", "Tint Blend"));
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
    OnRGBHSVSwitch(0);

    auto* groupBox = dialog->findChild<QWidget*>(QStringLiteral("buttonGroup"));
    auto* group = new QButtonGroup(groupBox ? static_cast<QObject*>(groupBox) : dialog);
    if (auto* rgb = dialog->findChild<QRadioButton*>(QStringLiteral("rgbRadioButton")))
    {
        group->addButton(rgb, 0);
        rgb->setChecked(true);
    }
    if (auto* hsv = dialog->findChild<QRadioButton*>(QStringLiteral("hsvRadioButton")))
        group->addButton(hsv, 1);
    if (auto* stack = dialog->findChild<QStackedWidget*>(QStringLiteral("widgetStack")))
    {
        stack->setCurrentIndex(0);
        connect(group, &QButtonGroup::idClicked, stack, &QStackedWidget::setCurrentIndex);
    }
    connect(group, &QButtonGroup::idClicked, this, &CUI_TintOffsetDlg::OnRGBHSVSwitch);

    using Slot = void (CUI_TintOffsetDlg::*)(int);
    using EditSlot = void (CUI_TintOffsetDlg::*)(QString const&);
    Slot const sliderSlots[] = {&CUI_TintOffsetDlg::OnAlphaSlider,   &CUI_TintOffsetDlg::OnBlendingSlider,
                                &CUI_TintOffsetDlg::OnRGBRedSlider,  &CUI_TintOffsetDlg::OnRGBGreenSlider,
                                &CUI_TintOffsetDlg::OnRGBBlueSlider, &CUI_TintOffsetDlg::OnHSVHSlider,
                                &CUI_TintOffsetDlg::OnHSVSSlider,    &CUI_TintOffsetDlg::OnHSVVSlider};
    EditSlot const editSlots[] = {
        &CUI_TintOffsetDlg::OnAlphaLineEdit,   &CUI_TintOffsetDlg::OnBlendingLineEdit,
        &CUI_TintOffsetDlg::OnRGBRedLineEdit,  &CUI_TintOffsetDlg::OnRGBGreenLineEdit,
        &CUI_TintOffsetDlg::OnRGBBlueLineEdit, &CUI_TintOffsetDlg::OnHSVHLineEdit,
        &CUI_TintOffsetDlg::OnHSVSLineEdit,    &CUI_TintOffsetDlg::OnHSVVLineEdit};
    for (int c = 0; c < eControlCount; ++c)
    {
        if (m_sliders[c])
            connect(m_sliders[c], &QSlider::valueChanged, this, sliderSlots[c]);
        if (m_edits[c])
            connect(m_edits[c], &QLineEdit::textChanged, this, editSlots[c]);
    }
    dialog->adjustSize();
}

void CUI_TintOffsetDlg::SetControl(int control, int value)
{
    if (QSlider* slider = m_sliders[control])
    {
        signalBlockerHelper<QSlider> const blocker(slider);
        slider->setValue(value);
    }
    if (QLineEdit* edit = m_edits[control])
    {
        signalBlockerHelper<QLineEdit> const blocker(edit);
        edit->setText(QString::number(value));
    }
}

void CUI_TintOffsetDlg::SetCurrentParam(CM_TintOffsetParam& param) const
{
    auto const value = [this](int c) { return m_sliders[c] ? m_sliders[c]->value() : 0; };
    param.alpha = value(eAlpha);
    param.blending = static_cast<float>(value(eBlending) / 100.0);
    if (m_rgbMode)
    {
        param.mode = CM_TintOffsetParam::eRgb;
        param.rgb = {value(eRed), value(eGreen), value(eBlue)};
    }
    else
    {
        param.mode = CM_TintOffsetParam::eHsv;
        param.hsv = {static_cast<float>(value(eHue)), static_cast<float>(value(eSaturation) / 100.0),
                     static_cast<float>(value(eValue) / 100.0)};
    }
}

void CUI_TintOffsetDlg::UpdateColor(CM_TintOffsetParam const& param)
{
    if (param.mode == CM_TintOffsetParam::eHsv)
    {
        unsigned long packed = 0;
        HSVtoRGB(HSV{param.hsv.hue, param.hsv.saturation, param.hsv.value}, packed);
        m_tint[0] = static_cast<unsigned char>(packed & 0xFF);
        m_tint[1] = static_cast<unsigned char>((packed >> 8) & 0xFF);
        m_tint[2] = static_cast<unsigned char>((packed >> 16) & 0xFF);
    }
    else
    {
        m_tint[0] = static_cast<unsigned char>(param.rgb.red & 0xFF);
        m_tint[1] = static_cast<unsigned char>(param.rgb.green & 0xFF);
        m_tint[2] = static_cast<unsigned char>(param.rgb.blue & 0xFF);
    }
    m_tint[3] = static_cast<unsigned char>(param.alpha & 0xFF);
    if (!m_colorBox)
        return;
    QSize const size = m_colorBox->contentsRect().size();
    QPixmap pixmap(size.isEmpty() ? QSize(22, 22) : size);
    QPainter painter(&pixmap);
    CUI_DrawHelperQt::DrawSolidColorRect(pixmap.rect(), painter,
                                         CM_Rgba(m_tint[0], m_tint[1], m_tint[2], m_tint[3]));
    painter.end();
    m_colorBox->setPixmap(pixmap);
}

void CUI_TintOffsetDlg::NotifyParent(CM_TintOffsetParam& param, bool final)
{
    if (m_offset)
    {
        m_offset->OnTintOffset(m_untinted.get(), param, final);
        return;
    }
    UpdateColor(param);
    if (m_blend)
        m_blend->OnTintBlend(m_untinted.get(), CM_Rgba(m_tint[0], m_tint[1], m_tint[2], m_tint[3]),
                             static_cast<int>(100.0f * param.blending), final);
}

void CUI_TintOffsetDlg::Reset()
{
    if (IsOffset())
    {
        SetControl(eAlpha, 0);
        SetControl(eBlending, 100);
        return;
    }
    SetControl(eAlpha, 255);
    SetControl(eBlending, 50);
    CM_TintOffsetParam param{};
    SetCurrentParam(param);
    UpdateColor(param);
}

void CUI_TintOffsetDlg::OnRgbChange(CM_TintRgbParam const& rgb)
{
    CM_TintOffsetParam param{};
    param.alpha = m_sliders[eAlpha] ? m_sliders[eAlpha]->value() : 0;
    param.blending = static_cast<float>((m_sliders[eBlending] ? m_sliders[eBlending]->value() : 0) / 100.0);
    param.mode = CM_TintOffsetParam::eRgb;
    param.rgb = rgb;
    NotifyParent(param, false);
}

void CUI_TintOffsetDlg::OnHsvChange(CM_TintHsvParam const& hsv)
{
    CM_TintOffsetParam param{};
    param.alpha = m_sliders[eAlpha] ? m_sliders[eAlpha]->value() : 0;
    param.blending = static_cast<float>((m_sliders[eBlending] ? m_sliders[eBlending]->value() : 0) / 100.0);
    param.mode = CM_TintOffsetParam::eHsv;
    param.hsv = hsv;
    NotifyParent(param, false);
}

void CUI_TintOffsetDlg::SliderMoved(int control, int value)
{
    if (QLineEdit* edit = m_edits[control])
    {
        signalBlockerHelper<QLineEdit> const blocker(edit);
        edit->setText(QString::number(value));
    }
    auto const v = [this](int c) { return m_sliders[c] ? m_sliders[c]->value() : 0; };
    if (control >= eRed && control <= eBlue)
        OnRgbChange(CM_TintRgbParam{v(eRed), v(eGreen), v(eBlue)});
    else if (control >= eHue)
        OnHsvChange(CM_TintHsvParam{static_cast<float>(v(eHue)), static_cast<float>(v(eSaturation) / 100.0),
                                    static_cast<float>(v(eValue) / 100.0)});
    else
    {
        CM_TintOffsetParam param{};
        SetCurrentParam(param);
        NotifyParent(param, false);
    }
}

void CUI_TintOffsetDlg::EditChanged(int control, QString const& text)
{
    bool ok = false;
    int value = text.toInt(&ok);
    if (!ok)
        value = 0;
    if (QSlider* slider = m_sliders[control])
    {
        signalBlockerHelper<QSlider> const blocker(slider);
        slider->setValue(value);
    }
    auto const v = [this](int c) { return m_sliders[c] ? m_sliders[c]->value() : 0; };
    if (control >= eRed && control <= eBlue)
        OnRgbChange(CM_TintRgbParam{v(eRed), v(eGreen), v(eBlue)});
    else if (control >= eHue)
        OnHsvChange(CM_TintHsvParam{static_cast<float>(v(eHue)), static_cast<float>(v(eSaturation) / 100.0),
                                    static_cast<float>(v(eValue) / 100.0)});
    else
    {
        CM_TintOffsetParam param{};
        SetCurrentParam(param);
        NotifyParent(param, false);
    }
}

void CUI_TintOffsetDlg::OnRGBRedSlider(int value)
{
    SliderMoved(eRed, value);
}
void CUI_TintOffsetDlg::OnRGBGreenSlider(int value)
{
    SliderMoved(eGreen, value);
}
void CUI_TintOffsetDlg::OnRGBBlueSlider(int value)
{
    SliderMoved(eBlue, value);
}
void CUI_TintOffsetDlg::OnHSVHSlider(int value)
{
    SliderMoved(eHue, value);
}
void CUI_TintOffsetDlg::OnHSVSSlider(int value)
{
    SliderMoved(eSaturation, value);
}
void CUI_TintOffsetDlg::OnHSVVSlider(int value)
{
    SliderMoved(eValue, value);
}
void CUI_TintOffsetDlg::OnAlphaSlider(int value)
{
    SliderMoved(eAlpha, value);
}
void CUI_TintOffsetDlg::OnBlendingSlider(int value)
{
    SliderMoved(eBlending, value);
}
void CUI_TintOffsetDlg::OnRGBRedLineEdit(QString const& text)
{
    EditChanged(eRed, text);
}
void CUI_TintOffsetDlg::OnRGBGreenLineEdit(QString const& text)
{
    EditChanged(eGreen, text);
}
void CUI_TintOffsetDlg::OnRGBBlueLineEdit(QString const& text)
{
    EditChanged(eBlue, text);
}
void CUI_TintOffsetDlg::OnHSVHLineEdit(QString const& text)
{
    EditChanged(eHue, text);
}
void CUI_TintOffsetDlg::OnHSVSLineEdit(QString const& text)
{
    EditChanged(eSaturation, text);
}
void CUI_TintOffsetDlg::OnHSVVLineEdit(QString const& text)
{
    EditChanged(eValue, text);
}
void CUI_TintOffsetDlg::OnAlphaLineEdit(QString const& text)
{
    EditChanged(eAlpha, text);
}
void CUI_TintOffsetDlg::OnBlendingLineEdit(QString const& text)
{
    EditChanged(eBlending, text);
}

void CUI_TintOffsetDlg::OnRGBHSVSwitch(int id)
{
    m_rgbMode = id == 0;
    Reset();
    CM_TintOffsetParam param{};
    SetCurrentParam(param);
    NotifyParent(param, false);
}

void CUI_TintOffsetDlg::Accept()
{
    CM_TintOffsetParam param{};
    SetCurrentParam(param);
    NotifyParent(param, true);
    UI_DialogController::Accept();
}

void CUI_TintOffsetDlg::Reject()
{
    CM_TintOffsetParam neutral{};
    neutral.alpha = 0;
    neutral.blending = IsOffset() ? 1.0f : 0.0f;
    neutral.mode = CM_TintOffsetParam::eRgb;
    neutral.rgb = {0, 0, 0};
    NotifyParent(neutral, false);
    UI_DialogController::Reject();
}
