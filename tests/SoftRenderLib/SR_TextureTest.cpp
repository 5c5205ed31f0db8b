#include "SR_Texture.h"
#include "BM_CacheableBitmapBuffer.h"
#include "BM_PixelMap.h"
#include "ScopedTempRoot.h"

#include <QLoggingCategory>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace sr_texture_test
{

namespace
{
// A grey ramp: pixel (x, y) holds 10 x x + y.
std::unique_ptr<BM_PixelMap<BM_PixelGray8>> Ramp(unsigned width, unsigned height)
{
    auto map = std::make_unique<BM_PixelMap<BM_PixelGray8>>(width, height);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            map->SetPixelAt(x, y, BM_PixelGray8{static_cast<unsigned char>(10 * x + y)});
    return map;
}

SR_ColourNonPreMul PointSample(SR_Texture& texture, float u, float v)
{
    SR_ColourNonPreMul out;
    texture.Lock();
    texture.Sample(u, v, out);
    texture.Unlock();
    return out;
}
} // namespace

TEST(SR_TextureTest, NearestSampleColumns)
{
    auto const map = Ramp(10, 1);
    SR_TextureManager manager;
    SR_Texture* const texture =
        SR_Texture::CreateUnfiltered(SR_TextureKey::ForImage(*map), map.get(), false, &manager);
    struct Case
    {
        float u;
        float grey;
    } const cases[] = {{0.999f, 90}, {1.0f, 90}, {0.5f, 50}, {0.0f, 0}};
    for (Case const& c : cases)
        EXPECT_EQ(PointSample(*texture, c.u, 0.0f).r, c.grey) << c.u;
}

TEST(SR_TextureTest, BilinearPointsAtTheEdges)
{
    int x0, y0, x1, y1;
    float fx, fy;
    GetBilinearPoints(0.0f, 0.5f, 4, 4, false, x0, y0, x1, y1, fx, fy);
    EXPECT_EQ(x0, 0);
    EXPECT_EQ(x1, 0);
    EXPECT_FLOAT_EQ(fx, 0.5f);
    GetBilinearPoints(0.0f, 0.5f, 4, 4, true, x0, y0, x1, y1, fx, fy);
    EXPECT_EQ(x0, 3);
    EXPECT_EQ(x1, 0);
    GetBilinearPoints(1.0f, 1.0f, 4, 4, false, x0, y0, x1, y1, fx, fy);
    EXPECT_EQ(x1, 3);
    EXPECT_EQ(y1, 3);
    EXPECT_FLOAT_EQ(BiLinear(10, 20, 30, 40, 1.0f, 1.0f), 10.0f);
    EXPECT_FLOAT_EQ(BiLinear(10, 20, 30, 40, 0.5f, 0.5f), 25.0f);
}

TEST(SR_TextureTest, InterpolatedSampleBlendsNeighbours)
{
    auto const map = Ramp(4, 1);
    SR_TextureManager manager;
    SR_TextureInterpolated texture(SR_TextureKey(7, UT_Id(0)), map.get(), false, &manager);
    // Between the centres of columns 1 and 2.
    EXPECT_FLOAT_EQ(PointSample(texture, 0.5f, 0.5f).g, 15.0f);
}

// A picture shown one texel to one pixel is sampled in full, whatever its size: the footprint reaches the
// texture as a float, and 1 / (float)(1 / n) falls just below n for many n (7, 13, 1279, ...).
TEST(SR_TextureTest, OneTexelToOnePixelSamplesTheFullPictureUnblurred)
{
    for (unsigned const width : {7u, 13u, 60u, 640u, 1279u, 1280u, 1920u})
    {
        unsigned const height = 3;
        auto const map = Ramp(width, height);
        SR_TextureManager manager;
        manager.AdjustMemory(1 << 24);
        SR_Texture* const texture = SR_Texture::CreateFiltered(
            SR_TextureKey::ForImage(*map), map.get(), static_cast<float>(1.0 / width),
            static_cast<float>(1.0 / height), false, &manager);
        ASSERT_NE(dynamic_cast<SR_TextureInterpolated*>(texture), nullptr) << width;
        // Every pixel centre reads its own texel, unblurred.
        texture->Lock();
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x)
            {
                SR_ColourNonPreMul out;
                texture->Sample((static_cast<float>(x) + 0.5f) / static_cast<float>(width),
                                (static_cast<float>(y) + 0.5f) / static_cast<float>(height), out);
                // Within the rounding of u; the ramp steps by 10 a texel, and wraps.
                ASSERT_NEAR(out.g, static_cast<float>(static_cast<unsigned char>(10 * x + y)), 0.1f)
                    << width << " at " << x << ", " << y;
            }
        texture->Unlock();

        // A footprint really wider than a texel still reduces, by the whole texels it leaves.
        auto* const reduced = dynamic_cast<SR_TextureFiltered*>(SR_Texture::CreateFiltered(
            SR_TextureKey::ForImage(*map), map.get(), static_cast<float>(1.0 / (width - 0.5)),
            static_cast<float>(1.0 / height), false, &manager));
        if (width > 1)
        {
            ASSERT_NE(reduced, nullptr) << width;
            EXPECT_EQ(reduced->GetReducedWidth(), static_cast<int>(width) - 1);
            EXPECT_EQ(reduced->GetReducedHeight(), static_cast<int>(height));
        }
    }
}

TEST(SR_TextureTest, FilteredSizeFollowsTheOutput)
{
    auto const map = Ramp(100, 100);
    SR_TextureManager manager;
    SR_TextureKey const key = SR_TextureKey::ForImage(*map);
    auto* const reduced = dynamic_cast<SR_TextureFiltered*>(
        SR_Texture::CreateFiltered(key, map.get(), 0.25f, 0.25f, false, &manager));
    ASSERT_NE(reduced, nullptr);
    EXPECT_EQ(reduced->GetReducedWidth(), 4);
    EXPECT_EQ(reduced->GetReducedHeight(), 4);
    EXPECT_EQ(SR_Texture::CreateFiltered(key, map.get(), 0.25f, 0.25f, false, &manager), reduced);
    EXPECT_NE(dynamic_cast<SR_TextureInterpolated*>(
                  SR_Texture::CreateFiltered(key, map.get(), 0.001f, 0.001f, false, &manager)),
              nullptr);
    // A zero footprint keeps the full size rather than dividing by zero.
    EXPECT_NE(dynamic_cast<SR_TextureInterpolated*>(
                  SR_Texture::CreateFiltered(key, map.get(), 0.0f, 0.0f, false, &manager)),
              nullptr);

    // The reduced copy averages: a 4 x 4 copy of the ramp has about the ramp's value at each texel centre.
    manager.AdjustMemory(1 << 20);
    SR_ColourNonPreMul const c = PointSample(*reduced, 0.125f, 0.125f);
    EXPECT_NEAR(c.r, 10.0f * 12.0f + 12.0f, 12.0f);
    EXPECT_GT(manager.GetMemoryInUse(), 0);
}

TEST(SR_TextureTest, UsersAndKeys)
{
    auto const a = Ramp(2, 2);
    auto const b = Ramp(2, 2);
    SR_TextureManager manager;
    auto* const first = dynamic_cast<SR_TextureBitMap*>(
        SR_Texture::CreateUnfiltered(SR_TextureKey(0, UT_Id(5)), a.get(), false, &manager));
    auto* const again = dynamic_cast<SR_TextureBitMap*>(
        SR_Texture::CreateUnfiltered(SR_TextureKey(0, UT_Id(5)), a.get(), false, &manager));
    EXPECT_EQ(first, again);
    EXPECT_EQ(first->GetUsers(), 2);
    EXPECT_NE(SR_Texture::CreateUnfiltered(SR_TextureKey(1, UT_Id(5)), a.get(), false, &manager), first);
    EXPECT_NE(SR_Texture::CreateUnfiltered(SR_TextureKey(0, UT_Id(6)), a.get(), false, &manager), first);

    // Images are keyed by serial number: every bitmap has its own, also one made after another was freed.
    EXPECT_NE(SR_TextureKey::ForImage(*a), SR_TextureKey::ForImage(*b));
    std::uint32_t const freed = [] { return Ramp(1, 1)->GetSerialNumber(); }();
    EXPECT_NE(Ramp(1, 1)->GetSerialNumber(), freed);

    // Unused textures without copies go at ClearUnused.
    first->RemoveUser();
    first->RemoveUser();
    manager.ClearUnused();
    int count = 0;
    for (SR_Texture* texture : manager.GetList())
        count += texture == first ? 1 : 0;
    EXPECT_EQ(count, 0);
}

TEST(SR_TextureTest, SixteenBitPixelsWiden)
{
    BM_PixelMap<BM_PixelArgb16> argb(1, 1);
    argb.SetPixelAt(0, 0, BM_PixelArgb16{0xFFFF});
    BM_Bitmap::BufferRef ref;
    argb.GetRef(ref, true);
    SR_ColourNonPreMul out;
    SampleARGB16(argb, 0, 0, out);
    EXPECT_EQ(out, SR_ColourNonPreMul(248, 248, 248, 1));
    SampleARGB16(argb, -1, 0, out);
    EXPECT_EQ(out, SR_ColourNonPreMul(0, 0, 0, 0));
    BM_PixelMap<BM_PixelGray8> grey(1, 1);
    SampleGray8(grey, 5, 0, out);
    EXPECT_EQ(out, SR_ColourNonPreMul(0, 0, 0, 1));
}

TEST(SR_TextureTest, GreyLevelAnnotationsRescale)
{
    auto const map = Ramp(1, 1);
    map->SetPixelAt(0, 0, BM_PixelGray8{16});
    SR_TextureManager manager;
    SR_TextureUnfiltered plain(SR_TextureKey(1, UT_Id(0)), map.get(), false, &manager);
    EXPECT_EQ(plain.GetUncompressedBitmap(), map.get());
    EXPECT_EQ(PointSample(plain, 0, 0).r, 16.0f);

    unsigned char const black = 16, white = 235;
    ASSERT_TRUE(map->AddAnnotation(BM_Bitmap::eAnnotationBlackLevel, &black, 1));
    ASSERT_TRUE(map->AddAnnotation(BM_Bitmap::eAnnotationWhiteLevel, &white, 1));
    SR_TextureUnfiltered rescaled(SR_TextureKey(2, UT_Id(0)), map.get(), false, &manager);
    EXPECT_NE(rescaled.GetUncompressedBitmap(), map.get());
    EXPECT_EQ(PointSample(rescaled, 0, 0).r, 0.0f);
    EXPECT_GT(rescaled.UsedMemory(), 0);
}

TEST(SR_TextureTest, BoxSampleCapsAndWidensTheFootprint)
{
    // 64 x 16, white except a black block of 8 x 2 at the centre.
    BM_PixelMap<BM_PixelGray8> map(64, 16);
    for (unsigned y = 0; y < 16; ++y)
        for (unsigned x = 0; x < 64; ++x)
            map.SetPixelAt(
                x, y,
                BM_PixelGray8{static_cast<unsigned char>((x >= 28 && x < 36 && y >= 7 && y < 9) ? 0 : 255)});
    SR_TextureManager manager;
    SR_Texture* const box = SR_Texture::CreateBox(SR_TextureKey::ForImage(map), &map, false, &manager);
    SR_ColourNonPreMul out;
    // A 40 x 10 footprint about the centre shrinks to the 8 x 2 black block.
    box->Sample(12.0f / 64.0f, 3.0f / 16.0f, 40.0f / 64.0f, 10.0f / 16.0f, out);
    EXPECT_NEAR(out.r, 0.0f, 1e-3f);
    // A 0.2 x 0.2 footprint inside one texel widens to that texel.
    box->Sample(2.4f / 64.0f, 2.4f / 16.0f, 0.2f / 64.0f, 0.2f / 16.0f, out);
    EXPECT_NEAR(out.r, 255.0f, 1e-3f);
    // Half on the black block and half beside it horizontally.
    box->Sample(24.0f / 64.0f, 7.0f / 16.0f, 8.0f / 64.0f, 2.0f / 16.0f, out);
    EXPECT_NEAR(out.r, 127.5f, 1e-2f);
}

TEST(SR_TextureTest, ReserveMemoryWithoutBudgetFreesUnlockedCopies)
{
    auto const map = Ramp(100, 100);
    SR_TextureManager manager;
    manager.AdjustMemory(1 << 20);
    SR_Texture* const locked =
        SR_Texture::CreateFiltered(SR_TextureKey(1, UT_Id(0)), map.get(), 0.1f, 0.1f, false, &manager);
    SR_Texture* const unlocked =
        SR_Texture::CreateFiltered(SR_TextureKey(2, UT_Id(0)), map.get(), 0.1f, 0.1f, false, &manager);
    PointSample(*unlocked, 0.5f, 0.5f);
    locked->Lock();
    SR_ColourNonPreMul out;
    locked->Sample(0.5f, 0.5f, out);
    EXPECT_GT(unlocked->UsedMemory(), 0);
    manager.AdjustMemory(0);
    EXPECT_TRUE(manager.ReserveMemory(0));
    EXPECT_EQ(unlocked->UsedMemory(), 0);
    EXPECT_GT(locked->UsedMemory(), 0);
    EXPECT_EQ(manager.GetMemoryInUse(), locked->UsedMemory());
    locked->Unlock();
    // The copy is made again at the next sample: its first texel averages columns and rows 0 to 9.
    EXPECT_NEAR(PointSample(*unlocked, 0.05f, 0.05f).r, 49.5f, 1.0f);
    EXPECT_GT(unlocked->UsedMemory(), 0);
}

TEST(SR_TextureTest, FailedReducedCopySamplesTheUnfilteredTextureAndRetriesOncePerImage)
{
    // No pixels yet: the reduced copy cannot be made.
    BM_PixelMap<BM_PixelGray8> map;
    SR_TextureManager manager;
    manager.AdjustMemory(1 << 20);
    SR_TextureUnfiltered* const source =
        new SR_TextureUnfiltered(SR_TextureKey(3, UT_Id(0)), &map, false, &manager);
    manager.Add(source);
    SR_TextureFiltered filtered(SR_TextureKey(3, UT_Id(0)), &map, 2, 1, false, &manager, source);
    SR_ColourNonPreMul const first = PointSample(filtered, 0.5f, 0.5f);
    EXPECT_NE(first, SR_ColourNonPreMul(0, 0, 255, 1)) << "no opaque red stand-in";
    EXPECT_EQ(filtered.UsedMemory(), 0);

    // Pixels arrive: alternating black and white columns. Within the image the unfiltered texture still
    // stands in (nearest: black or white); the next image retries and gets the reduced, averaged copy.
    map.Reconstruct(4, 1);
    for (unsigned x = 0; x < 4; ++x)
        map.SetPixelAt(x, 0, BM_PixelGray8{static_cast<unsigned char>(x % 2 ? 255 : 0)});
    float const sameImage = PointSample(filtered, 0.3f, 0.5f).r;
    EXPECT_TRUE(sameImage == 0.0f || sameImage == 255.0f) << sameImage;
    manager.StartImage();
    EXPECT_NEAR(PointSample(filtered, 0.3f, 0.5f).r, 127.5f, 1.0f);
    EXPECT_GT(filtered.UsedMemory(), 0);
}

namespace
{
// Counts the object cache's reads of files while it lives.
class CacheReads
{
public:
    CacheReads()
    {
        s_reads = 0;
        // The cache's reads are told on its library's trace, which is off unless asked for.
        QLoggingCategory::setFilterRules(QStringLiteral("zvs.DatabaseLib.debug=true"));
        m_previous = qInstallMessageHandler(&Count);
    }
    ~CacheReads()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    int Count() const { return s_reads; }

private:
    static void Count(QtMsgType, QMessageLogContext const&, QString const& message)
    {
        if (message.startsWith(QLatin1String("LoadFromCache: Loading from disk")))
            ++s_reads;
    }
    static inline int s_reads = 0;
    QtMessageHandler m_previous;
};

// Whether the bitmap's bytes are out of memory: reaching them reads them back. The reference taken here
// goes again at once, which leaves the bytes as they were.
bool OutOfMemory(BM_Bitmap const& bitmap, CacheReads const& reads)
{
    int const before = reads.Count();
    BM_Bitmap::BufferRef ref;
    bitmap.GetRef(ref, true);
    return reads.Count() > before;
}

// A colour map whose bytes the object cache has written out and freed, as it does with a scene's pictures.
std::unique_ptr<BM_PixelMap<BM_PixelRgb24>> OutInTheCache(unsigned width, unsigned height)
{
    // Owned bytes from new[], as a drawing's bitmap holds them: the cache may write them out and free them.
    unsigned const stride = width * 3u;
    auto* bits = new unsigned char[static_cast<std::size_t>(stride) * height];
    for (unsigned i = 0; i < stride * height; ++i)
        bits[i] = static_cast<unsigned char>(i * 7u);
    auto map = std::make_unique<BM_PixelMap<BM_PixelRgb24>>(bits, width, height, stride, true);
    {
        BM_Bitmap::BufferRef ref;
        map->GetRef(ref, true);
    }
    return map;
}
} // namespace

TEST(SR_TextureTest, PicturesOutInTheObjectCacheAreReadBackOncePerTextureAndLeftToItAfterTheImage)
{
    test_support::ScopedTempRoot const cacheRoot;
    auto const reducedMap = OutInTheCache(64, 32);
    auto const fullMap = OutInTheCache(8, 8);
    auto const idleMap = OutInTheCache(8, 8);
    CacheReads reads;
    ASSERT_TRUE(OutOfMemory(*reducedMap, reads));
    ASSERT_TRUE(OutOfMemory(*fullMap, reads));
    SR_TextureManager manager;
    manager.AdjustMemory(1 << 20);

    // The annotations and the reduced copy share one reading; the copy is sampled from then on, and the
    // picture's bytes go back to the cache.
    int const beforeReduced = reads.Count();
    SR_Texture* const reduced = SR_Texture::CreateFiltered(SR_TextureKey::ForImage(*reducedMap),
                                                           reducedMap.get(), 0.125f, 0.125f, false, &manager);
    ASSERT_NE(dynamic_cast<SR_TextureFiltered*>(reduced), nullptr);
    for (float u : {0.1f, 0.5f, 0.9f})
        PointSample(*reduced, u, 0.5f);
    EXPECT_EQ(reads.Count() - beforeReduced, 1);
    EXPECT_TRUE(OutOfMemory(*reducedMap, reads));

    // Read as it is: made and sampled on one reading; a locked texture keeps the bytes, an unlocked one
    // lets them go at the end of the image.
    int const beforeFull = reads.Count();
    SR_Texture* const full = SR_Texture::CreateFiltered(SR_TextureKey::ForImage(*fullMap), fullMap.get(),
                                                        0.0f, 0.0f, false, &manager);
    ASSERT_NE(dynamic_cast<SR_TextureInterpolated*>(full), nullptr);
    full->Lock();
    SR_ColourNonPreMul out;
    full->Sample(0.5f, 0.5f, out);
    EXPECT_EQ(reads.Count() - beforeFull, 1);
    manager.ReleaseHeldPixels();
    EXPECT_FALSE(OutOfMemory(*fullMap, reads));
    full->Unlock();
    EXPECT_TRUE(OutOfMemory(*fullMap, reads));

    // Made but never sampled in the image: its bytes are not kept past it.
    SR_Texture::CreateFiltered(SR_TextureKey::ForImage(*idleMap), idleMap.get(), 0.0f, 0.0f, false, &manager);
    EXPECT_FALSE(OutOfMemory(*idleMap, reads));
    manager.ReleaseHeldPixels();
    EXPECT_TRUE(OutOfMemory(*idleMap, reads));
}

} // namespace sr_texture_test
