#include "SR_TestScene.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace sr_scene_bytes_test
{

// The row kernels take many shortcuts (rows whose outline meets only its two sides, runs of whole pixels,
// pixels without fragments, prefetched tables) that must each give the bytes the general way gives. Dense
// scenes reach all of them at once: their pictures are pinned byte for byte by the digests they had before
// the shortcuts, on sizes that are not multiples of anything and with strokes alone, fills alone and both,
// and on the benchmark's own dense 1080p frame.
TEST(SR_SceneBytesTest, DenseScenesKeepTheirBytes)
{
    struct Case
    {
        int width;
        int height;
        int fills;
        int strokes;
        unsigned seed;
        char const* md5;
    };
    Case const cases[] = {
        {333, 77, 300, 500, 5, "36f41c0686dab22eaa893d61ebe3990e"},
        {80, 80, 40, 40, 9, "f18ede7da568e33a192fc3b09777ca5f"},
        {1001, 613, 2000, 3000, 77, "35ef677494deb871d204134b9cdf06b6"},
        {64, 64, 3, 3, 1, "5b48b950fa59dc845218b331e90e3b90"},
        {257, 255, 500, 100, 3, "944c7e3c5544df787bcd7c7336ee2ac5"},
        {517, 300, 0, 4000, 12, "4e168e894b49e3c73563e19041da19ac"},
        {1920, 1080, 10000, 20000, 2024, "b0657f92b7b6562d796431e041e4668b"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", " << c.fills << " fills, "
                                        << c.strokes << " strokes, seed " << c.seed);
        QImage const picture = SR_RenderWithRasteriser(
            SR_MakeTestScene(c.width, c.height, c.fills, c.strokes, c.seed), c.width, c.height);
        ASSERT_EQ(picture.format(), QImage::Format_ARGB32_Premultiplied);
        QCryptographicHash digest(QCryptographicHash::Md5);
        for (int y = 0; y < picture.height(); ++y)
            digest.addData(QByteArrayView(reinterpret_cast<char const*>(picture.constScanLine(y)),
                                          static_cast<qsizetype>(picture.width()) * 4));
        EXPECT_EQ(digest.result().toHex().toStdString(), c.md5);
    }
}

} // namespace sr_scene_bytes_test
