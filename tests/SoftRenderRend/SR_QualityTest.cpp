#include "SR_TestScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace sr_quality_test
{

namespace
{
struct Difference
{
    double meanAbsolute = 0; // per channel, on 0 to 255
    double psnr = 0;
    double withinTwo = 0; // share of pixels whose channels all differ by at most 2
    int largest = 0;
};

Difference Compare(QImage const& a, QImage const& b)
{
    Difference d;
    double sum = 0, squares = 0;
    long within = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
        {
            int worst = 0;
            for (int k = 0; k < 4; ++k)
            {
                int const diff = std::abs(a.constScanLine(y)[4 * x + k] - b.constScanLine(y)[4 * x + k]);
                sum += diff;
                squares += diff * diff;
                worst = std::max(worst, diff);
            }
            within += worst <= 2 ? 1 : 0;
            d.largest = std::max(d.largest, worst);
        }
    double const samples = 4.0 * a.width() * a.height();
    d.meanAbsolute = sum / samples;
    double const mse = squares / samples;
    d.psnr = mse > 0 ? 10.0 * std::log10(255.0 * 255.0 / mse) : 99.0;
    d.withinTwo = static_cast<double>(within) / (a.width() * a.height());
    return d;
}
} // namespace

TEST(SR_QualityTest, PictureMatchesCairo)
{
    // Filled polygons and round strokes, opaque and translucent, against cairo's anti-aliased picture.
    int const width = 160, height = 120;
    auto const scene = SR_MakeTestScene(width, height, 60, 40, 7);
    QImage const ours = SR_RenderWithRasteriser(scene, width, height);
    Difference const smooth = Compare(ours, SR_RenderWithCairo(scene, width, height, true));
    EXPECT_LE(smooth.meanAbsolute, 2.0);
    EXPECT_GE(smooth.psnr, 35.0);
    std::printf("against cairo: mean %.3f, PSNR %.2f dB\n", smooth.meanAbsolute, smooth.psnr);
}

TEST(SR_QualityTest, FillCoverageMatchesSupersampledCairo)
{
    // Fills only, against cairo drawn without antialiasing at 16 x 16 and averaged: both sample a 16 x 16
    // grid, ours truncating edge positions to whole sub-samples and cairo testing sub-sample centres, so edge
    // pixels may differ by a sub-sample line (1/16, about 16/255) per edge; the rest must agree.
    int const width = 160, height = 120;
    auto const scene = SR_MakeTestScene(width, height, 80, 0, 11);
    QImage const ours = SR_RenderWithRasteriser(scene, width, height);
    Difference const exact = Compare(ours, SR_RenderWithCairo(scene, width, height, false, 16));
    std::printf("against cairo at 16 x 16: mean %.3f, %.4f within 2/255, largest %d/255\n",
                exact.meanAbsolute, exact.withinTwo, exact.largest);
    EXPECT_LE(exact.meanAbsolute, 1.0);
    EXPECT_GE(exact.withinTwo, 0.9);
    EXPECT_LE(exact.largest, 96);
}

} // namespace sr_quality_test
