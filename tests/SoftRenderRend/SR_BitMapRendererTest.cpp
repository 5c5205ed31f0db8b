#include "SR_BitMapRenderer.h"

#include "BM_PixelMap.h"
#include "BM_ZVTBitmap.h"
#include "CM_Color.h"
#include "CM_GradientData.h"
#include "CM_Palette.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_Layer.h"
#include "RenderTestSupport.h"
#include "SR_BitMapCanvas.h"
#include "SR_Matrix.h"
#include "UT_Progress.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace render_test;

namespace
{
constexpr int kHalfBlueId = 700;

// Cancels when the row it is asked about for the given time comes.
class CancelAt : public UT_Progress
{
public:
    explicit CancelAt(unsigned row) : m_row(row) {}
    void SetRange(unsigned, unsigned, unsigned) override {}
    unsigned GetLower() const override { return 0; }
    unsigned GetUpper() const override { return 0; }
    unsigned GetStep() const override { return 1; }
    void NextStep() override { ++m_steps; }
    bool Cancelled() const override { return m_steps > m_row; }
    void SetPos(unsigned) override {}
    unsigned GetPos() const override { return m_steps; }
    void PeekAndPump() override {}
    void SetMsg(UT_String const&) override {}
    void setCaption(UT_String const&) override {}
    void Show() override {}
    void Hide() override {}

private:
    unsigned m_row;
    unsigned m_steps = 0;
};

// A 100 x 100 white picture, one world unit a pixel (y up: world y is row 99 - y), with the test palette
// and a translucent blue.
struct Scene
{
    Scene() : context(&canvas)
    {
        palettes.AttachTo(context.Ops());
        CM_Palette* palette = palettes.list.GetPalette(0);
        CM_StyleId const day = palette->GetStyleFromNdx(0);
        auto* halfBlue = new CM_Color(day, UT_String("half blue"), CM_Color::eSolidColor, kHalfBlueId, true);
        halfBlue->AddColorMarker(day, CM_GradientData(0.0, CM_Rgba(0, 0, 255, 128)));
        palette->AddColor(halfBlue);
        EXPECT_TRUE(canvas.Create(100, 100, 32));
        canvas.SetBackground(VS_RGBA(255, 255, 255, 255));
        EXPECT_TRUE(canvas.BeginDraw(false, true, false));
        renderer.Attach(&canvas);
    }

    bool Render(UT_Progress* progress = nullptr)
    {
        renderer.StartNewImage();
        renderer.DrawVector(context.Ops(), &drawing.Layer());
        return renderer.FinishImage(progress);
    }

    // The pixel under a world point.
    QRgb At(int x, int y) const { return canvas.GetImage()->pixel(x, 99 - y); }

    SR_BitMapCanvasQImage canvas;
    RenderContext context;
    Palettes palettes;
    TestDrawing drawing;
    SR_BitMapRenderer renderer{false, false, false, false, true, true, false};
};

constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kRed = 0xFFFF0000u;
} // namespace

TEST(SR_BitMapRendererTest, FilledRegionsLandOnTheirPixels)
{
    Scene scene;
    scene.drawing.AddSquare(10, 10, 30, 30);
    scene.drawing.PaintAll(kRedId);
    ASSERT_TRUE(scene.Render());
    EXPECT_EQ(scene.At(20, 20), kRed);
    EXPECT_EQ(scene.At(11, 28), kRed);
    EXPECT_EQ(scene.At(35, 20), kWhite);
    EXPECT_EQ(scene.At(20, 5), kWhite);
    EXPECT_EQ(scene.At(9, 20), kWhite);
}

// Regions of a call share the shading colour of their colour id, each region its own id's: two reds apart,
// a green between them, and a translucent blue that shades as it does alone.
TEST(SR_BitMapRendererTest, RegionsOfOneCallTakeTheColoursOfTheirOwnIds)
{
    struct Square
    {
        double x0;
        int colourId;
    };
    Square const squares[] = {{5, kRedId}, {25, kGreenId}, {45, kRedId}, {65, kHalfBlueId}};
    auto paint = [](Scene& scene, Square const& square)
    {
        GR_Contour* const region = scene.drawing.Layer().FindContainingContour(GR_Point2d(square.x0 + 7, 20));
        ASSERT_NE(region, nullptr);
        region->SetInsideColor(GR_Color::CreateWith(CM_ColorId_t(square.colourId)));
    };
    Scene scene;
    for (Square const& square : squares)
        scene.drawing.AddSquare(square.x0, 10, square.x0 + 14, 30);
    scene.drawing.PaintAll(kRedId);
    for (Square const& square : squares)
        paint(scene, square);
    ASSERT_TRUE(scene.Render());
    Scene alone;
    alone.drawing.AddSquare(squares[3].x0, 10, squares[3].x0 + 14, 30);
    alone.drawing.PaintAll(kRedId);
    paint(alone, squares[3]);
    ASSERT_TRUE(alone.Render());
    EXPECT_EQ(scene.At(12, 20), kRed);
    EXPECT_EQ(scene.At(32, 20), 0xFF00FF00u);
    EXPECT_EQ(scene.At(52, 20), kRed);
    EXPECT_NE(alone.At(72, 20), kWhite);
    EXPECT_EQ(scene.At(72, 20), alone.At(72, 20));
    EXPECT_EQ(scene.At(22, 20), kWhite);
}

TEST(SR_BitMapRendererTest, FinishingWithoutAnImageOrASoftwareCanvasFails)
{
    Scene scene;
    // No image started.
    EXPECT_FALSE(scene.renderer.FinishImage(nullptr));
    // No software canvas attached: nothing is drawn, and an export must not take that for success.
    scene.renderer.Attach(nullptr);
    scene.renderer.StartNewImage();
    scene.renderer.DrawVector(scene.context.Ops(), &scene.drawing.Layer());
    EXPECT_FALSE(scene.renderer.FinishImage(nullptr));
    // Drawing calls outside an image draw nothing and do not fail.
    scene.renderer.DrawVector(scene.context.Ops(), &scene.drawing.Layer());
}

TEST(SR_BitMapRendererTest, CancellingKeepsTheBackgroundBelowTheRow)
{
    Scene scene;
    scene.drawing.AddSquare(0, 0, 100, 100);
    scene.drawing.PaintAll(kRedId);
    CancelAt cancel(10);
    EXPECT_FALSE(scene.Render(&cancel));
    QImage const& image = *scene.canvas.GetImage();
    EXPECT_EQ(image.pixel(50, 9), kRed);
    EXPECT_EQ(image.pixel(50, 10), kWhite);
    EXPECT_EQ(image.pixel(50, 99), kWhite);
}

TEST(SR_BitMapRendererTest, LineTypesAndWidths)
{
    struct Case
    {
        char const* name;
        GR_LineStyle::LineType type;
        float thickness;
        double y;         // world y 50 is the border between pixel rows 49 and 50, 50.5 the centre of row 49
        int expectedRows; // rows at least half covered across the line
    };
    Case const cases[] = {
        {"no line", GR_LineStyle::NoLine, 4, 50, 0},
        {"unpainted line", GR_LineStyle::Unpainted, 4, 50, 0},
        // One pixel wide: one row when on a pixel centre.
        {"hairline, whatever its thickness", GR_LineStyle::Hairline, 6, 50.5, 1},
        // The thickness is the half-width in drawing units: 3 units each side of a pixel border.
        {"thick line", GR_LineStyle::Thick, 3, 50, 6},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.drawing.AddStroke({GR_Point2d(10, c.y), GR_Point2d(90, c.y)},
                                GR_LineStyle(c.type, CM_ColorId_t(kRedId), c.thickness, true));
        ASSERT_TRUE(scene.Render());
        int rows = 0;
        for (int y = 0; y < 100; ++y)
            if (qGreen(scene.canvas.GetImage()->pixel(50, y)) < 128)
                ++rows;
        EXPECT_EQ(rows, c.expectedRows);
    }
}

TEST(SR_BitMapRendererTest, TranslucentLinesOfOneColourDoNotDarkenWhereTheyCross)
{
    Scene scene;
    GR_LineStyle const style(GR_LineStyle::Thick, CM_ColorId_t(kHalfBlueId), 3, true);
    scene.drawing.AddStroke({GR_Point2d(10, 50), GR_Point2d(90, 50)}, style);
    scene.drawing.AddStroke({GR_Point2d(50, 10), GR_Point2d(50, 90)}, style);
    ASSERT_TRUE(scene.Render());
    QRgb const alone = scene.At(30, 50);
    QRgb const crossing = scene.At(50, 50);
    EXPECT_NE(alone, kWhite);
    EXPECT_NEAR(qRed(alone), 127, 2);
    EXPECT_EQ(crossing, alone);
}

TEST(SR_BitMapRendererTest, LineColoursOfOneCallMeetTheirRowsInKeyOrder)
{
    // Red's key is the smaller, so red lies in front of green wherever they cross, whichever starts higher;
    // each line shows on all its rows, and a second image of the same calls is the same.
    Scene scene;
    auto thick = [](int id) { return GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(id), 2, true); };
    scene.drawing.AddStroke({GR_Point2d(10, 80), GR_Point2d(90, 80)}, thick(kGreenId)); // high, green
    scene.drawing.AddStroke({GR_Point2d(30, 90), GR_Point2d(30, 60)}, thick(kRedId));   // across it, red
    scene.drawing.AddStroke({GR_Point2d(10, 20), GR_Point2d(90, 20)}, thick(kRedId));   // low, red
    scene.drawing.AddStroke({GR_Point2d(70, 95), GR_Point2d(70, 5)}, thick(kGreenId));  // through both
    for (int image = 0; image < 2; ++image)
    {
        SCOPED_TRACE(image);
        ASSERT_TRUE(scene.Render());
        struct Point
        {
            int x, y;
            QRgb colour;
        };
        for (Point const& p : {Point{50, 80, 0xFF00FF00u}, Point{30, 70, kRed}, Point{50, 20, kRed},
                               Point{70, 50, 0xFF00FF00u}, Point{70, 8, 0xFF00FF00u}, Point{30, 80, kRed},
                               Point{70, 20, kRed}, Point{70, 80, 0xFF00FF00u}, Point{50, 50, kWhite}})
            EXPECT_EQ(scene.At(p.x, p.y), p.colour) << p.x << ", " << p.y;
    }
}

TEST(SR_BitMapRendererTest, LinesLieInFrontOfTheFillsOfTheirCall)
{
    Scene scene;
    scene.drawing.AddSquare(10, 10, 60, 60,
                            GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(kGreenId), 2, true));
    scene.drawing.PaintAll(kRedId);
    ASSERT_TRUE(scene.Render());
    EXPECT_EQ(scene.At(35, 35), kRed);
    EXPECT_EQ(scene.At(10, 35), 0xFF00FF00u);
}

TEST(SR_BitMapRendererTest, AStencilMaskTakesFillsButNotLines)
{
    Scene scene;
    // The mask: a square with a thick line around it; only its fill makes the mask.
    TestDrawing mask;
    mask.AddSquare(20, 20, 40, 40, GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(kGreenId), 4, true));
    mask.PaintAll(kGreenId);
    scene.drawing.AddSquare(0, 0, 100, 100);
    scene.drawing.PaintAll(kRedId);
    scene.renderer.StartNewImage();
    scene.renderer.BeginStencil(true);
    scene.renderer.DrawVector(scene.context.Ops(), &mask.Layer());
    scene.renderer.EndStencil();
    scene.renderer.DrawVector(scene.context.Ops(), &scene.drawing.Layer());
    scene.renderer.ClearStencil();
    ASSERT_TRUE(scene.renderer.FinishImage(nullptr));
    EXPECT_EQ(scene.At(30, 30), kRed);
    EXPECT_EQ(scene.At(60, 60), kWhite);
    // Where only the mask's line lay, nothing shows.
    EXPECT_EQ(scene.At(30, 41), kWhite);
}

TEST(SR_BitMapRendererTest, TheTransformMapsTheContextsWorldToPixels)
{
    Scene scene;
    SR_Matrix F;
    ASSERT_TRUE(SetTransformation(scene.context.Ops(), VS_Matrix::CreateIdentity(), F));
    GR_Vector2d const origin = F.Transform2D(0, 0);
    GR_Vector2d const corner = F.Transform2D(100, 100);
    EXPECT_NEAR(origin.x, 0, 1e-4);
    EXPECT_NEAR(origin.y, 100, 1e-4);
    EXPECT_NEAR(corner.x, 100, 1e-4);
    EXPECT_NEAR(corner.y, 0, 1e-4);
}

TEST(SR_BitMapRendererTest, AnImageSpansTheWorldWidthCentredOnTheOrigin)
{
    Scene scene;
    // 1 pixel = 50 drawing units: the 200 x 100 image spans 5000 x 2500 units, so 100 x 50 pixels centred on
    // the world origin, which is the canvas's bottom-left corner.
    scene.context.Zoom(0.02f);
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
    BM_ZVTBitmap image(pixels);
    scene.renderer.StartNewImage();
    scene.renderer.DrawImage(scene.context.Ops(), &image);
    ASSERT_TRUE(scene.renderer.FinishImage(nullptr));
    QImage const& picture = *scene.canvas.GetImage();
    EXPECT_EQ(picture.pixel(10, 90), kRed);
    EXPECT_EQ(picture.pixel(49, 76), kRed);
    EXPECT_EQ(picture.pixel(51, 90), kWhite);
    EXPECT_EQ(picture.pixel(10, 73), kWhite);
}

TEST(SR_BitMapRendererTest, FlattenedGroupsShowOnlyTheirFrontMemberWhereMembersOverlap)
{
    for (bool closed : {true, false})
    {
        SCOPED_TRACE(closed);
        Scene scene;
        TestDrawing front;
        front.AddSquare(10, 10, 60, 60);
        front.PaintAll(kHalfBlueId);
        TestDrawing back;
        back.AddSquare(40, 40, 90, 90);
        back.PaintAll(kHalfBlueId);
        scene.renderer.StartNewImage();
        scene.renderer.BeginFlatten(scene.context.Ops(), false);
        scene.renderer.DrawVector(scene.context.Ops(), &back.Layer());
        scene.renderer.DrawVector(scene.context.Ops(), &front.Layer());
        // A group left open is closed into its parent when the image is finished: nothing drawn is lost.
        if (closed)
            scene.renderer.EndFlatten(scene.context.Ops(), false, VS_RGBA());
        ASSERT_TRUE(scene.renderer.FinishImage(nullptr));
        QRgb const single = scene.At(20, 20);
        EXPECT_NE(single, kWhite);
        EXPECT_EQ(scene.At(50, 50), single);
        EXPECT_EQ(scene.At(80, 80), single);
    }
}

TEST(SR_BitMapRendererTest, ALayerDrawnAgainAtTheSamePlaceKeepsItsRegionsOutlines)
{
    Scene scene;
    scene.drawing.AddSquare(10, 10, 30, 30);
    scene.drawing.AddSquare(50, 40, 80, 70);
    scene.drawing.PaintAll(kRedId);
    auto render = [&scene]
    {
        EXPECT_TRUE(scene.canvas.BeginDraw(false, true, false));
        return scene.Render();
    };
    // What a renderer that never drew the layer before makes of it, on a canvas of that size and placing.
    auto fresh = [&scene](unsigned width, unsigned height, VS_Matrix const& model)
    {
        SR_BitMapCanvasQImage canvas;
        EXPECT_TRUE(canvas.Create(width, height, 32));
        canvas.SetBackground(VS_RGBA(255, 255, 255, 255));
        EXPECT_TRUE(canvas.BeginDraw(false, true, false));
        RenderContext context(&canvas);
        scene.palettes.AttachTo(context.Ops());
        canvas.SetModelMatrixImpl(model);
        SR_BitMapRenderer renderer{false, false, false, false, true, true, false};
        renderer.Attach(&canvas);
        renderer.StartNewImage();
        renderer.DrawVector(context.Ops(), &scene.drawing.Layer());
        EXPECT_TRUE(renderer.FinishImage(nullptr));
        return canvas.GetImage()->copy();
    };
    VS_Matrix const identity = VS_Matrix::CreateIdentity();
    VS_Matrix const moved = VS_Matrix::CreateTranslate(VS_Vector(5, 0, 0));

    ASSERT_TRUE(render());
    std::uint64_t const regions = scene.renderer.OutlinedRegionCount();
    EXPECT_EQ(regions, 2u);
    QImage const first = scene.canvas.GetImage()->copy();
    EXPECT_EQ(first, fresh(100, 100, identity));

    struct Step
    {
        char const* what;
        unsigned width, height;
        VS_Matrix const* model;
        bool outlinedAgain;
    };
    Step const steps[] = {
        {"the same place again", 100, 100, &identity, false},
        {"moved", 100, 100, &moved, true},
        {"moved, again", 100, 100, &moved, false},
        {"back where it was", 100, 100, &identity, true},
        {"a wider picture", 120, 100, &identity, true},
        {"the wider picture again", 120, 100, &identity, false},
        // A movie's frame: a layer seldom shows twice at one place, nothing is kept.
        {"a large picture", 600, 600, &identity, true},
        {"the large picture again", 600, 600, &identity, true},
        // What the small picture kept went when the layer was drawn large.
        {"the wider picture once more", 120, 100, &identity, true},
    };
    std::uint64_t outlined = regions;
    for (Step const& step : steps)
    {
        SCOPED_TRACE(step.what);
        if (scene.canvas.GetWidth() != step.width || scene.canvas.GetHeight() != step.height)
        {
            ASSERT_TRUE(scene.canvas.Create(step.width, step.height, 32));
        }
        scene.canvas.SetModelMatrixImpl(*step.model);
        ASSERT_TRUE(render());
        EXPECT_EQ(scene.renderer.OutlinedRegionCount(), outlined + (step.outlinedAgain ? regions : 0u));
        outlined = scene.renderer.OutlinedRegionCount();
        EXPECT_EQ(*scene.canvas.GetImage(), fresh(step.width, step.height, *step.model));
    }
    ASSERT_TRUE(scene.canvas.Create(100, 100, 32));
    scene.canvas.SetModelMatrixImpl(identity);
    ASSERT_TRUE(render());
    EXPECT_EQ(*scene.canvas.GetImage(), first);
    EXPECT_NE(fresh(100, 100, moved), first);

    // Changed, its regions are outlined anew and show the change.
    outlined = scene.renderer.OutlinedRegionCount();
    scene.drawing.AddSquare(10, 50, 30, 70);
    scene.drawing.PaintAll(kRedId);
    ASSERT_TRUE(render());
    EXPECT_EQ(scene.renderer.OutlinedRegionCount(), outlined + 3u);
    EXPECT_EQ(scene.At(20, 60), kRed);
    EXPECT_EQ(*scene.canvas.GetImage(), fresh(100, 100, identity));
}

TEST(SR_BitMapRendererTest, ALayerDrawnAgainUnchangedIsNotFlattenedAgain)
{
    Scene scene;
    scene.drawing.AddSquare(10, 10, 30, 30);
    scene.drawing.AddStroke({GR_Point2d(10, 60.5), GR_Point2d(90, 60.5)},
                            GR_LineStyle(GR_LineStyle::Hairline, CM_ColorId_t(kRedId), 1, true));
    scene.drawing.PaintAll(kRedId);
    // Each picture on the background alone.
    auto render = [&scene]
    {
        EXPECT_TRUE(scene.canvas.BeginDraw(false, true, false));
        return scene.Render();
    };
    ASSERT_TRUE(render());
    QImage const first = scene.canvas.GetImage()->copy();
    std::uint64_t const flattened = scene.renderer.FlattenedStrokeCount();
    EXPECT_EQ(flattened, 5u);

    // The same layer again: its outlines are the ones kept, and the picture is the same.
    ASSERT_TRUE(render());
    EXPECT_EQ(scene.renderer.FlattenedStrokeCount(), flattened);
    EXPECT_EQ(*scene.canvas.GetImage(), first);

    // Changed, it is flattened anew and shows the change.
    scene.drawing.AddSquare(50, 10, 70, 30);
    scene.drawing.PaintAll(kRedId);
    ASSERT_TRUE(render());
    EXPECT_EQ(scene.renderer.FlattenedStrokeCount(), flattened + 9u);
    EXPECT_EQ(scene.At(60, 20), kRed);
    EXPECT_EQ(scene.At(20, 20), kRed);
    EXPECT_EQ(qGreen(scene.At(80, 60)), 0);

    // A second layer is kept beside the first: drawing both again flattens neither.
    TestDrawing other;
    other.AddSquare(10, 70, 30, 90);
    other.PaintAll(kRedId);
    scene.renderer.StartNewImage();
    scene.renderer.DrawVector(scene.context.Ops(), &scene.drawing.Layer());
    scene.renderer.DrawVector(scene.context.Ops(), &other.Layer());
    ASSERT_TRUE(scene.renderer.FinishImage(nullptr));
    std::uint64_t const both = scene.renderer.FlattenedStrokeCount();
    EXPECT_EQ(both, flattened + 13u);
    EXPECT_EQ(scene.At(20, 80), kRed);
    scene.renderer.StartNewImage();
    scene.renderer.DrawVector(scene.context.Ops(), &scene.drawing.Layer());
    scene.renderer.DrawVector(scene.context.Ops(), &other.Layer());
    ASSERT_TRUE(scene.renderer.FinishImage(nullptr));
    EXPECT_EQ(scene.renderer.FlattenedStrokeCount(), both);
    EXPECT_EQ(scene.At(20, 80), kRed);
    EXPECT_EQ(scene.At(60, 20), kRed);
}
