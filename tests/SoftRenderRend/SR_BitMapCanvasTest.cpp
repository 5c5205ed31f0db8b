#include "SR_BitMapCanvas.h"
#include "BM_PixelMap.h"
#include "SR_Layer.h"
#include "SR_Polygon.h"
#include "SR_Sampling.h"
#include "SR_Shader.h"

#include <QImage>
#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <memory>

namespace sr_bit_map_canvas_test
{

namespace
{
// A drawing layer of one filled rectangle, drawn clockwise.
class RectLayer : public SR_Layer
{
public:
    RectLayer(float x0, float y0, float x1, float y1, SR_Colour const& colour, int width, int height)
        : m_polygon(false, new SR_ConstantShader(colour), nullptr), m_width(width), m_height(height)
    {
        m_polygon.Add(x0, y0);
        m_polygon.Add(x1, y0);
        m_polygon.Add(x1, y1);
        m_polygon.Add(x0, y1);
        m_polygon.CloseOutline();
    }
    void Shade(SR_Sampling& sampling) override
    {
        ++m_shaded;
        m_polygon.Shade(sampling);
    }
    void Shade(SR_MaskLine& line, SR_Sampling* sampling) const override { m_polygon.Shade(line, sampling); }
    void Prepare(SR_BitMapCanvas*, SR_Options const& options) override
    {
        m_polygon.Prepare(m_height, m_width, options);
    }

    int m_shaded = 0;

private:
    SR_Polygon m_polygon;
    int m_width;
    int m_height;
};

// Rasterises a layer tree into the canvas row by row, as the renderer does at the end of an image.
void Render(SR_LayerContainer& root, SR_BitMapCanvas& canvas, bool transparencyList,
            SR_Options const& options = SR_Options())
{
    int const width = static_cast<int>(canvas.GetWidth());
    root.Prepare(&canvas, options);
    SR_TSP_MemoryPool* const pool = transparencyList ? SR_Sampling::CreatePool(width) : nullptr;
    {
        SR_Sampling sampling(width, 0, transparencyList, true, pool);
        for (int row = 0; row < static_cast<int>(canvas.GetHeight()); ++row)
        {
            sampling.Reset(row);
            root.Shade(sampling);
            canvas.Compose(options, row, sampling);
        }
    }
    SR_Sampling::DeletePool(pool);
}

QString gMessages;
void Capture(QtMsgType, QMessageLogContext const&, QString const& message)
{
    gMessages += message;
}

SR_Colour const kHalfRed(0, 0, 127.5f, 0.5f);  // straight red 255 at alpha 0.5
SR_Colour const kHalfBlue(127.5f, 0, 0, 0.5f); // straight blue 255 at alpha 0.5
} // namespace

TEST(SR_BitMapCanvasTest, QImageCanvasIs32BitBgra)
{
    SR_BitMapCanvasQImage canvas;
    EXPECT_EQ(canvas.GetImage(), nullptr);
    gMessages.clear();
    QtMessageHandler const previous = qInstallMessageHandler(&Capture);
    ASSERT_TRUE(canvas.Create(4, 2, 24));
    qInstallMessageHandler(previous);
    EXPECT_EQ(gMessages,
              QString("Error: cannot create QImage with 24 bit depth.  Will use 32 bit depth instead"));
    ASSERT_NE(canvas.GetImage(), nullptr);
    EXPECT_EQ(canvas.GetImage()->format(), QImage::Format_RGB32);

    canvas.SetBackground(VS_RGBA(255, 255, 255, 255));
    ASSERT_TRUE(canvas.BeginDraw(false, true, false));
    SR_LayerContainer root;
    root.Add(new RectLayer(0, 0, 2, 2, SR_Colour(0, 0, 255, 1), 4, 2));
    Render(root, canvas, false);
    unsigned char const* pixel = canvas.GetImage()->constScanLine(1);
    EXPECT_EQ(pixel[2], 255) << "red lands in byte 2";
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(canvas.GetImage()->pixel(3, 1), 0xFFFFFFFFu) << "untouched pixels keep the background";
}

// Clearing writes the background into every pixel of every row, whatever the layout of the target's pixels
// (three or four channels, eight or sixteen bits, rows padded or not).
template <class Pixel> void ExpectClearedEverywhere(unsigned width, unsigned height, int full)
{
    BM_PixelMap<Pixel> target(width, height);
    SR_BitMapCanvasBitmap canvas;
    canvas.SetRenderTarget(target);
    canvas.SetBackground(VS_RGBA(10, 20, 255, 255));
    ASSERT_TRUE(canvas.BeginDraw(false, true, false));
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
        {
            Pixel const& p = *target.GetPixelAt(x, y);
            EXPECT_EQ(int(p.r), 10 * full / 255) << x << "," << y;
            EXPECT_EQ(int(p.g), 20 * full / 255) << x << "," << y;
            EXPECT_EQ(int(p.b), full) << x << "," << y;
        }
}

TEST(SR_BitMapCanvasTest, ClearingFillsEveryRowOfEveryLayout)
{
    ExpectClearedEverywhere<BM_PixelRgb24>(5, 3, 255);
    ExpectClearedEverywhere<BM_PixelBgra32>(5, 3, 255);
    ExpectClearedEverywhere<BM_PixelRgba32>(1, 4, 255);
    ExpectClearedEverywhere<BM_PixelRgba64>(3, 3, 32767);
}

TEST(SR_BitMapCanvasTest, UnsupportedTargetDrawsNothingAndSaysSo)
{
    BM_PixelMap<BM_PixelGray8> grey(4, 4);
    SR_BitMapCanvasBitmap canvas;
    canvas.SetRenderTarget(grey);
    EXPECT_EQ(canvas.GetRenderTarget(), nullptr);
    EXPECT_FALSE(canvas.BeginDraw(false, true, false));
    EXPECT_FALSE(canvas.Create(4, 4, 32));
}

TEST(SR_BitMapCanvasTest, SixteenBitTargetBlendsAtFullScale)
{
    BM_PixelMap<BM_PixelRgba64> target(3, 1);
    SR_BitMapCanvasBitmap canvas;
    canvas.SetRenderTarget(target);
    canvas.SetBackground(VS_RGBA(255, 255, 255, 255));
    ASSERT_TRUE(canvas.BeginDraw(false, true, false));
    EXPECT_EQ(target.GetPixelAt(2, 0)->r, 32767);

    SR_LayerContainer root;
    float const c = 100.0f;
    root.Add(new RectLayer(0, 0, 1, 1, SR_Colour(0, 0, c, 1), 3, 1));
    root.Add(new RectLayer(1, 0, 2, 1, SR_Colour(0, 0, c * 0.5f, 0.5f), 3, 1));
    Render(root, canvas, true);
    EXPECT_EQ(target.GetPixelAt(0, 0)->r, static_cast<int>(c / 255.0f * 32767.0f));
    EXPECT_EQ(target.GetPixelAt(1, 0)->r, static_cast<int>((127.5f + c * 0.5f) / 255.0f * 32767.0f));
    EXPECT_EQ(target.GetPixelAt(2, 0)->a, 32767);
}

TEST(SR_BitMapCanvasTest, EmptyRowsAndKeepAlpha)
{
    struct Case
    {
        bool keepAlpha;
        int alpha;
    } const cases[] = {{false, 255}, {true, 0}};
    for (Case const& c : cases)
    {
        BM_PixelMap<BM_PixelRgba32> target(2, 2);
        SR_BitMapCanvasBitmap canvas;
        canvas.SetRenderTarget(target);
        canvas.SetBackground(VS_RGBA(10, 20, 30, 0));
        ASSERT_TRUE(canvas.BeginDraw(false, true, false));
        SR_Options options;
        options.m_keepAlpha = c.keepAlpha;
        SR_LayerContainer root;
        root.Add(new RectLayer(0, 1, 2, 2, kHalfRed, 2, 2));
        Render(root, canvas, true, options);
        EXPECT_EQ(target.GetPixelAt(0, 0)->a, c.alpha) << "empty row, keep alpha " << c.keepAlpha;
        EXPECT_EQ(target.GetPixelAt(0, 0)->r, 10);
        if (c.keepAlpha)
        {
            EXPECT_EQ(target.GetPixelAt(0, 1)->r, 255) << "straight colour";
            EXPECT_EQ(target.GetPixelAt(0, 1)->a, 127);
        }
    }
}

// Without keeping alpha every pixel ends opaque: rows no object reaches, the untouched ends of drawn rows
// and the drawn pixels, whatever alpha the background had, on a plain target and on an RGB32 image, and
// also when an earlier pass over the same pixels kept its coverage as alpha.
TEST(SR_BitMapCanvasTest, EveryPixelEndsOpaqueUnlessAlphaIsKept)
{
    struct Case
    {
        bool image;          // an RGB32 QImage canvas, else a plain BGRA target
        int backgroundAlpha; // 0 or 255
        bool keptPassFirst;  // a pass that keeps alpha comes first, without clearing in between
    } const cases[] = {{false, 0, false},  {false, 255, false}, {true, 0, false},
                       {true, 255, false}, {false, 255, true},  {true, 0, true}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "image " << c.image << ", background alpha " << c.backgroundAlpha
                                        << ", kept pass first " << c.keptPassFirst);
        int const width = 6, height = 3;
        BM_PixelMap<BM_PixelBgra32> plain(width, height);
        SR_BitMapCanvasQImage imageCanvas;
        SR_BitMapCanvasBitmap plainCanvas;
        SR_BitMapCanvasBitmap* canvas = &plainCanvas;
        if (c.image)
        {
            ASSERT_TRUE(imageCanvas.Create(width, height, 32));
            canvas = &imageCanvas;
        }
        else
        {
            plainCanvas.SetRenderTarget(plain);
        }
        auto alphaAt = [&](int x, int y) -> int
        {
            return c.image ? imageCanvas.GetImage()->constScanLine(y)[4 * x + 3]
                           : plain.GetPixelAt(static_cast<unsigned>(x), static_cast<unsigned>(y))->a;
        };
        canvas->SetBackground(VS_RGBA(10, 20, 30, static_cast<unsigned char>(c.backgroundAlpha)));
        ASSERT_TRUE(canvas->BeginDraw(false, true, false));
        SR_LayerContainer root;
        // Row 0 stays empty; rows 1 and 2 are drawn in pixels 1 to 3, one of them half covered.
        root.Add(new RectLayer(1, 1, 3.5f, 3, SR_Colour(0, 0, 200, 1), width, height));
        if (c.keptPassFirst)
        {
            SR_Options kept;
            kept.m_keepAlpha = true;
            Render(root, *canvas, false, kept);
            EXPECT_EQ(alphaAt(5, 1), 0) << "the kept pass leaves the untouched pixels clear";
        }
        Render(root, *canvas, false);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                EXPECT_EQ(alphaAt(x, y), 255) << x << "," << y;
    }
}

TEST(SR_LayerTest, FlattenGroupShowsOnlyTheFrontInTheOverlap)
{
    for (bool lists : {true, false})
    {
        SCOPED_TRACE(lists ? "fragment lists" : "dithered");
        auto render = [&](bool flatten)
        {
            auto image = std::make_unique<SR_BitMapCanvasQImage>();
            image->Create(16, 16, 32);
            image->SetBackground(VS_RGBA(255, 255, 255, 255));
            image->BeginDraw(false, true, false);
            SR_LayerStack stack;
            if (flatten)
                stack.BeginFlatten();
            stack.Add(new RectLayer(0, 0, 10, 16, kHalfBlue, 16, 16)); // behind
            stack.Add(new RectLayer(6, 0, 16, 16, kHalfRed, 16, 16));  // in front
            if (flatten)
                stack.EndFlatten();
            Render(*stack.TakeRoot(), *image, lists);
            return image;
        };
        auto const flat = render(true);
        auto const plain = render(false);
        // Rows and columns averaged so that dithering evens out.
        auto average = [](QImage const& image, int x0, int x1, int channel)
        {
            double sum = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = x0; x < x1; ++x)
                    sum += image.constScanLine(y)[4 * x + channel];
            return sum / (16.0 * (x1 - x0));
        };
        // Overlap (columns 6 to 9): flattened it is the front red over white; plain, red over blue over
        // white.
        EXPECT_NEAR(average(*flat->GetImage(), 6, 10, 2), 255.0, 3.0);
        EXPECT_NEAR(average(*flat->GetImage(), 6, 10, 1), 127.5, 8.0);
        EXPECT_NEAR(average(*plain->GetImage(), 6, 10, 1), 63.75, 8.0)
            << "outside a group the overlap is denser";
    }
}

TEST(SR_LayerTest, StencilShowsContentOnlyInsideEveryMask)
{
    SR_BitMapCanvasQImage canvas;
    canvas.Create(10, 10, 32);
    canvas.SetBackground(VS_RGBA(0, 0, 0, 255));
    canvas.BeginDraw(false, true, false);
    SR_LayerStack stack;
    stack.BeginStencil();
    stack.Add(new RectLayer(2, 2, 8, 8, SR_Colour(0, 0, 0, 1), 10, 10));
    stack.EndStencil();
    stack.BeginStencil();
    stack.Add(new RectLayer(0, 5, 10, 10, SR_Colour(0, 0, 0, 1), 10, 10));
    stack.EndStencil();
    stack.Add(new RectLayer(0, 0, 10, 10, SR_Colour(0, 255, 0, 1), 10, 10));
    stack.ClearStencil();
    stack.ClearStencil();
    EXPECT_EQ(stack.GetDepth(), 1u);
    Render(*stack.TakeRoot(), canvas, true);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
        {
            bool const inside = x >= 2 && x < 8 && y >= 5 && y < 8;
            EXPECT_EQ(canvas.GetImage()->constScanLine(y)[4 * x + 1], inside ? 255 : 0) << x << "," << y;
        }
}

TEST(SR_LayerTest, OpenGroupsCloseIntoTheirParents)
{
    SR_BitMapCanvasQImage canvas;
    canvas.Create(4, 1, 32);
    canvas.SetBackground(VS_RGBA(0, 0, 0, 255));
    canvas.BeginDraw(false, true, false);
    SR_LayerStack stack;
    stack.Add(new RectLayer(0, 0, 2, 1, SR_Colour(255, 0, 0, 1), 4, 1));
    stack.BeginFlatten();
    stack.Add(new RectLayer(2, 0, 4, 1, SR_Colour(0, 0, 255, 1), 4, 1));
    stack.EndStencil(); // not a stencil: nothing happens
    Render(*stack.TakeRoot(), canvas, false);
    EXPECT_EQ(canvas.GetImage()->constScanLine(0)[0], 255) << "the layer below the open group is drawn";
    EXPECT_EQ(canvas.GetImage()->constScanLine(0)[4 * 3 + 2], 255) << "and the open group too";
}

TEST(SR_LayerTest, FullRowStopsShadingLayersBehind)
{
    SR_BitMapCanvasQImage canvas;
    canvas.Create(4, 2, 32);
    SR_LayerContainer root;
    auto* const behind = new RectLayer(0, 0, 4, 2, SR_Colour(255, 0, 0, 1), 4, 2);
    root.Add(behind);
    root.Add(new RectLayer(0, 0, 4, 2, SR_Colour(0, 0, 255, 1), 4, 2));
    Render(root, canvas, false);
    EXPECT_EQ(behind->m_shaded, 0);
    EXPECT_EQ(canvas.GetImage()->constScanLine(1)[2], 255);
}

} // namespace sr_bit_map_canvas_test
