#include "GR_Delaunay.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "GR_BezierPath2d.h"
#include "TriangulationChecks.h"
#include "VectorModelFixture.h"

namespace gr_delaunay_test
{

namespace
{

using namespace TriangulationChecks;
using Wrapper = GR_Delaunay::CMUTriangulateIOWrapper;

std::vector<Tri> Tris(GR_Delaunay::Triangulation const& t)
{
    std::vector<Tri> out;
    for (auto const& tri : t.triangles)
        out.push_back({tri[0], tri[1], tri[2]});
    return out;
}

std::vector<Tri> Neighbours(GR_Delaunay::Triangulation const& t)
{
    std::vector<Tri> out;
    for (auto const& n : t.neighbours)
        out.push_back({n[0], n[1], n[2]});
    return out;
}

std::set<std::pair<int, int>> ConstraintKeys(Wrapper const& w)
{
    std::set<std::pair<int, int>> keys;
    for (auto const& s : w.GetSegments())
        keys.insert(Key(s.first, s.second));
    return keys;
}

} // namespace

TEST(GR_DelaunayTest, SwitchesCarryTheAreaBoundAsAWholeNumberAboveOne)
{
    struct Case
    {
        double area;
        char const* switches;
    };
    Case const cases[] = {
        {1000.0, "zpenPIQa1000"},
        {2.9, "zpenPIQa2"},
        {1.0, "zpenPIQ"},
        {0.5, "zpenPIQ"},
        {-1.0, "zpenPIQ"},
        {std::numeric_limits<double>::quiet_NaN(), "zpenPIQ"},
        {1e30, "zpenPIQa2147483647"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(GR_Delaunay::GetSwitches(c.area), c.switches) << c.area;
}

TEST(GR_DelaunayTest, SquareGivesTwoTrianglesOverItsCorners)
{
    std::vector<GR_Point2d> const square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (double area : {1000.0, -1.0})
    {
        GR_Delaunay::Settings settings;
        settings.maxArea = area;
        GR_Delaunay::Triangulation t;
        t.extraPoints.emplace_back(1, 1);
        GR_Delaunay::compute(square, t, settings);
        EXPECT_EQ(t.points, square);
        ASSERT_EQ(t.triangles.size(), 2u);
        EXPECT_EQ(t.neighbours.size(), 2u);
        EXPECT_TRUE(t.extraPoints.empty()); // compute starts from a reset triangulation
        EXPECT_EQ(CheckNeighbours(Tris(t), Neighbours(t)), "");
        std::set<int> corners;
        for (auto const& tri : t.triangles)
            corners.insert({tri[0], tri[1], tri[2]});
        EXPECT_EQ(corners, (std::set<int>{0, 1, 2, 3}));
    }
}

TEST(GR_DelaunayTest, AreaBoundSplitsLargeTriangles)
{
    std::vector<GR_Point2d> const square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    GR_Delaunay::Settings settings;
    settings.maxArea = 60.9; // bound 60 after truncation
    GR_Delaunay::Triangulation t;
    GR_Delaunay::compute(square, t, settings);
    ASSERT_GT(t.points.size(), 4u);
    for (Tri const& tri : Tris(t))
        EXPECT_LE(TriangleArea(t.points, tri), 60.0);
    EXPECT_NEAR(TotalArea(t.points, Tris(t)), 10000.0, 1e-6);
}

TEST(GR_DelaunayTest, PolygonResultIsConstrainedDelaunay)
{
    std::vector<GR_Point2d> const star = StarPolygon(21, 200, 0, 0, 10, 100);
    GR_Delaunay::Settings settings;
    settings.maxArea = -1;
    GR_Delaunay::Triangulation t;
    GR_Delaunay::compute(star, t, settings);
    Wrapper const w(star);
    EXPECT_EQ(t.points, w.GetPoints());
    EXPECT_EQ(t.triangles.size(), star.size() - 2);
    EXPECT_NEAR(TotalArea(t.points, Tris(t)), PolygonArea(star), 1e-6);
    EXPECT_EQ(CheckConstrainedDelaunay(t.points, Tris(t), ConstraintKeys(w)), "");
    EXPECT_EQ(CheckNeighbours(Tris(t), Neighbours(t)), "");
    // The very triangles an independent triangulation of the same outline gives.
    ASSERT_EQ(t.points, star);
    EXPECT_EQ(Canonical(Tris(t)), Canonical(ReferenceConstrainedDelaunay(star, int(star.size()))));
}

TEST(GR_DelaunayTest, PointsSnapToTheGridAndMerge)
{
    Wrapper w;
    EXPECT_EQ(w.addPoint({0.0001, 0}), 0);
    EXPECT_EQ(w.addPoint({0.0002, 0}), 0);
    EXPECT_EQ(w.addPoint({0.0006, 0}), 1);
    EXPECT_EQ(w.GetPoints()[1], GR_Point2d(1.0 / 1024.0, 0));

    // Two consecutive points on the same grid point become one, with no segment between them.
    Wrapper const polygon(std::vector<GR_Point2d>{{0.0001, 0}, {0.0002, 0}, {10, 0}, {10, 10}});
    EXPECT_EQ(polygon.GetPoints(), (std::vector<GR_Point2d>{{0, 0}, {10, 0}, {10, 10}}));
    EXPECT_EQ(polygon.GetSegments(), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 0}}));
}

TEST(GR_DelaunayTest, FigureEightGetsAVertexAtTheCrossing)
{
    // The edges (0,0)-(10,10.0003) and (10,0)-(0,10) cross off the grid.
    Wrapper const w(std::vector<GR_Point2d>{{0, 0}, {10, 10.0003}, {10, 0}, {0, 10}});
    ASSERT_EQ(w.GetPoints().size(), 5u);
    ASSERT_EQ(w.GetSegments().size(), 6u);
    // Of the four edges, the two crossing ones are now four pieces meeting at the snapped crossing.
    GR_Point2d cross;
    int atCross = 0;
    std::map<int, int> degree;
    for (auto const& s : w.GetSegments())
    {
        ++degree[s.first];
        ++degree[s.second];
    }
    for (auto const& [index, count] : degree)
        if (count == 4)
        {
            cross = w.GetPoints()[index];
            ++atCross;
        }
    ASSERT_EQ(atCross, 1);
    EXPECT_EQ(cross.x * 1024.0, std::round(cross.x * 1024.0));
    EXPECT_EQ(cross.y * 1024.0, std::round(cross.y * 1024.0));
    EXPECT_NEAR(cross.x, 5.0, 1e-3);
    EXPECT_NEAR(cross.y, 5.0, 1e-3);

    // Without an area bound nothing but the crossing is added.
    GR_Delaunay::Settings settings;
    settings.maxArea = -1;
    GR_Delaunay::Triangulation t;
    GR_Delaunay::compute({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, t, settings);
    EXPECT_EQ(t.points.size(), 5u);
    EXPECT_EQ(t.triangles.size(), 2u);
    EXPECT_NEAR(TotalArea(t.points, Tris(t)), 50.0, 1e-9);
}

TEST(GR_DelaunayTest, OverlappingEdgesStayCovered)
{
    // Out and back along the bottom edge: (0,0)-(10,0) then (10,0)-(4,0) overlaps it.
    Wrapper const w(std::vector<GR_Point2d>{{0, 0}, {10, 0}, {4, 0}, {4, 5}});
    GR_Delaunay::Settings settings;
    GR_Delaunay::Triangulation t;
    GR_Delaunay::compute({{0, 0}, {10, 0}, {4, 0}, {4, 5}}, t, settings);
    // The region is the triangle (0,0), (4,0), (4,5); the spike to (10,0) encloses nothing.
    EXPECT_NEAR(TotalArea(t.points, Tris(t)), 10.0, 1e-9);
}

TEST(GR_DelaunayTest, DegenerateInputLeavesTheTriangulationEmpty)
{
    std::vector<std::vector<GR_Point2d>> const inputs = {
        {},
        {{0, 0}, {1, 1}},
        {{0, 0}, {1, 1}, {2, 2}, {5, 5}},
        {{0, 0}, {0.0001, 0.0001}, {0.0002, 0}},
        {{0, 0}, {std::numeric_limits<double>::quiet_NaN(), 1}, {2, 0}},
    };
    for (auto const& input : inputs)
    {
        GR_Delaunay::Settings settings;
        GR_Delaunay::Triangulation t;
        t.points.emplace_back(1, 2);
        GR_Delaunay::compute(input, t, settings);
        EXPECT_TRUE(t.points.empty());
        EXPECT_TRUE(t.triangles.empty());
    }
}

TEST(GR_DelaunayTest, PolygonAreaAndInsidePoint)
{
    std::vector<GR_Point2d> const ccw = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    std::vector<GR_Point2d> const cw(ccw.rbegin(), ccw.rend());
    EXPECT_EQ(Wrapper::polygonArea(ccw), 100.0);
    EXPECT_EQ(Wrapper::polygonArea(cw), -100.0);
    EXPECT_EQ(Wrapper::polygonArea({{0, 0}, {1, 1}}), 0.0);

    GR_Point2d inside;
    ASSERT_TRUE(Wrapper::findPointInsidePolygon(ccw, inside));
    EXPECT_DOUBLE_EQ(inside.x, 20.0 / 3.0);
    EXPECT_DOUBLE_EQ(inside.y, 10.0 / 3.0);
    ASSERT_TRUE(Wrapper::findPointInsidePolygon(cw, inside));
    EXPECT_TRUE(inside.x > 0 && inside.x < 10 && inside.y > 0 && inside.y < 10);

    // A U shape: the first ears are blocked or cut; the point found must lie inside the U.
    std::vector<GR_Point2d> const u = {{0, 0},   {30, 0},  {30, 30}, {20, 30},
                                       {20, 10}, {10, 10}, {10, 30}, {0, 30}};
    ASSERT_TRUE(Wrapper::findPointInsidePolygon(u, inside));
    bool const inU = inside.x > 0 && inside.x < 30 && inside.y > 0 && inside.y < 30 &&
                     !(inside.x > 10 && inside.x < 20 && inside.y > 10);
    EXPECT_TRUE(inU) << inside.x << "," << inside.y;

    EXPECT_FALSE(Wrapper::findPointInsidePolygon({{0, 0}, {1, 1}, {2, 2}}, inside));
}

TEST(GR_DelaunayTest, PointInsideTriangleDependsOnOrientationOnlyOnEdges)
{
    struct Case
    {
        GR_Point2d p;
        bool ccw;
        bool cw;
    };
    Case const cases[] = {
        {{1, 1}, true, true},    // strictly inside
        {{5, 5}, false, false},  // outside
        {{2, 0}, false, true},   // on an edge
        {{0, 0}, false, true},   // a corner
        {{-1, 0}, false, false}, // on the edge's line, outside
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(GR_Delaunay::pointInsideTriangle(c.p, {0, 0}, {4, 0}, {0, 4}), c.ccw)
            << c.p.x << "," << c.p.y;
        EXPECT_EQ(GR_Delaunay::pointInsideTriangle(c.p, {0, 0}, {0, 4}, {4, 0}), c.cw)
            << c.p.x << "," << c.p.y;
    }
}

TEST(GR_DelaunayTest, ColinearityIsExact)
{
    Wrapper a;
    for (GR_Point2d p : {GR_Point2d(0, 0), GR_Point2d(1, 1), GR_Point2d(3, 3)})
        a.addPoint(p);
    EXPECT_TRUE(a.allPointsAreColinear());
    a.addPoint({4, 4 + 1.0 / 1024.0});
    EXPECT_FALSE(a.allPointsAreColinear());
    Wrapper two;
    two.addPoint({0, 0});
    two.addPoint({5, 1});
    EXPECT_TRUE(two.allPointsAreColinear());
}

TEST(GR_DelaunayTest, TriangleBoxes)
{
    GR_Delaunay::Triangulation t;
    EXPECT_TRUE(t.box().IsEmpty());
    t.points = {{0, 0}, {4, 1}, {2, 5}, {-3, 7}};
    t.triangles = {{0, 1, 2}, {0, 2, 3}};
    EXPECT_EQ(t.boxOf(-1), nullptr);
    EXPECT_EQ(t.boxOf(2), nullptr);
    ASSERT_NE(t.boxOf(1), nullptr);
    EXPECT_EQ(t.boxOf(1)->GetMin(), GR_Point2d(-3, 0));
    EXPECT_EQ(t.boxOf(1)->GetMax(), GR_Point2d(2, 7));
    EXPECT_EQ(t.box().GetMin(), GR_Point2d(-3, 0));
    EXPECT_EQ(t.box().GetMax(), GR_Point2d(4, 7));

    GR_Delaunay::Triangulation copy = t;
    EXPECT_EQ(copy.points, t.points);
    EXPECT_EQ(copy.triangles, t.triangles);
    copy.reset();
    EXPECT_TRUE(copy.points.empty() && copy.triangles.empty() && copy.neighbours.empty());
    EXPECT_EQ(copy.boxOf(0), nullptr);
}

TEST(GR_DelaunayTest, HashListsTrianglesInEveryCellTheirRoundedBoxTouches)
{
    GR_Delaunay::Triangulation t;
    // Corner points make the hash box [0, 160] on both axes (grown by 1, rounded to 16): 10 units a cell.
    t.points = {{1, 1}, {159, 159}, {23, 51}, {27, 51}, {25, 54}, {100, 100}, {110, 100}, {100, 110}};
    t.triangles = {{2, 3, 4}, {5, 6, 7}};
    GR_Delaunay::TriangulationHash const hash(t, 16);
    EXPECT_EQ(hash.GetBox().GetMin(), GR_Point2d(0, 0));
    EXPECT_EQ(hash.GetBox().GetMax(), GR_Point2d(160, 160));
    // From 2.3 to 2.7 cells in x and 5.1 to 5.4 in y: the last column and row are rounded up.
    std::set<std::pair<int, int>> cellsOfFirst;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            for (int index : hash.GetCell(c, r))
                if (index == 0)
                    cellsOfFirst.insert({c, r});
    EXPECT_EQ(cellsOfFirst, (std::set<std::pair<int, int>>{{2, 5}, {3, 5}, {2, 6}, {3, 6}}));
    EXPECT_EQ(hash.GetCell(GR_Point2d(105, 105)), (std::vector<int>{1}));
    EXPECT_TRUE(hash.GetCell(-1, 0).empty());
    EXPECT_TRUE(hash.GetCell(0, 16).empty());

    // No grid, or no points: nothing listed and nothing read out of range.
    GR_Delaunay::TriangulationHash const none(t, 0);
    EXPECT_TRUE(none.GetCell(GR_Point2d(25, 52)).empty());
    GR_Delaunay::Triangulation empty;
    GR_Delaunay::TriangulationHash const emptyHash(empty, 4);
    EXPECT_TRUE(emptyHash.GetCell(0, 0).empty());
}

namespace
{

std::vector<GR_Point2d> Square(double x0, double y0, double side)
{
    return {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
}

} // namespace

TEST(GR_DelaunayTest, ContourWithHoleFromTheDrawingModel)
{
    using namespace VectorModelFixture;
    Model model;
    Layer* layer = model.NewLayer(0);
    Contour* region = model.AddRing(layer, Square(0, 0, 30), Square(10, 10, 10), 5);
    GR_Delaunay::Settings settings;
    settings.maxArea = -1;
    GR_Delaunay::Triangulation t;
    GR_Delaunay::compute(C(region), t, settings, nullptr);
    EXPECT_EQ(t.points.size(), 8u);
    EXPECT_NEAR(TotalArea(t.points, Tris(t)), 900.0 - 100.0, 1e-9);
    EXPECT_EQ(CheckNeighbours(Tris(t), Neighbours(t)), "");

    // With an area bound the hole stays empty and every triangle is within the bound.
    settings.maxArea = 20;
    GR_Delaunay::compute(C(region), t, settings, nullptr);
    EXPECT_GT(t.points.size(), 8u);
    EXPECT_NEAR(TotalArea(t.points, Tris(t)), 800.0, 1e-6);
    for (Tri const& tri : Tris(t))
    {
        EXPECT_LE(TriangleArea(t.points, tri), 20.0);
        GR_Point2d const c((t.points[tri[0]].x + t.points[tri[1]].x + t.points[tri[2]].x) / 3,
                           (t.points[tri[0]].y + t.points[tri[1]].y + t.points[tri[2]].y) / 3);
        EXPECT_FALSE(c.x > 10 && c.x < 20 && c.y > 10 && c.y < 20);
    }

    // Null, outline and absent-model contours give nothing.
    GR_Delaunay::compute(static_cast<GR_Contour const*>(nullptr), t, settings, nullptr);
    EXPECT_TRUE(t.triangles.empty());
    Contour* outline = nullptr;
    for (Contour* c : layer->contours)
        if (c->outline)
            outline = c;
    GR_Delaunay::compute(C(outline), t, settings, nullptr);
    EXPECT_TRUE(t.points.empty());
}

TEST(GR_DelaunayTest, ContourPointsComeFromTheCallersStrokesOrAreFlattened)
{
    using namespace VectorModelFixture;
    Model model;
    Layer* layer = model.NewLayer(0);
    Contour* region = model.AddLoopRegion(layer, Square(0, 0, 10), true, 5);
    GR_VectorStroke const* stroke = region->start.stroke;

    // The caller's flattened points stand in for the stroke's own path.
    GR_Delaunay::StrokePointMap points;
    points[stroke] = {{0, 0}, {0, 20}, {20, 20}, {20, 0}, {0, 0}};
    GR_Delaunay::Settings settings;
    settings.maxArea = -1;
    GR_Delaunay::Triangulation t;
    GR_Delaunay::compute(C(region), t, settings, &points);
    EXPECT_NEAR(TotalArea(t.points, Tris(t)), 400.0, 1e-9);
    // A stroke missing from the map contributes nothing.
    GR_Delaunay::StrokePointMap none;
    GR_Delaunay::compute(C(region), t, settings, &none);
    EXPECT_TRUE(t.triangles.empty());
    EXPECT_EQ(none.count(stroke), 1u);

    // A curved stroke is flattened, and its points snapped to the grid.
    GR_BezierPath2d curve;
    curve.Append(GR_Point2d(0, 0), true);
    curve.Append(GR_Point2d(5, -5), false);
    curve.Append(GR_Point2d(10, 0), true);
    curve.Append(GR_Point2d(10, 10), true);
    curve.Append(GR_Point2d(0, 10), true);
    curve.Append(GR_Point2d(0, 0), true);
    F(stroke)->path = curve;
    GR_Delaunay::compute(C(region), t, settings, nullptr);
    EXPECT_GT(t.points.size(), 5u);
    for (GR_Point2d const& p : t.points)
        EXPECT_EQ(p.x * 1024, std::round(p.x * 1024));
    // The square plus most of the bulge below it: the chords cut a little off the curve's 25 x 2/3.
    double const area = TotalArea(t.points, Tris(t));
    EXPECT_GT(area, 110.0);
    EXPECT_LE(area, 100.0 + 25.0 * 2.0 / 3.0);
}

TEST(GR_DelaunayTest, StrokeBoundingTheContourTwiceOpensAHole)
{
    using namespace VectorModelFixture;
    // A painted square whose boundary runs out along a bridge to an inner square and back: the bridge bounds
    // the region on both sides, and the inner square's unpainted inside must become a hole.
    Model model;
    Layer* layer = model.NewLayer(0);
    Stroke* outer = model.NewStroke(layer, {{0, 0}, {0, 30}, {30, 30}, {30, 0}, {0, 0}});
    Stroke* bridge = model.NewStroke(layer, {{0, 0}, {10, 10}});
    Stroke* inner = model.NewStroke(layer, {{10, 10}, {10, 20}, {20, 20}, {20, 10}, {10, 10}});
    model.Link(layer);
    Contour* region = model.NewContour(layer, false);
    region->painted = true;
    region->start = GR_StrokeEnd(S(outer), GR_StrokeEnd::End);
    region->polygon = {{0, 0}, {0, 30}, {30, 30}, {30, 0}};
    Contour* outline = model.NewContour(layer, true);
    outline->start = GR_StrokeEnd(S(outer), GR_StrokeEnd::Start);
    Contour* hole = model.NewContour(layer, false);
    hole->start = GR_StrokeEnd(S(inner), GR_StrokeEnd::End);
    hole->polygon = {{10, 10}, {10, 20}, {20, 20}, {20, 10}};
    model.contourOf[GR_StrokeEnd(S(outer), GR_StrokeEnd::End)] = region;
    model.contourOf[GR_StrokeEnd(S(outer), GR_StrokeEnd::Start)] = outline;
    model.contourOf[GR_StrokeEnd(S(bridge), GR_StrokeEnd::End)] = region;
    model.contourOf[GR_StrokeEnd(S(bridge), GR_StrokeEnd::Start)] = region;
    model.contourOf[GR_StrokeEnd(S(inner), GR_StrokeEnd::Start)] = region;
    model.contourOf[GR_StrokeEnd(S(inner), GR_StrokeEnd::End)] = hole;

    GR_BezierPath2d path;
    EXPECT_TRUE(Wrapper::getBezierPathFromContour(C(region), path, nullptr));
    EXPECT_FALSE(Wrapper::getBezierPathFromContour(C(hole), path, nullptr));

    Wrapper const input(C(region), nullptr);
    ASSERT_EQ(input.GetHoles().size(), 1u);
    GR_Point2d const h = input.GetHoles()[0];
    EXPECT_TRUE(h.x > 10 && h.x < 20 && h.y > 10 && h.y < 20) << h.x << "," << h.y;

    GR_Delaunay::Settings settings;
    settings.maxArea = -1;
    GR_Delaunay::Triangulation t;
    GR_Delaunay::compute(C(region), t, settings, nullptr);
    EXPECT_NEAR(TotalArea(t.points, Tris(t)), 900.0 - 100.0, 1e-9);
}

} // namespace gr_delaunay_test
