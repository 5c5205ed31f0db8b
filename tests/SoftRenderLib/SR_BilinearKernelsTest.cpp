#include "SR_BilinearKernels.h"
#include "SR_Texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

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

// Four texture points at once must find each point's neighbours and weights as the one-point form does:
// inside, on the edges, just outside, tiled or not, far outside and NaN.
TEST(SR_BilinearKernelsTest, FourPointsAtOnceFindWhatEachPointFindsAlone)
{
    std::mt19937 random(4);
    std::uniform_real_distribution<float> inside(-0.05f, 1.05f);
    std::vector<float> const odd = {0.0f,
                                    1.0f,
                                    -0.0f,
                                    0.5f,
                                    1e-8f,
                                    -1e-8f,
                                    0.9999999f,
                                    1.0000001f,
                                    -3.5f,
                                    1e9f,
                                    -1e9f,
                                    3e38f,
                                    std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity(),
                                    std::numeric_limits<float>::quiet_NaN()};
    struct Size
    {
        int width, height;
    };
    for (Size const size : {Size{676, 380}, Size{1, 1}, Size{7, 3}, Size{4096, 2}})
        for (bool const tiled : {false, true})
            for (int trial = 0; trial < 4000; ++trial)
            {
                float u[4], v[4];
                for (int k = 0; k < 4; ++k)
                {
                    // Every odd value for u and for v among the first trials.
                    bool const strange = trial < 400 && (trial + k) % 2 == 0;
                    u[k] = strange ? odd[random() % odd.size()] : inside(random);
                    v[k] = strange ? odd[random() % odd.size()] : inside(random);
                    // Points on texel centres and edges, where the floor and the weights meet their ends.
                    if (trial % 11 == 0)
                        u[k] = (static_cast<float>(random() % (2 * size.width + 3)) - 1.0f) * 0.5f /
                               static_cast<float>(size.width);
                }
                int x0[4], y0[4], x1[4], y1[4];
                float fx[4], fy[4];
                SR_BilinearKernels::Points4(u, v, size.width, size.height, tiled, x0, y0, x1, y1, fx, fy);
                for (int k = 0; k < 4; ++k)
                {
                    int ex0, ey0, ex1, ey1;
                    float efx, efy;
                    GetBilinearPoints(u[k], v[k], size.width, size.height, tiled, ex0, ey0, ex1, ey1, efx,
                                      efy);
                    ASSERT_EQ(x0[k], ex0) << u[k];
                    ASSERT_EQ(y0[k], ey0) << v[k];
                    ASSERT_EQ(x1[k], ex1) << u[k];
                    ASSERT_EQ(y1[k], ey1) << v[k];
                    ASSERT_EQ(std::memcmp(&fx[k], &efx, sizeof efx), 0) << u[k] << " " << fx[k] << " " << efx;
                    ASSERT_EQ(std::memcmp(&fy[k], &efy, sizeof efy), 0) << v[k] << " " << fy[k] << " " << efy;
                }
            }
}
#endif

} // namespace
