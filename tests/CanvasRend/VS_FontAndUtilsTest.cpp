// The canvas fonts, the triangle-list helper and the render utilities, drawn on a tracing canvas through a
// graphic context whose window is 200 x 100 pixels.

#include "CDRect.h"
#include "CanvasTestSupport.h"
#include "TracingCanvas.h"
#include "UT_Rect.h"
#include "VS_Font.h"
#include "VS_TriangleListHelper.h"
#include "VU_RendUtils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vs_font_and_utils_test
{

namespace
{
class UtilsTest : public ::testing::Test
{
protected:
    UtilsTest() : canvas(200, 100), context(&canvas)
    {
        // One world unit a pixel, y up, origin at the window's centre.
        context.Ops().SetWindowCoord(UT_Rect(0, 0, 200, 100));
        VS_Matrix projection;
        projection.ScaleMatrix(2.0f / 200.0f, 2.0f / 100.0f, 1.0f);
        context.Ops().SetProjectionMatrix(projection);
        canvas.Clear();
    }

    TracingCanvas canvas;
    CanvasContext context;
};
} // namespace

TEST(VS_FontTest, MetricsComeFromTheGlyphTables)
{
    VS_Font* const stroke = VS_Font::GetFont(VS_Font::eStrokeFont);
    ASSERT_EQ(stroke, VS_Font::GetFont(VS_Font::eStrokeFont));
    stroke->SetScale(1.0f);
    VS_Vector size;
    stroke->GetStringWidth("10", size);
    EXPECT_FLOAT_EQ(size.x, 171.0f);
    EXPECT_FLOAT_EQ(size.y, 128.25f);
    EXPECT_EQ(size.z, 0.0f);
    EXPECT_EQ(stroke->GetDescent(), 0.0f);
    stroke->GetStringWidth("", size);
    EXPECT_EQ(size, VS_Vector());
    stroke->GetStringWidth(nullptr, size);
    EXPECT_EQ(size, VS_Vector());
    // No glyph: no width, and codes of 128 or more count for nothing.
    EXPECT_FALSE(stroke->HasGlyph(9));
    EXPECT_FALSE(stroke->HasGlyph(13));
    stroke->GetStringWidth("1\t\x80", size);
    EXPECT_FLOAT_EQ(size.x, 85.5f);

    int strokeGlyphs = 0;
    int outlineGlyphs = 0;
    VS_Font* const outline = VS_Font::GetFont(VS_Font::eOutlineFont);
    for (int code = 0; code < 256; ++code)
    {
        strokeGlyphs += stroke->HasGlyph(static_cast<unsigned char>(code)) ? 1 : 0;
        outlineGlyphs += outline->HasGlyph(static_cast<unsigned char>(code)) ? 1 : 0;
    }
    EXPECT_EQ(strokeGlyphs, 124);
    EXPECT_EQ(outlineGlyphs, 95);
    EXPECT_FALSE(outline->HasGlyph(31));
    EXPECT_FLOAT_EQ(outline->GetWidth(' '), 250 * 0.19166666f);
    EXPECT_EQ(VS_Font::GetFont(static_cast<VS_Font::FontType>(7)), outline);
}

TEST(VS_FontTest, GlyphsBecomeShapesOfTheFontsKind)
{
    TracingCanvas canvas;
    VS_Font* const stroke = VS_Font::GetFont(VS_Font::eStrokeFont);
    stroke->SetScale(1.0f);
    stroke->DrawText(&canvas, VS_Vector(100, 0, 0), "1.", 0.0f);
    // "1" is two polylines, "." one; the second glyph starts one advance (6 x 14.25) further.
    ASSERT_EQ(canvas.m_draws.size(), 3u);
    EXPECT_EQ(canvas.m_draws[0].kind, 32u);
    EXPECT_EQ(canvas.m_draws[0].vertices[0], VS_Vector(14.25f, 28.5f, 0));
    EXPECT_EQ(canvas.m_draws[1].vertices.size(), 3u);
    // The model matrix is back where it was.
    EXPECT_EQ(canvas.m_model.m[12], 0.0f);

    canvas.Clear();
    VS_Font* const outline = VS_Font::GetFont(VS_Font::eOutlineFont);
    outline->DrawText(&canvas, VS_Vector(), "-", 0.0f);
    ASSERT_EQ(canvas.m_draws.size(), 1u);
    EXPECT_EQ(canvas.m_draws[0].kind, 32u);
    ASSERT_EQ(canvas.m_draws[0].vertices.size(), 5u);
    EXPECT_EQ(canvas.m_draws[0].vertices[4], canvas.m_draws[0].vertices[0]);

    canvas.Clear();
    VS_Font::GetFont(VS_Font::eFilledFont)->DrawText(&canvas, VS_Vector(), "-", 0.0f);
    ASSERT_EQ(canvas.m_draws.size(), 1u);
    EXPECT_EQ(canvas.m_draws[0].kind, 30u);
    EXPECT_EQ(canvas.m_draws[0].vertices.size(), 4u);
}

TEST_F(UtilsTest, FixedSizeTextSpansItsPixels)
{
    VS_Font* const stroke = VS_Font::GetFont(VS_Font::eStrokeFont);
    VS_Vector position(10, 10, 0);
    stroke->ScaleForFixedSizeText(context.Ops(), position, 20.0f, 0.0f);
    // 20 pixels high on screen, from descent to ascent: one world unit a pixel here.
    EXPECT_NEAR(stroke->GetScale() * (stroke->GetAscent() - stroke->GetDescent()), 20.0, 1e-3);
    stroke->SetScale(1.0f);
}

TEST(VS_TriangleListHelperTest, AFanBecomesNMinusTwoTriangles)
{
    for (int n : {0, 1, 2, 3, 4, 7})
    {
        TracingCanvas canvas;
        canvas.BeginTriangleList();
        VS_TriangleListHelper helper(&canvas, VS_TriangleListHelper::eTriangleList);
        for (int i = 0; i < n; ++i)
            helper.AddVector(VS_Vector(static_cast<float>(i), 0, 0));
        canvas.EndObject();
        int const triangles = n >= 3 ? n - 2 : 0;
        EXPECT_EQ(helper.GetTriangleCount(), triangles) << n;
        if (n < 3)
            continue;
        ASSERT_EQ(canvas.m_draws.size(), 1u);
        auto const& v = canvas.m_draws[0].vertices;
        ASSERT_EQ(v.size(), static_cast<std::size_t>(3 * triangles));
        // (b, c, a), (c, d, a), ...
        EXPECT_EQ(v[0].x, 1.0f);
        EXPECT_EQ(v[1].x, 2.0f);
        EXPECT_EQ(v[2].x, 0.0f);
        EXPECT_EQ(v[v.size() - 2].x, static_cast<float>(n - 1));
    }
    VS_TriangleListHelper nothing(nullptr, VS_TriangleListHelper::eTriangleFan);
    nothing.AddVector(VS_Vector());
    EXPECT_EQ(nothing.GetTriangleCount(), 0);
}

TEST(VU_CircleTest, SegmentCountsFollowTheLevel)
{
    struct Case
    {
        int level;
        std::size_t segments;
    };
    Case const cases[] = {{0, 16}, {1, 16}, {2, 16}, {4, 64}, {8, 1024}, {9, 1024}, {20, 1024}};
    for (Case const& c : cases)
    {
        TracingCanvas canvas;
        VU_Circle().Build(&canvas, VS_Vector(1, 2, 3), VS_Vector(0, 0, 1), 10.0, c.level);
        ASSERT_EQ(canvas.m_draws.size(), 1u);
        auto const& v = canvas.m_draws[0].vertices;
        EXPECT_EQ(v.size(), c.segments + 1) << c.level;
        EXPECT_EQ(v.front(), v.back());
        EXPECT_EQ(v.front(), VS_Vector(11, 2, 3));
    }
}

TEST(VU_CircleTest, RingsDiscsAndArcs)
{
    TracingCanvas canvas;
    VU_Circle circle;
    // In the xz plane for the normal (0, 1, 0).
    circle.BuildThick(&canvas, VS_Vector(), VS_Vector(0, 1, 0), 10.0, 2, 4.0f);
    ASSERT_EQ(canvas.m_draws.size(), 1u);
    auto const& ring = canvas.m_draws[0].vertices;
    EXPECT_EQ(ring.size(), 16u * 6u);
    EXPECT_NEAR(ring[0].z, 12.0f, 1e-5);
    EXPECT_NEAR(ring[1].z, 8.0f, 1e-5);
    EXPECT_EQ(ring[0].y, 0.0f);
    // The last segment closes on angle 0.
    EXPECT_EQ(ring[ring.size() - 1], ring[0]);

    canvas.Clear();
    circle.BuildFilled(&canvas, VS_Vector(), VS_Vector(0, 0, 1), 5.0, 2);
    EXPECT_EQ(canvas.m_draws[0].vertices.size(), 16u * 3u);
    EXPECT_EQ(canvas.m_draws[0].vertices[2], VS_Vector());

    canvas.Clear();
    circle.BuildThickArc(&canvas, VS_Vector(), VS_Vector(0, 0, 1), 5.0, 2, 0.0f, 3.14159274f, 1.0f);
    // Samples 0 ... 7 of 16: seven segments, running clockwise.
    EXPECT_EQ(canvas.m_draws[0].vertices.size(), 7u * 6u);
    EXPECT_LT(canvas.m_draws[0].vertices[2].y, 0.0f);

    canvas.Clear();
    circle.BuildFilledOutline(&canvas, VS_Vector(), VS_Vector(0, 0, 1), 5.0, 1, VS_RGBA(1, 1, 1, 255),
                              VS_RGBA(2, 2, 2, 255));
    ASSERT_EQ(canvas.m_draws.size(), 2u);
    EXPECT_EQ(canvas.m_draws[0].kind, 29u);
    EXPECT_EQ(canvas.m_draws[0].vertices.size(), 1u + 8u + 1u);
    EXPECT_EQ(canvas.m_draws[0].colours[0], VS_RGBA(1, 1, 1, 255));
    EXPECT_EQ(canvas.m_draws[1].kind, 32u);
    EXPECT_EQ(canvas.m_draws[1].colours[0], VS_RGBA(2, 2, 2, 255));
}

TEST(VU_RectangleTest, ThickFramesAndBoxes)
{
    TracingCanvas canvas;
    VU_Rectangle::BuildThickZ(&canvas, VS_Vector(0, 0, 5), 10, 6, 2);
    ASSERT_EQ(canvas.m_draws.size(), 1u);
    auto const& frame = canvas.m_draws[0].vertices;
    ASSERT_EQ(frame.size(), 10u);
    EXPECT_EQ(frame[0], VS_Vector(-4, -2, 5));
    EXPECT_EQ(frame[1], VS_Vector(-6, -4, 5));
    EXPECT_EQ(frame[8], frame[0]);

    // Thicker than the box is wide: a filled box of width + thickness by height + thickness.
    canvas.Clear();
    VU_Rectangle::BuildThickZ(&canvas, VS_Vector(), 4, 20, 6);
    auto const& box = canvas.m_draws[0].vertices;
    ASSERT_EQ(box.size(), 4u);
    EXPECT_EQ(box[0], VS_Vector(-5, -13, 0));
    EXPECT_EQ(box[3], VS_Vector(5, 13, 0));
}

TEST_F(UtilsTest, ScreenSizesConvertAtThePoint)
{
    VS_Vector out;
    VU_RendUtils::ScreenSizeToWorld(context.Ops(), VS_Vector(10, 10, 0), 4, 0, out);
    EXPECT_NEAR(out.x, 4.0f, 1e-4);
    EXPECT_NEAR(out.y, 0.0f, 1e-4);
    // Device y grows downward.
    VU_RendUtils::ScreenSizeToWorld(context.Ops(), VS_Vector(10, 10, 0), 0, 3, out);
    EXPECT_NEAR(out.y, -3.0f, 1e-4);
    EXPECT_EQ(VU_RendUtils::ScreenSizeToWorld(context.Ops(), 1.4), 0.0);
    EXPECT_NEAR(VU_RendUtils::ScreenSizeToWorld(context.Ops(), 10 * std::sqrt(2.0)), 10 * std::sqrt(2.0),
                1e-3);

    VS_Matrix identity;
    identity.IdentityMatrix();
    CDRect box;
    VU_RendUtils::SetBBoxFromPoint(identity, identity, context.Ops(), VS_Vector(20, 30, 0), box, 5);
    EXPECT_NEAR(box.left, 15, 1e-3);
    EXPECT_NEAR(box.right, 25, 1e-3);
    // (x0, y0) from the corner the axes' directions reach, (x1, y1) from the opposite one.
    EXPECT_NEAR(box.top, 35, 1e-3);
    EXPECT_NEAR(box.bottom, 25, 1e-3);
}

TEST_F(UtilsTest, RectanglesAndCirclesKeepTheirLineWidthAndColours)
{
    VU_RendUtils::DrawRectangle(context.Ops(), &canvas, CDRect(0, 0, 4, 2), false, VS_RGBA(), true,
                                VS_RGBA(9, 9, 9, 255), 3);
    EXPECT_EQ(canvas.m_lineWidth, 3.0f);
    ASSERT_EQ(canvas.m_draws.size(), 1u);
    EXPECT_EQ(canvas.m_draws[0].kind, 32u);
    EXPECT_EQ(canvas.m_draws[0].vertices.size(), 5u);
    EXPECT_EQ(canvas.m_draws[0].colours[0], VS_RGBA(9, 9, 9, 255));

    canvas.Clear();
    VU_RendUtils::DrawCircle(context.Ops(), &canvas, CDRect(-1, -1, 1, 1), true, VS_RGBA(1, 0, 0, 255), true,
                             VS_RGBA(2, 0, 0, 255), 0.5f, 8);
    ASSERT_EQ(canvas.m_draws.size(), 2u);
    EXPECT_EQ(canvas.m_draws[0].vertices.size(), 6u * 3u);
    // An octagon with its first vertex on the right.
    EXPECT_EQ(canvas.m_draws[1].vertices.size(), 9u);
    EXPECT_EQ(canvas.m_draws[1].vertices[0], VS_Vector(1, 0, 0.5f));
    canvas.Clear();
    VU_RendUtils::DrawCircle(context.Ops(), &canvas, CDRect(-1, -1, 1, 1), false, VS_RGBA(), false, VS_RGBA(),
                             0, 8);
    EXPECT_TRUE(canvas.m_draws.empty());
}

TEST_F(UtilsTest, FixedSizeMarksAreDrawnInPixelsAndPutTheModelBack)
{
    VS_Matrix model;
    model.TranslateMatrix(5, 0, 0);
    context.Ops().SetModelMatrix(model);
    canvas.Clear();
    VU_RendUtils::DrawFixedSizeFilledSquare(context.Ops(), VS_Vector(0, 0, 0), 0.0, VS_RGBA(1, 0, 0, 255),
                                            VS_RGBA(2, 0, 0, 255), 6);
    ASSERT_EQ(canvas.m_draws.size(), 2u);
    // The square is 6 pixels about the point's device position (105, 50).
    EXPECT_EQ(canvas.m_draws[0].vertices[0], VS_Vector(102, 47, 0));
    EXPECT_EQ(canvas.m_draws[0].vertices[2], VS_Vector(108, 53, 0));
    EXPECT_EQ(canvas.m_draws[0].colours[0], VS_RGBA(2, 0, 0, 255));
    EXPECT_EQ(canvas.m_draws[1].colours[0], VS_RGBA(1, 0, 0, 255));
    EXPECT_EQ(canvas.m_model.m[12], 5.0f);

    canvas.Clear();
    VU_RendUtils::DrawFixedSizeFilledCircle(context.Ops(), VS_Vector(), VS_RGBA(), VS_RGBA(), 10);
    ASSERT_EQ(canvas.m_draws.size(), 2u);
    EXPECT_EQ(canvas.m_draws[1].vertices[0], VS_Vector(110, 50, 0));
    EXPECT_EQ(canvas.m_model.m[12], 5.0f);

    canvas.Clear();
    VS_Vector anchor(0, 0, 0);
    context.Ops().SetModelMatrix(
        []
        {
            VS_Matrix m;
            m.IdentityMatrix();
            return m;
        }());
    SP_RendUtils::DrawAnchor(context.Ops(), anchor);
    ASSERT_EQ(canvas.m_draws.size(), 1u);
    auto const& triangle = canvas.m_draws[0].vertices;
    EXPECT_NEAR(triangle[1].x - triangle[2].x, 8.0f, 1e-4);
    EXPECT_NEAR(triangle[0].y, 8.0f * std::sqrt(3.0f) / 3.0f, 1e-4);
    EXPECT_EQ(canvas.m_draws[0].colours[0], VS_RGBA(0, 0, 0, 255));

    canvas.Clear();
    VS_Vector pivot(0, 0, 0);
    SP_RendUtils::DrawPivotPoint(context.Ops(), pivot, VS_RGBA(3, 3, 3, 255), 99.0, false);
    ASSERT_EQ(canvas.m_draws.size(), 2u);
    EXPECT_EQ(canvas.m_draws[0].vertices.size(), 64u * 6u);
    EXPECT_EQ(canvas.m_draws[1].vertices.size(), 64u * 3u);
}

TEST_F(UtilsTest, OriginMarkersCrossTheWindow)
{
    VU_RendUtils::DrawOriginMarkers(context.Ops(), 0xC0C0C0ul);
    ASSERT_EQ(canvas.m_draws.size(), 2u);
    EXPECT_NEAR(canvas.m_draws[0].vertices[0].x, -100.0f, 1e-3);
    EXPECT_NEAR(canvas.m_draws[0].vertices[1].x, 100.0f, 1e-3);
    EXPECT_NEAR(canvas.m_draws[1].vertices[0].y, 50.0f, 1e-3);
    EXPECT_EQ(canvas.m_draws[0].colours[0], VS_RGBA(192, 192, 192, 255));
}

} // namespace vs_font_and_utils_test
