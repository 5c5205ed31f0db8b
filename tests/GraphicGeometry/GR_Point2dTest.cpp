#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "GR_Point2d.h"

TEST(GR_Point2dTest, RoundHalvesGoUpward)
{
    struct Case
    {
        double in, step, out;
    } const cases[] = {
        {0.25, 0.5, 0.5},   {-0.25, 0.5, 0.0}, {0.24, 0.5, 0.0},
        {-0.26, 0.5, -0.5}, {2.5, 1.0, 3.0},   {-2.5, 1.0, -2.0},
    };
    for (Case const& c : cases)
    {
        GR_Point2d p(c.in, c.in);
        p.Round(c.step);
        EXPECT_EQ(p.x, c.out) << c.in << " step " << c.step;
        EXPECT_EQ(p.y, c.out) << c.in << " step " << c.step;
    }
}
