#include "DT_RepositionAllDrawingTool.h"

#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "DT_DrawingToolManager.h"
#include "DrawToolFixture.h"
#include "GR_VectorDrawingObj.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

namespace dt_reposition_all_test
{
using namespace draw_tool_fixture;

namespace
{
using Manager = DT_DrawingToolManager;

// A column exposing drawing A on frames 0 to 2, drawing B on frame 3 and the locked drawing C on frame 4,
// each holding one horizontal line; the tool is used on frame 0.
class RepositionAllTest : public DrawToolTest
{
protected:
    void SetUp() override
    {
        DrawToolTest::SetUp();
        a = LineDrawing(0, 100);
        b = LineDrawing(3, 200);
        c = LineDrawing(4, 300);
        ASSERT_TRUE(a && b && c);
        auto* const level = dynamic_cast<AS_DrawingLevelObj*>(vectorLevel);
        ASSERT_NE(level, nullptr);
        level->SetCellDrawingId(level->GetDrawing(0)->GetDrawingId(), 1, 2);
        level->LockDrawing(level->GetDrawing(4)->GetDrawingId(), true);
        Select(vectorLevel, 0);
        tools->SelectTool(Manager::eRepositionAllTool);
        ASSERT_EQ(DT_RepositionAllDrawingTool::DrawingsConcerned().size(), 2u);
        steps = Undo().GetUndoCount();
    }

    GR_VectorDrawingObj* LineDrawing(int frame, int y)
    {
        GR_VectorDrawingObj* const drawing = MakeDrawing(frame);
        tools->SelectTool(Manager::eLineTool);
        Drag({100, y}, {300, y});
        return drawing;
    }

    GR_VectorDrawingObj* a = nullptr;
    GR_VectorDrawingObj* b = nullptr;
    GR_VectorDrawingObj* c = nullptr;
    std::size_t steps = 0;
};
} // namespace

TEST_F(RepositionAllTest, ADragMovesEveryUnlockedDrawingOfTheColumnOnceInOneStep)
{
    GR_Box2d const beforeA = PathBox(*a);
    GR_Box2d const beforeB = PathBox(*b);
    GR_Box2d const beforeC = PathBox(*c);
    std::vector<unsigned char> const treeA = TreeBytes(*a);
    std::vector<unsigned char> const treeB = TreeBytes(*b);
    // Pixel (150, 100) lies on A's line, away from the handles; 50 pixels right and 20 up is (50, 20) in
    // model units (y up).
    Drag({150, 100}, {200, 80});

    EXPECT_NEAR(PathBox(*a).GetMin().x, beforeA.GetMin().x + 50, 1e-6)
        << "a drawing on three frames moves once";
    EXPECT_NEAR(PathBox(*a).GetMin().y, beforeA.GetMin().y + 20, 1e-6);
    EXPECT_NEAR(PathBox(*b).GetMin().x, beforeB.GetMin().x + 50, 1e-6);
    EXPECT_NEAR(PathBox(*c).GetMin().x, beforeC.GetMin().x, 1e-6) << "locked drawings stay";
    EXPECT_EQ(StrokeCount(*a), 1);
    EXPECT_EQ(StrokeCount(*b), 1);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Reposition all drawings"));

    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(TreeBytes(*a), treeA);
    EXPECT_EQ(TreeBytes(*b), treeB);
    ASSERT_TRUE(Undo().Redo());
    EXPECT_NEAR(PathBox(*b).GetMin().x, beforeB.GetMin().x + 50, 1e-6);
}

TEST_F(RepositionAllTest, AClickWithoutMovementOrAwayFromTheArtworkChangesNothing)
{
    std::vector<unsigned char> const treeA = TreeBytes(*a);
    Down(200, 100);
    Up(200, 100);
    // Nothing is under this point: no drag starts.
    Drag({600, 500}, {650, 450});
    EXPECT_EQ(TreeBytes(*a), treeA);
    EXPECT_EQ(Undo().GetUndoCount(), steps);
}

TEST_F(RepositionAllTest, ArrowKeysNudgeTheWholeColumn)
{
    GR_Box2d const beforeB = PathBox(*b);
    tools->OnKeyDown(PL_Keyboard::Key(Qt::Key_Right), false, UT_String());
    EXPECT_GT(PathBox(*b).GetMin().x, beforeB.GetMin().x);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
}

} // namespace dt_reposition_all_test
