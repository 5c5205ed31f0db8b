#include "CCameraTabDlg.h"

#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CFunctionBase.h"
#include "ScenePanelsTr.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

CCameraTabDlg::CCameraTabDlg(QWidget* parent, char const* name) : GUT_PropertyPanel(parent, name) {}

CCameraTabDlg::~CCameraTabDlg() = default;

void CCameraTabDlg::FinishCreate()
{
    using ScenePanels::FieldSet;
    ScenePanels::SetLabelPicture(this, "NS", "icons/SceneUILib/NS_on.png", QPalette::Window);
    ScenePanels::SetLabelPicture(this, "EW", "icons/SceneUILib/EW_on.png", QPalette::Window);
    ScenePanels::SetLabelPicture(this, "FB", "icons/SceneUILib/FB_on.png", QPalette::Window);
    // A typed zero always commits: a camera set back on its axis.
    m_fields.Add(this, "offsetNS", &m_offsetNS, FieldSet::eCoordinate, true);
    m_fields.Add(this, "offsetEW", &m_offsetEW, FieldSet::eCoordinate, true);
    m_fields.Add(this, "offsetFB", &m_offsetFB, FieldSet::eCoordinate, true);
    m_fields.Add(this, "staticFOV", &m_fov, FieldSet::eAngle, true);
    if (auto* holder = findChild<QWidget*>(QStringLiteral("buttonGroup")))
    {
        m_fovGroup = new QButtonGroup(holder);
        if (auto* fixed = holder->findChild<QRadioButton*>(QStringLiteral("radioButton1")))
            m_fovGroup->addButton(fixed, 0);
        if (auto* animated = holder->findChild<QRadioButton*>(QStringLiteral("radioButton2")))
            m_fovGroup->addButton(animated, 1);
        connect(m_fovGroup, &QButtonGroup::idClicked, this, &CCameraTabDlg::OnChangeFOVType);
    }
    m_offsetEW.SetUnit(UT_Coordinate::eFieldsEastWest);
    m_offsetNS.SetUnit(UT_Coordinate::eFieldsNorthSouth);
    m_offsetFB.SetUnit(UT_Coordinate::eFieldsForwardBack);
    for (GUT_Coordinate* offset : {&m_offsetEW, &m_offsetNS, &m_offsetFB})
        offset->InputValue(UT_String("0.00"));
    m_fov.SetUnit(UT_Angle::eDegrees);
    m_fov.InputValue(UT_String("0.00"));
    UpdateFieldUnits();
    m_fov.ShowUnit(true);
    UpdateData(false);
}

void CCameraTabDlg::SetWorkingDoc(WUI_DocumentInterface* doc)
{
    m_project = ScenePanels::ProjectOf(doc);
}

void CCameraTabDlg::UpdateFieldUnits()
{
    ScenePanels::UnitPreferences const units = ScenePanels::Units();
    for (GUT_Coordinate* offset : {&m_offsetEW, &m_offsetNS, &m_offsetFB})
        offset->ShowUnit(units.showUnits);
    ScenePanels::ApplyCoordinateUnit(m_offsetEW, units.coordinateUnit, UT_Coordinate::eFieldsEastWest);
    ScenePanels::ApplyCoordinateUnit(m_offsetNS, units.coordinateUnit, UT_Coordinate::eFieldsNorthSouth);
    ScenePanels::ApplyCoordinateUnit(m_offsetFB, units.coordinateUnit, UT_Coordinate::eFieldsForwardBack);
    if (units.angleUnit == 0 || units.angleUnit == 1)
        ScenePanels::ApplyAngleUnit(m_fov, units.angleUnit);
}

void CCameraTabDlg::SetName(QString const& name)
{
    if (auto* label = findChild<QLabel*>(QStringLiteral("name")))
        label->setText(name);
}

void CCameraTabDlg::SetResolution(int width, int height)
{
    if (auto* label = findChild<QLabel*>(QStringLiteral("resolution")))
        label->setText(ScenePanelsTr::CCameraTabDlg::tr("%1 x %2").arg(width).arg(height));
}

void CCameraTabDlg::Refresh()
{
    auto* camera = dynamic_cast<AS_CameraLevelObj*>(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr());
    if (!camera)
        return;
    m_camera = camera;
    UpdateFieldUnits();
    SetName(camera->GetDecoratedLevelName().ToQString());
    SetResolution(static_cast<int>(camera->GetWidth()), static_cast<int>(camera->GetHeight()));
    m_offsetEW.SetValue(camera->GetPositionEW(), UT_Coordinate::eWorldUnits);
    m_offsetNS.SetValue(camera->GetPositionNS(), UT_Coordinate::eWorldUnits);
    m_offsetFB.SetValue(camera->GetPositionFB(), UT_Coordinate::eWorldUnits);
    m_fov.SetValue(camera->GetFixedFOV(), UT_Angle::eDegrees);
    if (m_fovGroup)
        if (QAbstractButton* button = m_fovGroup->button(camera->IsConstantFOV() ? 0 : 1))
            button->setChecked(true);
    UpdateData(false);
    if (QLineEdit* fov = m_fields.Edit("staticFOV"))
        fov->setEnabled(camera->IsConstantFOV());
}

void CCameraTabDlg::UpdateData(bool fromWidgets)
{
    if (fromWidgets)
        m_fields.Read();
    else
        m_fields.Write();
}

bool CCameraTabDlg::IsDataChanged(QString const& name)
{
    return m_fields.Changed(m_fields.Find(name));
}

void CCameraTabDlg::OnEditLostFocus()
{
    QString const name = sender() ? sender()->objectName() : QString();
    if (!IsDataChanged(name))
    {
        UpdateData(false);
        return;
    }
    if (!m_camera || !m_project || !m_project->GetCurrentDopeSheet())
        return;
    if (name == QLatin1String("staticFOV"))
    {
        RunFov(m_camera->IsConstantFOV(), UT_String());
        return;
    }
    DC_UpdateCameraCommand::stCAMERA_DATA_t record;
    record.offsetEW = m_camera->GetPositionEW();
    record.offsetNS = m_camera->GetPositionNS();
    record.offsetFB = m_camera->GetPositionFB();
    if (name == QLatin1String("offsetEW"))
        record.offsetEW = m_offsetEW.GetValue(UT_Coordinate::eWorldUnits);
    else if (name == QLatin1String("offsetNS"))
        record.offsetNS = m_offsetNS.GetValue(UT_Coordinate::eWorldUnits);
    else
        record.offsetFB = m_offsetFB.GetValue(UT_Coordinate::eWorldUnits);
    DC_UpdateCameraCommand command(m_project, m_camera->GetLevelId(), DC_UpdateCameraCommand::CAMERA_POSITION,
                                   record, m_project->GetCurrentDopeSheet()->GetDopeSheetId());
    ScenePanels::Run(m_project, command, command.GetLabel());
}

void CCameraTabDlg::RunFov(bool staticFov, UT_String const& label)
{
    if (!m_camera || !m_project || !m_project->GetCurrentDopeSheet())
        return;
    DC_UpdateCameraCommand::stCAMERA_DATA_t record;
    record.flag = staticFov;
    record.value = m_fov.GetValue(UT_Angle::eDegrees);
    if (CFunctionBase* function = m_camera->GetFOVFunction())
        record.function = function->Duplicate(true);
    DC_UpdateCameraCommand command(m_project, m_camera->GetLevelId(), DC_UpdateCameraCommand::CAMERA_FOV,
                                   record, m_project->GetCurrentDopeSheet()->GetDopeSheetId());
    ScenePanels::Run(m_project, command, label.empty() ? command.GetLabel() : label);
}

void CCameraTabDlg::OnChangeFOVType(int id)
{
    if (!m_camera)
        return;
    bool const wantStatic = id == 0;
    if (m_camera->IsConstantFOV() == wantStatic)
        return;
    if (QLineEdit* fov = m_fields.Edit("staticFOV"))
        fov->setEnabled(wantStatic);
    UpdateData(true);
    RunFov(wantStatic, UT_String(ScenePanelsTr::CCameraTabDlg::tr("Camera Mode")));
}
