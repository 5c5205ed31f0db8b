// Feather Edges on a real drawing painted with the paint tool: bands of corrected colours round the selected
// region, one undo step that takes the drawing back byte for byte, and nothing at all when the dialog or the
// progress window is cancelled.

#include "DT_EdgeSoftener.h"
#include "BM_PixelMap.h"
#include "CDopeSheetObj.h"
#include "CM_Color.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CM_Texture.h"
#include "DT_DrawingSelection.h"
#include "DT_Selection.h"
#include "DT_ToolContext.h"
#include "DT_ToolsSettings.h"
#include "DrawToolFixture.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "GUT_CmdUI.h"
#include "UT_MessageHandler.h"
#include "UT_UndoRedoManager.h"
#include "VS_PickingCanvas.h"

#include <cmath>
#include <set>
#include <vector>

namespace dt_edge_softener_test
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

struct BandCase
{
    int bands;
    int k;
    float expected;
};

class BandCorrectionTest : public ::testing::TestWithParam<BandCase>
{
};

TEST_P(BandCorrectionTest, TheAlphaFactorRisesFromTheWidestBandToTheNarrowest)
{
    BandCase const& c = GetParam();
    EXPECT_FLOAT_EQ(DT_EdgeSoftener::BandCorrection(c.bands, c.k), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Bands, BandCorrectionTest,
                         ::testing::Values(BandCase{10, 10, 0.09f}, BandCase{10, 9, 0.18f},
                                           BandCase{10, 5, 0.54f}, BandCase{10, 1, 0.90f},
                                           BandCase{1, 1, 0.50f}, BandCase{3, 3, 0.25f},
                                           BandCase{3, 1, 0.75f}));
} // namespace

class EdgeSoftenerTest : public DrawToolTest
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
        red = dynamic_cast<CM_Color*>(palette->GetColorAt(0));
        CPenStyle pen = tools->GetVectorToolContext()->GetPenStyle();
        pen.SetColorID(red->GetColorId());
        tools->GetVectorToolContext()->SetPenStyle(pen);
        tools->GrabToolSettings().SetGapValue(DT_ToolsSettings::eGapDisabled);
        drawing = MakeDrawing(0);
        AddLayer({Rectangle(300, 250, 500, 350)});
        tools->OnPaintTool();
        Down(400, 300);
        Up(400, 300);
        tools->OnSelectTool();
        Down(400, 300);
        Up(400, 300);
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

    int Corrections() const
    {
        int count = 0;
        CM_ColorId_t id;
        for (int k = 1; k <= app.softenCount; ++k)
            count += red->FindCorrection(DT_EdgeSoftener::BandCorrection(app.softenCount, k), id) ? 1 : 0;
        return count;
    }

    void Accept(int count, int width, int cancelAfter = -1)
    {
        app.softenAccepted = true;
        app.softenCount = count;
        app.softenWidth = width;
        app.softenCancelAfter = cancelAfter;
    }

    VS_PickingCanvas picking{800, 600, false};
    CM_Palette* palette = nullptr;
    CM_Color* red = nullptr;
    GR_VectorDrawingObj* drawing = nullptr;
};

TEST_F(EdgeSoftenerTest, TheCommandIsEnabledForASelectedPaintedRegion)
{
    ASSERT_NE(drawing, nullptr);
    ASSERT_FALSE(tools->GetSelection().GetPaintedZoneSelection().IsEmpty());
    GUT_CmdUI ui;
    tools->OnUpdateCommandSoftenEdges(&ui);
    EXPECT_TRUE(ui.m_enabled);
    tools->GetSelection().GetPaintedZoneSelection().Clear();
    tools->OnUpdateCommandSoftenEdges(&ui);
    EXPECT_FALSE(ui.m_enabled);
}

TEST_F(EdgeSoftenerTest, TenBandsOfWidthFiveFadeTheRegionOutAndOneUndoTakesAllBack)
{
    ASSERT_NE(drawing, nullptr);
    ASSERT_FALSE(tools->GetSelection().GetPaintedZoneSelection().IsEmpty());
    std::vector<unsigned char> const before = TreeBytes(*drawing);
    int const colours = palette->GetNumberOfColors();
    int const layers = drawing->GetLayerCount();
    std::size_t const steps = Undo().GetUndoCount();
    Accept(10, 5);

    tools->OnCommandSoftenEdges();
    EXPECT_TRUE(app.softenShown);
    EXPECT_TRUE(app.softenHidden);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Feather Edges"));
    // Ten new corrected colours of the region's colour, 0.09 to 0.90.
    EXPECT_EQ(palette->GetNumberOfColors(), colours + 10);
    EXPECT_EQ(Corrections(), 10);
    EXPECT_GT(drawing->GetLayerCount(), layers);

    // The bands are painted with the corrected colours and the widest reaches 50 units beyond the edge.
    std::set<CM_ColorId_t> used;
    GR_Box2d bands;
    for (GR_Layer* const layer : drawing->GetLayers())
        for (GR_VectorStroke* const stroke : layer->GetStrokes())
            for (GR_StrokeAttributes::StrokeSide const side :
                 {GR_StrokeAttributes::FirstSide, GR_StrokeAttributes::SecondSide})
                if (UT_SharedPtr<GR_Color> const& colour = stroke->GetColor(side))
                    if (colour->GetColorID() != red->GetColorId())
                    {
                        used.insert(colour->GetColorID());
                        bands.Add(stroke->GetBox());
                    }
    EXPECT_EQ(used.size(), 10u);
    ASSERT_FALSE(bands.IsEmpty());
    EXPECT_NEAR(bands.GetMin().x, 250.0, 15.0);
    EXPECT_NEAR(bands.GetMax().x, 550.0, 15.0);
    EXPECT_NEAR(bands.GetMin().y, 600.0 - 400.0, 15.0);
    EXPECT_NEAR(bands.GetMax().y, 600.0 - 200.0, 15.0);

    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(drawing->GetLayerCount(), layers);
    EXPECT_EQ(TreeBytes(*drawing), before);
    EXPECT_EQ(palette->GetNumberOfColors(), colours);
    EXPECT_EQ(Corrections(), 0);
}

TEST_F(EdgeSoftenerTest, ASecondRunReusesTheCorrectedColours)
{
    ASSERT_NE(drawing, nullptr);
    Accept(4, 3);
    tools->OnCommandSoftenEdges();
    int const colours = palette->GetNumberOfColors();
    EXPECT_EQ(Corrections(), 4);
    tools->OnSelectTool();
    Down(400, 300);
    Up(400, 300);
    tools->OnCommandSoftenEdges();
    EXPECT_EQ(palette->GetNumberOfColors(), colours);
}

class AnnoyingRecorder : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType, UT_String const&, UT_String const& text, UT_String const&,
                      UT_String const&, UT_String const&) override
    {
        texts.push_back(text.ToQString());
        return 1;
    }
    int HandleAnnoyingMessage(MessageType, UT_String const& text, bool&, UT_String const&,
                              UT_String const&) override
    {
        texts.push_back(text.ToQString());
        return 1;
    }
    std::vector<QString> texts;
};

TEST_F(EdgeSoftenerTest, ATexturedRegionIsLeftAloneAndTheTexturesMessageIsShown)
{
    ASSERT_NE(drawing, nullptr);
    auto* const pixels = new BM_PixelMap<BM_PixelRgba32>(8, 8);
    for (unsigned int y = 0; y < 8; ++y)
        for (unsigned int x = 0; x < 8; ++x)
            pixels->SetPixelAt(x, y, BM_PixelRgba32{30, 160, 60, 255});
    auto* const texture = new CM_Texture(palette->GetCurrentStyleId(), UT_String("Grass"), pixels, true);
    palette->AddColor(texture);
    CPenStyle pen = tools->GetVectorToolContext()->GetPenStyle();
    pen.SetColorID(texture->GetColorId());
    tools->GetVectorToolContext()->SetPenStyle(pen);
    tools->OnPaintTool();
    Down(400, 300);
    Up(400, 300);
    tools->OnSelectTool();
    Down(400, 300);
    Up(400, 300);
    ASSERT_FALSE(tools->GetSelection().GetPaintedZoneSelection().IsEmpty());
    std::vector<unsigned char> const before = TreeBytes(*drawing);
    int const colours = palette->GetNumberOfColors();
    AnnoyingRecorder recorder;
    UT_MsgHandlerSetter const setter(&recorder);
    Accept(10, 5);

    tools->OnCommandSoftenEdges();
    EXPECT_EQ(palette->GetNumberOfColors(), colours);
    ASSERT_EQ(recorder.texts.size(), 1u);
    EXPECT_EQ(
        recorder.texts[0],
        QStringLiteral("Feather Edges does not support textures. Textured strokes were ignored.\n[E1179]"));
    // The region keeps its texture and gets no band.
    EXPECT_EQ(TreeBytes(*drawing), before);
}

struct CancelCase
{
    char const* name;
    bool accepted;
    int cancelAfter;
};

class EdgeSoftenerCancelTest : public EdgeSoftenerTest, public ::testing::WithParamInterface<CancelCase>
{
};

TEST_P(EdgeSoftenerCancelTest, CancellingChangesNothingAndLeavesNoUndoOrRedoStep)
{
    ASSERT_NE(drawing, nullptr);
    CancelCase const& c = GetParam();
    std::vector<unsigned char> const before = TreeBytes(*drawing);
    int const colours = palette->GetNumberOfColors();
    std::size_t const steps = Undo().GetUndoCount();
    std::size_t const redos = Undo().GetRedoCount();
    Accept(10, 5, c.cancelAfter);
    app.softenAccepted = c.accepted;

    tools->OnCommandSoftenEdges();
    EXPECT_EQ(TreeBytes(*drawing), before);
    EXPECT_EQ(palette->GetNumberOfColors(), colours);
    EXPECT_EQ(Corrections(), 0);
    EXPECT_EQ(Undo().GetUndoCount(), steps);
    EXPECT_EQ(Undo().GetRedoCount(), redos);
    EXPECT_FALSE(tools->GetSelection().GetPaintedZoneSelection().IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cancel, EdgeSoftenerCancelTest,
                         ::testing::Values(CancelCase{"Dialog", false, -1}, CancelCase{"AtOnce", true, 0},
                                           CancelCase{"AfterThreeBands", true, 4}),
                         [](::testing::TestParamInfo<CancelCase> const& param) { return param.param.name; });

} // namespace dt_edge_softener_test
