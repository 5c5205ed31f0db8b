#include "BM_Util.h"

#include "BM_PixelMap.h"
#include "BM_RLECompressedGray8Bitmap.h"
#include "BM_ReducedBitmap.h"
#include "BitmapTestSupport.h"

#include <QCryptographicHash>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace bm_util_test
{

namespace
{

using Bytes = std::vector<unsigned char>;

// A grey map from rows of values.
struct Grey : BM_PixelMap<BM_PixelGray8>
{
    explicit Grey(std::vector<Bytes> const& rows)
        : BM_PixelMap<BM_PixelGray8>(static_cast<unsigned>(rows.empty() ? 0 : rows[0].size()),
                                     static_cast<unsigned>(rows.size()))
    {
        for (unsigned y = 0; y < GetHeight(); ++y)
            for (unsigned x = 0; x < GetWidth(); ++x)
                SetPixelAt(x, y, BM_PixelGray8{rows[y][x]});
    }
};

std::vector<Bytes> Rows(BM_PixelMap<BM_PixelGray8> const& map)
{
    std::vector<Bytes> rows(map.GetHeight(), Bytes(map.GetWidth()));
    for (unsigned y = 0; y < map.GetHeight(); ++y)
        for (unsigned x = 0; x < map.GetWidth(); ++x)
            rows[y][x] = map.GetPixelAt(x, y)->value;
    return rows;
}

// The six byte orders of 8-bit colour, by name, each made at a size.
struct ColourFormat
{
    char const* name;
    std::function<std::unique_ptr<BM_Bitmap>(unsigned, unsigned)> make;
    bool alpha;
};

template <class P> ColourFormat Format(char const* name)
{
    return ColourFormat{name, [](unsigned w, unsigned h) { return std::make_unique<BM_PixelMap<P>>(w, h); },
                        P::kHasAlpha};
}

std::vector<ColourFormat> const& ColourFormats()
{
    static std::vector<ColourFormat> const formats = {
        Format<BM_PixelRgb24>("Rgb24"),   Format<BM_PixelBgr24>("Bgr24"),   Format<BM_PixelRgba32>("Rgba32"),
        Format<BM_PixelBgra32>("Bgra32"), Format<BM_PixelArgb32>("Argb32"), Format<BM_PixelGbar32>("Gbar32"),
    };
    return formats;
}

// Writes one colour through the generic conversion and answers the bytes of the first pixel.
template <class P> Bytes FirstPixelBytes(BM_Color8 const& colour)
{
    BM_PixelMap<BM_PixelRgba32> source(1, 1);
    *source.GetPixelAt(0, 0) = BM_PixelRgba32{colour.r, colour.g, colour.b, colour.a};
    BM_PixelMap<P> dest;
    EXPECT_TRUE(BM_Util::Convert(dest, source));
    Bytes const all = BytesOf(dest);
    return Bytes(all.begin(), all.begin() + sizeof(P));
}

} // namespace

// ---------------------------------------------------------------- conversions

TEST(BM_UtilTest, EachFormatKeepsItsChannelsInItsOwnByteOrder)
{
    BM_Color8 const c{1, 2, 3, 4};
    EXPECT_EQ(FirstPixelBytes<BM_PixelRgb24>(c), (Bytes{1, 2, 3}));
    EXPECT_EQ(FirstPixelBytes<BM_PixelBgr24>(c), (Bytes{3, 2, 1}));
    EXPECT_EQ(FirstPixelBytes<BM_PixelRgba32>(c), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(FirstPixelBytes<BM_PixelBgra32>(c), (Bytes{3, 2, 1, 4}));
    EXPECT_EQ(FirstPixelBytes<BM_PixelArgb32>(c), (Bytes{4, 1, 2, 3}));
    EXPECT_EQ(FirstPixelBytes<BM_PixelGbar32>(c), (Bytes{2, 3, 4, 1}));
    // 16-bit channels from 0 to 32767, in the machine's order.
    EXPECT_EQ(FirstPixelBytes<BM_PixelRgba64>(BM_Color8{255, 0, 1, 128}),
              (Bytes{0xFF, 0x7F, 0, 0, 128, 0, 0x3F, 0x40}));
    // Five bits per channel: red low, blue high, alpha in the top bit; and the other way round.
    EXPECT_EQ(FirstPixelBytes<BM_PixelBgra16>(BM_Color8{248, 0, 8, 255}), (Bytes{0x1F, 0x84}));
    EXPECT_EQ(FirstPixelBytes<BM_PixelArgb16>(BM_Color8{248, 0, 8, 255}), (Bytes{0x3F, 0x08}));
}

TEST(BM_UtilTest, SixteenBitPixelsWidenFiveBitChannelsByEight)
{
    BM_PixelMap<BM_PixelArgb16> all(1, 1);
    all.GetPixelAt(0, 0)->value = 0xFFFF;
    BM_PixelMap<BM_PixelRgba32> out;
    ASSERT_TRUE(BM_Util::Convert(out, all));
    BM_PixelRgba32 const p = *out.GetPixelAt(0, 0);
    EXPECT_EQ(p.r, 248);
    EXPECT_EQ(p.g, 248);
    EXPECT_EQ(p.b, 248);
    EXPECT_EQ(p.a, 255);
}

// Between the byte orders nothing is lost: there and back gives the very bytes, for every pair that keeps
// the alpha channel.
TEST(BM_UtilTest, ColourConversionsRoundTripExactly)
{
    for (ColourFormat const& from : ColourFormats())
        for (ColourFormat const& via : ColourFormats())
        {
            if (from.alpha && !via.alpha)
                continue;
            SCOPED_TRACE(std::string(from.name) + " via " + via.name);
            std::unique_ptr<BM_Bitmap> source = from.make(5, 3);
            FillPattern(*source, 3);
            std::unique_ptr<BM_Bitmap> middle = via.make(1, 1);
            std::unique_ptr<BM_Bitmap> back = from.make(0, 0);
            ASSERT_TRUE(BM_Util::Convert(*middle, *source));
            EXPECT_EQ(middle->GetWidth(), 5u) << "the destination takes the source's size";
            ASSERT_TRUE(BM_Util::Convert(*back, *middle));
            EXPECT_EQ(BytesOf(*back), BytesOf(*source));
        }

    // Every 8-bit value survives 16-bit channels.
    BM_PixelMap<BM_PixelGray8> ramp(256, 1);
    for (unsigned v = 0; v < 256; ++v)
        ramp.SetPixelAt(v, 0, BM_PixelGray8{static_cast<unsigned char>(v)});
    BM_PixelMap<BM_PixelRgba64> wide;
    BM_PixelMap<BM_PixelGray8> narrow;
    ASSERT_TRUE(BM_Util::Convert(wide, ramp));
    ASSERT_TRUE(BM_Util::Convert(narrow, wide));
    EXPECT_EQ(BytesOf(narrow), BytesOf(ramp));
}

TEST(BM_UtilTest, GreyUsesRec601WeightsAndPackedLevelsSpreadOverTheRange)
{
    BM_PixelMap<BM_PixelRgb24> colours(4, 1);
    *colours.GetPixelAt(0, 0) = BM_PixelRgb24{255, 0, 0};
    *colours.GetPixelAt(1, 0) = BM_PixelRgb24{0, 255, 0};
    *colours.GetPixelAt(2, 0) = BM_PixelRgb24{0, 0, 255};
    *colours.GetPixelAt(3, 0) = BM_PixelRgb24{200, 200, 200};
    BM_PixelMap<BM_PixelGray8> grey;
    ASSERT_TRUE(BM_Util::Convert(grey, colours));
    EXPECT_EQ(Rows(grey), (std::vector<Bytes>{{76, 150, 29, 200}}));

    // A one-bit map: 1 is white; the grey's nearest level decides.
    Grey const levels({{0, 127, 128, 255}});
    BM_PixelMap<BM_Pixel1> bits;
    ASSERT_TRUE(BM_Util::Convert(bits, levels));
    EXPECT_EQ(BytesOf(bits)[0], 0x30);
    BM_PixelMap<BM_PixelRgba32> shown;
    ASSERT_TRUE(BM_Util::Convert(shown, bits));
    EXPECT_EQ(shown.GetPixelAt(2, 0)->r, 255);
    EXPECT_EQ(shown.GetPixelAt(1, 0)->g, 0);
    EXPECT_EQ(shown.GetPixelAt(1, 0)->a, 255);

    BM_PixelMap<BM_Pixel2> twos;
    ASSERT_TRUE(BM_Util::Convert(twos, Grey({{0, 85, 170, 255, 42, 43}})));
    BM_PixelMap<BM_PixelGray8> back;
    ASSERT_TRUE(BM_Util::Convert(back, twos));
    EXPECT_EQ(Rows(back), (std::vector<Bytes>{{0, 85, 170, 255, 0, 85}}));
}

TEST(BM_UtilTest, ConvertIntoKindsItCannotFillChangesNothing)
{
    Grey const source({{1, 2}});
    BM_ReducedBitmap reduced;
    EXPECT_FALSE(BM_Util::Convert(reduced, source));
    EXPECT_TRUE(reduced.IsEmpty());
    BM_PixelMap<BM_PixelGray8> dest(3, 3);
    EXPECT_FALSE(BM_Util::Convert(dest, reduced));
    EXPECT_EQ(dest.GetWidth(), 3u);
}

TEST(BM_UtilTest, RunLengthGreyExpandsAndCompressesExactly)
{
    BM_PixelMap<BM_PixelGray8> source(300, 3);
    FillPattern(source);
    for (unsigned x = 0; x < 300; ++x)
        source.SetPixelAt(x, 1, BM_PixelGray8{7}); // one long run, longer than a count byte holds
    BM_RLECompressedGray8Bitmap coded(BM_Bitmap::OwnerPersData(0x101));
    ASSERT_TRUE(BM_Util::Convert(coded, source));
    EXPECT_EQ(coded.GetWidth(), 300u);
    BM_PixelMap<BM_PixelGray8> expanded;
    ASSERT_TRUE(BM_Util::Convert(expanded, coded));
    EXPECT_EQ(BytesOf(expanded), BytesOf(source));
    BM_PixelMap<BM_PixelBgra32> colour;
    ASSERT_TRUE(BM_Util::Convert(colour, coded));
    EXPECT_EQ(colour.GetPixelAt(299, 1)->g, 7);
}

TEST(BM_UtilTest, QtImagesConvertBothWays)
{
    BM_PixelMap<BM_PixelRgba32> map(3, 2);
    FillPattern(map, 9);
    QImage image;
    ASSERT_TRUE(BM_Util::Convert(map, image));
    EXPECT_EQ(image.size(), QSize(3, 2));
    QRgb const expected = qRgba(map.GetPixelAt(2, 1)->r, map.GetPixelAt(2, 1)->g, map.GetPixelAt(2, 1)->b,
                                map.GetPixelAt(2, 1)->a);
    EXPECT_EQ(image.pixel(2, 1), expected);
    BM_PixelMap<BM_PixelRgba32> back;
    ASSERT_TRUE(BM_Util::Convert(image, back));
    EXPECT_EQ(BytesOf(back), BytesOf(map));

    Grey const grey({{10, 20}, {30, 40}});
    QImage greyImage;
    ASSERT_TRUE(BM_Util::Convert(grey, greyImage));
    EXPECT_EQ(greyImage.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(qGray(greyImage.pixel(1, 1)), 40);

    QImage argb(2, 1, QImage::Format_ARGB32);
    argb.setPixel(0, 0, qRgba(10, 20, 30, 255));
    argb.setPixel(1, 0, qRgba(40, 50, 60, 70));
    BM_PixelMap<BM_PixelBgra32> bgra;
    ASSERT_TRUE(BM_Util::Convert(argb, bgra));
    EXPECT_EQ(BytesOf(bgra), (Bytes{30, 20, 10, 255, 60, 50, 40, 70}));
    EXPECT_FALSE(BM_Util::Convert(QImage(), bgra));
}

// ---------------------------------------------------------------- resizing

TEST(BM_UtilTest, ShrinkingAveragesWhatEachPixelCovers)
{
    BM_PixelMap<BM_PixelGray8> out;
    ASSERT_TRUE(BM_Util::Resize(Grey({{0, 100, 200, 255}}), 2, 1, out));
    EXPECT_EQ(Rows(out), (std::vector<Bytes>{{50, 228}}));

    // A third of a source pixel each: 3 -> 2 covers (0, 0.5 of 90) and (0.5 of 90, 180).
    ASSERT_TRUE(BM_Util::Resize(Grey({{0, 90, 180}}), 2, 1, out));
    EXPECT_EQ(Rows(out), (std::vector<Bytes>{{30, 150}}));

    ASSERT_TRUE(BM_Util::Resize(Grey({{10, 20}, {30, 40}}), 1, 1, out));
    EXPECT_EQ(Rows(out), (std::vector<Bytes>{{25}}));

    // A constant image stays constant at any size.
    BM_PixelMap<BM_PixelGray8> flat(37, 23);
    std::vector<Bytes> rows(23, Bytes(37, 77));
    ASSERT_TRUE(BM_Util::Resize(Grey(rows), 11, 5, out));
    EXPECT_EQ(Rows(out), std::vector<Bytes>(5, Bytes(11, 77)));
    ASSERT_TRUE(BM_Util::Resize(Grey(rows), 80, 60, out));
    EXPECT_EQ(Rows(out), std::vector<Bytes>(60, Bytes(80, 77)));
}

// Transparent pixels carry no colour into the average, so an opaque edge keeps its colour.
TEST(BM_UtilTest, AveragesAreWeightedByAlpha)
{
    BM_PixelMap<BM_PixelRgba32> edge(2, 1);
    *edge.GetPixelAt(0, 0) = BM_PixelRgba32{255, 0, 0, 255};
    *edge.GetPixelAt(1, 0) = BM_PixelRgba32{0, 255, 0, 0};
    BM_PixelMap<BM_PixelRgba32> out;
    ASSERT_TRUE(BM_Util::Resize(edge, 1, 1, out));
    BM_PixelRgba32 const p = *out.GetPixelAt(0, 0);
    EXPECT_EQ(p.r, 255);
    EXPECT_EQ(p.g, 0);
    EXPECT_EQ(p.a, 128);
}

TEST(BM_UtilTest, EnlargingInterpolatesBetweenNeighbours)
{
    BM_PixelMap<BM_PixelGray8> out;
    ASSERT_TRUE(BM_Util::Resize(Grey({{0, 255}}), 4, 1, out));
    EXPECT_EQ(Rows(out), (std::vector<Bytes>{{0, 64, 191, 255}}));
    ASSERT_TRUE(BM_Util::Resize(Grey(std::vector<Bytes>{{9}}), 3, 2, out));
    EXPECT_EQ(Rows(out), std::vector<Bytes>(2, Bytes(3, 9)));
}

TEST(BM_UtilTest, ResizeToTheSameSizeOrIntoItselfAndAcrossFormats)
{
    BM_PixelMap<BM_PixelBgra32> source(4, 3);
    FillPattern(source, 5);
    BM_PixelMap<BM_PixelBgra32> same;
    ASSERT_TRUE(BM_Util::Resize(source, 4, 3, same));
    EXPECT_EQ(BytesOf(same), BytesOf(source)) << "unchanged size is a plain copy";

    Grey self({{0, 100, 200, 255}});
    ASSERT_TRUE(BM_Util::Resize(self, 2, 1, self));
    EXPECT_EQ(Rows(self), (std::vector<Bytes>{{50, 228}}));

    BM_PixelMap<BM_PixelRgb24> colour;
    ASSERT_TRUE(BM_Util::Resize(Grey({{0, 100, 200, 255}}), 2, 1, colour));
    EXPECT_EQ(colour.GetPixelAt(1, 0)->b, 228);

    ASSERT_TRUE(BM_Util::Resize(Grey({{1, 2}}), 0, 5, colour));
    EXPECT_TRUE(colour.IsEmpty());
}

// Large pictures are made in two halves on two threads: every byte must be the one a single pass makes,
// the rows on either side of the cut (which both halves read) included.
TEST(BM_UtilTest, ALargePictureResizedInHalvesHasTheBytesOfOnePass)
{
    struct Case
    {
        char const* name;
        unsigned format; // index into ColourFormats(); the result is BGRA as textures keep it
        unsigned sw, sh, dw, dh;
    };
    std::vector<Case> const cases = {
        {"movie frame to the view", 0, 1280, 720, 676, 380},
        {"odd rows, cut between shared rows", 3, 701, 513, 333, 257},
        {"to two rows", 2, 640, 480, 311, 2},
        {"enlarged", 4, 600, 450, 1001, 777},
        {"wider, shorter", 1, 900, 300, 1800, 149},
    };
    for (Case const& c : cases)
    {
        std::unique_ptr<BM_Bitmap> const source = ColourFormats()[c.format].make(c.sw, c.sh);
        FillPattern(*source, c.sw + c.sh);
        BM_PixelMap<BM_PixelBgra32> halves;
        BM_PixelMap<BM_PixelBgra32> whole;
        BM_Util::SetResizeInHalves(true);
        ASSERT_TRUE(BM_Util::Resize(*source, c.dw, c.dh, halves)) << c.name;
        BM_Util::SetResizeInHalves(false);
        ASSERT_TRUE(BM_Util::Resize(*source, c.dw, c.dh, whole)) << c.name;
        BM_Util::SetResizeInHalves(true);
        ASSERT_EQ(halves.GetWidth(), c.dw) << c.name;
        ASSERT_EQ(halves.GetHeight(), c.dh) << c.name;
        EXPECT_TRUE(BytesOf(halves) == BytesOf(whole)) << c.name;
    }
}

// Resized bytes, as digests of pictures of every kind of pattern, made once by the first form of the
// resampler: any faster form must give exactly these bytes (shrinking by fractions and whole factors, to
// one pixel, enlarging, one axis each way, opaque, translucent and grey sources).
TEST(BM_UtilTest, ResizedPicturesKeepTheirKnownBytes)
{
    struct Case
    {
        char const* name;
        unsigned format; // index into ColourFormats(), or 6 for grey
        unsigned sw, sh, dw, dh;
        char const* digest;
    };
    std::vector<Case> const cases = {
        {"movie frame to the view", 0, 1280, 720, 676, 380, "266c2b453991e65a9f40f4f044a3e7d5"},
        {"by a third", 2, 300, 90, 100, 30, "0712f811b441aaec90e93975cb0c39aa"},
        {"by fractions", 3, 701, 513, 333, 257, "d8beeeda84aa0e50c6a8ad42b5dafc76"},
        {"slightly smaller", 1, 97, 61, 95, 60, "043eaae137b3f48698bd4a3829eb526b"},
        {"to one pixel", 5, 37, 23, 1, 1, "085fd8d3254e94aa19266c9e85b42a35"},
        {"to one column", 4, 40, 30, 1, 29, "2415c40ca596e0d9cc1ecee2941e1091"},
        {"enlarged", 4, 60, 45, 101, 77, "0fcdcecdc12bef75a3d5b2d68ce8ab17"},
        {"wider, shorter", 0, 90, 30, 180, 14, "01c919176e6c0fcf1db30567aa46499d"},
        {"grey", 6, 211, 97, 64, 33, "4352f9d81b6a7a936a90ba038ed2846d"},
        {"large, translucent", 2, 1024, 600, 512, 301, "a42efefe9e1ff0bd61ead4b8b2f1c795"},
    };
    for (Case const& c : cases)
    {
        std::unique_ptr<BM_Bitmap> source =
            c.format < 6
                ? ColourFormats()[c.format].make(c.sw, c.sh)
                : std::unique_ptr<BM_Bitmap>(std::make_unique<BM_PixelMap<BM_PixelGray8>>(c.sw, c.sh));
        {
            // Every byte of every pixel from a fixed sequence; padding stays zero.
            BM_Bitmap::PixelLock const lock(*source);
            std::uint32_t state = c.sw * 7919u + c.sh;
            unsigned const bytes = source->GetDepth() / 8;
            for (unsigned y = 0; y < c.sh; ++y)
                for (unsigned i = 0; i < c.sw * bytes; ++i)
                {
                    state = state * 1664525u + 1013904223u;
                    lock.Data()[static_cast<std::size_t>(y) * source->GetStride() + i] =
                        static_cast<unsigned char>(state >> 24);
                }
        }
        BM_PixelMap<BM_PixelBgra32> out;
        ASSERT_TRUE(BM_Util::Resize(*source, c.dw, c.dh, out)) << c.name;
        Bytes const bytes = BytesOf(out);
        QByteArray const digest =
            QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                     QCryptographicHash::Md5)
                .toHex();
        EXPECT_EQ(digest.toStdString(), c.digest) << c.name;
    }
}

TEST(BM_UtilTest, FastResizeTakesThePixelUnderEachCentre)
{
    Grey const source({{0, 1, 2, 3}, {10, 11, 12, 13}, {20, 21, 22, 23}, {30, 31, 32, 33}});
    BM_PixelMap<BM_PixelGray8> out;
    BM_Util::FastResize(source, 2, 2, out);
    EXPECT_EQ(Rows(out), (std::vector<Bytes>{{11, 13}, {31, 33}}));
    BM_Util::FastResize(source, 5, 1, out);
    EXPECT_EQ(Rows(out), (std::vector<Bytes>{{20, 21, 22, 22, 23}}));

    BM_PixelMap<BM_PixelArgb32> argb(8, 8);
    FillPattern(argb);
    BM_PixelMap<BM_PixelArgb32> small;
    BM_Util::FastResize(argb, 3, 2, small);
    EXPECT_EQ(small.GetPixelAt(2, 1)->r, argb.GetPixelAt(6, 6)->r);
}

// ---------------------------------------------------------------- rectangles

namespace
{

// What a copy must give: the source rectangle taken first, then put down, clipped to both maps.
std::vector<Bytes> Expected(std::vector<Bytes> dest, std::vector<Bytes> const& source, int dx, int dy, int w,
                            int h, int sx, int sy)
{
    std::vector<Bytes> result = dest;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
        {
            int const fx = sx + c, fy = sy + r, tx = dx + c, ty = dy + r;
            if (fy < 0 || fx < 0 || fy >= static_cast<int>(source.size()) ||
                fx >= static_cast<int>(source[0].size()))
                continue;
            if (ty < 0 || tx < 0 || ty >= static_cast<int>(dest.size()) ||
                tx >= static_cast<int>(dest[0].size()))
                continue;
            result[ty][tx] = source[fy][fx];
        }
    return result;
}

} // namespace

TEST(BM_UtilTest, BitBltClipsToBothMapsAndMayOverlapItself)
{
    std::vector<Bytes> const pattern{
        {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}, {16, 17, 18, 19, 20}};
    struct Case
    {
        int dx, dy, w, h, sx, sy;
    };
    Case const cases[] = {
        {0, 0, 5, 4, 0, 0},   {1, 0, 5, 4, 0, 0}, {0, 1, 5, 4, 0, 0},   {0, 0, 5, 4, 1, 1},
        {-2, -1, 4, 3, 0, 0}, {3, 2, 9, 9, 0, 0}, {0, 0, 3, 3, -1, -2}, {2, 1, 2, 2, 1, 1},
        {9, 0, 2, 2, 0, 0},   {0, 0, 0, 3, 0, 0}, {1, 1, 2, 2, 4, 3},   {0, 0, 2, 2, 5, 0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.dx << "," << c.dy << " " << c.w << "x" << c.h << " from " << c.sx << "," << c.sy);
        // Into another map.
        Grey const source(pattern);
        Grey other(std::vector<Bytes>(3, Bytes(4, 0)));
        BM_Util::BitBlt(other, c.dx, c.dy, c.w, c.h, source, c.sx, c.sy);
        EXPECT_EQ(Rows(other),
                  Expected(std::vector<Bytes>(3, Bytes(4, 0)), pattern, c.dx, c.dy, c.w, c.h, c.sx, c.sy));
        // Within one map.
        Grey self(pattern);
        BM_Util::BitBlt(self, c.dx, c.dy, c.w, c.h, self, c.sx, c.sy);
        EXPECT_EQ(Rows(self), Expected(pattern, pattern, c.dx, c.dy, c.w, c.h, c.sx, c.sy));
    }
}

TEST(BM_UtilTest, BitBltOfPackedPixelsMovesBitsWithinARow)
{
    BM_PixelMap<BM_Pixel1> bits(12, 1);
    for (unsigned x : {0u, 1u, 5u})
    {
        BM_Pixel1 one{};
        one.value = 1;
        bits.SetPixelAt(x, 0, one);
    }
    BM_Util::BitBlt(bits, 2, 0, 6, 1, bits, 0, 0);
    std::string shown;
    for (unsigned x = 0; x < 12; ++x)
        shown += bits.GetPixelAt(x, 0).value ? '1' : '0';
    EXPECT_EQ(shown, "111100010000");
}

TEST(BM_UtilTest, AlphaChannelsCopyIntoAndOutOfEightBitMapsClipped)
{
    BM_PixelMap<BM_PixelRgba32> rgba(3, 2);
    FillPattern(rgba);
    BM_PixelMap<BM_Pixel8> alpha(4, 4);
    BM_Util::GetAlpha(alpha, 1, 1, 10, 10, rgba, 1, 0);
    EXPECT_EQ(alpha.GetPixelAt(1, 1)->value, rgba.GetPixelAt(1, 0)->a);
    EXPECT_EQ(alpha.GetPixelAt(2, 2)->value, rgba.GetPixelAt(2, 1)->a);
    EXPECT_EQ(alpha.GetPixelAt(3, 1)->value, 0) << "beyond the source";
    EXPECT_EQ(alpha.GetPixelAt(0, 0)->value, 0);

    BM_PixelMap<BM_Pixel8> mask(2, 2);
    mask.SetPixelAt(0, 0, BM_Pixel8{11});
    mask.SetPixelAt(1, 1, BM_Pixel8{22});
    BM_PixelMap<BM_PixelBgra32> bgra(2, 2);
    BM_Util::SetAlpha(bgra, 1, 1, 5, 5, mask, 0, 0);
    EXPECT_EQ(bgra.GetPixelAt(1, 1)->a, 11);
    EXPECT_EQ(bgra.GetPixelAt(0, 0)->a, 0);
    EXPECT_EQ(bgra.GetPixelAt(1, 1)->b, 0) << "only alpha changes";
    BM_Util::SetAlpha(bgra, 9, 9, 1, 1, mask, 0, 0); // wholly outside: nothing
    BM_Util::GetAlpha(mask, 0, 0, 2, 2, bgra, 0, 0);
    EXPECT_EQ(mask.GetPixelAt(1, 1)->value, 11);
}

TEST(BM_UtilTest, HasAlphaLooksForAnyPixelNotFullyOpaqueInTheArea)
{
    BM_PixelMap<BM_PixelRgba32> map(3, 3);
    for (unsigned y = 0; y < 3; ++y)
        for (unsigned x = 0; x < 3; ++x)
            map.GetPixelAt(x, y)->a = 255;
    EXPECT_FALSE(BM_Util::HasAlpha(map, 3, 3));
    map.GetPixelAt(2, 2)->a = 254;
    EXPECT_TRUE(BM_Util::HasAlpha(map, 3, 3));
    EXPECT_TRUE(BM_Util::HasAlpha(map, 100, 100));
    EXPECT_FALSE(BM_Util::HasAlpha(map, 2, 3)) << "outside the area";
}

// ---------------------------------------------------------------- in place

TEST(BM_UtilTest, FlipReversesTheRows)
{
    Grey map({{1, 2}, {3, 4}, {5, 6}});
    BM_Util::HorizontalFlipBitmap(map);
    EXPECT_EQ(Rows(map), (std::vector<Bytes>{{5, 6}, {3, 4}, {1, 2}}));
    Grey one(std::vector<Bytes>{{7}});
    BM_Util::HorizontalFlipBitmap(one);
    EXPECT_EQ(Rows(one), (std::vector<Bytes>{{7}}));
}

TEST(BM_UtilTest, InvertFlipsThePixelBytesAndLeavesPaddingAndAnnotations)
{
    BM_PixelMap<BM_PixelRgb24> map(1, 2);
    *map.GetPixelAt(0, 0) = BM_PixelRgb24{0, 1, 255};
    unsigned char const level = 5;
    ASSERT_TRUE(map.AddAnnotation(BM_Bitmap::eAnnotationBlackLevel, &level, 1));
    std::vector<unsigned char> const before = BytesOf(map);
    BM_Util::Invert(map);
    std::vector<unsigned char> const after = BytesOf(map);
    EXPECT_EQ((Bytes(after.begin(), after.begin() + 8)), (Bytes{255, 254, 0, 0, 255, 255, 255, 0}));
    EXPECT_TRUE(std::equal(before.begin() + 8, before.end(), after.begin() + 8));
    BM_Util::Invert(map);
    EXPECT_EQ(BytesOf(map), before);

    BM_RLECompressedGray8Bitmap coded(Grey({{10, 10, 10, 200}}));
    BM_Util::Invert(coded);
    BM_PixelMap<BM_PixelGray8> expanded;
    ASSERT_TRUE(BM_Util::Convert(expanded, coded));
    EXPECT_EQ(Rows(expanded), (std::vector<Bytes>{{245, 245, 245, 55}})) << "the run counts stay";
}

TEST(BM_UtilTest, AdjustMinMaxScaleRemapsThroughItsTable)
{
    struct Case
    {
        unsigned char low, high, outLow, outHigh;
        Bytes in, out;
    };
    Case const cases[] = {
        {50, 200, 0, 100, {0, 49, 50, 125, 199, 200, 255}, {0, 0, 0, 50, 99, 255, 255}},
        {0, 255, 0, 255, {0, 1, 128, 254, 255}, {0, 1, 128, 254, 255}},
        {0, 255, 255, 0, {0, 254, 255}, {255, 1, 255}},
        {100, 100, 0, 255, {99, 100, 101}, {0, 255, 255}},
        // Reversed bounds: below low wins over from high up.
        {200, 100, 0, 255, {150, 199, 200}, {0, 0, 255}},
    };
    for (Case const& c : cases)
    {
        Grey map({c.in});
        BM_Util::AdjustMinMaxScale(&map, c.low, c.high, c.outLow, c.outHigh);
        EXPECT_EQ(Rows(map)[0], c.out)
            << int(c.low) << ".." << int(c.high) << " -> " << int(c.outLow) << ".." << int(c.outHigh);
    }
    BM_Util::AdjustMinMaxScale(nullptr, 0, 1, 2, 3);
}

// ---------------------------------------------------------------- threshold

namespace
{

std::string Bits(BM_PixelMap<BM_Pixel1> const& map)
{
    std::string shown;
    for (unsigned y = 0; y < map.GetHeight(); ++y)
    {
        for (unsigned x = 0; x < map.GetWidth(); ++x)
            shown += map.GetPixelAt(x, y).value ? '.' : '#';
        shown += '\n';
    }
    return shown;
}

} // namespace

TEST(BM_UtilTest, ThresholdSetsTheBackgroundAndInvertsTheGreyOnTheWay)
{
    Grey grey({{0, 127, 128, 129, 255}});
    BM_PixelMap<BM_Pixel1> bits(1, 1);
    BM_Util::ThresholdImage(&grey, &bits, 127, 0, 0);
    EXPECT_EQ(Rows(grey), (std::vector<Bytes>{{255, 128, 127, 126, 0}}));
    EXPECT_EQ(Bits(bits), "###..\n") << "ink where the inverted grey reaches the threshold";

    Grey all({{0, 255}});
    BM_Util::ThresholdImage(&all, &bits, 0, 0, 0);
    EXPECT_EQ(Bits(bits), "##\n") << "threshold 0: all ink";
    BM_Util::ThresholdImage(nullptr, &bits, 0, 0, 0);
}

TEST(BM_UtilTest, InkGrowsByAnEllipticDiscOfAtMostFifteen)
{
    std::vector<Bytes> rows(7, Bytes(9, 255));
    rows[3][4] = 0;
    Grey grey(rows);
    BM_PixelMap<BM_Pixel1> bits;
    BM_Util::ThresholdImage(&grey, &bits, 127, 2, 2);
    EXPECT_EQ(Bits(bits), ".........\n"
                          "....#....\n"
                          "...###...\n"
                          "..#####..\n"
                          "...###...\n"
                          "....#....\n"
                          ".........\n");
    Grey again(rows);
    BM_Util::ThresholdImage(&again, &bits, 127, 3, 1);
    EXPECT_EQ(Bits(bits), ".........\n"
                          ".........\n"
                          "....#....\n"
                          ".#######.\n"
                          "....#....\n"
                          ".........\n"
                          ".........\n");

    std::vector<Bytes> wide(1, Bytes(40, 255));
    wide[0][0] = 0;
    Grey line(wide);
    BM_Util::ThresholdImage(&line, &bits, 127, 1000, 1000);
    EXPECT_EQ(bits.GetPixelAt(15, 0).value, 0);
    EXPECT_EQ(bits.GetPixelAt(16, 0).value, 1) << "radii are capped at 15";
}

} // namespace bm_util_test
