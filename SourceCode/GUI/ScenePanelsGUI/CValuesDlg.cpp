#include "CValuesDlg.h"

#include "GUT_LineEdit.h"
#include "RM_RenderResource.h"
#include "SUI_FECommon.h"
#include "ScenePanelsTr.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <cmath>
#include <functional>

namespace
{
// Runs the callback when the edit loses the keyboard focus: the panels commit a changed number then.
class FocusOutWatcher : public QObject
{
public:
    FocusOutWatcher(QObject* parent, std::function<void()> onFocusOut)
        : QObject(parent), m_onFocusOut(std::move(onFocusOut))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_onFocusOut();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onFocusOut;
};

void OnFocusOut(QLineEdit* edit, std::function<void()> callback)
{
    edit->installEventFilter(new FocusOutWatcher(edit, std::move(callback)));
}

double ReadNumber(QLineEdit const* edit)
{
    bool ok = false;
    double const value = edit->text().toDouble(&ok);
    return ok ? value : 0.0;
}

void CutToDecimals(QLineEdit* edit)
{
    if (auto const* round = qobject_cast<DoubleRoundUp const*>(edit->validator()))
    {
        QString text = edit->text();
        round->roundDouble(text);
        edit->setText(text);
    }
}

QLabel* IconLabel(QWidget* parent, char const* picture, bool faded)
{
    auto* label = new QLabel(parent);
    if (faded)
        label->setPixmap(QPixmap::fromImage(RM_RenderResource::RM_LoadFadeWhiteImage(
            UT_String(picture), 1, FunctionEditor::WindowColour(parent))));
    else
        label->setPixmap(RM_RenderResource::RM_LoadPixmap(UT_String(picture)));
    label->setAlignment(Qt::AlignCenter);
    return label;
}
} // namespace

namespace FunctionEditor
{
QString FieldText(double value)
{
    if (value - std::trunc(value) == 0.0)
        return QString::number(static_cast<long long>(value));
    return QString::number(value, 'f', C1DValuesDlg::_iDecimals);
}
} // namespace FunctionEditor

DoubleRoundUp::DoubleRoundUp(QObject* parent, int decimals) : QDoubleValidator(parent), m_decimals(decimals)
{
}

void DoubleRoundUp::roundDouble(QString& text) const
{
    if (m_decimals < 0)
        return;
    double const scale = std::pow(10.0, m_decimals);
    // Cut toward zero in double precision: a 32-bit integer part would overflow above 214748.3647 at four
    // decimals, and the editor takes values up to 100000 and more.
    double const cut = std::trunc(text.toDouble() * scale) / scale;
    text = QString::number(cut == 0.0 ? 0.0 : cut, 'f', m_decimals);
}

C1DValuesDlg::C1DValuesDlg(QWidget* parent) : UI_MultipleDirectionWidgetInterface(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnMinimumWidth(0, 20);
    auto* title = new QLabel(ScenePanelsTr::C1DValuesDlg::tr("Function Values"), this);
    title->setAlignment(Qt::AlignCenter);
    grid->addWidget(title, 0, 0, 1, 2);
    m_frameEdit = new GUT_LineEdit(this, QStringLiteral("frame"));
    m_valueEdit = new GUT_LineEdit(this, QStringLiteral("value"));
    grid->addWidget(IconLabel(this, "icons/SceneUILib/x_axis.png", true), 1, 0);
    grid->addWidget(m_frameEdit, 1, 1);
    grid->addWidget(IconLabel(this, "icons/SceneUILib/y_axis.png", true), 2, 0);
    grid->addWidget(m_valueEdit, 2, 1);
    for (QLineEdit* edit : {static_cast<QLineEdit*>(m_frameEdit), static_cast<QLineEdit*>(m_valueEdit)})
        edit->setFixedWidth(80);
    m_frameEdit->setValidator(new QDoubleValidator(m_frameEdit));
    m_valueEdit->setValidator(new DoubleRoundUp(m_valueEdit, _iDecimals));
    connect(m_frameEdit, &QLineEdit::returnPressed, this, &C1DValuesDlg::OnFrameReturnPressed);
    connect(m_valueEdit, &QLineEdit::returnPressed, this, &C1DValuesDlg::OnValueReturnPressed);
    OnFocusOut(m_frameEdit, [this] { OnFrameLostFocus(); });
    OnFocusOut(m_valueEdit, [this] { OnValueLostFocus(); });
    SetField(eFrame, 0.0, false);
    SetField(eValue, 0.0, false);
}

void C1DValuesDlg::SetField(enFields_t field, double value, bool several)
{
    QLineEdit* edit = GetLineEdit(field);
    edit->setText(several ? QStringLiteral("---") : FunctionEditor::FieldText(value));
    (field == eFrame ? m_frame : m_value) = value;
    (field == eFrame ? m_frameSeveral : m_valueSeveral) = several;
}

double C1DValuesDlg::GetField(enFields_t field) const
{
    return ReadNumber(GetLineEdit(field));
}

QLineEdit* C1DValuesDlg::GetLineEdit(enFields_t field) const
{
    return field == eFrame ? m_frameEdit : m_valueEdit;
}

void C1DValuesDlg::EnableField(enFields_t field, bool enabled)
{
    GetLineEdit(field)->setEnabled(enabled);
}

void C1DValuesDlg::OnFrameReturnPressed()
{
    m_frame = GetField(eFrame);
    m_frameSeveral = false;
    emit ValuesChanged(eFrame, m_frame);
}

void C1DValuesDlg::OnValueReturnPressed()
{
    CutToDecimals(m_valueEdit);
    m_value = GetField(eValue);
    m_valueSeveral = false;
    emit ValuesChanged(eValue, m_value);
}

void C1DValuesDlg::OnFrameLostFocus()
{
    if (GetField(eFrame) != m_frame)
        OnFrameReturnPressed();
}

void C1DValuesDlg::OnValueLostFocus()
{
    if (GetField(eValue) != m_value)
        OnValueReturnPressed();
}

void C1DValuesDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
    {
        SetField(eFrame, m_frame, m_frameSeveral);
        SetField(eValue, m_value, m_valueSeveral);
        event->accept();
        return;
    }
    event->ignore();
}

CValuesDlg::CValuesDlg(QWidget* parent) : UI_MultipleDirectionWidgetInterface(parent)
{
    m_title = new QLabel(ScenePanelsTr::CValuesDlg::tr("Function Values"), this);
    m_left = new QLabel(ScenePanelsTr::CValuesDlg::tr("Left"), this);
    m_right = new QLabel(ScenePanelsTr::CValuesDlg::tr("Right"), this);
    for (QLabel* label : {m_title, m_left, m_right})
        label->setAlignment(Qt::AlignCenter);
    static char const* const kIcons[kFieldCount] = {
        "icons/SceneUILib/x_axis.png", "icons/SceneUILib/y_axis.png", "icons/SceneUILib/dist.png",
        "icons/SceneUILib/angle.png",  "icons/SceneUILib/dist.png",   "icons/SceneUILib/angle.png"};
    static char const* const kNames[kFieldCount] = {"frame", "value", "dist1", "angle1", "dist2", "angle2"};
    using Slot = void (CValuesDlg::*)();
    static Slot const kReturn[kFieldCount] = {
        &CValuesDlg::OnFrameReturnPressed, &CValuesDlg::OnValueReturnPressed,
        &CValuesDlg::OnDist1ReturnPressed, &CValuesDlg::OnAngle1ReturnPressed,
        &CValuesDlg::OnDist2ReturnPressed, &CValuesDlg::OnAngle2ReturnPressed};
    static Slot const kLost[kFieldCount] = {&CValuesDlg::OnFrameLostFocus, &CValuesDlg::OnValueLostFocus,
                                            &CValuesDlg::OnDist1LostFocus, &CValuesDlg::OnAngle1LostFocus,
                                            &CValuesDlg::OnDist2LostFocus, &CValuesDlg::OnAngle2LostFocus};
    for (int i = 0; i < kFieldCount; ++i)
    {
        m_icons[i] = IconLabel(this, kIcons[i], false);
        auto* edit = new GUT_LineEdit(this, QLatin1String(kNames[i]));
        edit->setFixedWidth(80);
        if (i == eFrame)
            edit->setValidator(new QDoubleValidator(edit));
        else
            edit->setValidator(new DoubleRoundUp(edit, C1DValuesDlg::_iDecimals));
        m_edits[i] = edit;
        connect(edit, &QLineEdit::returnPressed, this, kReturn[i]);
        Slot const lost = kLost[i];
        OnFocusOut(edit, [this, lost] { (this->*lost)(); });
    }
    UpdateLayout();
}

void CValuesDlg::SetField(enFields_t field, double value, bool undefined)
{
    m_edits[field]->setText(undefined ? QStringLiteral("---") : FunctionEditor::FieldText(value));
    m_values[field] = value;
    m_undefined[field] = undefined;
}

double CValuesDlg::GetField(enFields_t field) const
{
    return ReadNumber(m_edits[field]);
}

void CValuesDlg::EnableField(enFields_t field, bool enabled)
{
    m_edits[field]->setEnabled(enabled);
}

void CValuesDlg::EnableBezierFields(bool enabled)
{
    for (int i = eLeftDistance; i <= eRightAngle; ++i)
        m_edits[i]->setEnabled(enabled);
}

QLineEdit* CValuesDlg::GetLineEdit(enFields_t field) const
{
    return m_edits[field];
}

void CValuesDlg::setField(double& remembered, bool& undefined, enFields_t field)
{
    CutToDecimals(m_edits[field]);
    remembered = GetField(field);
    undefined = false;
    emit ValuesChanged(field, remembered);
}

void CValuesDlg::ReturnPressed(enFields_t field)
{
    setField(m_values[field], m_undefined[field], field);
    m_edits[field]->selectAll();
}

void CValuesDlg::LostFocus(enFields_t field)
{
    if (GetField(field) != m_values[field])
        setField(m_values[field], m_undefined[field], field);
    m_edits[field]->deselect();
    m_edits[field]->setCursorPosition(0);
}

void CValuesDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
    {
        for (int i = 0; i < kFieldCount; ++i)
            SetField(static_cast<enFields_t>(i), m_values[i], m_undefined[i]);
        event->accept();
        return;
    }
    event->ignore();
}

void CValuesDlg::UpdateLayout()
{
    delete m_layout;
    m_layout = layoutDirection() != eVertical ? static_cast<QBoxLayout*>(new QHBoxLayout(this))
                                              : static_cast<QBoxLayout*>(new QVBoxLayout(this));
    m_layout->setContentsMargins(1, 1, 1, 1);
    m_layout->setSpacing(3);
    QLabel* const titles[3] = {m_title, m_left, m_right};
    for (int group = 0; group < 3; ++group)
    {
        auto* grid = new QGridLayout;
        grid->setContentsMargins(1, 1, 1, 1);
        grid->setSpacing(1);
        if (group == 0)
            grid->setColumnMinimumWidth(0, 20);
        grid->addWidget(titles[group], 0, 0, 1, 2);
        for (int row = 0; row < 2; ++row)
        {
            int const field = group * 2 + row;
            grid->addWidget(m_icons[field], row + 1, 0, Qt::AlignCenter);
            grid->addWidget(m_edits[field], row + 1, 1);
        }
        m_layout->addLayout(grid);
    }
    m_layout->addStretch();
}
