// The eight-lane (AVX2) forms of the pixel loops must write what their four-lane forms write, bit for bit,
// whatever the numbers: an exported frame must not depend on the processor it was rendered on.

#include "BM_CpuFeatures.h"
#include "SR_BilinearKernels.h"
#include "SR_Colour.h"
#include "SR_Sampling.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{

#if defined(__SSE2__) && BM_HAVE_AVX2_FORMS

// Floats as the passes meet them, and the odd ones they must pass through unchanged in kind.
float OddFloat(std::mt19937& random)
{
    static float const odd[] = {0.0f,
                                -0.0f,
                                1.0f,
                                255.0f,
                                254.99998f,
                                255.00002f,
                                1e-30f,
                                -1e-30f,
                                1e30f,
                                -1e30f,
                                std::numeric_limits<float>::denorm_min(),
                                std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::quiet_NaN()};
    return odd[random() % std::size(odd)];
}

// Run lengths that leave every tail of the eight-lane loops: none, fewer than a register, and more.
// memcmp of n bytes, which may be none: an empty vector's data may be null.
int CompareBytes(void const* a, void const* b, std::size_t n)
{
    return n == 0 ? 0 : std::memcmp(a, b, n);
}

constexpr int kCounts[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 676};

#define SKIP_WITHOUT_AVX2()                                                                                  \
    if (!BM_CpuFeatures::HasAvx2())                                                                          \
    GTEST_SKIP() << "the processor has no AVX2"

// A picture's row weighed across and then down, the two passes of the filtered texture, against the filter
// of each point's quad on its own: eight lanes, four lanes and the per-channel filter agree.
TEST(SR_EightLaneFormsTest, RowsWeighedAcrossAndDownEqualTheQuadFilterBitForBit)
{
    SKIP_WITHOUT_AVX2();
    std::mt19937 random(734);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_real_distribution<float> weight(0.0f, 1.0f);
    float const edges[] = {0.0f, 1.0f, 0.5f, 1.0f - 1e-7f};
    int const width = 677;
    for (int trial = 0; trial < 400; ++trial)
    {
        int const count = kCounts[trial % std::size(kCounts)];
        std::vector<unsigned char> top(static_cast<std::size_t>(width) * 4);
        std::vector<unsigned char> bottom(top.size());
        for (std::size_t i = 0; i < top.size(); ++i)
        {
            // Some rows of only the channels' ends, where a wrong rounding would show first.
            top[i] = static_cast<unsigned char>(trial % 5 == 0 ? (byte(random) & 1) * 255 : byte(random));
            bottom[i] = static_cast<unsigned char>(byte(random));
        }
        std::vector<int> x0(static_cast<std::size_t>(count));
        std::vector<int> x1(x0.size());
        std::vector<float> fx(x0.size());
        for (std::size_t k = 0; k < x0.size(); ++k)
        {
            x0[k] = static_cast<int>(random() % static_cast<unsigned>(width));
            // Mostly the right neighbour; sometimes any column, as a tiled texture's edge gives it.
            x1[k] = k % 7 == 0 ? static_cast<int>(random() % static_cast<unsigned>(width))
                               : std::min(x0[k] + 1, width - 1);
            fx[k] = k % 9 == 0 ? edges[k % 4] : weight(random);
        }
        float const fy = trial < 4 ? edges[trial] : weight(random);

        std::vector<float> acrossTop8(4 * x0.size() + 4, -7.0f);
        std::vector<float> acrossTop4 = acrossTop8;
        std::vector<float> acrossBottom8 = acrossTop8;
        std::vector<float> acrossBottom4 = acrossTop8;
        SR_BilinearKernels::WeighRowAvx2(top.data(), x0.data(), x1.data(), fx.data(), x0.size(),
                                         acrossTop8.data());
        SR_BilinearKernels::WeighRowSse2(top.data(), x0.data(), x1.data(), fx.data(), x0.size(),
                                         acrossTop4.data());
        SR_BilinearKernels::WeighRowAvx2(bottom.data(), x0.data(), x1.data(), fx.data(), x0.size(),
                                         acrossBottom8.data());
        SR_BilinearKernels::WeighRowSse2(bottom.data(), x0.data(), x1.data(), fx.data(), x0.size(),
                                         acrossBottom4.data());
        // Past the count nothing is written.
        ASSERT_EQ(0, CompareBytes(acrossTop8.data(), acrossTop4.data(), acrossTop8.size() * sizeof(float)))
            << "trial " << trial << ", " << count << " columns";
        ASSERT_EQ(
            0, CompareBytes(acrossBottom8.data(), acrossBottom4.data(), acrossTop8.size() * sizeof(float)));
        ASSERT_EQ(-7.0f, acrossTop8.back());

        std::vector<float> down8(4 * x0.size() + 4, -7.0f);
        std::vector<float> down4 = down8;
        SR_BilinearKernels::WeighDownAvx2(acrossTop8.data(), acrossBottom8.data(), fy, x0.size(),
                                          down8.data());
        SR_BilinearKernels::WeighDownSse2(acrossTop4.data(), acrossBottom4.data(), fy, x0.size(),
                                          down4.data());
        ASSERT_EQ(0, CompareBytes(down8.data(), down4.data(), down8.size() * sizeof(float)))
            << "trial " << trial;
        ASSERT_EQ(-7.0f, down8.back());

        for (std::size_t k = 0; k < x0.size(); ++k)
        {
            float plain[4];
            SR_BilinearKernels::FilterBgraPlain(
                &top[4 * static_cast<std::size_t>(x0[k])], &top[4 * static_cast<std::size_t>(x1[k])],
                &bottom[4 * static_cast<std::size_t>(x0[k])], &bottom[4 * static_cast<std::size_t>(x1[k])],
                fx[k], fy, plain);
            ASSERT_EQ(0, std::memcmp(plain, &down8[4 * k], sizeof plain))
                << "trial " << trial << ", column " << k;
        }
    }
}

// The pass down over any floats at all, the odd ones among them.
TEST(SR_EightLaneFormsTest, RowsWeighedDownFromAnyFloatsEqualTheFourLaneFormBitForBit)
{
    SKIP_WITHOUT_AVX2();
    std::mt19937 random(22);
    std::uniform_real_distribution<float> value(-300.0f, 600.0f);
    for (int trial = 0; trial < 300; ++trial)
    {
        std::size_t const count = static_cast<std::size_t>(kCounts[trial % std::size(kCounts)]);
        std::vector<float> top(4 * count);
        std::vector<float> bottom(top.size());
        for (std::size_t i = 0; i < top.size(); ++i)
        {
            top[i] = i % 5 == 0 ? OddFloat(random) : value(random);
            bottom[i] = i % 3 == 0 ? OddFloat(random) : value(random);
        }
        float const fy = trial % 4 == 0 ? OddFloat(random) : std::uniform_real_distribution<float>()(random);
        std::vector<float> down8(top.size(), 3.0f);
        std::vector<float> down4 = down8;
        SR_BilinearKernels::WeighDownAvx2(top.data(), bottom.data(), fy, count, down8.data());
        SR_BilinearKernels::WeighDownSse2(top.data(), bottom.data(), fy, count, down4.data());
        ASSERT_EQ(0, CompareBytes(down8.data(), down4.data(), down8.size() * sizeof(float)))
            << "trial " << trial;
    }
}

// A run of copied pixels into the canvas's words: every clamping case (below zero, above one, NaN, infinite)
// gives the four-lane form's bytes; the run ends at the same pixel (one neither opaque nor, where that
// counts, fully covered, or one with fragments), and the pixels after it keep theirs.
TEST(SR_EightLaneFormsTest, OpaqueRunsWriteTheFourLaneFormsBytesAndEndAtTheSamePixel)
{
    SKIP_WITHOUT_AVX2();
    std::mt19937 random(91);
    std::uniform_real_distribution<float> channel(-20.0f, 280.0f);
    SR_TransparencySubPixel fragment;
    for (int trial = 0; trial < 600; ++trial)
    {
        int const count = kCounts[trial % std::size(kCounts)];
        // Mostly long runs; in some trials a pixel that ends them anywhere.
        int const stopEvery = trial % 3 == 0 ? 0 : 1 + static_cast<int>(random() % 40);
        bool const fullCopies = trial % 4 != 1;
        bool const withLists = trial % 5 == 2;
        std::vector<SR_SubPixel> subs(static_cast<std::size_t>(count));
        std::vector<SR_TransparencySubPixel*> heads(subs.size(), nullptr);
        for (std::size_t k = 0; k < subs.size(); ++k)
        {
            float lanes[4];
            for (float& lane : lanes)
                lane = random() % 6 == 0 ? OddFloat(random) : channel(random);
            SR_SubPixel& sub = subs[k];
            sub.m_colour = SR_Colour(lanes[0], lanes[1], lanes[2], lanes[3] / 255.0f);
            sub.m_mask.SetFull();
            bool const stop = stopEvery > 0 && random() % static_cast<unsigned>(stopEvery) == 0;
            if (!stop)
                continue;
            switch (random() % 3)
            {
            case 0: // translucent and partly covered
                sub.m_mask.SetLastColumn(7);
                sub.m_colour.a = 0.5f;
                break;
            case 1: // translucent, fully covered: copied only where full coverage counts
                sub.m_colour.a = 0.25f;
                break;
            default: // opaque but with fragments, which count only where the lists are active
                heads[k] = &fragment;
                break;
            }
        }
        SR_TransparencySubPixel* const* const headsOf = withLists ? heads.data() : nullptr;
        std::vector<unsigned char> eight(4 * subs.size() + 8, 0x5a);
        std::vector<unsigned char> four = eight;
        int const written8 =
            SR_ComposeKernels::CopyOpaqueRunAvx2(subs.data(), headsOf, fullCopies, count, eight.data());
        int const written4 =
            SR_ComposeKernels::CopyOpaqueRunSse2(subs.data(), headsOf, fullCopies, count, four.data());
        ASSERT_EQ(written8, written4) << "trial " << trial;
        ASSERT_EQ(eight, four) << "trial " << trial << ", " << count << " pixels";
        // The run is every pixel up to the first that is not copied.
        int expected = 0;
        while (expected < count &&
               SR_ComposeKernels::Copied(subs[static_cast<std::size_t>(expected)],
                                         headsOf ? headsOf + expected : nullptr, fullCopies))
            ++expected;
        ASSERT_EQ(expected, written8) << "trial " << trial;
        ASSERT_EQ(0x5a, eight[4 * static_cast<std::size_t>(written8)]);
    }
}

// One byte of every pixel set, the others kept: the pixels a row's shapes did not reach made opaque.
TEST(SR_EightLaneFormsTest, PixelsWithOneByteSetEqualTheFourLaneForm)
{
    SKIP_WITHOUT_AVX2();
    std::mt19937 random(17);
    for (int trial = 0; trial < 200; ++trial)
    {
        int const count = kCounts[trial % std::size(kCounts)];
        int const channel = trial % 4;
        std::uint32_t const lane = 0xFFu << (8 * channel);
        std::uint32_t const put = (trial % 3 == 0 ? 0u : static_cast<std::uint32_t>(random() & 0xFFu))
                                  << (8 * channel);
        std::vector<unsigned char> eight(4 * static_cast<std::size_t>(count) + 8);
        for (unsigned char& b : eight)
            b = static_cast<unsigned char>(random());
        std::vector<unsigned char> four = eight;
        std::vector<unsigned char> const before = eight;
        SR_ComposeKernels::SetWordBitsAvx2(eight.data(), count, ~lane, put);
        SR_ComposeKernels::SetWordBitsSse2(four.data(), count, ~lane, put);
        ASSERT_EQ(eight, four) << "trial " << trial;
        for (std::size_t i = 0; i < eight.size(); ++i)
        {
            bool const set = i < 4 * static_cast<std::size_t>(count) && static_cast<int>(i % 4) == channel;
            ASSERT_EQ(set ? static_cast<unsigned char>(put >> (8 * channel)) : before[i], eight[i]) << i;
        }
    }
}

// Premultiplied colours scattered to their pixels, as the bitmap shader hands them on.
TEST(SR_EightLaneFormsTest, PremultipliedColoursEqualTheFourLaneFormBitForBit)
{
    SKIP_WITHOUT_AVX2();
    std::mt19937 random(5);
    std::uniform_real_distribution<float> channel(0.0f, 255.0f);
    std::uniform_real_distribution<float> alpha(0.0f, 1.0f);
    for (int trial = 0; trial < 300; ++trial)
    {
        int const count = kCounts[trial % std::size(kCounts)];
        std::vector<SR_ColourNonPreMul> in(static_cast<std::size_t>(count));
        for (SR_ColourNonPreMul& c : in)
            c = SR_ColourNonPreMul(channel(random), random() % 7 == 0 ? OddFloat(random) : channel(random),
                                   channel(random), random() % 5 == 0 ? OddFloat(random) : alpha(random));
        // Ascending pixels with gaps, as the empty pixels of a row leave them.
        std::vector<int> at(in.size());
        int pixel = 0;
        for (int& a : at)
        {
            pixel += 1 + (random() % 4 == 0 ? static_cast<int>(random() % 3) : 0);
            a = pixel;
        }
        std::vector<SR_Colour> eight(static_cast<std::size_t>(pixel + 2),
                                     SR_Colour(-1.0f, -2.0f, -3.0f, -4.0f));
        std::vector<SR_Colour> four = eight;
        SR_ColourKernels::PremultiplyToAvx2(in.data(), at.data(), count, eight.data());
        SR_ColourKernels::PremultiplyToSse2(in.data(), at.data(), count, four.data());
        ASSERT_EQ(0, CompareBytes(eight.data(), four.data(), eight.size() * sizeof(SR_Colour)))
            << "trial " << trial;
    }
}

#endif

} // namespace
