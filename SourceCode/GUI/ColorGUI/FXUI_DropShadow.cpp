#include "FXUI_DropShadow.h"

#include "AS_CellIteratorObservable.h"
#include "AS_EffectLevel.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "ColorTr.h"
#include "DC_ScenePlanningSupport.h"
#include "FX_Effects.h"
#include "GTL_BrushShapeWidgets.h"
#include "PR_Preferences.h"
#include "UI_ColorLabel.h"
#include "UT_UndoRedoManager.h"
#include "VS_RGBA.h"
#include "WUI_DocumentInterface.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSlider>
#include <algorithm>
#include <cmath>

namespace
{
char const* const kFieldNames[] = {"_xAxisXLE",  "_xAxisYLE",  "_yAxisXLE",     "_yAxisYLE",
                                   "_originXLE", "_originYLE", "_alphaLineEdit"};

// The stored value of a shadow's opacity (a fraction) as the panel shows it.
int AlphaOf(FX_DropShadow const& shadow)
{
    return static_cast<int>(255.0 * shadow.m_alpha);
}
} // namespace

FXUI_DropShadow::FXUI_DropShadow(QWidget* parent, char const* name) : GUT_PropertyPanel(parent, name) {}

FXUI_DropShadow::~FXUI_DropShadow() = default;

void FXUI_DropShadow::FinishCreate()
{
    m_sliderPressed = false;
    for (int field = 0; field < eFieldCount; ++field)
    {
        auto* edit = findChild<QLineEdit*>(QLatin1String(kFieldNames[field]));
        m_edits[static_cast<std::size_t>(field)] = edit;
        if (edit)
            edit->installEventFilter(this);
    }
    // The geometry fields come as a set: without the first, none is used.
    if (!m_edits[eXAxisX])
        for (int field = eXAxisX; field <= eOriginY; ++field)
            m_edits[static_cast<std::size_t>(field)] = nullptr;
    m_slider = findChild<QSlider*>(QStringLiteral("_alphaSlider"));
    m_hideElements = findChild<QCheckBox*>(QStringLiteral("_hideElements"));
    m_colorLabel = findChild<UI_ColorLabel*>(QStringLiteral("_colorLabel"));
    m_reset = findChild<QAbstractButton*>(QStringLiteral("_resetB"));
    if (m_slider)
    {
        m_slider->setRange(0, 255);
        connect(m_slider, &QSlider::valueChanged, this, &FXUI_DropShadow::OnSliderChange);
        connect(m_slider, &QSlider::sliderPressed, this, &FXUI_DropShadow::OnSliderPressed);
        connect(m_slider, &QSlider::sliderMoved, this, &FXUI_DropShadow::OnSliderMoved);
        connect(m_slider, &QSlider::sliderReleased, this, &FXUI_DropShadow::OnSliderReleased);
    }
    if (m_hideElements)
        connect(m_hideElements, &QCheckBox::stateChanged, this, &FXUI_DropShadow::OnHideElementsStateChanged);
    if (m_colorLabel)
    {
        m_colorLabel->SetColor(Qt::black);
        connect(m_colorLabel, &UI_ColorLabel::ColorChanged, this, &FXUI_DropShadow::OnColorChanged);
    }
    if (m_reset)
        connect(m_reset, &QAbstractButton::pressed, this, &FXUI_DropShadow::OnReset);
    for (GUT_Number& axis : m_axes)
    {
        axis.SetUnit(UT_Number::eDecimal);
        axis.InputValue(UT_String("1.0"));
    }
    for (GUT_Coordinate& origin : m_origin)
        origin.SetValue(0.0, UT_Coordinate::eWorldUnits);
    m_alphaNumber.SetUnit(UT_Number::eWholeNumber);
    m_alphaNumber.InputValue(UT_String("255"));
    UpdateFieldUnits();
    UpdateData(false);
}

bool FXUI_DropShadow::eventFilter(QObject* object, QEvent* event)
{
    auto* field = qobject_cast<QLineEdit*>(object);
    bool commit = event->type() == QEvent::FocusOut;
    if (event->type() == QEvent::KeyPress)
    {
        int const key = static_cast<QKeyEvent*>(event)->key();
        commit = key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    if (field && commit)
    {
        m_sendingField = field;
        OnLineEditLostFocus();
        m_sendingField = nullptr;
    }
    return GUT_PropertyPanel::eventFilter(object, event);
}

void FXUI_DropShadow::UpdateFieldUnits()
{
    PR_Preferences const* preferences = PR_Preferences::GetInstance();
    if (!preferences)
        return;
    bool const show = preferences->m_showUnits;
    m_origin[0].ShowUnit(show);
    m_origin[1].ShowUnit(show);
    switch (preferences->m_coordinateUnit)
    {
    case 0:
    case 1:
    case 2:
    {
        auto const unit = static_cast<UT_Coordinate::Units>(preferences->m_coordinateUnit);
        m_origin[0].SetUnit(unit);
        m_origin[1].SetUnit(unit);
        break;
    }
    case 3:
        // Fields: east-west across, north-south up and down.
        m_origin[1].SetUnit(UT_Coordinate::eFieldsEastWest);
        m_origin[0].SetUnit(UT_Coordinate::eFieldsNorthSouth);
        break;
    default:
        break;
    }
}

double FXUI_DropShadow::FieldValue(int field) const
{
    switch (field)
    {
    case eXAxisX:
        return m_axes[1].GetValue();
    case eXAxisY:
        return m_axes[0].GetValue();
    case eYAxisX:
        return m_axes[3].GetValue();
    case eYAxisY:
        return m_axes[2].GetValue();
    case eOriginX:
        return m_origin[1].GetValue(UT_Coordinate::eWorldUnits);
    case eOriginY:
        return m_origin[0].GetValue(UT_Coordinate::eWorldUnits);
    default:
        return m_alphaNumber.GetValue();
    }
}

void FXUI_DropShadow::UpdateData(bool fromFields)
{
    GUT_NumericalData* fields[eFieldCount] = {&m_axes[1],   &m_axes[0],   &m_axes[3],    &m_axes[2],
                                              &m_origin[1], &m_origin[0], &m_alphaNumber};
    for (int field = 0; field < eFieldCount; ++field)
    {
        QLineEdit* edit = m_edits[static_cast<std::size_t>(field)];
        if (!edit)
            continue;
        if (fromFields)
            fields[field]->InputValue(UT_String(edit->text()));
        else
        {
            QSignalBlocker const blocker(edit);
            edit->setText(fields[field]->OutputValue(fields[field]->IsShowUnit()).ToQString().trimmed());
        }
    }
}

void FXUI_DropShadow::SetAlpha(int alpha)
{
    if (alpha == m_currentAlpha)
        return;
    if (m_slider)
    {
        signalBlockerHelper<QSlider> const blocker(m_slider);
        m_slider->setValue(alpha);
    }
    m_alphaNumber.SetValue(alpha);
    m_currentAlpha = alpha;
    UpdateData(false);
}

CAnimationSetObj* FXUI_DropShadow::Project() const
{
    WUI_DocumentInterface* doc = GetWorkingDoc();
    return doc ? doc->GetAnimationSet() : nullptr;
}

FX_DropShadow* FXUI_DropShadow::Effect() const
{
    return m_level && GetWorkingDoc() ? dynamic_cast<FX_DropShadow*>(m_level->GetEffect()) : nullptr;
}

void FXUI_DropShadow::Refresh()
{
    auto* level = dynamic_cast<AS_EffectLevel*>(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr());
    if (!level || !GetWorkingDoc())
        return;
    UpdateFieldUnits();
    m_level = level;
    FX_DropShadow* shadow = Effect();
    if (!shadow)
        return;
    m_axes[1].SetValue(shadow->m_u.x);
    m_axes[0].SetValue(shadow->m_u.y);
    m_axes[3].SetValue(shadow->m_v.x);
    m_axes[2].SetValue(shadow->m_v.y);
    m_origin[1].SetValue(shadow->m_p.x, UT_Coordinate::eWorldUnits);
    m_origin[0].SetValue(shadow->m_p.y, UT_Coordinate::eWorldUnits);
    if (m_colorLabel)
    {
        QSignalBlocker const blocker(m_colorLabel);
        std::uint32_t const c = shadow->m_colour;
        m_colorLabel->SetColor(QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                                      static_cast<int>((c >> 16) & 0xFF)));
    }
    if (m_hideElements)
    {
        QSignalBlocker const blocker(m_hideElements);
        m_hideElements->setChecked(shadow->m_flagB);
    }
    int const alpha = m_sliderPressed ? m_currentAlpha : AlphaOf(*shadow);
    SetAlpha(alpha);
    UpdateData(false);
}

bool FXUI_DropShadow::IsDataChanged(char const* fieldName)
{
    int field = -1;
    for (int i = 0; i < eFieldCount; ++i)
        if (qstrcmp(fieldName, kFieldNames[i]) == 0)
            field = i;
    if (field < 0)
        return true;
    double const before = FieldValue(field);
    UpdateData(true);
    double const after = FieldValue(field);
    if (field == eAlpha)
        return static_cast<int>(before) != static_cast<int>(std::clamp(after, 0.0, 255.0));
    return std::fabs(after - before) > 0.001;
}

void FXUI_DropShadow::NotifyEffect()
{
    DC_ScenePlanning::Notify(Project(), m_level, AS_DopeSheetUpdateData::eEffect,
                             AS_DopeSheetUpdateData::eEffects);
}

void FXUI_DropShadow::Run(FX_UpdateDropShadowCommand::enDSDataType kind,
                          FX_UpdateDropShadowCommand::DropShadowData const& values)
{
    CAnimationSetObj* project = Project();
    if (!project || !m_level || !project->GetCurrentDopeSheet())
        return;
    FX_UpdateDropShadowCommand command(project, m_level->GetLevelId(), kind, values,
                                       project->GetCurrentDopeSheet()->GetDopeSheetId());
    project->GetUndoRedoManager()->ExecuteCommand(
        &command, UT_String(ColorTr::FXUI_DropShadow::tr("Change Drop Shadow")));
}

void FXUI_DropShadow::OnEditLostFocus()
{
    QLineEdit* edit = m_sendingField ? m_sendingField : qobject_cast<QLineEdit*>(sender());
    QByteArray const name = edit ? edit->objectName().toLatin1() : QByteArray();
    int field = -1;
    for (int i = 0; i < eFieldCount; ++i)
        if (edit && m_edits[static_cast<std::size_t>(i)] == edit)
            field = i;
    if (field < 0)
        return;
    if (!IsDataChanged(name.constData()))
    {
        UpdateData(false);
        return;
    }
    if (!Effect())
        return;
    FX_UpdateDropShadowCommand::DropShadowData values;
    double const value = FieldValue(field);
    // Axis components and alpha are kept within their ranges without a message.
    double const axis = std::clamp(value, -9999.0, 9999.0);
    switch (field)
    {
    case eXAxisX:
        values.xAxisX = axis;
        break;
    case eXAxisY:
        values.xAxisY = axis;
        break;
    case eYAxisX:
        values.yAxisX = axis;
        break;
    case eYAxisY:
        values.yAxisY = axis;
        break;
    case eOriginX:
        values.originX = value;
        break;
    case eOriginY:
        values.originY = value;
        break;
    default:
        values.alpha = std::clamp(static_cast<int>(value), 0, 255);
        break;
    }
    Run(field == eAlpha ? FX_UpdateDropShadowCommand::DS_ALPHA
                        : FX_UpdateDropShadowCommand::enDSDataType(field),
        values);
}

void FXUI_DropShadow::OnSliderPressed()
{
    m_sliderPressed = true;
}

void FXUI_DropShadow::OnSliderMoved(int position)
{
    m_alphaNumber.SetValue(position);
    m_currentAlpha = position;
    NotifyEffect();
    UpdateData(false);
}

void FXUI_DropShadow::OnSliderChange(int position)
{
    if (m_sliderPressed)
        return;
    OnSliderMoved(position);
    if (!Effect())
        return;
    m_alphaNumber.SetValue(position);
    UpdateData(false);
    FX_UpdateDropShadowCommand::DropShadowData values;
    values.alpha = position;
    Run(FX_UpdateDropShadowCommand::DS_ALPHA, values);
}

void FXUI_DropShadow::OnSliderReleased()
{
    m_sliderPressed = false;
    if (m_slider)
        OnSliderChange(m_slider->value());
}

void FXUI_DropShadow::OnColorChanged(QColor colour)
{
    if (!Effect())
        return;
    FX_UpdateDropShadowCommand::DropShadowData values;
    values.color = static_cast<std::uint32_t>(VS_RGBA::QColorToCOLORREF(colour));
    Run(FX_UpdateDropShadowCommand::DS_COLOR, values);
}

void FXUI_DropShadow::OnHideElementsStateChanged(int state)
{
    if (!Effect())
        return;
    FX_UpdateDropShadowCommand::DropShadowData values;
    values.hideElements = state == Qt::Checked;
    Run(FX_UpdateDropShadowCommand::DS_HIDE_ELEMENTS, values);
}

void FXUI_DropShadow::OnReset()
{
    FX_DropShadow* shadow = Effect();
    if (!shadow)
        return;
    FX_UpdateDropShadowCommand::DropShadowData values;
    values.originX = 0.0;
    values.originY = 0.0;
    values.xAxisX = 1.0;
    values.xAxisY = 0.0;
    values.yAxisX = 1.0;
    values.yAxisY = 1.0;
    values.alpha = AlphaOf(*shadow);
    values.color = shadow->m_colour;
    values.hideElements = shadow->m_flagB;
    Run(FX_UpdateDropShadowCommand::DS_ALL, values);
}
