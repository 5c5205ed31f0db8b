// The polyline tool through the manager's input on a real drawing: anchors and handles from clicks and drags,
// the chain's end, each segment one "Polyline Tool" step in a polyline layer at the top, chain ends cutting
// the strokes they land on, anchor removal rewriting the run, and the tool state record.

#include "DT_PolylineTool.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "DT_ToolContext.h"
#include "DrawToolFixture.h"
#include "GR_Layer.h"
#include "GR_LineStyle.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "PR_Preferences.h"
#include "UT_UndoRedoManager.h"

#include <cmath>
#include <numbers>

namespace dt_polyline_tool_test
{

using namespace draw_tool_fixture;

namespace
{
// View pixel (x, y) is model (x, 600 - y).
GR_Point2d ModelOf(int x, int y)
{
    return GR_Point2d(x, 600 - y);
}

bool Near(GR_Point2d const& a, GR_Point2d const& b)
{
    return std::hypot(a.x - b.x, a.y - b.y) < 1e-2;
}

std::vector<GR_Layer*> PolylineLayers(GR_VectorDrawingObj const& drawing)
{
    std::vector<GR_Layer*> layers;
    for (GR_Layer* const layer : drawing.GetLayers())
        if (layer->GetLayerType() == GR_Layer::ePolylineLayer)
            layers.push_back(layer);
    return layers;
}
} // namespace

class PolylineToolTest : public DrawToolTest
{
protected:
    void SetUp() override
    {
        DrawToolTest::SetUp();
        drawing = MakeDrawing(0);
        ASSERT_NE(drawing, nullptr);
        tools->OnPolylineTool();
        tool = dynamic_cast<DT_PolylineTool*>(tools->GetDrawingTool());
        ASSERT_NE(tool, nullptr);
    }

    void TearDown() override
    {
        PR_Preferences::DeleteUserPref(UT_String("DrawingTools"), UT_String("SnapToContour"));
        DrawToolTest::TearDown();
    }

    void SnapToContour() { tools->GetVectorToolContext()->GetSettings().SetSnapToContour(true); }

    void Click(int x, int y, PL_Keyboard::Flags flags = PL_Keyboard::Flags())
    {
        Down(x, y, 1.0f, flags);
        Up(x, y, flags);
    }

    GR_VectorDrawingObj* drawing = nullptr;
    DT_PolylineTool* tool = nullptr;
};

TEST_F(PolylineToolTest, ClicksPlaceAnchorsAndDragsPullHandles)
{
    // A click without a drag: a straight start.
    Click(100, 100);
    EXPECT_EQ(tool->GetState(), DT_PolylineTool::eWaitingForAnchor);
    EXPECT_EQ(tool->GetSegment().GetPoint(1), tool->GetSegment().GetPoint(0));
    EXPECT_TRUE(Near(tool->GetSegment().GetPoint(0), ModelOf(100, 100)));

    // A release 2 pixels from the press leaves the handles where the press put them.
    Down(200, 100);
    Move({{202, 102}});
    Up(202, 102);
    ASSERT_EQ(tool->GetPieces().size(), 1u);
    GR_BezierPath2d const& first = tool->GetPieces().front().first;
    EXPECT_EQ(first.GetNumPieces(), 1);
    EXPECT_TRUE(Near(first.GetToPoint(), ModelOf(200, 100)));
    EXPECT_TRUE(first.IsPolyline()) << "handles on the chord straighten the segment";

    // A drag from the next anchor pulls its outgoing handle and, symmetrically, its incoming one.
    Down(300, 100);
    Move({{320, 90}});
    Up(320, 90);
    ASSERT_EQ(tool->GetPieces().size(), 2u);
    GR_BezierPath2d const& second = tool->GetPieces().back().first;
    ASSERT_EQ(second.GetNumPoints(), 4u);
    EXPECT_TRUE(Near(second.GetPoint(2), ModelOf(280, 110)));
    EXPECT_TRUE(Near(tool->GetSegment().GetPoint(1), ModelOf(320, 90))) << "the next segment's first handle";

    // Each segment is its own step; segments of one pen chained end to start share the run's layer.
    ASSERT_EQ(PolylineLayers(*drawing).size(), 1u);
    EXPECT_EQ(PolylineLayers(*drawing).front()->GetStrokeCount(), 2u);
    EXPECT_EQ(Undo().GetUndoCount(), 2u);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Polyline Tool"));

    // A click on the chain's current start ends the chain and adds nothing.
    Click(303, 100);
    EXPECT_EQ(tool->GetState(), DT_PolylineTool::eIdle);
    EXPECT_EQ(tool->GetPieces().size(), 2u);
    EXPECT_EQ(Undo().GetUndoCount(), 2u);

    // Undo takes the last segment out of the drawing.
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(PolylineLayers(*drawing).front()->GetStrokeCount(), 1u);
}

TEST_F(PolylineToolTest, AChainEndInsideAStrokeCutsItThere)
{
    // A straight stroke across the view at model y 300 (pixel row 300), in a layer of its own.
    GR_DrawingAccess& access = *tools->GetVectorToolContext()->GetCurrentDrawingAccess();
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    GR_Layer* const target = access.CreateLayerAbove(GR_Layer::eGenericLayer, nullptr);
    GR_StrokeData line;
    GR_BezierPath2d path;
    path.Append(GR_Point2d(0, 300), true);
    path.Append(GR_Point2d(400, 300), true);
    line.SetPath(path);
    line.SetLineStyle(GR_LineStyle(GR_LineStyle::Hairline, CM_ColorId_t(3), 1.0f, true));
    access.Insert(line, target);
    access.EndOperations(true);
    ASSERT_EQ(target->GetStrokeCount(), 1u);

    // From above the stroke to 3 pixels off its interior: the end snaps onto it and splits it in two.
    SnapToContour();
    Click(150, 100);
    Click(152, 297);
    ASSERT_EQ(drawing->GetLayerCount(), 2);
    GR_Layer const* const cut = drawing->GetLayerAt(0);
    ASSERT_EQ(cut->GetStrokeCount(), 2u);
    std::vector<GR_Point2d> ends;
    for (GR_VectorStroke const* const stroke : cut->GetStrokes())
        ends.push_back(stroke->Tail().x < 200 ? stroke->Tail() : stroke->Head());
    EXPECT_TRUE(Near(ends[0], GR_Point2d(152, 300)));
    EXPECT_TRUE(Near(ends[1], GR_Point2d(152, 300)));
    ASSERT_EQ(PolylineLayers(*drawing).size(), 1u);
    EXPECT_TRUE(Near(PolylineLayers(*drawing).front()->GetStrokes().front()->Tail(), GR_Point2d(152, 300)));

    // An end on a stroke's last anchor joins it without a cut.
    tools->OnPolylineTool();
    Click(500, 150);
    Click(400, 298);
    EXPECT_EQ(drawing->GetLayerAt(0)->GetStrokeCount(), 2u);
}

TEST_F(PolylineToolTest, ShiftClickingTheOnlyAnchorsOfARunTakesItsChangesBack)
{
    Click(100, 100);
    Click(200, 100);
    ASSERT_EQ(PolylineLayers(*drawing).size(), 1u);
    ASSERT_TRUE(tool->HasPendingCommand());
    std::size_t const steps = Undo().GetUndoCount();

    // The first anchor of a one-segment piece: the piece goes, and the rewrite leaves the drawing as it was
    // before the run, in one more step.
    PL_Keyboard::Flags const shift = PL_Keyboard::Flags::FromBits(PL_Keyboard::Flags::kShift);
    Down(100, 100, 1.0f, shift);
    Up(100, 100, shift);
    EXPECT_TRUE(tool->GetPieces().empty());
    EXPECT_TRUE(PolylineLayers(*drawing).empty());
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Polyline Tool"));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(PolylineLayers(*drawing).size(), 1u);
}

TEST_F(PolylineToolTest, TheToolStateComesBackOnlyOnItsDrawing)
{
    Click(100, 100);
    Click(200, 100);
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        EXPECT_TRUE(tool->StoreSelection(store));
    }
    memory.Reset();
    {
        CPersistentStore store(&memory, true);
        EXPECT_TRUE(tool->RestoreSelection(store));
    }
    EXPECT_EQ(tool->GetPieces().size(), 1u);
    EXPECT_EQ(tool->GetState(), DT_PolylineTool::eWaitingForAnchor);
    EXPECT_TRUE(tool->HasPendingCommand());

    MakeDrawing(1);
    memory.Reset();
    CPersistentStore store(&memory, true);
    EXPECT_FALSE(tool->RestoreSelection(store));
    EXPECT_TRUE(tool->GetPieces().empty());
    EXPECT_EQ(tool->GetState(), DT_PolylineTool::eIdle);
    EXPECT_FALSE(tool->HasPendingCommand());
}

TEST(PolylineHandleTest, ABrokenHandleRejoinsOnceTheDragSweepsBackPastIt)
{
    struct Case
    {
        GR_Vector2d incoming;
        GR_Vector2d drag;
        bool rejoins;
    };
    // The outgoing handle points along +x; the incoming one was left at 30 degrees.
    GR_Vector2d const outgoing(10, 0);
    double const r = std::numbers::pi / 180.0;
    GR_Vector2d const at30(10 * std::cos(30 * r), 10 * std::sin(30 * r));
    Case const cases[] = {
        {GR_Vector2d(0, 0), GR_Vector2d(3, 4), true},                             // no incoming handle
        {at30, GR_Vector2d(10 * std::cos(40 * r), 10 * std::sin(40 * r)), true},  // swept past it
        {at30, GR_Vector2d(10 * std::cos(20 * r), 10 * std::sin(20 * r)), false}, // not yet
        {at30, GR_Vector2d(10 * std::cos(26 * r), 10 * std::sin(26 * r)), true},  // within 5 degrees
        {GR_Vector2d(10, -1), GR_Vector2d(10 * std::cos(-20 * r), 10 * std::sin(-20 * r)), true},
    };
    for (Case const& c : cases)
    {
        GR_Vector2d const result = DT_PolylineTool::CheckColinearityBreak(outgoing, c.incoming, c.drag);
        EXPECT_EQ(result == c.drag, c.rejoins) << c.drag.x << "," << c.drag.y;
    }
}

} // namespace dt_polyline_tool_test
