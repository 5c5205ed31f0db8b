#include "SceneToolFixture.h"

#include "AS_BaseLevelElement.h"
#include "AS_CellIteratorObservable.h"
#include "AS_PegLevelObj.h"
#include "SP_CanvasSelectTool.h"
#include "UT_UndoRedoManager.h"
#include "VL_View.h"

#include <memory>
#include <tuple>

using scene_tool_fixture::SceneToolTest;

namespace sp_canvas_select_tool_test
{

class SelectToolTest : public SceneToolTest
{
protected:
    void SetUp() override
    {
        SceneToolTest::SetUp();
        tools->OnSceneSelectTool();
        PickLevelEverywhere(staging.peg);
        staging_test::SelectLevel(staging, staging.peg, 10);
        startEW = staging.peg->GetOffsetEW();
        startNS = staging.peg->GetOffsetNS();
        startFB = staging.peg->GetOffsetFB();
    }

    void Drag(UT_Point from, UT_Point to, PL_Keyboard::Flags flags = PL_Keyboard::Flags())
    {
        Down(from.x, from.y, flags);
        Move(to.x, to.y, flags);
        Up(to.x, to.y, flags);
    }

    double startEW = 0.0;
    double startNS = 0.0;
    double startFB = 0.0;
};

TEST_F(SelectToolTest, APegDragMovesItLiveAndLeavesOneMovePegStep)
{
    int const steps = UndoSteps();
    Down(50, 50);
    Move(70, 50);
    double const live = staging.peg->GetOffsetEW();
    EXPECT_NE(live, startEW);
    auto* const select = dynamic_cast<SP_CanvasSelectTool*>(tools->GetCurrentTool());
    ASSERT_NE(select, nullptr);
    EXPECT_TRUE(select->InInteractiveMode());
    Up(70, 50);
    EXPECT_FALSE(select->InInteractiveMode());
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(LastUndoLabel().ToQString(), QStringLiteral("Move Peg"));
    EXPECT_DOUBLE_EQ(staging.peg->GetOffsetEW(), live);
    EXPECT_DOUBLE_EQ(staging.peg->GetOffsetNS(), startNS);
    staging.Undo().Undo();
    EXPECT_DOUBLE_EQ(staging.peg->GetOffsetEW(), startEW);
}

TEST_F(SelectToolTest, EachDragMoveHasTheCameraViewDrawnOnceByItsPaint)
{
    // A move draws nothing itself: it asks each view for one repaint, so the camera view is drawn once a
    // move (by its paint) and not a second time on the spot.
    Down(50, 50);
    ResetInvalidations();
    unsigned const drawsBefore = camera->tracing.GetDrawCounter();
    int const moves = 4;
    for (int m = 1; m <= moves; ++m)
    {
        Move(50 + 10 * m, 50);
        EXPECT_EQ(camera->tracing.GetDrawCounter(), drawsBefore) << "move " << m;
        EXPECT_EQ(camera->invalidations, m) << "move " << m;
    }
    EXPECT_NE(staging.peg->GetOffsetEW(), startEW);
    Up(50 + 10 * moves, 50);
}

TEST_F(SelectToolTest, EachViewMovesAlongItsOwnTwoAxes)
{
    // One pixel is one world unit, y down: a diagonal drag shows which offsets each view may change.
    for (auto const& [view, ewMoves, nsMoves] :
         {std::tuple{camera.get(), true, true}, std::tuple{top.get(), true, false},
          std::tuple{side.get(), false, true}})
    {
        tools->SetCurrentView(view);
        double const ew = staging.peg->GetOffsetEW();
        double const ns = staging.peg->GetOffsetNS();
        Drag(UT_Point(50, 50), UT_Point(60, 40));
        EXPECT_EQ(staging.peg->GetOffsetEW() != ew, ewMoves) << view->GetViewParameters()->GetViewType();
        EXPECT_EQ(staging.peg->GetOffsetNS() != ns, nsMoves) << view->GetViewParameters()->GetViewType();
    }
}

TEST_F(SelectToolTest, OptionDownwardsInTheCameraViewMovesFrontBackThirtyUnitsAPixel)
{
    PL_Keyboard::Flags const option = PL_Keyboard::Flags::FromBits(PL_Keyboard::Flags::kOption);
    Drag(UT_Point(50, 50), UT_Point(50, 60), option);
    EXPECT_NEAR(staging.peg->GetOffsetFB(), startFB + 300.0, 1e-3);
    EXPECT_DOUBLE_EQ(staging.peg->GetOffsetEW(), startEW);
    double const fb = staging.peg->GetOffsetFB();
    Drag(UT_Point(50, 50), UT_Point(60, 50), option);
    EXPECT_NEAR(staging.peg->GetOffsetFB(), fb, 1e-3);
}

TEST_F(SelectToolTest, ArrowKeysNudgeByFiveScreenPixelsOneStepEach)
{
    app.focus = camera.get();
    double const zoom = camera->GetViewParameters()->GetCurrentZoomFactor();
    int const steps = UndoSteps();
    EXPECT_TRUE(tools->KeyDown(PL_Keyboard::Key(Qt::Key_Right), false));
    EXPECT_NEAR(staging.peg->GetOffsetEW(), startEW + 5.0 / zoom, 1e-6);
    keys.modifiers = Qt::ShiftModifier;
    EXPECT_TRUE(tools->KeyDown(PL_Keyboard::Key(Qt::Key_Up), false));
    EXPECT_NEAR(staging.peg->GetOffsetNS(), startNS + 50.0 / zoom, 1e-6);
    EXPECT_EQ(UndoSteps(), steps + 2);
    EXPECT_EQ(LastUndoLabel().ToQString(), QStringLiteral("Move Peg"));
    // Other keys, or no focused view, are refused.
    EXPECT_FALSE(tools->KeyDown(PL_Keyboard::Key(Qt::Key_A), false));
    app.focus = nullptr;
    EXPECT_FALSE(tools->KeyDown(PL_Keyboard::Key(Qt::Key_Left), false));
}

TEST_F(SelectToolTest, ArrowKeysDuringADragAreSwallowed)
{
    app.focus = camera.get();
    Down(50, 50);
    double const ew = staging.peg->GetOffsetEW();
    EXPECT_TRUE(tools->KeyDown(PL_Keyboard::Key(Qt::Key_Right), false));
    EXPECT_DOUBLE_EQ(staging.peg->GetOffsetEW(), ew);
    Up(50, 50);
}

TEST(SP_CanvasSelectTool, ArrowKeysPerView)
{
    struct Case
    {
        VL_ViewType::ViewType view;
        int key;
        bool option;
        double ns, ew, fb;
    };
    Case const cases[] = {
        {VL_ViewType::eCameraView, Qt::Key_Up, false, 2, 0, 0},
        {VL_ViewType::eCameraView, Qt::Key_Up, true, 0, 0, -2},
        {VL_ViewType::eCameraView, Qt::Key_Down, true, 0, 0, 2},
        {VL_ViewType::eCameraView, Qt::Key_Left, false, 0, -2, 0},
        {VL_ViewType::eSideView, Qt::Key_Right, false, 0, 0, -2},
        {VL_ViewType::eSideView, Qt::Key_Down, false, -2, 0, 0},
        {VL_ViewType::eTopView, Qt::Key_Up, false, 0, 0, -2},
        {VL_ViewType::eTopView, Qt::Key_Right, false, 0, 2, 0},
        {VL_ViewType::eDrawingView, Qt::Key_Up, false, 0, 0, 0},
    };
    for (Case const& c : cases)
    {
        double ns = 9, ew = 9, fb = 9;
        SP_CanvasSelectTool::CalculateOffset(c.view, PL_Keyboard::Key(c.key), c.option, 2.0, ns, ew, fb);
        EXPECT_EQ(ns, c.ns) << c.view << " " << c.key;
        EXPECT_EQ(ew, c.ew) << c.view << " " << c.key;
        EXPECT_EQ(fb, c.fb) << c.view << " " << c.key;
    }
}

TEST_F(SelectToolTest, AClickOnNothingStartsNoDragAndEmptiesTheSelection)
{
    camera->pick = nullptr;
    int const steps = UndoSteps();
    Drag(UT_Point(50, 50), UT_Point(80, 80));
    EXPECT_TRUE(AS_GlobalCellIteratorObservable.IsEmptySelection());
    EXPECT_EQ(UndoSteps(), steps);
}

} // namespace sp_canvas_select_tool_test
