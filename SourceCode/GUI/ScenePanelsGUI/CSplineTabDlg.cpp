#include "CSplineTabDlg.h"

#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_PegLevelBase.h"
#include "AddControlPointDlg.h"
#include "C3DFunction.h"
#include "CAnimationSetObj.h"
#include "CCatmullCurve.h"
#include "CDopeSheetObj.h"
#include "CFunctionBase.h"
#include "DC_ScenePlanningSupport.h"
#include "GUT_Action.h"
#include "PL_Keyboard.h"
#include "PR_Preferences.h"
#include "RM_IconResource.h"
#include "ScenePanelsTr.h"
#include "UI_Accelerators.h"
#include "UI_DialogController.h"
#include "UT_MessageHandler.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace
{
using PointCommand = DC_UpdateSplinePointCommand;

char const* const kParameterEdits[] = {"tension", "continuity", "bias"};
char const* const kParameterSliders[] = {"tensionSlider", "continuitySlider", "biasSlider"};
PointCommand::enSplinePointDataType const kParameterTypes[] = {PointCommand::SPLINE_POINT_TENSION,
                                                               PointCommand::SPLINE_POINT_CONTINUITY,
                                                               PointCommand::SPLINE_POINT_BIAS};

void SetPointValue(CCatmullPoint& point, int parameter, float value)
{
    switch (parameter)
    {
    case CSplineTabDlg::eTension:
        point.SetTension(value);
        break;
    case CSplineTabDlg::eContinuity:
        point.SetContinuity(value);
        break;
    default:
        point.SetBias(value);
        break;
    }
}

short KeyOf(CFunctionBase* function, double frame)
{
    return function ? function->GetKeyPointNumber(frame) : short(-1);
}

void NotifySelection()
{
    AS_CellIteratorObserverData record(AS_CellIteratorObserverData::eSelectionChanged);
    record.m_value = -1;
    AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, record);
}
} // namespace

CSplineTabDlg::CSplineTabDlg(QWidget* parent, char const* name) : GUT_PropertyPanel(parent, name) {}

CSplineTabDlg::~CSplineTabDlg() = default;

int CSplineTabDlg::SliderPosition(float value)
{
    return static_cast<int>((static_cast<double>(value) + 1.0) * 1000.0 * 0.5);
}

float CSplineTabDlg::SliderValue(int position)
{
    return static_cast<float>(position / 500.0 - 1.0);
}

void CSplineTabDlg::FinishCreate()
{
    using ScenePanels::FieldSet;
    unsigned int const fade = palette().color(QPalette::Current, QPalette::Button).rgb();
    ScenePanels::SetLabelPicture(this, "NS", "icons/SceneUILib/NS_on.png", QPalette::Button);
    ScenePanels::SetLabelPicture(this, "EW", "icons/SceneUILib/EW_on.png", QPalette::Button);
    ScenePanels::SetLabelPicture(this, "FB", "icons/SceneUILib/FB_on.png", QPalette::Button);
    m_fields.Add(this, "offsetNS", &m_offsetNS, FieldSet::eCoordinate);
    m_fields.Add(this, "offsetEW", &m_offsetEW, FieldSet::eCoordinate);
    m_fields.Add(this, "offsetFB", &m_offsetFB, FieldSet::eCoordinate);
    m_fields.Add(this, "pivotNS", &m_pivotNS, FieldSet::eCoordinate);
    m_fields.Add(this, "pivotEW", &m_pivotEW, FieldSet::eCoordinate);
    m_fields.Add(this, "scaleNS", &m_scaleNS, FieldSet::eNumber);
    m_fields.Add(this, "scaleEW", &m_scaleEW, FieldSet::eNumber);
    m_fields.Add(this, "rotation", &m_rotation, FieldSet::eAngle);
    for (int p = 0; p < eParameterCount; ++p)
        m_fields.Add(this, kParameterEdits[p], &m_parameters[static_cast<std::size_t>(p)].number,
                     FieldSet::eNumber);
    m_frameEdit = findChild<QLineEdit*>(QStringLiteral("frame"));
    ScenePanels::ConnectCommit(this, m_frameEdit);

    struct Button
    {
        char const* name;
        char const* icon;
        void (CSplineTabDlg::*slot)();
    };
    for (Button const& b :
         {Button{"addPoint", "icons/add.png", &CSplineTabDlg::OnAddControlPoint},
          Button{"removePoint", "icons/delete.png", &CSplineTabDlg::OnRemoveControlPoint},
          Button{"nextPoint", "icons/next.png", &CSplineTabDlg::OnNextControlPoint},
          Button{"previousPoint", "icons/previous.png", &CSplineTabDlg::OnPreviousControlPoint}})
        if (auto* button = findChild<QAbstractButton*>(QLatin1String(b.name)))
        {
            connect(button, &QAbstractButton::clicked, this, b.slot);
            button->setIcon(RM_IconResource::RM_LoadFadeWhiteIconSet(UT_String(b.icon), fade));
        }
    m_lockInTime = findChild<QCheckBox*>(QStringLiteral("lockInTime"));
    if (m_lockInTime)
        connect(m_lockInTime, &QCheckBox::toggled, this, &CSplineTabDlg::OnLockInTime);
    m_constantKeyFrame = findChild<QCheckBox*>(QStringLiteral("constantKeyFrame"));
    if (m_constantKeyFrame)
        connect(m_constantKeyFrame, &QCheckBox::toggled, this, &CSplineTabDlg::OnConstantKeyFrame);

    using Slot = void (CSplineTabDlg::*)(int);
    using Plain = void (CSplineTabDlg::*)();
    Slot const changes[] = {&CSplineTabDlg::OnTensionSliderChange, &CSplineTabDlg::OnContinuitySliderChange,
                            &CSplineTabDlg::OnBiasSliderChange};
    Plain const presses[] = {&CSplineTabDlg::OnTensionSliderPressed,
                             &CSplineTabDlg::OnContinuitySliderPressed, &CSplineTabDlg::OnBiasSliderPressed};
    Slot const moves[] = {&CSplineTabDlg::OnTensionSliderMoved, &CSplineTabDlg::OnContinuitySliderMoved,
                          &CSplineTabDlg::OnBiasSliderMoved};
    Plain const releases[] = {&CSplineTabDlg::OnTensionSliderReleased,
                              &CSplineTabDlg::OnContinuitySliderReleased,
                              &CSplineTabDlg::OnBiasSliderReleased};
    for (int p = 0; p < eParameterCount; ++p)
    {
        auto* slider = findChild<QSlider*>(QLatin1String(kParameterSliders[p]));
        m_parameters[static_cast<std::size_t>(p)].slider = slider;
        if (!slider)
            continue;
        slider->setRange(0, 1000);
        connect(slider, &QSlider::valueChanged, this, changes[p]);
        connect(slider, &QSlider::sliderPressed, this, presses[p]);
        connect(slider, &QSlider::sliderMoved, this, moves[p]);
        connect(slider, &QSlider::sliderReleased, this, releases[p]);
    }

    for (GUT_Coordinate* ew : {&m_offsetEW, &m_pivotEW})
        ew->SetUnit(UT_Coordinate::eFieldsEastWest);
    for (GUT_Coordinate* ns : {&m_offsetNS, &m_pivotNS})
        ns->SetUnit(UT_Coordinate::eFieldsNorthSouth);
    m_offsetFB.SetUnit(UT_Coordinate::eFieldsForwardBack);
    m_rotation.SetUnit(UT_Angle::eDegrees);
    for (GUT_Number* number :
         {&m_scaleEW, &m_scaleNS, &m_parameters[0].number, &m_parameters[1].number, &m_parameters[2].number})
        number->SetUnit(UT_Number::eDecimal);
    for (int i = 0; i < 11; ++i)
        m_fields.At(i).holder->InputValue(UT_String("0.00"));
    m_frameText = QStringLiteral("0.00");
    UpdateFieldUnits();
    if (QLineEdit* tension = m_fields.Edit("tension"))
    {
        int const width = QFontMetrics(tension->font()).horizontalAdvance(QStringLiteral("-0.00  ")) + 4;
        for (char const* name : kParameterEdits)
            if (QLineEdit* edit = m_fields.Edit(name))
                edit->setMinimumWidth(width);
    }
    UpdateData(false);
}

void CSplineTabDlg::SetWorkingDoc(WUI_DocumentInterface* doc)
{
    m_project = ScenePanels::ProjectOf(doc);
}

void CSplineTabDlg::UpdateFieldUnits()
{
    ScenePanels::UnitPreferences const units = ScenePanels::Units();
    m_rotation.ShowUnit(true);
    for (GUT_Coordinate* c : {&m_offsetEW, &m_offsetNS, &m_offsetFB, &m_pivotNS, &m_pivotEW})
        c->ShowUnit(units.showUnits);
    ScenePanels::ApplyAngleUnit(m_rotation, units.angleUnit);
    for (GUT_Coordinate* ew : {&m_offsetEW, &m_pivotEW})
        ScenePanels::ApplyCoordinateUnit(*ew, units.coordinateUnit, UT_Coordinate::eFieldsEastWest);
    for (GUT_Coordinate* ns : {&m_offsetNS, &m_pivotNS})
        ScenePanels::ApplyCoordinateUnit(*ns, units.coordinateUnit, UT_Coordinate::eFieldsNorthSouth);
    ScenePanels::ApplyCoordinateUnit(m_offsetFB, units.coordinateUnit, UT_Coordinate::eFieldsForwardBack);
}

void CSplineTabDlg::UpdateData(bool read)
{
    if (read)
        m_fields.Read();
    else
    {
        m_fields.Write();
        if (m_frameEdit)
        {
            QSignalBlocker const blocker(m_frameEdit);
            m_frameEdit->setText(m_frameText);
        }
    }
}

AS_PegLevelBase* CSplineTabDlg::Peg() const
{
    return dynamic_cast<AS_PegLevelBase*>(m_level);
}

CCatmullPoint* CSplineTabDlg::SelectedPoint() const
{
    if (AS_GlobalCellIteratorObservable.GetSelectionKind() != AS_CellIterator::eSplinePoint)
        return nullptr;
    return dynamic_cast<CCatmullPoint*>(AS_GlobalCellIteratorObservable.GetSelectedSplinePoint());
}

void CSplineTabDlg::SetFrame(double frame)
{
    m_frameText =
        frame == std::floor(frame) ? QString::asprintf("%.0f", frame) : QString::asprintf("%.2f", frame);
    UpdateData(false);
}

QString CSplineTabDlg::GetFrameStr()
{
    UpdateData(true);
    return m_frameEdit ? m_frameEdit->text() : m_frameText;
}

double CSplineTabDlg::GetFrame()
{
    return GetFrameStr().trimmed().toDouble();
}

void CSplineTabDlg::SetName(QString const& name)
{
    if (auto* label = findChild<QLabel*>(QStringLiteral("name")))
        label->setText(name);
}

void CSplineTabDlg::SetLockInTime(bool locked)
{
    if (m_lockInTime)
    {
        QSignalBlocker const blocker(m_lockInTime);
        m_lockInTime->setChecked(locked);
    }
}

void CSplineTabDlg::SetConstantKeyframe(bool constant)
{
    if (m_constantKeyFrame)
    {
        QSignalBlocker const blocker(m_constantKeyFrame);
        m_constantKeyFrame->setChecked(constant);
    }
}

void CSplineTabDlg::SetParameter(Parameter parameter, float value)
{
    ParameterState& state = m_parameters[static_cast<std::size_t>(parameter)];
    if (value == state.current)
        return;
    if (state.slider)
    {
        QSignalBlocker const blocker(state.slider);
        state.slider->setValue(SliderPosition(value));
    }
    state.number.SetValue(value);
    state.current = value;
    UpdateData(false);
}

float CSplineTabDlg::GetParameter(Parameter parameter)
{
    UpdateData(true);
    return static_cast<float>(m_parameters[static_cast<std::size_t>(parameter)].number.GetValue());
}

void CSplineTabDlg::Refresh()
{
    AS_DopeSheetLevelObj* level = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
    auto* peg = dynamic_cast<AS_PegLevelBase*>(level);
    if (!peg)
        return;
    m_level = level;
    if (AS_GlobalCellIteratorObservable.GetSelectionKind() != AS_CellIterator::eSplinePoint)
        return;
    UpdateFieldUnits();
    CCatmullPoint* point = SelectedPoint();
    if (!point)
        return;
    if (m_frameEdit)
        m_frameEdit->setEnabled(true);
    bool const locked = point->GetLockedInTime();
    bool const proportional = peg->GetProportionalScaling();
    for (char const* name : {"rotation", "pivotNS", "pivotEW", "scaleNS"})
        if (QLineEdit* edit = m_fields.Edit(name))
            edit->setEnabled(locked);
    if (QLineEdit* ew = m_fields.Edit("scaleEW"))
        ew->setEnabled(locked && !proportional);
    for (char const* name : {"offsetNS", "offsetEW", "offsetFB"})
        if (QLineEdit* edit = m_fields.Edit(name))
            edit->setEnabled(true);

    double const f = peg->GetFirstKeyframe() + point->m_frame;
    SetName(peg->GetDecoratedLevelName().ToQString());
    m_rotation.SetValue(peg->GetPegStaticRotation() + peg->GetPegRotationAngleValueAt(f), UT_Angle::eDegrees);
    m_offsetEW.SetValue(point->m_position.x + peg->GetOffsetEW(), UT_Coordinate::eWorldUnits);
    m_offsetNS.SetValue(point->m_position.y + peg->GetOffsetNS(), UT_Coordinate::eWorldUnits);
    m_offsetFB.SetValue(point->m_position.z + peg->GetOffsetFB(), UT_Coordinate::eWorldUnits);
    C3DPoint const pivot = peg->GetPegPivotPointValueAt(f, false);
    m_pivotNS.SetValue(pivot.y, UT_Coordinate::eWorldUnits);
    m_pivotEW.SetValue(pivot.x, UT_Coordinate::eWorldUnits);
    m_scaleEW.SetValue(peg->GetPegStaticScaleEW() * peg->GetPegScaleEWValueAt(f));
    m_scaleNS.SetValue(peg->GetPegStaticScaleNS() * peg->GetPegScaleNSValueAt(f));
    SetFrame(f + 1.0);
    SetLockInTime(locked);
    SetConstantKeyframe(point->m_constantInterval);
    SetBias(point->GetBias());
    SetContinuity(point->GetContinuity());
    SetTension(point->GetTension());
    if (!m_sliderPressed && !m_recordingSlider)
        for (ParameterState& state : m_parameters)
            state.start = state.current;
    // The fields show the values even when the three parameters did not change.
    UpdateData(false);
    EnableByPlace(*point);
}

void CSplineTabDlg::EnableByPlace(CCatmullPoint const& point)
{
    AS_PegLevelBase* peg = Peg();
    int const last = peg ? peg->GetKeyframeDuration() - 1 : 0;
    bool const first = point.m_frame == 0.0;
    bool const isLast = point.m_frame == static_cast<double>(last);
    bool const middle = !first && !isLast;
    auto const enable = [this](char const* name, bool on)
    {
        if (auto* widget = findChild<QWidget*>(QLatin1String(name)))
            widget->setEnabled(on);
    };
    // The stepping and removal are the scene tools' actions: without them the buttons would do nothing.
    auto const hasAction = [](char const* action)
    {
        UI_Accelerators const* registry = UI_DialogController::ActionRegistry();
        return registry && registry->GetAction(QLatin1String(action)) != nullptr;
    };
    enable("previousPoint", !first && hasAction("navPrevSplinePoint"));
    enable("nextPoint", !isLast && hasAction("navNextSplinePoint"));
    enable("removePoint", middle && hasAction("deleteSplinePoint"));
    enable("lockInTime", middle);
    enable("constantKeyFrame", !middle || (m_lockInTime && m_lockInTime->isChecked()));
    for (int p = 0; p < eParameterCount; ++p)
    {
        enable(kParameterEdits[p], middle);
        enable(kParameterSliders[p], middle);
    }
}

bool CSplineTabDlg::IsDataChanged(QString const& name)
{
    if (name == QLatin1String("frame"))
        return m_frameEdit && m_frameEdit->text() != m_frameText;
    return m_fields.Changed(m_fields.Find(name));
}

void CSplineTabDlg::RunPointCommand(PointCommand::enSplinePointDataType type, bool allPoints,
                                    PointCommand::splinePointData_t const& record)
{
    if (!m_project || !m_level || !m_project->GetCurrentDopeSheet())
        return;
    PointCommand command(m_project, m_level->GetLevelId(), type, allPoints, record,
                         m_project->GetCurrentDopeSheet()->GetDopeSheetId());
    ScenePanels::Run(m_project, command, command.GetLabel());
}

void CSplineTabDlg::RunSplineCommand(DC_UpdateSplineCommand::enSplineDataType type,
                                     DC_UpdateSplineCommand::unSplineData_t const& record)
{
    if (!m_project || !m_level || !m_project->GetCurrentDopeSheet())
        return;
    DC_UpdateSplineCommand command(m_project, m_level->GetLevelId(), type, record,
                                   m_project->GetCurrentDopeSheet()->GetDopeSheetId());
    ScenePanels::Run(m_project, command, command.GetLabel());
}

void CSplineTabDlg::OnEditLostFocus()
{
    AS_PegLevelBase* peg = Peg();
    if (!peg)
        return;
    QString const name = sender() ? sender()->objectName() : QString();
    if (!IsDataChanged(name))
    {
        UpdateData(false);
        return;
    }
    CCatmullPoint* point = SelectedPoint();
    if (!point)
        return;
    int const first = peg->GetFirstKeyframe();
    int const m = static_cast<int>(first + point->m_frame);
    double const relative = m - first;
    auto const world = [](GUT_Coordinate const& c) { return c.GetValue(UT_Coordinate::eWorldUnits); };
    DC_UpdateSplineCommand::unSplineData_t spline;
    spline.frame = m;
    if (name == QLatin1String("frame"))
    {
        m_frameText = m_frameEdit->text();
        SetNewFrame(GetFrame() - 1.0);
    }
    else if (name == QLatin1String("rotation"))
    {
        spline.pointId = KeyOf(peg->GetPegRotationAngle(), relative);
        spline.value = m_rotation.GetValue(UT_Angle::eDegrees);
        RunSplineCommand(DC_UpdateSplineCommand::SPLINE_ROTATION, spline);
    }
    else if (name.startsWith(QLatin1String("offset")))
    {
        PointCommand::splinePointData_t record;
        record.pointIndex = point->GetPointNumber();
        record.position =
            C3DPoint(world(m_offsetEW) - peg->GetOffsetEW(), world(m_offsetNS) - peg->GetOffsetNS(),
                     world(m_offsetFB) - peg->GetOffsetFB());
        RunPointCommand(PointCommand::SPLINE_POINT_MOVE, false, record);
    }
    else if (name.startsWith(QLatin1String("pivot")))
    {
        C3DFunction* pivot = peg->GetPegPivotPoint();
        spline.pointId = pivot ? pivot->GetKeyPointNumber(relative) : short(-1);
        spline.position =
            C3DPoint(world(m_pivotEW), world(m_pivotNS), peg->GetPegPivotPointValueAt(m, false).z);
        RunSplineCommand(DC_UpdateSplineCommand::SPLINE_PIVOT, spline);
    }
    else if (name == QLatin1String("scaleNS") || name == QLatin1String("scaleEW"))
    {
        bool const ns = name == QLatin1String("scaleNS");
        double const staticScale = ns ? peg->GetPegStaticScaleNS() : peg->GetPegStaticScaleEW();
        double const value = (ns ? m_scaleNS.GetValue() : m_scaleEW.GetValue()) / staticScale;
        short const key = KeyOf(ns ? peg->GetPegScaleNS() : peg->GetPegScaleEW(), relative);
        if (peg->GetProportionalScaling())
        {
            spline.nsPointId = spline.ewPointId = key;
            spline.nsValue = spline.ewValue = value;
            RunSplineCommand(DC_UpdateSplineCommand::SPLINE_SCALE, spline);
        }
        else if (ns)
        {
            spline.nsPointId = key;
            spline.nsValue = value;
            RunSplineCommand(DC_UpdateSplineCommand::SPLINE_SCALE_NS, spline);
        }
        else
        {
            spline.ewPointId = key;
            spline.ewValue = value;
            RunSplineCommand(DC_UpdateSplineCommand::SPLINE_SCALE_EW, spline);
        }
    }
    else
        for (int p = 0; p < eParameterCount; ++p)
            if (name == QLatin1String(kParameterEdits[p]))
                CommitTypedParameter(static_cast<Parameter>(p));
}

void CSplineTabDlg::CommitTypedParameter(Parameter parameter)
{
    ParameterState& state = m_parameters[static_cast<std::size_t>(parameter)];
    CCatmullPoint* point = SelectedPoint();
    if (!point)
        return;
    float const value = GetParameter(parameter);
    if (IsValidEntry(value, -1.0f, 1.0f))
    {
        state.current = value;
        PointCommand::splinePointData_t record;
        record.pointIndex = point->GetPointNumber();
        record.value = value;
        RunPointCommand(kParameterTypes[parameter], false, record);
    }
    else
    {
        if (QLineEdit* edit = m_fields.Edit(kParameterEdits[parameter]))
        {
            edit->selectAll();
            edit->setFocus(Qt::OtherFocusReason);
        }
        state.current = state.start;
        state.number.SetValue(state.start);
        SetPointValue(*point, parameter, state.start);
        UpdateData(false);
        DC_ScenePlanning::Notify(m_project, m_level, AS_DopeSheetUpdateData::eSplinePoint);
    }
    state.start = state.current;
}

bool CSplineTabDlg::IsValidEntry(float value, float minimum, float maximum)
{
    if (value < minimum)
    {
        UT_WarningMessage(UT_String(ScenePanelsTr::CSplineTabDlg::tr("The minimum value is %S.\n[E1130]")
                                        .replace(QLatin1String("%S"), QString::number(minimum))));
        return false;
    }
    if (value > maximum)
    {
        UT_WarningMessage(UT_String(ScenePanelsTr::CSplineTabDlg::tr("The maximum value is %S.\n[E1131]")
                                        .replace(QLatin1String("%S"), QString::number(maximum))));
        return false;
    }
    return true;
}

void CSplineTabDlg::SelectPoint(int index)
{
    AS_GlobalCellIteratorObservable.SelectSplinePoint(m_level, index);
    NotifySelection();
}

void CSplineTabDlg::SetNewFrame(double frame)
{
    AS_PegLevelBase* peg = Peg();
    if (!peg)
        return;
    double const first = peg->GetFirstKeyframe();
    frame = std::clamp(frame, first, first + peg->GetKeyframeDuration() - 1);
    C3DFunction* path = peg->GetPegMotionPath();
    if (!path)
        return;
    double const relative = frame - first;
    int index = -1;
    if (path->IsKeyPoint(relative))
        index = path->GetKeyPointNumber(relative);
    else
    {
        short const previous = path->GetPreviousPoint(relative);
        short const next = path->GetNextPoint(relative);
        C3DFunctionPoint const* before = previous >= 0 ? path->GetFunctionPoint(previous) : nullptr;
        C3DFunctionPoint const* after = next >= 0 ? path->GetFunctionPoint(next) : nullptr;
        double const beforeFrame = before ? first + before->m_frame : -99999.0;
        double const afterFrame = after ? first + after->m_frame : 99999.0;
        index = afterFrame - frame > frame - beforeFrame ? previous : next;
    }
    if (index >= 0)
        SelectPoint(index);
}

short CSplineTabDlg::AddControlPoint(C3DPoint const& position, double frame, bool keyFrame)
{
    if (!m_project || !m_level || !m_project->GetCurrentDopeSheet())
        return -1;
    PR_Preferences const* preferences = PR_Preferences::GetInstance();
    bool const constant = preferences && preferences->m_createConstantKeyFrame;
    bool const linear = preferences ? preferences->m_useLinearSpline : true;
    DC_AddSplinePointCommand command(m_project, m_level->GetLevelId(), position, frame, keyFrame,
                                     m_project->GetCurrentDopeSheet()->GetDopeSheetId(), constant, linear,
                                     false);
    ScenePanels::Run(m_project, command, command.GetLabel());
    return command.GetPointNumber();
}

void CSplineTabDlg::OnAddControlPoint()
{
    AS_PegLevelBase* peg = Peg();
    if (!peg || !SelectedPoint())
        return;
    C3DFunction* path = peg->GetPegMotionPath();
    if (!path)
        return;
    double const first = peg->GetFirstKeyframe();
    double const last = first + peg->GetKeyframeDuration() - 1;
    AddControlPointDlg dialog(this, first + 1);
    while (dialog.Exec() == 1)
    {
        double const frame = dialog.GetFrame() - 1.0;
        int const type = dialog.GetType();
        double const relative = frame - first;
        QString warning;
        if (frame < first)
            warning = ScenePanelsTr::CSplineTabDlg::tr("You must enter a valid frame number.\n[E1125]");
        else if (frame > last)
            warning = ScenePanelsTr::CSplineTabDlg::tr("You must enter a valid frame number.\n[E1126]");
        else if (type == 1 && path->IsKeyPoint(std::floor(relative)))
            warning =
                ScenePanelsTr::CSplineTabDlg::tr("A key frame already exists at this frame number.\n[E1127]");
        else if (type == 1 && frame != std::floor(frame))
            warning = ScenePanelsTr::CSplineTabDlg::tr("The frame number must be an integer.\n[E1128]");
        else if (type != 1 && path->IsKeyPoint(relative))
            warning =
                ScenePanelsTr::CSplineTabDlg::tr("A key frame already exists at this frame number.\n[E1129]");
        if (warning.isEmpty())
        {
            double const at = type == 1 ? std::floor(frame) : frame;
            short const index = AddControlPoint(peg->GetPegMotionPathValueAt(at),
                                                type == 1 ? std::floor(frame) : frame, type == 1);
            if (index >= 0)
                SelectPoint(index);
            Refresh();
            return;
        }
        UT_WarningMessage(UT_String(warning));
        if (frame >= first && frame <= last)
        {
            SelectPoint(0);
            Refresh();
        }
    }
}

void CSplineTabDlg::TriggerAction(char const* action)
{
    if (!SelectedPoint())
        return;
    UI_Accelerators const* registry = UI_DialogController::ActionRegistry();
    if (GUT_Action* found = registry ? registry->GetAction(QLatin1String(action)) : nullptr)
        found->activateAction();
}

void CSplineTabDlg::OnRemoveControlPoint()
{
    TriggerAction("deleteSplinePoint");
}

void CSplineTabDlg::OnNextControlPoint()
{
    TriggerAction("navNextSplinePoint");
}

void CSplineTabDlg::OnPreviousControlPoint()
{
    TriggerAction("navPrevSplinePoint");
}

void CSplineTabDlg::LockInTime(short pointIndex, double frame, bool lock)
{
    PointCommand::splinePointData_t record;
    record.pointIndex = pointIndex;
    record.frame = frame;
    record.locked = lock;
    RunPointCommand(PointCommand::SPLINE_POINT_LOCK_TIME, false, record);
}

void CSplineTabDlg::OnLockInTime(bool checked)
{
    AS_PegLevelBase* peg = Peg();
    CCatmullPoint* point = SelectedPoint();
    if (!peg || !point)
        return;
    double const first = peg->GetFirstKeyframe();
    double const f = first + point->m_frame;
    if (checked)
    {
        C3DFunction* path = peg->GetPegMotionPath();
        double const floorF = std::floor(f);
        bool const roundsUp = f - floorF >= 0.5;
        double const nearest = roundsUp ? floorF + 1.0 : floorF;
        double const other = roundsUp ? floorF : floorF + 1.0;
        if (path && !path->IsKeyPoint(nearest - first))
            LockInTime(point->GetPointNumber(), nearest, true);
        else if (path && !path->IsKeyPoint(other - first))
            LockInTime(point->GetPointNumber(), other, true);
        else
            QApplication::beep();
    }
    else
        LockInTime(point->GetPointNumber(), f, false);
    Refresh();
}

void CSplineTabDlg::OnConstantKeyFrame(bool checked)
{
    CCatmullPoint* point = SelectedPoint();
    if (!point)
        return;
    PointCommand::splinePointData_t record;
    record.pointIndex = point->GetPointNumber();
    record.constant = checked;
    RunPointCommand(PointCommand::SPLINE_POINT_CONSTANT_INTERVAL, false, record);
    Refresh();
}

void CSplineTabDlg::CheckForMultiPointSlider(PointCommand::enSplinePointDataType type)
{
    AS_PegLevelBase* peg = Peg();
    C3DFunction* path = peg ? peg->GetPegMotionPath() : nullptr;
    bool const shift = PL_Keyboard::Flags(true).IsShiftPressed();
    if (shift && !m_multiPoint)
    {
        if (path)
        {
            PointCommand::CopyAllPointParams(path->GetPointList(), m_saved, type);
            m_multiPoint = true;
        }
    }
    else if (!shift && m_multiPoint)
    {
        if (path)
        {
            PointCommand::ApplyAllPointParams(path->GetPointList(), m_saved, type);
            path->MakeDirty();
        }
        m_saved.clear();
        m_multiPoint = false;
    }
}

void CSplineTabDlg::SliderMoved(Parameter parameter, int position)
{
    AS_PegLevelBase* peg = Peg();
    CCatmullPoint* point = SelectedPoint();
    if (!peg || !point)
        return;
    ParameterState& state = m_parameters[static_cast<std::size_t>(parameter)];
    SetPointValue(*point, parameter, state.start);
    CheckForMultiPointSlider(kParameterTypes[parameter]);
    float const value = SliderValue(position);
    state.current = value;
    state.number.SetValue(value);
    C3DFunction* path = peg->GetPegMotionPath();
    if (m_multiPoint && path)
    {
        for (C3DFunctionPoint* each : path->GetPointList())
            if (auto* catmull = dynamic_cast<CCatmullPoint*>(each))
                SetPointValue(*catmull, parameter, value);
    }
    else
        SetPointValue(*point, parameter, value);
    UpdateData(false);
    if (path)
        path->MakeDirty();
    DC_ScenePlanning::Notify(m_project, m_level, AS_DopeSheetUpdateData::eSplinePoint);
}

void CSplineTabDlg::SliderChange(Parameter parameter, int position)
{
    if (m_sliderPressed)
        return;
    m_recordingSlider = true;
    SliderMoved(parameter, position);
    m_recordingSlider = false;
    if (!SelectedPoint())
        return;
    ParameterState& state = m_parameters[static_cast<std::size_t>(parameter)];
    PointCommand::splinePointData_t record;
    float const value = SliderValue(state.slider ? state.slider->value() : position);
    state.current = value;
    state.number.SetValue(value);
    record.value = value;
    OnReleaseSlider(kParameterTypes[parameter], record);
}

void CSplineTabDlg::SliderReleased(Parameter parameter)
{
    m_sliderPressed = false;
    QSlider* slider = m_parameters[static_cast<std::size_t>(parameter)].slider;
    if (slider)
        SliderChange(parameter, slider->value());
}

void CSplineTabDlg::OnReleaseSlider(PointCommand::enSplinePointDataType type,
                                    PointCommand::splinePointData_t& record)
{
    AS_PegLevelBase* peg = Peg();
    if (!peg)
        return;
    C3DFunction* path = peg->GetPegMotionPath();
    bool all = false;
    if (m_multiPoint && path)
    {
        PointCommand::RestoreAndSetAllPointParams(path->GetPointList(), m_saved, type, record.value);
        record.points = m_saved;
        all = true;
    }
    else if (CCatmullPoint* point = SelectedPoint())
    {
        for (int p = 0; p < eParameterCount; ++p)
            SetPointValue(*point, p, m_parameters[static_cast<std::size_t>(p)].start);
        record.pointIndex = point->GetPointNumber();
    }
    RunPointCommand(type, all, record);
    for (ParameterState& state : m_parameters)
        state.start = state.current;
    m_saved.clear();
    m_multiPoint = false;
}
