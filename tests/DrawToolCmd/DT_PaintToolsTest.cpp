// The paint and unpaint tools on real drawings, picked through the memory picking canvas: regions get and
// lose the current colour, lines are recoloured with the lines joined to them, gaps are bridged as far as the
// gap setting and the zoom allow, Shift+Alt paints every frame, and gradients are placed by the drag.

#include "DT_PaintTools.h"
#include "AS_CellIteratorObservable.h"
#include "AS_DrawingLevelObj.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "CM_Color.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "DT_ToolContext.h"
#include "DT_ToolsSettings.h"
#include "DrawToolFixture.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_DrawingAccess.h"
#include "GR_DrawingObjDecorator.h"
#include "GR_Layer.h"
#include "GR_PickableObj.h"
#include "GR_PickingCanvas.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "UT_MessageHandler.h"
#include "UT_UndoRedoManager.h"
#include "VS_Canvas.h"
#include "VS_Matrix.h"
#include "VS_PickingCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace dt_paint_tools_test
{

using namespace draw_tool_fixture;
using Manager = DT_DrawingToolManager;

namespace
{
GR_StrokeData* Polyline(std::vector<GR_Point2d> const& points, GR_LineStyle const& style)
{
    auto* const data = new GR_StrokeData();
    GR_BezierPath2d path;
    for (GR_Point2d const& point : points)
        path.Append(point, true);
    data->SetPath(path);
    data->SetLineStyle(style);
    return data;
}

// A line of its own: an invisible stroke that closes nothing does not stay in a drawing.
GR_LineStyle Pencil()
{
    return GR_LineStyle(GR_LineStyle::Hairline, CM_ColorId_t(0), 1.0f, true);
}

GR_LineStyle Invisible()
{
    return GR_LineStyle(GR_LineStyle::NoLine, CM_ColorId_t(0), 1.0f, true);
}

// Model y is up: the pixel (x, y) of the view is the model point (x, 600 - y).
GR_Point2d M(double x, double y)
{
    return GR_Point2d(x, 600.0 - y);
}

// The squares' outlines in pixels: an open side of `gap` pixels at the middle of the top edge.
std::vector<GR_StrokeData*> Square(double left, double top, double size, double gap,
                                   GR_LineStyle const& style)
{
    double const right = left + size;
    double const bottom = top + size;
    double const middle = left + size / 2.0;
    if (gap <= 0.0)
        return {
            Polyline({M(left, top), M(right, top), M(right, bottom), M(left, bottom), M(left, top)}, style)};
    return {Polyline({M(middle + gap / 2.0, top), M(right, top), M(right, bottom), M(left, bottom),
                      M(left, top), M(middle - gap / 2.0, top)},
                     style)};
}

std::vector<GR_Contour*> Painted(GR_VectorDrawingObj const& drawing)
{
    std::vector<GR_Contour*> regions;
    for (GR_Layer* const layer : drawing.GetLayers())
        for (auto it = layer->GetComponentBegin(); it != layer->GetComponentEnd(); it.Increment())
            for (UT_SharedPtr<GR_Contour> const& inside : it->GetInsideContours())
                if (inside->GetInsideColor())
                    regions.push_back(inside.get());
    return regions;
}
} // namespace

class PaintToolsTest : public DrawToolTest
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
        UsePen(palette->GetColorAt(0)->GetColorId());
        tools->GrabToolSettings().SetGapValue(DT_ToolsSettings::eGapDisabled);
    }

    void TearDown() override
    {
        view.picking = nullptr;
        DrawToolTest::TearDown();
    }

    void UsePen(CM_ColorId_t const& id)
    {
        CPenStyle pen = tools->GetVectorToolContext()->GetPenStyle();
        pen.SetColorID(id);
        tools->GetVectorToolContext()->SetPenStyle(pen);
    }

    // Adds the records as one layer of the current drawing, outside any undo step.
    GR_Layer* AddLayer(std::vector<GR_StrokeData*> records, GR_Layer::LayerType type = GR_Layer::eBrushLayer)
    {
        GR_DrawingAccess* const access = tools->GetVectorToolContext()->GetCurrentDrawingAccess();
        access->BeginOperations(GR_DrawingAccess::eNormalFill);
        GR_Layer* const layer = access->CreateLayerAbove(records, type, nullptr);
        access->EndOperations(true);
        for (GR_StrokeData* const data : records)
            delete data;
        return layer;
    }

    void Click(int x, int y, PL_Keyboard::Flags flags = PL_Keyboard::Flags())
    {
        Down(x, y, 1.0f, flags);
        Up(x, y, flags);
    }

    CM_ColorId_t AddColour(CM_ColorType type)
    {
        auto* const colour = new CM_Color(CM_StyleId(0), UT_String("c"), type, 0, false);
        palette->AddColor(colour);
        return colour->GetColorId();
    }

    VS_PickingCanvas picking{800, 600, false};
    CM_Palette* palette = nullptr;
};

TEST_F(PaintToolsTest, PaintFillsARegionOnceAndUnpaintClearsIt)
{
    GR_VectorDrawingObj* const drawing = MakeDrawing(0);
    ASSERT_NE(drawing, nullptr);
    AddLayer(Square(100, 100, 200, 0, Invisible()));
    std::size_t const steps = Undo().GetUndoCount();
    CM_ColorId_t const colour = tools->GetVectorToolContext()->GetPenStyle().GetColorID();

    tools->OnPaintTool();
    ASSERT_EQ(tools->GetDrawingToolID(), Manager::ePaintTool);
    Click(200, 200);
    std::vector<GR_Contour*> painted = Painted(*drawing);
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0]->GetInsideColor()->GetColorID(), colour);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Paint Tool"));

    // The same solid colour again changes nothing and leaves no step.
    std::vector<unsigned char> const before = TreeBytes(*drawing);
    Click(200, 200);
    EXPECT_EQ(TreeBytes(*drawing), before);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);

    // Outside every region there is nothing to unpaint.
    tools->OnUnpaintTool();
    Click(600, 500);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    Click(200, 200);
    EXPECT_TRUE(Painted(*drawing).empty());
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Unpaint Tool"));

    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Painted(*drawing).size(), 1u);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_TRUE(Painted(*drawing).empty());
}

// What a picking pass of the drawing names at a pixel, as the paint tool reads it: a stroke, a region or
// nothing. A confined pass is drawn as the tool draws it, only the shapes that may reach the pixel; the
// count of lit pixels tells how much of the picture the pass drew.
struct PickedThing
{
    GR_VectorStroke const* stroke = nullptr;
    GR_Contour const* contour = nullptr;
    bool operator==(PickedThing const&) const = default;
};

class PickingPass
{
public:
    PickingPass(VS_PickingCanvas& canvas, CGraphicOps const& viewOps, GR_DrawingObj& drawing,
                VS_PixelRect const* confine)
        : m_canvas(canvas), m_ops(viewOps)
    {
        m_ok = m_pass.BeginDrawForPicking(&canvas, m_ops);
        if (!m_ok)
            return;
        m_ops.SetPickMode(CGraphicOps::ePicking);
        canvas.SetCullRect(confine);
        if (GR_DrawingObjDecoratorBase* const decorator =
                GR_DrawingObjDecoratorFactory::GetDecorator(&drawing))
            decorator->Draw(m_ops);
        canvas.SetCullRect(nullptr);
        m_pass.EndDraw();
    }
    ~PickingPass()
    {
        if (m_ok)
            m_pass.EndPicking();
    }
    bool Ok() const { return m_ok; }
    PickedThing At(int x, int y)
    {
        PickedThing thing;
        GR_PickableObj* const picked = m_pass.PickAt(x, y, 0);
        if (auto const* const line = dynamic_cast<GR_StyledStrokeData const*>(picked))
            thing.stroke = line->GetStroke();
        else if (auto const* const solid = dynamic_cast<GR_SolidContourData const*>(picked))
            thing.contour = solid->GetContour();
        return thing;
    }
    // How many objects the pass numbered.
    std::size_t Numbered() { return m_pass.GetPickingTransform().GetPickableCount(); }
    int LitPixels()
    {
        int lit = 0;
        for (unsigned y = 0; y < m_canvas.GetHeight(); ++y)
            for (unsigned x = 0; x < m_canvas.GetWidth(); ++x)
            {
                VS_RGBA const pixel = m_canvas.GetPixel(x, y);
                lit += (pixel.r | pixel.g | pixel.b) != 0 ? 1 : 0;
            }
        return lit;
    }

private:
    VS_PickingCanvas& m_canvas;
    CGraphicOps m_ops;
    GR_PickingCanvas m_pass;
    bool m_ok = false;
};

TEST_F(PaintToolsTest, APickingPassConfinedToThePressedPixelNamesWhatTheWholePassNames)
{
    GR_VectorDrawingObj* const drawing = MakeDrawing(0);
    ASSERT_NE(drawing, nullptr);
    CM_ColorId_t const ink = palette->GetColorAt(1)->GetColorId();
    // Crossing lines of many widths, the widest beyond what a confined pass may skip by its vertices, over
    // closed squares whose regions lie under and between them.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(0.0, 800.0);
    std::uniform_real_distribution<double> y(0.0, 600.0);
    std::vector<GR_StrokeData*> squares;
    for (int i = 0; i < 12; ++i)
        for (GR_StrokeData* const side : Square(20.0 + 64.0 * i, 40.0 + 40.0 * (i % 5), 56.0, 0, Invisible()))
            squares.push_back(side);
    AddLayer(squares);
    // Painted regions are what a pass draws of them.
    tools->OnPaintTool();
    for (int i = 0; i < 12; ++i)
        Click(48 + 64 * i, 68 + 40 * (i % 5));
    ASSERT_EQ(Painted(*drawing).size(), 12u);
    std::vector<GR_StrokeData*> lines;
    for (int i = 0; i < 48; ++i)
    {
        float const width = 1.0f + float(i % 24);
        lines.push_back(Polyline({M(x(random), y(random)), M(x(random), y(random)), M(x(random), y(random))},
                                 GR_LineStyle(GR_LineStyle::Thick, ink, width, true)));
    }
    AddLayer(lines, GR_Layer::eLineLayer);
    AddLayer(Square(300, 300, 200, 0, Invisible()));

    std::vector<UT_Point> samples;
    for (int i = 0; i < 250; ++i)
        samples.push_back(UT_Point(int(x(random)), 1 + int(y(random)) % 599));
    // The corners of a square and the ends of a thick line, where a shape only just reaches the pixel.
    for (int i = 0; i < 12; ++i)
        for (int d : {1, 2, 28, 54, 55})
            samples.push_back(UT_Point(20 + 64 * i + d, 40 + 40 * (i % 5) + d));
    for (GR_VectorStroke const* const stroke : drawing->GetLayerAt(1)->GetStrokes())
    {
        GR_Box2d const box = stroke->GetBox();
        GR_Point2d device;
        view.ops.ModelToDevice(box.GetMin(), device);
        samples.push_back(UT_Point(int(device.x), int(device.y)));
        view.ops.ModelToDevice(box.GetMax(), device);
        samples.push_back(UT_Point(int(device.x), int(device.y)));
    }

    PickingPass whole(picking, view.ops, *drawing, nullptr);
    ASSERT_TRUE(whole.Ok());
    int const wholeLit = whole.LitPixels();
    std::vector<PickedThing> expected;
    int strokes = 0;
    int regions = 0;
    for (UT_Point const& at : samples)
    {
        expected.push_back(whole.At(at.x, at.y));
        strokes += expected.back().stroke ? 1 : 0;
        regions += expected.back().contour ? 1 : 0;
    }
    EXPECT_GT(strokes, 20);
    EXPECT_GT(regions, 20);

    int mostLit = 0;
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        UT_Point const at = samples[i];
        VS_PixelRect const pixel{at.x, at.y, at.x + 1, at.y + 1};
        PickingPass confined(picking, view.ops, *drawing, &pixel);
        ASSERT_TRUE(confined.Ok());
        EXPECT_EQ(confined.At(at.x, at.y), expected[i]) << "at " << at.x << ", " << at.y;
        if (i % 50 == 0)
            mostLit = std::max(mostLit, confined.LitPixels());
    }
    // The confined passes drew far less than the whole picture.
    EXPECT_LT(mostLit, wholeLit / 2);
}

// On a drawing of many small shapes a pass confined to a pixel numbers the few shapes near it, and still
// names what the whole pass names there: pressing the paint tool costs no more on a dense drawing than on
// the shapes around the press.
TEST_F(PaintToolsTest, APickingPassConfinedToAPixelNumbersOnlyTheShapesNearIt)
{
    GR_VectorDrawingObj* const drawing = MakeDrawing(0);
    ASSERT_NE(drawing, nullptr);
    // 20 x 15 squares of 24 pixels, 40 pixels apart, each painted, drawn in visible lines.
    std::vector<GR_StrokeData*> squares;
    for (int row = 0; row < 15; ++row)
        for (int column = 0; column < 20; ++column)
            for (GR_StrokeData* const side : Square(8.0 + 40.0 * column, 8.0 + 40.0 * row, 24.0, 0, Pencil()))
                squares.push_back(side);
    AddLayer(squares);
    GR_Layer* const layer = drawing->GetLayerAt(0);
    ASSERT_NE(layer, nullptr);
    {
        GR_DrawingAccess* const access = tools->GetVectorToolContext()->GetCurrentDrawingAccess();
        access->BeginOperations(GR_DrawingAccess::eNormalFill);
        for (auto it = layer->GetComponentBegin(); it != layer->GetComponentEnd(); it.Increment())
            for (UT_SharedPtr<GR_Contour> const& inside : it->GetInsideContours())
                access->SetContourAndChildrenColor(
                    inside.get(), GR_Color::CreateWith(palette->GetColorAt(1)->GetColorId()));
        access->EndOperations(true);
    }
    ASSERT_EQ(Painted(*drawing).size(), 300u);

    PickingPass whole(picking, view.ops, *drawing, nullptr);
    ASSERT_TRUE(whole.Ok());
    EXPECT_GE(whole.Numbered(), 600u);
    // Inside a square, on its line, between squares, at the view's corner and edge.
    struct Sample
    {
        int x;
        int y;
    };
    Sample const samples[] = {{20, 20},   {8, 20},    {32, 32}, {4, 4},     {420, 300},
                              {428, 308}, {436, 316}, {0, 0},   {799, 599}, {799, 300}};
    // What the whole pass names, read before the confined passes draw over its picture.
    std::vector<PickedThing> expected;
    int regions = 0;
    int lines = 0;
    for (Sample const& at : samples)
    {
        expected.push_back(whole.At(at.x, at.y));
        regions += expected.back().contour ? 1 : 0;
        lines += expected.back().stroke ? 1 : 0;
    }
    std::size_t mostNumbered = 0;
    for (std::size_t i = 0; i < std::size(samples); ++i)
    {
        Sample const at = samples[i];
        VS_PixelRect const pixel{at.x, at.y, at.x + 1, at.y + 1};
        PickingPass confined(picking, view.ops, *drawing, &pixel);
        ASSERT_TRUE(confined.Ok());
        EXPECT_EQ(confined.At(at.x, at.y), expected[i]) << "at " << at.x << ", " << at.y;
        mostNumbered = std::max(mostNumbered, confined.Numbered());
    }
    EXPECT_GE(regions, 3);
    EXPECT_GE(lines, 2);
    EXPECT_LE(mostNumbered, 20u);
}

TEST_F(PaintToolsTest, ALineIsRecolouredWithTheLinesJoinedToItInItsStyle)
{
    GR_VectorDrawingObj* const drawing = MakeDrawing(0);
    ASSERT_NE(drawing, nullptr);
    CM_ColorId_t const old = palette->GetColorAt(1)->GetColorId();
    GR_LineStyle const thick(GR_LineStyle::Thick, old, 6.0f, true);
    GR_LineStyle const other(GR_LineStyle::Thick, old, 2.0f, true);
    AddLayer({Polyline({M(100, 300), M(300, 300)}, thick), Polyline({M(300, 300), M(300, 100)}, thick),
              Polyline({M(300, 100), M(500, 100)}, other)},
             GR_Layer::eLineLayer);

    tools->OnPaintTool();
    Click(200, 300);
    CM_ColorId_t const current = tools->GetVectorToolContext()->GetPenStyle().GetColorID();
    int recoloured = 0;
    int kept = 0;
    for (GR_VectorStroke const* const stroke : drawing->GetLayerAt(0)->GetStrokes())
    {
        if (stroke->GetLineStyle().GetColorID() == current)
        {
            ++recoloured;
            EXPECT_EQ(stroke->GetLineStyle().GetThickness(), 6.0f);
        }
        else
            ++kept;
    }
    EXPECT_EQ(recoloured, 2);
    EXPECT_EQ(kept, 1);

    tools->OnUnpaintTool();
    Click(300, 200);
    int lines = 0;
    for (GR_VectorStroke const* const stroke : drawing->GetLayerAt(0)->GetStrokes())
        lines += stroke->GetLineStyle().IsLine() ? 1 : 0;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Unpaint Tool"));
}

TEST_F(PaintToolsTest, TheGapSettingBridgesOpeningsByScreenPixelsUpToAHundredUnits)
{
    GR_VectorDrawingObj* const drawing = MakeDrawing(0);
    ASSERT_NE(drawing, nullptr);
    AddLayer(Square(100, 100, 200, 6, Pencil()));
    tools->OnPaintTool();

    struct Case
    {
        DT_ToolsSettings::enGapValues gap;
        double epsilon;
        bool filled;
    };
    Case const cases[] = {{DT_ToolsSettings::eGapDisabled, 0.0, false},
                          {DT_ToolsSettings::eGapSmall, 2.0, false},
                          {DT_ToolsSettings::eGapMedium, 4.0, false},
                          {DT_ToolsSettings::eGapLarge, 8.0, true}};
    for (Case const& c : cases)
    {
        tools->GrabToolSettings().SetGapValue(c.gap);
        Click(200, 200);
        EXPECT_NEAR(DT_BasePaintTool::m_epsilon, c.epsilon, 1e-9) << c.gap;
        EXPECT_EQ(DT_BasePaintTool::m_useLineThickness, c.gap != DT_ToolsSettings::eGapDisabled) << c.gap;
        EXPECT_EQ(DT_BasePaintTool::m_minGapArea, 100.0);
        EXPECT_EQ(Painted(*drawing).size(), c.filled ? 1u : 0u) << c.gap;
    }

    // Zoomed far out, 8 pixels are 160 model units: the tolerance stops at 100.
    VS_Matrix projection;
    projection.OrthoMatrix(0.0f, 16000.0f, 12000.0f, 0.0f, -1.0f, 1.0f);
    view.ops.SetProjectionMatrix(projection);
    Click(790, 590);
    EXPECT_EQ(DT_BasePaintTool::m_epsilon, 100.0);

    // The static fill for the paint-unpainted tool never bridges and leaves the switch as it was.
    DT_BasePaintTool::PaintRegionAt(*tools->GetVectorToolContext(), M(200, 200), true);
    EXPECT_EQ(DT_BasePaintTool::m_epsilon, 0.0);
    EXPECT_FALSE(DT_BasePaintTool::m_useLineThickness);
    EXPECT_FALSE(DT_BasePaintTool::m_forceNoAutogapClosing);
}

TEST_F(PaintToolsTest, ShiftAltPaintsTheSpotInEveryDrawingOfTheLevelInOneStep)
{
    GR_VectorDrawingObj* const first = MakeDrawing(0);
    AddLayer(Square(100, 100, 200, 0, Invisible()));
    GR_VectorDrawingObj* const third = MakeDrawing(2);
    AddLayer(Square(150, 150, 100, 0, Invisible()));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    // The first drawing is exposed again at frame 1, frame 3 stays empty, frame 4 has the third again.
    auto* const level = dynamic_cast<AS_DrawingLevelObj*>(vectorLevel);
    ASSERT_NE(level, nullptr);
    level->SetCellDrawingId(level->GetCellDrawingId(0), 1);
    level->SetCellDrawingId(level->GetCellDrawingId(2), 4);
    std::size_t const steps = Undo().GetUndoCount();

    tools->OnPaintTool();
    keys.modifiers = Qt::ShiftModifier | Qt::AltModifier;
    CDrawTool* const paint = tools->GetTool(Manager::eVectorKind, Manager::ePaintTool);
    EXPECT_EQ(paint->GetCursor(UT_Point()), RM_CursorManagerInterface::eAutoPaint);
    Click(200, 200, PL_Keyboard::Flags::FromBits(PL_Keyboard::Flags::kShift | PL_Keyboard::Flags::kOption));
    keys.modifiers = Qt::NoModifier;
    EXPECT_EQ(paint->GetCursor(UT_Point()), RM_CursorManagerInterface::ePaint);
    EXPECT_EQ(Painted(*first).size(), 1u);
    EXPECT_EQ(Painted(*third).size(), 1u);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_TRUE(Painted(*first).empty());
    EXPECT_TRUE(Painted(*third).empty());
}

TEST_F(PaintToolsTest, GradientsArePlacedByTheDragOrByTheRegionsBox)
{
    GR_VectorDrawingObj* const drawing = MakeDrawing(0);
    ASSERT_NE(drawing, nullptr);
    AddLayer(Square(100, 100, 200, 0, Invisible()));
    CM_ColorId_t const linear = AddColour(eLinearGradient);
    CM_ColorId_t const radial = AddColour(eRadialGradient);
    tools->OnPaintTool();
    auto* const tool =
        dynamic_cast<DT_BasePaintTool*>(tools->GetTool(Manager::eVectorKind, Manager::ePaintTool));
    ASSERT_NE(tool, nullptr);

    // A drag: the gradient's axis runs from the press to the release.
    UsePen(linear);
    Down(150, 200);
    EXPECT_TRUE(tool->IsDragging());
    EXPECT_TRUE(Painted(*drawing).empty());
    Move({{250, 200}});
    Up(250, 200);
    std::vector<GR_Contour*> painted = Painted(*drawing);
    ASSERT_EQ(painted.size(), 1u);
    GR_Matrix2x3 const along = painted[0]->GetInsideColor()->GetMatrix();
    EXPECT_NEAR(along.GetOrigin().x, 150.0, 1e-9);
    EXPECT_NEAR(along.GetOrigin().y, 400.0, 1e-9);
    EXPECT_NEAR(along.GetXAxis().x, 100.0, 1e-9);
    EXPECT_NEAR(along.GetXAxis().y, 0.0, 1e-9);

    // A click places it with the box's default; the same gradient again is placed anew.
    Click(200, 200);
    painted = Painted(*drawing);
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0]->GetInsideColor()->GetMatrix(),
              GR_Color::GetDefaultMatrix(painted[0]->GetBox(), eLinearGradient));

    // A radial click centres on the click and reaches the farther corner of the box.
    UsePen(radial);
    Click(130, 260);
    painted = Painted(*drawing);
    ASSERT_EQ(painted.size(), 1u);
    GR_Matrix2x3 const round = painted[0]->GetInsideColor()->GetMatrix();
    EXPECT_NEAR(round.GetOrigin().x, 130.0, 1e-9);
    EXPECT_NEAR(round.GetOrigin().y, 340.0, 1e-9);
    GR_Box2d const box = painted[0]->GetBox();
    EXPECT_NEAR(round.GetXAxis().GetLength(), std::hypot(box.GetMax().x - 130.0, box.GetMax().y - 340.0),
                1e-9);

    // Shift snaps the drag to 15 degrees.
    UsePen(linear);
    Down(150, 200, 1.0f, PL_Keyboard::Flags::FromBits(PL_Keyboard::Flags::kShift));
    Up(250, 197, PL_Keyboard::Flags::FromBits(PL_Keyboard::Flags::kShift));
    painted = Painted(*drawing);
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_NEAR(painted[0]->GetInsideColor()->GetMatrix().GetXAxis().y, 0.0, 1e-9);
}

namespace
{
// Counts the suppressible messages the tools give.
class CountingHandler : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType, UT_String const&, UT_String const&, UT_String const&, UT_String const&,
                      UT_String const&) override
    {
        return 0;
    }
    int HandleAnnoyingMessage(MessageType, UT_String const& text, bool&, UT_String const&,
                              UT_String const&) override
    {
        texts.push_back(text.ToQString());
        return 0;
    }
    std::vector<QString> texts;
};

std::vector<UT_Point> Line(UT_Point from, UT_Point to, int step)
{
    std::vector<UT_Point> points;
    int const dx = to.x - from.x;
    int const dy = to.y - from.y;
    int const count = std::max(std::abs(dx), std::abs(dy)) / step;
    for (int i = 1; i <= count; ++i)
        points.emplace_back(from.x + dx * i / count, from.y + dy * i / count);
    return points;
}

GR_Layer* LastLayer(GR_VectorDrawingObj const& drawing)
{
    return drawing.GetLayerCount() ? drawing.GetLayerAt(drawing.GetLayerCount() - 1) : nullptr;
}
} // namespace

class RegionToolsTest : public PaintToolsTest
{
protected:
    void Gesture(std::vector<UT_Point> const& points, PL_Keyboard::Flags flags = PL_Keyboard::Flags())
    {
        Down(points.front().x, points.front().y, 1.0f, flags);
        Move(std::vector<UT_Point>(points.begin() + 1, points.end()), 1.0f, flags);
        Up(points.back().x, points.back().y, flags);
    }

    CountingHandler messages;
    UT_MsgHandlerSetter setter{&messages};
};

TEST_F(RegionToolsTest, TheStrokeToolAddsOneInvisibleStrokeLayerAndTellsWhenStrokesAreHidden)
{
    GR_VectorDrawingObj* const drawing = MakeDrawing(0);
    ASSERT_NE(drawing, nullptr);
    tools->SelectTool(Manager::eStrokeTool);
    ASSERT_EQ(tools->GetDrawingToolID(), Manager::eStrokeTool);
    EXPECT_EQ(tools->GetDrawingTool()->GetCursor(UT_Point()), RM_CursorManagerInterface::eStroke);
    std::size_t const steps = Undo().GetUndoCount();

    // A click adds nothing.
    Gesture({{100, 100}});
    EXPECT_EQ(drawing->GetLayerCount(), 0);
    EXPECT_EQ(Undo().GetUndoCount(), steps);
    EXPECT_TRUE(messages.texts.empty());

    std::vector<UT_Point> path{{100, 100}};
    for (UT_Point const& point : Line({100, 100}, {300, 200}, 4))
        path.push_back(point);
    Gesture(path);
    ASSERT_EQ(drawing->GetLayerCount(), 1);
    GR_Layer const* const layer = drawing->GetLayerAt(0);
    EXPECT_EQ(layer->GetLayerType(), GR_Layer::eStrokeToolLayer);
    ASSERT_EQ(layer->GetStrokes().size(), 1u);
    EXPECT_EQ(layer->GetStrokes().front()->GetLineStyle().GetLineType(), GR_LineStyle::Unpainted);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Stroke Tool"));
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0],
              QStringLiteral("You have added a stroke to the drawing but it will not be visible "
                             "unless you activate Show Strokes from the View menu."));

    tools->GrabToolSettings().SetShowStrokes(true);
    Gesture(path);
    EXPECT_EQ(drawing->GetLayerCount(), 2);
    EXPECT_EQ(messages.texts.size(), 1u);
}

TEST_F(RegionToolsTest, TheCutStrokeSplitsShapesAndNeverMakesADrawing)
{
    tools->OnCutterTool();
    ASSERT_EQ(tools->GetDrawingToolID(), Manager::eCutStrokeTool);
    EXPECT_EQ(tools->GetDrawingTool()->GetCursor(UT_Point()), RM_CursorManagerInterface::eCutter);
    std::vector<UT_Point> across{{50, 200}};
    for (UT_Point const& point : Line({50, 200}, {350, 200}, 5))
        across.push_back(point);
    Gesture(across);
    EXPECT_EQ(CurrentVectorDrawing(), nullptr);

    GR_VectorDrawingObj* const drawing = MakeDrawing(0);
    ASSERT_NE(drawing, nullptr);
    GR_Layer* const square = AddLayer(Square(100, 100, 200, 0, Pencil()));
    ASSERT_NE(square, nullptr);
    int const regions = square->GetContourCount();
    tools->OnCutterTool();
    Gesture(across);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Cu&t Drawing Object"));
    ASSERT_EQ(drawing->GetLayerCount(), 1);
    EXPECT_EQ(drawing->GetLayerAt(0)->GetContourCount(), regions + 1);

    // A cut that meets nothing changes nothing.
    std::vector<unsigned char> const before = TreeBytes(*drawing);
    std::vector<UT_Point> away{{500, 500}};
    for (UT_Point const& point : Line({500, 500}, {700, 500}, 5))
        away.push_back(point);
    Gesture(away);
    EXPECT_EQ(TreeBytes(*drawing), before);
}

TEST_F(RegionToolsTest, CloseGapJoinsTheNearestPointsOfTwoStrokesOnNewAnchors)
{
    GR_VectorDrawingObj* const drawing = MakeDrawing(0);
    ASSERT_NE(drawing, nullptr);
    GR_LineStyle const pencil = Pencil();
    AddLayer({Polyline({M(290, 200), M(290, 400)}, pencil), Polyline({M(310, 200), M(310, 400)}, pencil)},
             GR_Layer::ePencilLayer);
    tools->SelectTool(Manager::eCloseGapTool);
    ASSERT_EQ(tools->GetDrawingToolID(), Manager::eCloseGapTool);
    std::size_t const steps = Undo().GetUndoCount();

    // Along one stroke only: nothing.
    std::vector<UT_Point> along{{295, 220}};
    for (UT_Point const& point : Line({295, 220}, {295, 380}, 2))
        along.push_back(point);
    Gesture(along);
    EXPECT_EQ(drawing->GetLayerCount(), 1);
    EXPECT_EQ(Undo().GetUndoCount(), steps);
    EXPECT_TRUE(messages.texts.empty());

    std::vector<UT_Point> across{{260, 300}};
    for (UT_Point const& point : Line({260, 300}, {340, 300}, 2))
        across.push_back(point);
    Gesture(across);
    ASSERT_EQ(drawing->GetLayerCount(), 2);
    GR_Layer const* const closing = LastLayer(*drawing);
    EXPECT_EQ(closing->GetLayerType(), GR_Layer::eCloseGapLayer);
    ASSERT_EQ(closing->GetStrokes().size(), 1u);
    GR_VectorStroke const* const line = closing->GetStrokes().front();
    EXPECT_EQ(line->GetLineStyle().GetLineType(), GR_LineStyle::Unpainted);
    GR_BezierPath2d const& joined = line->GetBezierPath();
    ASSERT_EQ(joined.GetNumPoints(), 2u);
    EXPECT_NEAR(joined.GetPoint(0).x, 290.0, 1.0 / 1024);
    EXPECT_NEAR(joined.GetPoint(1).x, 310.0, 1.0 / 1024);
    EXPECT_NEAR(joined.GetPoint(0).y, 300.0, 3.0);
    // Each end is an anchor of the stroke it joins.
    int anchored = 0;
    for (GR_VectorStroke const* const stroke : drawing->GetLayerAt(0)->GetStrokes())
    {
        GR_BezierPath2d const& path = stroke->GetBezierPath();
        for (int k = 0; k < path.GetNumPointsOnCurve(); ++k)
        {
            GR_Point2d const anchor = path.GetPoint(unsigned(path.GetOnCurveIndex(k)));
            for (unsigned end = 0; end < 2; ++end)
                if (std::abs(anchor.x - joined.GetPoint(end).x) < 1.0 / 1024 &&
                    std::abs(anchor.y - joined.GetPoint(end).y) < 1.0 / 1024)
                    ++anchored;
        }
    }
    EXPECT_GE(anchored, 2);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Close Gap Tool"));
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(messages.texts.size(), 1u);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(drawing->GetLayerCount(), 1);
}

TEST_F(RegionToolsTest, PaintUnpaintedFillsTheUnpaintedRegionsARectangleMeetsInOneStep)
{
    GR_VectorDrawingObj* const drawing = MakeDrawing(0);
    ASSERT_NE(drawing, nullptr);
    std::vector<GR_StrokeData*> squares;
    for (int i = 0; i < 4; ++i)
        for (GR_StrokeData* const data : Square(100 + 100 * i, 100, 80, 0, Invisible()))
            squares.push_back(data);
    AddLayer(squares);
    CM_ColorId_t const first = palette->GetColorAt(1)->GetColorId();
    CM_ColorId_t const second = palette->GetColorAt(2)->GetColorId();
    UsePen(first);
    tools->OnPaintTool();
    Click(240, 140);
    ASSERT_EQ(Painted(*drawing).size(), 1u);
    std::size_t const steps = Undo().GetUndoCount();

    UsePen(second);
    tools->OnPaintUnpaintedTool();
    ASSERT_EQ(tools->GetDrawingToolID(), Manager::ePaintUnpaintedTool);
    // Gap settings have no effect on this tool.
    tools->GrabToolSettings().SetGapValue(DT_ToolsSettings::eGapLarge);
    EXPECT_EQ(tools->GetDrawingTool()->GetCursor(UT_Point()), RM_CursorManagerInterface::ePaintUnpainted);
    Gesture({{90, 120}, {300, 150}, {490, 160}});
    std::vector<GR_Contour*> const painted = Painted(*drawing);
    ASSERT_EQ(painted.size(), 4u);
    int firsts = 0;
    int seconds = 0;
    for (GR_Contour const* const region : painted)
    {
        firsts += region->GetInsideColor()->GetColorID() == first ? 1 : 0;
        seconds += region->GetInsideColor()->GetColorID() == second ? 1 : 0;
    }
    EXPECT_EQ(firsts, 1);
    EXPECT_EQ(seconds, 3);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Paint Unpainted Tool"));
    EXPECT_EQ(DT_BasePaintTool::m_epsilon, 0.0);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Painted(*drawing).size(), 1u);
}

TEST_F(RegionToolsTest, ALassoInsideALargeRegionPaintsIt)
{
    GR_VectorDrawingObj* const drawing = MakeDrawing(0);
    ASSERT_NE(drawing, nullptr);
    AddLayer(Square(100, 100, 400, 0, Invisible()));
    tools->OnPaintUnpaintedTool();
    PL_Keyboard::Flags const alt = PL_Keyboard::Flags::FromBits(PL_Keyboard::Flags::kOption);
    Gesture({{250, 250}, {300, 250}, {300, 300}, {250, 300}}, alt);
    EXPECT_EQ(Painted(*drawing).size(), 1u);
}

} // namespace dt_paint_tools_test
