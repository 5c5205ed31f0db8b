#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "GR_BezierPath2d.h"
#include "GR_Point2d.h"
#include "UT_Point.h"

namespace gr_point2d_test
{

TEST(GR_Point2dTest, RoundHalvesGoUpward)
{
    struct Case
    {
        double in, step, out;
    } const cases[] = {
        {0.25, 0.5, 0.5},
        {-0.25, 0.5, 0.0},
        {0.24, 0.5, 0.0},
        {-0.26, 0.5, -0.5},
        {2.5, 1.0, 3.0},
        {-2.5, 1.0, -2.0},
        // The 1/1024 grid of the curve code.
        {1.0 / 2048.0, 1.0 / 1024.0, 1.0 / 1024.0},
        {-1.0 / 2048.0, 1.0 / 1024.0, 0.0},
    };
    for (Case const& c : cases)
    {
        GR_Point2d p(c.in, c.in);
        p.Round(c.step);
        EXPECT_EQ(p.x, c.out) << c.in << " step " << c.step;
        EXPECT_EQ(p.y, c.out) << c.in << " step " << c.step;
        GR_Vector2d v(c.in, c.in);
        v.Round(c.step);
        EXPECT_EQ(v.x, c.out) << c.in << " step " << c.step;
    }
}

// The grids of the curve code are rounded to by multiplying instead of dividing: every coordinate must land
// exactly where the quotient put it, halves, negatives, the far and the tiny included.
TEST(GR_Point2dTest, RoundingToTheCurveGridsMatchesTheQuotientExactly)
{
    std::vector<double> values = {0.0,          -0.0,          0.5 / 1024.0,  -0.5 / 1024.0,
                                  1.5 / 1024.0, -1.5 / 1024.0, 0.25 / 2048.0, 123.456789,
                                  -987.654321,  1e-300,        -1e-300,       4.9e-324,
                                  1e15 + 0.3,   -3e12 - 0.7,   1e300,         -1e300};
    // Many coordinates near and between grid points, as drawings make them.
    for (int i = -4000; i <= 4000; ++i)
    {
        values.push_back(i * 0.0001220703125 + i * 1e-7);
        values.push_back(i / 3.0 + 0.5 / 1024.0);
        values.push_back(std::ldexp(double(i) + 0.5, -11));
    }
    auto const quotient = [](double c, double step) { return std::floor(c / step + 0.5) * step; };
    for (double const step : {1.0 / 1024.0, 1.0 / 2048.0, 1.0 / 4096.0, 0.1, 0.5})
        for (double const c : values)
        {
            GR_Point2d p(c, -c);
            p.Round(step);
            ASSERT_EQ(p.x, quotient(c, step)) << c << " step " << step;
            ASSERT_EQ(p.y, quotient(-c, step)) << c << " step " << step;
            // The stored points of paths, in float, on the same grids.
            GR_BezierPath2d::Point stored(GR_Point2d(c, -c));
            float const fx = stored.x, fy = stored.y;
            stored.Round(step);
            ASSERT_EQ(stored.x, float(quotient(double(fx), step))) << c << " step " << step;
            ASSERT_EQ(stored.y, float(quotient(double(fy), step))) << c << " step " << step;
        }
}

TEST(GR_Point2dTest, RoundTowardDirectionUsesCeilOnlyForPositiveComponents)
{
    GR_Point2d p(2.5, 2.5);
    p.Round(GR_Vector2d(-1, 1), 1.0);
    EXPECT_EQ(p, GR_Point2d(2, 3));

    // A zero component rounds down, and exact multiples stay.
    GR_Point2d q(-0.5, 4.0);
    q.Round(GR_Vector2d(0, 1), 1.0);
    EXPECT_EQ(q, GR_Point2d(-1, 4));
}

TEST(GR_Point2dTest, ArithmeticAndDistances)
{
    GR_Point2d const a(1, 2);
    GR_Point2d const b(4, 6);
    EXPECT_EQ(b - a, GR_Vector2d(3, 4));
    EXPECT_EQ(a + GR_Vector2d(3, 4), b);
    EXPECT_EQ(b - GR_Vector2d(3, 4), a);
    EXPECT_EQ(a.GetDistance(b), 5.0);
    EXPECT_EQ(GR_Point2d(3, 4).GetDistance(), 5.0);
    GR_Point2d c = a;
    c += GR_Vector2d(1, 1);
    c -= GR_Vector2d(0, 2);
    EXPECT_EQ(c, GR_Point2d(2, 1));
    EXPECT_EQ(GR_Vector2d(1, 2).Dot(GR_Vector2d(3, 4)), 11.0);
    // Positive when the second vector lies counter-clockwise of the first.
    EXPECT_GT(GR_Vector2d(1, 0).Cross(GR_Vector2d(0, 1)), 0.0);
}

TEST(GR_Point2dTest, InterpolateIsBarycentric)
{
    GR_Point2d const p1(0, 0), p2(4, 0), p3(0, 8);
    EXPECT_EQ(GR_Point2d::Interpolate(p1, 1, p2, 0, p3), p1);
    EXPECT_EQ(GR_Point2d::Interpolate(p1, 0, p2, 1, p3), p2);
    EXPECT_EQ(GR_Point2d::Interpolate(p1, 0, p2, 0, p3), p3);
    EXPECT_EQ(GR_Point2d::Interpolate(p1, 0.5, p2, 0.25, p3), GR_Point2d(1, 2));
}

TEST(GR_Point2dTest, PointOrders)
{
    GR_Point2d::PointLessXY const xy;
    GR_Point2d::PointLessYX const yx;
    EXPECT_TRUE(xy(GR_Point2d(0, 5), GR_Point2d(1, 0)));
    EXPECT_TRUE(xy(GR_Point2d(1, 0), GR_Point2d(1, 1)));
    EXPECT_FALSE(xy(GR_Point2d(1, 1), GR_Point2d(1, 1)));
    EXPECT_FALSE(yx(GR_Point2d(0, 5), GR_Point2d(1, 0)));
    EXPECT_TRUE(yx(GR_Point2d(5, 0), GR_Point2d(1, 1)));
    EXPECT_TRUE(yx(GR_Point2d(0, 1), GR_Point2d(1, 1)));
    GR_Vector2d::VectorLessYX const vyx;
    EXPECT_TRUE(vyx(GR_Vector2d(9, 0), GR_Vector2d(0, 1)));
    EXPECT_TRUE(vyx(GR_Vector2d(0, 1), GR_Vector2d(1, 1)));
}

TEST(GR_Vector2dTest, RadianRangeEndsAtPlusPi)
{
    EXPECT_EQ(GR_Vector2d(0, 0).GetRadian(), 0.0);
    EXPECT_EQ(GR_Vector2d(-0.0, -0.0).GetRadian(), 0.0);
    EXPECT_EQ(GR_Vector2d(-1, 0).GetRadian(), std::numbers::pi);
    // A negative zero y still means the -x axis, angle +pi.
    EXPECT_EQ(GR_Vector2d(-1, -0.0).GetRadian(), std::numbers::pi);
    EXPECT_EQ(GR_Vector2d(0, -1).GetRadian(), -std::numbers::pi / 2);
    EXPECT_EQ(GR_Vector2d(1, 1).GetRadian(), std::numbers::pi / 4);
}

TEST(GR_Vector2dTest, ZeroVectorStaysZero)
{
    GR_Vector2d const zero;
    EXPECT_EQ(zero.GetNormalizedVector(), zero);
    GR_Vector2d v;
    EXPECT_EQ(v.Normalize(), zero);
    EXPECT_EQ(v.SetLength(5.0), zero);
    EXPECT_EQ(GR_Vector2d(3, 4).GetProjectedRatio(zero), 0.0);
    EXPECT_EQ(GR_Vector2d(3, 4).GetProjectedVector(zero), zero);
    GR_Vector2d w(3, 4);
    EXPECT_EQ(w.Project(zero), zero);
    GR_Vector2d const u(1, 0);
    EXPECT_EQ(zero.GetCos(u), 0.0);
    EXPECT_EQ(u.GetSin(zero), 0.0);
    // A zero vector is both aligned and anti-aligned with everything.
    EXPECT_TRUE(zero.IsAligned(u));
    EXPECT_TRUE(zero.IsAntiAligned(u));
    EXPECT_TRUE(u.IsAligned(zero));
    EXPECT_TRUE(u.IsAntiAligned(zero));
}

TEST(GR_Vector2dTest, LengthAngleAndProjection)
{
    GR_Vector2d v(3, 4);
    EXPECT_EQ(v.GetLength(), 5.0);
    EXPECT_EQ(v.GetNormalizedVector(), GR_Vector2d(0.6, 0.8));
    EXPECT_EQ(GR_Vector2d(3, 4).SetLength(10), GR_Vector2d(6, 8));
    EXPECT_EQ(v / 2.0, GR_Vector2d(1.5, 2));

    GR_Vector2d r(2, 0);
    r.SetRadian(std::numbers::pi / 2);
    EXPECT_NEAR(r.x, 0.0, 1e-15);
    EXPECT_EQ(r.y, 2.0);

    GR_Vector2d const rotated = GR_Vector2d(1, 0).GetRotatedVector(std::numbers::pi / 2);
    EXPECT_NEAR(rotated.x, 0.0, 1e-15);
    EXPECT_EQ(rotated.y, 1.0);

    EXPECT_EQ(GR_Vector2d(2, 2).GetProjectedRatio(GR_Vector2d(4, 0)), 0.5);
    EXPECT_EQ(GR_Vector2d(2, 2).GetProjectedVector(GR_Vector2d(4, 0)), GR_Vector2d(2, 0));
    EXPECT_EQ(GR_Vector2d(0, 2).GetCos(GR_Vector2d(0, 5)), 1.0);
    EXPECT_EQ(GR_Vector2d(1, 0).GetSin(GR_Vector2d(0, 3)), 1.0);
    EXPECT_EQ(GR_Vector2d(1, 0).GetSin(GR_Vector2d(0, -3)), -1.0);

    EXPECT_TRUE(GR_Vector2d(1, 1).IsAligned(GR_Vector2d(2, 2)));
    EXPECT_FALSE(GR_Vector2d(1, 1).IsAligned(GR_Vector2d(-2, -2)));
    EXPECT_TRUE(GR_Vector2d(1, 1).IsAntiAligned(GR_Vector2d(-2, -2)));
    EXPECT_FALSE(GR_Vector2d(1, 1).IsAligned(GR_Vector2d(2, 2.000001)));
    EXPECT_EQ(GR_Vector2d(3, 4).GetPoint(), GR_Point2d(3, 4));
}

TEST(GR_Vector2dTest, SignedAngleOrderSortsFromBelowTheAxisToMinusX)
{
    std::vector<GR_Vector2d> v = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, -1}};
    std::sort(v.begin(), v.end(), GR_Vector2d::VectorLessSignedAngle());
    std::vector<GR_Vector2d> const expected = {{0, -1}, {1, -1}, {1, 0}, {0, 1}, {-1, 0}};
    EXPECT_EQ(v, expected);

    GR_Vector2d::VectorLessSignedAngle const less;
    // Equal directions are equivalent whatever their lengths.
    EXPECT_FALSE(less(GR_Vector2d(1, 1), GR_Vector2d(2, 2)));
    EXPECT_FALSE(less(GR_Vector2d(2, 2), GR_Vector2d(1, 1)));
    EXPECT_FALSE(less(GR_Vector2d(-1, 0), GR_Vector2d(-3, 0)));
    // Just below -x comes first, -x itself last.
    EXPECT_TRUE(less(GR_Vector2d(-1, -1e-9), GR_Vector2d(1, 0)));
    EXPECT_TRUE(less(GR_Vector2d(-1, 1e-9), GR_Vector2d(-1, 0)));
}

TEST(GR_Vector2dTest, InBetweenAngleSweepsCounterClockwise)
{
    struct Case
    {
        GR_Vector2d from, v, to;
        bool expected;
    } const cases[] = {
        {{1, 0}, {1, 1}, {0, 1}, true},
        {{1, 0}, {1, 0}, {0, 1}, true},
        {{1, 0}, {0, 1}, {0, 1}, false},
        {{1, 0}, {1, -1}, {0, 1}, false},
        {{1, 0}, {-1, 1}, {0, 1}, false},
        {{1, 0}, {-1, 0}, {0, -1}, true},
        {{1, 0}, {1, -1}, {0, -1}, false},
        // to with the direction of from: the sweep is empty.
        {{1, 0}, {0, 1}, {2, 0}, false},
        {{1, 0}, {1, 0}, {2, 0}, false},
        // to opposite from: the half turn on the left.
        {{1, 0}, {0, 1}, {-1, 0}, true},
        {{1, 0}, {0, -1}, {-1, 0}, false},
        {{1, 0}, {1, 0}, {-1, 0}, true},
        {{1, 0}, {-1, 0}, {-1, 0}, false},
        // Zero vectors.
        {{1, 0}, {0, 0}, {0, 1}, false},
        {{0, 0}, {0, -1}, {0, 1}, true},
        {{1, 0}, {0, -1}, {0, 0}, true},
    };
    GR_Vector2d::VectorInBetweenAngle const between;
    for (Case const& c : cases)
        EXPECT_EQ(between(c.from, c.v, c.to), c.expected)
            << "from (" << c.from.x << "," << c.from.y << ") v (" << c.v.x << "," << c.v.y << ") to ("
            << c.to.x << "," << c.to.y << ")";
}

TEST(GR_Vector2dTest, RoundToIntegerPointTakesHalvesUpward)
{
    struct Case
    {
        GR_Vector2d v;
        UT_Point expected;
    } const cases[] = {
        {{0.5, -0.5}, {1, 0}},
        {{2.49, -2.51}, {2, -3}},
        {{-1.5, 7.0}, {-1, 7}},
        {{1e12, -1e12}, {2147483647, -2147483647 - 1}},
    };
    for (Case const& c : cases)
    {
        UT_Point p(99, 99);
        c.v.RoundToUTPoint(p);
        EXPECT_EQ(p, c.expected) << c.v.x << "," << c.v.y;
    }
}

} // namespace gr_point2d_test
