#include "SR_Shader.h"
#include "BM_PixelMap.h"
#include "SR_Sampling.h"
#include "SR_Texture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace sr_shader_test
{

namespace
{
using Stops = std::vector<SR_GradientShader::ColourPos>;

SR_GradientShader::ColourPos Stop(float b, float g, float r, float a, float position)
{
    return SR_GradientShader::ColourPos{SR_ColourNonPreMul(b, g, r, a), position};
}

// Texture space equals screen space: the identity in both matrices.
SR_Colour ShadeAt(SR_Shader const& shader, double x, double y)
{
    SR_Colour out;
    shader.Shade(GR_Point2d(x, y), out);
    return out;
}

void ExpectColour(SR_Colour const& c, float b, float g, float r, float a)
{
    EXPECT_NEAR(c.b, b, 1e-3f);
    EXPECT_NEAR(c.g, g, 1e-3f);
    EXPECT_NEAR(c.r, r, 1e-3f);
    EXPECT_NEAR(c.a, a, 1e-4f);
}
} // namespace

TEST(SR_ShaderTest, MultiStopGradientMixesNeighboursAndClampsOutside)
{
    Stops const stops = {Stop(0, 0, 0, 1, 0.0f), Stop(200, 100, 0, 1, 0.5f), Stop(255, 255, 255, 1, 1.0f)};
    SR_GradientShaderMultiple const shader(GR_Matrix2x3(), SR_Matrix(), stops, false, false);
    struct Case
    {
        double t;
        float b, g, r;
    } const cases[] = {{0.25, 100, 50, 0},
                       {-3, 0, 0, 0},
                       {7, 255, 255, 255},
                       {0.5, 200, 100, 0},
                       {0.75, 227.5f, 177.5f, 127.5f}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.t);
        ExpectColour(ShadeAt(shader, c.t, 0), c.b, c.g, c.r, 1);
    }
}

TEST(SR_ShaderTest, MultiStopTreeFindsEveryIntervalOfManyStops)
{
    // Seven stops with red = 10 x position index: the walk down the tree must find the right neighbours.
    Stops stops;
    for (int i = 0; i < 7; ++i)
        stops.push_back(Stop(0, 0, static_cast<float>(i * 10), 1, static_cast<float>(i)));
    SR_GradientShaderMultiple const shader(GR_Matrix2x3(), SR_Matrix(), stops, false, false);
    for (double t = 0.0; t <= 6.0; t += 0.25)
        EXPECT_NEAR(ShadeAt(shader, t, 0).r, static_cast<float>(t * 10.0), 1e-3) << t;
}

TEST(SR_ShaderTest, RadialGradientUsesDistanceFromOrigin)
{
    Stops const stops = {Stop(0, 0, 0, 1, 0.0f), Stop(0, 0, 200, 1, 1.0f)};
    SR_GradientShaderDual const dual(GR_Matrix2x3(), SR_Matrix(), stops, true, false);
    SR_GradientShaderMultiple const multiple(GR_Matrix2x3(), SR_Matrix(), stops, true, false);
    EXPECT_NEAR(ShadeAt(dual, 0.3, 0.4).r, 100.0f, 1e-3f);
    EXPECT_NEAR(ShadeAt(multiple, 0.3, 0.4).r, 100.0f, 1e-3f);
}

TEST(SR_ShaderTest, DualGradientOrdersItsStops)
{
    Stops const ascending = {Stop(0, 0, 0, 1, 0.2f), Stop(0, 0, 200, 1, 0.8f)};
    Stops const descending = {Stop(0, 0, 200, 1, 0.8f), Stop(0, 0, 0, 1, 0.2f)};
    SR_GradientShaderDual const a(GR_Matrix2x3(), SR_Matrix(), ascending, false, false);
    SR_GradientShaderDual const d(GR_Matrix2x3(), SR_Matrix(), descending, false, false);
    for (double t : {0.0, 0.2, 0.35, 0.5, 0.8, 1.0})
        EXPECT_EQ(ShadeAt(a, t, 0), ShadeAt(d, t, 0)) << t;

    // Equal positions: the second listed stop at and below, the first above.
    Stops const equal = {Stop(0, 0, 10, 1, 0.5f), Stop(0, 0, 20, 1, 0.5f)};
    SR_GradientShaderDual const e(GR_Matrix2x3(), SR_Matrix(), equal, false, false);
    EXPECT_EQ(ShadeAt(e, 0.5, 0).r, 20.0f);
    EXPECT_EQ(ShadeAt(e, 0.51, 0).r, 10.0f);
}

TEST(SR_ShaderTest, DualGradientWithFewerThanTwoStopsReadsNothingPastTheList)
{
    SR_GradientShaderDual const none(GR_Matrix2x3(), SR_Matrix(), Stops{}, false, false);
    ExpectColour(ShadeAt(none, 0.5, 0), 0, 0, 0, 1);
    SR_GradientShaderDual const one(GR_Matrix2x3(), SR_Matrix(), Stops{Stop(10, 20, 30, 1, 0.4f)}, false,
                                    false);
    for (double t : {-1.0, 0.4, 0.9})
        ExpectColour(ShadeAt(one, t, 0), 10, 20, 30, 1);
    SR_GradientShaderMultiple const empty(GR_Matrix2x3(), SR_Matrix(), Stops{}, false, false);
    ExpectColour(ShadeAt(empty, 0.5, 0), 0, 0, 0, 1);
}

TEST(SR_ShaderTest, TranslucentStopsMixPremultiplied)
{
    Stops const stops = {Stop(0, 0, 200, 1, 0.0f), Stop(0, 0, 200, 0, 1.0f)};
    SR_GradientShaderDual const dual(GR_Matrix2x3(), SR_Matrix(), stops, false, false);
    EXPECT_TRUE(dual.IsTransparent());
    ExpectColour(ShadeAt(dual, 0.5, 0), 0, 0, 100, 0.5f);
}

TEST(SR_ShaderTest, ColourTransform)
{
    Stops const red = {Stop(0, 0, 255, 1, 0.0f), Stop(0, 0, 255, 1, 1.0f)};
    SR_GradientShaderMultiple half(GR_Matrix2x3(), SR_Matrix(), red, false, false);
    half.SetMultiplicativeColourTransform(1, 1, 1, 0.5f);
    EXPECT_TRUE(half.IsTransparent());
    ExpectColour(ShadeAt(half, 0.5, 0), 0, 0, 127.5f, 0.5f);

    SR_GradientShaderDual gone(GR_Matrix2x3(), SR_Matrix(), red, false, false);
    gone.SetAdditiveColourTransform(10, 10, 10, -1);
    ExpectColour(ShadeAt(gone, 0.5, 0), 0, 0, 0, 0);

    // A constant shader ignores colour transforms.
    SR_ConstantShader constant(SR_Colour(1, 2, 3, 1));
    constant.SetMultiplicativeColourTransform(0, 0, 0, 0);
    EXPECT_EQ(ShadeAt(constant, 5, 5), SR_Colour(1, 2, 3, 1));
    EXPECT_TRUE(SR_ConstantShader(SR_Colour(0, 0, 0, 0.5f)).IsTransparent());
}

TEST(SR_ShaderTest, ScreenToTextureMapping)
{
    // Screen point (10, 20) -> model (5, 10) by the scale 0.5 -> texture (5 * 2 + 1, 10 * 3 + 2).
    SR_Matrix const screenToModel(SR_Matrix::eScale, 0.5, 0.5, 1.0);
    GR_Matrix2x3 const modelToTexture(2, 0, 0, 3, 1, 2);
    Stops const stops = {Stop(0, 0, 0, 1, 0.0f), Stop(0, 0, 100, 1, 100.0f)};
    SR_GradientShaderDual const shader(modelToTexture, screenToModel, stops, false, false);
    GR_Point2d const t = shader.ScreenSpaceToTextureSpace(GR_Point2d(10, 20));
    EXPECT_DOUBLE_EQ(t.x, 11.0);
    EXPECT_DOUBLE_EQ(t.y, 32.0);

    GR_Domain2d in, out;
    GR_Box2d box;
    box.AddClosed(GR_Point2d(0, 0));
    box.AddClosed(GR_Point2d(1, 1));
    in.add(box);
    shader.ModelSpaceToTextureSpace(in, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_DOUBLE_EQ(out[0].box.GetMin().x, 1.0);
    EXPECT_DOUBLE_EQ(out[0].box.GetMax().y, 5.0);
}

TEST(SR_ShaderTest, BitmapShaderTilesOrClipsTextureSpace)
{
    // 4 x 4 pixels, each with red = 10 x column and green = 10 x row.
    BM_PixelMap<BM_PixelRgba32> bitmap(4, 4);
    for (unsigned y = 0; y < 4; ++y)
        for (unsigned x = 0; x < 4; ++x)
            bitmap.SetPixelAt(x, y,
                              BM_PixelRgba32{static_cast<unsigned char>(10 * x),
                                             static_cast<unsigned char>(10 * y), 0, 255});
    SR_TextureManager manager;
    SR_TextureKey const key = SR_TextureKey::ForImage(bitmap);
    SR_BitMapShader const tiled(GR_Matrix2x3(), SR_Matrix(), key, &bitmap, true, false, &manager, false,
                                false);
    SR_BitMapShader const clipped(GR_Matrix2x3(), SR_Matrix(), key, &bitmap, false, false, &manager, false,
                                  false);

    // (2.25, -0.75) tiles to (0.25, 0.25): the texture is read at (0.25, 0.75), column 1, row 3.
    SR_Colour const c = ShadeAt(tiled, 2.25, -0.75);
    EXPECT_EQ(c.r, 10.0f);
    EXPECT_EQ(c.g, 30.0f);
    // (1, 1) reads the last column of the first row.
    SR_Colour const corner = ShadeAt(clipped, 1.0, 1.0);
    EXPECT_EQ(corner.r, 30.0f);
    EXPECT_EQ(corner.g, 0.0f);
    ExpectColour(ShadeAt(clipped, 1.0001, 0.5), 0, 0, 0, 0);
}

// A row shaded in one call must give every covered pixel the very floats Shade gives it alone, through
// every kind of texture, with or without perspective, tiled or clipped, with a colour transform or without.
TEST(SR_ShaderTest, ARowShadedInOneCallGivesEachCoveredPixelItsOwnShade)
{
    std::mt19937 random(7);
    BM_PixelMap<BM_PixelBgra32> bitmap(64, 48);
    for (unsigned y = 0; y < 48; ++y)
        for (unsigned x = 0; x < 64; ++x)
            bitmap.SetPixelAt(
                x, y,
                BM_PixelBgra32{static_cast<unsigned char>(random()), static_cast<unsigned char>(random()),
                               static_cast<unsigned char>(random()), static_cast<unsigned char>(random())});
    SR_TextureKey const key = SR_TextureKey::ForImage(bitmap);

    // Screen to model: texture space 0..1 across `span` pixels from `origin`, perspective when `w` is not 0.
    auto screen = [](double span, double origin, double w)
    {
        SR_Matrix m(SR_Matrix::eScale, 1.0 / span, 1.0 / span, 1.0);
        m.m[12] = -origin / span;
        m.m[13] = -origin / span + 0.013;
        m.m[3] = w;
        return m;
    };
    struct Case
    {
        char const* name;
        double span, origin, w;
        bool tiled, filtered, box, transform;
        // Neither turned nor sheared: each column keeps its u and each row its v, which the rows shaded
        // one after another reuse.
        bool upright;
    };
    std::vector<Case> const cases = {
        {"reduced copy", 30.0, 3.0, 0.0, false, true, false, false, false},
        {"reduced copy, transformed", 30.0, 3.0, 0.0, false, true, false, true, false},
        {"reduced copy, tiled", 23.0, -5.0, 0.0, true, true, false, false, false},
        {"full size, interpolated", 100.0, 10.0, 0.0, false, true, false, false, false},
        {"nearest pixel, perspective", 60.0, 4.0, 0.004, false, false, false, true, false},
        {"reduced copy, perspective", 40.0, 2.0, 0.002, false, true, false, false, false},
        {"box footprint", 50.0, 1.0, 0.0, true, false, true, false, false},
        {"upright reduced copy", 30.0, 3.0, 0.0, false, true, false, false, true},
        {"upright reduced copy, transformed", 30.0, 3.0, 0.0, false, true, false, true, true},
        {"upright reduced copy, tiled", 23.0, -5.0, 0.0, true, true, false, false, true},
        {"upright reduced copy, nearly one texel a pixel", 34.9, -3.0, 0.0, false, true, false, false, true},
        {"upright, full size, interpolated", 100.0, 10.0, 0.0, false, true, false, false, true},
        {"upright, nearest pixel", 60.0, 4.0, 0.0, true, false, false, false, true},
    };
    for (Case const& c : cases)
    {
        SR_TextureManager manager;
        manager.AdjustMemory(64 << 20);
        GR_Matrix2x3 const toTexture = c.upright ? GR_Matrix2x3(0.55, 0.0, 0.0, 0.45, 0.01, 0.02)
                                                 : GR_Matrix2x3(1.1, 0.05, -0.02, 0.9, 0.01, 0.02);
        SR_BitMapShader shader(toTexture, screen(c.span, c.origin, c.w), key, &bitmap, c.tiled, c.filtered,
                               &manager, false, c.box);
        if (c.transform)
        {
            shader.SetMultiplicativeColourTransform(0.5f, 1.2f, 0.9f, 0.7f);
            shader.SetAdditiveColourTransform(10.0f, -20.0f, 5.0f, 0.1f);
        }
        constexpr int kLength = 160;
        SR_MaskLine line(kLength, 0);
        for (int x = 0; x < kLength; ++x)
        {
            int const kind = static_cast<int>(random() % 3);
            if (kind == 0)
                line[x].SetFull();
            else if (kind == 1)
            {
                line[x].SetAllBits(false);
                line[x].m_bits[random() % 8] = static_cast<std::uint32_t>(random());
            }
        }
        // Rows apart and rows one after another, over spans that change between them.
        struct Row
        {
            double row;
            int first, last;
        };
        std::vector<Row> const rows = {
            {0.0, 2, kLength - 3},  {17.0, 2, kLength - 3}, {18.0, 2, kLength - 3},
            {19.0, 2, kLength - 3}, {20.0, 9, kLength - 7}, {21.0, 2, kLength - 7},
            {19.0, 2, kLength - 3}, {39.0, 2, kLength - 3}, {130.0, 2, kLength - 3}};
        for (auto const& [row, first, last] : rows)
        {
            std::vector<SR_Colour> span(kLength, SR_Colour(-1, -1, -1, -1));
            shader.Lock();
            shader.ShadeSpan(line, first, last, row, span.data());
            shader.Unlock();
            shader.Lock();
            for (int x = first; x <= last; ++x)
            {
                SR_Colour alone(-1, -1, -1, -1);
                if (!line[x].IsEmpty())
                    shader.Shade(GR_Point2d(x, row), alone);
                SR_Colour const& batched = span[static_cast<std::size_t>(x - first)];
                EXPECT_EQ(std::memcmp(&alone, &batched, sizeof alone), 0)
                    << c.name << " at " << x << ", " << row << ": " << alone.b << " " << batched.b;
            }
            shader.Unlock();
        }
    }
}

} // namespace sr_shader_test
