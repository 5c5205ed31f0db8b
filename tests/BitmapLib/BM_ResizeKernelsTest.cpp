#include "BM_ResizeKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// Whether the eight-lane forms can run here; where they cannot, only the other forms are compared.
bool EightLanes()
{
#if BM_HAVE_AVX2_FORMS
    return BM_CpuFeatures::HasAvx2();
#else
    return false;
#endif
}

#if defined(__SSE2__)
// The four-lane loops must give the plain loops' floats bit for bit, or resized pictures change.
TEST(BM_ResizeKernelsTest, FourLanePixelWeightingEqualsThePlainLoopBitForBit)
{
    std::mt19937 random(20261219);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> counts(1, 9);
    std::uniform_real_distribution<float> weight(0.0f, 1.0f);
    std::uniform_real_distribution<float> start(0.0f, 5000.0f);
    for (int trial = 0; trial < 20000; ++trial)
    {
        std::size_t const count = static_cast<std::size_t>(counts(random));
        std::vector<BM_Color8> pixels(count);
        std::vector<float> weights(count);
        for (std::size_t k = 0; k < count; ++k)
        {
            // Every fourth trial opaque, as most pictures are; transparent and extreme bytes otherwise.
            pixels[k] =
                BM_Color8{static_cast<unsigned char>(byte(random)), static_cast<unsigned char>(byte(random)),
                          static_cast<unsigned char>(byte(random)),
                          static_cast<unsigned char>(trial % 4 == 0 ? 255 : byte(random))};
            weights[k] = weight(random);
        }
        float plain[4] = {start(random), start(random), start(random), start(random) / 255.0f};
        if (trial % 2)
            plain[0] = plain[1] = plain[2] = plain[3] = 0.0f;
        float lanes[4];
        std::memcpy(lanes, plain, sizeof plain);
        BM_ResizeKernels::AccumulatePixelPlain(pixels.data(), weights.data(), count, plain);
        BM_ResizeKernels::AccumulatePixelSse2(pixels.data(), weights.data(), count, lanes);
        ASSERT_EQ(0, std::memcmp(plain, lanes, sizeof plain)) << "trial " << trial;
    }
}

TEST(BM_ResizeKernelsTest, FourLaneRowSumEqualsThePlainLoopBitForBitAtEveryLength)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(0.0f, 65025.0f);
    std::uniform_real_distribution<float> weight(0.0f, 1.0f);
    // Lengths that are and are not a multiple of four, so that the tail loop is reached too.
    for (std::size_t n : {1u, 3u, 4u, 5u, 8u, 37u, 5120u})
        for (int trial = 0; trial < 50; ++trial)
        {
            std::vector<float> from(n), plain(n);
            for (std::size_t i = 0; i < n; ++i)
            {
                from[i] = value(random);
                plain[i] = value(random);
            }
            std::vector<float> lanes = plain;
            float const w = weight(random);
            BM_ResizeKernels::AddScaledRowPlain(plain.data(), from.data(), w, n);
            BM_ResizeKernels::AddScaledRowSse2(lanes.data(), from.data(), w, n);
            ASSERT_EQ(0, std::memcmp(plain.data(), lanes.data(), n * sizeof(float))) << "length " << n;
        }
}
// The rows of a destination row summed element by element through all of them at once must give the floats of
// adding each weighted row in turn into a zeroed row, for one to several rows and lengths with a tail.
TEST(BM_ResizeKernelsTest, RowsSummedAtOnceEqualTheRowsAddedInTurnBitForBit)
{
    std::mt19937 random(1230);
    std::uniform_real_distribution<float> value(0.0f, 65025.0f);
    std::uniform_real_distribution<float> weight(0.0f, 1.0f);
    for (std::size_t count : {1u, 2u, 3u, 5u})
        for (std::size_t n : {1u, 3u, 4u, 7u, 8u, 13u, 2704u})
        {
            std::vector<std::vector<float>> rows(count, std::vector<float>(n));
            std::vector<float const*> pointers;
            std::vector<float> weights(count);
            for (std::size_t k = 0; k < count; ++k)
            {
                for (float& f : rows[k])
                    f = value(random);
                pointers.push_back(rows[k].data());
                weights[k] = weight(random);
            }
            std::vector<float> inTurn(n, 0.0f);
            for (std::size_t k = 0; k < count; ++k)
                BM_ResizeKernels::AddScaledRowPlain(inTurn.data(), rows[k].data(), weights[k], n);
            std::vector<float> plain(n, -1.0f), lanes(n, -1.0f);
            BM_ResizeKernels::SumRowsPlain(pointers.data(), weights.data(), count, n, plain.data());
            BM_ResizeKernels::SumRowsSse2(pointers.data(), weights.data(), count, n, lanes.data());
            ASSERT_EQ(0, std::memcmp(plain.data(), inTurn.data(), n * sizeof(float)))
                << count << " rows of " << n;
            ASSERT_EQ(0, std::memcmp(lanes.data(), inTurn.data(), n * sizeof(float)))
                << count << " rows of " << n;
#if BM_HAVE_AVX2_FORMS
            if (EightLanes())
            {
                std::vector<float> eight(n, -1.0f);
                BM_ResizeKernels::SumRowsAvx2(pointers.data(), weights.data(), count, n, eight.data());
                ASSERT_EQ(0, std::memcmp(eight.data(), inTurn.data(), n * sizeof(float)))
                    << count << " rows of " << n << ", eight lanes";
            }
#endif
        }
}

TEST(BM_ResizeKernelsTest, FourLaneColourEqualsThePlainRoundingAndClampingAtTiesAndEnds)
{
    auto same = [](float r, float g, float b, float a)
    {
        float const sum[4] = {r, g, b, a};
        BM_Color8 plain, lanes;
        BM_ResizeKernels::ToColourPlain(sum, plain);
        BM_ResizeKernels::ToColourSse2(sum, lanes);
        return plain.r == lanes.r && plain.g == lanes.g && plain.b == lanes.b && plain.a == lanes.a;
    };
    // Ties round away from zero, just below a tie does not; below 0 and above 255 clamp; no or tiny alpha,
    // and sums far out of range, as well as NaN.
    struct Case
    {
        float r, g, b, a;
    };
    Case const cases[] = {
        {0.5f, 1.5f, 254.5f, 1.0f},         {0.49999997f, 2.4999998f, 255.49998f, 1.0f},
        {-0.5f, -0.49999997f, -3.0f, 1.0f}, {255.5f, 300.0f, 1e9f, 1.0f},
        {10.0f, 20.0f, 30.0f, 0.0f},        {10.0f, 20.0f, 30.0f, -1.0f},
        {1.0f, 1.0f, 1.0f, 1e-30f},         {127.5f, 63.75f, 31.875f, 0.5f},
        {std::nanf(""), 1.0f, 1.0f, 1.0f},  {1.0f, 1.0f, 1.0f, std::nanf("")},
        {65025.0f, 0.0f, 32512.5f, 255.0f}, {5e6f, -5e6f, 4194303.5f, 1.0f},
        {1.0f, 2.0f, 3.0f, 255.5f},         {1.0f, 2.0f, 3.0f, 1e30f},
    };
    for (Case const& c : cases)
        EXPECT_TRUE(same(c.r, c.g, c.b, c.a)) << c.r << " " << c.g << " " << c.b << " " << c.a;

    // Sums as resizing makes them: premultiplied channels up to 255 x alpha, alpha up to 255.
    std::mt19937 random(99);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int trial = 0; trial < 200000; ++trial)
    {
        float const a = trial % 3 == 0 ? 255.0f * unit(random) : 255.0f + 0.01f * unit(random);
        ASSERT_TRUE(same(a * 256.0f * unit(random), a * 255.0f * unit(random), a * 255.5f * unit(random), a))
            << "trial " << trial;
    }

    // A row four pixels at a time: the edge cases scattered among ordinary sums, so that groups of four
    // mix pixels that take the rounding path with ones that do not, and a length that leaves a tail.
    std::vector<float> row;
    for (int k = 0; k < 403; ++k)
    {
        float const a = 255.0f * unit(random);
        Case const ordinary{a * 255.0f * unit(random), a * 255.0f * unit(random), a * 255.0f * unit(random),
                            a};
        Case const& c = k % 5 == 3 ? cases[static_cast<std::size_t>(k / 5) % std::size(cases)] : ordinary;
        row.insert(row.end(), {c.r, c.g, c.b, c.a});
    }
    std::size_t const n = row.size() / 4;
    std::vector<BM_Color8> lanes(n);
    BM_ResizeKernels::ToColourRowSse2(row.data(), n, lanes.data());
    std::vector<BM_Color8> eight(n);
#if BM_HAVE_AVX2_FORMS
    if (EightLanes())
        BM_ResizeKernels::ToColourRowAvx2(row.data(), n, eight.data());
#endif
    // Straight into blue-first pixels, by each form.
    std::vector<unsigned char> bgraPlain(n * 4), bgraLanes(n * 4), bgraEight(n * 4), bgra(n * 4);
    BM_ResizeKernels::ToPixelRowPlain<true>(row.data(), n, bgraPlain.data());
    BM_ResizeKernels::ToPixelRowSse2<true>(row.data(), n, bgraLanes.data());
#if BM_HAVE_AVX2_FORMS
    if (EightLanes())
        BM_ResizeKernels::ToPixelRowAvx2<true>(row.data(), n, bgraEight.data());
#endif
    BM_ResizeKernels::ToBgraRow(row.data(), n, bgra.data());
    for (std::size_t x = 0; x < n; ++x)
    {
        BM_Color8 plain;
        BM_ResizeKernels::ToColourPlain(&row[x * 4], plain);
        unsigned char const expected[4] = {plain.b, plain.g, plain.r, plain.a};
        EXPECT_EQ(0, std::memcmp(expected, &bgraPlain[x * 4], 4)) << "pixel " << x << ", blue first";
        EXPECT_EQ(0, std::memcmp(expected, &bgraLanes[x * 4], 4)) << "pixel " << x << ", blue first";
        EXPECT_EQ(0, std::memcmp(expected, &bgra[x * 4], 4)) << "pixel " << x << ", blue first";
        if (EightLanes())
        {
            EXPECT_EQ(0, std::memcmp(expected, &bgraEight[x * 4], 4)) << "pixel " << x << ", blue first";
        }
        EXPECT_TRUE(plain == lanes[x]) << "pixel " << x;
        if (EightLanes())
        {
            EXPECT_TRUE(plain == eight[x]) << "pixel " << x << ", eight lanes";
        }
    }
}
// A row weighted four destination pixels at once, from the row spread into floats, must give each pixel the
// floats the plain weighting of its own source pixels gives: uneven tap counts side by side (so that some
// pixels go on alone after the others end), rows whose length leaves a tail, opaque and translucent bytes.
TEST(BM_ResizeKernelsTest, ARowWeightedFourPixelsAtOnceEqualsThePlainPixelWeightingBitForBit)
{
    std::mt19937 random(20261229);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> counts(1, 7);
    std::uniform_real_distribution<float> weight(0.0f, 1.0f);
    for (std::size_t width : {1u, 3u, 4u, 7u, 13u, 676u})
        for (int trial = 0; trial < 40; ++trial)
        {
            std::size_t const sourceWidth = width * 2 + 9;
            std::vector<BM_Color8> row(sourceWidth);
            for (BM_Color8& p : row)
                p = BM_Color8{static_cast<unsigned char>(byte(random)),
                              static_cast<unsigned char>(byte(random)),
                              static_cast<unsigned char>(byte(random)),
                              static_cast<unsigned char>(trial % 2 ? 255 : byte(random))};
            std::vector<std::vector<float>> weights(width);
            std::vector<BM_ResizeKernels::Taps> taps(width);
            for (std::size_t x = 0; x < width; ++x)
            {
                // Up to 1 .. 7 taps a pixel by trial, so that rows of at most two, three and four taps
                // (which go through loops of their own when opaque) come too.
                unsigned const count = static_cast<unsigned>(counts(random) % (1 + trial % 7) + 1);
                weights[x].resize(count);
                for (float& w : weights[x])
                    w = weight(random);
                unsigned const first = static_cast<unsigned>(
                    std::uniform_int_distribution<std::size_t>(0, sourceWidth - count)(random));
                taps[x] = {first, count, weights[x].data()};
            }
            std::vector<float> plainColours(sourceWidth * 4), plainAlphas(sourceWidth);
            std::vector<float> laneColours(sourceWidth * 4), laneAlphas(sourceWidth);
            BM_ResizeKernels::SpreadRowPlain(row.data(), sourceWidth, plainColours.data(),
                                             plainAlphas.data());
            BM_ResizeKernels::SpreadRowSse2(row.data(), sourceWidth, laneColours.data(), laneAlphas.data());
            ASSERT_EQ(plainColours, laneColours) << "width " << width;
            ASSERT_EQ(plainAlphas, laneAlphas) << "width " << width;

            std::vector<float> plain(width * 4), lanes(width * 4, -1.0f), each(width * 4, 0.0f);
            BM_ResizeKernels::ResampleRowPlain(plainColours.data(), plainAlphas.data(), taps.data(), width,
                                               plain.data());
            BM_ResizeKernels::ResampleRowSse2(laneColours.data(), laneAlphas.data(), taps.data(), width,
                                              lanes.data());
            for (std::size_t x = 0; x < width; ++x)
                BM_ResizeKernels::AccumulatePixelPlain(row.data() + taps[x].first, taps[x].weights,
                                                       taps[x].count, &each[x * 4]);
            ASSERT_EQ(0, std::memcmp(plain.data(), each.data(), each.size() * sizeof(float)))
                << "width " << width;
            ASSERT_EQ(0, std::memcmp(lanes.data(), each.data(), each.size() * sizeof(float)))
                << "width " << width;
            // An opaque row, weighed from the weights multiplied by its alpha beforehand, the same.
            if (!BM_ResizeKernels::AllOpaque(plainAlphas.data(), sourceWidth))
                continue;
            BM_ResizeKernels::OpaqueRowTaps const opaque =
                BM_ResizeKernels::OpaqueTaps(taps.data(), width, sourceWidth);
            std::vector<float> opaquePlain(width * 4, -1.0f), opaqueLanes(width * 4, -1.0f);
            BM_ResizeKernels::ResampleOpaqueRowPlain(plainColours.data(), opaque, width, opaquePlain.data());
            BM_ResizeKernels::ResampleOpaqueRowSse2(laneColours.data(), opaque, width, opaqueLanes.data());
            ASSERT_EQ(0, std::memcmp(opaquePlain.data(), each.data(), each.size() * sizeof(float)))
                << "width " << width;
            ASSERT_EQ(0, std::memcmp(opaqueLanes.data(), each.data(), each.size() * sizeof(float)))
                << "width " << width;
#if BM_HAVE_AVX2_FORMS
            if (EightLanes())
            {
                std::vector<float> opaqueEight(width * 4, -1.0f);
                BM_ResizeKernels::ResampleOpaqueRowAvx2(laneColours.data(), opaque, width,
                                                        opaqueEight.data());
                ASSERT_EQ(0, std::memcmp(opaqueEight.data(), each.data(), each.size() * sizeof(float)))
                    << "width " << width << ", eight lanes, " << opaque.count << " taps";
            }
#endif
        }
}

// Rows of three bytes a pixel, spread straight from their bytes, must give the floats of the same pixels
// read as colours and spread: both channel orders, lengths that end on a pixel whose word would pass the
// row's end (the row here ends where its buffer does).
TEST(BM_ResizeKernelsTest, ThreeByteRowsSpreadStraightFromTheirBytesAsTheirColoursDo)
{
    std::mt19937 random(20261230);
    std::uniform_int_distribution<int> byte(0, 255);
    for (bool const bgr : {false, true})
        for (std::size_t n : {1u, 2u, 3u, 5u, 6u, 9u, 676u})
        {
            std::vector<unsigned char> bytes(n * 3);
            for (unsigned char& b : bytes)
                b = static_cast<unsigned char>(byte(random));
            std::vector<BM_Color8> colours(n);
            for (std::size_t i = 0; i < n; ++i)
            {
                unsigned char const* p = &bytes[3 * i];
                colours[i] = bgr ? BM_Color8{p[2], p[1], p[0], 255} : BM_Color8{p[0], p[1], p[2], 255};
            }
            std::vector<float> expected(n * 4), alphas(n);
            BM_ResizeKernels::SpreadRowPlain(colours.data(), n, expected.data(), alphas.data());
            EXPECT_TRUE(BM_ResizeKernels::AllOpaque(alphas.data(), n));
            std::vector<float> plain(n * 4, -1.0f), lanes(n * 4, -1.0f);
            BM_ResizeKernels::SpreadThreeByteRowPlain(bytes.data(), n, bgr, plain.data());
            BM_ResizeKernels::SpreadThreeByteRowSse2(bytes.data(), n, bgr, lanes.data());
            EXPECT_EQ(plain, expected) << "bgr " << bgr << ", " << n << " pixels";
            EXPECT_EQ(lanes, expected) << "bgr " << bgr << ", " << n << " pixels";
#if BM_HAVE_AVX2_FORMS
            if (EightLanes())
            {
                std::vector<float> eight(n * 4, -1.0f);
                BM_ResizeKernels::SpreadThreeByteRowAvx2(bytes.data(), n, bgr, eight.data());
                EXPECT_EQ(eight, expected) << "bgr " << bgr << ", " << n << " pixels, eight lanes";
            }
#endif
        }
}
#endif

} // namespace
