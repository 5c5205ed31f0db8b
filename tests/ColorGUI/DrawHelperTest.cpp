// Swatch painting: the hue above, the opacity over the checkerboard below, gradients sampled per pixel.

#include "CM_Color.h"
#include "CM_SingleVersionColor.h"
#include "CM_StylizedColor.h"
#include "CUI_DrawHelperQt.h"

#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace DrawHelperTest
{
QImage Paint(int w, int h, std::function<void(QPainter&, QRect const&)> const& draw)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(1, 2, 3));
    QPainter painter(&image);
    draw(painter, QRect(0, 0, w, h));
    return image;
}

CM_SingleVersionColor Gradient(CM_Color::enColorType type, CM_Rgba from, CM_Rgba to)
{
    CM_SingleVersionColor colour(UT_String("g"), type, -1, false);
    colour.GetColor().AddColorMarker(colour.GetStyle(), CM_GradientData(0.0, from));
    colour.GetColor().AddColorMarker(colour.GetStyle(), CM_GradientData(1.0, to));
    return colour;
}
} // namespace DrawHelperTest

using namespace DrawHelperTest;

TEST(CUI_DrawHelperQt, SolidShowsHueAboveAndOpacityOverTheCheckerboardBelow)
{
    struct Case
    {
        CM_Rgba colour;
        QPoint pixel;
        QRgb expected;
    };
    for (Case const& c : {
             // Black at alpha 128: rows 0 to 8 are the hue; below, even squares 127 and odd squares 104.
             Case{CM_Rgba(0, 0, 0, 128), QPoint(0, 0), qRgb(0, 0, 0)},
             Case{CM_Rgba(0, 0, 0, 128), QPoint(15, 8), qRgb(0, 0, 0)},
             Case{CM_Rgba(0, 0, 0, 128), QPoint(0, 9), qRgb(127, 127, 127)},
             Case{CM_Rgba(0, 0, 0, 128), QPoint(4, 9), qRgb(104, 104, 104)},
             // Fully transparent: the opaque hue above, the plain checkerboard below.
             Case{CM_Rgba(200, 10, 20, 0), QPoint(3, 3), qRgb(200, 10, 20)},
             Case{CM_Rgba(200, 10, 20, 0), QPoint(0, 10), qRgb(255, 255, 255)},
             Case{CM_Rgba(200, 10, 20, 0), QPoint(4, 10), qRgb(210, 210, 210)},
             Case{CM_Rgba(200, 10, 20, 0), QPoint(0, 12), qRgb(210, 210, 210)},
             Case{CM_Rgba(200, 10, 20, 255), QPoint(7, 15), qRgb(200, 10, 20)},
         })
    {
        QImage const image =
            Paint(16, 16,
                  [&](QPainter& p, QRect const& r) { CUI_DrawHelperQt::DrawSolidColorRect(r, p, c.colour); });
        EXPECT_EQ(image.pixel(c.pixel), c.expected)
            << c.pixel.x() << "," << c.pixel.y() << " alpha " << int(c.colour.a);
    }
}

TEST(CUI_DrawHelperQt, LinearGradientRunsFromFirstToLastColumnOnEveryRow)
{
    CM_SingleVersionColor const gradient =
        Gradient(eLinearGradient, CM_Rgba(255, 0, 0, 255), CM_Rgba(0, 0, 255, 255));
    QImage const image = Paint(
        20, 10, [&](QPainter& p, QRect const& r) { CUI_DrawHelperQt::DrawColorRect(r, p, gradient, false); });
    for (int y = 0; y < 10; ++y)
    {
        EXPECT_EQ(image.pixel(0, y), qRgb(255, 0, 0));
        EXPECT_EQ(image.pixel(19, y), qRgb(0, 0, 255));
        EXPECT_EQ(image.pixel(9, y), image.pixel(9, 0));
    }
    // One pixel wide: the gradient's start.
    QImage const thin = Paint(
        1, 4, [&](QPainter& p, QRect const& r) { CUI_DrawHelperQt::DrawColorRect(r, p, gradient, false); });
    EXPECT_EQ(thin.pixel(0, 3), qRgb(255, 0, 0));
}

TEST(CUI_DrawHelperQt, RadialGradientCentreShowsFirstMarkerAndCornersTheLast)
{
    CM_SingleVersionColor const radial =
        Gradient(eRadialGradient, CM_Rgba(0, 255, 0, 255), CM_Rgba(0, 0, 0, 255));
    QImage const image = Paint(
        21, 21, [&](QPainter& p, QRect const& r) { CUI_DrawHelperQt::DrawColorRect(r, p, radial, false); });
    EXPECT_EQ(image.pixel(10, 10), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_NE(image.pixel(20, 10), image.pixel(10, 10));

    // Drawn as linear, it is exactly the linear gradient of the same markers.
    CM_SingleVersionColor const linear =
        Gradient(eLinearGradient, CM_Rgba(0, 255, 0, 255), CM_Rgba(0, 0, 0, 255));
    QImage const asLinear = Paint(
        21, 21, [&](QPainter& p, QRect const& r) { CUI_DrawHelperQt::DrawColorRect(r, p, radial, true); });
    QImage const reference = Paint(
        21, 21, [&](QPainter& p, QRect const& r) { CUI_DrawHelperQt::DrawColorRect(r, p, linear, false); });
    EXPECT_EQ(asLinear, reference);
}

TEST(CUI_DrawHelperQt, EmptySizePaintsNothingAndClipIsKept)
{
    QImage const empty =
        Paint(4, 4,
              [](QPainter& p, QRect const&)
              {
                  CUI_DrawHelperQt::DrawSolidColorRect(QRect(0, 0, 0, 3), p, CM_Rgba(9, 9, 9, 255));
                  CUI_DrawHelperQt::DrawSolidColorRect(QRect(2, 2, -2, -2), p, CM_Rgba(9, 9, 9, 255));
              });
    EXPECT_EQ(empty.pixel(0, 0), qRgb(1, 2, 3));
    EXPECT_EQ(empty.pixel(2, 2), qRgb(1, 2, 3));

    QImage const clipped = Paint(8, 8,
                                 [](QPainter& p, QRect const& r)
                                 {
                                     p.setClipRect(QRect(0, 0, 4, 8));
                                     CUI_DrawHelperQt::DrawSolidColorRect(r, p, CM_Rgba(9, 9, 9, 255));
                                 });
    EXPECT_EQ(clipped.pixel(3, 3), qRgb(9, 9, 9));
    EXPECT_EQ(clipped.pixel(4, 3), qRgb(1, 2, 3));
}
