#include "UT_ColorConversion.h"

#include "CM_Rgba.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace ut_color_conversion_test
{

namespace
{
unsigned long Rgb(unsigned r, unsigned g, unsigned b)
{
    return r | (g << 8) | (b << 16);
}
} // namespace

TEST(UT_ColorConversion, BlendColor)
{
    struct Case
    {
        unsigned long base;
        CM_Rgba over;
        unsigned long expected;
    };
    Case const cases[] = {
        {Rgb(10, 20, 30), CM_Rgba(200, 100, 50, 255), Rgb(200, 100, 50)},
        // The top byte of the base is dropped.
        {0xAB000000ul | Rgb(10, 20, 30), CM_Rgba(200, 100, 50, 0), Rgb(10, 20, 30)},
        {Rgb(255, 0, 0), CM_Rgba(0, 0, 255, 128), Rgb(127, 0, 128)},
        // Each product is truncated on its own: 255 * 0.5 + 255 * 0.5 gives 127 + 127.
        {Rgb(255, 255, 255), CM_Rgba(255, 255, 255, 127), Rgb(255, 255, 255)},
        {Rgb(100, 100, 100), CM_Rgba(201, 201, 201, 51), Rgb(120, 120, 120)},
    };
    for (Case const& c : cases)
    {
        unsigned long out = 0xFFFFFFFFul;
        BlendColor(c.base, c.over, out);
        EXPECT_EQ(out, c.expected) << std::hex << c.base;
    }
}

TEST(UT_ColorConversion, HSVtoRGB)
{
    struct Case
    {
        HSV hsv;
        unsigned long expected;
    };
    Case const cases[] = {
        {{0, 0, 1}, Rgb(255, 255, 255)},
        {{0, 1, 1}, Rgb(255, 0, 0)},
        {{120, 1, 1}, Rgb(0, 255, 0)},
        {{240, 1, 1}, Rgb(0, 0, 255)},
        {{360, 1, 1}, Rgb(255, 0, 0)},
        {{60, 1, 1}, Rgb(255, 255, 0)},
        {{300, 1, 1}, Rgb(255, 0, 255)},
        {{30, 1, 1}, Rgb(255, 127, 0)},
        {{0, 0, 0.5f}, Rgb(127, 127, 127)},
        {{-1, 1, 1}, 0},
        {{-60, 1, 1}, 0},
        {{420, 1, 1}, 0},
        {{1e30f, 1, 1}, 0},
        {{NAN, 1, 1}, 0},
        // Just below 420 is still the first sector again.
        {{419, 1, 1}, Rgb(255, 251, 0)},
    };
    for (Case const& c : cases)
    {
        unsigned long out = 0xDEADul;
        HSVtoRGB(c.hsv, out);
        EXPECT_EQ(out, c.expected) << c.hsv.hue << " " << c.hsv.saturation << " " << c.hsv.value;
    }
}

TEST(UT_ColorConversion, RGBtoHSVAndBack)
{
    HSV hsv;
    RGBtoHSV(Rgb(128, 128, 128), hsv);
    EXPECT_EQ(hsv.hue, 0.0f);
    EXPECT_EQ(hsv.saturation, 0.0f);
    EXPECT_FLOAT_EQ(hsv.value, 0.5019608f);
    RGBtoHSV(Rgb(255, 0, 0), hsv);
    EXPECT_EQ(hsv.hue, 0.0f);
    EXPECT_EQ(hsv.saturation, 1.0f);
    EXPECT_EQ(hsv.value, 1.0f);
    RGBtoHSV(Rgb(0, 0, 255), hsv);
    EXPECT_EQ(hsv.hue, 240.0f);
    RGBtoHSV(Rgb(255, 0, 128), hsv); // red largest, blue above green: wraps below zero
    EXPECT_NEAR(hsv.hue, 329.88f, 0.01f);
    RGBtoHSV(0xFF000000ul, hsv);
    EXPECT_EQ(hsv.value, 0.0f);
    EXPECT_EQ(hsv.saturation, 0.0f);

    // Every primary and secondary colour survives the round trip.
    for (unsigned long c : {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(255, 255, 0),
                            Rgb(0, 255, 255), Rgb(255, 0, 255), Rgb(255, 255, 255), Rgb(0, 0, 0)})
    {
        RGBtoHSV(c, hsv);
        unsigned long back = 0;
        HSVtoRGB(hsv, back);
        EXPECT_EQ(back, c) << std::hex << c;
    }
}

TEST(UT_ColorConversion, RGBtoHLS)
{
    HLS hls;
    for (unsigned grey : {0u, 51u, 128u, 255u})
    {
        RGBtoHLS(Rgb(grey, grey, grey), hls);
        EXPECT_EQ(hls.hue, 0.0f);
        EXPECT_EQ(hls.saturation, 0.0f);
        EXPECT_FLOAT_EQ(hls.lightness, static_cast<float>(grey) / 255.0f);
    }
    RGBtoHLS(Rgb(255, 0, 0), hls);
    EXPECT_EQ(hls.hue, 0.0f);
    EXPECT_EQ(hls.saturation, 1.0f);
    EXPECT_EQ(hls.lightness, 0.5f);
    // Light colours use the upper saturation form.
    RGBtoHLS(Rgb(255, 255, 204), hls);
    EXPECT_FLOAT_EQ(hls.hue, 60.0f);
    EXPECT_NEAR(hls.saturation, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(hls.lightness, 0.9f);
    RGBtoHLS(Rgb(0, 51, 102), hls);
    EXPECT_FLOAT_EQ(hls.hue, 210.0f);
    EXPECT_FLOAT_EQ(hls.saturation, 1.0f);
}

TEST(UT_ColorConversion, ExtractTwoGrayIntensity)
{
    struct Case
    {
        unsigned long colour;
        unsigned long first;
        unsigned long second;
    };
    Case const cases[] = {
        {Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(153, 153, 153)},
        {Rgb(128, 128, 128), Rgb(0, 0, 0), Rgb(255, 255, 255)},
        // Bright colours: 1 - V is below 0.4, so the second grey is 0.4 lighter.
        {Rgb(255, 255, 255), Rgb(0, 0, 0), Rgb(102, 102, 102)},
        {Rgb(0, 0, 255), Rgb(0, 0, 0), Rgb(102, 102, 102)},
        {Rgb(0x20, 0x10, 0x00), Rgb(223, 223, 223), Rgb(121, 121, 121)},
    };
    for (Case const& c : cases)
    {
        unsigned long first = 0, second = 0;
        ExtractTwoGrayIntensity(c.colour, first, second);
        EXPECT_EQ(first, c.first) << std::hex << c.colour;
        EXPECT_EQ(second, c.second) << std::hex << c.colour;
    }
}

TEST(UT_ColorConversion, DarkenImage)
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 255, 255, 255));
    image.setPixel(1, 0, qRgba(0, 0, 0, 0));
    image.setPixel(2, 0, qRgba(201, 100, 3, 128));
    image.setPixel(0, 1, qRgba(1, 2, 255, 255));
    image.setPixel(1, 1, qRgba(254, 0, 77, 1));
    image.setPixel(2, 1, qRgba(10, 20, 30, 40));
    GUT_DarkenImage(image);
    EXPECT_EQ(image.pixel(0, 0), qRgba(127, 127, 127, 255));
    EXPECT_EQ(image.pixel(1, 0), qRgba(0, 0, 0, 0));
    EXPECT_EQ(image.pixel(2, 0), qRgba(100, 50, 1, 128));
    EXPECT_EQ(image.pixel(0, 1), qRgba(0, 1, 127, 255));
    EXPECT_EQ(image.pixel(1, 1), qRgba(127, 0, 38, 1));
    EXPECT_EQ(image.pixel(2, 1), qRgba(5, 10, 15, 40));

    // Images in other layouts are darkened too.
    QImage rgb(1, 1, QImage::Format_RGB888);
    rgb.setPixel(0, 0, qRgb(200, 100, 50));
    GUT_DarkenImage(rgb);
    EXPECT_EQ(rgb.pixel(0, 0), qRgb(100, 50, 25));

    QImage empty;
    GUT_DarkenImage(empty);
    EXPECT_TRUE(empty.isNull());
}

} // namespace ut_color_conversion_test
