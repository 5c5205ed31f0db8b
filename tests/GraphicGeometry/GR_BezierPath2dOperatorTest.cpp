#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

#include "CurveBuilders.h"
#include "GR_Bezier2d.h"
#include "GR_BezierPath2d.h"
#include "GR_BezierPath2dOperator.h"

namespace gr_bezier_path2d_operator_test
{

namespace
{
using Points = std::vector<GR_Point2d>;
using Op = GR_BezierPath2dOperator;

Points PointsOf(GR_BezierPath2d const& path)
{
    Points points;
    for (unsigned i = 0; i < path.GetNumPoints(); ++i)
        points.push_back(path.GetPoint(i));
    return points;
}

// Largest distance from points sampled along `curve` to the nearest of dense samples of `reference`.
double Deviation(GR_BezierPath2d const& curve, GR_BezierPath2d const& reference)
{
    Points dense;
    for (int k = 0; k < reference.GetNumPieces(); ++k)
        for (int j = 0; j < 400; ++j)
            dense.push_back(reference.Evaluate(k + j / 400.0));
    dense.push_back(reference.GetToPoint());
    double worst = 0;
    for (int k = 0; k < curve.GetNumPieces(); ++k)
        for (int j = 0; j <= 20; ++j)
        {
            GR_Point2d p = curve.Evaluate(k + j / 20.0);
            double best = std::numeric_limits<double>::max();
            for (auto const& q : dense)
                best = std::min(best, p.GetDistance(q));
            worst = std::max(worst, best);
        }
    return worst;
}
} // namespace

TEST(GR_BezierPath2dOperatorTest, InterpolateResamplesByTheLargerExtent)
{
    struct Case
    {
        double step;
        Points in;
        Points out;
    } const cases[] = {
        {1, {{0, 0}, {3, 0}}, {{0, 0}, {0.75, 0}, {1.5, 0}, {2.25, 0}, {3, 0}}},
        {1, {{0, 0}, {3, 4}}, {{0, 0}, {0.6, 0.8}, {1.2, 1.6}, {1.8, 2.4}, {2.4, 3.2}, {3, 4}}},
        // Consecutive duplicates give one sample each; short segments only their start.
        {1, {{0, 0}, {0, 0}, {0.5, 0.5}}, {{0, 0}, {0, 0}, {0.5, 0.5}}},
        {0, {{0, 0}, {3, 0}}, {{0, 0}, {3, 0}}},
        {-1, {{0, 0}, {3, 0}}, {{0, 0}, {3, 0}}},
        {1, {{7, 7}}, {{7, 7}}},
        {1, {}, {}},
    };
    for (Case const& c : cases)
    {
        Points out = {{99, 99}};
        Op::Interpolate(c.step, c.in, out);
        ASSERT_EQ(out.size(), c.out.size()) << (&c - cases);
        for (size_t i = 0; i < out.size(); ++i)
        {
            EXPECT_NEAR(out[i].x, c.out[i].x, 1e-12) << (&c - cases) << " " << i;
            EXPECT_NEAR(out[i].y, c.out[i].y, 1e-12) << (&c - cases) << " " << i;
        }

        GR_BezierPath2d path;
        Op::Interpolate(c.step, c.in, path);
        EXPECT_EQ(path.GetNumPoints(), c.out.size()) << (&c - cases);
        EXPECT_TRUE(path.IsPolyline()) << (&c - cases);
    }

    // Reading and writing one sequence.
    Points same = {{0, 0}, {3, 0}};
    Op::Interpolate(1, same, same);
    EXPECT_EQ(same.size(), 5u);
}

TEST(GR_BezierPath2dOperatorTest, InterpolateAPathUsesAllItsPoints)
{
    GR_BezierPath2d path;
    path.Append({0, 0}, true);
    path.Append({2, 0}, false);
    path.Append({2, 2}, true);
    Points out;
    Op::Interpolate(1, path, out);
    // Control points are samples like any other point: trunc(2 / 1) + 1 = 3 samples per pair.
    ASSERT_EQ(out.size(), 7u);
    EXPECT_EQ(out[2], GR_Point2d(4.0 / 3.0, 0));
    EXPECT_EQ(out[3], GR_Point2d(2, 0));
    EXPECT_EQ(out[4], GR_Point2d(2, 2.0 / 3.0));
    EXPECT_EQ(out[6], GR_Point2d(2, 2));
    Op::Interpolate(0, path, out);
    EXPECT_EQ(out, (Points{{0, 0}, {2, 0}, {2, 2}}));
    Op::Interpolate(1, GR_BezierPath2d(), out);
    EXPECT_TRUE(out.empty());

    // A tiny step against a long segment stays bounded.
    Op::Interpolate(1e-12, Polyline({{0, 0}, {1e6, 0}}), out);
    EXPECT_LE(out.size(), (size_t(1) << 20) + 1);
    EXPECT_EQ(out.back(), GR_Point2d(1e6, 0));
}

TEST(GR_BezierPath2dOperatorTest, SmoothAveragesNeighboursAndKeepsTheEnds)
{
    GR_BezierPath2d path = Polyline({{0, 0}, {1, 1}, {2, 0}});
    Op::Smooth(path, 1);
    EXPECT_EQ(PointsOf(path), (Points{{0, 0}, {1, 0.5}, {2, 0}}));
    Op::Smooth(path, 20);
    EXPECT_EQ(path.GetPoint(0), GR_Point2d(0, 0));
    EXPECT_EQ(path.GetPoint(2), GR_Point2d(2, 0));
    EXPECT_LT(path.GetPoint(1).y, 1e-5);

    // Each point uses its neighbours' values from before the pass.
    GR_BezierPath2d zigzag = Polyline({{0, 0}, {1, 4}, {2, 0}, {3, 4}});
    Op::Smooth(zigzag, 1);
    EXPECT_EQ(PointsOf(zigzag), (Points{{0, 0}, {1, 2}, {2, 2}, {3, 4}}));

    for (Points const& tiny : {Points{}, Points{{1, 1}}, Points{{1, 1}, {5, 5}}})
    {
        GR_BezierPath2d unchanged = Polyline(tiny);
        Op::Smooth(unchanged, 3);
        EXPECT_EQ(PointsOf(unchanged), tiny);
    }
    GR_BezierPath2d none = Polyline({{0, 0}, {1, 1}, {2, 0}});
    Op::Smooth(none, 0);
    EXPECT_EQ(none.GetPoint(1), GR_Point2d(1, 1));
}

TEST(GR_BezierPath2dOperatorTest, BinomialCoefficients)
{
    struct Case
    {
        int n, k, value;
    } const cases[] = {
        {0, 0, 1}, {4, 2, 6},  {3, 1, 3},  {3, 3, 1}, {10, 3, 120}, {33, 16, 1166803110},
        {4, 5, 0}, {4, -1, 0}, {-1, 0, 0},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Op::GetBinomialCoefficient(c.n, c.k), c.value) << c.n << " " << c.k;
    // Rows already built are reused.
    EXPECT_EQ(Op::GetBinomialCoefficient(2, 1), 2);
}

TEST(GR_BezierPath2dOperatorTest, DegreeReductionToQuadratics)
{
    GR_Bezier2d const s = Cubic({0, 0}, {100, 150}, {200, -150}, {300, 0});
    // Length of the third difference P0 - 3 P1 + 3 P2 - P3.
    double const third = std::hypot(0 - 3 * 100 + 3 * 200 - 300, 0 - 3 * 150 + 3 * -150 - 0);

    struct Case
    {
        double tolerance;
        int divisions;
    } const cases[] = {
        // The count is the cube root of third / tolerance, rounded down.
        {third * 2, 0}, {third, 1}, {third / 8.5, 2}, {third / 30, 3}, {third / 1100, 10},
    };
    for (Case const& c : cases)
    {
        Op::DegreeReducer reducer(2, c.tolerance);
        EXPECT_EQ(reducer.GetNumDivisions(s), c.divisions) << c.tolerance;
        GR_BezierPath2d out;
        reducer.SetMaxDegree(s, out);
        EXPECT_EQ(out.GetNumPieces(), c.divisions + 1) << c.tolerance;
        for (int k = 0; k < out.GetNumPieces(); ++k)
            EXPECT_EQ(out.GetDegree(unsigned(k)), 2u);
        EXPECT_EQ(out.GetFromPoint(), GR_Point2d(0, 0));
        EXPECT_NEAR(out.GetToPoint().x, 300, 1e-4);
    }

    // More parts follow the cubic more closely.
    GR_BezierPath2d cubic;
    cubic.Append(s);
    GR_BezierPath2d coarse, fine;
    Op::DegreeReducer(2, third * 2).ComputeApproximation(cubic, coarse);
    Op::DegreeReducer(2, third / 1100).ComputeApproximation(cubic, fine);
    EXPECT_LT(Deviation(fine, cubic), third / 1100);
    EXPECT_LT(Deviation(fine, cubic), Deviation(coarse, cubic));

    // Pieces already within the maximum degree pass unchanged; the parts join at shared points.
    GR_BezierPath2d mixed;
    mixed.Append({-50, 0}, true);
    mixed.Append({0, 0}, true);
    mixed.Append(s);
    GR_BezierPath2d reduced;
    Op::DegreeReducer(2, third / 8.5).ComputeApproximation(mixed, reduced);
    EXPECT_EQ(reduced.GetNumPieces(), 4);
    EXPECT_EQ(reduced.GetDegree(0), 1u);
    EXPECT_EQ(reduced.GetPoint(0), GR_Point2d(-50, 0));

    // To lines.
    GR_BezierPath2d lines;
    Op::DegreeReducer(1, 1.0).SetMaxDegree(s, lines);
    EXPECT_TRUE(lines.IsPolyline());
    EXPECT_GT(lines.GetNumPieces(), 1);

    // A quadratic with nothing to reduce, and a reducer asked for nothing below lines.
    GR_Bezier2d quad(2, GR_Constants::Closed, GR_Constants::Closed);
    quad.SetPoint(0, {0, 0});
    quad.SetPoint(1, {5, 5});
    quad.SetPoint(2, {10, 0});
    GR_BezierPath2d kept;
    Op::DegreeReducer(2, 1.0).SetMaxDegree(quad, kept);
    EXPECT_EQ(kept.GetNumPoints(), 3u);
    EXPECT_EQ(Op::DegreeReducer(3, 1.0).GetNumDivisions(s), 0);
    GR_BezierPath2d floor;
    Op::DegreeReducer(0, 1.0).SetMaxDegree(quad, floor);
    EXPECT_TRUE(floor.IsPolyline());
    EXPECT_GE(floor.GetNumPieces(), 1);

    // A zero tolerance asks for too many parts: the count is bounded.
    EXPECT_LE(Op::DegreeReducer(2, 0.0).GetNumDivisions(s), 16383);
    EXPECT_GE(Op::DegreeReducer(2, 0.0).GetNumDivisions(s), 0);
}

TEST(GR_BezierPath2dOperatorTest, SmoothAndFitGivesCubicsNearTheInput)
{
    // A noisy polyline along a gentle arc.
    GR_BezierPath2d noisy;
    for (int i = 0; i <= 60; ++i)
    {
        double x = i * 5.0;
        double y = 0.002 * (x - 150) * (x - 150) + ((i % 2) ? 1.5 : -1.5);
        noisy.Append({x, y}, true);
    }
    GR_BezierPath2d smoothed;
    Op::SmoothAndFit(smoothed, noisy, 4, 2.0);
    ASSERT_GE(smoothed.GetNumPieces(), 1);
    for (int k = 0; k < smoothed.GetNumPieces(); ++k)
        EXPECT_EQ(smoothed.GetDegree(unsigned(k)), 3u);
    EXPECT_EQ(smoothed.GetFromPoint(), noisy.GetFromPoint());
    EXPECT_EQ(smoothed.GetToPoint(), noisy.GetToPoint());
    EXPECT_LT(Deviation(smoothed, noisy), 6.0);

    // Curved input is flattened first; zero passes fits without smoothing.
    GR_BezierPath2d wave;
    wave.Append(Cubic({0, 0}, {100, 150}, {200, -150}, {300, 0}));
    GR_BezierPath2d refit;
    Op::SmoothAndFit(refit, wave, 0, 0.5);
    ASSERT_GE(refit.GetNumPieces(), 1);
    EXPECT_LT(Deviation(refit, wave), 2.0);
    EXPECT_EQ(refit.GetFromPoint(), GR_Point2d(0, 0));
}

} // namespace gr_bezier_path2d_operator_test
