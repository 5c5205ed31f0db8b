#pragma once
// The bone influence tool of the camera view: the elliptical influence zone of the current bone, at rest,
// with handles for its width at either end and its height at the middle, dragged through the interactive
// bone command in setup mode. Bones of unlimited influence show nothing.

#include "GR_Deform.h"
#include "SP_CanvasTool.h"
#include "VS_Matrix.h"
#include "VS_Vector.h"

#include <map>
#include <memory>

class DC_InteractiveBoneManipulationCommand;

class SP_BoneInfluenceTool : public SP_CanvasTool
{
public:
    SP_BoneInfluenceTool();
    ~SP_BoneInfluenceTool() override;

    Cursor GetCursor(SP_ToolContext& context, SP_PickableObject* pickable) override;
    void OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point,
                       float pressure) override;
    void OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const* points,
                     float const* pressures, unsigned count) override;
    void OnLButtonDblClk(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    void OnRButtonUp(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    bool OnKeyDown(SP_ToolContext&, PL_Keyboard::Key, bool) override { return false; }
    void Draw(CGraphicOps& graphics) override;
    void SetSelectedHandle(int handle) override { m_selectedHandle = handle; }
    bool GetDisableBoneTransforms() override { return true; }
    bool InInteractiveMode() override { return false; }
    void ResetTool(SP_ToolContext&) override { m_selectedHandle = -1; }

    VS_Vector ConvertDevicePointToWorld(UT_Point const& point, CGraphicOps* graphics) const;
    // The handles' pivots and the skeleton matrix of the current bone; false when it shows no zone.
    bool Prepare();
    VS_Vector Pivot(int handle) const;

private:
    GR_Deform::Bone m_restingBone;
    VS_Matrix m_skeletonMatrix;
    std::map<int, VS_Vector> m_pivots;
    std::unique_ptr<DC_InteractiveBoneManipulationCommand> m_command;
    int m_selectedHandle = -1;
    Cursor m_heightCursor = RM_CursorManagerInterface::eArrow;
    Cursor m_widthCursor = RM_CursorManagerInterface::eArrow;
};
