#include "GR_GraphicOpsColorTransform.h"

#include "CGraphicOps.h"
#include "GR_ColorTransformAutoSetter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace gr_graphic_ops_color_transform_test
{

namespace
{
float const kNaN = std::numeric_limits<float>::quiet_NaN();
}

TEST(GR_GraphicOpsColorTransform, EachChannelIsClampedFactorTimesChannelPlusOffsetTruncated)
{
    struct Case
    {
        float factors[4];
        float offsets[4];
        VS_RGBA in;
        VS_RGBA out;
    };
    Case const cases[] = {
        // Identity.
        {{1, 1, 1, 1}, {0, 0, 0, 0}, VS_RGBA(10, 20, 30, 40), VS_RGBA(10, 20, 30, 40)},
        // Each channel its own factor and offset, in the order red, green, blue, alpha.
        {{0.5f, 1, 2, 0}, {0, 10, -5, 7}, VS_RGBA(100, 100, 100, 100), VS_RGBA(50, 110, 195, 7)},
        // Fractions are cut, not rounded.
        {{0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0, 0}, VS_RGBA(255, 1, 3, 255), VS_RGBA(127, 0, 1, 127)},
        // Clamped at both ends.
        {{1, 1, 1, 1}, {300, -300, 1e30f, -1e30f}, VS_RGBA(10, 250, 0, 255), VS_RGBA(255, 0, 255, 0)},
        {{-1, 4, 1, 1}, {0, 0, 0, 0}, VS_RGBA(10, 100, 0, 255), VS_RGBA(0, 255, 0, 255)},
        // A channel whose result is not a number is kept.
        {{kNaN, 1, 1, 1}, {0, kNaN, 0, 0}, VS_RGBA(10, 20, 30, 40), VS_RGBA(10, 20, 30, 40)},
    };
    for (Case const& c : cases)
    {
        GR_GraphicNormalColorTransform t;
        std::copy(std::begin(c.factors), std::end(c.factors), t.m_factors);
        std::copy(std::begin(c.offsets), std::end(c.offsets), t.m_offsets);
        VS_RGBA const out = t.ApplyColorTransform(c.in);
        EXPECT_EQ(out, c.out) << int(out.r) << " " << int(out.g) << " " << int(out.b) << " " << int(out.a);
    }
}

TEST(GR_GraphicOpsColorTransform, OnlyAnUntouchedNormalTransformIsTheIdentity)
{
    GR_GraphicNormalColorTransform t;
    EXPECT_TRUE(t.IsNormalColorTransform());
    EXPECT_TRUE(t.IsIdentityColorTransform());
    EXPECT_FALSE(t.ShadeTextures());
    EXPECT_TRUE(t.DrawTextures());
    EXPECT_FALSE(t.NeedColorId());
    t.m_offsets[3] = 1.0f;
    EXPECT_FALSE(t.IsIdentityColorTransform());
    EXPECT_TRUE(t.ShadeTextures());
    t.ResetLinear();
    EXPECT_TRUE(t.IsIdentityColorTransform());
    t.m_factors[2] = kNaN;
    EXPECT_FALSE(t.IsIdentityColorTransform());

    std::unique_ptr<GR_GraphicOpsColorTransform> const kinds[] = {
        std::make_unique<GR_GraphicOpsConstantColorTransform>(VS_RGBA(1, 2, 3, 4)),
        std::make_unique<GR_GraphicOpsHiliteColorTransform>(1.0f),
        std::make_unique<GR_GraphicOpsWashColorTransform>(0.0f),
        std::make_unique<GR_GraphicOpsColorWashColorTransform>(0.0f, 0ul, 1.0f),
        std::make_unique<GR_GraphicOpsAplhaWashColorTransform>(1.0f),
    };
    for (auto const& kind : kinds)
    {
        EXPECT_FALSE(kind->IsNormalColorTransform());
        EXPECT_FALSE(kind->IsIdentityColorTransform());
        EXPECT_TRUE(kind->ShadeTextures());
    }
}

TEST(GR_GraphicOpsColorTransform, WashesPaleColoursInHSV)
{
    struct Case
    {
        float wash;
        VS_RGBA in;
        VS_RGBA out;
    };
    Case const cases[] = {
        // Red: saturation 1 becomes 0.5, value stays at most 1.
        {0.5f, VS_RGBA(255, 0, 0, 200), VS_RGBA(255, 127, 127, 200)},
        // Grey: no saturation to lose; value 128/255 + 0.2.
        {0.2f, VS_RGBA(128, 128, 128, 255), VS_RGBA(179, 179, 179, 255)},
        // A full wash is white, alpha kept.
        {1.0f, VS_RGBA(12, 200, 7, 9), VS_RGBA(255, 255, 255, 9)},
        // No wash changes nothing.
        {0.0f, VS_RGBA(0, 0, 255, 255), VS_RGBA(0, 0, 255, 255)},
        // A wash that is not a number leaves the colour.
        {kNaN, VS_RGBA(1, 2, 3, 4), VS_RGBA(1, 2, 3, 4)},
    };
    for (Case const& c : cases)
    {
        GR_GraphicOpsWashColorTransform t(c.wash);
        VS_RGBA const out = t.ApplyColorTransform(c.in);
        EXPECT_EQ(out, c.out) << c.wash << ": " << int(out.r) << " " << int(out.g) << " " << int(out.b);
    }
}

TEST(GR_GraphicOpsColorTransform, AColourWashGivesTheWashedTintWithTheDrawnAlphaScaled)
{
    // Red washed by 0.5: saturation 0.5, value 1 + 0.5 held at 0.9.
    GR_GraphicOpsColorWashColorTransform t(0.5f, 0x000000FFul, 0.5f);
    EXPECT_EQ(t.ApplyColorTransform(VS_RGBA(10, 20, 30, 200)), VS_RGBA(230, 115, 115, 100));
    EXPECT_EQ(t.ApplyColorTransform(VS_RGBA(0, 0, 0, 255)), VS_RGBA(230, 115, 115, 127));
    EXPECT_EQ(t.BlendColor(), VS_RGBA(230, 115, 115, 255));
    EXPECT_FALSE(t.DrawTextures());
    // The value limit also darkens a white tint that no wash would otherwise change.
    GR_GraphicOpsColorWashColorTransform white(0.0f, 0x00FFFFFFul, 1.0f);
    EXPECT_EQ(white.ApplyColorTransform(VS_RGBA(1, 2, 3, 44)), VS_RGBA(230, 230, 230, 44));
}

TEST(GR_GraphicOpsColorTransform, AlphaWashesHighlightsAndConstants)
{
    GR_GraphicOpsAplhaWashColorTransform alpha(0.25f);
    EXPECT_EQ(alpha.ApplyColorTransform(VS_RGBA(1, 2, 3, 255)), VS_RGBA(1, 2, 3, 63));

    // The highlight keeps the ratio of the colour and takes the rest of the tint.
    GR_GraphicOpsHiliteColorTransform selected(0.6f);
    EXPECT_EQ(selected.ApplyColorTransform(VS_RGBA(255, 255, 255, 77)), VS_RGBA(153, 153, 255, 77));
    GR_GraphicOpsHiliteColorTransform pointed(0.8f);
    EXPECT_EQ(pointed.ApplyColorTransform(VS_RGBA(100, 50, 0, 255)), VS_RGBA(80, 40, 51, 255));
    GR_GraphicOpsHiliteColorTransform full(1.0f, VS_RGBA(255, 0, 0, 255));
    EXPECT_EQ(full.ApplyColorTransform(VS_RGBA(9, 8, 7, 6)), VS_RGBA(9, 8, 7, 6));

    GR_GraphicOpsConstantColorTransform constant(VS_RGBA(1, 2, 3, 4));
    EXPECT_EQ(constant.ApplyColorTransform(VS_RGBA(200, 200, 200, 200)), VS_RGBA(1, 2, 3, 4));
    EXPECT_FALSE(constant.DrawTextures());
}

TEST(GR_GraphicOpsColorTransform, TheKindActsFirstThenTheFactorsAndOffsets)
{
    GR_GraphicOpsConstantColorTransform constant(VS_RGBA(100, 100, 100, 100));
    constant.m_factors[0] = 2.0f;
    constant.m_offsets[3] = 10.0f;
    EXPECT_EQ(constant.ApplyColorTransform(VS_RGBA(0, 0, 0, 0)), VS_RGBA(200, 100, 100, 110));

    GR_GraphicOpsAplhaWashColorTransform alpha(0.5f);
    alpha.m_factors[3] = 0.5f;
    EXPECT_EQ(alpha.ApplyColorTransform(VS_RGBA(0, 0, 0, 200)), VS_RGBA(0, 0, 0, 50));
}

TEST(GR_GraphicOpsColorTransform, RangesAreTransformedInPlaceOrIntoAnotherArray)
{
    GR_GraphicOpsAplhaWashColorTransform alpha(0.5f);
    VS_RGBA colours[3] = {VS_RGBA(1, 1, 1, 10), VS_RGBA(2, 2, 2, 20), VS_RGBA(3, 3, 3, 30)};
    VS_RGBA out[3];
    alpha.ApplyColorTransform(colours, colours + 3, out);
    EXPECT_EQ(out[2], VS_RGBA(3, 3, 3, 15));
    EXPECT_EQ(colours[2], VS_RGBA(3, 3, 3, 30));
    alpha.ApplyColorTransform(colours, colours + 3, colours);
    EXPECT_EQ(colours[0], VS_RGBA(1, 1, 1, 5));
    EXPECT_EQ(colours[1], VS_RGBA(2, 2, 2, 10));
    // A colour with its palette id goes the same way for transforms that do not need ids.
    EXPECT_EQ(alpha.ApplyColorTransform(VS_RGBA(4, 4, 4, 40), CM_ColorId_t(77)), VS_RGBA(4, 4, 4, 20));
}

TEST(GR_GraphicOpsColorTransform, ShaderTermsTellTheKindsApart)
{
    struct Case
    {
        std::shared_ptr<GR_GraphicOpsColorTransform> t;
        float blendRatio;
        float wash;
        float alphaWash;
    };
    Case const cases[] = {
        {std::make_shared<GR_GraphicNormalColorTransform>(), 1.0f, -1.0f, 1.0f},
        {std::make_shared<GR_GraphicOpsHiliteColorTransform>(0.6f), 0.6f, -1.0f, 1.0f},
        {std::make_shared<GR_GraphicOpsWashColorTransform>(0.7f), 1.0f, 0.7f, 1.0f},
        {std::make_shared<GR_GraphicOpsColorWashColorTransform>(0.3f, 0ul, 0.4f), 0.0f, 0.3f, 0.4f},
        {std::make_shared<GR_GraphicOpsAplhaWashColorTransform>(0.4f), 1.0f, -1.0f, 0.4f},
        {std::make_shared<GR_GraphicOpsConstantColorTransform>(VS_RGBA()), 0.0f, -1.0f, 1.0f},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(c.t->BlendRatio(), c.blendRatio);
        EXPECT_EQ(c.t->WashValue(), c.wash);
        EXPECT_EQ(c.t->AlphaWashValue(), c.alphaWash);
    }
    EXPECT_EQ(GR_GraphicOpsHiliteColorTransform(0.6f).BlendColor(),
              GR_GraphicOpsHiliteColorTransform::DefaultTint());
}

TEST(GR_ColorTransformAutoSetter, PutsBackTheTransformInstalledWhenItWasMade)
{
    CGraphicOps ops;
    GR_GraphicOpsWashColorTransform outer(0.2f);
    GR_GraphicOpsWashColorTransform inner(0.4f);
    ops.SetColorTransform(&outer);
    {
        GR_ColorTransformAutoSetter setter(ops);
        EXPECT_EQ(setter.GetSavedTransform(), &outer);
        EXPECT_EQ(setter.Set(&inner), &outer);
        EXPECT_EQ(setter.Set(nullptr), &inner);
        EXPECT_TRUE(ops.IsDefaultColorTransform());
        setter.Set(&inner);
    }
    EXPECT_EQ(ops.GetColorTransform(), &outer);
    {
        // A setter that installs nothing restores nothing different.
        GR_ColorTransformAutoSetter idle(ops);
    }
    EXPECT_EQ(ops.GetColorTransform(), &outer);
}

TEST(VS_RGBA, PackedFormsPutRedInTheLowByte)
{
    VS_RGBA const c(0xAA332211ul);
    EXPECT_EQ(c, VS_RGBA(0x11, 0x22, 0x33, 255));
    EXPECT_EQ(c.GetColorRef(), 0x332211ul);
    EXPECT_EQ(VS_RGBA(1, 2, 3, 4).GetPacked(), 0x04030201u);
    EXPECT_EQ(VS_RGBA(0ul), VS_RGBA(0, 0, 0, 255));
    EXPECT_EQ(VS_RGBA(CM_Rgba(5, 6, 7, 8)), VS_RGBA(5, 6, 7, 8));
    EXPECT_EQ(VS_RGBA::QRgbToCOLORREF(0xFF102030u), 0x302010ul);
}

} // namespace gr_graphic_ops_color_transform_test
