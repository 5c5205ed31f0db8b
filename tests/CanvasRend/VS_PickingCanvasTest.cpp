// The in-memory picking canvas: scan conversion, lines, points, its stencil and pixel read-back. The
// projection maps world units to pixels one to one, so the cases are written in pixels.

#include "VS_PickingCanvas.h"
#include "CanvasTestSupport.h"
#include "VS_CanvasObj.h"
#include "VS_Framework.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

namespace vs_picking_canvas_test
{

namespace
{
constexpr unsigned kSize = 16;
VS_RGBA const kRed(255, 0, 0, 255);
VS_RGBA const kBlue(0, 0, 255, 255);
VS_RGBA const kNone(0, 0, 0, 0);

class PickingCanvasTest : public ::testing::Test
{
protected:
    PickingCanvasTest() : canvas(kSize, kSize, false) { UsePixels(canvas); }

    static void UsePixels(VS_PickingCanvas& target)
    {
        // World x, y land on pixel x, y (rows counted from the top).
        VS_Matrix pixels;
        pixels.ScaleMatrix(2.0f / kSize, -2.0f / kSize, 1.0f);
        pixels.Translate(-1.0f, 1.0f, 0.0f);
        target.SetProjectionMatrix(pixels);
        target.BeginDraw(false, true, false);
    }

    void Triangle(VS_RGBA colour, VS_Vector a, VS_Vector b, VS_Vector c)
    {
        canvas.BeginTriangleList();
        canvas.AddColor(colour);
        canvas.AddVertice(a);
        canvas.AddVertice(b);
        canvas.AddVertice(c);
        canvas.EndObject();
    }

    void Rectangle(VS_RGBA colour, float x0, float y0, float x1, float y1)
    {
        canvas.BeginTriangleFan();
        canvas.AddColor(colour);
        canvas.AddVertice(VS_Vector(x0, y0, 0));
        canvas.AddVertice(VS_Vector(x1, y0, 0));
        canvas.AddVertice(VS_Vector(x1, y1, 0));
        canvas.AddVertice(VS_Vector(x0, y1, 0));
        canvas.EndObject();
    }

    // The pixels of one colour.
    std::set<std::pair<unsigned, unsigned>> Covered(VS_RGBA colour)
    {
        std::set<std::pair<unsigned, unsigned>> found;
        for (unsigned y = 0; y < kSize; ++y)
            for (unsigned x = 0; x < kSize; ++x)
                if (canvas.GetPixel(x, y) == colour)
                    found.emplace(x, y);
        return found;
    }

    VS_PickingCanvas canvas;
};
} // namespace

TEST_F(PickingCanvasTest, TheLastShapeOverAPixelWins)
{
    Triangle(kRed, VS_Vector(0, 0, 0), VS_Vector(12, 0, 0), VS_Vector(0, 12, 0));
    EXPECT_EQ(canvas.GetPixel(2, 2), kRed);
    Triangle(kBlue, VS_Vector(1, 1, 0), VS_Vector(8, 1, 0), VS_Vector(1, 8, 0));
    EXPECT_EQ(canvas.GetPixel(2, 2), kBlue);
    EXPECT_EQ(canvas.GetPixel(10, 1), kRed);
    EXPECT_EQ(canvas.GetPixel(15, 15), kNone);
    // Outside the canvas: opaque black.
    EXPECT_EQ(canvas.GetPixel(kSize, 0), VS_RGBA(0, 0, 0, 255));
    EXPECT_EQ(canvas.GetPixel(0, kSize), VS_RGBA(0, 0, 0, 255));
    // A new picture starts clear.
    canvas.BeginDraw(false, true, false);
    EXPECT_TRUE(Covered(kRed).empty());
    EXPECT_EQ(Covered(kNone).size(), kSize * kSize);
}

TEST_F(PickingCanvasTest, TrianglesAreScanConvertedRowByRow)
{
    // A horizontal top edge fills its first row from the left vertex to the right one; the bottom row is left
    // out.
    Triangle(kRed, VS_Vector(2, 3, 0), VS_Vector(9, 3, 0), VS_Vector(2, 8, 0));
    for (unsigned x = 0; x < kSize; ++x)
        EXPECT_EQ(canvas.GetPixel(x, 3) == kRed, x >= 2 && x <= 9) << x;
    EXPECT_EQ(canvas.GetPixel(2, 7), kRed);
    EXPECT_NE(canvas.GetPixel(2, 8), kRed);

    // Clipped at row 0; wholly above or below the canvas, nothing.
    canvas.BeginDraw(false, true, false);
    Triangle(kBlue, VS_Vector(4, -6, 0), VS_Vector(10, 6, 0), VS_Vector(-2, 6, 0));
    EXPECT_EQ(canvas.GetPixel(4, 0), kBlue);
    EXPECT_EQ(canvas.GetPixel(4, 5), kBlue);
    canvas.BeginDraw(false, true, false);
    Triangle(kBlue, VS_Vector(0, -9, 0), VS_Vector(9, -9, 0), VS_Vector(0, -1, 0));
    Triangle(kBlue, VS_Vector(0, 16, 0), VS_Vector(9, 16, 0), VS_Vector(0, 30, 0));
    Triangle(kBlue, VS_Vector(-20, 0, 0), VS_Vector(-10, 0, 0), VS_Vector(-20, 9, 0));
    EXPECT_TRUE(Covered(kBlue).empty());

    // Spans are clipped to the canvas.
    Triangle(kRed, VS_Vector(-30, 2, 0), VS_Vector(40, 2, 0), VS_Vector(5, 12, 0));
    EXPECT_EQ(canvas.GetPixel(0, 2), kRed);
    EXPECT_EQ(canvas.GetPixel(15, 2), kRed);
}

TEST_F(PickingCanvasTest, PointsAreSquaresOfTheirSize)
{
    VS_Vector const point(6, 5, 0);
    canvas.SetPointSize(1);
    canvas.BeginPointList();
    canvas.AddColor(kRed);
    canvas.AddVertice(point);
    canvas.EndObject();
    EXPECT_TRUE(Covered(kRed).empty());

    canvas.SetPointSize(2);
    canvas.BeginPointList();
    canvas.AddColor(kRed);
    canvas.AddVertice(point);
    canvas.EndObject();
    std::set<std::pair<unsigned, unsigned>> const expected = {{5, 4}, {6, 4}, {7, 4}, {5, 5}, {6, 5}, {7, 5}};
    EXPECT_EQ(Covered(kRed), expected);
}

TEST_F(PickingCanvasTest, LinesAreOnePixelOrTwoTrianglesWide)
{
    canvas.BeginPolyline();
    canvas.AddColor(kRed);
    canvas.AddVertice(VS_Vector(1, 1, 0));
    canvas.AddVertice(VS_Vector(9, 5, 0));
    canvas.AddVertice(VS_Vector(9, 12, 0));
    canvas.EndObject();
    EXPECT_EQ(canvas.GetPixel(1, 1), kRed);
    EXPECT_EQ(canvas.GetPixel(9, 5), kRed);
    EXPECT_EQ(canvas.GetPixel(9, 12), kRed);
    EXPECT_EQ(canvas.GetPixel(5, 3), kRed);
    EXPECT_EQ(Covered(kRed).size(), 9u + 7u);

    canvas.BeginDraw(false, true, false);
    canvas.SetLineWidth(4);
    EXPECT_EQ(canvas.GetLineWidthPixels(), 4);
    canvas.BeginLineList();
    canvas.AddColor(kBlue);
    canvas.AddVertice(VS_Vector(2, 8, 0));
    canvas.AddVertice(VS_Vector(12, 8, 0));
    canvas.AddVertice(VS_Vector(3, 3, 0)); // an odd last vertex is dropped
    canvas.EndObject();
    // Half the width, rounded, on the side the corner arithmetic gives: rows 7 and 8.
    EXPECT_EQ(canvas.GetPixel(7, 7), kBlue);
    EXPECT_EQ(canvas.GetPixel(7, 8), kBlue);
    EXPECT_NE(canvas.GetPixel(7, 12), kBlue);
    EXPECT_NE(canvas.GetPixel(3, 3), kBlue);
    canvas.SetLineWidth(0.5f);
    EXPECT_EQ(canvas.GetLineWidthPixels(), 1);
}

TEST_F(PickingCanvasTest, ABatchTakesTheColourOfItsFirstVertex)
{
    VS_Vector vertices[3] = {VS_Vector(0, 0, 0), VS_Vector(10, 0, 0), VS_Vector(0, 10, 0)};
    VS_RGBA colours[3] = {kBlue, kRed, kRed};
    canvas.SetArrays(vertices, colours);
    canvas.RenderVertices(28, 3, 0, nullptr, nullptr);
    EXPECT_EQ(Covered(kRed).size(), 0u);
    EXPECT_GT(Covered(kBlue).size(), 20u);
    unsigned long const indices[3] = {1, 2, 0};
    canvas.RenderIndexVertices(23, 3, indices);
    EXPECT_EQ(Covered(kBlue).size(), 0u);
}

TEST_F(PickingCanvasTest, TheStencilLimitsDrawingToWhatItHolds)
{
    Rectangle(kRed, 2, 2, 6, 6);
    std::set<std::pair<unsigned, unsigned>> const square = Covered(kRed);
    canvas.BeginDraw(false, true, false);

    canvas.BeginStencil(true, nullptr, VS_Vector(), VS_Vector());
    Rectangle(kRed, 2, 2, 6, 6);
    // Mask only: nothing visible yet.
    EXPECT_TRUE(Covered(kRed).empty());
    canvas.EndStencil();
    Rectangle(kBlue, 0, 0, 16, 16);
    EXPECT_EQ(Covered(kBlue), square);
    canvas.ClearStencil();
    Rectangle(kRed, 0, 0, 16, 16);
    EXPECT_EQ(Covered(kRed).size(), kSize * kSize);

    // A visible level paints each pixel once: the second shape over the same pixels leaves them alone.
    canvas.BeginDraw(false, true, false);
    canvas.BeginStencil(false, nullptr, VS_Vector(), VS_Vector());
    Rectangle(kRed, 0, 0, 4, 4);
    Rectangle(kBlue, 2, 2, 6, 6);
    canvas.EndStencil();
    canvas.ClearStencil();
    EXPECT_EQ(canvas.GetPixel(3, 3), kRed);
    EXPECT_EQ(canvas.GetPixel(5, 5), kBlue);
}

TEST(VS_PickingCanvasSwapTest, PixelsReadBackInTheOrderTheColoursWereGiven)
{
    std::unique_ptr<VS_PickingCanvas> swapped(new VS_PickingCanvas(4, 4, true));
    swapped->BeginDraw(false, true, false);
    swapped->BeginTriangleList();
    swapped->AddColor(VS_RGBA(1, 2, 3, 255));
    swapped->AddVertice(VS_Vector(-1, 1, 0));
    swapped->AddVertice(VS_Vector(1, 1, 0));
    swapped->AddVertice(VS_Vector(-1, -1, 0));
    swapped->EndObject();
    EXPECT_EQ(swapped->GetPixel(0, 0), VS_RGBA(1, 2, 3, 255));

    // The framework's picking canvases do not swap.
    class Framework : public VS_Framework
    {
    public:
        VS_Canvas* CreateCanvas() override { return nullptr; }
        VS_Canvas* CreateBitmapCanvas() override { return nullptr; }
        void DestroyCanvas(VS_Canvas* canvas) override { delete canvas; }
        unsigned MaximumTileSize() override { return 256; }
    } framework;
    std::unique_ptr<VS_PickingCanvas> made(framework.CreatePickingCanvas(30, 20));
    EXPECT_FALSE(made->GetSwapRB());
    EXPECT_EQ(made->GetDimension(), std::make_pair(30u, 20u));
    EXPECT_FALSE(VS_Framework::CreateAGGFramework());
}

TEST_F(PickingCanvasTest, RecordedObjectsReplayThroughTheGraphicContext)
{
    CanvasContext context(&canvas);
    canvas.Begin(false);
    Rectangle(kRed, 0, 0, 8, 8);
    Rectangle(kBlue, 4, 4, 12, 12);
    std::unique_ptr<VS_CanvasObj> object(canvas.End());
    EXPECT_TRUE(Covered(kRed).empty());
    // The context hands the canvas its own matrices: give it the pixel projection again.
    UsePixels(canvas);
    object->Draw(context.Ops(), nullptr, false, VS_Vector(), VS_Vector(), 0xF);
    EXPECT_EQ(canvas.GetPixel(2, 2), kRed);
    EXPECT_EQ(canvas.GetPixel(6, 6), kBlue);
    EXPECT_NEAR(canvas.GetZProjected(), 0.0, 1e-9);
}

TEST(VS_PickingCanvasSizeTest, ASizeOfHeightZeroKeepsTheBufferAndItsBounds)
{
    VS_PickingCanvas canvas(4, 4, false);
    canvas.BeginDraw(false, true, false);
    // A wider size without height keeps the 4 x 4 buffer: nothing is drawn or read beyond it.
    canvas.Create(64, 0, 32);
    canvas.SetPointSize(8);
    VS_Vector const point(0, 0, 0);
    VS_RGBA const red(255, 0, 0, 255);
    canvas.Points(1, 1, &point, &red);
    EXPECT_EQ(canvas.GetPixel(40, 0), VS_RGBA(0, 0, 0, 255));
    // Back at a size with height, a new buffer is made.
    canvas.Create(8, 8, 32);
    canvas.BeginDraw(false, true, false);
    EXPECT_EQ(canvas.GetPixel(7, 7), VS_RGBA(0, 0, 0, 0));
}

TEST(VS_PickingCanvasSizeTest, PixelsAreMadeAtTheFirstDrawOrReadOfASize)
{
    // A view's canvas takes every size the view goes through; only a pick needs the pixels of one.
    VS_PickingCanvas canvas(1516, 735, false);
    EXPECT_FALSE(canvas.HoldsPixels());
    canvas.Create(1182, 544, 32);
    EXPECT_FALSE(canvas.HoldsPixels());
    // Read before any draw: the pixels of the size, all 0, as a canvas made with them at once would give.
    EXPECT_EQ(canvas.GetPixel(1181, 543), VS_RGBA(0, 0, 0, 0));
    EXPECT_TRUE(canvas.HoldsPixels());
    EXPECT_EQ(canvas.GetPixel(1182, 0), VS_RGBA(0, 0, 0, 255)) << "outside the size";

    canvas.Create(20, 10, 32);
    EXPECT_FALSE(canvas.HoldsPixels()) << "a new size lets the old pixels go";
    ASSERT_TRUE(canvas.BeginDraw(false, false, false));
    EXPECT_TRUE(canvas.HoldsPixels());
    EXPECT_EQ(canvas.GetPixel(19, 9), VS_RGBA(0, 0, 0, 0));
    // (The fixture's canvases draw into pixels made this way.)
}

} // namespace vs_picking_canvas_test
