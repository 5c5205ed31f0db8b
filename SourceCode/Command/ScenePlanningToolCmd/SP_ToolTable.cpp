#include "SP_ToolTable.h"

#include "SP_BoneDrawingTool.h"
#include "SP_BoneInfluenceTool.h"
#include "SP_BoneManipulatorTool.h"
#include "SP_CanvasControlPointTool.h"
#include "SP_CanvasGrabberTool.h"
#include "SP_CanvasRotateTool.h"
#include "SP_CanvasScaleTool.h"
#include "SP_CanvasSelectTool.h"
#include "SP_CanvasShadowTool.h"
#include "SP_CanvasSkewTool.h"
#include "SP_CanvasTransformTool.h"
#include "SP_CanvasZoomTool.h"
#include "SP_ScenePlanningToolManager.h"

namespace
{
template <typename Tool> SP_CanvasTool* Make()
{
    return new Tool();
}

SP_CanvasTool* MakeAnimatedTransform()
{
    return new SP_CanvasTransformTool(false);
}

SP_CanvasTool* MakeBoneManipulator()
{
    return new SP_BoneManipulatorTool(false);
}

SP_CanvasTool* MakeBoneSetupManipulator()
{
    return new SP_BoneManipulatorTool(true);
}

SP_CanvasTool* MakeBoneDrawing()
{
    return new SP_BoneDrawingTool(false);
}

SP_CanvasTool* MakeBoneParent()
{
    return new SP_BoneDrawingTool(true);
}

SP_CanvasTool* MakeStaticTransform()
{
    return new SP_CanvasTransformTool(true);
}

using M = SP_ScenePlanningToolManager;
} // namespace

std::vector<SP_ToolRow> const& SP_ToolTable()
{
    // clang-format off
    static std::vector<SP_ToolRow> const rows = {
        {M::eSelectTool,               "spCameraTool",        "icons/sp_camera_tool.png",         &Make<SP_CanvasSelectTool>},
        {M::eTransformTool,            "spTransformTool",     "icons/sp_transform_tool.png",      &MakeAnimatedTransform},
        {M::eStaticTransformTool,      nullptr,               nullptr,                            &MakeStaticTransform},
        {M::eRotateTool,               "spRotateTool",        "icons/sp_rotate_tool.png",         &Make<SP_CanvasRotateTool>},
        {M::eScaleTool,                "spScaleTool",         "icons/sp_scale_tool.png",          &Make<SP_CanvasScaleTool>},
        {M::eSkewTool,                 "spSkewTool",          "icons/sp_skew_tool.png",           &Make<SP_CanvasSkewTool>},
        {M::eMotionTool,               "spMotionPathTool",    "icons/sp_motion_path_tool.png",    &Make<SP_CanvasControlPointTool>},
        {M::eGrabberTool,              "spGrabberTool",       "icons/hand_tool.png",              &Make<SP_CanvasGrabberTool>},
        {M::eZoomTool,                 "spZoomTool",          "icons/zoom_tool.png",              &Make<SP_CanvasZoomTool>},
        {M::eShadowTool,               nullptr,               nullptr,                            &Make<SP_CanvasShadowTool>},
        {M::eBoneManipulatorTool,      "boneManipulatorTool", "icons/bone_manipulator_tool.png",  &MakeBoneManipulator},
        {M::eBoneSetupManipulatorTool, nullptr,               nullptr,                            &MakeBoneSetupManipulator},
        {M::eBoneDrawingTool,          "boneTool",            "icons/bone_tool.png",              &MakeBoneDrawing},
        {M::eBoneParentTool,           nullptr,               nullptr,                            &MakeBoneParent},
        {M::eBoneInfluenceTool,        nullptr,               nullptr,                            &Make<SP_BoneInfluenceTool>},
    };
    // clang-format on
    return rows;
}

SP_ToolRow const* SP_FindToolRow(int id)
{
    for (SP_ToolRow const& row : SP_ToolTable())
        if (row.id == id)
            return &row;
    return nullptr;
}
