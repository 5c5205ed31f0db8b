#include "CElementTabDlg.h"

#include "AS_BaseLevelElement.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "SP_LevelUtils.h"
#include "ScenePanelsTr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace
{
void SetLabel(QWidget* panel, char const* name, QString const& text)
{
    if (auto* label = panel->findChild<QLabel*>(QLatin1String(name)))
        label->setText(text);
}

void Enable(ScenePanels::FieldSet const& fields, char const* name, bool enabled)
{
    if (QLineEdit* edit = fields.Edit(name))
        edit->setEnabled(enabled);
}
} // namespace

CElementTabDlg::CElementTabDlg(QWidget* parent, char const* name) : GUT_PropertyPanel(parent, name) {}

CElementTabDlg::~CElementTabDlg() = default;

void CElementTabDlg::FinishCreate()
{
    using ScenePanels::FieldSet;
    ScenePanels::SetLabelPicture(this, "NS", "icons/SceneUILib/NS_on.png", QPalette::Button);
    ScenePanels::SetLabelPicture(this, "EW", "icons/SceneUILib/EW_on.png", QPalette::Button);
    ScenePanels::SetLabelPicture(this, "FB", "icons/SceneUILib/FB_on.png", QPalette::Button);
    m_deformable = findChild<QCheckBox*>(QStringLiteral("isDeformable"));
    if (m_deformable)
        connect(m_deformable, &QCheckBox::toggled, this, &CElementTabDlg::OnDeformableToggled);
    m_propScale = findChild<QCheckBox*>(QStringLiteral("propScale"));
    if (m_propScale)
        connect(m_propScale, &QCheckBox::toggled, this, &CElementTabDlg::OnPropScaling);
    m_fields.Add(this, "offsetNS", &m_offsetNS, FieldSet::eCoordinate);
    m_fields.Add(this, "offsetEW", &m_offsetEW, FieldSet::eCoordinate);
    m_fields.Add(this, "offsetFB", &m_offsetFB, FieldSet::eCoordinate);
    m_fields.Add(this, "rotPivotNS", &m_rotPivotNS, FieldSet::eCoordinate);
    m_fields.Add(this, "rotPivotEW", &m_rotPivotEW, FieldSet::eCoordinate);
    m_fields.Add(this, "scalePivotNS", &m_scalePivotNS, FieldSet::eCoordinate);
    m_fields.Add(this, "scalePivotEW", &m_scalePivotEW, FieldSet::eCoordinate);
    m_fields.Add(this, "scaleNS", &m_scaleNS, FieldSet::eScale);
    m_fields.Add(this, "scaleEW", &m_scaleEW, FieldSet::eScale);
    if (QLineEdit* ew = m_fields.Edit("scaleEW"); ew && m_propScale)
        connect(m_propScale, &QCheckBox::toggled, ew, &QWidget::setDisabled);
    m_elementType = findChild<QComboBox*>(QStringLiteral("elementType"));
    if (m_elementType)
        connect(m_elementType, &QComboBox::activated, this, &CElementTabDlg::OnSelchangeElemType);
    m_fields.Add(this, "rotation", &m_rotation, FieldSet::eAngle);
    m_fields.Add(this, "skew", &m_skew, FieldSet::eAngle);
    ScenePanels::SetUpActionButton(findChild<QToolButton*>(QStringLiteral("m_btnEditVelocity")),
                                   "EditVelocityCurve");

    for (GUT_Coordinate* ew : {&m_offsetEW, &m_rotPivotEW, &m_scalePivotEW})
        ew->SetUnit(UT_Coordinate::eFieldsEastWest);
    for (GUT_Coordinate* ns : {&m_offsetNS, &m_rotPivotNS, &m_scalePivotNS})
        ns->SetUnit(UT_Coordinate::eFieldsNorthSouth);
    m_offsetFB.SetUnit(UT_Coordinate::eFieldsForwardBack);
    for (GUT_Coordinate* c : {&m_offsetNS, &m_offsetFB, &m_offsetEW, &m_rotPivotEW, &m_rotPivotNS,
                              &m_scalePivotEW, &m_scalePivotNS})
        c->InputValue(UT_String("0.00"));
    for (GUT_Number* scale : {&m_scaleEW, &m_scaleNS})
    {
        scale->SetUnit(UT_Number::eDecimal);
        scale->InputValue(UT_String("0.00"));
    }
    for (GUT_Angle* angle : {&m_rotation, &m_skew})
    {
        angle->SetUnit(UT_Angle::eDegrees);
        angle->ShowUnit(true);
        angle->InputValue(UT_String("0.00"));
    }
    UpdateFieldUnits();
    UpdateData(false);
}

void CElementTabDlg::SetWorkingDoc(WUI_DocumentInterface* doc)
{
    m_project = ScenePanels::ProjectOf(doc);
}

void CElementTabDlg::UpdateFieldUnits()
{
    ScenePanels::UnitPreferences const units = ScenePanels::Units();
    for (GUT_Coordinate* ew : {&m_offsetEW, &m_rotPivotEW, &m_scalePivotEW})
    {
        ew->ShowUnit(units.showUnits);
        ScenePanels::ApplyCoordinateUnit(*ew, units.coordinateUnit, UT_Coordinate::eFieldsEastWest);
    }
    for (GUT_Coordinate* ns : {&m_offsetNS, &m_rotPivotNS, &m_scalePivotNS})
    {
        ns->ShowUnit(units.showUnits);
        ScenePanels::ApplyCoordinateUnit(*ns, units.coordinateUnit, UT_Coordinate::eFieldsNorthSouth);
    }
    m_offsetFB.ShowUnit(units.showUnits);
    ScenePanels::ApplyCoordinateUnit(m_offsetFB, units.coordinateUnit, UT_Coordinate::eFieldsForwardBack);
    ScenePanels::ApplyAngleUnit(m_rotation, units.angleUnit);
    ScenePanels::ApplyAngleUnit(m_skew, units.angleUnit);
}

void CElementTabDlg::Refresh()
{
    auto* element = dynamic_cast<AS_BaseLevelElement*>(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr());
    if (!element)
        return;
    m_element = element;
    UpdateFieldUnits();
    QString name = element->GetDecoratedLevelName().ToQString();
    if (AS_SPCompositionOrder const* order = AS_GlobalCellIteratorObservable.GetCompOrder())
        if (order->IsNoteLevel(order->GetIdxFromLevelId(element->GetLevelId())))
            name = ScenePanelsTr::CElementTabDlg::tr("Annotation") + QStringLiteral("-") + name;
    SetLabel(this, "elementName", name);
    SetLabel(this, "elementStartFrame", QString::number(element->FirstFrame() + 1));
    SetLabel(this, "elementDuration", QString::number(element->Range()));
    if (m_elementType)
    {
        QSignalBlocker const blocker(m_elementType);
        m_elementType->setCurrentIndex(static_cast<int>(element->GetElementType()));
    }
    if (m_deformable)
    {
        QSignalBlocker const blocker(m_deformable);
        m_deformable->setChecked(element->IsDeformable());
    }
    bool const proportional = element->GetProportionalScaling();
    if (m_propScale)
    {
        QSignalBlocker const blocker(m_propScale);
        m_propScale->setChecked(proportional);
    }
    // The values the element has at the current frame, keyed changes included.
    ScenePanels::FrameTransform const now =
        ScenePanels::TransformAt(*element, AS_GlobalCellIteratorObservable.GetCurrentFrame());
    m_rotation.SetValue(now.rotation, UT_Angle::eDegrees);
    m_skew.SetValue(now.skew, UT_Angle::eDegrees);
    m_offsetNS.SetValue(element->GetOffsetNS(), UT_Coordinate::eWorldUnits);
    m_offsetEW.SetValue(element->GetOffsetEW(), UT_Coordinate::eWorldUnits);
    m_offsetFB.SetValue(element->GetOffsetFB(), UT_Coordinate::eWorldUnits);
    m_rotPivotEW.SetValue(element->GetRotationPivot().x, UT_Coordinate::eWorldUnits);
    m_rotPivotNS.SetValue(element->GetRotationPivot().y, UT_Coordinate::eWorldUnits);
    m_scalePivotEW.SetValue(element->GetScalingPivot().x, UT_Coordinate::eWorldUnits);
    m_scalePivotNS.SetValue(element->GetScalingPivot().y, UT_Coordinate::eWorldUnits);
    m_scaleNS.SetValue(now.scaleNS);
    m_scaleEW.SetValue(now.scaleEW);
    UpdateData(false);

    bool isPivotChild = false;
    bool const linked = SP_Utils::HasPivotLinkedParent(element, isPivotChild);
    for (char const* field : {"rotation", "skew", "offsetNS", "offsetEW", "offsetFB", "scaleNS"})
        Enable(m_fields, field, !linked);
    Enable(m_fields, "scaleEW", !proportional);
    if (m_propScale)
        m_propScale->setEnabled(!linked);
    if (m_deformable)
        m_deformable->setEnabled(!linked);
}

void CElementTabDlg::UpdateData(bool fromWidgets)
{
    if (fromWidgets)
        m_fields.Read();
    else
        m_fields.Write();
}

bool CElementTabDlg::IsDataChanged(QString const& name)
{
    return m_fields.Changed(m_fields.Find(name));
}

void CElementTabDlg::RunElement(DC_UpdateElementCommand::enElementDataType type,
                                DC_UpdateElementCommand::stElementData_t const& record)
{
    if (!m_project || !m_element || !m_project->GetCurrentDopeSheet())
        return;
    DC_UpdateElementCommand command(m_project, m_element->GetLevelId(), type, record,
                                    m_project->GetCurrentDopeSheet()->GetDopeSheetId());
    ScenePanels::Run(m_project, command, command.GetLabel());
}

void CElementTabDlg::OnEditLostFocus()
{
    using Element = DC_UpdateElementCommand;
    QString const name = sender() ? sender()->objectName() : QString();
    if (!IsDataChanged(name) || !m_element)
    {
        UpdateData(false);
        return;
    }
    Element::stElementData_t record;
    Element::enElementDataType type = Element::ELEMENT_OFFSET;
    auto const world = [](GUT_Coordinate const& c) { return c.GetValue(UT_Coordinate::eWorldUnits); };
    // The fields show the values at the current frame: the static value is what makes the typed one so there.
    double const frame = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    if (name.startsWith(QLatin1String("offset")))
    {
        record.offsetEW = name == QLatin1String("offsetEW") ? world(m_offsetEW) : m_element->GetOffsetEW();
        record.offsetNS = name == QLatin1String("offsetNS") ? world(m_offsetNS) : m_element->GetOffsetNS();
        record.offsetFB = name == QLatin1String("offsetFB") ? world(m_offsetFB) : m_element->GetOffsetFB();
    }
    else if (name == QLatin1String("rotation"))
    {
        type = Element::ELEMENT_ROTATION;
        record.value = ScenePanels::StaticAngleFor(m_rotation.GetValue(UT_Angle::eDegrees),
                                                   m_element->GetPegRotationAngleValueAt(frame));
    }
    else if (name == QLatin1String("skew"))
    {
        type = Element::ELEMENT_SKEW;
        record.value = ScenePanels::StaticAngleFor(m_skew.GetValue(UT_Angle::eDegrees),
                                                   m_element->GetPegSkewingAngleValueAt(frame));
    }
    else if (name == QLatin1String("rotPivotNS"))
    {
        type = Element::ELEMENT_ROTATION_PIVOT_Y;
        record.value = world(m_rotPivotNS);
    }
    else if (name == QLatin1String("rotPivotEW"))
    {
        type = Element::ELEMENT_ROTATION_PIVOT_X;
        record.value = world(m_rotPivotEW);
    }
    else if (name == QLatin1String("scalePivotNS"))
    {
        type = Element::ELEMENT_SCALING_PIVOT_Y;
        record.value = world(m_scalePivotNS);
    }
    else if (name == QLatin1String("scalePivotEW"))
    {
        type = Element::ELEMENT_SCALING_PIVOT_X;
        record.value = world(m_scalePivotEW);
    }
    else if (name == QLatin1String("scaleNS"))
    {
        type = Element::ELEMENT_SCALE_NS;
        record.value =
            ScenePanels::StaticScaleFor(m_scaleNS.GetValue(), m_element->GetPegScaleNSValueAt(frame));
    }
    else
    {
        type = Element::ELEMENT_SCALE_EW;
        record.value =
            ScenePanels::StaticScaleFor(m_scaleEW.GetValue(), m_element->GetPegScaleEWValueAt(frame));
    }
    RunElement(type, record);
}

void CElementTabDlg::OnSelchangeElemType(int index)
{
    DC_UpdateElementCommand::stElementData_t record;
    record.elementType =
        static_cast<AS_BaseLevelElement::enElementType_t>(index >= 0 && index <= 2 ? index : 0);
    RunElement(DC_UpdateElementCommand::ELEMENT_TYPE, record);
}

void CElementTabDlg::OnPropScaling(bool checked)
{
    DC_UpdateElementCommand::stElementData_t record;
    record.flag = checked;
    if (!checked && m_element)
        record.value = m_element->GetPegStaticScaleEW();
    RunElement(DC_UpdateElementCommand::ELEMENT_PROPORTIONAL, record);
}

void CElementTabDlg::OnDeformableToggled(bool checked)
{
    DC_UpdateElementCommand::stElementData_t record;
    record.flag = checked;
    RunElement(DC_UpdateElementCommand::ELEMENT_DEFORMABLE, record);
}
