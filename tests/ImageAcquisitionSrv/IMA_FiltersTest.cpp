#include "IMA_Filters.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace IMA_FiltersTest
{

QImage filled(int w, int h, QRgb colour, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(w, h, format);
    image.fill(colour);
    return image;
}

TEST(IMA_FiltersTest, FastBlurSpreadsOneTwentyFourth)
{
    QImage in = filled(5, 5, qRgb(0, 0, 0));
    in.setPixel(2, 2, qRgb(240, 240, 240));
    QImage out;
    IMA_Filters::fastBlur(in, out, 0);
    EXPECT_EQ(out, in);
    IMA_Filters::fastBlur(in, out, 1);
    EXPECT_EQ(qRed(out.pixel(2, 2)), 200);
    EXPECT_EQ(qRed(out.pixel(1, 2)), 10);
    EXPECT_EQ(qRed(out.pixel(2, 3)), 10);
    EXPECT_EQ(qRed(out.pixel(1, 1)), 0);
    QImage const uniform = filled(4, 4, qRgb(90, 60, 30));
    IMA_Filters::fastBlur(uniform, out, 1.5);
    EXPECT_EQ(out.pixel(0, 0), uniform.pixel(0, 0));
    EXPECT_EQ(out.pixel(3, 2), uniform.pixel(3, 2));
}

TEST(IMA_FiltersTest, BlackAndWhiteGreyAndColour)
{
    QImage in(3, 1, QImage::Format_ARGB32);
    in.setPixel(0, 0, qRgba(128, 0, 0, 255));
    in.setPixel(1, 0, qRgba(126, 0, 0, 200));
    in.setPixel(2, 0, qRgba(127, 0, 0, 255));
    QImage out;
    IMA_Filters::filterBW(0.5, 0.5, in, out, nullptr);
    EXPECT_EQ(out.pixel(0, 0), qRgba(255, 255, 255, 0));
    EXPECT_EQ(out.pixel(1, 0), qRgba(0, 0, 0, 200));
    EXPECT_EQ(out.pixel(2, 0), qRgba(255, 255, 255, 255));
    IMA_Filters::filterBW(1.0, 0.0, in, out, nullptr);
    EXPECT_EQ(out.pixel(1, 0), qRgba(255, 255, 255, 200));

    QImage grey(2, 1, QImage::Format_RGB32);
    grey.setPixel(0, 0, qRgb(100, 100, 100));
    grey.setPixel(1, 0, qRgb(120, 120, 120));
    // low above high: a hard threshold at low.
    IMA_Filters::filterGrey(1.0, 0.43, 0.1, grey, out, nullptr);
    EXPECT_EQ(qRed(out.pixel(0, 0)), 0);
    EXPECT_EQ(qRed(out.pixel(1, 0)), 255);

    QImage const mid = filled(1, 1, qRgb(128, 128, 128));
    IMA_Filters::filterColor(1.0, 1.0, mid, out, nullptr);
    EXPECT_EQ(out, mid);
    QImage background = filled(1, 1, qRgb(0, 0, 0));
    IMA_Filters::filterColor(1.0, 2.0, mid, out, &background);
    EXPECT_EQ(qRed(out.pixel(0, 0)), 180);
}

TEST(IMA_FiltersTest, KeyingIsLinearBetweenMinimumAndMaximum)
{
    QColor const key(0, 255, 0);
    QImage in(4, 1, QImage::Format_RGB32);
    in.setPixel(0, 0, qRgb(0, 255, 4));  // distance 4
    in.setPixel(1, 0, qRgb(0, 255, 12)); // 12
    in.setPixel(2, 0, qRgb(0, 255, 25)); // 25
    in.setPixel(3, 0, qRgb(0, 255, 5));  // 5
    QImage out;
    IMA_Filters::filterKeying(IMA_Filters::eColorRGB, key, 5, 20, IMA_Filters::eNoEffect, 1.0, true, true, in,
                              out, QImage(), false, nullptr);
    EXPECT_EQ(qAlpha(out.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(out.pixel(1, 0)), 7 * 255 / 15);
    EXPECT_EQ(qAlpha(out.pixel(2, 0)), 255);
    EXPECT_EQ(qAlpha(out.pixel(3, 0)), 0);

    IMA_Filters::filterKeying(IMA_Filters::eColorRGB, key, 5, 20, IMA_Filters::eNoEffect, 1.0, false, true,
                              in, out, QImage(), false, nullptr);
    EXPECT_EQ(out.pixel(2, 0), qRgb(0, 255, 25));
    QImage unchanged = in;
    IMA_Filters::filterKeying(IMA_Filters::eNone, key, 5, 20, IMA_Filters::eNoEffect, 1.0, false, true,
                              QImage(), unchanged, QImage(), false, nullptr);
    EXPECT_TRUE(unchanged.isNull());
}

TEST(IMA_FiltersTest, DilateAndErodeTheMatte)
{
    // One opaque pixel on the key colour.
    QImage in = filled(9, 9, qRgb(0, 255, 0), QImage::Format_RGB32);
    in.setPixel(4, 4, qRgb(255, 0, 0));
    QImage out;
    IMA_Filters::filterKeying(IMA_Filters::eColorRGB, Qt::green, 5, 20, IMA_Filters::eDilate, 2.0, false,
                              true, in, out, QImage(), false, nullptr);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
        {
            bool const near = std::abs(x - 4) <= 2 && std::abs(y - 4) <= 2;
            EXPECT_EQ(qAlpha(out.pixel(x, y)), near ? 255 : 0) << x << "," << y;
        }
    IMA_Filters::filterKeying(IMA_Filters::eColorRGB, Qt::green, 5, 20, IMA_Filters::eErode, 1.0, false, true,
                              in, out, QImage(), false, nullptr);
    EXPECT_EQ(qAlpha(out.pixel(4, 4)), 0);
}

TEST(IMA_FiltersTest, BlendAndCheckerboard)
{
    QImage const white = filled(4, 4, qRgb(255, 255, 255));
    QImage const black = filled(4, 4, qRgb(0, 0, 0));
    QImage const half = IMA_Filters::blend(0.5, white, black, Qt::white);
    EXPECT_EQ(half.pixel(1, 1), qRgb(127, 127, 127));
    QImage const translucent = filled(2, 2, qRgba(10, 20, 30, 40));
    QImage const same = IMA_Filters::blend(0.0, translucent, black, Qt::white);
    EXPECT_EQ(same.pixel(1, 1), translucent.pixel(1, 1));
    EXPECT_TRUE(IMA_Filters::blend(0.5, QImage(2, 2, QImage::Format_Mono), black, Qt::white).isNull());

    QImage const damier = IMA_Filters::CreateDamier(8, 8);
    EXPECT_EQ(damier.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(damier.pixel(4, 4), qRgb(255, 255, 255));
    EXPECT_EQ(damier.pixel(4, 0), qRgb(192, 192, 192));
    EXPECT_EQ(damier.pixel(0, 4), qRgb(192, 192, 192));
}

} // namespace IMA_FiltersTest
