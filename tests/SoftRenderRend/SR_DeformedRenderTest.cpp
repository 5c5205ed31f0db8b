// Drawings bent by bones in software images (the drawing decorators install the deformation interface of a
// drawing for its call, and the renderer bends regions, lines and images with it), and text layers drawn
// through the text drawer.

#include "SR_BitMapRenderer.h"

#include "AS_CellIteratorObservable.h"
#include "BM_PixelMap.h"
#include "BM_ZVTBitmap.h"
#include "CM_Color.h"
#include "CM_Palette.h"
#include "GR_BitmapDrawingObj.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_DeformedData.h"
#include "GR_DiscretizeAndShadeDrawingInterface.h"
#include "GR_DrawingObjDecorator.h"
#include "GR_QueuedCanvasOperationManager.h"
#include "GR_TextLayer.h"
#include "GR_TextLayerDrawer.h"
#include "GR_TopologyEngine.h"
#include "GR_VectorModel.h"
#include "GR_VectorStroke.h"
#include "RenderTestSupport.h"
#include "SR_BitMapCanvas.h"
#include "TextTestSupport.h"
#include "TracingCanvas.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace sr_deformed_render_test
{
using namespace render_test;
using namespace GR_Deform;

namespace
{
constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kRed = 0xFFFF0000u;

// Shows world units per pixel at the given scale, with the world origin at pixel (ox, oy) from the bottom
// left corner.
void SetView(CGraphicOps& ops, int size, double unitsPerPixel, double ox, double oy)
{
    VS_Matrix projection;
    float const s = float(2.0 / (unitsPerPixel * size));
    projection.ScaleMatrix(s, s, 1.0f);
    projection.Translate(float(-1.0 + 2.0 * ox / size), float(-1.0 + 2.0 * oy / size), 0.0f);
    ops.SetProjectionMatrix(projection);
}

InfluenceInfo Infinite()
{
    InfluenceInfo zone;
    zone.m_influenceType = eInfinite;
    return zone;
}

Bone MakeBone(double x, double y, double dx, double dy)
{
    return Bone(GR_Point2d(x, y), GR_Vector2d(dx, dy));
}

// Two bones along x, 1000 units each from the origin, the second posed as given.
Deformation Arm(Bone const& posedSecond)
{
    Deformation d;
    Bone const upper = MakeBone(0, 0, 1000, 0);
    d.addBone(upper, upper, Infinite(), true);
    d.addBone(MakeBone(1000, 0, 1000, 0), posedSecond, Infinite(), false);
    d.finalize();
    return d;
}

// A software image of 120 x 120 pixels, 20 world units a pixel, the world origin at pixel (10, 10), with the
// software renderer as the context's renderer in a frame renderer.
class SoftFrame : public ::testing::Test
{
protected:
    static constexpr int kSize = 120;

    SoftFrame() : context(&canvas, kSize, kSize)
    {
        palettes.AttachTo(context.Ops());
        SetView(context.Ops(), kSize, 20.0, 10.0, 10.0);
        EXPECT_TRUE(canvas.Create(kSize, kSize, 32));
        canvas.SetBackground(VS_RGBA(255, 255, 255, 255));
        renderer.Attach(&canvas);
        m_previous = context.Part()->m_renderer;
        context.Part()->m_renderer = &renderer;
        context.Part()->m_frameRendering = true;
        context.Ops().m_deformationCache = &cache;
        AS_GlobalCellIteratorObservable.SetCurrentFrame(0);
    }
    ~SoftFrame() override
    {
        context.Part()->m_renderer = m_previous;
        context.Part()->m_frameRendering = false;
        cache.clear();
    }

    bool Render(GR_DrawingObj* drawing)
    {
        EXPECT_TRUE(canvas.BeginDraw(false, true, false));
        renderer.StartNewImage();
        GR_DrawingObjDecoratorFactory::GetDecorator(drawing)->Draw(context.Ops());
        return renderer.FinishImage(nullptr);
    }

    // The pixel under a world point.
    QRgb At(double x, double y) const
    {
        return canvas.GetImage()->pixel(int(std::floor(x / 20.0 + 10.0)),
                                        kSize - 1 - int(std::floor(y / 20.0 + 10.0)));
    }

    SR_BitMapCanvasQImage canvas;
    RenderContext context;
    Palettes palettes;
    GR_DeformedDrawingInfoCache cache;
    SR_BitMapRenderer renderer{false, false, false, false, true, true, false};

private:
    GR_RendererAdaptor* m_previous = nullptr;
};

// A 2000 x 200 bar along the two bones; bent, its second half stands up at x = 1000.
class SoftBentBar : public SoftFrame
{
protected:
    SoftBentBar() : record{Arm(MakeBone(1000, 0, 0, 1000)), VS_Matrix::CreateIdentity()}
    {
        context.Ops().m_deformation = &record;
    }

    CGraphicOps::DeformationRecord record;
    TestDrawing drawing;
};
} // namespace

TEST_F(SoftBentBar, TheRegionsAndLinesOfABentDrawingCoverTheBentPlaces)
{
    drawing.AddSquare(0, -100, 2000, 100);
    drawing.PaintStrokes(kRedId);
    // Flat without bones, bent with them.
    record.first = Deformation();
    ASSERT_TRUE(Render(&drawing.Drawing()));
    EXPECT_EQ(At(500, 0), kRed);
    EXPECT_EQ(At(1500, 0), kRed);
    EXPECT_EQ(At(1000, 600), kWhite);

    record.first = Arm(MakeBone(1000, 0, 0, 1000));
    ASSERT_TRUE(Render(&drawing.Drawing()));
    struct Case
    {
        double x, y;
        QRgb expected;
    };
    Case const cases[] = {
        {500, 0, kRed},    {1000, 600, kRed},  {950, 900, kRed},    {1040, 300, kRed},
        {1500, 0, kWhite}, {500, 500, kWhite}, {1400, 600, kWhite}, {1000, 1300, kWhite},
    };
    for (Case const& c : cases)
        EXPECT_EQ(At(c.x, c.y), c.expected) << c.x << ", " << c.y;
    EXPECT_EQ(context.Ops().m_drawingInterface, nullptr);

    // A line of the bar bends with it, densified between its two points: its far end stands up too.
    TestDrawing lined;
    lined.AddStroke({GR_Point2d(0, 0), GR_Point2d(2000, 0)},
                    GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(kRedId), 60.0f, true));
    ASSERT_TRUE(Render(&lined.Drawing()));
    EXPECT_EQ(At(500, 0), kRed);
    EXPECT_EQ(At(1000, 500), kRed);
    EXPECT_EQ(At(1000, 800), kRed);
    EXPECT_EQ(At(1500, 0), kWhite);
}

TEST_F(SoftBentBar, AGradientFollowsTheBendUnlessItsColourIsDeformable)
{
    // Blue to white along x over the bar's rest length: red and green are 255 x (x / 2000).
    drawing.AddSquare(0, -100, 2000, 100);
    UT_SharedPtr<GR_Color> const colour =
        GR_Color::CreateWith(CM_ColorId_t(kGradientId), GR_Matrix2x3(2000, 0, 0, 2000, 0, 0));
    for (GR_VectorStroke* stroke : drawing.Layer().GetStrokes())
    {
        stroke->SetColor(GR_StrokeAttributes::StrokeSide(0), colour);
        stroke->SetColor(GR_StrokeAttributes::StrokeSide(1), colour);
    }
    drawing.Layer().UpdateTopology();
    for (GR_Contour* contour = drawing.Layer().GetContourBegin(); contour;
         contour = drawing.Layer().GetNextContour(contour, false))
        if (!contour->IsOutlineContour())
            contour->SetInsideColor(colour);
    CM_BaseColorObj* gradient = palettes.list.GetPalette(0)->GetColor(CM_ColorId_t(kGradientId));
    ASSERT_NE(gradient, nullptr);

    struct Case
    {
        bool deformable;
        double x, y;
        int red; // expected red channel, within 16
    };
    Case const cases[] = {
        // Following the bend: the standing half shows the colours of the bar's far half.
        {false, 500, 0, 64},
        {false, 1000, 500, 191},
        {false, 1000, 900, 242},
        // A deformable colour stays where the drawing's space has it.
        {true, 500, 0, 64},
        {true, 1000, 500, 128},
        {true, 1000, 900, 128},
    };
    for (bool const deformable : {false, true})
    {
        gradient->SetDeformable(deformable);
        ASSERT_TRUE(Render(&drawing.Drawing()));
        for (Case const& c : cases)
            if (c.deformable == deformable)
            {
                QRgb const pixel = At(c.x, c.y);
                EXPECT_NEAR(qRed(pixel), c.red, 16) << deformable << ": " << c.x << ", " << c.y;
                EXPECT_EQ(qBlue(pixel), 255) << deformable << ": " << c.x << ", " << c.y;
            }
    }
    gradient->SetDeformable(true);
}

TEST_F(SoftBentBar, ABitmapDrawingUnderBonesThatBindNothingOfItShowsAsItIs)
{
    // The decorators give a bitmap drawing an interface with nothing bound: the image is drawn unbent.
    auto* pixels = new BM_PixelMap<BM_PixelRgba32>(200, 100);
    for (unsigned y = 0; y < 100; ++y)
        for (unsigned x = 0; x < 200; ++x)
        {
            unsigned char* p = pixels->GetPixelAddressAt(x, y);
            p[0] = 255;
            p[1] = 0;
            p[2] = 0;
            p[3] = 255;
        }
    GR_BitmapDrawingObj bitmap;
    bitmap.SetBitmap(new BM_ZVTBitmap(pixels));
    ASSERT_TRUE(Render(&bitmap));
    // 5000 x 2500 units about the origin.
    for (auto const& [x, y] : {std::pair{0.0, 0.0}, std::pair{2000.0, 1000.0}, std::pair{-150.0, 1000.0},
                               std::pair{1500.0, -150.0}})
        EXPECT_EQ(At(x, y), kRed) << x << ", " << y;
    EXPECT_EQ(At(1000.0, 1300.0), kWhite);
    EXPECT_EQ(context.Ops().m_drawingInterface, nullptr);
}

namespace
{
// Bends by turning everything a quarter turn anticlockwise about the origin: a bend whose result is known
// in every point. The renderer asks it only for what an image needs.
class QuarterTurn : public GR_DiscretizeAndShadeDrawingInterface
{
public:
    unsigned discretize(double, GR_VectorStroke const*, std::vector<GR_Point2d>&) override { return 0; }
    GR_Delaunay::StrokePointMap* GetStrokeMapPtr() override { return &m_strokes; }
    GR_Box2d getBox() const override { return GR_Box2d(); }
    void getDiscretizedBoxContourWithDeformation(GR_Box2d const&, std::vector<GR_Point2d>&) override {}
    GR_VectorDrawingObj* getSoftRenderVectorDrawing() override { return nullptr; }
    void initSettings(GR_Delaunay::Settings&) override {}
    int deformPoints(GR_Point2d* points, int count) override
    {
        for (int i = 0; i < count; ++i)
            points[i] = GR_Point2d(-points[i].y, points[i].x);
        return count;
    }
    void sortTriangles(GR_Delaunay::Triangulation&, CGraphicOps&) override { ++sorted; }

    int sorted = 0;

private:
    GR_Delaunay::StrokePointMap m_strokes;
};
} // namespace

TEST_F(SoftFrame, ABentImageCarriesItsPixelsAlongTheBend)
{
    // 200 x 100 pixels, red on the left half and blue on the right: 5000 x 2500 world units about the origin.
    SetView(context.Ops(), kSize, 50.0, 60.0, 60.0);
    auto* pixels = new BM_PixelMap<BM_PixelRgba32>(200, 100);
    for (unsigned y = 0; y < 100; ++y)
        for (unsigned x = 0; x < 200; ++x)
        {
            unsigned char* p = pixels->GetPixelAddressAt(x, y);
            p[0] = x < 100 ? 255 : 0;
            p[1] = 0;
            p[2] = x < 100 ? 0 : 255;
            p[3] = 255;
        }
    BM_ZVTBitmap image(pixels);
    QuarterTurn turn;
    context.Ops().m_drawingInterface = &turn;
    ASSERT_TRUE(canvas.BeginDraw(false, true, false));
    renderer.StartNewImage();
    renderer.DrawImage(context.Ops(), &image);
    context.Ops().m_drawingInterface = nullptr;
    ASSERT_TRUE(renderer.FinishImage(nullptr));
    EXPECT_EQ(turn.sorted, 1);

    // Turned: the left half lies below the origin and the right half above, 2500 wide and 5000 high.
    auto at = [&](double x, double y)
    {
        return canvas.GetImage()->pixel(int(std::floor(x / 50.0 + 60.0)),
                                        kSize - 1 - int(std::floor(y / 50.0 + 60.0)));
    };
    EXPECT_EQ(at(0, -1500), kRed);
    EXPECT_EQ(at(-1000, -2300), kRed);
    EXPECT_EQ(at(0, 1500), 0xFF0000FFu);
    EXPECT_EQ(at(1000, 2300), 0xFF0000FFu);
    EXPECT_EQ(at(2000, 0), kWhite);
    EXPECT_EQ(at(-2000, 1000), kWhite);
    EXPECT_EQ(at(0, 2700), kWhite);
}

TEST(SR_TextTest, TextCoversThePixelsTheVectorRendererCovers)
{
    int const font = texttest::TestFontIndex();
    ASSERT_GE(font, 0) << "DejaVu Sans cannot be loaded from " << texttest::TestFontPath();
    int const kWidth = 240, kHeight = 240;
    // The glyph drawings' regions come from the real topology engine.
    GR_TopologyEngine::Install();
    GR_VectorModel::Install();
    GR_TextLayer layer;
    layer.setFont(static_cast<unsigned>(font));
    layer.setSize(36);
    layer.setFillColor(CM_ColorId_t(kRedId));
    // Glyphs of one outline each (the topology engine's regions of glyphs with counters are not checked
    // here).
    for (char const c : std::string("cz"))
        layer.insertCharacter(static_cast<unsigned short>(c));
    layer.setTransform(GR_Matrix2x3(1, 0, 0, 1, 10, 20));

    // The vector renderer's triangles, in the glyph drawing's space.
    TracingCanvas tracing;
    RenderContext vector(&tracing, kWidth, kHeight);
    Palettes vectorPalettes;
    vectorPalettes.AttachTo(vector.Ops());
    // Drawings are built on the canvas once the queue is processed, and drawn from then on.
    GR_TextLayerDrawer::GetInstance().DrawImage(&layer, vector.Ops());
    GR_QueuedCanvasOperationManager::GetInstance()->OnProcessQueuedCanvasOperations();
    tracing.Clear();
    GR_TextLayerDrawer::GetInstance().DrawImage(&layer, vector.Ops());
    ASSERT_FALSE(tracing.m_draws.empty());

    // The software image, one world unit a pixel.
    SR_BitMapCanvasQImage canvas;
    ASSERT_TRUE(canvas.Create(kWidth, kHeight, 32));
    canvas.SetBackground(VS_RGBA(255, 255, 255, 255));
    ASSERT_TRUE(canvas.BeginDraw(false, true, false));
    RenderContext soft(&canvas, kWidth, kHeight);
    Palettes softPalettes;
    softPalettes.AttachTo(soft.Ops());
    SR_BitMapRenderer renderer(false, false, false, false, true, true, false);
    renderer.Attach(&canvas);
    GR_RendererAdaptor* const previous = soft.Part()->m_renderer;
    soft.Part()->m_renderer = &renderer;
    renderer.StartNewImage();
    renderer.DrawText(soft.Ops(), &layer);
    ASSERT_TRUE(renderer.FinishImage(nullptr));
    soft.Part()->m_renderer = previous;

    // The same ink as the vector renderer's triangles (the painted coverage summed), in the glyphs' place
    // moved by the layer's transform.
    double area = 0.0;
    for (auto const& draw : tracing.m_draws)
        area += TriangleArea(draw.vertices);
    GR_Box2d const glyphs = layer.getDrawing(&soft.Ops())->GetWorldBBox();
    double ink = 0.0;
    int left = kWidth, right = -1, top = kHeight, bottom = -1;
    QImage const& image = *canvas.GetImage();
    for (int row = 0; row < kHeight; ++row)
        for (int column = 0; column < kWidth; ++column)
        {
            // Red text on white: the green missing is the coverage.
            int const missing = 255 - qGreen(image.pixel(column, row));
            ink += missing / 255.0;
            if (missing > 127)
            {
                left = std::min(left, column);
                right = std::max(right, column);
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
        }
    EXPECT_GT(area, 3000.0);
    EXPECT_NEAR(ink, area, area * 0.02);
    EXPECT_NEAR(left, glyphs.GetMin().x + 10.0, 1.5);
    EXPECT_NEAR(right + 1, glyphs.GetMax().x + 10.0, 1.5);
    EXPECT_NEAR(kHeight - 1 - bottom, glyphs.GetMin().y + 20.0, 1.5);
    EXPECT_NEAR(kHeight - top, glyphs.GetMax().y + 20.0, 1.5);
}

} // namespace sr_deformed_render_test
