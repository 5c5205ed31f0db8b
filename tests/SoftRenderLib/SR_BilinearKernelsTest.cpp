#include "SR_BilinearKernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace
{

#if defined(__SSE2__)
// The four-lane filter must give the per-channel filter's floats bit for bit, or exported frames change.
TEST(SR_BilinearKernelsTest, FourLaneFilterEqualsThePlainFilterBitForBit)
{
    std::mt19937 random(1219);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_real_distribution<float> weight(0.0f, 1.0f);
    // Weights as the samplers make them, including both ends.
    float const edges[] = {0.0f, 1.0f, 0.5f, 1.0f - 1e-7f};
    for (int trial = 0; trial < 50000; ++trial)
    {
        unsigned char quad[4][4];
        for (auto& pixel : quad)
            for (unsigned char& channel : pixel)
                channel =
                    static_cast<unsigned char>(trial % 5 == 0 ? (byte(random) & 1) * 255 : byte(random));
        float const fx = trial < 16 ? edges[trial % 4] : weight(random);
        float const fy = trial < 16 ? edges[trial / 4] : weight(random);
        float plain[4], lanes[4];
        SR_BilinearKernels::FilterBgraPlain(quad[0], quad[1], quad[2], quad[3], fx, fy, plain);
        SR_BilinearKernels::FilterBgraSse2(quad[0], quad[1], quad[2], quad[3], fx, fy, lanes);
        ASSERT_EQ(0, std::memcmp(plain, lanes, sizeof plain)) << "trial " << trial;
    }
}
#endif

} // namespace
