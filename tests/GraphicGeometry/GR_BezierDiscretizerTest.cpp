#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

#include "CurveBuilders.h"
#include "GR_Bezier2d.h"
#include "GR_BezierDiscretizer.h"
#include "GR_BezierPath2d.h"
#include "GR_BezierPathDiscretizer.h"

namespace gr_bezier_discretizer_test
{

namespace
{
using Points = std::vector<GR_Point2d>;
auto const kClosed = GR_Constants::Closed;
auto const kOpen = GR_Constants::Open;

Points Flatten(GR_Bezier2d const& piece, double scale, double const* thresholds = nullptr)
{
    Points out;
    GR_BezierDiscretizer(scale, thresholds).Discretize(piece, out);
    return out;
}

// Parameter of the curve point nearest p: dense sampling, then golden-section refinement.
double NearestParameter(GR_Bezier2d const& piece, GR_Point2d const& p)
{
    int const samples = 4000;
    int best = 0;
    double bestSq = std::numeric_limits<double>::max();
    for (int i = 0; i <= samples; ++i)
    {
        double d = piece.Evaluate(double(i) / samples).GetDistanceSq(p);
        if (d < bestSq)
        {
            bestSq = d;
            best = i;
        }
    }
    double lo = std::max(0.0, (best - 1.0) / samples);
    double hi = std::min(1.0, (best + 1.0) / samples);
    for (int i = 0; i < 100; ++i)
    {
        double m1 = lo + (hi - lo) * 0.382;
        double m2 = lo + (hi - lo) * 0.618;
        if (piece.Evaluate(m1).GetDistanceSq(p) < piece.Evaluate(m2).GetDistanceSq(p))
            hi = m2;
        else
            lo = m1;
    }
    return 0.5 * (lo + hi);
}

double DistanceToSegment(GR_Point2d const& p, GR_Point2d const& a, GR_Point2d const& b)
{
    GR_Vector2d d = b - a;
    double len2 = d.GetLengthSq();
    double t = len2 > 0 ? std::clamp((p - a).Dot(d) / len2, 0.0, 1.0) : 0.0;
    return p.GetDistance(a + d * t);
}

struct Fidelity
{
    double offCurve = 0;    // largest distance of an output point from the curve
    double chordError = 0;  // largest distance of the curve from the polyline
    bool increasing = true; // the points follow the curve forward
};

Fidelity Measure(GR_Bezier2d const& piece, Points const& points)
{
    Fidelity f;
    std::vector<double> ts;
    for (auto const& p : points)
    {
        double t = NearestParameter(piece, p);
        f.offCurve = std::max(f.offCurve, piece.Evaluate(t).GetDistance(p));
        if (!ts.empty() && t <= ts.back())
            f.increasing = false;
        ts.push_back(t);
    }
    for (size_t i = 0; i + 1 < ts.size(); ++i)
        for (int j = 1; j < 50; ++j)
        {
            double t = ts[i] + (ts[i + 1] - ts[i]) * j / 50.0;
            f.chordError =
                std::max(f.chordError, DistanceToSegment(piece.Evaluate(t), points[i], points[i + 1]));
        }
    return f;
}
} // namespace

TEST(GR_BezierDiscretizerTest, LinesGiveTheirClosedEnds)
{
    struct Case
    {
        GR_Constants::Boundary start, end;
        Points expected;
    } const cases[] = {
        {kClosed, kClosed, {{0, 0}, {10, 5}}},
        {kOpen, kClosed, {{10, 5}}},
        {kClosed, kOpen, {{0, 0}}},
        {kOpen, kOpen, {}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Flatten(Piece({{0, 0}, {10, 5}}, c.start, c.end), 100.0), c.expected);
}

TEST(GR_BezierDiscretizerTest, ShortPiecesGiveOnlyTheirEnds)
{
    // Control polygon 0.77 and chord 0.6: at most 2 scaled units up to a scale of 1.45.
    GR_Bezier2d tiny = Piece({{0, 0}, {0.2, 0.2}, {0.4, 0.2}, {0.6, 0}});
    EXPECT_EQ(Flatten(tiny, 1.0), (Points{{0, 0}, {0.6, 0}}));
    EXPECT_EQ(Flatten(tiny, 1.45), (Points{{0, 0}, {0.6, 0}}));
    EXPECT_GT(Flatten(tiny, 1.5).size(), 2u);
    // A quadratic the same way.
    EXPECT_EQ(Flatten(Piece({{0, 0}, {0.3, 0.3}, {0.6, 0}}), 1.0), (Points{{0, 0}, {0.6, 0}}));
}

TEST(GR_BezierDiscretizerTest, TwoStepPieceGivesItsMidpointAndComputedEnd)
{
    // Control polygon 3.83: two steps.
    for (auto end : {kClosed, kOpen})
    {
        GR_Bezier2d piece = Piece({{0, 0}, {1, 1}, {2, 1}, {3, 0}}, kClosed, end);
        Points points = Flatten(piece, 1.0);
        ASSERT_EQ(points.size(), 3u);
        EXPECT_EQ(points[0], GR_Point2d(0, 0));
        EXPECT_NEAR(points[1].x, 1.5, 1e-12);
        EXPECT_NEAR(points[1].y, 0.75, 1e-12);
        EXPECT_NEAR(points[2].x, 3.0, 1e-12);
        EXPECT_NEAR(points[2].y, 0.0, 1e-12);
    }
}

TEST(GR_BezierDiscretizerTest, StraightCubicGivesOnlyItsEnds)
{
    for (auto end : {kClosed, kOpen})
        for (double scale : {1.0, 10.0, 1000.0})
        {
            Points points = Flatten(Piece({{0, 0}, {10, 0}, {20, 0}, {30, 0}}, kClosed, end), scale);
            ASSERT_EQ(points.size(), 2u) << scale;
            EXPECT_EQ(points[0], GR_Point2d(0, 0));
            EXPECT_NEAR(points[1].x, 30.0, 1e-9);
            EXPECT_EQ(points[1].y, 0.0);
        }
}

TEST(GR_BezierDiscretizerTest, PolylineFollowsTheCurveWithinTolerance)
{
    std::vector<GR_Bezier2d> const pieces = {
        Piece({{0, 0}, {0, 55}, {45, 100}, {100, 100}}),    // quarter circle
        Piece({{0, 0}, {100, 200}, {200, -200}, {300, 0}}), // two inflections
        Piece({{0, 0}, {200, 200}, {-100, 200}, {100, 0}}), // loop
        Piece({{0, 0}, {50, 100}, {100, 0}}),               // quadratic
        Piece({{0, 0}, {300, 0}, {0, 0}, {300, 0}}),        // doubles back on itself
    };
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        size_t previousCount = 0;
        for (double scale : {0.5, 1.0, 4.0, 16.0})
        {
            Points points = Flatten(pieces[i], scale);
            ASSERT_GE(points.size(), 2u);
            EXPECT_EQ(points.front(), pieces[i].GetFromPoint());
            EXPECT_EQ(points.back(), pieces[i].GetToPoint());
            Fidelity f = Measure(pieces[i], points);
            EXPECT_LT(f.offCurve, 1e-6) << i << " at " << scale;
            // Within the coarse threshold, in scaled units.
            EXPECT_LT(f.chordError * scale, 0.9) << i << " at " << scale;
            if (i != 4)
            {
                EXPECT_TRUE(f.increasing) << i << " at " << scale;
            }
            EXPECT_GE(points.size(), previousCount) << i << " at " << scale;
            previousCount = points.size();
        }
    }

    // Finer thresholds give a finer polyline.
    double const fine[3] = {0.015, 0.05, 0.09};
    Points coarse = Flatten(pieces[0], 1.0);
    Points finer = Flatten(pieces[0], 1.0, fine);
    EXPECT_GT(finer.size(), coarse.size());
    EXPECT_LT(Measure(pieces[0], finer).chordError, 0.1);
}

TEST(GR_BezierDiscretizerTest, AppendsAndHandsOutPointByPoint)
{
    GR_Bezier2d piece = Piece({{0, 0}, {0, 55}, {45, 100}, {100, 100}});
    Points out = {{-1, -1}};
    GR_BezierDiscretizer discretizer(1.0, nullptr);
    int count = discretizer.Discretize(piece, out);
    EXPECT_EQ(size_t(count) + 1, out.size());
    EXPECT_EQ(out[0], GR_Point2d(-1, -1));

    EXPECT_EQ(discretizer.Init(piece), count);
    Points pulled;
    GR_Point2d p;
    while (discretizer.GetNextPoint(p))
        pulled.push_back(p);
    EXPECT_EQ(pulled, Points(out.begin() + 1, out.end()));
    EXPECT_FALSE(discretizer.GetNextPoint(p));
    // A new Init starts over.
    EXPECT_EQ(discretizer.Init(Piece({{0, 0}, {1, 1}})), 2);
    ASSERT_TRUE(discretizer.GetNextPoint(p));
    EXPECT_EQ(p, GR_Point2d(0, 0));
}

TEST(GR_BezierDiscretizerTest, UnusableInputEndsWithoutInteriorPoints)
{
    double const inf = std::numeric_limits<double>::infinity();
    double const nan = std::numeric_limits<double>::quiet_NaN();
    for (double bad : {inf, -inf, nan})
    {
        Points points = Flatten(Piece({{0, 0}, {bad, 1}, {2, 2}, {3, 0}}), 1.0);
        EXPECT_EQ(points.size(), 2u) << bad;
    }
    EXPECT_EQ(Flatten(Piece({{0, 0}, {1, 1}, {2, 2}, {3, 0}}), nan).size(), 2u);
    EXPECT_EQ(Flatten(Piece({{0, 0}, {1, 1}, {2, 2}, {3, 0}}), -5.0).size(), 2u);

    // Far beyond any drawing the walk still ends, with a bounded number of points.
    Points huge = Flatten(Piece({{0, 0}, {1e15, 1e15}, {2e15, -1e15}, {3e15, 0}}), 1.0);
    EXPECT_GT(huge.size(), 2u);
    EXPECT_LT(huge.size(), size_t(1) << 22);
}

TEST(GR_BezierDiscretizerTest, PathFlattensEachJointOnce)
{
    GR_BezierPath2d path;
    path.Append(Piece({{0, 0}, {0, 55}, {45, 100}, {100, 100}}));
    path.Append(Piece({{100, 100}, {150, 100}}));
    // The last piece needs exactly two steps, so its flattening ends on a computed point.
    path.Append(Piece({{150, 100}, {151, 101}, {152, 101}, {153, 100.25}}));

    GR_BezierPathDiscretizer discretizer(1.0, nullptr);
    Points whole;
    int count = discretizer.Discretize(path, whole);
    EXPECT_EQ(size_t(count), whole.size());

    // The list is the pieces' points with each piece's end dropped, closed by the path's end.
    Points expected;
    GR_Bezier2d piece(3, kClosed, kClosed);
    for (int k = 0; k < path.GetNumPieces(); ++k)
    {
        path.GetBezier(k, piece);
        Points part = Flatten(piece, 1.0);
        expected.insert(expected.end(), part.begin(), part.end() - 1);
    }
    expected.push_back(path.GetToPoint());
    EXPECT_EQ(whole, expected);
    EXPECT_EQ(std::count(whole.begin(), whole.end(), GR_Point2d(100, 100)), 1);

    Points pulled;
    GR_Point2d p;
    discretizer.Init(path);
    while (discretizer.GetNextPoint(p))
        pulled.push_back(p);
    EXPECT_FALSE(discretizer.GetNextPoint(p));
    ASSERT_EQ(pulled.size(), whole.size());
    EXPECT_EQ(Points(pulled.begin(), pulled.end() - 1), Points(whole.begin(), whole.end() - 1));
    EXPECT_NEAR(pulled.back().x, whole.back().x, 1e-9);
    EXPECT_NEAR(pulled.back().y, whole.back().y, 1e-9);

    // A restart on another path.
    GR_BezierPath2d line;
    line.Append({0, 0}, true);
    line.Append({3, 4}, true);
    discretizer.Init(line);
    pulled.clear();
    while (discretizer.GetNextPoint(p))
        pulled.push_back(p);
    EXPECT_EQ(pulled, (Points{{0, 0}, {3, 4}}));
}

TEST(GR_BezierDiscretizerTest, PathsWithoutPiecesGiveNoPoints)
{
    GR_BezierPath2d single;
    single.Append({1, 1}, true);
    GR_BezierPath2d empty;
    GR_BezierPathDiscretizer discretizer(1.0, nullptr);
    GR_Point2d p;
    // Pulling before any Init has nothing to give.
    EXPECT_FALSE(discretizer.GetNextPoint(p));
    for (GR_BezierPath2d const* path : {&single, &empty})
    {
        Points out;
        EXPECT_EQ(discretizer.Discretize(*path, out), 0);
        EXPECT_TRUE(out.empty());
        discretizer.Init(*path);
        EXPECT_FALSE(discretizer.GetNextPoint(p));
    }
}

TEST(GR_BezierDiscretizerTest, PathDiscretizerPassesItsThresholds)
{
    GR_BezierPath2d path;
    path.Append(Piece({{0, 0}, {0, 55}, {45, 100}, {100, 100}}));
    double const fine[3] = {0.015, 0.05, 0.09};
    Points coarse, finer;
    GR_BezierPathDiscretizer(1.0, nullptr).Discretize(path, coarse);
    GR_BezierPathDiscretizer finerDiscretizer(1.0, fine);
    finerDiscretizer.Discretize(path, finer);
    EXPECT_GT(finer.size(), coarse.size());
    Points pulled;
    GR_Point2d p;
    finerDiscretizer.Init(path);
    while (finerDiscretizer.GetNextPoint(p))
        pulled.push_back(p);
    EXPECT_EQ(pulled.size(), finer.size());
}

} // namespace gr_bezier_discretizer_test
