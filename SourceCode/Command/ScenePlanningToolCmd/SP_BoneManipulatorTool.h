#pragma once
// The bone manipulator of the camera view: moves, turns and stretches the selected bone through the
// interactive bone manipulation command, keying its functions (animate mode) or changing its resting values
// (setup mode). The animate-mode tool also takes the clicks other tools get on a selected bone.

#include "GR_Deform.h"
#include "SP_CanvasTool.h"
#include "VS_Matrix.h"
#include "VS_Vector.h"

#include <memory>

class DC_InteractiveBoneManipulationCommand;

class SP_BoneManipulatorTool : public SP_CanvasTool
{
public:
    explicit SP_BoneManipulatorTool(bool setupMode);
    ~SP_BoneManipulatorTool() override;

    void OnEnterTool() override;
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
    void SetSelectedHandle(int handle) override;
    void SetSelectedBoneLevel(SP_ToolContext& context, AS_DopeSheetLevelObj* level) override;
    bool GetDisableBoneTransforms() override { return m_setupMode; }
    void NotifyForNewSelection() override;
    bool InInteractiveMode() override;
    void ResetTool(SP_ToolContext& context) override;

    VS_Vector ConvertDevicePointToWorld(UT_Point const& point, CGraphicOps* graphics) const;
    // The angle in degrees of the axis through the points, folded into -90 to 90.
    static double FindHandleAngle(VS_Vector const& end, VS_Vector const& start);
    void CalcHandlePositions();

    VS_Vector const& GetBonePositionHandle() const { return m_positionHandle; }
    VS_Vector const& GetBoneStart() const { return m_boneStart; }
    VS_Vector const& GetBoneEnd() const { return m_boneEnd; }
    bool IsPositionHandleShown() const { return m_showPositionHandle; }
    bool IsAnimate() const { return m_animate; }
    int GetSelectedHandle() const { return m_selectedHandle; }

private:
    int m_selectedHandle = -1;
    bool m_handleSelected = false;
    std::unique_ptr<DC_InteractiveBoneManipulationCommand> m_command;
    VS_Vector m_positionHandle;
    VS_Vector m_boneStart;
    VS_Vector m_boneEnd;
    VS_Vector m_parentDirection;
    VS_Matrix m_skeletonMatrix;
    GR_Deform::Bone m_restingBone;
    GR_Deform::Bone m_animatedBone;
    bool m_animate = true;
    bool m_visible = false;
    bool m_setupMode;
    bool m_showPositionHandle = true;
    Cursor m_lengthCursor = RM_CursorManagerInterface::eSizeHor;
};
