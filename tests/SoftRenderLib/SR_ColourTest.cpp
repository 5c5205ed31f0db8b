#include "SR_Colour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace sr_colour_test
{

TEST(SR_ColourTest, ClampValue)
{
    EXPECT_EQ(ClampValue<unsigned char>(1.5f), 255);
    EXPECT_EQ(ClampValue<unsigned char>(0.999f), 254);
    EXPECT_EQ(ClampValue<unsigned char>(-0.1f), 0);
}

// The byte writers every composed pixel goes through must give the bytes of SR_Colour's own Copy and
// Compose: random colours and present pixels, the alpha ends, values out of range and NaN, every channel
// order and one byte for all three channels.
TEST(SR_ColourTest, ByteWritersGiveTheBytesOfCopyAndCompose)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<float> channel(-20.0f, 300.0f);
    std::vector<float> const alphas = {0.0f,       1.0f, -0.0f, 1e-7f,
                                       0.9999999f, 1.5f, -0.3f, std::numeric_limits<float>::quiet_NaN()};
    struct Order
    {
        int red, green, blue;
    };
    std::vector<Order> const orders = {{2, 1, 0}, {0, 1, 2}, {1, 2, 3}, {3, 2, 1}, {0, 0, 0}};
    for (int i = 0; i < 20000; ++i)
    {
        float const a = i < static_cast<int>(alphas.size()) * 50
                            ? alphas[static_cast<std::size_t>(i) % alphas.size()]
                            : std::uniform_real_distribution<float>(0.0f, 1.0f)(random);
        // Premultiplied colours mostly, some out of range and, now and then, a NaN channel.
        SR_Colour colour(
            channel(random) * (i % 3 ? std::fabs(a) : 1.0f), channel(random) * std::fabs(a),
            i % 97 == 0 ? std::numeric_limits<float>::quiet_NaN() : channel(random) * std::fabs(a), a);
        if (i % 5 == 0)
            colour = SR_Colour(std::round(colour.b), std::round(colour.g), std::round(colour.r), a);
        Order const& o = orders[static_cast<std::size_t>(i) % orders.size()];
        unsigned char present[4];
        for (unsigned char& byte : present)
            byte = static_cast<unsigned char>(random());
        unsigned char plain[4], lanes[4];
        std::memcpy(plain, present, 4);
        std::memcpy(lanes, present, 4);
        colour.Copy(plain, o.red, o.green, o.blue);
        SR_ColourBytes::Copy(colour, lanes, o.red, o.green, o.blue);
        ASSERT_EQ(std::memcmp(plain, lanes, 4), 0) << "copy " << i;
        std::memcpy(plain, present, 4);
        std::memcpy(lanes, present, 4);
        colour.Compose(plain, o.red, o.green, o.blue);
        SR_ColourBytes::Compose(colour, lanes, o.red, o.green, o.blue);
        ASSERT_EQ(std::memcmp(plain, lanes, 4), 0)
            << "compose " << i << ": " << colour.b << " " << colour.g << " " << colour.r << " " << colour.a;
    }
}

} // namespace sr_colour_test
