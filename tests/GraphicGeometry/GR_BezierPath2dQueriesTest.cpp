#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "CurveBuilders.h"
#include "GR_Bezier2d.h"
#include "GR_BezierPath2d.h"
#include "GR_Segment2d.h"

namespace gr_bezier_path2d_queries_test
{

namespace
{
using Records = std::vector<GR_Segment2d::Intersection>;

GR_BezierPath2d Square(double x0, double y0, double size)
{
    return Polyline({{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}, {x0, y0}});
}

// A closed blob of four cubics around (0, 0), radius about 100.
GR_BezierPath2d Blob()
{
    double const k = 55.0;
    GR_BezierPath2d path;
    path.Append(Cubic({100, 0}, {100, k}, {k, 100}, {0, 100}));
    path.Append(Cubic({0, 100}, {-k, 100}, {-100, k}, {-100, 0}));
    path.Append(Cubic({-100, 0}, {-100, -k}, {-k, -100}, {0, -100}));
    path.Append(Cubic({0, -100}, {k, -100}, {100, -k}, {100, 0}));
    return path;
}

GR_Segment2d::Intersection At(double parameter)
{
    GR_Segment2d::Intersection record;
    record.first.ratio = parameter;
    return record;
}

bool AllAt(Records const& records, GR_Point2d p, double tolerance)
{
    for (auto const& r : records)
        if (r.first.point.GetDistance(p) > tolerance)
            return false;
    return !records.empty();
}
} // namespace

TEST(GR_BezierPath2dQueriesTest, EvaluationRecordsAtAndBetweenOnCurvePoints)
{
    GR_BezierPath2d path = Polyline({{0, 0}, {10, 0}, {10, 20}});
    GR_Segment2d::PointInfo info;
    path.EvaluateAndRound(1.0, info);
    EXPECT_EQ(info.point, GR_Point2d(10, 0));
    EXPECT_EQ(info.backward, GR_Vector2d(-10, 0));
    EXPECT_EQ(info.forward, GR_Vector2d(0, 20));
    EXPECT_EQ(info.ratio, 1.0);

    path.EvaluateAndRound(0.0, info);
    EXPECT_TRUE(info.backward.IsZero());
    EXPECT_EQ(info.forward, GR_Vector2d(10, 0));
    path.EvaluateAndRound(2.0, info);
    EXPECT_EQ(info.backward, GR_Vector2d(0, -20));
    EXPECT_TRUE(info.forward.IsZero());

    path.EvaluateAndRound(1.25, info);
    EXPECT_EQ(info.point, GR_Point2d(10, 5));
    EXPECT_EQ(info.ratio, 1.25);
    EXPECT_EQ(info.forward, GR_Vector2d(0, 20));
}

TEST(GR_BezierPath2dQueriesTest, ClosestPoint)
{
    GR_BezierPath2d path = Polyline({{0, 0}, {10, 0}, {10, 10}});
    struct Case
    {
        GR_Point2d p;
        double startSq;
        bool found;
        double parameter;
        double distanceSq;
    } const cases[] = {
        {{5, -3}, 1e18, true, 0.5, 9},
        {{13, 7}, 1e18, true, 1.7, 9},
        // Equally near both pieces: the earlier piece wins.
        {{5, 5}, 1e18, true, 0.5, 25},
        {{5, -3}, 9, false, -1, 9},
        {{5, -3}, 0, false, -1, 0},
        // Outside the box by more than the best so far.
        {{50, 50}, 100, false, -1, 100},
    };
    for (Case const& c : cases)
    {
        double bestSq = c.startSq;
        double parameter = -1;
        EXPECT_EQ(path.GetClosestPoint(c.p, bestSq, parameter), c.found) << c.p.x << "," << c.p.y;
        EXPECT_NEAR(parameter, c.parameter, 1e-12) << c.p.x << "," << c.p.y;
        EXPECT_NEAR(bestSq, c.distanceSq, 1e-9) << c.p.x << "," << c.p.y;
    }

    GR_BezierPath2d single = Polyline({{0, 0}});
    double bestSq = 1e18, parameter = -1;
    EXPECT_FALSE(single.GetClosestPoint({0, 0}, bestSq, parameter));

    // On a curve the found point is as near as the halving allows.
    GR_BezierPath2d blob = Blob();
    bestSq = 1e18;
    ASSERT_TRUE(blob.GetClosestPoint({0, 0}, bestSq, parameter));
    EXPECT_NEAR(std::sqrt(bestSq), 99.0, 2.0);
}

TEST(GR_BezierPath2dQueriesTest, CrossingsWithAnotherPath)
{
    GR_BezierPath2d a = Polyline({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    GR_BezierPath2d zigzag = Polyline({{5, -5}, {5, 5}, {15, 5}, {15, -5}, {25, -5}, {25, 5}});
    Records found;
    EXPECT_EQ(a.GetIntersections(zigzag, true, found), 3);
    ASSERT_EQ(found.size(), 3u);
    std::vector<double> parameters;
    for (auto const& r : found)
        parameters.push_back(r.first.ratio);
    std::sort(parameters.begin(), parameters.end());
    EXPECT_EQ(parameters, (std::vector<double>{0.5, 1.5, 2.5}));
    for (auto const& r : found)
        EXPECT_EQ(r.second.ratio - std::floor(r.second.ratio), 0.5);

    // Strokes that only share an end point.
    GR_BezierPath2d b = Polyline({{30, 0}, {40, 10}});
    EXPECT_FALSE(a.IsIntersecting(b, false));
    EXPECT_TRUE(a.IsIntersecting(b, true));
    GR_BezierPath2d c = Polyline({{40, 10}, {0, 0}});
    EXPECT_FALSE(a.IsIntersecting(c, false));
    EXPECT_TRUE(a.IsIntersecting(c, true));

    // Paths with fewer than two on-curve points have no crossings.
    EXPECT_FALSE(a.IsIntersecting(Polyline({{5, 0}}), true));
    EXPECT_FALSE(GR_BezierPath2d().IsIntersecting(a, true));

    // Curves: a blob crossed by a horizontal line twice.
    GR_BezierPath2d line = Polyline({{-200, 10}, {200, 10}});
    found.clear();
    EXPECT_EQ(Blob().GetIntersections(line, true, found), 2);
    for (auto const& r : found)
        EXPECT_NEAR(std::fabs(r.first.point.x), std::sqrt(100.0 * 100.0 - 100.0), 1.5);
}

TEST(GR_BezierPath2dQueriesTest, CrossingsWithASegment)
{
    GR_BezierPath2d path = Polyline({{0, 0}, {10, 0}, {10, 10}});
    Records found;
    // Through the shared on-curve point: both pieces report it.
    EXPECT_EQ(path.GetIntersections(GR_Segment2d(GR_Point2d(5, -5), GR_Point2d(15, 5)), found), 2);
    EXPECT_TRUE(AllAt(found, {10, 0}, 0));
    found.clear();
    EXPECT_EQ(path.GetIntersections(GR_Segment2d(GR_Point2d(0, 5), GR_Point2d(20, 5)), found), 1);
    EXPECT_EQ(found[0].first.ratio, 1.5);
    EXPECT_EQ(found[0].second.ratio, 0.5);
}

TEST(GR_BezierPath2dQueriesTest, SelfCrossings)
{
    // A closed square crosses itself only at its closing point.
    GR_BezierPath2d square = Square(0, 0, 10);
    Records found;
    EXPECT_EQ(square.GetIntersections(false, found), 0);
    EXPECT_GT(square.GetIntersections(true, found), 0);
    EXPECT_TRUE(AllAt(found, {0, 0}, 0));

    // A bow tie made of lines crosses itself in the middle.
    GR_BezierPath2d bowTie = Polyline({{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}});
    found.clear();
    EXPECT_GT(bowTie.GetIntersections(false, found), 0);
    EXPECT_TRUE(AllAt(found, {5, 5}, 0));

    // A figure eight whose waist lies inside two of its pieces.
    GR_BezierPath2d eight;
    eight.Append(Cubic({50, 40}, {80, 40}, {100, 20}, {100, 0}));
    eight.Append(Cubic({100, 0}, {100, -20}, {80, -40}, {50, -40}));
    eight.Append({-50, 40}, true);
    eight.Append(Cubic({-50, 40}, {-80, 40}, {-100, 20}, {-100, 0}));
    eight.Append(Cubic({-100, 0}, {-100, -20}, {-80, -40}, {-50, -40}));
    eight.Append({50, 40}, true);
    found.clear();
    EXPECT_GT(eight.GetIntersections(false, found), 0);
    EXPECT_TRUE(AllAt(found, {0, 0}, 0));
    for (auto const& r : found)
    {
        EXPECT_EQ(std::floor(r.first.ratio) + std::floor(r.second.ratio), 7.0);
        EXPECT_EQ(r.first.ratio - std::floor(r.first.ratio), 0.5);
    }
    // Without the closing point, the closed eight still only crosses at its waist.
    found.clear();
    eight.GetIntersections(true, found);
    for (auto const& r : found)
        EXPECT_TRUE(r.first.point == GR_Point2d(0, 0) || r.first.point == GR_Point2d(50, 40));

    // A single looped cubic reports its own crossing.
    GR_BezierPath2d loop;
    loop.Append(Cubic({0, 0}, {200, 200}, {-100, 200}, {100, 0}));
    found.clear();
    EXPECT_EQ(loop.GetIntersections(false, found), 1);
    EXPECT_NEAR(found[0].first.point.x, 50, 1.0);

    // A simple curve does not cross itself.
    found.clear();
    EXPECT_EQ(Blob().GetIntersections(false, found), 0);
}

TEST(GR_BezierPath2dQueriesTest, OrderedCrossingSearches)
{
    GR_BezierPath2d a = Polyline({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    GR_BezierPath2d zigzag = Polyline({{5, -5}, {5, 5}, {15, 5}, {15, -5}, {25, -5}, {25, 5}});

    struct Case
    {
        bool minimum;
        double from;
        double best;
        bool found;
        double parameter;
    } const cases[] = {
        {true, 0.0, 1e9, true, 0.5}, {true, 0.5, 1e9, true, 1.5},  {true, 2.5, 1e9, false, 1e9},
        {true, 0.0, 1.0, true, 0.5}, {true, 0.6, 1.0, false, 1.0}, {false, 3.0, -1, true, 2.5},
        {false, 2.5, -1, true, 1.5}, {false, 0.5, -1, false, -1},  {false, 3.0, 2.6, false, 2.6},
    };
    for (Case const& c : cases)
    {
        GR_Segment2d::Intersection result = At(c.best);
        bool found = c.minimum ? a.GetMinIntersection(zigzag, At(c.from), result)
                               : a.GetMaxIntersection(zigzag, At(c.from), result);
        EXPECT_EQ(found, c.found) << (&c - cases);
        EXPECT_EQ(result.first.ratio, c.parameter) << (&c - cases);
        if (found)
        {
            EXPECT_EQ(result.first.point, GR_Point2d(c.parameter * 10, 0)) << (&c - cases);
        }
    }

    // A crossing exactly at the bound is never returned.
    GR_BezierPath2d atStart = Polyline({{0, -5}, {0, 5}});
    GR_Segment2d::Intersection result = At(1e9);
    EXPECT_FALSE(a.GetMinIntersection(atStart, At(0), result));

    // A crossing at an on-curve point carries the directions of both pieces there.
    GR_BezierPath2d cross = Polyline({{10, -5}, {10, 5}});
    result = At(1e9);
    ASSERT_TRUE(a.GetMinIntersection(cross, At(0), result));
    EXPECT_EQ(result.first.ratio, 1.0);
    EXPECT_EQ(result.first.backward, GR_Vector2d(-10, 0));
    EXPECT_EQ(result.first.forward, GR_Vector2d(10, 0));
}

TEST(GR_BezierPath2dQueriesTest, GapSearches)
{
    GR_Bezier2d::GapTest const acceptAll;
    GR_BezierPath2d arm = Polyline({{0, 0}, {100, 0}});
    GR_BezierPath2d below = Polyline({{30, -3}, {70, -3}});

    GR_Segment2d::Intersection result = At(1e9);
    ASSERT_TRUE(arm.GetMinGap(below, At(0), 5.0, acceptAll, result));
    EXPECT_NEAR(result.first.ratio, 0.3, 1e-9);
    EXPECT_EQ(result.gapSq, 9.0);
    result = At(1e9);
    EXPECT_FALSE(arm.GetMinGap(below, At(0), 2.0, acceptAll, result));

    // A test that refuses every candidate.
    struct RefuseAll : GR_Bezier2d::GapTest
    {
        bool IsValid(GR_Segment2d::Intersection&) const override { return false; }
    } const refuse;
    result = At(1e9);
    EXPECT_FALSE(arm.GetMinGap(below, At(0), 5.0, refuse, result));

    // One path: a hairpin whose arms are close along the path too is no gap...
    GR_BezierPath2d hairpin = Polyline({{0, 0}, {100, 0}, {100, -3}, {0, -3}});
    result = At(1e9);
    EXPECT_FALSE(hairpin.GetMinGap(hairpin, At(0), 5.0, acceptAll, result));

    // ...but arms that come close after a long way round are.
    GR_BezierPath2d detour = Polyline({{0, 0}, {100, 0}, {100, -20}, {30, -20}, {30, -3}, {70, -3}});
    result = At(1e9);
    ASSERT_TRUE(detour.GetMinGap(detour, At(0), 5.0, acceptAll, result));
    EXPECT_NEAR(result.first.ratio, 0.3, 1e-9);
    EXPECT_EQ(result.gapSq, 9.0);

    // The searches keep to one side of the path: forward searches find gaps on
    // the right of the direction of travel, backward searches on the left.
    GR_BezierPath2d above = Polyline({{30, 3}, {70, 3}});
    result = At(1e9);
    EXPECT_FALSE(arm.GetMinGap(above, At(0), 5.0, acceptAll, result));
    result = At(-1);
    EXPECT_FALSE(arm.GetMaxGap(below, At(1), 5.0, acceptAll, result));
    result = At(-1);
    ASSERT_TRUE(arm.GetMaxGap(above, At(1), 5.0, acceptAll, result));
    EXPECT_NEAR(result.first.ratio, 0.7, 1e-9);
    EXPECT_EQ(result.gapSq, 9.0);
}

TEST(GR_BezierPath2dQueriesTest, IntervalDistanceAlongThePolygon)
{
    GR_Bezier2d::GapTest const acceptAll;
    GR_BezierPath2d path = Polyline({{0, 0}, {10, 0}, {10, 5}, {0, 5}, {0, 25}});
    GR_BezierPath2d::IntersectionInfo info(path, path, acceptAll);
    using I = GR_BezierPath2d::Interval;
    auto const c = GR_Constants::Closed;
    EXPECT_EQ(GR_BezierPath2d::GetIntervalDistance(I(0, 1, c, c), I(3, 4, c, c), info), 15.0);
    EXPECT_EQ(GR_BezierPath2d::GetIntervalDistance(I(3, 4, c, c), I(0, 1, c, c), info), 15.0);
    EXPECT_EQ(GR_BezierPath2d::GetIntervalDistance(I(0, 2, c, c), I(2, 3, c, c), info), 0.0);
    EXPECT_EQ(GR_BezierPath2d::GetIntervalDistance(I(0, 3, c, c), I(1, 2, c, c), info), 0.0);
    EXPECT_EQ(info.cumulativeLengths, (std::vector<double>{0, 10, 15, 25, 45}));
}

TEST(GR_BezierPath2dQueriesTest, PointContainment)
{
    GR_BezierPath2d square = Square(0, 0, 10);
    // Twice around the same square.
    GR_BezierPath2d twice = square;
    twice.Append(square);
    // A notch from the top down to (7, 5): a ray through its tip only touches the outline.
    GR_BezierPath2d notched = Polyline({{0, 0}, {10, 0}, {10, 10}, {7, 5}, {4, 10}, {0, 10}, {0, 0}});
    // A notch from the right to (5, 5): a ray through its tip crosses the outline there.
    GR_BezierPath2d vee = Polyline({{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}, {0, 0}});
    GR_BezierPath2d blob = Blob();
    GR_BezierPath2d empty;

    struct Case
    {
        GR_BezierPath2d const* path;
        GR_Point2d p;
        bool evenOdd;
        bool nonZero;
    } const cases[] = {
        {&square, {5, 5}, true, true},    {&square, {15, 5}, false, false},
        {&square, {-1, 5}, false, false}, {&square, {5, 10.5}, false, false},
        {&twice, {5, 5}, false, true},    {&twice, {15, 5}, false, false},
        {&notched, {2, 5}, true, true},   {&notched, {8, 5}, true, true},
        {&notched, {7, 8}, false, false}, {&vee, {2, 5}, true, true},
        {&vee, {7, 5}, false, false},     {&vee, {7, 1}, true, true},
        {&blob, {0, 0}, true, true},      {&blob, {60, 60}, true, true},
        {&blob, {80, 80}, false, false},  {&empty, {0, 0}, false, false},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(c.path->IsContaining(c.p, GR_Constants::EvenOdd), c.evenOdd) << (&c - cases);
        EXPECT_EQ(c.path->IsContaining(c.p, GR_Constants::NonZero), c.nonZero) << (&c - cases);
    }

    // Each full crossing weighs 4, signed by the direction of the path.
    bool touched = false;
    double nearest = 1.0;
    GR_Segment2d ray(GR_Point2d(5, 5), GR_Point2d(16, 5));
    EXPECT_EQ(std::abs(square.CountDirectedIntersections(ray, touched, nearest)), 4);
    EXPECT_FALSE(touched);
    EXPECT_NEAR(nearest, 5.0 / 11.0, 1e-12);
    EXPECT_EQ(std::abs(twice.CountDirectedIntersections(ray, touched, nearest)), 8);
    GR_BezierPath2d reversed;
    square.GetReverse(reversed);
    EXPECT_EQ(reversed.CountDirectedIntersections(ray, touched, nearest),
              -square.CountDirectedIntersections(ray, touched, nearest));
}

TEST(GR_BezierPath2dQueriesTest, PathInsideAndOutside)
{
    GR_BezierPath2d big = Square(0, 0, 100);
    GR_BezierPath2d small = Square(10, 10, 20);
    GR_BezierPath2d overlapping = Square(90, 10, 20);
    GR_BezierPath2d far = Square(200, 200, 10);
    GR_BezierPath2d empty;
    auto const rule = GR_Constants::NonZero;

    EXPECT_TRUE(small.IsInside(big, rule));
    EXPECT_FALSE(big.IsInside(small, rule));
    EXPECT_FALSE(overlapping.IsInside(big, rule));
    EXPECT_FALSE(small.IsOutside(big, rule));
    EXPECT_FALSE(overlapping.IsOutside(big, rule));
    EXPECT_TRUE(far.IsOutside(big, rule));
    EXPECT_FALSE(far.IsInside(big, rule));
    EXPECT_TRUE(big.IsOutside(far, rule));
    EXPECT_FALSE(empty.IsInside(big, rule));
    EXPECT_FALSE(empty.IsOutside(big, rule));
    EXPECT_FALSE(big.IsOutside(empty, rule));

    // Inside the blob but sharing no crossing with it; a square around the blob's waist crosses it.
    EXPECT_TRUE(Square(-20, -20, 40).IsInside(Blob(), GR_Constants::EvenOdd));
    EXPECT_FALSE(Square(-95, -95, 190).IsInside(Blob(), GR_Constants::EvenOdd));
    // Boxes overlap, but the small square lies in the big square's hole-free corner outside the blob.
    EXPECT_TRUE(Square(85, 85, 10).IsOutside(Blob(), GR_Constants::EvenOdd));
}

} // namespace gr_bezier_path2d_queries_test
