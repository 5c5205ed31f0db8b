#include "GR_Triangulate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>

#include "TriangulationChecks.h"

namespace gr_triangulate_test
{

namespace
{

using namespace TriangulationChecks;

// A closed ring of segments over points [first, first + count).
void AddRing(GR_TriangulateIO& io, std::vector<GR_Point2d> const& ring)
{
    int const first = int(io.points.size());
    int const count = int(ring.size());
    for (GR_Point2d const& p : ring)
        io.points.push_back(p);
    for (int i = 0; i < count; ++i)
        io.segments.emplace_back(first + i, first + (i + 1) % count);
}

std::set<std::pair<int, int>> ConstraintKeys(GR_TriangulateIO const& io)
{
    std::set<std::pair<int, int>> keys;
    for (auto const& s : io.segments)
        keys.insert(Key(s.first, s.second));
    return keys;
}

GR_Point2d Centroid(GR_TriangulateIO const& out, Tri const& t)
{
    return GR_Point2d((out.points[t[0]].x + out.points[t[1]].x + out.points[t[2]].x) / 3.0,
                      (out.points[t[0]].y + out.points[t[1]].y + out.points[t[2]].y) / 3.0);
}

std::vector<GR_Point2d> const kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

} // namespace

TEST(GR_TriangulateTest, SwitchStrings)
{
    struct Case
    {
        char const* switches;
        bool accepted;
    };
    Case const cases[] = {
        {"zpenPIQ", true}, {"zpenPNIQ", true}, {"zpenPIQa1000", true}, {"zpa200.5e", true},
        {"penPIQ", false}, // one-based numbering is not spoken here
        {"zpq", false},    // quality meshing is not offered
        {"zpa", false},    // per-triangle area lists are not offered
        {"zpa0", false},   {"zpa-1", false},   {"zpa1.2.3", false},    {"", false},
    };
    GR_TriangulateIO in;
    AddRing(in, kSquare);
    for (Case const& c : cases)
    {
        GR_TriangulateIO out;
        out.triangles.push_back({0, 1, 2}); // stale output must not survive
        EXPECT_EQ(GR_Triangulate(c.switches, in, out), c.accepted) << c.switches;
        if (!c.accepted)
        {
            EXPECT_TRUE(out.points.empty()) << c.switches;
            EXPECT_TRUE(out.triangles.empty()) << c.switches;
        }
        else
        {
            EXPECT_EQ(out.triangles.size(), 2u) << c.switches;
        }
    }
}

TEST(GR_TriangulateTest, RejectsUnusableInput)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    GR_TriangulateIO ok;
    AddRing(ok, kSquare);

    GR_TriangulateIO badSegment = ok;
    badSegment.segments.emplace_back(0, 4);
    GR_TriangulateIO negativeSegment = ok;
    negativeSegment.segments.emplace_back(-1, 2);
    GR_TriangulateIO nanPoint = ok;
    nanPoint.points[2].x = nan;
    GR_TriangulateIO infiniteHole = ok;
    infiniteHole.holes.emplace_back(inf, 0);

    for (GR_TriangulateIO const* in : {&badSegment, &negativeSegment, &nanPoint, &infiniteHole})
    {
        GR_TriangulateIO out;
        EXPECT_FALSE(GR_Triangulate("zpenPIQ", *in, out));
        EXPECT_TRUE(out.points.empty() && out.triangles.empty() && out.neighbours.empty());
    }
}

TEST(GR_TriangulateTest, TooFewOrColinearPointsGivePointsOnly)
{
    std::vector<std::vector<GR_Point2d>> const inputs = {
        {}, {{1, 1}}, {{0, 0}, {5, 5}}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {{0, 0}, {0, 0}, {0, 0}},
    };
    for (auto const& pts : inputs)
    {
        GR_TriangulateIO in;
        AddRing(in, pts);
        GR_TriangulateIO out;
        ASSERT_TRUE(GR_Triangulate("zpenPIQ", in, out));
        EXPECT_EQ(out.points, pts);
        EXPECT_TRUE(out.triangles.empty());
        EXPECT_TRUE(out.neighbours.empty());
    }
}

TEST(GR_TriangulateTest, ConcavePolygonIsConstrainedDelaunayOverItsInsideOnly)
{
    for (unsigned seed : {1u, 2u, 3u, 4u})
    {
        GR_TriangulateIO in;
        std::vector<GR_Point2d> const star = StarPolygon(seed, 60, 50, 50, 5, 40);
        AddRing(in, star);
        GR_TriangulateIO out;
        ASSERT_TRUE(GR_Triangulate("zpenPNIQ", in, out));
        // No point is added without an area bound; the input order is kept.
        EXPECT_EQ(out.points, star);
        // A simple polygon of n vertices has n - 2 triangles.
        EXPECT_EQ(out.triangles.size(), star.size() - 2);
        EXPECT_NEAR(TotalArea(out.points, out.triangles), PolygonArea(star), 1e-6);
        EXPECT_EQ(CheckConstrainedDelaunay(out.points, out.triangles, ConstraintKeys(in)), "");
        EXPECT_EQ(CheckNeighbours(out.triangles, out.neighbours), "");
        EXPECT_TRUE(HasAllEdges(out.triangles, in.segments));
    }
}

TEST(GR_TriangulateTest, FreePointsInsideAreTriangulatedAndDelaunay)
{
    // A square outline with scattered points inside: the interior edges are all unconstrained.
    GR_TriangulateIO in;
    AddRing(in, {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(1 * 1024, 99 * 1024);
    for (int i = 0; i < 300; ++i)
        in.points.emplace_back(coordinate(random) / 1024.0, coordinate(random) / 1024.0);
    GR_TriangulateIO out;
    ASSERT_TRUE(GR_Triangulate("zpenPIQ", in, out));
    EXPECT_EQ(out.points.size(), in.points.size());
    EXPECT_NEAR(TotalArea(out.points, out.triangles), 10000.0, 1e-6);
    EXPECT_EQ(CheckConstrainedDelaunay(out.points, out.triangles, ConstraintKeys(in)), "");
    EXPECT_EQ(CheckNeighbours(out.triangles, out.neighbours), "");
}

TEST(GR_TriangulateTest, HolesAreFloodedFromTheirPointsAcrossFreeEdges)
{
    GR_TriangulateIO in;
    AddRing(in, {{0, 0}, {30, 0}, {30, 30}, {0, 30}});
    AddRing(in, {{10, 10}, {20, 10}, {20, 20}, {10, 20}});
    // A free point inside the hole: the flood must cross the edges that reach it.
    in.points.emplace_back(15, 16);
    in.holes.emplace_back(12, 11);
    GR_TriangulateIO out;
    ASSERT_TRUE(GR_Triangulate("zpenPIQ", in, out));
    EXPECT_NEAR(TotalArea(out.points, out.triangles), 900.0 - 100.0, 1e-9);
    for (Tri const& t : out.triangles)
    {
        GR_Point2d const c = Centroid(out, t);
        EXPECT_FALSE(c.x > 10 && c.x < 20 && c.y > 10 && c.y < 20) << c.x << "," << c.y;
    }
    EXPECT_EQ(CheckNeighbours(out.triangles, out.neighbours), "");
    // The hole point marks only its own region: without it the inner square stays.
    in.holes.clear();
    ASSERT_TRUE(GR_Triangulate("zpenPIQ", in, out));
    EXPECT_NEAR(TotalArea(out.points, out.triangles), 900.0, 1e-9);
    // A hole point outside everything removes nothing more.
    in.holes.emplace_back(-50, -50);
    ASSERT_TRUE(GR_Triangulate("zpenPIQ", in, out));
    EXPECT_NEAR(TotalArea(out.points, out.triangles), 900.0, 1e-9);
}

TEST(GR_TriangulateTest, WithoutGraphSwitchTheConvexHullIsTriangulated)
{
    GR_TriangulateIO in;
    // An arrow-head: concave at (5, 3).
    AddRing(in, {{0, 0}, {5, 3}, {10, 0}, {5, 10}});
    GR_TriangulateIO out;
    ASSERT_TRUE(GR_Triangulate("zenQ", in, out));
    EXPECT_NEAR(TotalArea(out.points, out.triangles), 50.0, 1e-9);
    ASSERT_TRUE(GR_Triangulate("zpenQ", in, out));
    EXPECT_NEAR(TotalArea(out.points, out.triangles), 50.0 - 15.0, 1e-9);
}

TEST(GR_TriangulateTest, CoincidentInputPointsShareTheFirstIndex)
{
    GR_TriangulateIO in;
    in.points = {{0, 0}, {10, 0}, {10, 10}, {0, 0}, {0, 10}};
    in.segments = {{0, 1}, {1, 2}, {2, 4}, {4, 3}};
    GR_TriangulateIO out;
    ASSERT_TRUE(GR_Triangulate("zpenPIQ", in, out));
    EXPECT_EQ(out.points, in.points);
    ASSERT_EQ(out.triangles.size(), 2u);
    for (Tri const& t : out.triangles)
        for (int corner : t)
            EXPECT_NE(corner, 3);
}

TEST(GR_TriangulateTest, CrossingSegmentsMeetAtAnAddedVertex)
{
    // A figure eight: the edges (0,0)-(10,10) and (10,0)-(0,10) cross at (5,5).
    GR_TriangulateIO in;
    AddRing(in, {{0, 0}, {10, 10}, {10, 0}, {0, 10}});
    GR_TriangulateIO out;
    ASSERT_TRUE(GR_Triangulate("zpenPIQ", in, out));
    ASSERT_EQ(out.points.size(), 5u);
    EXPECT_EQ(out.points[4], GR_Point2d(5, 5));
    EXPECT_EQ(out.triangles.size(), 2u);
    EXPECT_NEAR(TotalArea(out.points, out.triangles), 50.0, 1e-9);
}

TEST(GR_TriangulateTest, AreaBoundHoldsOverTheSameRegion)
{
    struct Case
    {
        double bound;
        unsigned seed;
    };
    for (Case const& c : {Case{50.0, 11u}, Case{5.0, 12u}, Case{0.75, 13u}})
    {
        GR_TriangulateIO in;
        std::vector<GR_Point2d> const star = StarPolygon(c.seed, 40, 0, 0, 8, 30);
        AddRing(in, star);
        AddRing(in, {{-3, -3}, {-3, 3}, {3, 3}, {3, -3}});
        in.holes.emplace_back(0, 0);
        GR_TriangulateIO out;
        ASSERT_TRUE(GR_Triangulate("zpenPIQa" + std::to_string(c.bound), in, out));
        // The input points come first and unchanged; the added ones follow.
        ASSERT_GT(out.points.size(), in.points.size());
        EXPECT_TRUE(std::equal(in.points.begin(), in.points.end(), out.points.begin()));
        for (Tri const& t : out.triangles)
            EXPECT_LE(TriangleArea(out.points, t), c.bound * (1 + 1e-12));
        EXPECT_NEAR(TotalArea(out.points, out.triangles), PolygonArea(star) - 36.0, 1e-6);
        for (Tri const& t : out.triangles)
        {
            GR_Point2d const m = Centroid(out, t);
            EXPECT_FALSE(std::abs(m.x) < 3 && std::abs(m.y) < 3);
        }
        EXPECT_EQ(CheckNeighbours(out.triangles, out.neighbours), "");
    }
}

TEST(GR_TriangulateTest, EdgesListEachEdgeOnce)
{
    GR_TriangulateIO in;
    AddRing(in, kSquare);
    in.points.emplace_back(4, 6);
    GR_TriangulateIO out;
    ASSERT_TRUE(GR_Triangulate("zpenPIQ", in, out));
    ASSERT_EQ(out.triangles.size(), 4u);
    std::set<std::pair<int, int>> edges;
    for (auto const& e : out.edges)
        edges.insert(Key(e.first, e.second));
    EXPECT_EQ(edges.size(), out.edges.size());
    // Euler: 5 vertices, 4 triangles, 8 edges.
    EXPECT_EQ(edges.size(), 8u);
    ASSERT_TRUE(GR_Triangulate("zpnPIQ", in, out));
    EXPECT_TRUE(out.edges.empty());
}

TEST(GR_TriangulateTest, WithoutAnAreaBoundTheTrianglesAreThoseOfAnIndependentTriangulation)
{
    struct Case
    {
        unsigned seed;
        int vertices;
        int freePoints;
    } const cases[] = {{21u, 12, 0}, {22u, 40, 0}, {23u, 40, 25}, {24u, 80, 60}};
    for (Case const& c : cases)
    {
        GR_TriangulateIO in;
        AddRing(in, StarPolygon(c.seed, c.vertices, 0, 0, 10, 40));
        // Free points inside the disc every star vertex lies outside of.
        std::mt19937 random(c.seed);
        std::uniform_real_distribution<double> coordinate(-6.5, 6.5);
        for (int i = 0; i < c.freePoints; ++i)
            in.points.emplace_back(std::round(coordinate(random) * 1024.0) / 1024.0,
                                   std::round(coordinate(random) * 1024.0) / 1024.0);
        GR_TriangulateIO out;
        ASSERT_TRUE(GR_Triangulate("zpenPIQ", in, out));
        ASSERT_EQ(out.points, in.points) << c.seed;
        std::vector<Tri> const reference = ReferenceConstrainedDelaunay(in.points, c.vertices);
        ASSERT_EQ(reference.size(), std::size_t(c.vertices - 2 + 2 * c.freePoints)) << c.seed;
        EXPECT_EQ(Canonical(out.triangles), Canonical(reference)) << c.seed;
    }
}

} // namespace gr_triangulate_test
