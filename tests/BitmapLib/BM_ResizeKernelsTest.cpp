#include "BM_ResizeKernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{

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
#endif

} // namespace
