#include "SP_PickableLevelObj.h"

#include "AS_BaseLevelElement.h"
#include "AS_CameraLevelObj.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_EffectLevel.h"
#include "AS_PegLevelBase.h"
#include "SP_CanvasSelectTool.h"
#include "SP_CanvasTool.h"

namespace
{
constexpr auto kArrow = RM_CursorManagerInterface::eArrow;
} // namespace

void SP_PickableCameraLevelObj::PerformSelection(SP_ToolContext&, SP_CanvasTool* tool)
{
    if (tool)
        tool->SetSelectedCamera(m_camera);
}

RM_CursorManagerInterface::Cursor SP_PickableCameraLevelObj::GetHoverCursor(SP_CanvasTool* tool)
{
    return tool ? tool->GetCameraHoverCursor() : kArrow;
}

AS_DopeSheetLevelObj* SP_PickableCameraLevelObj::GetLevelObj() const
{
    return m_camera;
}

void SP_PickablePegLevelObj::PerformSelection(SP_ToolContext&, SP_CanvasTool* tool)
{
    if (tool)
        tool->SetSelectedPeg(m_level);
}

RM_CursorManagerInterface::Cursor SP_PickablePegLevelObj::GetHoverCursor(SP_CanvasTool* tool)
{
    return tool ? tool->GetPegHoverCursor(m_onPivotPath) : kArrow;
}

void SP_PickableBaseLevelObj::PerformSelection(SP_ToolContext&, SP_CanvasTool* tool)
{
    if (tool)
        tool->SetSelectedBaseLevelElement(m_element);
}

RM_CursorManagerInterface::Cursor SP_PickableBaseLevelObj::GetHoverCursor(SP_CanvasTool* tool)
{
    return tool ? tool->GetDrawingHoverCursor(m_element) : kArrow;
}

AS_DopeSheetLevelObj* SP_PickableBaseLevelObj::GetLevelObj() const
{
    return m_element;
}

void SP_PickableEffectLevelObj::PerformSelection(SP_ToolContext&, SP_CanvasTool* tool)
{
    if (tool)
        tool->SetSelectedEffectLevel(m_effect);
}

RM_CursorManagerInterface::Cursor SP_PickableEffectLevelObj::GetHoverCursor(SP_CanvasTool* tool)
{
    return tool ? tool->GetEffectHoverCursor() : kArrow;
}

AS_DopeSheetLevelObj* SP_PickableEffectLevelObj::GetLevelObj() const
{
    return m_effect;
}

void SP_PickableBoneLevelObj::PerformSelection(SP_ToolContext& context, SP_CanvasTool* tool)
{
    if (tool)
        tool->SetSelectedBoneLevel(context, m_bone);
}

RM_CursorManagerInterface::Cursor SP_PickableBoneLevelObj::GetHoverCursor(SP_CanvasTool* tool)
{
    return tool ? tool->GetBoneHoverCursor() : kArrow;
}

void SP_PickableHandle::PerformSelection(SP_ToolContext&, SP_CanvasTool* tool)
{
    if (tool)
        tool->SetSelectedHandle(m_handle);
}

RM_CursorManagerInterface::Cursor SP_PickableHandle::GetHoverCursor(SP_CanvasTool* tool)
{
    return tool ? tool->GetHandleHoverCursor(m_handle) : kArrow;
}

void SP_PickableSplinePointObj::PerformSelection(SP_ToolContext&, SP_CanvasTool* tool)
{
    if (tool)
        tool->SetSelectedSplinePoint(m_level, m_point);
}

RM_CursorManagerInterface::Cursor SP_PickableSplinePointObj::GetHoverCursor(SP_CanvasTool* tool)
{
    return tool ? tool->GetSplinePointHoverCursor(m_point) : kArrow;
}

SP_PickableFramePointObj::SP_PickableFramePointObj(AS_DopeSheetLevelObj* level, AS_BaseLevelElement* element,
                                                   int framePoint)
    : m_level(level), m_peg(dynamic_cast<AS_PegLevelBase*>(level)), m_element(element),
      m_framePoint(framePoint)
{
}

void SP_PickableFramePointObj::PerformSelection(SP_ToolContext&, SP_CanvasTool* tool)
{
    if (!tool)
        return;
    if (m_element)
        tool->SetSelectedGhostSpline(m_level, m_element);
    else
        tool->SetSelectedFramePoint(m_level, m_framePoint);
}

RM_CursorManagerInterface::Cursor SP_PickableFramePointObj::GetHoverCursor(SP_CanvasTool* tool)
{
    return tool ? tool->GetFramePointHoverCursor(m_framePoint) : kArrow;
}

void SP_PickableGhostSpline::PerformSelection(SP_ToolContext&, SP_CanvasTool* tool)
{
    // Only the select tool drags an element by its ghost path.
    if (dynamic_cast<SP_CanvasSelectTool*>(tool))
        tool->SetSelectedGhostSpline(m_level, m_element);
}

RM_CursorManagerInterface::Cursor SP_PickableGhostSpline::GetHoverCursor(SP_CanvasTool* tool)
{
    return dynamic_cast<SP_CanvasSelectTool*>(tool) ? RM_CursorManagerInterface::eDrag : kArrow;
}

void SP_PickableLevelObjFactoryImpl::Install()
{
    // One factory for the whole run: the scene views pick through it until the program ends.
    static SP_PickableLevelObjFactoryImpl factory;
    _instance = &factory;
}

GR_PickableObj* SP_PickableLevelObjFactoryImpl::GetPickableDSLevelObj(AS_DopeSheetLevelObj* level,
                                                                      bool onPivotPath)
{
    if (!level)
        return nullptr;
    switch (level->GetLevelType().GetType())
    {
    case AS_DopeSheetLevelType::eVectorDrawing:
    case AS_DopeSheetLevelType::eBitmapDrawing:
    case AS_DopeSheetLevelType::eMedia:
    case AS_DopeSheetLevelType::ePage:
        if (auto* const element = dynamic_cast<AS_BaseLevelElement*>(level))
            return new SP_PickableBaseLevelObj(element);
        return nullptr;
    case AS_DopeSheetLevelType::ePeg:
    case AS_DopeSheetLevelType::eSkeleton:
        return new SP_PickablePegLevelObj(level, onPivotPath);
    case AS_DopeSheetLevelType::eCamera:
        if (auto* const camera = dynamic_cast<AS_CameraLevelObj*>(level))
            return new SP_PickableCameraLevelObj(camera);
        return nullptr;
    case AS_DopeSheetLevelType::eEffect:
        if (auto* const effect = dynamic_cast<AS_EffectLevel*>(level))
            return new SP_PickableEffectLevelObj(effect);
        return nullptr;
    case AS_DopeSheetLevelType::eBone:
        return new SP_PickableBoneLevelObj(level);
    default:
        return nullptr;
    }
}

GR_PickableObj* SP_PickableLevelObjFactoryImpl::GetPickableGhostSpline(AS_DopeSheetLevelObj* level,
                                                                       AS_BaseLevelElement* element)
{
    return new SP_PickableGhostSpline(level, element);
}

GR_PickableObj* SP_PickableLevelObjFactoryImpl::GetPickableSplinePointObj(AS_DopeSheetLevelObj* level,
                                                                          int pointNumber)
{
    return new SP_PickableSplinePointObj(level, pointNumber);
}

GR_PickableObj* SP_PickableLevelObjFactoryImpl::GetPickableFramePointObj(AS_DopeSheetLevelObj* level,
                                                                         int frameIndex)
{
    return new SP_PickableFramePointObj(level, nullptr, frameIndex);
}

GR_PickableObj* SP_PickableLevelObjFactoryImpl::GetPickableHandle(int handle, double value)
{
    return new SP_PickableHandle(handle, value);
}
