#include "SceneToolFixture.h"

#include "AS_CellIteratorObservable.h"
#include "AS_EffectLevel.h"
#include "AS_PegLevelObj.h"
#include "GUT_CmdUI.h"
#include "SP_CanvasGrabberTool.h"
#include "SP_CanvasSelectTool.h"
#include "SP_CanvasZoomTool.h"
#include "SP_ToolTable.h"
#include "VL_View.h"

using scene_tool_fixture::SceneToolTest;

namespace sp_scene_planning_tool_manager_test
{

using ToolManagerTest = SceneToolTest;

TEST_F(ToolManagerTest, StartsWithTheStaticTransformToolAndOneRotateSkewGroup)
{
    EXPECT_EQ(tools->GetCurrentToolID(), M::eStaticTransformTool);
    ASSERT_EQ(tools->GetToolGroups().size(), 1u);
    M::SP_ToolGroup const& group = tools->GetToolGroups().front();
    EXPECT_EQ(group.GetToolAt(0), M::eRotateTool);
    EXPECT_EQ(group.GetToolAt(3), M::eSkewTool);
    EXPECT_EQ(group.GetToolIndex(M::eSkewTool), 1);
    EXPECT_EQ(group.GetToolIndex(M::eMotionTool), -1);
    EXPECT_EQ(tools->objectName(), QStringLiteral("ScenePlanningToolManager"));
    // Every table row names its own id once, so the manager finds tools by id alone.
    for (SP_ToolRow const& row : SP_ToolTable())
        EXPECT_EQ(SP_FindToolRow(row.id), &row);
}

TEST_F(ToolManagerTest, MovesReachTheToolOnlyBeyondThreePixelsAndThenAlways)
{
    tools->OnSceneGrabberTool();
    VL_View* const view = camera->GetViewParameters();
    Down(50, 50);
    GR_Point2d const start = view->GetViewOffset();
    Move(53, 50); // squared distance 9: swallowed
    EXPECT_EQ(view->GetViewOffset().x, start.x);
    EXPECT_EQ(camera->validations, 0);
    Move(53, 51); // 10: reaches the grabber
    EXPECT_NE(view->GetViewOffset().x, start.x);
    int const validations = camera->validations;
    Move(50, 50); // back inside the threshold: still reaches it, and the grabbed point is where it started
    EXPECT_EQ(camera->validations, validations + 1);
    EXPECT_NEAR(view->GetViewOffset().x, start.x, 1e-9);
    EXPECT_NEAR(view->GetViewOffset().y, start.y, 1e-9);
    Up(50, 50);
}

TEST_F(ToolManagerTest, SpaceSwapsInTheGrabberWhileTheChosenIdStays)
{
    // Chosen over the static transform tool of the start, the select tool is there at once.
    tools->OnSceneSelectTool();
    SP_CanvasTool* const select = tools->GetCurrentTool();
    ASSERT_NE(dynamic_cast<SP_CanvasSelectTool*>(select), nullptr);
    keys.space = true;
    EXPECT_TRUE(tools->OverrideTool());
    EXPECT_NE(dynamic_cast<SP_CanvasGrabberTool*>(tools->GetCurrentTool()), nullptr);
    EXPECT_EQ(tools->GetCurrentToolID(), M::eSelectTool);
    EXPECT_TRUE(tools->IsOverriding());
    keys.space = false;
    EXPECT_TRUE(tools->OverrideTool());
    EXPECT_EQ(tools->GetCurrentTool(), select);
    EXPECT_FALSE(tools->IsOverriding());
    // The motion tool keeps its id under the grabber too.
    tools->OnMotionTool();
    keys.space = true;
    tools->OverrideTool();
    EXPECT_NE(dynamic_cast<SP_CanvasGrabberTool*>(tools->GetCurrentTool()), nullptr);
    EXPECT_EQ(tools->GetCurrentToolID(), M::eMotionTool);
}

TEST_F(ToolManagerTest, CommandSwapsInTheSelectToolExceptOverATransformTool)
{
    keys.modifiers = Qt::ControlModifier; // Command
    for (auto const chosen : {M::eTransformTool, M::eStaticTransformTool})
    {
        keys.modifiers = Qt::NoModifier;
        tools->SelectTool(chosen);
        keys.modifiers = Qt::ControlModifier;
        tools->OverrideTool();
        EXPECT_FALSE(tools->IsOverriding()) << chosen;
        EXPECT_EQ(dynamic_cast<SP_CanvasSelectTool*>(tools->GetCurrentTool()), nullptr) << chosen;
    }
    keys.modifiers = Qt::NoModifier;
    tools->SelectTool(M::eGrabberTool);
    keys.modifiers = Qt::ControlModifier;
    tools->OverrideTool();
    EXPECT_NE(dynamic_cast<SP_CanvasSelectTool*>(tools->GetCurrentTool()), nullptr);
    EXPECT_EQ(tools->GetCurrentToolID(), M::eGrabberTool);
}

TEST_F(ToolManagerTest, ControlSpaceDuringADragWaitsForTheRelease)
{
    tools->OnSceneGrabberTool();
    Down(10, 10);
    keys.space = true;
    keys.modifiers = Qt::MetaModifier; // Control
    Move(30, 30);
    EXPECT_NE(dynamic_cast<SP_CanvasGrabberTool*>(tools->GetCurrentTool()), nullptr);
    Up(30, 30);
    EXPECT_NE(dynamic_cast<SP_CanvasZoomTool*>(tools->GetCurrentTool()), nullptr);
    EXPECT_EQ(tools->GetCurrentToolID(), M::eGrabberTool);
}

TEST_F(ToolManagerTest, NavigationMovesInvalidateNothingEveryOtherMessageEachViewOnce)
{
    struct Case
    {
        void (SP_ScenePlanningToolManager::*choose)();
        bool movesInvalidate;
    };
    for (Case const c : {Case{&M::OnSceneGrabberTool, false}, Case{&M::OnSceneZoomTool, false},
                         Case{&M::OnSceneSelectTool, true}})
    {
        (tools.get()->*c.choose)();
        ResetInvalidations();
        Down(10, 10);
        EXPECT_EQ(top->invalidations, 1);
        EXPECT_EQ(side->invalidations, 1);
        ResetInvalidations();
        Move(40, 40);
        EXPECT_EQ(top->invalidations, c.movesInvalidate ? 1 : 0);
        EXPECT_EQ(side->invalidations, c.movesInvalidate ? 1 : 0);
        ResetInvalidations();
        Up(40, 40);
        EXPECT_EQ(top->invalidations, 1);
        EXPECT_EQ(side->invalidations, 1);
        EXPECT_EQ(camera->invalidations, 1);
    }
}

TEST_F(ToolManagerTest, PlaybackRefusesPointerMessages)
{
    tools->OnSceneGrabberTool();
    tools->OnInteractivePlaybackStart();
    EXPECT_FALSE(Down(10, 10));
    tools->OnInteractivePlaybackStop();
    EXPECT_TRUE(Down(10, 10));
    Up(10, 10);
}

TEST_F(ToolManagerTest, AToolWithoutAnObjectLeavesTheManagerRefusingInput)
{
    // Every tool of the table is built; an id the table does not know has no object.
    for (int id = M::eSelectTool; id <= M::eBoneInfluenceTool; ++id)
        EXPECT_NE(tools->GetTool(static_cast<M::ToolEnum>(id)), nullptr) << id;
    tools->SelectTool(M::eNoTool);
    EXPECT_EQ(tools->GetCurrentTool(), nullptr);
    EXPECT_FALSE(Down(10, 10));
}

TEST_F(ToolManagerTest, CycleRotateAdvancesOnlyWhenTheManagerIsCurrent)
{
    // From outside the group the cycle starts at its first member, then walks rotate, skew, rotate.
    tools->SelectTool(M::eGrabberTool);
    tools->OnCycleRotate();
    EXPECT_EQ(tools->GetCurrentToolID(), M::eRotateTool);
    EXPECT_TRUE(tools->IsCurrentToolManager());
    tools->OnCycleRotate();
    EXPECT_EQ(tools->GetCurrentToolID(), M::eSkewTool);
    tools->OnCycleRotate();
    EXPECT_EQ(tools->GetCurrentToolID(), M::eRotateTool);
    // While the other tool manager is the current one, the first press only brings this one back.
    tools->SetCurrentToolManager(false);
    tools->OnCycleRotate();
    EXPECT_EQ(tools->GetCurrentToolID(), M::eRotateTool);
}

TEST_F(ToolManagerTest, PickingSelectsWhatWasFoundOrEmptiesTheSelection)
{
    tools->OnSceneSelectTool();
    PickLevelEverywhere(staging.peg);
    Down(10, 10);
    Up(10, 10);
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr(), staging.peg);
    ASSERT_FALSE(camera->extendedPicks.empty());
    EXPECT_TRUE(camera->extendedPicks.back());
    camera->pick = nullptr;
    Down(10, 10);
    Up(10, 10);
    EXPECT_TRUE(AS_GlobalCellIteratorObservable.IsEmptySelection());
}

TEST_F(ToolManagerTest, SelectingOnlyEffectsSwapsTheStaticTransformToolForTheShadowTool)
{
    AS_GlobalCellIteratorObservable.SetSelection(staging.dropShadow);
    AnnounceSelection();
    EXPECT_EQ(tools->GetCurrentToolID(), M::eShadowTool);
    AS_GlobalCellIteratorObservable.SetSelection(staging.peg);
    AnnounceSelection();
    EXPECT_EQ(tools->GetCurrentToolID(), M::eStaticTransformTool);
}

TEST_F(ToolManagerTest, KeyUpReachesOnlyATransformTool)
{
    tools->OnSceneGrabberTool();
    ResetInvalidations();
    EXPECT_FALSE(tools->KeyUp(PL_Keyboard::Key(Qt::Key_Left)));
    // Every key release redraws.
    EXPECT_EQ(top->invalidations, 1);
}

TEST_F(ToolManagerTest, ToolActionsCheckTheChosenTool)
{
    tools->OnSceneZoomTool();
    GUT_CmdUI zoom;
    tools->OnUpdateSceneZoomTool(&zoom);
    EXPECT_TRUE(zoom.m_check);
    GUT_CmdUI grabber;
    tools->OnUpdateSceneGrabberTool(&grabber);
    EXPECT_FALSE(grabber.m_check);
    GUT_CmdUI influence;
    tools->OnUpdateBoneInfluenceTool(&influence);
    EXPECT_TRUE(influence.m_enabled);
    GUT_CmdUI skew;
    tools->OnUpdateSkewTool(&skew);
    EXPECT_TRUE(skew.m_enabled);
    bool motion = false, scale = false, rotation = false, skewFlag = false;
    tools->HintApplyOnFunction(motion, scale, rotation, skewFlag);
    EXPECT_TRUE(motion && scale && rotation && skewFlag);
    tools->SelectTool(M::eScaleTool);
    tools->HintApplyOnFunction(motion, scale, rotation, skewFlag);
    EXPECT_TRUE(scale);
    EXPECT_FALSE(motion || rotation || skewFlag);
}

TEST_F(ToolManagerTest, DisplaySwitchesFlipTheSettingAndNameTheAction)
{
    bool const before = staging.settings->DisplayPegGhosts();
    tools->OnShowPegGhosts();
    EXPECT_NE(staging.settings->DisplayPegGhosts(), before);
    GUT_CmdUI ui;
    tools->OnUpdateShowPegGhosts(&ui);
    EXPECT_EQ(ui.m_text.ToQString(),
              before ? QStringLiteral("Show Peg &Ghosts") : QStringLiteral("Hide Peg &Ghosts"));
    GUT_CmdUI menu;
    tools->OnUpdateShowPegGhostsMenu(&menu);
    EXPECT_FALSE(menu.m_check);
}

TEST_F(ToolManagerTest, NextAndPreviousPointStartAtEitherEndOfThePath)
{
    AS_GlobalCellIteratorObservable.SetSelection(staging.peg);
    tools->OnNextSplinePoint();
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetSelectedSplinePointIndex(), 0);
    AS_GlobalCellIteratorObservable.SetSelection(staging.peg);
    tools->OnPreviousSplinePoint();
    int const last = AS_GlobalCellIteratorObservable.GetSelectedSplinePointIndex();
    EXPECT_GE(last, 0);
}

} // namespace sp_scene_planning_tool_manager_test
