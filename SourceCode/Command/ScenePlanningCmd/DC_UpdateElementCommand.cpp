#include "DC_UpdateElementCommand.h"

#include "AS_ClonableLevel.h"
#include "AS_DopeSheetNotif.h"
#include "CAnimationSetObj.h"

#include <cmath>

using DC_ScenePlanning::Label;

namespace
{

double Sign(double x)
{
    return x >= 0.0 ? 1.0 : -1.0;
}

// A point written from the record's doubles, narrowed to the element's single precision.
C3DPoint Point(DC_UpdateElementCommand::stElementData_t const& data)
{
    return C3DPoint(static_cast<float>(data.offsetEW), static_cast<float>(data.offsetNS),
                    static_cast<float>(data.offsetFB));
}

void FromPoint(C3DPoint const& p, DC_UpdateElementCommand::stElementData_t& data)
{
    data.offsetEW = p.x;
    data.offsetNS = p.y;
    data.offsetFB = p.z;
}

AS_BaseLevelElement* FindElement(CAnimationSetObj* project, DopeSheetLevelId const& id)
{
    return dynamic_cast<AS_BaseLevelElement*>(DC_ScenePlanning::FindLevel(project, id));
}

} // namespace

DC_UpdateElementCommand::DC_UpdateElementCommand(CAnimationSetObj* project, DopeSheetLevelId const& level,
                                                 enElementDataType type, stElementData_t data,
                                                 AS_DopeSheetId const& scene)
    : DC_UpdateElementCommand(project, level, type, std::move(data), GUT_CommandContext(scene))
{
}

DC_UpdateElementCommand::DC_UpdateElementCommand(CAnimationSetObj* project, DopeSheetLevelId const& level,
                                                 enElementDataType type, stElementData_t data,
                                                 GUT_CommandContext const& context)
    : m_type(type), m_data(std::move(data)), m_levelId(level), m_project(project), m_context(context)
{
    if (m_type == ELEMENT_NAME)
        m_newName = m_data.name;
}

void DC_UpdateElementCommand::RestoreContext()
{
    DC_ScenePlanning::RestoreScene(m_project, m_context);
}

UT_String DC_UpdateElementCommand::GetLabel() const
{
    switch (m_type)
    {
    case ELEMENT_OFFSET:
        return Label("Move Drawing");
    case ELEMENT_ROTATION:
        return Label("Rotate");
    case ELEMENT_ROTATION_PIVOT_Y:
    case ELEMENT_ROTATION_PIVOT_X:
    case ELEMENT_ROTATION_PIVOT_Z:
    case ELEMENT_ROTATION_PIVOT:
        return Label("Move Rotation Pivot");
    case ELEMENT_SCALING_PIVOT_Y:
    case ELEMENT_SCALING_PIVOT_X:
    case ELEMENT_SCALING_PIVOT_Z:
    case ELEMENT_SCALING_PIVOT:
        return Label("Move Scaling Pivot");
    case ELEMENT_PEG_GHOST:
        return Label("Move Peg Ghost");
    case ELEMENT_FLIP_VERTICAL:
        return Label("Flip Vertical");
    case ELEMENT_FLIP_HORIZONTAL:
        return Label("Flip Horizontal");
    case ELEMENT_SCALE_NS:
    case ELEMENT_SCALE_EW:
        return Label("Scale");
    case ELEMENT_TYPE:
        return Label("Change Element Type");
    case ELEMENT_PROPORTIONAL:
        return Label("Keep Proportions");
    case ELEMENT_SKEW:
        return Label("Shear Peg");
    case ELEMENT_DEFORMABLE:
        return Label("Change Deformable Attribute");
    default:
        return UT_String();
    }
}

bool DC_UpdateElementCommand::ValidName(UT_String const& name) const
{
    return DC_ScenePlanning::ValidName(m_project, name);
}

bool DC_UpdateElementCommand::CanExecute() const
{
    return m_type != ELEMENT_NAME || ValidName(m_newName);
}

UT_String DC_UpdateElementCommand::RefusalMessage() const
{
    return AS_UnusableLevelNameMessage();
}

DC_UpdateElementCommand* DC_UpdateElementCommand::GetReverseCommand()
{
    if (m_type < ELEMENT_OFFSET || m_type > ELEMENT_DEFORMABLE)
        return nullptr;
    stElementData_t data;
    if (AS_BaseLevelElement* element = FindElement(m_project, m_levelId))
    {
        switch (m_type)
        {
        case ELEMENT_OFFSET:
            data.offsetEW = element->GetOffsetEW();
            data.offsetNS = element->GetOffsetNS();
            data.offsetFB = element->GetOffsetFB();
            break;
        case ELEMENT_ROTATION:
            data.value = element->GetPegStaticRotation();
            break;
        case ELEMENT_ROTATION_PIVOT_Y:
            data.value = element->GetRotationPivot().y;
            break;
        case ELEMENT_ROTATION_PIVOT_X:
            data.value = element->GetRotationPivot().x;
            break;
        case ELEMENT_ROTATION_PIVOT_Z:
            data.value = element->GetRotationPivot().z;
            break;
        case ELEMENT_ROTATION_PIVOT:
            FromPoint(element->GetRotationPivot(), data);
            break;
        case ELEMENT_SCALING_PIVOT_Y:
            data.value = element->GetScalingPivot().y;
            break;
        case ELEMENT_SCALING_PIVOT_X:
            data.value = element->GetScalingPivot().x;
            break;
        case ELEMENT_SCALING_PIVOT_Z:
            data.value = element->GetScalingPivot().z;
            break;
        case ELEMENT_SCALING_PIVOT:
            FromPoint(element->GetScalingPivot(), data);
            break;
        case ELEMENT_PEG_GHOST:
            FromPoint(element->GetPegGhost(), data);
            break;
        case ELEMENT_FLIP_VERTICAL:
        case ELEMENT_FLIP_HORIZONTAL:
            break;
        case ELEMENT_SCALE_NS:
            data.value = element->GetPegStaticScaleNS();
            break;
        case ELEMENT_SCALE_EW:
            data.value = element->GetPegStaticScaleEW();
            break;
        case ELEMENT_TYPE:
            data.elementType = element->GetElementType();
            break;
        case ELEMENT_PROPORTIONAL:
            data.flag = element->GetProportionalScaling();
            data.value = data.flag ? 1.0 : element->GetPegStaticScaleEW();
            break;
        case ELEMENT_NAME:
            data.name = element->GetLevelName();
            break;
        case ELEMENT_SKEW:
            data.value = element->GetPegStaticSkewing();
            break;
        case ELEMENT_DEFORMABLE:
            data.flag = element->IsDeformable();
            break;
        }
    }
    return new DC_UpdateElementCommand(m_project, m_levelId, m_type, std::move(data), m_context);
}

UT_Command* DC_UpdateElementCommand::Execute()
{
    if (m_type == ELEMENT_NAME && !ValidName(m_newName))
        return nullptr;
    DC_UpdateElementCommand* inverse = GetReverseCommand();
    AS_BaseLevelElement* element = FindElement(m_project, m_levelId);
    if (element)
    {
        stElementData_t const& d = m_data;
        auto const pivot = [&](C3DPoint p, int axis, bool scaling)
        {
            float const v = static_cast<float>(d.value);
            (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = v;
            if (scaling)
                element->SetScalingPivot(p);
            else
                element->SetRotationPivot(p);
        };
        switch (m_type)
        {
        case ELEMENT_OFFSET:
            element->SetElementOffsetEW(d.offsetEW);
            element->SetElementOffsetNS(d.offsetNS);
            element->SetElementOffsetFB(d.offsetFB);
            break;
        case ELEMENT_ROTATION:
            element->SetElementRotationAngle(d.value);
            break;
        case ELEMENT_ROTATION_PIVOT_Y:
            pivot(element->GetRotationPivot(), 1, false);
            break;
        case ELEMENT_ROTATION_PIVOT_X:
            pivot(element->GetRotationPivot(), 0, false);
            break;
        case ELEMENT_ROTATION_PIVOT_Z:
            pivot(element->GetRotationPivot(), 2, false);
            break;
        case ELEMENT_ROTATION_PIVOT:
            element->SetRotationPivot(Point(d));
            break;
        case ELEMENT_SCALING_PIVOT_Y:
            pivot(element->GetScalingPivot(), 1, true);
            break;
        case ELEMENT_SCALING_PIVOT_X:
            pivot(element->GetScalingPivot(), 0, true);
            break;
        case ELEMENT_SCALING_PIVOT_Z:
            pivot(element->GetScalingPivot(), 2, true);
            break;
        case ELEMENT_SCALING_PIVOT:
            element->SetScalingPivot(Point(d));
            break;
        case ELEMENT_PEG_GHOST:
            element->SetPegGhost(Point(d));
            break;
        case ELEMENT_FLIP_VERTICAL:
            element->SetElementScaleNS(-element->GetPegStaticScaleNS());
            break;
        case ELEMENT_FLIP_HORIZONTAL:
            element->SetElementScaleEW(-element->GetPegStaticScaleEW());
            break;
        case ELEMENT_SCALE_NS:
            element->SetElementScaleNS(d.value);
            if (element->GetProportionalScaling())
                element->SetElementScaleEW(std::fabs(d.value) * Sign(element->GetPegStaticScaleEW()));
            break;
        case ELEMENT_SCALE_EW:
            element->SetElementScaleEW(d.value);
            if (element->GetProportionalScaling())
                element->SetElementScaleNS(std::fabs(d.value) * Sign(element->GetPegStaticScaleNS()));
            break;
        case ELEMENT_TYPE:
            element->SetElementType(d.elementType);
            break;
        case ELEMENT_PROPORTIONAL:
        {
            element->SetElementProportionalScaling(d.flag);
            double const magnitude = d.flag ? std::fabs(element->GetPegStaticScaleNS()) : std::fabs(d.value);
            element->SetElementScaleEW(magnitude * Sign(element->GetPegStaticScaleEW()));
            break;
        }
        case ELEMENT_NAME:
            element->SetLevelName(m_newName);
            break;
        case ELEMENT_SKEW:
            element->SetElementSkewAngle(d.value);
            break;
        case ELEMENT_DEFORMABLE:
            element->SetDeformable(d.flag);
            break;
        }
    }
    DC_ScenePlanning::Notify(m_project, element, AS_DopeSheetUpdateData::eElementPosition);
    return inverse;
}

DC_UpdateElementProportionalScaling::DC_UpdateElementProportionalScaling(CAnimationSetObj* project,
                                                                         DopeSheetLevelId const& level,
                                                                         double scaleEW, double scaleNS,
                                                                         AS_DopeSheetId const& scene)
    : m_scaleEW(scaleEW), m_scaleNS(scaleNS), m_levelId(level), m_project(project), m_context(scene)
{
}

void DC_UpdateElementProportionalScaling::RestoreContext()
{
    DC_ScenePlanning::RestoreScene(m_project, m_context);
}

UT_String DC_UpdateElementProportionalScaling::GetLabel() const
{
    return Label("Scale");
}

DC_UpdateElementProportionalScaling* DC_UpdateElementProportionalScaling::GetReverseCommand()
{
    AS_BaseLevelElement* element = FindElement(m_project, m_levelId);
    double const ew = element ? element->GetPegStaticScaleEW() : m_scaleEW;
    double const ns = element ? element->GetPegStaticScaleNS() : m_scaleNS;
    return new DC_UpdateElementProportionalScaling(m_project, m_levelId, ew, ns, m_context.GetSceneId());
}

UT_Command* DC_UpdateElementProportionalScaling::Execute()
{
    DC_UpdateElementProportionalScaling* inverse = GetReverseCommand();
    AS_BaseLevelElement* element = FindElement(m_project, m_levelId);
    if (element)
    {
        element->SetElementScaleEW(m_scaleEW);
        element->SetElementScaleNS(m_scaleNS);
    }
    DC_ScenePlanning::Notify(m_project, element, AS_DopeSheetUpdateData::eCameraChanged);
    return inverse;
}
