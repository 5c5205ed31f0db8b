// The perspective tool on a real drawing through the manager's input: a rectangle selects the strokes and
// puts the lattice around them; a corner dragged by (10, 0) pixels deforms them into new layers as one
// "Perspective Tool" step; a second drag by (5, 0) gives what one drag by (15, 0) gives, since every drag
// deforms the strokes as they were at the first; one undo goes back to the first drag's result. The tool
// offers no clipboard.

#include "DT_LatticeTool.h"
#include "CGraphicOps.h"
#include "DT_DrawingToolManager.h"
#include "DrawToolFixture.h"
#include "GR_VectorDrawingObj.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

namespace dt_lattice_tool_test
{

using namespace draw_tool_fixture;
using Manager = DT_DrawingToolManager;

class LatticeToolTest : public DrawToolTest
{
protected:
    void SetUp() override
    {
        DrawToolTest::SetUp();
        drawing = MakeDrawing(0);
        ASSERT_NE(drawing, nullptr);
        tools->SelectTool(Manager::eLineTool);
        for (int y : {100, 150, 200})
            Drag({100, y}, {300, y});
        tools->SelectTool(Manager::ePerspectiveTool);
        tool = dynamic_cast<DT_LatticeTool*>(tools->GetDrawingTool());
        ASSERT_NE(tool, nullptr);
    }

    void SelectEverything()
    {
        Down(50, 50);
        Move({UT_Point(200, 150), UT_Point(350, 250)});
        Up(350, 250);
    }
    // Corner 0 of the lattice in device pixels.
    UT_Point Corner() const
    {
        UT_Point device;
        view.ops.ModelToDevice(tool->GetLatticeManipulator().GetCurrentLattice().at(0), device);
        return device;
    }
    void DragCorner(int dx)
    {
        UT_Point const from = Corner();
        Down(from.x, from.y);
        Move({UT_Point(from.x + dx / 2, from.y), UT_Point(from.x + dx, from.y)});
        Up(from.x + dx, from.y);
    }

    GR_VectorDrawingObj* drawing = nullptr;
    DT_LatticeTool* tool = nullptr;
};

TEST_F(LatticeToolTest, DragsDeformTheSameSourceStrokesAndEachIsOneStep)
{
    EXPECT_FALSE(tool->IsSupportingFeature(CDrawTool::eClipboard));
    EXPECT_TRUE(tool->IsSupportingFeature(CDrawTool::eOwnSelection));
    std::vector<unsigned char> const original = TreeBytes(*drawing);
    SelectEverything();
    ASSERT_TRUE(tool->SelectionExist());
    ASSERT_TRUE(tool->GetLatticeManipulator().HasLattice());
    std::size_t const steps = Undo().GetUndoCount();

    DragCorner(10);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Perspective Tool"));
    EXPECT_EQ(StrokeCount(*drawing), 3);
    EXPECT_EQ(VisibleCount(*drawing), 3);
    EXPECT_TRUE(tool->SelectionExist()) << "the deformed copies are selected";
    std::vector<unsigned char> const first = TreeBytes(*drawing);
    EXPECT_NE(first, original);

    DragCorner(5);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 2);
    EXPECT_EQ(StrokeCount(*drawing), 3) << "the first drag's copies were replaced, not kept";
    GR_Box2d const twice = PathBox(*drawing);

    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(TreeBytes(*drawing), first);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(TreeBytes(*drawing), original);

    tool->ResetTool();
    SelectEverything();
    DragCorner(15);
    GR_Box2d const once = PathBox(*drawing);
    EXPECT_NEAR(once.GetMin().x, twice.GetMin().x, 1e-3);
    EXPECT_NEAR(once.GetMin().y, twice.GetMin().y, 1e-3);
    EXPECT_NEAR(once.GetMax().x, twice.GetMax().x, 1e-3);
    EXPECT_NEAR(once.GetMax().y, twice.GetMax().y, 1e-3);
}

TEST_F(LatticeToolTest, ARectangleOverNothingSelectsNothingAndRecordsNothing)
{
    std::size_t const steps = Undo().GetUndoCount();
    Down(400, 400);
    Move({UT_Point(450, 450), UT_Point(500, 500)});
    Up(500, 500);
    EXPECT_FALSE(tool->SelectionExist());
    EXPECT_FALSE(tool->GetLatticeManipulator().HasLattice());
    EXPECT_EQ(Undo().GetUndoCount(), steps);
}

} // namespace dt_lattice_tool_test
