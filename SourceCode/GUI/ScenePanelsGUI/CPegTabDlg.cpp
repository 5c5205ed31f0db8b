#include "CPegTabDlg.h"

#include "AS_CellIteratorObservable.h"
#include "AS_PegLevelBase.h"
#include "CAnimationSetObj.h"
#include "CCatmullCurve.h"
#include "CDopeSheetObj.h"
#include "ScenePanelsTr.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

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

void SetChecked(QAbstractButton* box, bool checked)
{
    if (box)
    {
        QSignalBlocker const blocker(box);
        box->setChecked(checked);
    }
}
} // namespace

CPegTabDlg::CPegTabDlg(QWidget* parent, char const* name) : GUT_PropertyPanel(parent, name) {}

CPegTabDlg::~CPegTabDlg() = default;

void CPegTabDlg::FinishCreate()
{
    using ScenePanels::FieldSet;
    ScenePanels::SetLabelPicture(this, "NS", "icons/SceneUILib/NS_on.png", QPalette::Button);
    ScenePanels::SetLabelPicture(this, "EW", "icons/SceneUILib/EW_on.png", QPalette::Button);
    m_fields.Add(this, "scaleNS", &m_scaleNS, FieldSet::eScale);
    m_fields.Add(this, "scaleEW", &m_scaleEW, FieldSet::eScale);
    m_fields.Add(this, "rotation", &m_rotation, FieldSet::eAngle);
    m_fields.Add(this, "skewing", &m_skew, FieldSet::eAngle);

    m_propScale = findChild<QCheckBox*>(QStringLiteral("propScale"));
    if (m_propScale)
        connect(m_propScale, &QCheckBox::toggled, this, &CPegTabDlg::OnPropScaling);
    if (auto* box = findChild<QGroupBox*>(QStringLiteral("pivotApplyToScaling")))
    {
        m_pivotGroup = new QButtonGroup(box);
        if (auto* off = box->findChild<QRadioButton*>(QStringLiteral("radioButton1")))
            m_pivotGroup->addButton(off, 0);
        if (auto* on = box->findChild<QRadioButton*>(QStringLiteral("radioButton2")))
            m_pivotGroup->addButton(on, 1);
        connect(m_pivotGroup, &QButtonGroup::idClicked, this, &CPegTabDlg::OnTogglePivotAppliesToScaling);
    }
    m_constantZ = findChild<QCheckBox*>(QStringLiteral("constantZ"));
    if (m_constantZ)
        connect(m_constantZ, &QCheckBox::toggled, this, &CPegTabDlg::OnConstantZ);
    m_orientRotation = findChild<QCheckBox*>(QStringLiteral("orientRotation"));
    if (m_orientRotation)
        connect(m_orientRotation, &QCheckBox::toggled, this, &CPegTabDlg::OnRotationOrientedToPath);
    ScenePanels::SetUpActionButton(findChild<QToolButton*>(QStringLiteral("m_btnEditVelocity")),
                                   "EditVelocityCurve");

    m_rotation.ShowUnit(true);
    m_rotation.SetUnit(UT_Angle::eDegrees);
    m_rotation.InputValue(UT_String("0.00"));
    m_skew.ShowUnit(true);
    m_skew.SetUnit(UT_Angle::eDegrees);
    m_skew.InputValue(UT_String("0.00"));
    m_scaleEW.SetUnit(UT_Number::eDecimal);
    m_scaleEW.InputValue(UT_String("0.00"));
    m_scaleNS.SetUnit(UT_Number::eDecimal);
    m_scaleNS.InputValue(UT_String("0.00"));
    m_firstFrame = 0;
    m_duration = 0;
    UpdateFieldUnits();
    UpdateData(false);
}

void CPegTabDlg::SetWorkingDoc(WUI_DocumentInterface* doc)
{
    m_project = ScenePanels::ProjectOf(doc);
}

void CPegTabDlg::UpdateFieldUnits()
{
    ScenePanels::UnitPreferences const units = ScenePanels::Units();
    m_rotation.ShowUnit(units.showUnits);
    ScenePanels::ApplyAngleUnit(m_rotation, units.angleUnit);
    ScenePanels::ApplyAngleUnit(m_skew, units.angleUnit);
}

AS_PegLevelBase* CPegTabDlg::PegFromCurrentCell() const
{
    return dynamic_cast<AS_PegLevelBase*>(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr());
}

void CPegTabDlg::Refresh()
{
    AS_PegLevelBase* peg = PegFromCurrentCell();
    if (!peg)
        return;
    m_peg = peg;
    UpdateFieldUnits();
    SetLabel(this, "name", peg->GetDecoratedLevelName().ToQString());
    m_firstFrame = peg->GetFirstKeyframe() + 1;
    m_duration = peg->GetKeyframeDuration();
    SetLabel(this, "start", QString::number(m_firstFrame));
    SetLabel(this, "duration", QString::number(m_duration));
    // The values the peg has at the current frame, keyed changes included.
    ScenePanels::FrameTransform const now =
        ScenePanels::TransformAt(*peg, AS_GlobalCellIteratorObservable.GetCurrentFrame());
    m_rotation.SetValue(now.rotation, UT_Angle::eDegrees);
    m_skew.SetValue(now.skew, UT_Angle::eDegrees);
    SetLabel(this, "looped",
             peg->GetLoopFlag()
                 ? ScenePanelsTr::CPegTabDlg::tr("Looped over %1 frames").arg(peg->GetKeyframeRange())
                 : ScenePanelsTr::CPegTabDlg::tr("Not Looped"));
    if (m_pivotGroup)
        SetChecked(m_pivotGroup->button(peg->GetPivotAppliesToScaling() ? 1 : 0), true);
    m_scaleNS.SetValue(now.scaleNS);
    m_scaleEW.SetValue(now.scaleEW);
    bool const proportional = peg->GetProportionalScaling();
    SetChecked(m_propScale, proportional);
    if (QLineEdit* ew = m_fields.Edit("scaleEW"))
        ew->setEnabled(!proportional);
    auto const* path = dynamic_cast<CCatmullCurve const*>(peg->GetPegMotionPath());
    SetChecked(m_constantZ, path && path->IsConstantZ());
    SetChecked(m_orientRotation, peg->IsRotationOrientedToPath());
    UpdateData(false);
}

void CPegTabDlg::UpdateData(bool fromWidgets)
{
    if (fromWidgets)
        m_fields.Read();
    else
        m_fields.Write();
}

bool CPegTabDlg::IsDataChanged(QString const& name)
{
    return m_fields.Changed(m_fields.Find(name));
}

void CPegTabDlg::OnEditLostFocus()
{
    QString const name = sender() ? sender()->objectName() : QString();
    if (!IsDataChanged(name))
    {
        UpdateData(false);
        return;
    }
    DC_UpdatePegCommand::stPegData_t record;
    DC_UpdatePegCommand::enPegDataType type = DC_UpdatePegCommand::PEG_NOTHING;
    // The fields show the values at the current frame: the static value is what makes the typed one so there.
    double const frame = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    if (name == QLatin1String("rotation"))
    {
        type = DC_UpdatePegCommand::PEG_STATIC_ROTATION;
        record.value = ScenePanels::StaticAngleFor(m_rotation.GetValue(UT_Angle::eDegrees),
                                                   m_peg ? m_peg->GetPegRotationAngleValueAt(frame) : 0.0);
    }
    else if (name == QLatin1String("skewing"))
    {
        type = DC_UpdatePegCommand::PEG_STATIC_SKEW;
        record.value = ScenePanels::StaticAngleFor(m_skew.GetValue(UT_Angle::eDegrees),
                                                   m_peg ? m_peg->GetPegSkewingAngleValueAt(frame) : 0.0);
    }
    else if (name == QLatin1String("scaleNS"))
    {
        type = DC_UpdatePegCommand::PEG_STATIC_SCALE_NS;
        record.value = ScenePanels::StaticScaleFor(m_scaleNS.GetValue(),
                                                   m_peg ? m_peg->GetPegScaleNSValueAt(frame) : 1.0);
    }
    else
    {
        type = DC_UpdatePegCommand::PEG_STATIC_SCALE_EW;
        record.value = ScenePanels::StaticScaleFor(m_scaleEW.GetValue(),
                                                   m_peg ? m_peg->GetPegScaleEWValueAt(frame) : 1.0);
    }
    RunPeg(type, record);
}

void CPegTabDlg::RunPeg(DC_UpdatePegCommand::enPegDataType type,
                        DC_UpdatePegCommand::stPegData_t const& record)
{
    if (!m_project || !m_peg || !m_project->GetCurrentDopeSheet())
        return;
    DC_UpdatePegCommand command(m_project, m_peg->GetLevelId(), type, record,
                                m_project->GetCurrentDopeSheet()->GetDopeSheetId());
    ScenePanels::Run(m_project, command, command.GetLabel());
}

void CPegTabDlg::OnPropScaling(bool checked)
{
    DC_UpdatePegCommand::stPegData_t record;
    record.flag = checked;
    if (QLineEdit* ew = m_fields.Edit("scaleEW"))
        ew->setEnabled(!checked);
    // Leaving proportional scaling keeps the present size.
    if (!checked && m_peg)
        record.value = m_peg->GetPegStaticScaleEW();
    RunPeg(DC_UpdatePegCommand::PEG_PROPORTIONAL, record);
}

void CPegTabDlg::OnTogglePivotAppliesToScaling(int id)
{
    DC_UpdatePegCommand::stPegData_t record;
    record.flag = id == 1;
    RunPeg(DC_UpdatePegCommand::PEG_PIVOT_APPLIES_TO_SCALING, record);
}

void CPegTabDlg::OnConstantZ()
{
    UpdateData(true);
    DC_UpdatePegCommand::stPegData_t record;
    record.flag = m_constantZ && m_constantZ->isChecked();
    RunPeg(DC_UpdatePegCommand::PEG_CONSTANT_Z, record);
}

void CPegTabDlg::OnRotationOrientedToPath()
{
    UpdateData(true);
    DC_UpdatePegCommand::stPegData_t record;
    record.flag = m_orientRotation && m_orientRotation->isChecked();
    RunPeg(DC_UpdatePegCommand::PEG_ORIENT_TO_PATH, record);
}

void CPegTabDlg::OnChangeScaleNS(QString const& text)
{
    QLineEdit* ew = m_fields.Edit("scaleEW");
    if (ew && m_propScale && m_propScale->isChecked())
        ew->setText(text);
}

void CPegTabDlg::OnGroupOnExport(bool on)
{
    DC_UpdatePegCommand::stPegData_t record;
    record.flag = on;
    RunPeg(DC_UpdatePegCommand::PEG_GROUP_ON_EXPORT, record);
}

void CPegTabDlg::OnAddCompositeForGroup(bool on)
{
    DC_UpdatePegCommand::stPegData_t record;
    record.flag = on;
    RunPeg(DC_UpdatePegCommand::PEG_ADD_COMPOSITE, record);
}
