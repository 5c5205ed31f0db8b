#include <gtest/gtest.h>

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GR_ZVTriangulation.h"

#ifndef CALLBACK
#define CALLBACK
#endif

namespace gr_zv_triangulation_test
{

namespace
{
using Contour = std::vector<GR_Point2d>;
using Shape = std::vector<Contour>;

std::pair<int32_t, int32_t> SortedPair(int32_t a, int32_t b)
{
    return {std::min(a, b), std::max(a, b)};
}

struct TrianglePoints
{
    GR_Point2d a, b, c;
};

constexpr double kGrid = 1.0 / 1024.0;

void Load(GR_ZVTriangulation& triangulation, Shape const& shape)
{
    GR_TriangulationPointCollection& points = triangulation.GetPointCollection();
    points.Clear();
    for (Contour const& contour : shape)
    {
        points.BeginPath();
        for (GR_Point2d const& p : contour)
        {
            GR_TriangulationPoint point(p);
            points.AddPoint(point);
        }
        points.EndPath();
    }
}

std::vector<TrianglePoints> OurTriangles(Shape const& shape)
{
    GR_ZVTriangulation triangulation;
    Load(triangulation, shape);
    if (triangulation.GetPointCollection().GetSize() > 2)
        triangulation.Triangulate();
    std::vector<TrianglePoints> result;
    GR_TriangulationPointCollection const& points = triangulation.GetPointCollection();
    for (GR_ZVTriangulation::Triangle const& t : triangulation.GetTriangles())
        result.push_back({points[t[0]].m_position, points[t[1]].m_position, points[t[2]].m_position});
    return result;
}

// The reference: GLU's tessellator under the non-zero winding rule, asked for
// plain triangles.
struct GluOutput
{
    std::vector<TrianglePoints> triangles;
    std::vector<GR_Point2d> pending;
    std::deque<std::array<GLdouble, 3>> combined;
};

void CALLBACK GluVertex(void* vertex, void* data)
{
    auto* out = static_cast<GluOutput*>(data);
    auto const* v = static_cast<GLdouble const*>(vertex);
    out->pending.emplace_back(v[0], v[1]);
    if (out->pending.size() == 3)
    {
        out->triangles.push_back({out->pending[0], out->pending[1], out->pending[2]});
        out->pending.clear();
    }
}

void CALLBACK GluEdgeFlag(GLboolean, void*)
{
    // Its presence alone makes GLU emit separate triangles.
}

void CALLBACK GluCombine(GLdouble coords[3], void* [4], GLfloat[4], void** result, void* data)
{
    auto* out = static_cast<GluOutput*>(data);
    out->combined.push_back({coords[0], coords[1], coords[2]});
    *result = out->combined.back().data();
}

std::vector<TrianglePoints> GluTriangles(Shape const& shape)
{
    GluOutput out;
    std::deque<std::array<GLdouble, 3>> storage;
    GLUtesselator* tess = gluNewTess();
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<void(CALLBACK*)()>(&GluVertex));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<void(CALLBACK*)()>(&GluEdgeFlag));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<void(CALLBACK*)()>(&GluCombine));
    gluTessNormal(tess, 0, 0, 1);
    gluTessBeginPolygon(tess, &out);
    for (Contour const& contour : shape)
    {
        gluTessBeginContour(tess);
        for (GR_Point2d const& p : contour)
        {
            storage.push_back({p.x, p.y, 0.0});
            gluTessVertex(tess, storage.back().data(), storage.back().data());
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    return out.triangles;
}

double SignedArea(TrianglePoints const& t)
{
    return 0.5 * ((t.b - t.a).Cross(t.c - t.a));
}

double TotalArea(std::vector<TrianglePoints> const& triangles)
{
    double sum = 0.0;
    for (TrianglePoints const& t : triangles)
        sum += std::fabs(SignedArea(t));
    return sum;
}

bool StrictlyInside(TrianglePoints const& t, GR_Point2d const& p)
{
    double const c1 = (t.b - t.a).Cross(p - t.a);
    double const c2 = (t.c - t.b).Cross(p - t.b);
    double const c3 = (t.a - t.c).Cross(p - t.c);
    return (c1 > 0 && c2 > 0 && c3 > 0) || (c1 < 0 && c2 < 0 && c3 < 0);
}

// Winding number of the closed polylines around p, counted directly.
int WindingNumber(Shape const& shape, GR_Point2d const& p)
{
    int winding = 0;
    for (Contour const& contour : shape)
    {
        for (size_t i = 0; i < contour.size(); ++i)
        {
            GR_Point2d const& a = contour[i];
            GR_Point2d const& b = contour[(i + 1) % contour.size()];
            double const side = (b - a).Cross(p - a);
            if (a.y <= p.y && b.y > p.y && side > 0)
                ++winding;
            else if (a.y > p.y && b.y <= p.y && side < 0)
                --winding;
        }
    }
    return winding;
}

double DistanceToOutline(Shape const& shape, GR_Point2d const& p)
{
    double best = INFINITY;
    for (Contour const& contour : shape)
        for (size_t i = 0; i < contour.size(); ++i)
            best = std::min(best, GR_Segment2d(contour[i], contour[(i + 1) % contour.size()]).GetDistance(p));
    return best;
}

struct CoverageReport
{
    int samples = 0;
    int overlaps = 0;       // covered by more than one of our triangles
    int differFromGlu = 0;  // our coverage differs from GLU's
    int differFromRule = 0; // our coverage differs from the winding number
    std::string firstProblem;
};

// Rasterises both triangulations on a sample grid over the shape's box and
// compares them with each other and with the winding rule. Samples within a
// few grid steps of an edge are skipped: snapping crossing points to the grid
// moves edges by up to half a step there.
CoverageReport CompareCoverage(Shape const& shape, std::vector<TrianglePoints> const& ours,
                               std::vector<TrianglePoints> const& glu, int resolution = 64)
{
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (Contour const& contour : shape)
        for (GR_Point2d const& p : contour)
        {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
    CoverageReport report;
    double const stepX = (maxX - minX) / resolution;
    double const stepY = (maxY - minY) / resolution;
    for (int i = 0; i < resolution; ++i)
        for (int j = 0; j < resolution; ++j)
        {
            // Off-grid offsets keep samples off every edge and vertex.
            GR_Point2d const p(minX + (i + 0.4871) * stepX, minY + (j + 0.5237) * stepY);
            if (DistanceToOutline(shape, p) < 4 * kGrid)
                continue;
            ++report.samples;
            int ourCount = 0, gluCount = 0;
            for (TrianglePoints const& t : ours)
                ourCount += StrictlyInside(t, p) ? 1 : 0;
            for (TrianglePoints const& t : glu)
                gluCount += StrictlyInside(t, p) ? 1 : 0;
            bool const filled = WindingNumber(shape, p) != 0;
            std::string const where = "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
            if (ourCount > 1)
            {
                ++report.overlaps;
                if (report.firstProblem.empty())
                    report.firstProblem = "overlap at " + where;
            }
            if ((ourCount > 0) != (gluCount > 0))
            {
                ++report.differFromGlu;
                if (report.firstProblem.empty())
                    report.firstProblem = "differs from GLU at " + where;
            }
            if ((ourCount > 0) != filled)
            {
                ++report.differFromRule;
                if (report.firstProblem.empty())
                    report.firstProblem = "differs from the winding rule at " + where;
            }
        }
    return report;
}

std::string ShapeText(Shape const& shape)
{
    std::string text;
    for (Contour const& contour : shape)
    {
        text += "{";
        for (GR_Point2d const& p : contour)
            text += "{" + std::to_string(p.x) + ", " + std::to_string(p.y) + "}, ";
        text += "} ";
    }
    return text;
}

// Degenerate random shapes may leave no sample off their edges; named ones must not.
void ExpectSameFill(Shape const& shape, std::string const& name, int resolution = 64, bool needSamples = true)
{
    std::vector<TrianglePoints> const ours = OurTriangles(shape);
    std::vector<TrianglePoints> const glu = GluTriangles(shape);
    CoverageReport const report = CompareCoverage(shape, ours, glu, resolution);
    if (needSamples)
    {
        EXPECT_GT(report.samples, 0) << name;
    }
    EXPECT_EQ(report.overlaps, 0) << name << ": " << report.firstProblem;
    EXPECT_EQ(report.differFromGlu, 0) << name << ": " << report.firstProblem;
    EXPECT_EQ(report.differFromRule, 0) << name << ": " << report.firstProblem;
    double const gluArea = TotalArea(glu);
    EXPECT_NEAR(TotalArea(ours), gluArea, 1e-3 * std::max(1.0, gluArea)) << name;
    if (testing::Test::HasFailure())
        ADD_FAILURE() << name << " is " << ShapeText(shape);
}

Contour Reversed(Contour contour)
{
    std::reverse(contour.begin(), contour.end());
    return contour;
}

Contour Rect(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

Contour RegularPolygon(int n, double radius, double cx = 0, double cy = 0, double phase = 0.1)
{
    Contour contour;
    for (int i = 0; i < n; ++i)
    {
        double const a = phase + 2 * M_PI * i / n;
        GR_Point2d p(cx + radius * std::cos(a), cy + radius * std::sin(a));
        p.Round(kGrid);
        contour.push_back(p);
    }
    return contour;
}

// The star polygon {n/k}: every k-th vertex of a regular n-gon.
Contour Star(int n, int k, double radius)
{
    Contour const ring = RegularPolygon(n, radius);
    Contour contour;
    for (int i = 0; i < n; ++i)
        contour.push_back(ring[static_cast<size_t>(i * k % n)]);
    return contour;
}

class RecordingCallback : public GR_ZVTriangulation::TriangulationCallback
{
public:
    std::vector<GR_Point2d>& GetPolygonPoints() override { return m_points; }
    void PolygonReady() override { m_outlines.push_back(m_points); }

    std::vector<GR_Point2d> m_points;
    std::vector<std::vector<GR_Point2d>> m_outlines;
};
} // namespace

// ---------------------------------------------------------------------------
// Point collection

TEST(GR_ZVTriangulationTest, PointsAreSnappedToTheGrid)
{
    struct Case
    {
        double in, out;
    } const cases[] = {
        {0.0004, 0.0},          {0.0005, kGrid}, {-0.0005, -kGrid}, {1.5 * kGrid, 2 * kGrid},
        {-1.5 * kGrid, -kGrid}, {12.25, 12.25},  {-3.0, -3.0},
    };
    for (Case const& c : cases)
    {
        GR_TriangulationPointCollection points;
        points.BeginPath();
        GR_TriangulationPoint p(c.in, c.in);
        points.AddPoint(p);
        EXPECT_EQ(points[0].m_position, GR_Point2d(c.out, c.out)) << c.in;
        EXPECT_EQ(p.m_position, points[0].m_position) << "the argument is snapped too";
    }
}

TEST(GR_ZVTriangulationTest, RepeatsWithinAPathAreDroppedButAClosingPointIsKept)
{
    GR_TriangulationPointCollection points;
    EXPECT_EQ(points.BeginPath(), 0);
    auto add = [&](double x, double y)
    {
        GR_TriangulationPoint p(x, y);
        return points.AddPoint(p);
    };
    EXPECT_EQ(add(0, 0), 0);
    // The second point equals the first: stored, both flagged.
    EXPECT_EQ(add(0, 0), 1);
    EXPECT_TRUE(points[0].m_coincident);
    EXPECT_TRUE(points[1].m_coincident);
    EXPECT_EQ(add(5, 0), 2);
    EXPECT_EQ(add(5, 0), 0) << "repeat of the previous point";
    EXPECT_EQ(add(5.0001, 0), 0) << "equal once snapped";
    EXPECT_EQ(points.GetSize(), 3);
    EXPECT_FALSE(points[2].m_coincident);
    EXPECT_EQ(add(5, 5), 3);
    EXPECT_EQ(add(0, 0), 4) << "closing point";
    EXPECT_TRUE(points[4].m_coincident);
    points.EndPath();

    // A new path may start on the previous path's last point.
    EXPECT_EQ(points.BeginPath(), 5);
    EXPECT_EQ(add(0, 0), 5);
    EXPECT_EQ(points.GetSize(), 6);
}

TEST(GR_ZVTriangulationTest, PathsBecomeRings)
{
    GR_TriangulationPointCollection points;
    for (Contour const& contour : {Rect(0, 0, 4, 4), Contour{{1, 1}, {2, 1}, {2, 2}}})
    {
        points.BeginPath();
        for (GR_Point2d const& p : contour)
        {
            GR_TriangulationPoint point(p);
            points.AddPoint(point);
        }
        points.EndPath();
    }
    struct Links
    {
        int32_t previous, next;
    } const expected[] = {{3, 1}, {0, 2}, {1, 3}, {2, 0}, {6, 5}, {4, 6}, {5, 4}};
    ASSERT_EQ(points.GetSize(), 7);
    for (int32_t i = 0; i < 7; ++i)
    {
        EXPECT_EQ(points[i].m_previous, expected[i].previous) << i;
        EXPECT_EQ(points[i].m_next, expected[i].next) << i;
    }

    // Ending a path that received no point changes nothing.
    points.BeginPath();
    points.EndPath();
    EXPECT_EQ(points[6].m_next, 4);
}

TEST(GR_ZVTriangulationTest, SweepOrderComparesYThenSmallerXFirst)
{
    struct Case
    {
        GR_Point2d a, b;
        bool less, greater, lessOrEqual, equal;
    } const cases[] = {
        {{0, 0}, {0, 1}, true, false, true, false}, // lower y is later in the sweep
        {{0, 1}, {0, 0}, false, true, false, false},
        {{5, 0}, {0, 0}, true, false, true, false}, // same y: greater x is later
        {{0, 0}, {5, 0}, false, true, false, false},
        {{2, 3}, {2, 3}, false, false, true, true},
        {{-7, 3}, {9, 2}, false, true, false, false},
    };
    for (Case const& c : cases)
    {
        GR_TriangulationPoint const a(c.a), b(c.b);
        EXPECT_EQ(a < b, c.less) << c.a.x << "," << c.a.y;
        EXPECT_EQ(a > b, c.greater) << c.a.x << "," << c.a.y;
        EXPECT_EQ(a <= b, c.lessOrEqual) << c.a.x << "," << c.a.y;
        EXPECT_EQ(a == b, c.equal) << c.a.x << "," << c.a.y;
    }
}

TEST(GR_ZVTriangulationTest, SweepListIsSortedWhateverTheInsertionOrder)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(-6, 6);
    for (int round = 0; round < 20; ++round)
    {
        GR_TriangulationPointCollection points;
        int const paths = 1 + round % 4;
        for (int path = 0; path < paths; ++path)
        {
            points.BeginPath();
            for (int i = 0; i < 30; ++i)
            {
                GR_TriangulationPoint p(coordinate(random) * 0.5, coordinate(random) * 0.25);
                points.AddPoint(p);
            }
            points.EndPath();
        }
        int32_t const size = points.GetSize();
        ASSERT_GT(size, 0);

        std::vector<int32_t> order;
        int32_t previous = -1;
        for (int32_t v = points.GetSweepFirst(); v != -1 && static_cast<int32_t>(order.size()) <= size;
             v = points[v].m_smaller)
        {
            EXPECT_EQ(points[v].m_greater, previous);
            if (previous != -1)
            {
                EXPECT_TRUE(points[previous] > points[v] || points[previous] == points[v]);
            }
            order.push_back(v);
            previous = v;
        }
        EXPECT_EQ(previous, points.GetSweepLast());
        ASSERT_EQ(static_cast<int32_t>(order.size()), size) << "every point once";

        // The coincident flag marks exactly the points sharing a position, and
        // such points are neighbours in the sweep.
        for (size_t k = 0; k < order.size(); ++k)
        {
            GR_TriangulationPoint const& p = points[order[k]];
            bool shared = false;
            for (int32_t other = 0; other < size; ++other)
                shared = shared || (other != order[k] && points[other] == p);
            EXPECT_EQ(p.m_coincident, shared);
            bool const besideEqual =
                (k > 0 && points[order[k - 1]] == p) || (k + 1 < order.size() && points[order[k + 1]] == p);
            EXPECT_EQ(besideEqual, shared);
        }
    }
}

TEST(GR_ZVTriangulationTest, CapacityStartsAt4096AndDoubles)
{
    GR_ZVTriangulation triangulation;
    GR_TriangulationPointCollection& points = triangulation.GetPointCollection();
    EXPECT_EQ(points.GetCapacity(), 4096u);
    EXPECT_EQ(points.GetLastAdded(), -1);
    EXPECT_EQ(points.GetSweepFirst(), -1);
    EXPECT_EQ(points.GetSweepLast(), -1);
    EXPECT_EQ(points.GetPathStart(), 0);

    points.BeginPath();
    for (int i = 0; i < 4097; ++i)
    {
        GR_TriangulationPoint p(i, (i * 37) % 101);
        points.AddPoint(p);
    }
    EXPECT_EQ(points.GetSize(), 4097);
    EXPECT_EQ(points.GetCapacity(), 8192u);

    points.Clear();
    EXPECT_EQ(points.GetSize(), 0);
    EXPECT_EQ(points.GetLastAdded(), -1);
    EXPECT_EQ(points.GetSweepFirst(), -1);
    EXPECT_EQ(points.GetSweepLast(), -1);
    EXPECT_EQ(points.GetPathStart(), 0);
}

// ---------------------------------------------------------------------------
// Triangulate: small inputs and the callback

TEST(GR_ZVTriangulationTest, TwoPointsOrFewerGiveNothing)
{
    for (int count = 0; count <= 2; ++count)
    {
        RecordingCallback callback;
        GR_ZVTriangulation triangulation(&callback);
        Contour contour;
        for (int i = 0; i < count; ++i)
            contour.emplace_back(i, i * i);
        Load(triangulation, {contour});
        triangulation.Triangulate();
        EXPECT_TRUE(triangulation.GetTriangles().empty()) << count;
        EXPECT_TRUE(callback.m_outlines.empty()) << count;
        EXPECT_EQ(triangulation.GetAddedPointCount(), 0);
    }
}

TEST(GR_ZVTriangulationTest, ThreePointsAreOneTriangleAsGiven)
{
    Contour const cases[] = {
        {{0, 0}, {4, 0}, {0, 3}}, // counter-clockwise
        {{0, 0}, {0, 3}, {4, 0}}, // clockwise
        {{0, 0}, {1, 1}, {2, 2}}, // collinear
    };
    for (Contour const& contour : cases)
    {
        RecordingCallback callback;
        GR_ZVTriangulation triangulation(&callback);
        Load(triangulation, {contour});
        triangulation.Triangulate();
        ASSERT_EQ(triangulation.GetTriangles().size(), 1u);
        GR_ZVTriangulation::Triangle const t = triangulation.GetTriangles()[0];
        EXPECT_EQ(t[0], 0);
        EXPECT_EQ(t[1], 1);
        EXPECT_EQ(t[2], 2);
        ASSERT_EQ(callback.m_outlines.size(), 1u);
        EXPECT_EQ(callback.m_outlines[0], contour);
    }
}

TEST(GR_ZVTriangulationTest, ConvexPolygonsGiveNMinusTwoTrianglesEitherWay)
{
    for (int n = 4; n <= 13; ++n)
    {
        for (bool reversed : {false, true})
        {
            Contour contour = RegularPolygon(n, 50);
            if (reversed)
                contour = Reversed(contour);
            RecordingCallback callback;
            GR_ZVTriangulation triangulation(&callback);
            Load(triangulation, {contour});
            triangulation.Triangulate();
            EXPECT_EQ(triangulation.GetTriangles().size(), static_cast<size_t>(n - 2)) << n;
            // One monotone polygon, handed over without a repeated vertex.
            ASSERT_EQ(callback.m_outlines.size(), 1u) << n;
            EXPECT_EQ(callback.m_outlines[0].size(), static_cast<size_t>(n)) << n;
            ExpectSameFill({contour}, "regular " + std::to_string(n));
        }
    }
}

TEST(GR_ZVTriangulationTest, TriangleIndicesAddressTheCollection)
{
    GR_ZVTriangulation triangulation;
    Load(triangulation, {Star(7, 3, 40), Rect(-60, -60, 60, 60)});
    triangulation.Triangulate();
    ASSERT_FALSE(triangulation.GetTriangles().empty());
    for (GR_ZVTriangulation::Triangle const& t : triangulation.GetTriangles())
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(triangulation.GetPointCollection().IsValidIndex(t[k]));
}

TEST(GR_ZVTriangulationTest, ThreeVertexPolygonsAreEmittedInOutlineOrder)
{
    RecordingCallback callback;
    GR_ZVTriangulation triangulation(&callback);
    Contour const first{{0, 0}, {4, 0}, {2, 3}};
    Contour const second{{10, 1}, {12, 5}, {14, 1}};
    Load(triangulation, {first, second});
    triangulation.Triangulate();
    ASSERT_EQ(triangulation.GetTriangles().size(), 2u);
    ASSERT_EQ(callback.m_outlines.size(), 2u);
    GR_TriangulationPointCollection const& points = triangulation.GetPointCollection();
    for (size_t i = 0; i < 2; ++i)
    {
        ASSERT_EQ(callback.m_outlines[i].size(), 3u);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(points[triangulation.GetTriangles()[i][k]].m_position,
                      callback.m_outlines[i][static_cast<size_t>(k)]);
    }
}

TEST(GR_ZVTriangulationTest, IsReusableAcrossContours)
{
    // One triangulator kept across contours gives what a fresh one gives.
    GR_ZVTriangulation reused;
    Shape const shapes[] = {
        {Star(5, 2, 30)}, {Rect(0, 0, 10, 10), Reversed(Rect(2, 2, 8, 8))}, {Star(9, 4, 50)}};
    for (int round = 0; round < 2; ++round)
        for (Shape const& shape : shapes)
        {
            GR_ZVTriangulation fresh;
            Load(fresh, shape);
            fresh.Triangulate();
            Load(reused, shape);
            reused.Triangulate();
            ASSERT_EQ(reused.GetTriangles().size(), fresh.GetTriangles().size());
            for (size_t i = 0; i < fresh.GetTriangles().size(); ++i)
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(reused.GetTriangles()[i][k], fresh.GetTriangles()[i][k]);
            EXPECT_EQ(reused.GetAddedPointCount(), fresh.GetAddedPointCount());
        }
}

// ---------------------------------------------------------------------------
// Crossing resolution

TEST(GR_ZVTriangulationTest, FigureEightGainsItsCrossingOnBothEdges)
{
    GR_ZVTriangulation triangulation;
    Contour const eight{{0, 0}, {10, 10}, {10, 0}, {0, 10}};
    Load(triangulation, {eight});
    testing::internal::CaptureStdout();
    triangulation.Triangulate();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    GR_TriangulationPointCollection const& points = triangulation.GetPointCollection();
    ASSERT_EQ(triangulation.GetAddedPointCount(), 2);
    ASSERT_EQ(points.GetSize(), 6);
    for (int32_t k : {4, 5})
    {
        EXPECT_EQ(points[k].m_position, GR_Point2d(5, 5));
        EXPECT_TRUE(points[k].m_coincident);
    }
    // Each crossing point sits inside one of the two crossing edges.
    std::set<std::pair<int32_t, int32_t>> neighbours;
    for (int32_t k : {4, 5})
        neighbours.insert(SortedPair(points[k].m_previous, points[k].m_next));
    EXPECT_EQ(neighbours, (std::set<std::pair<int32_t, int32_t>>{{0, 1}, {2, 3}}));
    ExpectSameFill({eight}, "figure eight");
}

TEST(GR_ZVTriangulationTest, CrossingRoundedOntoAnEndBreaksOnlyTheOtherEdge)
{
    // The edges cross at (1 - 1/2048, 0), which snaps onto (1, 0): the end of
    // the first edge but inside the second.
    Contour const first{{0, 0}, {1, 0}, {0, -1}};
    Contour const second{{1 - kGrid, kGrid}, {1, -kGrid}, {2, 5}};
    GR_ZVTriangulation triangulation;
    Load(triangulation, {first, second});
    triangulation.Triangulate();
    GR_TriangulationPointCollection const& points = triangulation.GetPointCollection();
    ASSERT_EQ(triangulation.GetAddedPointCount(), 1);
    ASSERT_EQ(points.GetSize(), 7);
    // Every crossing near (1, 0) snaps onto it, so the edges leaving that
    // vertex stay whole as well.
    EXPECT_EQ(points[6].m_position, GR_Point2d(1, 0));
    EXPECT_EQ(SortedPair(points[6].m_previous, points[6].m_next), std::make_pair(3, 4));
    EXPECT_TRUE(points[6].m_coincident);
    EXPECT_TRUE(points[1].m_coincident);
    EXPECT_EQ(points[0].m_next, 1) << "the first edge stays whole";
}

TEST(GR_ZVTriangulationTest, CrossingPointsLieOnTheGridAndNeedNoWarning)
{
    GR_ZVTriangulation triangulation;
    Load(triangulation, {Star(11, 5, 100.3), RegularPolygon(7, 60.7, 3.1, -2.9, 0.35)});
    testing::internal::CaptureStdout();
    triangulation.Triangulate();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    GR_TriangulationPointCollection const& points = triangulation.GetPointCollection();
    int32_t const added = triangulation.GetAddedPointCount();
    EXPECT_GT(added, 11 * 4);
    for (int32_t k = points.GetSize() - added; k < points.GetSize(); ++k)
    {
        GR_Point2d const& p = points[k].m_position;
        EXPECT_EQ(p.x * 1024, std::floor(p.x * 1024));
        EXPECT_EQ(p.y * 1024, std::floor(p.y * 1024));
    }
}

// ---------------------------------------------------------------------------
// Fill under the non-zero winding rule, against GLU and a direct winding count

TEST(GR_ZVTriangulationTest, HolesFollowTheWindingRule)
{
    Contour const outer = Rect(0, 0, 100, 80);
    Contour const hole = Rect(20, 20, 60, 50);
    // A hole running the other way round is left empty; one running the same
    // way has winding number 2 and is filled.
    ExpectSameFill({outer, Reversed(hole)}, "opposite hole");
    ExpectSameFill({Reversed(outer), hole}, "opposite hole, outline clockwise");
    ExpectSameFill({outer, hole}, "same-direction hole");
    ExpectSameFill({Reversed(outer), Reversed(hole)}, "same-direction hole, clockwise");

    std::vector<TrianglePoints> const ring = OurTriangles({outer, Reversed(hole)});
    EXPECT_DOUBLE_EQ(TotalArea(ring), 8000.0 - 1200.0);
    EXPECT_DOUBLE_EQ(TotalArea(OurTriangles({outer, hole})), 8000.0);

    // An island inside the hole is filled again.
    ExpectSameFill({outer, Reversed(hole), Rect(30, 30, 40, 40)}, "island in a hole");
    // Several holes side by side, cut by one sweep line.
    ExpectSameFill({outer, Reversed(Rect(10, 10, 30, 70)), Reversed(Rect(40, 10, 60, 70)),
                    Reversed(Rect(70, 10, 90, 70))},
                   "three holes");
}

TEST(GR_ZVTriangulationTest, SeparateAndOverlappingOutlines)
{
    // Start vertices outside every polygon open their own.
    ExpectSameFill({Rect(0, 0, 10, 10), Rect(20, 5, 30, 15), Rect(40, -5, 50, 5)}, "three apart");
    ExpectSameFill({Rect(0, 0, 10, 10), Rect(5, 5, 15, 15)}, "overlapping same way");
    ExpectSameFill({Rect(0, 0, 10, 10), Reversed(Rect(5, 5, 15, 15))}, "overlapping opposite ways");
    ExpectSameFill({Rect(0, 0, 10, 10), Rect(10, 0, 20, 10)}, "sharing an edge");
    ExpectSameFill({Rect(0, 0, 10, 10), Rect(10, 10, 20, 20)}, "sharing a corner");
    ExpectSameFill({Rect(0, 0, 10, 10), Rect(0, 0, 10, 10)}, "the same square twice");
    ExpectSameFill({Rect(0, 0, 10, 10), Reversed(Rect(0, 0, 10, 10)), Rect(20, 0, 30, 10)},
                   "a square cancelled by its reverse");
}

TEST(GR_ZVTriangulationTest, MergeAndSplitVertices)
{
    // An M: two merge vertices... upside down a W; a comb with many teeth.
    Contour const m{{0, 0}, {0, 10}, {5, 4}, {10, 10}, {15, 4}, {20, 10}, {20, 0}};
    ExpectSameFill({m}, "M");
    ExpectSameFill({Reversed(m)}, "M clockwise");
    Contour w;
    for (GR_Point2d const& p : m)
        w.emplace_back(p.x, -p.y);
    ExpectSameFill({w}, "W");
    ExpectSameFill({Reversed(w)}, "W clockwise");

    Contour comb{{0, 0}, {40, 0}};
    for (int tooth = 8; tooth >= 0; --tooth)
    {
        comb.emplace_back(tooth * 5 + 4, 20 + tooth % 3);
        comb.emplace_back(tooth * 5 + 2, 3 + tooth % 2);
    }
    comb.emplace_back(0, 20);
    ExpectSameFill({comb}, "comb");
    Contour upsideDown;
    for (GR_Point2d const& p : comb)
        upsideDown.emplace_back(p.x, -p.y);
    ExpectSameFill({upsideDown}, "comb upside down");

    // Spirals have a long chain of reflex vertices on one side.
    Contour spiral;
    for (int i = 0; i <= 60; ++i)
    {
        double const a = i * 0.25, r = 10 + 3 * a;
        spiral.emplace_back(std::round(r * std::cos(a) * 64) / 64, std::round(r * std::sin(a) * 64) / 64);
    }
    for (int i = 60; i >= 0; --i)
    {
        double const a = i * 0.25, r = 8 + 3 * a;
        spiral.emplace_back(std::round(r * std::cos(a) * 64) / 64, std::round(r * std::sin(a) * 64) / 64);
    }
    ExpectSameFill({spiral}, "spiral", 96);
}

TEST(GR_ZVTriangulationTest, SelfIntersectingOutlines)
{
    for (auto [n, k] : {std::pair{5, 2}, {7, 2}, {7, 3}, {8, 3}, {9, 4}, {12, 5}})
    {
        Contour const star = Star(n, k, 100);
        ExpectSameFill({star}, "star " + std::to_string(n) + "/" + std::to_string(k));
        ExpectSameFill({Reversed(star)}, "reversed star " + std::to_string(n) + "/" + std::to_string(k));
    }
    // A bow tie and a contour that crosses itself along a run.
    ExpectSameFill({{{0, 0}, {10, 10}, {10, 0}, {0, 10}}}, "bow tie");
    ExpectSameFill({{{0, 0}, {20, 0}, {20, 10}, {5, 10}, {5, -5}, {15, -5}, {15, 5}, {0, 5}}},
                   "loop through itself");
    // The outline turns twice around the centre: winding 2 inside.
    Contour twice;
    for (int i = 0; i < 14; ++i)
    {
        GR_Point2d p(40 * std::cos(i * 4 * M_PI / 14 + 0.1), 40 * std::sin(i * 4 * M_PI / 14 + 0.1));
        twice.push_back(p.Round(kGrid));
    }
    ExpectSameFill({twice}, "double turn");
}

TEST(GR_ZVTriangulationTest, CollinearDuplicateAndHorizontalPoints)
{
    // Points along the edges, repeated points, a closing point equal to the
    // first, and horizontal edges at every vertex.
    ExpectSameFill({{{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}}}, "collinear");
    ExpectSameFill({{{0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 10}, {10, 10}, {0, 10}}}, "duplicates");
    ExpectSameFill({{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}}, "explicitly closed");
    ExpectSameFill({Reversed({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}})}, "explicitly closed clockwise");
    ExpectSameFill(
        {{{0, 0}, {4, 0}, {4, 2}, {8, 2}, {8, 0}, {12, 0}, {12, 6}, {8, 6}, {8, 4}, {4, 4}, {4, 6}, {0, 6}}},
        "stairs of horizontal edges");
    ExpectSameFill({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{10, 0}, {20, 0}, {20, 10}, {10, 10}}},
                   "outlines sharing vertices");
    // A hole touching the outline at one vertex.
    ExpectSameFill({Rect(0, 0, 10, 10), Reversed({{0, 5}, {5, 2}, {8, 5}, {5, 8}})},
                   "hole touching the outline");
    // A vertex touching the inside of another edge.
    ExpectSameFill({{{0, 0}, {10, 0}, {10, 10}, {5, 0}, {0, 10}}}, "vertex on an edge");
    // Spikes: an edge that goes out and straight back.
    ExpectSameFill({{{0, 0}, {10, 0}, {10, 10}, {5, 10}, {5, 15}, {5, 10}, {0, 10}}}, "spike up");
    ExpectSameFill({{{0, 0}, {5, 0}, {5, -5}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}}, "spike down");
    ExpectSameFill({{{0, 0}, {10, 0}, {10, 10}, {5, 10}, {5, 4}, {5, 10}, {0, 10}}}, "slit");
}

TEST(GR_ZVTriangulationTest, ZeroAreaOutlinesCrossingOthersChangeNothing)
{
    // Outlines that run out and back along one line enclose nothing, also
    // where they cross other outlines or end on their vertices.
    Shape const cases[] = {
        {{{0, 4}, {8, 6}}, {{7, 7}, {0, 2}, {4, 5}}},         // two points, through a vertex
        {{{7, 0}, {3, 8}}, {{0, 0}, {5, 5}, {8, 0}}},         // two points, ending on a vertex
        {{{7, 0}, {5, 4}, {3, 8}}, {{0, 0}, {5, 5}, {8, 0}}}, // three collinear points
        {{{4, 6}, {4, 2}, {4, 3}}, {{1, 5}, {5, 1}, {8, 4}}},
        {{{7, 8}, {5, 2}, {3, 1}, {5, 4}, {5, 2}, {5, 3}}}, // a run traced back inside a triangle
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        testing::internal::CaptureStdout();
        ExpectSameFill(cases[i], "zero-area case " + std::to_string(i));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << i;
    }
}

TEST(GR_ZVTriangulationTest, MalformedInputGivesValidIndicesOnly)
{
    // Paths never closed, points outside any path, and coordinates that are
    // not numbers or not finite: whatever comes out must address the points.
    auto feed = [](GR_ZVTriangulation& triangulation, int variant)
    {
        GR_TriangulationPointCollection& points = triangulation.GetPointCollection();
        points.Clear();
        auto add = [&](double x, double y)
        {
            GR_TriangulationPoint p(x, y);
            points.AddPoint(p);
        };
        switch (variant)
        {
        case 0: // a square never closed
            points.BeginPath();
            add(0, 0), add(10, 0), add(10, 10), add(0, 10);
            break;
        case 1: // points without any path, then a closed one
            add(0, 0), add(10, 0), add(5, 5);
            points.BeginPath();
            add(0, 1), add(10, 1), add(10, 11);
            points.EndPath();
            break;
        case 2:
            points.BeginPath();
            add(0, 0), add(NAN, 3), add(10, 0), add(4, NAN), add(2, 8);
            points.EndPath();
            break;
        case 3:
            points.BeginPath();
            add(0, 0), add(INFINITY, 3), add(10, -INFINITY), add(-INFINITY, 5), add(2, 8);
            points.EndPath();
            break;
        case 4:
            points.BeginPath();
            add(1e300, 0), add(-1e300, 1e300), add(0, -1e300), add(1, 1);
            points.EndPath();
            break;
        case 5: // one-point rings beside a triangle
            for (GR_Point2d const& p : Contour{{3, 3}, {1, 1}, {3, 3}})
            {
                points.BeginPath();
                add(p.x, p.y);
                points.EndPath();
            }
            points.BeginPath();
            add(0, 0), add(9, 0), add(0, 9);
            points.EndPath();
            break;
        }
    };
    GR_ZVTriangulation reused;
    for (int variant = 0; variant <= 5; ++variant)
    {
        GR_ZVTriangulation fresh;
        for (GR_ZVTriangulation* triangulation : {&fresh, &reused})
        {
            feed(*triangulation, variant);
            triangulation->Triangulate();
            for (GR_ZVTriangulation::Triangle const& t : triangulation->GetTriangles())
                for (int k = 0; k < 3; ++k)
                    EXPECT_TRUE(triangulation->GetPointCollection().IsValidIndex(t[k])) << variant;
        }
    }
    // The reused triangulator still works normally afterwards.
    Load(reused, {Rect(0, 0, 10, 10)});
    reused.Triangulate();
    EXPECT_EQ(reused.GetTriangles().size(), 2u);
}

TEST(GR_ZVTriangulationTest, RandomPolygonsMatchTheReference)
{
    // Small integer coordinates give many crossings, collinear runs and
    // repeated points.
    std::mt19937 random(2024);
    for (int round = 0; round < 300; ++round)
    {
        std::uniform_int_distribution<int> coordinate(0, round < 150 ? 8 : 40);
        Shape shape;
        int const contours = 1 + round % 3;
        for (int c = 0; c < contours; ++c)
        {
            Contour contour;
            int const size = 3 + static_cast<int>(random() % 8);
            for (int i = 0; i < size; ++i)
                contour.emplace_back(coordinate(random), coordinate(random));
            shape.push_back(contour);
        }
        ExpectSameFill(shape, "random " + std::to_string(round), 32, false);
        if (HasFailure())
            break;
    }
}

} // namespace gr_zv_triangulation_test
#undef CALLBACK
