// Pencil lines become brush shapes: one new brush layer per colour above the lines' layer, traced where the
// lines were drawn, the lines kept without line; the interactive form is one undo step and selects the new
// layers.

#include "DT_PencilToBrush.h"
#include "CPenStyle.h"
#include "DT_DrawingSelection.h"
#include "DT_Selection.h"
#include "DT_ToolContext.h"
#include "DrawToolFixture.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "UT_UndoRedoManager.h"

#include <vector>

namespace dt_pencil_to_brush_test
{

using namespace draw_tool_fixture;

namespace
{
GR_StrokeData* Line(GR_Point2d a, GR_Point2d b, CM_ColorId_t const& colour)
{
    auto* const data = new GR_StrokeData();
    GR_BezierPath2d path;
    path.Append(a, true);
    path.Append(b, true);
    data->SetPath(path);
    data->SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, colour, 6.0f, true));
    return data;
}
} // namespace

class PencilToBrushTest : public DrawToolTest
{
protected:
    GR_Layer* AddLines()
    {
        GR_DrawingAccess* const access = tools->GetVectorToolContext()->GetCurrentDrawingAccess();
        std::vector<GR_StrokeData*> records{
            Line(GR_Point2d(100, 100), GR_Point2d(300, 100), CM_ColorId_t(3)),
            Line(GR_Point2d(100, 300), GR_Point2d(300, 350), CM_ColorId_t(5))};
        access->BeginOperations(GR_DrawingAccess::eNormalFill);
        GR_Layer* const layer = access->CreateLayerAbove(records, GR_Layer::ePencilLayer, nullptr);
        access->EndOperations(true);
        return layer;
    }
};

TEST_F(PencilToBrushTest, TwoColoursInOneLayerGiveTwoBrushLayersAboveIt)
{
    GR_VectorDrawingObj* const drawing = MakeDrawing(0);
    ASSERT_NE(drawing, nullptr);
    ASSERT_NE(AddLines(), nullptr);
    DT_PencilToBrush::ConvertAllPencilsToBrushNoUndo(
        drawing, &view.ops, tools->GetVectorToolContext()->GetCurrentDrawingAccess());
    // The lines lose their line; open strokes that bound nothing do not stay in a drawing, so the pencil
    // layer goes and the two brush layers remain; each went straight above the lines' layer, so the later
    // colour lies under the earlier one.
    ASSERT_EQ(drawing->GetLayerCount(), 2);
    double const tops[] = {350.0, 100.0};
    for (int i = 0; i < 2; ++i)
    {
        GR_Layer const* const brush = drawing->GetLayerAt(i);
        EXPECT_EQ(brush->GetLayerType(), GR_Layer::eBrushLayer);
        ASSERT_EQ(brush->GetStrokes().size(), 1u);
        EXPECT_EQ(brush->GetStrokes().front()->GetLineStyle().GetLineType(), GR_LineStyle::NoLine);
        // The outline lies around the line it came from, as wide as the line is drawn.
        GR_Box2d const box = brush->GetBox();
        EXPECT_NEAR(box.GetMin().x, 100.0, 8.0) << i;
        EXPECT_NEAR(box.GetMax().x, 300.0, 8.0) << i;
        EXPECT_NEAR(box.GetMax().y, tops[i], 8.0) << i;
    }
    EXPECT_TRUE(Undo().IsUndoListEmpty());
}

TEST_F(PencilToBrushTest, TheInteractiveFormIsOneStepAndSelectsTheNewLayers)
{
    GR_VectorDrawingObj* const drawing = MakeDrawing(0);
    ASSERT_NE(drawing, nullptr);
    GR_Layer* const lines = AddLines();
    ASSERT_NE(lines, nullptr);
    DT_VectorToolContext* const context = tools->GetVectorToolContext();
    EXPECT_FALSE(DT_PencilToBrush::WouldPerformWork(context));
    DT_Selection& selection = *context->GetSelection();
    selection.GetPaintedZoneSelection().AddToSelection(*lines);
    EXPECT_TRUE(DT_PencilToBrush::WouldPerformWork(context));
    std::size_t const steps = Undo().GetUndoCount();
    DT_PencilToBrush::ConvertPencilToBrush(*context, CPenStyle());
    ASSERT_EQ(drawing->GetLayerCount(), 2);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Convert Pencil Lines to Brush"));
    EXPECT_TRUE(
        selection.GetPaintedZoneSelection().IsInSelection(drawing->GetLayerAt(0)->GetStrokes().front()));
    EXPECT_FALSE(DT_PencilToBrush::WouldPerformWork(context));
    ASSERT_TRUE(Undo().Undo());
    ASSERT_EQ(drawing->GetLayerCount(), 1);
    EXPECT_EQ(drawing->GetLayerAt(0)->GetStrokes().front()->GetLineStyle().GetLineType(),
              GR_LineStyle::Thick);
}

} // namespace dt_pencil_to_brush_test
