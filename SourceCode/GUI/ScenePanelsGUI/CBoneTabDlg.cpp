#include "CBoneTabDlg.h"

#include "AS_BoneLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "SP_LevelUtils.h"
#include "ScenePanelsTr.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace
{
void SetLabel(QWidget* panel, char const* name, QString const& text)
{
    if (auto* label = panel->findChild<QLabel*>(QLatin1String(name)))
    {
        QSignalBlocker const blocker(label);
        label->setText(text);
    }
}
} // namespace

CBoneTabDlg::CBoneTabDlg(QWidget* parent, char const* name) : GUT_PropertyPanel(parent, name) {}

CBoneTabDlg::~CBoneTabDlg() = default;

void CBoneTabDlg::FinishCreate()
{
    using ScenePanels::FieldSet;
    ScenePanels::SetLabelPicture(this, "NS", "icons/SceneUILib/NS_on.png", QPalette::Button);
    ScenePanels::SetLabelPicture(this, "EW", "icons/SceneUILib/EW_on.png", QPalette::Button);
    // Zero always commits, as on the camera page: a bone put back on its parent's axis.
    m_fields.Add(this, "m_elemPositionX", &m_positionX, FieldSet::eCoordinate, true);
    m_fields.Add(this, "m_elemPositionY", &m_positionY, FieldSet::eCoordinate, true);
    m_fields.Add(this, "m_elemLength", &m_length, FieldSet::eCoordinate, true);
    m_fields.Add(this, "m_elemRotation", &m_rotation, FieldSet::eAngle, true);
    m_positionX.SetUnit(UT_Coordinate::eFieldsEastWest);
    m_positionY.SetUnit(UT_Coordinate::eFieldsNorthSouth);
    m_length.SetUnit(UT_Coordinate::eFieldsEastWest);
    m_rotation.SetUnit(UT_Angle::eDegrees);
    m_rotation.ShowUnit(true);
    for (GUT_NumericalData* field :
         std::initializer_list<GUT_NumericalData*>{&m_positionX, &m_positionY, &m_length, &m_rotation})
        field->InputValue(UT_String("0.00"));

    m_influence = findChild<QComboBox*>(QStringLiteral("m_elemInfluence"));
    if (m_influence)
    {
        m_influence->clear();
        m_influence->addItem(ScenePanelsTr::CBoneTabDlg::tr("Infinite"),
                             static_cast<int>(GR_Deform::eInfinite));
        m_influence->addItem(ScenePanelsTr::CBoneTabDlg::tr("Elliptical"),
                             static_cast<int>(GR_Deform::eElliptical));
        connect(m_influence, &QComboBox::currentIndexChanged, this, &CBoneTabDlg::OnInfluenceChanged);
    }
    auto* validator = new QDoubleValidator(0.0, 50.0, 3, this);
    m_fields.Add(this, "m_elemInfluenceWidth", &m_influenceWidth, FieldSet::eCoordinate, true);
    m_fields.Add(this, "m_elemInfluenceHeight", &m_influenceHeight, FieldSet::eCoordinate, true);
    for (char const* name : {"m_elemInfluenceWidth", "m_elemInfluenceHeight"})
        if (QLineEdit* edit = m_fields.Edit(name))
        {
            edit->setValidator(validator);
            edit->setMaxLength(4);
        }
    for (GUT_Coordinate* influence : {&m_influenceWidth, &m_influenceHeight})
    {
        influence->SetUnit(UT_Coordinate::eFieldsEastWest);
        influence->InputValue(UT_String("0.00"));
    }
    ScenePanels::SetUpActionButton(findChild<QToolButton*>(QStringLiteral("m_btnFunctionEditor")),
                                   "OpenFunctionEditor");
    UpdateFieldUnits();
    UpdateData(false);
}

void CBoneTabDlg::SetWorkingDoc(WUI_DocumentInterface* doc)
{
    m_project = ScenePanels::ProjectOf(doc);
}

void CBoneTabDlg::UpdateFieldUnits()
{
    ScenePanels::UnitPreferences const units = ScenePanels::Units();
    for (GUT_Coordinate* c : {&m_positionX, &m_positionY, &m_length})
        c->ShowUnit(units.showUnits);
    // The influence fields are four characters wide: never with a unit name.
    m_influenceWidth.ShowUnit(false);
    m_influenceHeight.ShowUnit(false);
    ScenePanels::ApplyAngleUnit(m_rotation, units.angleUnit);
    ScenePanels::ApplyCoordinateUnit(m_positionY, units.coordinateUnit, UT_Coordinate::eFieldsNorthSouth);
    for (GUT_Coordinate* c : {&m_positionX, &m_length, &m_influenceWidth, &m_influenceHeight})
        ScenePanels::ApplyCoordinateUnit(*c, units.coordinateUnit, UT_Coordinate::eFieldsEastWest);
}

namespace
{
// The frame of the bone's own functions that the current frame shows.
int RelativeFrame(AS_BoneLevelObj const& bone)
{
    return std::max(0, AS_GlobalCellIteratorObservable.GetCurrentFrame() - bone.GetFirstKeyframe());
}
} // namespace

void CBoneTabDlg::Refresh()
{
    auto* bone = dynamic_cast<AS_BoneLevelObj*>(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr());
    if (!bone)
        return;
    m_bone = bone;
    UpdateFieldUnits();
    QString name = bone->GetDecoratedLevelName().ToQString();
    if (AS_SPCompositionOrder const* order = AS_GlobalCellIteratorObservable.GetCompOrder())
        if (order->IsNoteLevel(order->GetIdxFromLevelId(bone->GetLevelId())))
            name = ScenePanelsTr::CBoneTabDlg::tr("Annotation") + QStringLiteral("-") + name;
    SetLabel(this, "m_elemName", name);
    SetLabel(this, "m_elemStartFrame", QString::number(bone->FirstFrame() + 1));
    SetLabel(this, "m_elemDuration", QString::number(bone->Range()));
    // The bone as it stands at the current frame: its resting values with what its functions give there.
    AS_BoneLevelObj::AttributeData now;
    bone->GetComputedFunctionValues(RelativeFrame(*bone), now);
    m_rotation.SetValue(now.m_rotation, UT_Angle::eDegrees);
    m_positionX.SetValue(now.m_positionX, UT_Coordinate::eWorldUnits);
    m_positionY.SetValue(now.m_positionY, UT_Coordinate::eWorldUnits);
    m_length.SetValue(now.m_length, UT_Coordinate::eWorldUnits);
    m_influenceWidth.SetValue(bone->GetRestingInfluenceRadiusWidth(), UT_Coordinate::eWorldUnits);
    m_influenceHeight.SetValue(bone->GetRestingInfluenceRadiusHeight(), UT_Coordinate::eWorldUnits);
    if (m_influence)
    {
        QSignalBlocker const blocker(m_influence);
        m_influence->setCurrentIndex(
            m_influence->findData(static_cast<int>(bone->GetRestingInfluenceType())));
    }
    UpdateData(false);
    bool isPivotChild = false;
    bool const linked = SP_Utils::HasPivotLinkedParent(bone, isPivotChild);
    for (char const* field : {"m_elemRotation", "m_elemPositionX", "m_elemPositionY"})
        if (QLineEdit* edit = m_fields.Edit(field))
            edit->setEnabled(!linked);
}

void CBoneTabDlg::UpdateData(bool fromWidgets)
{
    if (fromWidgets)
        m_fields.Read();
    else
        m_fields.Write();
}

bool CBoneTabDlg::IsDataChanged(QString const& name)
{
    return m_fields.Changed(m_fields.Find(name));
}

void CBoneTabDlg::RunBone(DC_UpdateBoneCommand::enBoneDataType type,
                          DC_UpdateBoneCommand::stBoneData_t const& record)
{
    if (!m_project || !m_bone || !m_project->GetCurrentDopeSheet())
        return;
    DC_UpdateBoneCommand command(m_project, m_bone->GetLevelId(), type, record,
                                 m_project->GetCurrentDopeSheet()->GetDopeSheetId());
    ScenePanels::Run(m_project, command, command.GetLabel());
}

void CBoneTabDlg::OnEditLostFocus()
{
    using Bone = DC_UpdateBoneCommand;
    QString const name = sender() ? sender()->objectName() : QString();
    if (!IsDataChanged(name) || !m_bone)
    {
        UpdateData(false);
        return;
    }
    AS_BoneLevelObj::AttributeData resting;
    m_bone->GetRestingData(resting);
    // The fields show the bone at the current frame: the resting value is what makes the typed one so there.
    AS_BoneLevelObj::AttributeData now;
    m_bone->GetComputedFunctionValues(RelativeFrame(*m_bone), now);
    auto const restingFor = [](double typed, double shown, double rest) { return typed - (shown - rest); };
    Bone::stBoneData_t record;
    Bone::enBoneDataType type = Bone::BONE_POSITION;
    auto const world = [](GUT_Coordinate const& c) { return c.GetValue(UT_Coordinate::eWorldUnits); };
    if (name == QLatin1String("m_elemPositionX"))
    {
        record.restingPosX = restingFor(world(m_positionX), now.m_positionX, resting.m_positionX);
        record.restingPosY = resting.m_positionY;
    }
    else if (name == QLatin1String("m_elemPositionY"))
    {
        record.restingPosX = resting.m_positionX;
        record.restingPosY = restingFor(world(m_positionY), now.m_positionY, resting.m_positionY);
    }
    else if (name == QLatin1String("m_elemRotation"))
    {
        type = Bone::BONE_ROTATION;
        record.restingValue =
            restingFor(m_rotation.GetValue(UT_Angle::eDegrees), now.m_rotation, resting.m_rotation);
    }
    else if (name == QLatin1String("m_elemLength"))
    {
        type = Bone::BONE_LENGTH;
        // The length channel is a factor on the resting length.
        double const factor = std::fabs(resting.m_length) > 1e-9 ? now.m_length / resting.m_length : 1.0;
        record.restingValue = std::fabs(factor) > 1e-9 ? world(m_length) / factor : world(m_length);
    }
    else if (name == QLatin1String("m_elemInfluenceWidth"))
    {
        type = Bone::BONE_INFLUENCE_WIDTH;
        record.influenceRadiusWidth = world(m_influenceWidth);
    }
    else
    {
        type = Bone::BONE_INFLUENCE_HEIGHT;
        record.influenceRadiusHeight = world(m_influenceHeight);
    }
    RunBone(type, record);
}

void CBoneTabDlg::OnInfluenceChanged(int index)
{
    if (!m_influence || index < 0)
        return;
    UpdateData(true);
    DC_UpdateBoneCommand::stBoneData_t record;
    record.influenceType = static_cast<GR_Deform::eInfluenceType>(m_influence->itemData(index).toInt());
    RunBone(DC_UpdateBoneCommand::BONE_INFLUENCE_TYPE, record);
}
