// Extract Centre Line on a real drawing painted with the paint tool: the centre line of every painted region
// (or of the selected ones) in a new layer drawn with the pen, one undo step that takes everything back.

#include "DT_CenterLineExtractor.h"
#include "CDopeSheetObj.h"
#include "CM_Color.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "DT_DrawingSelection.h"
#include "DT_Selection.h"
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

#include <vector>

namespace dt_center_line_extractor_test
{

using namespace draw_tool_fixture;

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

int PaintedCount(GR_VectorDrawingObj const& drawing)
{
    int count = 0;
    for (GR_Layer* const layer : drawing.GetLayers())
        for (auto it = layer->GetComponentBegin(); it != layer->GetComponentEnd(); it.Increment())
            for (UT_SharedPtr<GR_Contour> const& inside : it->GetInsideContours())
                count += inside->GetInsideColor() ? 1 : 0;
    return count;
}

} // namespace

class CenterLineExtractorTest : public DrawToolTest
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
    }

    void TearDown() override
    {
        view.picking = nullptr;
        DrawToolTest::TearDown();
    }

    void AddLayer(std::vector<GR_StrokeData*> records)
    {
        GR_DrawingAccess* const access = tools->GetVectorToolContext()->GetCurrentDrawingAccess();
        access->BeginOperations(GR_DrawingAccess::eNormalFill);
        access->CreateLayerAbove(records, GR_Layer::eBrushLayer, nullptr);
        access->EndOperations(true);
        for (GR_StrokeData* const data : records)
            delete data;
    }

    void Paint(int x, int y)
    {
        tools->OnPaintTool();
        Down(x, y);
        Up(x, y);
    }

    VS_PickingCanvas picking{800, 600, false};
    CM_Palette* palette = nullptr;
    GR_VectorDrawingObj* drawing = nullptr;
};

TEST_F(CenterLineExtractorTest, WithNothingSelectedEveryPaintedRegionGetsItsCentreLineAndOneUndoTakesItBack)
{
    ASSERT_NE(drawing, nullptr);
    AddLayer({Rectangle(100, 200, 500, 260)});
    Paint(300, 230);
    ASSERT_EQ(PaintedCount(*drawing), 1);
    std::vector<unsigned char> const before = TreeBytes(*drawing);
    int const layers = drawing->GetLayerCount();
    std::size_t const steps = Undo().GetUndoCount();

    tools->OnCommandExtractCenterline();
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Extract Centre Line"));
    // The lines are in the one new layer, above the others: the work layers are gone.
    ASSERT_EQ(drawing->GetLayerCount(), layers + 1);
    GR_Layer const* const lines = drawing->GetLayers().back();
    ASSERT_FALSE(lines->GetStrokes().empty());
    // The line runs along the middle of the band, drawn thick with the pen.
    GR_Box2d box;
    for (GR_VectorStroke const* const stroke : lines->GetStrokes())
    {
        box.Add(stroke->GetBox());
        EXPECT_TRUE(stroke->GetLineStyle().IsLine());
    }
    EXPECT_GT(box.GetWidth(), 200.0);
    EXPECT_NEAR(box.GetCenter().y, 600.0 - 230.0, 5.0);
    // The region stays painted.
    EXPECT_EQ(PaintedCount(*drawing), 1);

    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(TreeBytes(*drawing), before);
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(drawing->GetLayerCount(), layers + 1);
}

TEST_F(CenterLineExtractorTest, ASelectedRegionLosesItsPaintAndTheNewLayerJoinsTheSelection)
{
    ASSERT_NE(drawing, nullptr);
    AddLayer({Rectangle(100, 200, 500, 260), Rectangle(100, 400, 500, 460)});
    Paint(300, 230);
    Paint(300, 430);
    ASSERT_EQ(PaintedCount(*drawing), 2);
    tools->OnSelectTool();
    Down(300, 230);
    Up(300, 230);
    ASSERT_FALSE(tools->GetSelection().GetPaintedZoneSelection().IsEmpty());
    int const layers = drawing->GetLayerCount();
    std::size_t const steps = Undo().GetUndoCount();

    tools->OnCommandExtractCenterline();
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    ASSERT_EQ(drawing->GetLayerCount(), layers + 1);
    GR_Layer const* const lines = drawing->GetLayers().back();
    ASSERT_FALSE(lines->GetStrokes().empty());
    GR_Box2d box;
    for (GR_VectorStroke const* const stroke : lines->GetStrokes())
        box.Add(stroke->GetBox());
    // Only the selected band's line.
    EXPECT_NEAR(box.GetCenter().y, 600.0 - 230.0, 5.0);
    EXPECT_EQ(PaintedCount(*drawing), 1);
    EXPECT_TRUE(tools->GetSelection().GetPaintedZoneSelection().IsInSelection(lines->GetStrokes().front()));

    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(drawing->GetLayerCount(), layers);
    EXPECT_EQ(PaintedCount(*drawing), 2);
}

TEST_F(CenterLineExtractorTest, WithoutPaintedRegionsNothingHappens)
{
    ASSERT_NE(drawing, nullptr);
    AddLayer({Rectangle(100, 200, 500, 260)});
    std::size_t const steps = Undo().GetUndoCount();
    std::vector<unsigned char> const before = TreeBytes(*drawing);
    tools->OnCommandExtractCenterline();
    EXPECT_EQ(Undo().GetUndoCount(), steps);
    EXPECT_EQ(TreeBytes(*drawing), before);
}

} // namespace dt_center_line_extractor_test
