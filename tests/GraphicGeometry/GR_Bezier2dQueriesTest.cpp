#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include "CurveBuilders.h"
#include "GR_Bezier2d.h"

namespace gr_bezier2d_queries_test
{

using GR_Constants::Closed;
using Intersection = GR_Segment2d::Intersection;

namespace
{
// An arch over [0, 100] whose top (50, 75) is the first cut point.
GR_Bezier2d Arch()
{
    return Piece({{0, 0}, {0, 100}, {100, 100}, {100, 0}});
}

bool OnGrid(GR_Point2d const& p)
{
    return p.x * 1024.0 == std::floor(p.x * 1024.0) && p.y * 1024.0 == std::floor(p.y * 1024.0);
}

Intersection AtRatio(double r)
{
    Intersection record;
    record.first.ratio = r;
    return record;
}

class RejectAll : public GR_Bezier2d::GapTest
{
public:
    bool IsValid(GR_Segment2d::Intersection&) const override { return false; }
};
} // namespace

TEST(GR_Bezier2dQueriesTest, EvaluateAndRoundAtACutGivesTheHalvesDirections)
{
    GR_Bezier2d const arch = Arch();
    GR_Segment2d::PointInfo info;
    arch.EvaluateAndRound(0.5, info);
    EXPECT_EQ(info.ratio, 0.5);
    EXPECT_EQ(info.point, GR_Point2d(50, 75));
    GR_Bezier2d left, right;
    arch.SplitAndRound(0.5, left, right);
    EXPECT_EQ(info.backward, -left.GetToTangent());
    EXPECT_EQ(info.forward, right.GetFromTangent());
    EXPECT_LT(info.backward.x, 0.0);
    EXPECT_GT(info.forward.x, 0.0);

    arch.EvaluateAndRound(0.3, info);
    EXPECT_TRUE(OnGrid(info.point));
    EXPECT_LT(info.point.GetDistance(arch.Evaluate(0.3)), 1.0);

    // No way back at the start, no way on at the end.
    arch.EvaluateAndRound(0.0, info);
    EXPECT_EQ(info.point, GR_Point2d(0, 0));
    EXPECT_EQ(info.backward, GR_Vector2d(0, 0));
    EXPECT_GT(info.forward.y, 0.0);
    arch.EvaluateAndRound(1.0, info);
    EXPECT_EQ(info.point, GR_Point2d(100, 0));
    EXPECT_EQ(info.forward, GR_Vector2d(0, 0));

    // Lines are never cut.
    GR_Bezier2d line = Piece({{0, 0}, {100, 50}});
    line.SetRange(4, 5);
    line.EvaluateAndRound(4.25, info);
    EXPECT_EQ(info.point, GR_Point2d(25, 12.5));
    EXPECT_EQ(info.backward, GR_Vector2d(-100, -50));
    EXPECT_EQ(info.forward, GR_Vector2d(100, 50));
}

TEST(GR_Bezier2dQueriesTest, ClosestPoint)
{
    GR_Bezier2d const arch = Arch();
    double bestSq = 0.0;
    double parameter = -1.0;
    EXPECT_FALSE(arch.GetClosestPoint(GR_Point2d(50, 75), bestSq, parameter));
    EXPECT_EQ(parameter, -1.0);

    // Both ends equally near: the smaller parameter wins.
    bestSq = std::numeric_limits<double>::max();
    ASSERT_TRUE(arch.GetClosestPoint(GR_Point2d(50, -1000), bestSq, parameter));
    EXPECT_EQ(parameter, 0.0);
    EXPECT_EQ(bestSq, 50.0 * 50.0 + 1000.0 * 1000.0);

    bestSq = std::numeric_limits<double>::max();
    ASSERT_TRUE(arch.GetClosestPoint(GR_Point2d(50, 80), bestSq, parameter));
    EXPECT_EQ(parameter, 0.5);
    EXPECT_EQ(bestSq, 25.0);

    // A bound that is already better is kept.
    double tight = 1.0;
    EXPECT_FALSE(arch.GetClosestPoint(GR_Point2d(50, 80), tight, parameter));
    EXPECT_EQ(tight, 1.0);

    // Results are parameters of the piece's range.
    GR_Bezier2d ranged = arch;
    ranged.SetRange(3, 4);
    bestSq = std::numeric_limits<double>::max();
    ASSERT_TRUE(ranged.GetClosestPoint(GR_Point2d(100, -5), bestSq, parameter));
    EXPECT_EQ(parameter, 4.0);
    EXPECT_EQ(bestSq, 25.0);
}

TEST(GR_Bezier2dQueriesTest, CrossingsWithASegment)
{
    GR_Bezier2d const arch = Arch();
    std::vector<Intersection> out;
    ASSERT_EQ(arch.GetIntersections(GR_Segment2d(GR_Point2d(-10, 50), GR_Point2d(110, 50)), out), 2);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_LT(out[0].first.ratio, 0.5);
    EXPECT_GT(out[1].first.ratio, 0.5);
    EXPECT_NEAR(out[0].first.ratio + out[1].first.ratio, 1.0, 1e-9);
    for (Intersection const& r : out)
    {
        EXPECT_NEAR(r.first.point.y, 50.0, 1e-9);
        EXPECT_NEAR(arch.Evaluate(r.first.ratio).y, 50.0, 0.5);
    }

    // Through the first cut point: once from each half.
    out.clear();
    ASSERT_EQ(arch.GetIntersections(GR_Segment2d(GR_Point2d(50, 0), GR_Point2d(50, 200)), out), 2);
    EXPECT_EQ(out[0].first.ratio, 0.5);
    EXPECT_EQ(out[1].first.ratio, 0.5);
    EXPECT_EQ(out[0].first.point, GR_Point2d(50, 75));

    // Boxes apart: nothing, and the output is left as it was.
    EXPECT_EQ(arch.GetIntersections(GR_Segment2d(GR_Point2d(200, 0), GR_Point2d(300, 0)), out), 0);
    EXPECT_EQ(out.size(), 2u);
}

TEST(GR_Bezier2dQueriesTest, CrossingsWithAnotherPiece)
{
    GR_Bezier2d arch = Arch();
    arch.SetRange(2, 3);
    GR_Bezier2d bowl = Piece({{0, 100}, {0, 0}, {100, 0}, {100, 100}});
    bowl.SetRange(7, 8);
    std::vector<Intersection> out;
    ASSERT_EQ(arch.GetIntersections(bowl, out), 2);
    for (Intersection const& r : out)
    {
        EXPECT_GT(r.first.ratio, 2.0);
        EXPECT_LT(r.first.ratio, 3.0);
        EXPECT_GT(r.second.ratio, 7.0);
        EXPECT_LT(r.second.ratio, 8.0);
        EXPECT_NEAR(r.first.point.y, 50.0, 1.0);
    }
    EXPECT_LT(out[0].first.ratio, out[1].first.ratio);

    // A line is flat: only the curve is halved.
    out.clear();
    GR_Bezier2d const line = Piece({{-10, 50}, {110, 50}});
    EXPECT_EQ(Arch().GetIntersections(line, out), 2);
    EXPECT_EQ(line.GetIntersections(Arch(), out), 2);
    EXPECT_NEAR(out[2].second.ratio, out[0].first.ratio, 0.0);
}

TEST(GR_Bezier2dQueriesTest, SelfCrossingOfALoop)
{
    GR_Bezier2d const loop = Piece({{0, 0}, {200, 200}, {-100, 200}, {100, 0}});
    ASSERT_EQ(loop.GetCurveCharacteristic(), GR_Bezier2d::Loop);
    std::vector<Intersection> out;
    ASSERT_EQ(loop.GetIntersections(out), 1);
    Intersection const& r = out[0];
    EXPECT_LT(r.first.ratio, 0.5);
    EXPECT_GT(r.second.ratio, 0.5);
    EXPECT_NEAR(r.first.point.GetDistance(r.second.point), 0.0, 1e-9);
    EXPECT_NEAR(loop.Evaluate(r.first.ratio).GetDistance(loop.Evaluate(r.second.ratio)), 0.0, 2.0);

    // Too small to be halved, or not a loop at all.
    out.clear();
    EXPECT_EQ(Piece({{0, 0}, {2, 2}, {-1, 2}, {1, 0}}).GetIntersections(out), 0);
    EXPECT_EQ(Arch().GetIntersections(out), 0);
    EXPECT_TRUE(out.empty());
}

TEST(GR_Bezier2dQueriesTest, DirectedCrossingCount)
{
    GR_Bezier2d const arch = Arch();
    bool touched = false;
    double nearest = 1.0;
    // A ray from inside the arch crosses it once; from far left, twice in opposite senses.
    int const once = arch.RecursiveCountDirectedIntersections(
        GR_Segment2d(GR_Point2d(50, 50), GR_Point2d(1000, 50)), touched, nearest);
    EXPECT_EQ(std::abs(once), 4);
    EXPECT_FALSE(touched);
    EXPECT_LT(nearest, 0.1);
    nearest = 1.0;
    EXPECT_EQ(arch.RecursiveCountDirectedIntersections(
                  GR_Segment2d(GR_Point2d(-1000, 50), GR_Point2d(1000, 50)), touched, nearest),
              0);
    EXPECT_FALSE(touched);
    EXPECT_NEAR(nearest, 0.5, 0.01);

    // A ray ending exactly on the curve's start.
    nearest = 1.0;
    int const atEnd = arch.RecursiveCountDirectedIntersections(
        GR_Segment2d(GR_Point2d(-10, 0), GR_Point2d(0, 0)), touched, nearest);
    EXPECT_EQ(std::abs(atEnd), 1);
    EXPECT_TRUE(touched);
    EXPECT_EQ(nearest, 1.0);
}

TEST(GR_Bezier2dQueriesTest, OrderedIntersectionSearches)
{
    GR_Bezier2d const arch = Arch();
    GR_Bezier2d const line = Piece({{-10, 50}, {110, 50}});
    std::vector<Intersection> all;
    ASSERT_EQ(arch.GetIntersections(line, all), 2);

    Intersection first = AtRatio(1.0);
    ASSERT_TRUE(arch.GetMinIntersection(line, AtRatio(0.0), first));
    EXPECT_EQ(first.first.ratio, all[0].first.ratio);
    EXPECT_EQ(first.second.ratio, all[0].second.ratio);

    Intersection second = AtRatio(1.0);
    ASSERT_TRUE(arch.GetMinIntersection(line, first, second));
    EXPECT_EQ(second.first.ratio, all[1].first.ratio);
    Intersection none = AtRatio(1.0);
    EXPECT_FALSE(arch.GetMinIntersection(line, second, none));
    EXPECT_EQ(none.first.ratio, 1.0);

    Intersection last = AtRatio(0.0);
    ASSERT_TRUE(arch.GetMaxIntersection(line, AtRatio(1.0), last));
    EXPECT_EQ(last.first.ratio, all[1].first.ratio);
    Intersection previous = AtRatio(0.0);
    ASSERT_TRUE(arch.GetMaxIntersection(line, last, previous));
    EXPECT_EQ(previous.first.ratio, all[0].first.ratio);

    // A result already nearer than anything found is kept.
    Intersection nearer = AtRatio(0.1);
    EXPECT_FALSE(arch.GetMinIntersection(line, AtRatio(0.0), nearer));
    EXPECT_EQ(nearer.first.ratio, 0.1);
}

TEST(GR_Bezier2dQueriesTest, SearchesSkipTheEndsOfTheRange)
{
    GR_Bezier2d a = Piece({{0, 0}, {10, 0}});
    a.SetRange(2, 3);
    GR_Bezier2d const atStart = Piece({{0, -5}, {0, 5}});
    GR_Bezier2d const atEnd = Piece({{10, -5}, {10, 5}});
    Intersection result = AtRatio(10.0);
    EXPECT_FALSE(a.GetMinIntersection(atStart, AtRatio(-5.0), result));
    result = AtRatio(-10.0);
    EXPECT_FALSE(a.GetMaxIntersection(atEnd, AtRatio(10.0), result));
    // The other ends are found.
    result = AtRatio(10.0);
    ASSERT_TRUE(a.GetMinIntersection(atEnd, AtRatio(-5.0), result));
    EXPECT_EQ(result.first.ratio, 3.0);
    result = AtRatio(-10.0);
    ASSERT_TRUE(a.GetMaxIntersection(atStart, AtRatio(10.0), result));
    EXPECT_EQ(result.first.ratio, 2.0);
}

TEST(GR_Bezier2dQueriesTest, GapSearches)
{
    // The lid lies 1 above the arch's top: on the left of travel for the arch,
    // on the right for the arch run backwards.
    GR_Bezier2d const arch = Arch();
    GR_Bezier2d const reversed = Piece({{100, 0}, {100, 100}, {0, 100}, {0, 0}});
    GR_Bezier2d const lid = Piece({{-10, 76}, {110, 76}});
    GR_Bezier2d::GapTest const any;

    // A next gap opens on the right of travel.
    Intersection result = AtRatio(1.0);
    ASSERT_TRUE(reversed.GetMinGap(lid, AtRatio(0.0), 2.0, any, result));
    EXPECT_EQ(result.gapSq, 1.0);
    EXPECT_EQ(result.first.ratio, 0.5);
    EXPECT_EQ(result.first.point, GR_Point2d(50, 75));
    EXPECT_EQ(result.gap, GR_Vector2d(0, 1));
    EXPECT_EQ(result.gap, result.second.point - result.first.point);
    // Taken at a cut between flat pieces: the directions of the whole curve.
    GR_Segment2d::PointInfo whole;
    reversed.EvaluateAndRound(0.5, whole);
    EXPECT_EQ(result.first.forward, whole.forward);
    EXPECT_EQ(result.first.backward, whole.backward);
    Intersection none = AtRatio(1.0);
    EXPECT_FALSE(arch.GetMinGap(lid, AtRatio(0.0), 2.0, any, none));

    // A previous gap opens on the left of travel.
    Intersection back = AtRatio(0.0);
    ASSERT_TRUE(arch.GetMaxGap(lid, AtRatio(1.0), 2.0, any, back));
    EXPECT_EQ(back.first.ratio, 0.5);
    EXPECT_EQ(back.gapSq, 1.0);
    back = AtRatio(0.0);
    EXPECT_FALSE(reversed.GetMaxGap(lid, AtRatio(1.0), 2.0, any, back));

    // Too narrow a gap, or a test that rejects every candidate: nothing.
    EXPECT_FALSE(reversed.GetMinGap(lid, AtRatio(0.0), 0.5, any, none));
    EXPECT_FALSE(reversed.GetMinGap(lid, AtRatio(0.0), 2.0, RejectAll(), none));
    EXPECT_EQ(none.first.ratio, 1.0);
}

TEST(GR_Bezier2dQueriesTest, NonFiniteCoordinatesEndTheRecursion)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    GR_Bezier2d const pieces[] = {
        Piece({{0, 0}, {nan, 100}, {100, 100}, {100, 0}}),
        Piece({{0, 0}, {inf, 100}, {100, 100}, {100, 0}}),
        Piece({{0, 0}, {200, 200}, {-inf, 200}, {100, 0}}),
        Piece({{-1e300, 0}, {0, 1e300}, {1e300, 1e300}, {1e300, 0}}),
    };
    GR_Bezier2d const line = Piece({{-10, 50}, {110, 50}});
    // Every answer that comes back names places on the pieces: ratios within [0, 1], never a non-number, and
    // no more of them than the halving depth allows.
    auto expectOnThePieces = [](std::vector<Intersection> const& found)
    {
        EXPECT_LT(found.size(), 4096u);
        for (Intersection const& i : found)
        {
            EXPECT_TRUE(i.first.ratio >= 0.0 && i.first.ratio <= 1.0) << i.first.ratio;
            EXPECT_TRUE(i.second.ratio >= 0.0 && i.second.ratio <= 1.0) << i.second.ratio;
        }
    };
    for (GR_Bezier2d const& p : pieces)
    {
        // (A piece against itself is left out: coincident pieces double their
        // work at every halving, and these ones halve a thousand times.)
        std::vector<Intersection> out;
        p.GetIntersections(out);
        p.GetIntersections(line, out);
        line.GetIntersections(p, out);
        p.GetIntersections(GR_Segment2d(GR_Point2d(-10, 50), GR_Point2d(110, 50)), out);
        expectOnThePieces(out);
        bool touched = false;
        double nearest = 1.0;
        p.RecursiveCountDirectedIntersections(GR_Segment2d(GR_Point2d(50, 50), GR_Point2d(1000, 50)), touched,
                                              nearest);
        double bestSq = std::numeric_limits<double>::max();
        double parameter = 0.0;
        p.GetClosestPoint(GR_Point2d(50, 80), bestSq, parameter);
        GR_Segment2d::PointInfo info;
        p.EvaluateAndRound(0.3, info);
        Intersection result = AtRatio(1.0);
        p.GetMinIntersection(line, AtRatio(0.0), result);
        result = AtRatio(1.0);
        p.GetMinGap(line, AtRatio(0.0), 2.0, GR_Bezier2d::GapTest(), result);
        p.GetFromTangent();
        p.GetToTangent();
    }
    for (int i = 0; i < 3; ++i)
    {
        std::vector<Intersection> out;
        pieces[i].GetIntersections(pieces[i], out);
        expectOnThePieces(out);
    }
}

} // namespace gr_bezier2d_queries_test
