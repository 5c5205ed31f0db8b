#pragma once
// The bone drawing tool of the camera view: a drag inside a skeleton's bone group (or on the skeleton
// itself) draws a new bone, chained on from the current bone's end, as one "Create bone" step. In parent
// mode a drag from a bone to another makes the second the first's parent, keeping the bone's resting place,
// as one "Reparent Bone" step; a bone's own descendants are never offered as its parent.

#include "GR_Deform.h"
#include "SP_CanvasTool.h"
#include "VS_Matrix.h"
#include "VS_Vector.h"

class AS_BoneLevelObj;
class AS_DopeSheetLevelObj;
class AS_SkeletonLevelObj;
class CAnimationSetObj;
class UT_String;
class UT_UndoRedoManager;
class UT_ComplexCommand;
class VS_RGBA;

class SP_BoneDrawingTool : public SP_CanvasTool
{
public:
    explicit SP_BoneDrawingTool(bool parentMode);
    ~SP_BoneDrawingTool() override;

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
    void SetSelectedBoneLevel(SP_ToolContext& context, AS_DopeSheetLevelObj* level) override;
    bool GetDisableBoneTransforms() override { return true; }
    bool InInteractiveMode() override { return m_dragging; }
    void ResetTool(SP_ToolContext&) override;

    // The current level's skeleton matrix at the current frame with its parents'; the identity without one.
    static VS_Matrix GetFullSkeletonMatrix(VS_RGBA* colour = nullptr);
    // The world point under the device point, at the depth of the skeleton's origin.
    static VS_Vector ConvertDevicePointToWorld(UT_Point const& point, CGraphicOps* graphics);
    // Sets the bone's resting values so that it lies from origin along vector (skeleton space) under the
    // parent; a start within 10 units of the parent's end snaps to it. The inverses go to undo.
    static void MoveBone(VS_Vector const& origin, VS_Vector const& vector, GR_Deform::Bone const& parent,
                         AS_BoneLevelObj* bone, CAnimationSetObj* project, UT_ComplexCommand* undo);
    // A new bone in the current level's skeleton, as one "Create bone" step, made the current level: chained
    // on from the current bone's end, or from the skeleton's origin, pointing up. Null, with nothing
    // recorded, when the current level is neither a skeleton nor in one.
    static AS_BoneLevelObj* AddBone(CAnimationSetObj* project, UT_UndoRedoManager* undoManager);
    // Whether the current level is a skeleton or in one, so that AddBone has where to put a bone, and the
    // warning that says so when it has not.
    static bool CanAddBone();
    static UT_String NoSkeletonMessage();
    // `count` bones chained one on from the other, as one "Create bone" step when there are several; with no
    // skeleton to put them in, the user is told so and nothing is recorded.
    static void AddBones(CAnimationSetObj* project, UT_UndoRedoManager* undoManager, unsigned count);

    AS_BoneLevelObj* GetTargetBone() const { return m_target; }
    VS_Vector const& GetStartPoint() const { return m_start; }

private:
    // The bone level made in the skeleton's bone group (or under the current bone), its creation's inverse
    // added to undo; the new bone is the current level.
    static AS_BoneLevelObj* CreateBoneLevel(CAnimationSetObj* project, AS_SkeletonLevelObj* skeleton,
                                            AS_DopeSheetLevelObj* current, UT_ComplexCommand& undo);
    void Pick(SP_ToolContext& context, UT_Point const& point);

    VS_Vector m_start;
    VS_Vector m_pointer;
    bool m_dragging = false;
    AS_BoneLevelObj* m_source = nullptr;
    AS_BoneLevelObj* m_target = nullptr;
    bool m_parentMode;
};
