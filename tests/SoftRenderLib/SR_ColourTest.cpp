#include "SR_Colour.h"

#include <gtest/gtest.h>

namespace sr_colour_test
{

TEST(SR_ColourTest, ClampValue)
{
    EXPECT_EQ(ClampValue<unsigned char>(1.5f), 255);
    EXPECT_EQ(ClampValue<unsigned char>(0.999f), 254);
    EXPECT_EQ(ClampValue<unsigned char>(-0.1f), 0);
}

} // namespace sr_colour_test
