#include <gtest/gtest.h>

#include <cmath>

#include "GR_Segment2d.h"

namespace gr_segment2d_test
{

using GR_Constants::Closed;
using GR_Constants::Open;
using Intersection = GR_Segment2d::Intersection;

namespace
{
GR_Segment2d Seg(double x0, double y0, double x1, double y1)
{
    return GR_Segment2d(GR_Point2d(x0, y0), GR_Point2d(x1, y1));
}

bool OnGrid(double c)
{
    double const scaled = c * 1024.0;
    return scaled == std::floor(scaled);
}
} // namespace

TEST(GR_Segment2dTest, MeasuresAndSides)
{
    GR_Segment2d const s = Seg(0, 0, 3, 4);
    EXPECT_EQ(s.GetNormal(), GR_Vector2d(-4, 3));
    EXPECT_EQ(s.GetNormal().GetLength(), 5.0);
    EXPECT_EQ(s.Interpolate(0.5), GR_Point2d(1.5, 2));
    EXPECT_EQ(s.GetSide(GR_Point2d(0, 5)), 1);
    EXPECT_EQ(s.GetSide(GR_Point2d(5, 0)), -1);
    EXPECT_EQ(s.GetSide(GR_Point2d(6, 8)), 0);
    EXPECT_EQ(s.GetProjectedRatio(GR_Point2d(6, 8)), 2.0);
    EXPECT_EQ(s.GetProjectedRatio(GR_Point2d(-3, -4)), -1.0);
    EXPECT_EQ(Seg(1, 1, 1, 1).GetProjectedRatio(GR_Point2d(5, 5)), 0.0);

    struct Case
    {
        GR_Point2d p;
        double distSq, ratio;
    } const cases[] = {
        {{-3, -4}, 25.0, 0.0},  // before the start
        {{6, 8}, 25.0, 1.0},    // beyond the end
        {{-4, 3}, 25.0, 0.0},   // beside the start: projection exactly 0
        {{5.5, -1}, 25.0, 0.5}, // beside the middle, on the right
    };
    for (Case const& c : cases)
    {
        double ratio = -1.0;
        EXPECT_EQ(s.GetDistanceSq(c.p, ratio), c.distSq) << c.p.x << "," << c.p.y;
        EXPECT_EQ(ratio, c.ratio) << c.p.x << "," << c.p.y;
    }
    EXPECT_EQ(s.GetDistance(GR_Point2d(6, 8)), 5.0);
}

TEST(GR_Segment2dTest, BoxAndEqualityCarryTheBounds)
{
    GR_Segment2d const open(GR_Point2d(0, 0), Open, GR_Point2d(2, 1), Closed);
    GR_Box2d const box = open.GetBox();
    EXPECT_FALSE(box.IsContaining(GR_Point2d(0, 0)));
    EXPECT_TRUE(box.IsContaining(GR_Point2d(2, 1)));

    EXPECT_TRUE(open == GR_Segment2d(GR_Point2d(0, 0), Open, GR_Point2d(2, 1), Closed));
    EXPECT_FALSE(open == Seg(0, 0, 2, 1));
    EXPECT_TRUE(Seg(0, 0, 2, 1) == GR_Segment2d(GR_Point2d(0, 0), GR_Vector2d(2, 1)));
}

TEST(GR_Segment2dTest, CrossingInTheInteriorOfBoth)
{
    GR_Segment2d const a = Seg(0, 0, 10, 0);
    GR_Segment2d const b = Seg(5, -5, 5, 5);
    Intersection first, second;
    ASSERT_EQ(a.GetIntersection(b, first, second), 1);
    EXPECT_EQ(first.first.ratio, 0.5);
    EXPECT_EQ(first.second.ratio, 0.5);
    EXPECT_EQ(first.first.point, GR_Point2d(5, 0));
    EXPECT_EQ(first.second.point, GR_Point2d(5, 0));
    EXPECT_EQ(first.first.backward, GR_Vector2d(-10, 0));
    EXPECT_EQ(first.first.forward, GR_Vector2d(10, 0));
    EXPECT_EQ(first.second.forward, GR_Vector2d(0, 10));
    EXPECT_EQ(first.gapSq, 0.0);
    EXPECT_TRUE(a.IsIntersecting(b));

    GR_Segment2d::IntersectionType type;
    ASSERT_TRUE(a.GetNonColinearIntersection(b, type));
    EXPECT_EQ(type.kind, 4);
    EXPECT_FALSE(type.thisEnd);
    EXPECT_FALSE(type.otherEnd);
    EXPECT_EQ(type.point, GR_Point2d(5, 0));
    // The sign follows the cross product of the directions.
    ASSERT_TRUE(b.GetNonColinearIntersection(a, type));
    EXPECT_EQ(type.kind, -4);
}

TEST(GR_Segment2dTest, EndsMeetOnlyWhereBothBoundsAreClosed)
{
    GR_Segment2d const a = Seg(0, 0, 10, 0);
    GR_Segment2d const b = Seg(10, 0, 10, 5);
    Intersection first, second;
    ASSERT_EQ(a.GetIntersection(b, first, second), 1);
    EXPECT_EQ(first.first.ratio, 1.0);
    EXPECT_EQ(first.second.ratio, 0.0);
    EXPECT_EQ(first.first.forward, GR_Vector2d(0, 0));
    EXPECT_EQ(first.second.backward, GR_Vector2d(0, 0));

    GR_Segment2d::IntersectionType type;
    ASSERT_TRUE(a.GetNonColinearIntersection(b, type));
    EXPECT_EQ(type.kind, 1);
    EXPECT_TRUE(type.thisEnd);
    EXPECT_TRUE(type.otherEnd);
    EXPECT_EQ(type.ratio, 1.0);
    EXPECT_EQ(type.otherRatio, 0.0);

    GR_Segment2d const openEnd(GR_Point2d(0, 0), Closed, GR_Point2d(10, 0), Open);
    EXPECT_EQ(openEnd.GetIntersection(b, first, second), 0);
    EXPECT_FALSE(openEnd.IsIntersecting(b));
    EXPECT_FALSE(openEnd.GetNonColinearIntersection(b, type));
    EXPECT_FALSE(type.thisEnd);
    EXPECT_FALSE(type.otherEnd);
}

TEST(GR_Segment2dTest, TJunctionHasKindTwo)
{
    GR_Segment2d const a = Seg(0, 0, 10, 0);
    GR_Segment2d::IntersectionType type;
    ASSERT_TRUE(a.GetNonColinearIntersection(Seg(5, 0, 5, 5), type));
    EXPECT_EQ(type.kind, 2);
    EXPECT_TRUE(type.otherEnd);
    EXPECT_FALSE(type.thisEnd);
    ASSERT_TRUE(a.GetNonColinearIntersection(Seg(5, 5, 5, 0), type));
    EXPECT_EQ(type.kind, -2);
    // This segment's end in the other's interior.
    ASSERT_TRUE(Seg(5, 0, 5, 5).GetNonColinearIntersection(a, type));
    EXPECT_EQ(std::abs(type.kind), 2);
    EXPECT_TRUE(type.thisEnd);
    // Parallel segments never meet here.
    EXPECT_FALSE(a.GetNonColinearIntersection(Seg(0, 0, 5, 0), type));
}

TEST(GR_Segment2dTest, ColinearOverlapGivesTwoRecords)
{
    GR_Segment2d const a = Seg(0, 0, 10, 0);
    struct Case
    {
        GR_Segment2d other;
        double firstOther, secondOther;
    } const cases[] = {
        {Seg(5, 0, 15, 0), 0.0, 0.5},
        {Seg(15, 0, 5, 0), 1.0, 0.5},
    };
    for (Case const& c : cases)
    {
        Intersection first, second;
        ASSERT_EQ(a.GetIntersection(c.other, first, second), 2);
        EXPECT_EQ(first.first.ratio, 0.5);
        EXPECT_EQ(second.first.ratio, 1.0);
        EXPECT_EQ(first.second.ratio, c.firstOther);
        EXPECT_EQ(second.second.ratio, c.secondOther);
        EXPECT_EQ(first.first.point, GR_Point2d(5, 0));
        EXPECT_EQ(first.second.point, GR_Point2d(5, 0));
        EXPECT_EQ(second.first.point, GR_Point2d(10, 0));
        EXPECT_EQ(second.second.point, GR_Point2d(10, 0));
    }

    // End to end: both records at the shared point, but only with closed bounds there.
    Intersection first, second;
    ASSERT_EQ(a.GetIntersection(Seg(10, 0, 20, 0), first, second), 2);
    EXPECT_EQ(first.first.point, GR_Point2d(10, 0));
    EXPECT_EQ(second.first.point, GR_Point2d(10, 0));
    EXPECT_EQ(first.second.ratio, 0.0);
    EXPECT_EQ(second.second.ratio, 0.0);
    EXPECT_EQ(
        a.GetIntersection(GR_Segment2d(GR_Point2d(10, 0), Open, GR_Point2d(20, 0), Closed), first, second),
        0);
    EXPECT_EQ(GR_Segment2d(GR_Point2d(0, 0), Closed, GR_Point2d(10, 0), Open)
                  .GetIntersection(Seg(10, 0, 20, 0), first, second),
              0);
    EXPECT_EQ(a.GetIntersection(Seg(-10, 0, 0, 0), first, second), 2);
    EXPECT_EQ(GR_Segment2d(GR_Point2d(0, 0), Open, GR_Point2d(10, 0), Closed)
                  .GetIntersection(Seg(-10, 0, 0, 0), first, second),
              0);
    // Apart on one line, and parallel on two lines.
    EXPECT_EQ(a.GetIntersection(Seg(11, 0, 20, 0), first, second), 0);
    EXPECT_EQ(a.GetIntersection(Seg(0, 1, 10, 1), first, second), 0);
}

TEST(GR_Segment2dTest, ZeroLengthSegmentNeverMeetsAnything)
{
    GR_Segment2d const dot = Seg(5, 0, 5, 0);
    GR_Segment2d const line = Seg(0, 0, 10, 0);
    Intersection first, second;
    EXPECT_EQ(dot.GetIntersection(line, first, second), 0);
    EXPECT_EQ(line.GetIntersection(dot, first, second), 0);
    EXPECT_EQ(dot.GetIntersection(dot, first, second), 0);
    EXPECT_EQ(dot.GetGap(line, 100.0, first, second), 0);
    EXPECT_EQ(line.GetGap(dot, 100.0, first, second), 0);
    EXPECT_FALSE(dot.IsIntersecting(line));
}

TEST(GR_Segment2dTest, GapAlongAParallelRun)
{
    GR_Segment2d const a = Seg(0, 0, 10, 0);
    GR_Segment2d const b = Seg(5, 1, 15, 1);
    Intersection first, second;
    ASSERT_EQ(a.GetGap(b, 4.0, first, second), 2);
    EXPECT_EQ(first.first.ratio, 0.5);
    EXPECT_EQ(first.second.ratio, 0.0);
    EXPECT_EQ(first.gapSq, 1.0);
    EXPECT_EQ(first.first.point, GR_Point2d(5, 0));
    EXPECT_EQ(first.gap, GR_Vector2d(0, 1));
    EXPECT_EQ(second.first.ratio, 1.0);
    EXPECT_EQ(second.second.ratio, 0.5);
    EXPECT_EQ(second.gapSq, 1.0);
    EXPECT_EQ(second.gap, GR_Vector2d(0, 1));

    EXPECT_EQ(a.GetGap(b, 0.99, first, second), 0);
    // Both ends measure to the same place: one record.
    EXPECT_EQ(Seg(0, 0, 10, 0).GetGap(Seg(20, 1, 30, 1), 1000.0, first, second), 1);
    EXPECT_EQ(first.first.ratio, 1.0);
    EXPECT_EQ(first.gapSq, 101.0);
}

TEST(GR_Segment2dTest, GapBetweenEnds)
{
    Intersection first, second;
    ASSERT_EQ(Seg(0, 0, 10, 0).GetGap(Seg(12, 3, 12, 8), 13.0, first, second), 1);
    EXPECT_EQ(first.first.ratio, 1.0);
    EXPECT_EQ(first.second.ratio, 0.0);
    EXPECT_EQ(first.gapSq, 13.0);
    EXPECT_EQ(first.gap, GR_Vector2d(2, 3));
    EXPECT_EQ(Seg(0, 0, 10, 0).GetGap(Seg(12, 3, 12, 8), 12.9, first, second), 0);

    // Crossing segments have a zero gap.
    ASSERT_EQ(Seg(0, 0, 10, 0).GetGap(Seg(5, -5, 5, 5), 0.0, first, second), 1);
    EXPECT_EQ(first.gapSq, 0.0);
    EXPECT_EQ(first.gap, GR_Vector2d(0, 0));
    EXPECT_EQ(first.first.ratio, 0.5);
}

TEST(GR_Segment2dTest, GapPointsInsideASegmentSnapAwayFromTheOther)
{
    // This segment's interior point nearest to the other's start.
    GR_Segment2d const a = Seg(0, 0, 10, 1);
    GR_Segment2d const b = Seg(3.3, 5, 3.3, 9);
    Intersection first, second;
    ASSERT_EQ(a.GetGap(b, 100.0, first, second), 1);
    EXPECT_EQ(first.first.ratio, 38.0 / 101.0);
    EXPECT_EQ(first.second.ratio, 0.0);
    EXPECT_TRUE(OnGrid(first.first.point.x));
    EXPECT_TRUE(OnGrid(first.first.point.y));
    EXPECT_LE(a.GetSide(first.first.point), 0); // moved to the right, away from b
    GR_Point2d const exact = a.Interpolate(38.0 / 101.0);
    EXPECT_GE(first.first.point.x, exact.x);
    EXPECT_LE(first.first.point.y, exact.y);
    EXPECT_EQ(first.second.point, GR_Point2d(3.3, 5)); // an end is not snapped
    EXPECT_EQ(first.gap, first.second.point - first.first.point);

    // The other segment's interior point, snapped against the other segment.
    ASSERT_EQ(Seg(0, 0, 2, 0).GetGap(Seg(3.3, -5, 3.3, 5), 100.0, first, second), 1);
    EXPECT_EQ(first.first.ratio, 1.0);
    EXPECT_EQ(first.second.ratio, 0.5);
    EXPECT_EQ(first.second.point, GR_Point2d(3380.0 / 1024.0, 0));
    EXPECT_EQ(first.gap, GR_Vector2d(3380.0 / 1024.0 - 2.0, 0));
    EXPECT_NEAR(first.gapSq, 1.69, 1e-12);
}

TEST(GR_Segment2dTest, DirectionsSortByAngleAndSkipAlignedOnes)
{
    // Two colinear overlapping segments: the second leaves the point along the first's forward.
    Intersection first, second;
    ASSERT_EQ(Seg(0, 0, 10, 0).GetIntersection(Seg(5, 0, 15, 0), first, second), 2);
    first.ComputeDirections();
    ASSERT_EQ(first.directionCount, 3); // the zero second-backward vector is left out
    EXPECT_EQ(first.GetNextNonAlignedDirection(Intersection::FirstForward), Intersection::FirstBackward);
    EXPECT_EQ(first.GetNextNonAlignedDirection(Intersection::FirstBackward), Intersection::FirstForward);
    EXPECT_EQ(first.GetNextNonAlignedDirection(Intersection::SecondBackward), Intersection::NoDirection);

    // All directions on one line, both ways.
    Intersection run;
    run.first.backward = GR_Vector2d(-1, 0);
    run.first.forward = GR_Vector2d(1, 0);
    run.second.backward = GR_Vector2d(-2, 0);
    run.second.forward = GR_Vector2d(2, 0);
    EXPECT_EQ(run.GetNextNonAlignedDirection(Intersection::FirstBackward), Intersection::FirstForward);
    EXPECT_EQ(run.GetNextNonAlignedDirection(Intersection::FirstForward), Intersection::FirstBackward);

    // Only one direction: no other to go to.
    Intersection lone;
    lone.first.forward = GR_Vector2d(1, 0);
    lone.second.forward = GR_Vector2d(3, 0);
    EXPECT_EQ(lone.GetNextNonAlignedDirection(Intersection::FirstForward), Intersection::NoDirection);

    // A crossing: the four directions in angle order.
    ASSERT_EQ(Seg(0, 0, 10, 0).GetIntersection(Seg(3, -5, 3, 5), first, second), 1);
    first.ComputeDirections();
    ASSERT_EQ(first.directionCount, 4);
    Intersection::Direction const expected[] = {Intersection::SecondBackward, Intersection::FirstForward,
                                                Intersection::SecondForward, Intersection::FirstBackward};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(first.directionSlots[i].direction, expected[i]) << i;
        EXPECT_FALSE(first.directionSlots[i].aligned) << i;
    }
    EXPECT_EQ(first.GetNextNonAlignedDirection(Intersection::FirstBackward), Intersection::SecondBackward);
    EXPECT_EQ(first.GetVector(static_cast<Intersection::Direction>(9)), first.first.backward);
}

TEST(GR_Segment2dTest, SwapExchangesSidesAndNegatesTheGap)
{
    Intersection first, second;
    ASSERT_EQ(Seg(0, 0, 10, 0).GetGap(Seg(12, 3, 12, 8), 13.0, first, second), 1);
    Intersection swapped = first;
    swapped.Swap();
    EXPECT_EQ(swapped.first.point, first.second.point);
    EXPECT_EQ(swapped.second.ratio, first.first.ratio);
    EXPECT_EQ(swapped.gap, -first.gap);
    EXPECT_EQ(swapped.gapSq, first.gapSq);
}

TEST(GR_Segment2dTest, RecordsOrderAlongTheFirstSegment)
{
    GR_Segment2d const base = Seg(0, 0, 10, 0);
    Intersection near, far, unused;
    ASSERT_EQ(base.GetIntersection(Seg(3, -5, 3, 5), near, unused), 1);
    ASSERT_EQ(base.GetIntersection(Seg(6, -5, 6, 5), far, unused), 1);
    EXPECT_TRUE(near.IsLess(far));
    EXPECT_FALSE(far.IsLess(near));
    EXPECT_TRUE(far.IsGreater(near));
    EXPECT_FALSE(near.IsGreater(far));

    // Two crossings at one point: the tie is broken by the angle of the second segment.
    Intersection rising, falling;
    ASSERT_EQ(base.GetIntersection(Seg(4, -1, 6, 1), rising, unused), 1);
    ASSERT_EQ(base.GetIntersection(Seg(6, -1, 4, 1), falling, unused), 1);
    ASSERT_EQ(rising.first.ratio, falling.first.ratio);
    EXPECT_TRUE(rising.IsLess(falling));
    EXPECT_FALSE(falling.IsLess(rising));
    EXPECT_TRUE(rising.IsGreater(falling));
    EXPECT_FALSE(falling.IsGreater(rising));

    // Whether the second curve arrives from the backward side.
    EXPECT_TRUE(rising.IsLessFrom());
    Intersection reversed;
    ASSERT_EQ(base.GetIntersection(Seg(6, 1, 4, -1), reversed, unused), 1);
    EXPECT_FALSE(reversed.IsLessFrom());
    EXPECT_FALSE(rising.IsGreaterFrom());
    EXPECT_FALSE(falling.IsGreaterFrom());
    EXPECT_TRUE(reversed.IsGreaterFrom());
}

} // namespace gr_segment2d_test
