// Colour picking on the in-memory picking canvas: decoding pixel colours into the items of the pass, the
// ring search round an empty pixel, bounds, and the validity of the stored image.

#include "GR_PickingCanvas.h"
#include "GR_PickableObj.h"
#include "GR_PickingColorTransform.h"
#include "RenderTestSupport.h"
#include "VS_PickingCanvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace gr_picking_canvas_test
{

using namespace render_test;

namespace
{
constexpr unsigned kSize = 20;

// Counts every pixel read through the canvas.
class CountingCanvas : public VS_PickingCanvas
{
public:
    CountingCanvas() : VS_PickingCanvas(kSize, kSize, false) {}
    VS_RGBA GetPixel(unsigned x, unsigned y) override
    {
        ++reads;
        return VS_PickingCanvas::GetPixel(x, y);
    }
    int reads = 0;
};

class PickingTest : public ::testing::Test
{
protected:
    PickingTest() : context(nullptr, kSize, kSize, true) {}

    // A pass that registers count items and colours the pixels given (pixel, colour).
    void Pass(std::size_t count, std::vector<std::pair<std::pair<int, int>, VS_RGBA>> const& pixels)
    {
        ASSERT_TRUE(picking.BeginDrawForPicking(&canvas, context.Ops()));
        for (std::size_t i = 0; i < count; ++i)
        {
            auto* item = new GR_PickableObj();
            items.push_back(item);
            picking.GetPickingTransform().EndPickableObj(
                picking.GetPickingTransform().BeginPickableObj(item));
        }
        for (auto const& [at, colour] : pixels)
        {
            float const x = static_cast<float>(at.first);
            float const y = static_cast<float>(at.second);
            // A line of length 0 plots its one pixel.
            canvas.BeginLineList();
            canvas.AddColor(colour);
            canvas.AddVertice(VS_Vector(x + 0.5f, y + 0.5f, 0));
            canvas.AddVertice(VS_Vector(x + 0.5f, y + 0.5f, 0));
            canvas.EndObject();
        }
        picking.EndDraw();
    }

    CountingCanvas canvas;
    RenderContext context;
    GR_PickingCanvas picking;
    std::vector<GR_PickableObj*> items;
};
} // namespace

TEST_F(PickingTest, PixelColoursNumberTheItemsOfThePass)
{
    Pass(300, {{{5, 5}, VS_RGBA(3, 0, 0, 255)}, {{7, 5}, VS_RGBA(0, 1, 0, 255)}});
    ASSERT_EQ(canvas.GetPixel(5, 5), VS_RGBA(3, 0, 0, 255));
    EXPECT_EQ(picking.PickAt(5, 5, 0), items[2]);
    EXPECT_EQ(picking.PickAt(7, 5, 0), items[255]);
    EXPECT_EQ(picking.PickAt(6, 5, 0), nullptr);
}

TEST_F(PickingTest, OutsideTheImageNothingIsReadOrFound)
{
    Pass(1, {{{0, 1}, VS_RGBA(1, 0, 0, 255)}});
    canvas.reads = 0;
    struct Case
    {
        int x;
        int y;
    } const cases[] = {{static_cast<int>(kSize), 5}, {5, 0}, {-1, 5}, {5, -1}, {5, static_cast<int>(kSize)}};
    for (Case const& c : cases)
        EXPECT_EQ(picking.PickAt(c.x, c.y, 0), nullptr);
    EXPECT_EQ(canvas.reads, 0);
    EXPECT_EQ(picking.PickAt(0, 1, 0), items[0]);
}

TEST_F(PickingTest, EmptyPixelsWidenTheSearchRingByRing)
{
    // Only (x + 2, y + 1) is coloured: found in ring 2, on its column scan.
    Pass(2, {{{12, 11}, VS_RGBA(1, 0, 0, 255)}});
    EXPECT_EQ(picking.PickAt(10, 10, 1), nullptr);
    canvas.reads = 0;
    EXPECT_EQ(picking.PickAt(10, 10, 2), items[0]);
    // The centre, ring 1 (8 pixels), ring 2's rows (2 x 5 tries) and its column tries down to (12, 11).
    EXPECT_EQ(canvas.reads, 1 + 8 + 10 + 6);
    picking.EndPicking();

    // A nearer item in ring 1 wins over one in ring 2.
    Pass(2, {{{9, 9}, VS_RGBA(2, 0, 0, 255)}, {{12, 11}, VS_RGBA(1, 0, 0, 255)}});
    EXPECT_EQ(picking.PickAt(10, 10, 2), items[3]);
}

TEST_F(PickingTest, AColourBeyondTheItemsGivesNullWithoutARingSearch)
{
    Pass(2, {{{10, 10}, VS_RGBA(9, 0, 0, 255)}, {{11, 10}, VS_RGBA(1, 0, 0, 255)}});
    canvas.reads = 0;
    EXPECT_EQ(picking.PickAt(10, 10, 3), nullptr);
    EXPECT_EQ(canvas.reads, 1);
}

TEST_F(PickingTest, TheImageStaysValidUntilTheCanvasIsDrawnAgain)
{
    EXPECT_FALSE(picking.IsValid(&canvas));
    Pass(1, {{{4, 4}, VS_RGBA(1, 0, 0, 255)}});
    EXPECT_TRUE(picking.IsValid(&canvas));
    EXPECT_FALSE(picking.IsValid(nullptr));
    // The context got its own colour transform back, and stays attached until picking ends.
    EXPECT_EQ(context.Ops().GetPickingTransform(), nullptr);
    EXPECT_EQ(context.Part()->GetVisualCanvas(), &canvas);
    picking.EndPicking();
    EXPECT_EQ(context.Part()->GetVisualCanvas(), nullptr);

    // Picking again from the stored image.
    EXPECT_TRUE(picking.BeginPicking(&canvas, context.Ops()));
    EXPECT_EQ(picking.PickAt(4, 4, 0), items[0]);
    picking.EndPicking();

    canvas.BeginDraw(true, true, false);
    EXPECT_FALSE(picking.IsValid(&canvas));
}

TEST_F(PickingTest, ACanvasThatRefusesToDrawStartsNoPass)
{
    class Refusing : public VS_PickingCanvas
    {
    public:
        Refusing() : VS_PickingCanvas(kSize, kSize, false) {}
        bool BeginDraw(bool, bool, bool) override { return false; }
    } refusing;
    EXPECT_FALSE(picking.BeginDrawForPicking(&refusing, context.Ops()));
    EXPECT_FALSE(picking.IsDrawing());
    EXPECT_EQ(context.Ops().GetPickingTransform(), nullptr);
    EXPECT_EQ(context.Part()->GetVisualCanvas(), nullptr);
}

} // namespace gr_picking_canvas_test
