// The cutter on a real drawing painted with the paint tool: a rectangle cut inside a painted region with no
// visible strokes makes a piece, moving the piece writes the drawing once per release as one "Cutter Tool"
// step, Delete removes the piece, and a cut across nothing leaves no piece.

#include "DT_CutterTool.h"
#include "CDopeSheetObj.h"
#include "CM_Color.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "DT_ToolContext.h"
#include "DT_ToolsSettings.h"
#include "DrawToolFixture.h"
#include "GR_Contour.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "UT_UndoRedoManager.h"
#include "VS_PickingCanvas.h"

#include <QClipboard>
#include <QGuiApplication>
#include <set>

#include <vector>

namespace dt_cutter_tool_test
{

using namespace draw_tool_fixture;
using Manager = DT_DrawingToolManager;

namespace
{
GR_Point2d M(double x, double y)
{
    return GR_Point2d(x, 600.0 - y);
}

GR_StrokeData* Rectangle(double left, double top, double right, double bottom)
{
    auto* const data = new GR_StrokeData();
    GR_BezierPath2d path;
    for (GR_Point2d const& p : {M(left, top), M(right, top), M(right, bottom), M(left, bottom), M(left, top)})
        path.Append(p, true);
    data->SetPath(path);
    data->SetLineStyle(GR_LineStyle(GR_LineStyle::NoLine, CM_ColorId_t(0), 1.0f, true));
    return data;
}

// The boxes of the painted regions.
std::vector<GR_Box2d> PaintedBoxes(GR_VectorDrawingObj const& drawing)
{
    std::vector<GR_Box2d> boxes;
    for (GR_Layer* const layer : drawing.GetLayers())
        for (auto it = layer->GetComponentBegin(); it != layer->GetComponentEnd(); it.Increment())
            for (UT_SharedPtr<GR_Contour> const& inside : it->GetInsideContours())
                if (inside->GetInsideColor())
                    boxes.push_back(inside->GetBox());
    return boxes;
}

bool PaintedAt(GR_VectorDrawingObj const& drawing, GR_Point2d const& point)
{
    for (GR_Layer* const layer : drawing.GetLayers())
        if (GR_Contour const* const contour = layer->FindContainingContour(point))
            if (!contour->IsOutlineContour() && contour->GetInsideColor())
                return true;
    return false;
}

bool HasBox(std::vector<GR_Box2d> const& boxes, GR_Point2d const& min, GR_Point2d const& max)
{
    for (GR_Box2d const& box : boxes)
        if (std::abs(box.GetMin().x - min.x) < 0.01 && std::abs(box.GetMin().y - min.y) < 0.01 &&
            std::abs(box.GetMax().x - max.x) < 0.01 && std::abs(box.GetMax().y - max.y) < 0.01)
            return true;
    return false;
}
} // namespace

class CutterToolTest : public DrawToolTest
{
protected:
    void SetUp() override
    {
        DrawToolTest::SetUp();
        view.picking = &picking;
        tools->SetDrawingView(&view);
        CM_PaletteList* const palettes = project->GetMainPaletteList();
        palettes->CreateDefaultPalette();
        palette = palettes->GetPalette(0u);
        view.ops.AttachPalettes(palettes, scene->GetDopeSheetId());
        CPenStyle pen = tools->GetVectorToolContext()->GetPenStyle();
        pen.SetColorID(palette->GetColorAt(0)->GetColorId());
        tools->GetVectorToolContext()->SetPenStyle(pen);
        tools->GrabToolSettings().SetGapValue(DT_ToolsSettings::eGapDisabled);
        drawing = MakeDrawing(0);
        GR_DrawingAccess* const access = tools->GetVectorToolContext()->GetCurrentDrawingAccess();
        std::vector<GR_StrokeData*> records{Rectangle(100, 100, 500, 300)};
        access->BeginOperations(GR_DrawingAccess::eNormalFill);
        access->CreateLayerAbove(records, GR_Layer::eBrushLayer, nullptr);
        access->EndOperations(true);
        for (GR_StrokeData* const data : records)
            delete data;
        tools->OnPaintTool();
        Down(300, 200);
        Up(300, 200);
    }

    void TearDown() override
    {
        // The clipboard is the process's: what a test copied must not reach the next one.
        QGuiApplication::clipboard()->clear();
        view.picking = nullptr;
        DrawToolTest::TearDown();
    }

    DT_CutterTool& Cutter()
    {
        tools->OnScissorTool();
        EXPECT_EQ(tools->GetDrawingToolID(), Manager::eCutterTool);
        return *dynamic_cast<DT_CutterTool*>(tools->GetDrawingTool());
    }

    void DragBy(UT_Point from, UT_Point to)
    {
        Down(from.x, from.y);
        for (int i = 1; i <= 5; ++i)
            Move({UT_Point(from.x + (to.x - from.x) * i / 5, from.y + (to.y - from.y) * i / 5)});
        Up(to.x, to.y);
    }

    VS_PickingCanvas picking{800, 600, false};
    CM_Palette* palette = nullptr;
    GR_VectorDrawingObj* drawing = nullptr;
};

TEST_F(CutterToolTest, ACutInsideAStrokelessFillSplitsItAndEachMoveIsOneStep)
{
    ASSERT_NE(drawing, nullptr);
    ASSERT_EQ(PaintedBoxes(*drawing).size(), 1u);
    DT_CutterTool& cutter = Cutter();
    EXPECT_EQ(cutter.GetCursor(UT_Point(50, 50)), RM_CursorManagerInterface::ePerspective);
    std::vector<unsigned char> const before = TreeBytes(*drawing);
    std::size_t const steps = Undo().GetUndoCount();

    // The cut is made on the tool's copy: the drawing is untouched and no step is recorded yet.
    DragBy(UT_Point(200, 150), UT_Point(300, 250));
    ASSERT_TRUE(cutter.SelectionExist());
    EXPECT_EQ(cutter.GetCutState(), DT_CutterTool::eCut);
    EXPECT_EQ(TreeBytes(*drawing), before);
    EXPECT_EQ(Undo().GetUndoCount(), steps);
    ASSERT_NE(cutter.GetCutCopy(), nullptr);
    std::vector<GR_Box2d> const cut = PaintedBoxes(*cutter.GetCutCopy());
    EXPECT_TRUE(HasBox(cut, M(200, 250), M(300, 150)));
    EXPECT_TRUE(PaintedAt(*cutter.GetCutCopy(), M(220, 200)));
    EXPECT_TRUE(PaintedAt(*cutter.GetCutCopy(), M(150, 200)));
    GR_Box2d const box = cutter.GetSelectionBoundingBox();
    EXPECT_NEAR(box.GetWidth(), 100.0, 0.5);

    // Dragging the piece 50 pixels right (away from the pivot at its middle) writes the drawing once, at
    // the release.
    DragBy(UT_Point(230, 180), UT_Point(280, 180));
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Cutter Tool"));
    EXPECT_EQ(cutter.GetCutState(), DT_CutterTool::eWritten);
    std::vector<GR_Box2d> moved = PaintedBoxes(*drawing);
    EXPECT_TRUE(HasBox(moved, M(250, 250), M(350, 150)));
    // Where the piece was is a hole now: no painted region of any layer holds that point.
    EXPECT_FALSE(PaintedAt(*drawing, M(220, 200)));
    EXPECT_TRUE(PaintedAt(*drawing, M(320, 200)));
    EXPECT_TRUE(PaintedAt(*drawing, M(150, 200)));
    // A pure move keeps the box, moved with the piece.
    EXPECT_NEAR(cutter.GetSelectionBoundingBox().GetMin().x, box.GetMin().x + 50.0, 0.5);

    // A second move is a second step.
    DragBy(UT_Point(280, 180), UT_Point(280, 150));
    EXPECT_EQ(Undo().GetUndoCount(), steps + 2);
    EXPECT_TRUE(HasBox(PaintedBoxes(*drawing), M(250, 220), M(350, 120)));

    ASSERT_TRUE(Undo().Undo());
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(PaintedBoxes(*drawing).size(), 1u);
    EXPECT_TRUE(HasBox(PaintedBoxes(*drawing), M(100, 300), M(500, 100)));
}

TEST_F(CutterToolTest, DeleteRemovesThePieceInOneStepAndACutAcrossNothingMakesNone)
{
    ASSERT_NE(drawing, nullptr);
    DT_CutterTool& cutter = Cutter();
    DragBy(UT_Point(600, 400), UT_Point(700, 500));
    EXPECT_FALSE(cutter.SelectionExist());
    EXPECT_EQ(cutter.GetCutState(), DT_CutterTool::eNoPiece);

    std::size_t const steps = Undo().GetUndoCount();
    DragBy(UT_Point(200, 150), UT_Point(300, 250));
    ASSERT_TRUE(cutter.SelectionExist());
    tools->OnClear();
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Cutter Tool"));
    EXPECT_FALSE(cutter.SelectionExist());
    // What is left is the frame round the hole.
    std::vector<GR_Box2d> const left = PaintedBoxes(*drawing);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(HasBox(left, M(100, 300), M(500, 100)));
    ASSERT_TRUE(Undo().Undo());

    // Select all cuts the whole drawing into a piece.
    EXPECT_TRUE(cutter.SelectAll());
    EXPECT_TRUE(cutter.SelectionExist());
    EXPECT_EQ(cutter.GetCutState(), DT_CutterTool::eCut);
}

TEST_F(CutterToolTest, TheToolStateComesBackWithThePieceAndThePivotOffsetAsA32BitFloat)
{
    ASSERT_NE(drawing, nullptr);
    DT_CutterTool& cutter = Cutter();
    DragBy(UT_Point(200, 150), UT_Point(300, 250));
    DragBy(UT_Point(230, 180), UT_Point(280, 180));
    ASSERT_EQ(cutter.GetCutState(), DT_CutterTool::eWritten);
    std::set<UT_NodePosition> const positions = cutter.GetCutPositions();
    cutter.GetObjectManipulator().SetPivotOffset(GR_Vector2d(0.1, 1.0 / 3.0));

    auto store = [&](DB_MemFile& memory)
    {
        CPersistentStore out(&memory, true);
        EXPECT_FALSE(cutter.StoreSelection(out));
    };
    auto restore = [&](DB_MemFile& memory)
    {
        memory.Reset();
        CPersistentStore in(&memory, true);
        EXPECT_FALSE(cutter.RestoreSelection(in));
    };
    DB_MemFile written;
    store(written);
    cutter.ResetTool();
    ASSERT_FALSE(cutter.SelectionExist());
    restore(written);
    EXPECT_EQ(cutter.GetCutState(), DT_CutterTool::eWritten);
    EXPECT_EQ(cutter.GetCutPositions(), positions);
    ASSERT_NE(cutter.GetCutCopy(), nullptr);
    EXPECT_EQ(cutter.GetObjectManipulator().GetPivotOffset().x, double(0.1f));
    EXPECT_EQ(cutter.GetObjectManipulator().GetPivotOffset().y, double(1.0f / 3.0f));

    // A record of a piece not yet written cuts the drawing again with its path.
    cutter.ResetTool();
    DragBy(UT_Point(350, 150), UT_Point(450, 250));
    ASSERT_EQ(cutter.GetCutState(), DT_CutterTool::eCut);
    DB_MemFile cut;
    store(cut);
    cutter.ResetTool();
    restore(cut);
    EXPECT_EQ(cutter.GetCutState(), DT_CutterTool::eCut);
    EXPECT_TRUE(cutter.SelectionExist());
}

TEST_F(CutterToolTest, ACopiedPieceHoldsOnlyThePieceAndPastesAsANewPieceInOneStep)
{
    ASSERT_NE(drawing, nullptr);
    DT_CutterTool& cutter = Cutter();
    // Nothing cut: nothing to write.
    {
        DB_MemFile memory;
        {
            CPersistentStore store(&memory, true);
            cutter.SerializeToStore(store);
        }
        EXPECT_EQ(memory.GetLength(), 0u);
    }
    DragBy(UT_Point(200, 150), UT_Point(300, 250));
    ASSERT_EQ(cutter.GetCutState(), DT_CutterTool::eCut);
    int const layers = drawing->GetLayerCount();
    tools->copy();
    std::size_t const steps = Undo().GetUndoCount();
    tools->paste();
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("P&aste"));
    // The piece's two layers (the fill and its frame's cut edge) above the others, as the new piece.
    EXPECT_GT(drawing->GetLayerCount(), layers);
    EXPECT_EQ(cutter.GetCutState(), DT_CutterTool::eCut);
    ASSERT_TRUE(cutter.SelectionExist());
    std::vector<GR_Box2d> const boxes = PaintedBoxes(*drawing);
    // The whole rectangle stays; the pasted piece lands 5 view pixels off the place it was cut from.
    EXPECT_TRUE(HasBox(boxes, M(100, 300), M(500, 100)));
    EXPECT_TRUE(HasBox(boxes, M(205, 255), M(305, 155)) || HasBox(boxes, M(205, 245), M(305, 145)));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(drawing->GetLayerCount(), layers);
}

} // namespace dt_cutter_tool_test
