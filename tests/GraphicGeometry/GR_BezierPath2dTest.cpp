#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <set>
#include <vector>

#include "CurveBuilders.h"
#include "GR_Bezier2d.h"
#include "GR_BezierPath2d.h"
#include "GR_Matrix2x3.h"
#include "GR_Segment2d.h"

namespace gr_bezier_path2d_test
{

namespace
{
GR_Bezier2d Line(GR_Point2d a, GR_Point2d b)
{
    GR_Bezier2d piece(1, GR_Constants::Closed, GR_Constants::Closed);
    piece.SetPoint(0, a);
    piece.SetPoint(1, b);
    return piece;
}

// Three cubic pieces: a wave from (0, 0) to (300, 0).
GR_BezierPath2d Wave()
{
    GR_BezierPath2d path;
    path.Append(Cubic({0, 0}, {30, 60}, {70, 60}, {100, 0}));
    path.Append(Cubic({100, 0}, {130, -60}, {170, -60}, {200, 0}));
    path.Append(Cubic({200, 0}, {230, 40}, {270, 40}, {300, 0}));
    return path;
}

// A cubic, a line and a quadratic.
GR_BezierPath2d Mixed()
{
    GR_BezierPath2d path;
    path.Append(Cubic({0, 0}, {10, 20}, {30, 20}, {40, 0}));
    path.Append(Line({40, 0}, {60, 10}));
    path.Append({80, 40}, false);
    path.Append({100, 10}, true);
    return path;
}

GR_Point2d FloatPoint(GR_Point2d p)
{
    return GR_BezierPath2d::Point(p).GetPoint();
}

bool OnGrid(double c)
{
    return c * 1024.0 == std::floor(c * 1024.0);
}

std::vector<int> OnCurveIndices(GR_BezierPath2d const& path)
{
    std::vector<int> indices;
    for (int k = 0; k < path.GetNumPointsOnCurve(); ++k)
        indices.push_back(path.GetOnCurveIndex(k));
    return indices;
}

std::vector<unsigned> Degrees(GR_BezierPath2d const& path)
{
    std::vector<unsigned> degrees;
    for (int k = 0; k < path.GetNumPieces(); ++k)
        degrees.push_back(path.GetDegree(unsigned(k)));
    return degrees;
}
} // namespace

TEST(GR_BezierPath2dTest, EmptyPathHasNothing)
{
    GR_BezierPath2d path;
    EXPECT_EQ(path.GetNumPointsOnCurve(), 0);
    EXPECT_EQ(path.GetNumPieces(), 0);
    EXPECT_TRUE(path.GetBox().IsEmpty());
    EXPECT_TRUE(path.GetInnerBox().IsEmpty());
    EXPECT_EQ(path.GetPolygonLength(), 0.0);
    EXPECT_EQ(path.GetPolygonArea(), 0.0);
    EXPECT_FALSE(path.IsClosed());
    EXPECT_FALSE(path.IsFirstPointOnCurve());
    EXPECT_FALSE(path.IsLastPointOnCurve());
    EXPECT_EQ(path.GetBackIndex(), -1);
    EXPECT_EQ(path.OptimizeMemory(), 0);
    EXPECT_TRUE(path.GetFromTangent().IsZero());
    path.ClosePath();
    EXPECT_TRUE(path.IsEmpty());
}

TEST(GR_BezierPath2dTest, PointsAreSinglePrecision)
{
    GR_BezierPath2d path;
    path.Append({0.1, 1.0 / 3.0}, true);
    EXPECT_EQ(path.GetPoint(0).x, double(0.1f));
    EXPECT_EQ(path.GetPoint(0).y, double(1.0f / 3.0f));

    // Rounding is computed in double and stored as float.
    struct Case
    {
        float in;
        double step;
        float out;
    } const cases[] = {{0.25f, 0.5, 0.5f},
                       {-0.25f, 0.5, 0.0f},
                       {-0.26f, 0.5, -0.5f},
                       {1.0f / 2048, 1.0 / 1024, 1.0f / 1024}};
    for (Case const& c : cases)
    {
        GR_BezierPath2d::Point p(GR_Point2d(c.in, -c.in));
        p.Round(c.step);
        EXPECT_EQ(p.x, c.out) << c.in;
        EXPECT_EQ(p.y, float(std::floor(-double(c.in) / c.step + 0.5) * c.step)) << c.in;
    }
}

TEST(GR_BezierPath2dTest, BuildingPiecesAndCompacting)
{
    GR_BezierPath2d line;
    line.Append({0, 0}, true);
    line.Append({5, 5}, true);
    EXPECT_EQ(line.GetNumPieces(), 1);
    EXPECT_EQ(line.GetDegree(0), 1u);
    EXPECT_TRUE(line.IsPolyline());

    GR_BezierPath2d wave = Wave();
    ASSERT_EQ(wave.GetNumPoints(), 10u);
    EXPECT_EQ(wave.GetNumPointsOnCurve(), 4);
    EXPECT_FALSE(wave.IsPolyline());
    GR_BezierPath2d explicitForm = wave;
    EXPECT_EQ(wave.OptimizeMemory(), 3);
    EXPECT_EQ(wave.GetFixedDegree(), 3);
    EXPECT_EQ(wave.OptimizeMemory(), 3);
    EXPECT_EQ(wave.GetNumPointsOnCurve(), 4);
    EXPECT_TRUE(wave.IsOnCurve(6));
    EXPECT_FALSE(wave.IsOnCurve(7));
    EXPECT_EQ(wave.GetBackIndex(), 9);
    EXPECT_EQ(OnCurveIndices(wave), (std::vector<int>{0, 3, 6, 9}));
    // Both forms of the on-curve points compare equal.
    EXPECT_TRUE(wave == explicitForm);
    EXPECT_TRUE(explicitForm == wave);

    // Adding a point expands the fixed degree first.
    wave.Append({310, 5}, true);
    EXPECT_EQ(wave.GetFixedDegree(), 0);
    EXPECT_EQ(OnCurveIndices(wave), (std::vector<int>{0, 3, 6, 9, 10}));

    GR_BezierPath2d mixed = Mixed();
    EXPECT_EQ(Degrees(mixed), (std::vector<unsigned>{3, 1, 2}));
    EXPECT_EQ(mixed.OptimizeMemory(), 0);
    EXPECT_EQ(mixed.GetFixedDegree(), 0);

    // A path that stops on a control point is not compacted.
    GR_BezierPath2d building = Wave();
    building.Append({320, 20}, false);
    EXPECT_FALSE(building.IsLastPointOnCurve());
    EXPECT_EQ(building.OptimizeMemory(), 0);
}

TEST(GR_BezierPath2dTest, PieceAccessAndReplacement)
{
    GR_BezierPath2d path = Mixed();
    GR_Bezier2d piece(3, GR_Constants::Open, GR_Constants::Open);
    piece.SetRange(5, 7);
    path.GetBezier(2, piece);
    EXPECT_EQ(piece.GetDegree(), 2u);
    EXPECT_EQ(piece.GetPoint(0), GR_Point2d(60, 10));
    EXPECT_EQ(piece.GetPoint(2), GR_Point2d(100, 10));
    // Range and boundaries are the caller's.
    EXPECT_EQ(piece.GetStartParameter(), 5.0);
    EXPECT_EQ(piece.GetStartBoundary(), GR_Constants::Open);

    // Growing the middle line into a cubic keeps the pieces around it.
    GR_BezierPath2d grown = path;
    grown.OptimizeMemory();
    grown.SetBezier(1, Cubic({40, 0}, {45, -10}, {55, -10}, {60, 10}));
    EXPECT_EQ(Degrees(grown), (std::vector<unsigned>{3, 3, 2}));
    EXPECT_EQ(grown.GetNumPoints(), 9u);
    EXPECT_EQ(grown.GetPoint(8), GR_Point2d(100, 10));
    EXPECT_EQ(grown.GetPoint(7), GR_Point2d(80, 40));
    EXPECT_EQ(grown.GetPoint(4), GR_Point2d(45, -10));

    // Shrinking the first cubic into a line.
    GR_BezierPath2d shrunk = path;
    shrunk.SetBezier(0, Line({0, 0}, {40, 0}));
    EXPECT_EQ(Degrees(shrunk), (std::vector<unsigned>{1, 1, 2}));
    EXPECT_EQ(shrunk.GetNumPoints(), 5u);
    EXPECT_EQ(shrunk.GetToPoint(), GR_Point2d(100, 10));

    // Straighten turns flat pieces into lines only.
    GR_BezierPath2d flat;
    flat.Append(Cubic({0, 0}, {10, 0}, {20, 0}, {30, 0}));
    flat.Append(Cubic({30, 0}, {40, 10}, {50, 10}, {60, 0}));
    flat.OptimizeMemory();
    flat.Straighten();
    EXPECT_EQ(Degrees(flat), (std::vector<unsigned>{1, 3}));
    EXPECT_EQ(flat.GetFromPoint(1), GR_Point2d(30, 0));

    GR_BezierPath2d segments;
    segments.Append(GR_Segment2d(GR_Point2d(1, 2), GR_Point2d(3, 4)));
    segments.Append(GR_Segment2d(GR_Point2d(3, 4), GR_Point2d(5, 0)));
    EXPECT_EQ(segments.GetNumPoints(), 3u);
    EXPECT_TRUE(segments.IsPolyline());
}

TEST(GR_BezierPath2dTest, AppendingAPieceToAPathEndingOnAControlPoint)
{
    GR_BezierPath2d path;
    path.Append({0, 0}, true);
    path.Append({5, 5}, false);
    // The path does not end on-curve, so the piece's start becomes an on-curve point of its own.
    path.Append(Line({10, 0}, {20, 0}));
    EXPECT_EQ(path.GetNumPoints(), 4u);
    EXPECT_EQ(OnCurveIndices(path), (std::vector<int>{0, 2, 3}));
}

TEST(GR_BezierPath2dTest, JoiningPaths)
{
    GR_BezierPath2d a = Polyline({{0, 0}, {10, 0}});
    GR_BezierPath2d wave = Wave();
    wave.OptimizeMemory();

    // Meeting on-curve: the other's first point is dropped.
    GR_BezierPath2d joined = a;
    joined.Append(wave);
    EXPECT_EQ(joined.GetNumPoints(), 11u);
    EXPECT_EQ(OnCurveIndices(joined), (std::vector<int>{0, 1, 4, 7, 10}));
    EXPECT_TRUE(wave.GetFixedDegree() == 3);

    // Ending on a control point: the other's first point stays as its own on-curve point.
    GR_BezierPath2d open = a;
    open.Append({15, 5}, false);
    open.Append(wave);
    EXPECT_EQ(open.GetNumPoints(), 13u);
    EXPECT_EQ(OnCurveIndices(open), (std::vector<int>{0, 1, 3, 6, 9, 12}));

    GR_BezierPath2d reversed = a;
    reversed.AppendReverse(wave);
    EXPECT_EQ(reversed.GetNumPoints(), 11u);
    // The other's end is taken to be this path's end and dropped.
    EXPECT_EQ(reversed.GetPoint(1), GR_Point2d(10, 0));
    EXPECT_EQ(reversed.GetPoint(2), GR_Point2d(270, 40));
    EXPECT_EQ(reversed.GetToPoint(), GR_Point2d(0, 0));
    EXPECT_EQ(OnCurveIndices(reversed), (std::vector<int>{0, 1, 4, 7, 10}));

    GR_BezierPath2d from = a;
    from.AppendFrom(wave, 1);
    EXPECT_EQ(from.GetNumPoints(), 8u);
    EXPECT_EQ(from.GetPoint(2), GR_Point2d(130, -60));
    EXPECT_EQ(OnCurveIndices(from), (std::vector<int>{0, 1, 4, 7}));

    GR_BezierPath2d to = a;
    to.AppendTo(wave, 2);
    EXPECT_EQ(to.GetNumPoints(), 8u);
    EXPECT_EQ(to.GetToPoint(), GR_Point2d(200, 0));
    EXPECT_EQ(OnCurveIndices(to), (std::vector<int>{0, 1, 4, 7}));

    GR_BezierPath2d empty;
    empty.AppendTo(wave, 1);
    EXPECT_EQ(OnCurveIndices(empty), (std::vector<int>{0, 3}));

    // Joining a path to itself reads a copy of it.
    GR_BezierPath2d loop = Polyline({{0, 0}, {10, 0}, {0, 0}});
    loop.Append(loop);
    EXPECT_EQ(loop.GetNumPoints(), 5u);
    EXPECT_EQ(loop.GetNumPointsOnCurve(), 5);
    loop.AppendReverse(loop);
    EXPECT_EQ(loop.GetNumPoints(), 9u);
}

TEST(GR_BezierPath2dTest, EraseKeepsOnCurveFlags)
{
    GR_BezierPath2d wave = Wave();
    wave.OptimizeMemory();
    wave.Erase(1, 3);
    EXPECT_EQ(wave.GetNumPoints(), 8u);
    EXPECT_EQ(wave.GetFixedDegree(), 0);
    EXPECT_EQ(OnCurveIndices(wave), (std::vector<int>{0, 1, 4, 7}));
    EXPECT_EQ(Degrees(wave), (std::vector<unsigned>{1, 3, 3}));
}

TEST(GR_BezierPath2dTest, ReversalRoundTrips)
{
    GR_BezierPath2d mixed = Mixed();
    GR_BezierPath2d reversed;
    mixed.GetReverse(reversed);
    EXPECT_EQ(Degrees(reversed), (std::vector<unsigned>{2, 1, 3}));
    for (double x : {0.0, 0.3, 1.0, 1.5, 2.25, 3.0})
    {
        GR_Point2d p = mixed.Evaluate(x);
        GR_Point2d q = reversed.Evaluate(3.0 - x);
        EXPECT_NEAR(p.x, q.x, 1e-9) << x;
        EXPECT_NEAR(p.y, q.y, 1e-9) << x;
    }
    reversed.Reverse();
    EXPECT_TRUE(reversed == mixed);

    GR_BezierPath2d wave = Wave();
    wave.OptimizeMemory();
    GR_BezierPath2d copy = wave;
    wave.Reverse();
    EXPECT_EQ(wave.GetFixedDegree(), 3);
    EXPECT_EQ(wave.GetFromPoint(), GR_Point2d(300, 0));
    wave.Reverse();
    EXPECT_TRUE(wave == copy);
}

TEST(GR_BezierPath2dTest, EvaluateAtOnCurvePointsIsExact)
{
    GR_BezierPath2d path;
    path.Append(Cubic({0.1, 0.2}, {10, 20}, {30, 20}, {40.3, 0.7}));
    path.Append(Cubic({40.3, 0.7}, {50, -10}, {60, -10}, {70.9, 0.1}));
    EXPECT_EQ(path.Evaluate(0), FloatPoint({0.1, 0.2}));
    EXPECT_EQ(path.Evaluate(1), FloatPoint({40.3, 0.7}));
    EXPECT_EQ(path.Evaluate(2), FloatPoint({70.9, 0.1}));

    GR_Bezier2d piece(3, GR_Constants::Closed, GR_Constants::Closed);
    path.GetBezier(1, piece);
    EXPECT_EQ(path.Evaluate(1.5), piece.Evaluate(0.5));
    GR_Point2d rounded = path.EvaluateAndRound(1.3);
    EXPECT_TRUE(OnGrid(rounded.x) && OnGrid(rounded.y));
    EXPECT_NEAR(rounded.x, piece.Evaluate(0.3).x, 1.0 / 2048);
}

TEST(GR_BezierPath2dTest, SplitAtAndBetweenOnCurvePoints)
{
    GR_BezierPath2d wave = Wave();
    wave.OptimizeMemory();
    GR_BezierPath2d left, right;

    wave.Split(1.0, left, right);
    EXPECT_EQ(left.GetNumPieces(), 1);
    EXPECT_EQ(right.GetNumPieces(), 2);
    EXPECT_EQ(left.GetToPoint(), GR_Point2d(100, 0));
    EXPECT_EQ(right.GetFromPoint(), GR_Point2d(100, 0));

    wave.Split(1.25, left, right);
    EXPECT_EQ(left.GetNumPieces(), 2);
    EXPECT_EQ(right.GetNumPieces(), 2);
    EXPECT_EQ(left.GetToPoint(), right.GetFromPoint());
    GR_Point2d at = wave.Evaluate(1.25);
    EXPECT_NEAR(left.GetToPoint().x, at.x, 1e-4);
    EXPECT_NEAR(left.GetToPoint().y, at.y, 1e-4);
    EXPECT_EQ(right.GetToPoint(), GR_Point2d(300, 0));
    EXPECT_EQ(right.GetNumPoints() + left.GetNumPoints(), wave.GetNumPoints() + 4);
    // The halves follow the original curve.
    GR_Point2d mid = left.Evaluate(1.5);
    GR_Point2d orig = wave.Evaluate(1.125);
    EXPECT_NEAR(mid.x, orig.x, 1e-3);
    EXPECT_NEAR(mid.y, orig.y, 1e-3);

    wave.SplitAndRound(1.3, left, right);
    EXPECT_EQ(left.GetToPoint(), right.GetFromPoint());
    EXPECT_TRUE(OnGrid(left.GetToPoint().x) && OnGrid(left.GetToPoint().y));
}

TEST(GR_BezierPath2dTest, TruncationKeepsTheRightPart)
{
    GR_BezierPath2d const wave = Wave();
    struct Case
    {
        double a, b;
        int pieces;
    } const cases[] = {{2.7, 0.3, 3}, {0.3, 2.7, 3}, {1.2, 1.6, 1},
                       {1.0, 2.0, 1}, {0.0, 3.0, 3}, {0.5, 2.0, 2}};
    for (Case const& c : cases)
    {
        double lo = std::min(c.a, c.b);
        double hi = std::max(c.a, c.b);
        GR_BezierPath2d path = wave;
        path.Truncate(c.a, c.b);
        EXPECT_EQ(path.GetNumPieces(), c.pieces) << c.a << " " << c.b;
        EXPECT_NEAR(path.GetFromPoint().x, wave.Evaluate(lo).x, 1e-4) << c.a << " " << c.b;
        EXPECT_NEAR(path.GetFromPoint().y, wave.Evaluate(lo).y, 1e-4) << c.a << " " << c.b;
        EXPECT_NEAR(path.GetToPoint().x, wave.Evaluate(hi).x, 1e-4) << c.a << " " << c.b;
        EXPECT_NEAR(path.GetToPoint().y, wave.Evaluate(hi).y, 1e-4) << c.a << " " << c.b;

        GR_BezierPath2d rounded = wave;
        rounded.TruncateAndRound(c.a, c.b);
        EXPECT_TRUE(OnGrid(rounded.GetFromPoint().x) && OnGrid(rounded.GetFromPoint().y));
        EXPECT_TRUE(OnGrid(rounded.GetToPoint().x) && OnGrid(rounded.GetToPoint().y));
    }

    GR_BezierPath2d path = wave;
    path.Truncate(2.7, 0.3);
    EXPECT_FALSE(OnGrid(path.GetFromPoint().x));

    GR_BezierPath2d to = wave;
    to.OptimizeMemory();
    to.TruncateToAndRound(1.5);
    EXPECT_EQ(to.GetNumPieces(), 2);
    EXPECT_TRUE(OnGrid(to.GetFromPoint().x));
    EXPECT_EQ(to.GetToPoint(), GR_Point2d(300, 0));
    EXPECT_EQ(OnCurveIndices(to), (std::vector<int>{0, 3, 6}));

    GR_BezierPath2d from = wave;
    from.TruncateFromAndRound(1.5);
    EXPECT_EQ(from.GetNumPieces(), 2);
    EXPECT_EQ(from.GetFromPoint(), GR_Point2d(0, 0));
    EXPECT_TRUE(OnGrid(from.GetToPoint().y));

    GR_BezierPath2d whole = wave;
    whole.TruncateTo(0);
    whole.TruncateFrom(3);
    EXPECT_TRUE(whole == wave);
}

TEST(GR_BezierPath2dTest, InsertPointsRenumbersTheParameters)
{
    GR_BezierPath2d const path = Polyline({{0, 0}, {100, 0}, {100, 100}});
    GR_BezierPath2d edited = path;
    std::vector<double> xs = {0.5, 0.25, 1.5};
    EXPECT_TRUE(edited.InsertPoints(xs));
    EXPECT_EQ(edited.GetNumPointsOnCurve(), 6);
    EXPECT_EQ(xs, (std::vector<double>{2, 1, 4}));
    EXPECT_EQ(edited.Evaluate(xs[0]), GR_Point2d(50, 0));
    EXPECT_EQ(edited.Evaluate(xs[1]), GR_Point2d(25, 0));
    EXPECT_EQ(edited.Evaluate(xs[2]), GR_Point2d(100, 50));

    // On-curve points cannot be inserted again.
    GR_BezierPath2d same = path;
    std::vector<double> integral = {1.0, 0.0};
    EXPECT_FALSE(same.InsertPoints(integral));
    EXPECT_TRUE(same == path);
    EXPECT_FALSE(same.InsertPoint(2.0));

    // On a cubic the new point lands on the grid and the shape stays.
    GR_BezierPath2d wave = Wave();
    ASSERT_TRUE(wave.InsertPoint(0.4));
    EXPECT_EQ(wave.GetNumPieces(), 4);
    GR_Point2d inserted = wave.Evaluate(1.0);
    EXPECT_TRUE(OnGrid(inserted.x) && OnGrid(inserted.y));
    EXPECT_NEAR(inserted.x, Wave().Evaluate(0.4).x, 1e-3);
    EXPECT_NEAR(wave.Evaluate(2.5).y, Wave().Evaluate(1.5).y, 1e-4);
}

TEST(GR_BezierPath2dTest, TransformsAndBoxes)
{
    GR_BezierPath2d path = Mixed();
    GR_Matrix2x3 move = GR_Matrix2x3::CreateTranslate(GR_Vector2d(1, -2));
    GR_BezierPath2d moved = path * move;
    EXPECT_EQ(Degrees(moved), Degrees(path));
    EXPECT_EQ(moved.GetPoint(1), GR_Point2d(11, 18));
    path *= move;
    EXPECT_TRUE(path == moved);

    GR_BezierPath2d wave = Wave();
    GR_Box2d box = wave.GetBox();
    EXPECT_EQ(box.GetMin(), GR_Point2d(0, -60));
    EXPECT_EQ(box.GetMax(), GR_Point2d(300, 60));
    GR_Box2d inner = wave.GetInnerBox();
    EXPECT_EQ(inner.GetMin(), GR_Point2d(0, 0));
    EXPECT_EQ(inner.GetMax(), GR_Point2d(300, 0));
    GR_Box2d piece;
    piece.AddClosed({-1000, -1000});
    wave.GetBox(1, piece);
    EXPECT_EQ(piece.GetMin(), GR_Point2d(100, -60));
    EXPECT_EQ(piece.GetMax(), GR_Point2d(200, 0));

    GR_BezierPath2d grid = Polyline({{0.3, 0.6}, {1.2, -0.2}});
    grid.Round(0.5);
    EXPECT_EQ(grid.GetPoint(0), GR_Point2d(0.5, 0.5));
    EXPECT_EQ(grid.GetPoint(1), GR_Point2d(1.0, 0.0));
}

TEST(GR_BezierPath2dTest, BoxTakesEachSideByItsComparison)
{
    // A side takes a point that ties it (so the later of two signed zeros) and never a NaN coordinate; a NaN
    // first point stays on both sides. The box: that point by point, then its two corners added closed.
    double const nan = std::numeric_limits<double>::quiet_NaN();
    auto expected = [](std::vector<GR_Point2d> const& points)
    {
        std::vector<GR_Point2d> stored;
        for (GR_Point2d const& p : points)
            stored.push_back(GR_BezierPath2d::Point(p).GetPoint());
        double minX = stored[0].x, minY = stored[0].y, maxX = stored[0].x, maxY = stored[0].y;
        for (std::size_t i = 1; i < stored.size(); ++i)
        {
            if (minX >= stored[i].x)
                minX = stored[i].x;
            if (minY >= stored[i].y)
                minY = stored[i].y;
            if (stored[i].x >= maxX)
                maxX = stored[i].x;
            if (stored[i].y >= maxY)
                maxY = stored[i].y;
        }
        GR_Box2d box;
        box.AddClosed(GR_Point2d(minX, minY));
        box.AddClosed(GR_Point2d(maxX, maxY));
        return box;
    };
    auto bits = [](double v)
    {
        std::uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    std::vector<std::vector<GR_Point2d>> const cases = {
        {{3, -1}},
        {{0.0, 1}, {-0.0, 2}, {0.0, -0.0}},
        {{-0.0, -0.0}, {0.0, 0.0}, {2, -5}, {-7.25, 1e30}},
        {{nan, 4}, {1, nan}, {-3, 9}},
        {{1, 1}, {nan, nan}, {-2, 0.5}, {nan, 8}, {5, -4}},
        {{1e-40, -1e-40}, {-3.4e38, 3.4e38}, {0.1, 0.2}},
    };
    for (std::size_t c = 0; c < cases.size(); ++c)
    {
        GR_BezierPath2d const path = Polyline(cases[c]);
        GR_Box2d const box = path.GetBox();
        GR_Box2d const want = expected(cases[c]);
        EXPECT_EQ(box.IsEmpty(), want.IsEmpty()) << "case " << c;
        EXPECT_EQ(bits(box.GetMin().x), bits(want.GetMin().x)) << "case " << c;
        EXPECT_EQ(bits(box.GetMin().y), bits(want.GetMin().y)) << "case " << c;
        EXPECT_EQ(bits(box.GetMax().x), bits(want.GetMax().x)) << "case " << c;
        EXPECT_EQ(bits(box.GetMax().y), bits(want.GetMax().y)) << "case " << c;
        for (int side = 0; side < 4; ++side)
            EXPECT_EQ(box.GetBoundary(GR_Box2d::Side(side)), want.GetBoundary(GR_Box2d::Side(side)))
                << "case " << c;
    }
}

TEST(GR_BezierPath2dTest, MeasuresAndClosing)
{
    GR_BezierPath2d square = Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_FALSE(square.IsClosed());
    EXPECT_EQ(square.GetPolygonLength(), 30.0);
    EXPECT_EQ(square.GetPolygonArea(), 100.0);
    square.ClosePath();
    EXPECT_TRUE(square.IsClosed());
    EXPECT_EQ(square.GetNumPointsOnCurve(), 5);
    square.ClosePath();
    EXPECT_EQ(square.GetNumPointsOnCurve(), 5);
    EXPECT_EQ(square.GetPolygonLength(), 40.0);
    square.Reverse();
    EXPECT_EQ(square.GetPolygonArea(), -100.0);

    // Control points count as polygon vertices.
    GR_BezierPath2d wave = Wave();
    EXPECT_NEAR(wave.GetPolygonLength(), 2 * std::hypot(30, 60) * 2 + 2 * std::hypot(30, 40) + 40 + 40 + 40,
                1e-9);
}

TEST(GR_BezierPath2dTest, TangentsSkipDegeneratePieces)
{
    GR_BezierPath2d path = Polyline({{5, 5}, {5, 5}, {8, 9}, {8, 9}});
    EXPECT_EQ(path.GetFromTangent(), GR_Vector2d(3, 4));
    EXPECT_EQ(path.GetToTangent(), GR_Vector2d(3, 4));
    GR_BezierPath2d dot = Polyline({{5, 5}, {5, 5}});
    EXPECT_TRUE(dot.GetFromTangent().IsZero());
    EXPECT_TRUE(dot.GetToTangent().IsZero());
}

TEST(GR_BezierPath2dTest, OrderingOfPaths)
{
    using Less = GR_BezierPath2d::BezierPath2dLessXY;
    GR_BezierPath2d a = Polyline({{0, 0}, {1, 0}, {2, 0}});
    GR_BezierPath2d shorter = Polyline({{9, 9}, {9, 9}});
    GR_BezierPath2d higherX = Polyline({{0, 0}, {1, 0}, {3, 0}});
    GR_BezierPath2d higherY = Polyline({{0, 0}, {1, 1}, {2, 0}});
    GR_BezierPath2d quadratic;
    quadratic.Append({0, 0}, true);
    quadratic.Append({1, 0}, false);
    quadratic.Append({2, 0}, true);
    GR_BezierPath2d trailing;
    trailing.Append({0, 0}, true);
    trailing.Append({1, 0}, true);
    trailing.Append({2, 0}, false);

    Less less;
    struct Case
    {
        GR_BezierPath2d const* p;
        GR_BezierPath2d const* q;
        bool expected;
    } const cases[] = {
        {&shorter, &a, true},
        {&a, &shorter, false},
        {&a, &higherX, true},
        {&higherX, &a, false},
        {&a, &higherY, true},
        {&higherY, &higherX, false},
        // Fewer pieces first; then at equal points by the degrees of the pieces.
        {&quadratic, &a, true},
        {&a, &quadratic, false},
        {&trailing, &quadratic, true},
        {&quadratic, &trailing, false},
        {&a, &a, false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(less(*c.p, *c.q), c.expected) << (&c - cases);

    // Equal paths in either form are equivalent in a set.
    GR_BezierPath2d compact = Wave();
    compact.OptimizeMemory();
    std::set<GR_BezierPath2d, Less> set = {Wave(), compact, a, higherX};
    EXPECT_EQ(set.size(), 3u);
}

TEST(GR_BezierPath2dTest, EqualityComparesShapeAndOnCurvePoints)
{
    GR_BezierPath2d a = Polyline({{0, 0}, {1, 0}, {2, 0}});
    GR_BezierPath2d quadratic;
    quadratic.Append({0, 0}, true);
    quadratic.Append({1, 0}, false);
    quadratic.Append({2, 0}, true);
    EXPECT_FALSE(a == quadratic);
    GR_BezierPath2d moved = a;
    moved.SetPoint(1, {1, 1e-6});
    EXPECT_FALSE(a == moved);
    GR_BezierPath2d lines = Polyline({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    GR_BezierPath2d cubic;
    cubic.Append(Cubic({0, 0}, {1, 0}, {2, 0}, {3, 0}));
    lines.OptimizeMemory();
    cubic.OptimizeMemory();
    EXPECT_FALSE(lines == cubic);
}

TEST(GR_BezierPath2dTest, RawEditing)
{
    GR_BezierPath2d path = Polyline({{0, 0}, {1, 0}, {2, 0}});
    path.ShiftPoints(2, 2);
    path.ShiftIndices(2, 2);
    path.SetPoint(2, {1.5, 1});
    path.SetPoint(3, {1.7, 1});
    EXPECT_EQ(Degrees(path), (std::vector<unsigned>{1, 3}));
    EXPECT_EQ(path.GetToPoint(), GR_Point2d(2, 0));
    path.ShiftPoints(4, -2);
    path.ShiftIndices(2, -2);
    EXPECT_EQ(Degrees(path), (std::vector<unsigned>{1, 1}));
    path.ShiftPoints(1, 0);
    EXPECT_EQ(path.GetNumPoints(), 3u);

    path.SetFromPoint({-1, -1});
    path.SetToPoint({5, 5});
    EXPECT_EQ(path.GetFromPoint(0), GR_Point2d(-1, -1));
    EXPECT_EQ(path.GetToPoint(1), GR_Point2d(5, 5));
    path.Clear();
    EXPECT_TRUE(path.IsEmpty());
}

TEST(GR_BezierPath2dTest, ParametersOutsideThePathStayOnIt)
{
    GR_BezierPath2d const wave = Wave();
    double const nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(wave.Evaluate(-0.5), GR_Point2d(0, 0));
    EXPECT_EQ(wave.Evaluate(7.5), GR_Point2d(300, 0));
    EXPECT_EQ(wave.Evaluate(nan), GR_Point2d(0, 0));
    EXPECT_EQ(GR_BezierPath2d().Evaluate(0.5), GR_Point2d(0, 0));

    GR_BezierPath2d cut = wave;
    cut.Truncate(-3, 9);
    EXPECT_TRUE(cut == wave);
    GR_BezierPath2d empty;
    empty.Truncate(0.2, 0.7);
    empty.TruncateTo(0.5);
    empty.TruncateFrom(0.5);
    EXPECT_TRUE(empty.IsEmpty());

    GR_BezierPath2d edited = wave;
    std::vector<double> xs = {-1.5, 3.5, nan};
    EXPECT_FALSE(edited.InsertPoints(xs));
    EXPECT_TRUE(edited == wave);

    // Splitting into itself works on a copy.
    GR_BezierPath2d path = wave;
    GR_BezierPath2d right;
    path.Split(1.5, path, right);
    EXPECT_EQ(path.GetNumPieces(), 2);
    EXPECT_EQ(right.GetNumPieces(), 2);
    EXPECT_EQ(path.GetToPoint(), right.GetFromPoint());
}

} // namespace gr_bezier_path2d_test
