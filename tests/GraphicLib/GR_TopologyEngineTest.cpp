#include "GR_TopologyEngine.h"

#include "CpuStopwatch.h"
#include "DrawingTestSupport.h"
#include "GR_Contour.h"
#include "GR_Joint.h"
#include "GR_Layer.h"
#include "GR_SharedPath.h"
#include "GR_VectorStroke.h"
#include "VectorEditTestSupport.h"

#include <CGAL/Arr_segment_traits_2.h>
#include <CGAL/Arrangement_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace gr_topology_engine_test
{

using namespace drawing_test;

namespace
{

constexpr int kNone = -1;

UT_SharedPtr<GR_Color> Colour(int id)
{
    return id == kNone ? UT_SharedPtr<GR_Color>() : GR_Color::CreateWith(CM_ColorId_t(id));
}

int IdOf(UT_SharedPtr<GR_Color> const& colour)
{
    return colour ? static_cast<int>(colour->GetColorID().GetLowWord()) : kNone;
}

// A stroke of a scenario: a polyline, its line type and the colour ids of side 0 (right) and side 1 (left).
struct StrokeSpec
{
    std::vector<GR_Point2d> points;
    GR_LineStyle::LineType type = GR_LineStyle::Thick;
    int right = kNone;
    int left = kNone;
    // Curved strokes give their points here instead, with their on-curve flags.
    std::vector<std::pair<GR_Point2d, bool>> curve = {};
};

StrokeSpec Curve(std::vector<std::pair<GR_Point2d, bool>> const& points, int inside)
{
    StrokeSpec spec;
    spec.curve = points;
    spec.left = inside;
    return spec;
}

// A counter-clockwise circle of four cubic pieces, as (point, on curve) pairs.
std::vector<std::pair<GR_Point2d, bool>> Circle(GR_Point2d c, double r)
{
    double const k = 0.5523 * r; // control distance of a quarter circle
    return {{{c.x + r, c.y}, true}, {{c.x + r, c.y + k}, false}, {{c.x + k, c.y + r}, false},
            {{c.x, c.y + r}, true}, {{c.x - k, c.y + r}, false}, {{c.x - r, c.y + k}, false},
            {{c.x - r, c.y}, true}, {{c.x - r, c.y - k}, false}, {{c.x - k, c.y - r}, false},
            {{c.x, c.y - r}, true}, {{c.x + k, c.y - r}, false}, {{c.x + r, c.y - k}, false},
            {{c.x + r, c.y}, true}};
}

// A closed counter-clockwise rectangle: side 1 (left) is its inside.
StrokeSpec Box(double x0, double y0, double x1, double y1, int inside, int outside = kNone,
               GR_LineStyle::LineType type = GR_LineStyle::Thick)
{
    return StrokeSpec{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}, type, outside, inside};
}

StrokeSpec Line(GR_Point2d a, GR_Point2d b, int right = kNone, int left = kNone)
{
    return StrokeSpec{{a, b}, GR_LineStyle::Thick, right, left};
}

GR_BezierPath2d PathOf(std::vector<GR_Point2d> const& points)
{
    GR_BezierPath2d path;
    for (GR_Point2d const& p : points)
        path.Append(p, true);
    return path;
}

void RunBatch(GR_Layer& layer, std::vector<StrokeSpec> const& specs, int fillType)
{
    std::vector<GR_VectorStroke*> batch;
    for (StrokeSpec const& spec : specs)
    {
        GR_BezierPath2d path = PathOf(spec.points);
        for (auto const& [point, onCurve] : spec.curve)
            path.Append(point, onCurve);
        batch.push_back(layer.InsertStroke(Stroke(path, GR_LineStyle(spec.type, CM_ColorId_t(0), 1.0f, true),
                                                  Colour(spec.right), Colour(spec.left))));
    }
    GR_TopologyEngine::EndBatch(layer, batch, fillType);
}

struct Probe
{
    GR_Point2d point;
    int colour;
};

struct Scenario
{
    std::string name;
    std::vector<std::vector<StrokeSpec>> batches;
    int fillTypeOfLast;
    int insideContours;
    std::vector<Probe> probes;
};

// The paths as strokes of one layer, built: the ring of the joint at the origin must be the order worked out
// from the pieces' own tangents and middles, stroke by stroke (clockwise by the direction each end leaves in,
// of ends leaving the same way the one turning left first, equal ends in the strokes' order).
void ExpectTheRingAtTheOriginFollowsThePieces(std::vector<GR_BezierPath2d> const& paths)
{
    GR_Layer layer(nullptr, GR_Layer::eGenericLayer);
    for (GR_BezierPath2d const& path : paths)
    {
        GR_StrokeData data;
        data.SetPath(path);
        data.SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(0), 1.0f, true));
        layer.InsertStroke(data);
    }
    layer.UpdateTopology();
    GR_Joint const* centre = nullptr;
    for (auto const& joint : layer.GetJoints())
        if (joint->GetPosition() == GR_Point2d(0.0, 0.0))
            centre = joint.get();
    ASSERT_NE(centre, nullptr);
    struct End
    {
        double angle;
        double turn;
        std::size_t stroke;
    };
    std::vector<End> expected;
    for (std::size_t i = 0; i < paths.size(); ++i)
    {
        GR_Bezier2d piece(3, GR_Constants::Closed, GR_Constants::Closed);
        paths[i].GetBezier(0, piece);
        bool const leaving = paths[i].GetFromPoint() == GR_Point2d(0.0, 0.0);
        GR_Point2d const from = leaving ? paths[i].GetFromPoint() : paths[i].GetToPoint();
        GR_Vector2d const further = piece.Evaluate(0.5) - from;
        GR_Vector2d const tangent = leaving ? piece.GetFromTangent() : -piece.GetToTangent();
        double const a = std::atan2(tangent.y, tangent.x);
        double turn = std::atan2(further.y, further.x) - a;
        if (turn > M_PI)
            turn -= 2.0 * M_PI;
        if (turn <= -M_PI)
            turn += 2.0 * M_PI;
        expected.push_back(End{a, turn, i});
    }
    std::stable_sort(expected.begin(), expected.end(),
                     [](End const& a, End const& b)
                     { return a.angle != b.angle ? a.angle > b.angle : a.turn > b.turn; });
    std::vector<GR_VectorStroke*> strokes(layer.GetStrokes().begin(), layer.GetStrokes().end());
    std::span<GR_StrokeAccess const> const ring = centre->GetRing();
    ASSERT_EQ(ring.size(), expected.size());
    for (std::size_t k = 0; k < ring.size(); ++k)
        EXPECT_EQ(ring[k].stroke, strokes[expected[k].stroke]) << k;
}

} // namespace

// Small drawings, batch after batch, and the fills found at probe points afterwards.
TEST(GR_TopologyEngineTest, FillScenarios)
{
    ScopedEngine engine;
    int const red = 5;
    int const blue = 6;
    int const green = 7;
    int const eraser = 1;
    std::vector<Scenario> const scenarios = {
        {"brush outline fills its inside",
         {{Box(0, 0, 10, 10, red)}},
         1,
         1,
         {{{5, 5}, red}, {{20, 5}, kNone}}},
        {"colourless cut splits a fill into two",
         {{Box(0, 0, 10, 10, red)}, {Line({5, -2}, {5, 12})}},
         1,
         2,
         {{{2, 5}, red}, {{8, 5}, red}, {{5.5, 11}, kNone}}},
        {"eraser unpaints what it covers",
         {{Box(0, 0, 10, 10, red)}, {Box(3, 3, 7, 7, eraser, kNone, GR_LineStyle::NoLine)}},
         1,
         2,
         {{{5, 5}, kNone}, {{1, 1}, red}}},
        // The erased part and the part outside stay regions of their own: both unpainted.
        {"eraser across an edge",
         {{Box(0, 0, 10, 10, red)}, {Box(8, 3, 12, 7, eraser, kNone, GR_LineStyle::NoLine)}},
         1,
         3,
         {{{9, 5}, kNone}, {{11, 5}, kNone}, {{5, 5}, red}}},
        {"later stroke wins in one batch",
         {{Box(0, 0, 10, 10, red), Box(5, 5, 15, 15, blue)}},
         1,
         3,
         {{{2, 2}, red}, {{7, 7}, blue}, {{12, 12}, blue}}},
        {"later batch wins",
         {{Box(5, 5, 15, 15, blue)}, {Box(0, 0, 10, 10, red)}},
         1,
         3,
         {{{2, 2}, red}, {{7, 7}, red}, {{12, 12}, blue}}},
        {"fill type 1 keeps old colour where the new side has none",
         {{Box(0, 0, 10, 10, red)}, {Line({5, -2}, {5, 12}, kNone, green)}},
         1,
         2,
         {{{2, 5}, green}, {{8, 5}, red}}},
        {"fill type 3 follows the new sides, none included",
         {{Box(0, 0, 10, 10, red)}, {Line({5, -2}, {5, 12}, kNone, green)}},
         3,
         2,
         {{{2, 5}, green}, {{8, 5}, kNone}}},
        {"boxes side by side share their edge",
         {{Box(0, 0, 10, 10, red), Box(10, 0, 20, 10, blue)}},
         1,
         2,
         {{{5, 5}, red}, {{15, 5}, blue}}},
        {"a colourless line along an edge keeps both fills",
         {{Box(0, 0, 10, 10, red), Box(10, 0, 20, 10, blue)}, {Line({10, -5}, {10, 15})}},
         1,
         2,
         {{{5, 5}, red}, {{15, 5}, blue}}},
        {"edges overlapping in part",
         {{Box(0, 0, 10, 10, red), Box(5, 10, 15, 20, blue)}},
         1,
         2,
         {{{5, 5}, red}, {{10, 15}, blue}, {{2, 15}, kNone}}},
        {"a curved outline fills its inside",
         {{Curve(Circle({0, 0}, 10), red)}},
         1,
         1,
         {{{0, 0}, red}, {{9.5, 9.5}, kNone}}},
        {"a line cuts a curved fill in two",
         {{Curve(Circle({0, 0}, 10), red)}, {Line({0, -12}, {0, 12})}},
         1,
         2,
         {{{-5, 0}, red}, {{5, 0}, red}}},
        {"a figure of eight fills both loops",
         {{StrokeSpec{{{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}}, GR_LineStyle::Thick, red, red}}},
         1,
         2,
         {{{2, 5}, red}, {{8, 5}, red}, {{5, 8}, kNone}}},
        {"a colourless ring inside a fill keeps the fill",
         {{Box(0, 0, 10, 10, red)}, {Box(3, 3, 7, 7, kNone)}},
         1,
         2,
         {{{5, 5}, red}, {{1, 1}, red}}},
    };
    for (Scenario const& s : scenarios)
    {
        SCOPED_TRACE(s.name);
        GR_Layer layer(nullptr, GR_Layer::eBrushLayer);
        for (std::size_t b = 0; b < s.batches.size(); ++b)
            RunBatch(layer, s.batches[b], b + 1 == s.batches.size() ? s.fillTypeOfLast : 1);
        EXPECT_EQ(CountRegions(layer).insides, s.insideContours);
        for (Probe const& p : s.probes)
        {
            GR_Contour* c = layer.FindContainingContour(p.point);
            EXPECT_EQ(c ? IdOf(c->GetInsideColor()) : kNone, p.colour) << p.point.x << "," << p.point.y;
        }
    }
}

TEST(GR_TopologyEngineTest, PaintLayerSurvivesItsBatch)
{
    ScopedEngine engine;
    GR_Layer layer(nullptr, GR_Layer::ePaintLayer);
    RunBatch(layer, {Box(0, 0, 10, 10, kNone, kNone, GR_LineStyle::NoLine)}, 1);
    ASSERT_EQ(layer.GetStrokeCount(), 1u);
    EXPECT_EQ(layer.GetContourCount(), 2);
    GR_Contour* inside = layer.FindContainingContour(GR_Point2d(5, 5));
    ASSERT_NE(inside, nullptr);
    EXPECT_FALSE(inside->GetInsideColor());
}

TEST(GR_TopologyEngineTest, CleanupDropsInvisibleStrokesThatSeparateNothing)
{
    ScopedEngine engine;
    // An invisible cut between two halves of one colour, and an invisible dangling line inside.
    GR_Layer layer(nullptr, GR_Layer::eGenericLayer);
    RunBatch(layer, {Box(0, 0, 10, 10, 5)}, 1);
    std::vector<StrokeSpec> cuts = {Line({5, 0}, {5, 10}), Line({1, 1}, {2, 2})};
    for (StrokeSpec& c : cuts)
        c.type = GR_LineStyle::NoLine;
    RunBatch(layer, cuts, 1);
    EXPECT_EQ(CountRegions(layer).insides, 1);
    for (GR_VectorStroke* s : layer.GetStrokes())
        EXPECT_NE(s->GetLineStyle().GetLineType(), GR_LineStyle::NoLine);
    // Boundary copies that bound something become plain boundaries.
    GR_Layer copies(nullptr, GR_Layer::ePaintLayer);
    RunBatch(copies, {Box(0, 0, 10, 10, kNone, kNone, GR_LineStyle::BoundaryCopy)}, 1);
    ASSERT_EQ(copies.GetStrokeCount(), 1u);
    EXPECT_EQ(copies.GetStrokes().front()->GetLineStyle().GetLineType(), GR_LineStyle::NoLine);
}

TEST(GR_TopologyEngineTest, CleanupDropsTwentyThousandStrokesAtOnce)
{
    ScopedEngine engine;
    // Twenty thousand invisible dashes inside one fill separate nothing: the cleanup drops them all, in one
    // pass over the layer rather than one walk of it per dash.
    GR_Layer layer(nullptr, GR_Layer::eGenericLayer);
    RunBatch(layer, {Box(0, 0, 1000, 500, 5)}, 1);
    std::vector<StrokeSpec> dashes;
    for (int row = 0; row < 100; ++row)
        for (int column = 0; column < 200; ++column)
        {
            dashes.push_back(
                Line({column * 4.0 + 100, row * 4.0 + 50}, {column * 4.0 + 101, row * 4.0 + 50}));
            dashes.back().type = GR_LineStyle::NoLine;
        }
    test_support::CpuStopwatch const stopwatch;
    RunBatch(layer, dashes, 1);
    EXPECT_LT(stopwatch.Elapsed(), std::chrono::seconds(10));
    EXPECT_EQ(layer.GetStrokeCount(), 1u) << "only the box is left";
    EXPECT_EQ(CountRegions(layer).insides, 1);
}

TEST(GR_TopologyEngineTest, CrossingsSplitAtRoundedPointsIntoClockwiseJoints)
{
    ScopedEngine engine;
    GR_Layer layer(nullptr, GR_Layer::eGenericLayer);
    // Crossing at (21/13, 21/13 * 3/7 ...): off the grid, so the point must be rounded.
    RunBatch(layer, {Line({0, 0}, {7, 3}), Line({0, 3}, {5, -1})}, 1);
    ASSERT_EQ(layer.GetStrokeCount(), 4u);
    layer.UpdateTopology();
    GR_Joint const* centre = nullptr;
    for (auto const& joint : layer.GetJoints())
        if (joint->GetJointDegree() == 4)
            centre = joint.get();
    ASSERT_NE(centre, nullptr);
    GR_Point2d const p = centre->GetPosition();
    EXPECT_EQ(p.x * 1024.0, std::round(p.x * 1024.0));
    EXPECT_EQ(p.y * 1024.0, std::round(p.y * 1024.0));
    // Every piece ends exactly on the joint point, and the ring turns clockwise.
    double previous = 10.0;
    int wraps = 0;
    for (GR_StrokeAccess const& end : centre->GetRing())
    {
        EXPECT_EQ(end.GetJointPosition(), p);
        GR_Vector2d const leaving =
            end.extremity == GR_StrokeEnd::Start ? end.GetTangent() : -end.GetTangent();
        double const angle = std::atan2(leaving.y, leaving.x);
        if (angle > previous)
            ++wraps;
        previous = angle;
    }
    EXPECT_EQ(wraps, 0);
    // A cross of open lines encloses nothing.
    EXPECT_EQ(CountRegions(layer).insides, 0);
}

// The ends at a joint go round it clockwise by the direction each leaves in, as the curve's own tangents give
// it, and of ends leaving the same way the one turning left first comes first; equal ends keep the strokes'
// order. Fans of few and of many curved ends, some arriving and some leaving, some sharing a tangent.
TEST(GR_TopologyEngineTest, JointRingsFollowTheCurvesTangentsClockwise)
{
    ScopedEngine engine;
    for (int const count : {2, 3, 5, 8, 9, 14})
    {
        SCOPED_TRACE(count);
        std::vector<GR_BezierPath2d> paths;
        for (int i = 0; i < count; ++i)
        {
            // Directions in pairs round the compass. A short curve is flat enough to take its chord as its
            // tangent, so the two of a short pair, ending on one line and bulging to either side of it, leave
            // in the very same direction and only their turns tell them apart; longer ones are halved first.
            static GR_Vector2d const compass[] = {{1, 0}, {0, 1},  {-1, 0},  {0, -1},
                                                  {2, 1}, {-1, 2}, {-2, -1}, {1, -2}};
            GR_Vector2d const d = compass[(i / 2) % 8];
            GR_Vector2d const n(-d.y, d.x);
            double const bend = (i % 2 ? -1.5 : 1.5) * (1 + (i / 2) % 2);
            double const length = (i / 2) % 3 == 2 ? 30.0 + 5.0 * i : (i % 2 ? 6.0 : 9.0);
            GR_Point2d const o(0.0, 0.0);
            GR_Point2d const c1 = o + d * (length / 3.0) + n * bend;
            GR_Point2d const c2 = o + d * (2.0 * length / 3.0) + n * bend;
            GR_Point2d const end = o + d * length;
            GR_BezierPath2d path;
            // Every third stroke arrives at the joint instead of leaving it.
            bool const arriving = i % 3 == 2;
            std::vector<GR_Point2d> const points =
                arriving ? std::vector<GR_Point2d>{end, c2, c1, o} : std::vector<GR_Point2d>{o, c1, c2, end};
            for (std::size_t k = 0; k < points.size(); ++k)
                path.Append(points[k], k == 0 || k + 1 == points.size());
            paths.push_back(path);
        }
        ExpectTheRingAtTheOriginFollowsThePieces(paths);
    }
}

// Lines, quadratics and cubics at one joint, leaving or arriving, some pairs leaving in one direction and
// told apart by their turns only, others each in a direction of its own: the ring is the order of the pieces'
// own tangents and middles, end for end.
TEST(GR_TopologyEngineTest, JointRingsOfLinesQuadraticsAndCubicsFollowTheirTangents)
{
    ScopedEngine engine;
    struct Case
    {
        char const* name;
        int count;
        // Whether the two strokes of each pair leave in one direction (else each takes its own).
        bool paired;
    };
    for (Case const& c :
         {Case{"two", 2, false}, Case{"three apart", 3, false}, Case{"four paired", 4, true},
          Case{"seven apart", 7, false}, Case{"eight paired", 8, true}, Case{"twelve paired", 12, true}})
    {
        SCOPED_TRACE(c.name);
        std::vector<GR_BezierPath2d> paths;
        for (int i = 0; i < c.count; ++i)
        {
            static GR_Vector2d const compass[] = {{1, 0},   {0, 1},  {-1, 0}, {0, -1}, {2, 1},   {-1, 2},
                                                  {-2, -1}, {1, -2}, {3, 1},  {-1, 3}, {-3, -1}, {1, -3}};
            GR_Vector2d const d = compass[(c.paired ? i / 2 : i) % 12];
            GR_Vector2d const n(-d.y, d.x);
            int const degree = 1 + i % 3;
            double const bend = degree == 1 ? 0.0 : (i % 2 ? 2.0 : -2.0) * (1 + i % 4);
            double const length = i % 4 == 3 ? 40.0 + 3.0 * i : 7.0 + i;
            GR_Point2d const o(0.0, 0.0);
            std::vector<GR_Point2d> points{o};
            if (degree == 2)
                points.push_back(o + d * (length / 2.0) + n * bend);
            if (degree == 3)
            {
                points.push_back(o + d * (length / 3.0) + n * bend);
                points.push_back(o + d * (2.0 * length / 3.0) + n * (0.5 * bend));
            }
            points.push_back(o + d * length);
            // Half the strokes, long ones among them, arrive at the joint instead of leaving it.
            if (i % 4 >= 2)
                std::reverse(points.begin(), points.end());
            GR_BezierPath2d path;
            for (std::size_t k = 0; k < points.size(); ++k)
                path.Append(points[k], k == 0 || k + 1 == points.size());
            paths.push_back(path);
        }
        ExpectTheRingAtTheOriginFollowsThePieces(paths);
    }
}

TEST(GR_TopologyEngineTest, StrokesSharingAPathSplitTheSameWay)
{
    ScopedEngine engine;
    GR_Layer brush(nullptr, GR_Layer::eBrushLayer);
    GR_Layer paint(nullptr, GR_Layer::ePaintLayer);
    GR_VectorStroke* original = brush.InsertStroke(
        Stroke(PathOf({{0, 0}, {10, 0}}), GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(0), 1.0f, true)));
    paint.InsertStroke(std::make_unique<GR_VectorStroke>(original->GetSharedPath(), GR_StrokeData()));
    RunBatch(brush, {Line({4, -3}, {4, 3})}, 1);
    ASSERT_EQ(brush.GetStrokeCount(), 4u);
    ASSERT_EQ(paint.GetStrokeCount(), 2u);
    // Each piece of the paint layer stands on the path data of a piece of the brush layer.
    for (GR_VectorStroke* s : paint.GetStrokes())
    {
        std::set<GR_VectorStroke*> sharers;
        s->GetSharingStrokes(sharers);
        EXPECT_EQ(sharers.size(), 2u);
    }
    EXPECT_EQ(paint.GetStrokes().front()->Tail(), GR_Point2d(4, 0));
}

TEST(GR_TopologyEngineTest, IslandsNestInTheInsideContourAroundThem)
{
    ScopedEngine engine;
    GR_Layer layer(nullptr, GR_Layer::eBrushLayer);
    // A square, an island in it, a lake in the island, and a square beside all of them.
    RunBatch(layer,
             {Box(0, 0, 30, 30, 5), Box(10, 10, 20, 20, 6), Box(13, 13, 17, 17, 7), Box(40, 0, 50, 10, 8)},
             1);
    GR_Contour* lake = layer.FindContainingContour(GR_Point2d(15, 15));
    GR_Contour* island = layer.FindContainingContour(GR_Point2d(11, 11));
    GR_Contour* outer = layer.FindContainingContour(GR_Point2d(5, 5));
    ASSERT_TRUE(lake && island && outer);
    EXPECT_EQ(IdOf(lake->GetInsideColor()), 7);
    EXPECT_EQ(IdOf(island->GetInsideColor()), 6);
    EXPECT_EQ(lake->GetParentComponent()->GetParent(), island);
    EXPECT_EQ(island->GetParentComponent()->GetParent(), outer);
    EXPECT_EQ(outer->GetParentComponent()->GetParent(), nullptr);
    EXPECT_EQ(IdOf(layer.FindContainingContour(GR_Point2d(45, 5))->GetInsideColor()), 8);
    // The lazy builder rebuilds the same tree from the strokes alone.
    layer.ClearTopology();
    GR_TopologyEngine::BuildTopology(layer);
    EXPECT_EQ(layer.GetContourCount(), 8);
    EXPECT_EQ(IdOf(layer.FindContainingContour(GR_Point2d(15, 15))->GetInsideColor()), 7);

    // A ring whose stroke starts level with an island to its right: the island nests in the ring, whose
    // own inside does not hold it. Built by a batch and again by the lazy builder.
    GR_Layer ringLayer(nullptr, GR_Layer::eBrushLayer);
    StrokeSpec const ring{
        {{0, 15}, {0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 15}}, GR_LineStyle::Thick, kNone, 5};
    RunBatch(ringLayer, {ring, Box(10, 12, 20, 18, 6)}, 1);
    for (int build = 0; build < 2; ++build)
    {
        if (build == 1)
        {
            ringLayer.ClearTopology();
            GR_TopologyEngine::BuildTopology(ringLayer);
        }
        EXPECT_EQ(ringLayer.GetContourCount(), 4) << build;
        GR_Contour* const around = ringLayer.FindContainingContour(GR_Point2d(5, 5));
        GR_Contour* const held = ringLayer.FindContainingContour(GR_Point2d(15, 15));
        ASSERT_TRUE(around && held) << build;
        EXPECT_EQ(IdOf(around->GetInsideColor()), 5) << build;
        EXPECT_EQ(IdOf(held->GetInsideColor()), 6) << build;
        EXPECT_EQ(held->GetParentComponent()->GetParent(), around) << build;
    }
}

namespace
{
using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using Traits = CGAL::Arr_segment_traits_2<Kernel>;
using Arrangement = CGAL::Arrangement_2<Traits>;

// Random segments with end points on a coarse grid, so that crossings are exact enough for both.
std::vector<std::pair<GR_Point2d, GR_Point2d>> RandomSegments(unsigned seed, int count, int span = 64)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> coordinate(0, span);
    std::vector<std::pair<GR_Point2d, GR_Point2d>> segments;
    while (static_cast<int>(segments.size()) < count)
    {
        GR_Point2d const a(coordinate(random), coordinate(random));
        GR_Point2d const b(coordinate(random), coordinate(random));
        if (a != b)
            segments.push_back({a, b});
    }
    return segments;
}
} // namespace

// The arrangement library's faces and holes on the same segments: one inside contour per bounded face, one
// component per connected part, nested where the library puts a hole inside a bounded face.
TEST(GR_TopologyEngineTest, FacesAndNestingMatchAnArrangementOracle)
{
    ScopedEngine engine;
    // On a wide grid the segments cross in general position; on a narrow one many share end points, pass
    // through each other's ends and lie along each other.
    for (int span : {64, 6})
        for (unsigned seed : {1u, 2u, 3u, 4u, 5u})
        {
            SCOPED_TRACE(std::to_string(span) + "/" + std::to_string(seed));
            auto const segments = RandomSegments(seed, span == 6 ? 30 : 12, span);
            GR_Layer layer(nullptr, GR_Layer::eGenericLayer);
            std::vector<StrokeSpec> specs;
            Arrangement arrangement;
            for (auto const& [a, b] : segments)
            {
                specs.push_back(Line(a, b));
                CGAL::insert(arrangement,
                             Traits::Segment_2(Kernel::Point_2(a.x, a.y), Kernel::Point_2(b.x, b.y)));
            }
            RunBatch(layer, specs, 1);
            RegionCounts const ours = CountRegions(layer);
            RegionCounts const oracle = CountArrangementRegions(segments);
            EXPECT_EQ(ours.insides, oracle.insides);
            EXPECT_EQ(ours.components, oracle.components);
            EXPECT_EQ(ours.nested, oracle.nested);
            EXPECT_EQ(layer.GetJoints().size(), arrangement.number_of_vertices());
        }
}

// Layers with nothing to build on: no strokes, a single point, a batch naming a stroke the layer lost.
TEST(GR_TopologyEngineTest, DegenerateBatchesBuildNothing)
{
    ScopedEngine engine;
    GR_Layer empty(nullptr, GR_Layer::eGenericLayer);
    GR_TopologyEngine::EndBatch(empty, {}, 1);
    EXPECT_EQ(empty.GetContourCount(), 0);
    EXPECT_TRUE(empty.GetJoints().empty());

    GR_Layer dot(nullptr, GR_Layer::eGenericLayer);
    GR_VectorStroke* point = dot.InsertStroke(Stroke(PathOf({{1, 1}})));
    GR_TopologyEngine::EndBatch(dot, {point}, 1);
    EXPECT_EQ(dot.GetStrokeCount(), 1u);
    EXPECT_EQ(dot.GetContourCount(), 0);

    GR_Layer layer(nullptr, GR_Layer::eGenericLayer);
    GR_VectorStroke* gone = layer.InsertStroke(Stroke(PathOf({{0, 0}, {5, 5}})));
    std::unique_ptr<GR_VectorStroke> taken = layer.TakeStroke(gone);
    RunBatch(layer, {Box(0, 0, 10, 10, 5)}, 1);
    EXPECT_EQ(CountRegions(layer).insides, 1);
    GR_TopologyEngine::EndBatch(layer, {taken.get()}, 1);
    EXPECT_EQ(CountRegions(layer).insides, 1);
}

namespace
{
// A shape of four cubic sides bulging out of a square, counter-clockwise, as one closed stroke.
StrokeSpec Bulged(GR_Point2d c, double half, double bulge, int inside)
{
    GR_Point2d const corners[4] = {{c.x - half, c.y - half},
                                   {c.x + half, c.y - half},
                                   {c.x + half, c.y + half},
                                   {c.x - half, c.y + half}};
    std::vector<std::pair<GR_Point2d, bool>> points;
    for (int k = 0; k < 4; ++k)
    {
        GR_Point2d const a = corners[k];
        GR_Point2d const b = corners[(k + 1) % 4];
        double const nx = (b.y - a.y) / (2 * half);
        double const ny = -(b.x - a.x) / (2 * half);
        points.push_back({a, true});
        points.push_back({{a.x + (b.x - a.x) / 3 + nx * bulge, a.y + (b.y - a.y) / 3 + ny * bulge}, false});
        points.push_back(
            {{a.x + 2 * (b.x - a.x) / 3 + nx * bulge, a.y + 2 * (b.y - a.y) / 3 + ny * bulge}, false});
    }
    points.push_back({corners[0], true});
    return Curve(points, inside);
}

// Every contour in layer order: outline or inside, its inside colour, and the place of its parent.
std::string TreeOf(GR_Layer const& layer)
{
    std::vector<GR_Contour const*> seen;
    std::string tree;
    for (GR_Contour* c = layer.GetContourBegin(); c; c = layer.GetNextContour(c, false))
    {
        auto const parent = std::find(seen.begin(), seen.end(), c->GetParent());
        tree += (c->IsOutlineContour() ? "o" : "i") + std::to_string(IdOf(c->GetInsideColor())) + "^" +
                std::to_string(parent == seen.end() ? -1 : parent - seen.begin()) + " ";
        seen.push_back(c);
    }
    return tree;
}
} // namespace

// Rows of curved shapes with islands and lakes, a wavy line across a row and rings side by side: the rays
// that nest components pass above, below and through many strokes before they meet one. The regions, their
// colours and their nesting are pinned, for the batch and for the build of a drawing just read.
TEST(GR_TopologyEngineTest, CurvedDrawingsKeepTheirRegionsAndNesting)
{
    ScopedEngine engine;
    struct Drawing
    {
        std::string name;
        std::vector<StrokeSpec> strokes;
        std::string tree;
    };
    std::vector<StrokeSpec> grid;
    for (int i = 0; i < 24; ++i)
    {
        GR_Point2d const c((i % 8) * 60.0, (i / 8) * 60.0);
        grid.push_back(Bulged(c, 12.0 + 4.0 * (i % 3), 6.0 + 2.0 * (i % 4), 2 + i % 5));
        if (i % 3 == 0)
            grid.push_back(Bulged(GR_Point2d(c.x + 3.0, c.y - 2.0), 6.0, 2.0, 10 + i % 4));
        if (i % 6 == 0)
            grid.push_back(Bulged(GR_Point2d(c.x + 3.0, c.y - 2.0), 2.5, 1.0, 20));
    }
    std::vector<StrokeSpec> wavy = grid;
    std::vector<std::pair<GR_Point2d, bool>> wave;
    for (int k = 0; k <= 8; ++k)
    {
        wave.push_back({{-40.0 + 60.0 * k, 60.0 + (k % 2 ? 9.0 : -9.0)}, true});
        if (k < 8)
        {
            wave.push_back({{-20.0 + 60.0 * k, 90.0}, false});
            wave.push_back({{0.0 + 60.0 * k, 30.0}, false});
        }
    }
    StrokeSpec across = Curve(wave, kNone);
    across.left = 30;
    across.right = 31;
    wavy.push_back(across);
    std::vector<StrokeSpec> rings;
    for (int i = 0; i < 5; ++i)
    {
        rings.push_back(Curve(Circle(GR_Point2d(30.0 * i, 0.0), 12.0), 40 + i));
        rings.push_back(Curve(Circle(GR_Point2d(30.0 * i + 2.0, 1.0), 5.0), 50 + i));
    }
    std::vector<Drawing> const drawings = {
        {"grid", grid,
         "o-1^-1 i2^0 o-1^1 i10^2 o-1^3 i20^4 o-1^-1 i3^6 o-1^-1 i4^8 o-1^-1 i5^10 o-1^11 i13^12 "
         "o-1^-1 i6^14 o-1^-1 i2^16 o-1^-1 i3^18 o-1^19 i12^20 o-1^21 i20^22 o-1^-1 i4^24 o-1^-1 "
         "i5^26 o-1^-1 i6^28 o-1^29 i11^30 o-1^-1 i2^32 o-1^-1 i3^34 o-1^-1 i4^36 o-1^37 i10^38 "
         "o-1^39 i20^40 o-1^-1 i5^42 o-1^-1 i6^44 o-1^-1 i2^46 o-1^47 i13^48 o-1^-1 i3^50 o-1^-1 "
         "i4^52 o-1^-1 i5^54 o-1^55 i12^56 o-1^57 i20^58 o-1^-1 i6^60 o-1^-1 i2^62 o-1^-1 i3^64 "
         "o-1^65 i11^66 o-1^-1 i4^68 o-1^-1 i5^70 "},
        {"wavy", wavy,
         "o-1^-1 i2^0 o-1^1 i10^2 o-1^3 i20^4 o-1^-1 i3^6 o-1^-1 i4^8 o-1^-1 i5^10 o-1^11 i13^12 "
         "o-1^-1 i6^14 o-1^-1 i2^16 o-1^-1 i3^18 o-1^19 i12^20 o-1^21 i20^22 o-1^-1 i4^24 o-1^-1 "
         "i31^26 i31^26 i31^26 i31^26 i31^26 i31^26 i31^26 i31^26 i31^26 i31^26 i31^26 i31^26 "
         "i30^26 i30^26 i30^26 i30^26 i30^26 i30^26 i30^26 i30^26 i30^26 i30^26 o-1^-1 i3^49 o-1^-1 "
         "i4^51 o-1^-1 i5^53 o-1^54 i12^55 o-1^56 i20^57 o-1^-1 i6^59 o-1^-1 i2^61 o-1^-1 i3^63 "
         "o-1^64 i11^65 o-1^-1 i4^67 o-1^-1 i5^69 "},
        {"rings", rings,
         "o-1^-1 i40^0 o-1^1 i50^2 o-1^-1 i41^4 o-1^5 i51^6 o-1^-1 i42^8 o-1^9 i52^10 o-1^-1 i43^12 "
         "o-1^13 i53^14 o-1^-1 i44^16 o-1^17 i54^18 "},
    };
    for (Drawing const& drawing : drawings)
    {
        SCOPED_TRACE(drawing.name);
        GR_Layer layer(nullptr, GR_Layer::eGenericLayer);
        RunBatch(layer, drawing.strokes, 1);
        std::string const batch = TreeOf(layer);
        layer.ClearTopology();
        GR_TopologyEngine::BuildTopology(layer);
        EXPECT_EQ(TreeOf(layer), batch);
        EXPECT_EQ(batch, drawing.tree);
    }
}

} // namespace gr_topology_engine_test
