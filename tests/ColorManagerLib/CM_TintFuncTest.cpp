#include "CM_TintFunc.h"

#include <gtest/gtest.h>

namespace cm_tint_func_test
{

namespace
{

CM_TintOffsetParam Rgb(int red, int green, int blue, int alpha, float blending)
{
    CM_TintOffsetParam param{};
    param.alpha = alpha;
    param.blending = blending;
    param.mode = CM_TintOffsetParam::eRgb;
    param.rgb = {red, green, blue};
    return param;
}

CM_TintOffsetParam Hsv(float hue, float saturation, float value, int alpha, float blending)
{
    CM_TintOffsetParam param{};
    param.alpha = alpha;
    param.blending = blending;
    param.mode = CM_TintOffsetParam::eHsv;
    param.hsv = {hue, saturation, value};
    return param;
}

} // namespace

TEST(CM_TintFunc, BlendTruncatesTheSumOnceAndClamps)
{
    struct Case
    {
        CM_Rgba tint;
        int percent;
        CM_Rgba value;
        CM_Rgba expected;
    };
    for (Case const& c : {
             Case{CM_Rgba(255, 255, 255, 255), 50, CM_Rgba(0, 0, 0, 0), CM_Rgba(127, 127, 127, 127)},
             Case{CM_Rgba(255, 255, 255, 255), 50, CM_Rgba(255, 255, 255, 255), CM_Rgba(255, 255, 255, 255)},
             // A colour blended toward itself does not change.
             Case{CM_Rgba(7, 99, 10, 200), 33, CM_Rgba(7, 99, 10, 200), CM_Rgba(7, 99, 10, 200)},
             Case{CM_Rgba(200, 0, 10, 255), 33, CM_Rgba(100, 100, 10, 0), CM_Rgba(133, 67, 10, 84)},
             Case{CM_Rgba(1, 2, 3, 4), 0, CM_Rgba(10, 20, 30, 40), CM_Rgba(10, 20, 30, 40)},
             Case{CM_Rgba(1, 2, 3, 4), 100, CM_Rgba(10, 20, 30, 40), CM_Rgba(1, 2, 3, 4)},
             // Percentages outside 0 to 100 (never sent by the dialog) stay within a byte.
             Case{CM_Rgba(255, 0, 0, 0), 150, CM_Rgba(0, 255, 0, 0), CM_Rgba(255, 0, 0, 0)},
         })
    {
        CM_TintBlendFunc const blend(c.tint, c.percent, true);
        EXPECT_EQ(blend(c.value), c.expected) << c.percent;
        EXPECT_TRUE(blend.IsFinal());
    }
}

TEST(CM_TintFunc, OffsetInRgbTruncatesTowardZeroAndClamps)
{
    struct Case
    {
        CM_TintOffsetParam param;
        CM_Rgba value;
        CM_Rgba expected;
    };
    for (Case const& c : {
             Case{Rgb(50, -50, 0, 0, 0.5f), CM_Rgba(100, 100, 100, 100), CM_Rgba(125, 75, 100, 100)},
             Case{Rgb(3, -3, -3, 3, 0.5f), CM_Rgba(100, 100, 1, 254), CM_Rgba(101, 98, 0, 255)},
             Case{Rgb(255, -255, 255, -255, 1.0f), CM_Rgba(200, 100, 0, 255), CM_Rgba(255, 0, 255, 0)},
             Case{Rgb(255, 255, 255, 255, 0.0f), CM_Rgba(1, 2, 3, 4), CM_Rgba(1, 2, 3, 4)},
         })
        EXPECT_EQ(CM_TintOffsetFunc(c.param, false)(c.value), c.expected)
            << c.param.rgb.red << " " << c.param.blending;
}

TEST(CM_TintFunc, OffsetInHsvTurnsTheHueRoundTheCircle)
{
    struct Case
    {
        CM_TintOffsetParam param;
        CM_Rgba value;
        CM_Rgba expected;
    };
    for (Case const& c : {
             Case{Hsv(120, 0, 0, 0, 1.0f), CM_Rgba(255, 0, 0, 200), CM_Rgba(0, 255, 0, 200)},
             Case{Hsv(-120, 0, 0, 0, 1.0f), CM_Rgba(255, 0, 0, 200), CM_Rgba(0, 0, 255, 200)},
             Case{Hsv(240, 0, 0, 0, 0.5f), CM_Rgba(255, 0, 0, 255), CM_Rgba(0, 255, 0, 255)},
             Case{Hsv(0, -1, 0, 0, 1.0f), CM_Rgba(255, 0, 0, 255), CM_Rgba(255, 255, 255, 255)},
             Case{Hsv(0, 0, -1, -100, 1.0f), CM_Rgba(255, 0, 0, 255), CM_Rgba(0, 0, 0, 155)},
             Case{Hsv(0, 0, 2, 0, 1.0f), CM_Rgba(128, 0, 0, 255), CM_Rgba(255, 0, 0, 255)},
         })
        EXPECT_EQ(CM_TintOffsetFunc(c.param, false)(c.value), c.expected) << c.param.hsv.hue;

    // The remainder is taken by 361: 300 + 100 gives 39, not 40.
    CM_Rgba const moved = CM_TintOffsetFunc(Hsv(100, 0, 0, 0, 1.0f), false)(CM_Rgba(255, 0, 255, 255));
    CM_Rgba const at39 = CM_TintOffsetFunc(Hsv(39, 0, 0, 0, 1.0f), false)(CM_Rgba(255, 0, 0, 255));
    EXPECT_EQ(moved, at39);
}

TEST(CM_TintFunc, NeutralTintsRestoreEveryValueExactly)
{
    // What the tint dialog sends on Cancel.
    CM_TintOffsetFunc const offset(Rgb(0, 0, 0, 0, 1.0f), false);
    CM_TintBlendFunc const blend(CM_Rgba(0, 0, 0, 255), 0, false);
    for (int v = 0; v < 256; ++v)
    {
        auto const c = static_cast<unsigned char>(v);
        CM_Rgba const value(c, static_cast<unsigned char>(255 - v), c, static_cast<unsigned char>(v / 2));
        EXPECT_EQ(offset(value), value) << v;
        EXPECT_EQ(blend(value), value) << v;
    }
}

} // namespace cm_tint_func_test
