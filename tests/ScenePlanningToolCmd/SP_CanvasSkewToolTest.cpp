#include "SceneToolFixture.h"

#include "AS_BaseLevelElement.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_PegLevelObj.h"
#include "CDopeSheetObj.h"
#include "DC_InteractiveRotateCommands.h"
#include "SP_CanvasSkewTool.h"
#include "SP_PickableLevelObj.h"
#include "UT_UndoRedoManager.h"

#include <algorithm>
#include <cmath>

using scene_tool_fixture::SceneToolTest;

namespace sp_canvas_skew_tool_test
{

class SkewToolTest : public SceneToolTest
{
protected:
    void SetUp() override
    {
        SceneToolTest::SetUp();
        tools->OnSpSkewTool();
        skew = dynamic_cast<SP_CanvasSkewTool*>(tools->GetCurrentTool());
        ASSERT_NE(skew, nullptr);
        staging_test::SelectLevel(staging, staging.peg, 10);
    }

    void PickHandle(int handle)
    {
        camera->pick = [this, handle](UT_Point const&) -> SP_PickableObject*
        {
            skew->Draw(camera->GetGrOps());
            return new SP_PickableHandle(handle, 0.0);
        };
    }

    // The outlines of 4 sides the tool drew, as (width, height) in the level's own units.
    std::vector<std::pair<double, double>> Frames()
    {
        std::vector<std::pair<double, double>> frames;
        for (TracingCanvas::Draw const& d : camera->tracing.m_draws)
            if (d.vertices.size() == 5 && d.vertices.front().x == d.vertices.back().x &&
                d.vertices.front().y == d.vertices.back().y)
                frames.emplace_back(std::fabs(d.vertices[1].x - d.vertices[0].x),
                                    std::fabs(d.vertices[2].y - d.vertices[1].y));
        return frames;
    }

    SP_CanvasSkewTool* skew = nullptr;
};

TEST_F(SkewToolTest, TheFrameIsFiveHundredUnitsWhateverTheZoom)
{
    for (int zoomSteps : {0, 2})
    {
        for (int i = 0; i < zoomSteps; ++i)
            camera->parameters->ZoomIn();
        camera->tracing.Clear();
        skew->Draw(camera->GetGrOps());
        // The frame and the two handle squares, whose size follows the zoom.
        std::vector<std::pair<double, double>> frames = Frames();
        ASSERT_EQ(frames.size(), 3u) << zoomSteps;
        std::sort(frames.begin(), frames.end());
        EXPECT_NEAR(frames.back().first, 500.0, 1e-3);
        EXPECT_NEAR(frames.back().second, 500.0, 1e-3);
        EXPECT_LT(frames.front().first, 20.0);
    }
}

TEST_F(SkewToolTest, DraggingTheTopHandleUpByItsOwnDistanceDoublesTheHeight)
{
    skew->Draw(camera->GetGrOps());
    ASSERT_NE(skew->RotateCommand(), nullptr);
    VS_Vector const p = skew->RotateCommand()->GetPivotPosition();
    skew->SetClickPoint(VS_Vector(p.x, p.y + 250.0f, p.z));
    skew->SetSelectedHandle(7);
    VS_Matrix m;
    skew->SkewingHandle(m, VS_Vector(p.x, p.y + 500.0f, p.z));
    VS_Vector const handle = m.TransformVector(VS_Vector(p.x, p.y + 250.0f, p.z));
    EXPECT_NEAR(handle.x, p.x, 1e-3);
    EXPECT_NEAR(handle.y, p.y + 500.0, 1e-3);
    // The pivot's height does not move, and there is no lean.
    VS_Vector const level = m.TransformVector(VS_Vector(p.x + 100.0f, p.y, p.z));
    EXPECT_NEAR(level.x, p.x + 100.0, 1e-3);
    EXPECT_NEAR(level.y, p.y, 1e-3);

    // The bottom handle dragged right leans the frame the other way from the top handle dragged right.
    skew->SkewingHandle(m, VS_Vector(p.x + 50.0f, p.y + 250.0f, p.z));
    double const topLean = m.TransformVector(VS_Vector(p.x, p.y + 100.0f, p.z)).x - p.x;
    skew->SetClickPoint(VS_Vector(p.x, p.y - 250.0f, p.z));
    skew->SkewingHandle(m, VS_Vector(p.x + 50.0f, p.y - 250.0f, p.z));
    double const bottomLean = m.TransformVector(VS_Vector(p.x, p.y + 100.0f, p.z)).x - p.x;
    EXPECT_GT(topLean, 0.0);
    EXPECT_LT(bottomLean, 0.0);
}

TEST_F(SkewToolTest, ASkewDragShearsThePegLiveAndLeavesOneTransformStep)
{
    PickHandle(7);
    double const before = staging.peg->GetPegSkewingAngleValueAt(10);
    int const steps = UndoSteps();
    Down(50, 20);
    EXPECT_TRUE(skew->InInteractiveMode());
    EXPECT_EQ(skew->GetInteractiveCursor(tools->GetToolContext(), UT_Point()),
              RM_CursorManagerInterface::eResize0);
    Move(70, 20);
    double const live = staging.peg->GetPegSkewingAngleValueAt(10);
    EXPECT_NE(live, before);
    Move(80, 20);
    Up(80, 20);
    EXPECT_FALSE(skew->InInteractiveMode());
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(LastUndoLabel().ToQString(), QStringLiteral("Transform"));
    staging.Undo().Undo();
    EXPECT_DOUBLE_EQ(staging.peg->GetPegSkewingAngleValueAt(10), before);
}

TEST_F(SkewToolTest, APivotDragIsOneMovePivotPointStep)
{
    PickHandle(1);
    int const steps = UndoSteps();
    Down(50, 50);
    Move(60, 55);
    Up(60, 55);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(LastUndoLabel().ToQString(), QStringLiteral("Move Pivot Point"));
}

TEST_F(SkewToolTest, APegSelectedWithItsParentOrOutsideTheCameraViewShowsNothing)
{
    // The element's peg and the element: the peg is valid, and the element stands for itself.
    EXPECT_TRUE(skew->ValidateExistingSelection());
    AS_SPCompositionOrder* const order = AS_GlobalCellIteratorObservable.GetCompOrder();
    // A peg under a selected peg is refused, so the frame disappears.
    auto* const inner = AS_PegLevelObj::BuildPeg(UT_String("Inner"), staging.scene->GetNextLevelId(), 30);
    staging_test::AddLevel(*staging.scene, inner, staging.peg);
    staging_test::SelectLevel(staging, inner, 10);
    AS_GlobalCellIteratorObservable.AddToSelection(
        order->GetVisIdxFromLevelId(AS_COVisIdx::eAllGroup, staging.peg->GetLevelId()));
    EXPECT_FALSE(skew->ValidateExistingSelection());
    camera->tracing.Clear();
    skew->Draw(camera->GetGrOps());
    EXPECT_TRUE(Frames().empty());
    // The top view gets no frame and ignores the pointer.
    staging_test::SelectLevel(staging, staging.peg, 10);
    top->tracing.Clear();
    skew->Draw(top->GetGrOps());
    EXPECT_TRUE(top->tracing.m_draws.empty());
}

TEST_F(SkewToolTest, HoverCursors)
{
    SP_PickableHandle skewHandle(7, 0.0);
    SP_PickableHandle pivot(1, 0.0);
    EXPECT_EQ(skew->GetCursor(tools->GetToolContext(), &skewHandle), RM_CursorManagerInterface::eResize0);
    EXPECT_EQ(skew->GetCursor(tools->GetToolContext(), &pivot), RM_CursorManagerInterface::eDrag);
}

} // namespace sp_canvas_skew_tool_test
