#include "GR_CenterLineExtractor.h"

#include <gtest/gtest.h>

#include <cmath>

#include "GR_BezierPath2d.h"
#include "VectorModelFixture.h"

namespace gr_center_line_extractor_test
{

namespace
{

using namespace VectorModelFixture;
using Extractor = GR_CenterLineExtractor;

constexpr int kRed = 7;
constexpr int kBlue = 9;

// A w x h rectangle whose sides carry a point every `step` units.
std::vector<GR_Point2d> Rectangle(double w, double h, double step)
{
    std::vector<GR_Point2d> poly;
    for (double x = 0; x < w; x += step)
        poly.emplace_back(x, 0);
    for (double y = 0; y < h; y += step)
        poly.emplace_back(w, y);
    for (double x = w; x > 0; x -= step)
        poly.emplace_back(x, h);
    for (double y = h; y > 0; y -= step)
        poly.emplace_back(0, y);
    return poly;
}

// The polygon with points added along its edges, at most `step` apart.
std::vector<GR_Point2d> Densify(std::vector<GR_Point2d> const& poly, double step)
{
    std::vector<GR_Point2d> out;
    for (std::size_t i = 0; i < poly.size(); ++i)
    {
        GR_Point2d const& a = poly[i];
        GR_Point2d const& b = poly[(i + 1) % poly.size()];
        int const pieces = std::max(1, int(std::ceil(a.GetDistance(b) / step)));
        for (int k = 0; k < pieces; ++k)
            out.emplace_back(a.x + (b.x - a.x) * k / pieces, a.y + (b.y - a.y) * k / pieces);
    }
    return out;
}

std::vector<GR_Point2d> Circle(double cx, double cy, double r, int n)
{
    std::vector<GR_Point2d> poly;
    for (int i = 0; i < n; ++i)
        poly.emplace_back(std::round((cx + r * std::cos(2 * M_PI * i / n)) * 1024) / 1024,
                          std::round((cy + r * std::sin(2 * M_PI * i / n)) * 1024) / 1024);
    return poly;
}

std::vector<GR_Point2d> Points(Stroke const* s)
{
    std::vector<GR_Point2d> out;
    for (unsigned i = 0; i < s->path.GetNumPoints(); ++i)
        out.push_back(s->path.GetPoint(i));
    return out;
}

GR_LineStyle ToolStyle()
{
    return GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(3), 1.0f, true);
}

// Runs the extraction on the regions layer without bounding strokes; returns the working layer.
Layer* Extract(Model& model, Layer* regions, GR_LineStyle& style, int mode = 3)
{
    Extractor extractor;
    model.BeginOperations(Access(), 1);
    extractor.ExtractCenterLine(nullptr, L(regions), nullptr, style, Access(), 1.0, mode, nullptr);
    model.EndOperations(Access(), true);
    for (auto& layer : model.layers)
        if (layer->type == 9)
            return layer.get();
    return nullptr;
}

} // namespace

TEST(GR_CenterLineExtractorTest, LongRectangleGivesOneLineAlongItsMiddle)
{
    Model model;
    Layer* regions = model.NewLayer(0);
    model.AddLoopRegion(regions, Rectangle(100, 10, 5), true, kRed);
    GR_LineStyle style = ToolStyle();
    Layer* out = Extract(model, regions, style);
    ASSERT_NE(out, nullptr);
    std::vector<Stroke*> const lines = model.Live(out);
    ASSERT_EQ(lines.size(), 1u);
    std::vector<GR_Point2d> const pts = Points(lines[0]);
    double minX = 1e9, maxX = -1e9;
    for (GR_Point2d const& p : pts)
    {
        EXPECT_NEAR(p.y, 5.0, 1e-9);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    // Shortened at both ends, but still running most of the length.
    EXPECT_GT(minX, 0.0);
    EXPECT_LT(maxX, 100.0);
    EXPECT_GT(maxX - minX, 80.0);
    // Half the mean width of a region 10 units wide.
    EXPECT_NEAR(style.GetThickness(), 5.0, 0.5);
    EXPECT_EQ(lines[0]->style.GetThickness(), style.GetThickness());
    EXPECT_EQ(lines[0]->style.GetLineType(), GR_LineStyle::Thick);
    EXPECT_EQ(model.editsOutsideBatch, 0);
}

TEST(GR_CenterLineExtractorTest, RingGivesAClosedLineAroundTheHole)
{
    Model model;
    Layer* regions = model.NewLayer(0);
    model.AddRing(regions, Circle(0, 0, 20, 72), Circle(0, 0, 10, 48), kRed);
    GR_LineStyle style = ToolStyle();
    Layer* out = Extract(model, regions, style);
    ASSERT_NE(out, nullptr);
    std::vector<Stroke*> const lines = model.Live(out);
    ASSERT_EQ(lines.size(), 1u);
    std::vector<GR_Point2d> const pts = Points(lines[0]);
    ASSERT_GT(pts.size(), 10u);
    EXPECT_EQ(pts.front(), pts.back());
    for (GR_Point2d const& p : pts)
        EXPECT_NEAR(p.GetDistance(GR_Point2d(0, 0)), 15.0, 1.0);
    EXPECT_NEAR(style.GetThickness(), 5.0, 0.75);

    // The hole gets its point from an ear of its outline, and the hole is not filled.
    Extractor::GR_CMUTriangulateIOWrapper const input(model.GetContourBegin(L(regions)));
    ASSERT_EQ(input.GetHoles().size(), 1u);
    EXPECT_LT(input.GetHoles()[0].GetDistance(GR_Point2d(0, 0)), 10.0);
    EXPECT_EQ(input.GetPoints().size(), 72u + 48u);
    EXPECT_EQ(input.GetSegments().size(), 72u + 48u);
}

TEST(GR_CenterLineExtractorTest, BranchesMeetAtAJunctionAndShortBranchesGo)
{
    // A bar 100 x 10 with a stem 10 wide going down from its middle; the stem's length varies.
    auto shape = [](double stem) {
        return Densify({{0, 0}, {45, 0}, {45, -stem}, {55, -stem}, {55, 0}, {100, 0}, {100, 10}, {0, 10}}, 5);
    };
    {
        Model model;
        Layer* regions = model.NewLayer(0);
        model.AddLoopRegion(regions, shape(60), true, kRed);
        GR_LineStyle style = ToolStyle();
        Layer* out = Extract(model, regions, style);
        ASSERT_NE(out, nullptr);
        std::vector<Stroke*> const lines = model.Live(out);
        ASSERT_GE(lines.size(), 3u);
        // Three strokes end at one point inside the crossing of bar and stem.
        std::map<GR_Point2d, int, GR_Point2d::PointLessXY> ends;
        for (Stroke* s : lines)
        {
            ++ends[s->path.GetFromPoint()];
            ++ends[s->path.GetToPoint()];
        }
        bool junction = false;
        for (auto const& [p, count] : ends)
            if (count >= 3)
            {
                junction = true;
                EXPECT_GT(p.x, 44.0);
                EXPECT_LT(p.x, 56.0);
                EXPECT_GT(p.y, -1.0);
                EXPECT_LT(p.y, 11.0);
            }
        EXPECT_TRUE(junction);
        double lowest = 0;
        for (Stroke* s : lines)
            for (GR_Point2d const& p : Points(s))
                lowest = std::min(lowest, p.y);
        EXPECT_LT(lowest, -40.0); // the long stem keeps its line
    }
    {
        Model model;
        Layer* regions = model.NewLayer(0);
        model.AddLoopRegion(regions, shape(8), true, kRed);
        GR_LineStyle style = ToolStyle();
        Layer* out = Extract(model, regions, style);
        ASSERT_NE(out, nullptr);
        for (Stroke* s : model.Live(out))
            for (GR_Point2d const& p : Points(s))
                EXPECT_GT(p.y, 0.0) << "a line runs into the short stem";
    }
}

TEST(GR_CenterLineExtractorTest, SkippedRegions)
{
    Model model;
    Layer* regions = model.NewLayer(0);
    // Unpainted, and an outline contour: never converted.
    model.AddLoopRegion(regions, Rectangle(50, 10, 5), false, -1);
    // A painted region whose boundary has two points.
    Stroke* two = model.NewStroke(regions, {{0, 20}, {10, 20}});
    Contour* flat = model.NewContour(regions, false);
    flat->painted = true;
    flat->colour = CM_ColorId_t(kRed);
    flat->start = GR_StrokeEnd(S(two), GR_StrokeEnd::End);
    GR_LineStyle style = ToolStyle();
    Extract(model, regions, style);
    for (auto& layer : model.layers)
    {
        if (layer.get() != regions)
        {
            EXPECT_TRUE(model.Live(layer.get()).empty());
        }
    }
    EXPECT_EQ(style.GetThickness(), 1.0f);
    EXPECT_EQ(model.editsOutsideBatch, 0);
}

TEST(GR_CenterLineExtractorTest, RepeatedBoundaryPointIsMerged)
{
    Model model;
    Layer* regions = model.NewLayer(0);
    Contour* region = model.AddLoopRegion(regions, {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}, true, kRed);
    Extractor::GR_CMUTriangulateIOWrapper const input(C(region));
    EXPECT_EQ(input.GetPoints().size(), 4u);
    ASSERT_EQ(input.GetSegments().size(), 4u);
    for (auto const& s : input.GetSegments())
    {
        EXPECT_NE(s.first, s.second);
        EXPECT_LT(s.first, 4);
        EXPECT_LT(s.second, 4);
    }
    // A position met again further on merges into its first occurrence.
    Contour* touching = model.AddLoopRegion(
        regions, {{20, 0}, {30, 0}, {30, 10}, {25, 5}, {30, 0}, {40, 10}, {20, 10}}, true, kRed);
    Extractor::GR_CMUTriangulateIOWrapper const pinched(C(touching));
    EXPECT_EQ(pinched.GetPoints().size(), 6u);
    EXPECT_EQ(pinched.GetSegments().size(), 7u);
}

TEST(GR_CenterLineExtractorTest, TrianglesByInteriorEdges)
{
    // A sleeve: one segment between the midpoints of the two inside edges, with the triangle's width.
    Extractor sleeve;
    sleeve.Process2NeighbourTriangle({0, 10}, {0, 0}, {4, 0});
    ASSERT_EQ(sleeve.GetVertices().size(), 2u);
    EXPECT_EQ(sleeve.GetVertices()[0].position, GR_Point2d(0, 5));
    EXPECT_EQ(sleeve.GetVertices()[1].position, GR_Point2d(2, 5));
    EXPECT_DOUBLE_EQ(sleeve.GetVertices()[0].width, 10.0);
    EXPECT_EQ(sleeve.GetEdges().size(), 2u);

    // An end triangle: to its tip, which is remembered; a thin spike stops at the centroid instead.
    Extractor tip;
    tip.Process1NeighbourTriangle({5, 8}, {0, 0}, {10, 0});
    EXPECT_EQ(tip.GetTips(), (std::vector<int>{1}));
    EXPECT_EQ(tip.GetVertices()[1].position, GR_Point2d(5, 8));
    Extractor spike;
    spike.Process1NeighbourTriangle({5, 100}, {0, 0}, {10, 0});
    EXPECT_TRUE(spike.GetTips().empty());
    ASSERT_EQ(spike.GetVertices().size(), 2u);
    EXPECT_NEAR(spike.GetVertices()[0].position.y, 100.0 / 3.0, 1.0 / 1024);

    // A junction whose neighbours all touch the boundary, edges 1, 10 and 10: its centre is midway between
    // the midpoints of the two long edges.
    Extractor junction;
    GR_Point2d const a(0, 0), b(1, 0), c(0.5, std::sqrt(100.0 - 0.25));
    EXPECT_TRUE(Extractor::IsSkinnyTriangle(a, b, c));
    junction.Process3NeighbourTriangle(a, b, c, true);
    GR_Point2d centre((0.75 + 0.25) / 2, c.y / 2);
    centre.Round(1.0 / 1024);
    ASSERT_EQ(junction.GetJunctions().size(), 1u);
    int const j = *junction.GetJunctions().begin();
    EXPECT_EQ(junction.GetVertices()[std::size_t(j)].position, centre);
    EXPECT_EQ(junction.GetEdges().size(), 6u);
    EXPECT_NEAR(junction.GetVertices()[std::size_t(j)].width, 7.0, 1e-9);

    // Not skinny: the centroid.
    Extractor even;
    even.Process3NeighbourTriangle({0, 0}, {6, 0}, {3, 5}, true);
    int const k = *even.GetJunctions().begin();
    EXPECT_NEAR(even.GetVertices()[std::size_t(k)].position.x, 3.0, 1.0 / 1024);
    EXPECT_NEAR(even.GetVertices()[std::size_t(k)].position.y, 5.0 / 3.0, 1.0 / 1024);

    // Junction edge on an inner triangle: two segments through the shared edge's midpoint.
    Extractor through;
    through.Process3NeighbourTriangle({0, 0}, {6, 0}, {3, 5}, false);
    EXPECT_EQ(through.GetEdges().size(), 4u);
    EXPECT_EQ(through.GetVertices()[std::size_t(*through.GetJunctions().begin())].position,
              GR_Point2d(4.5, 2.5));
}

TEST(GR_CenterLineExtractorTest, NextEdge)
{
    Extractor graph;
    // A path 0-1-2 and a fork at 2 towards 3 and 4.
    auto add = [&graph](GR_Point2d p, GR_Point2d q) { graph.AddCenterLineStroke(p, q, 1.0); };
    add({0, 0}, {1, 0});
    add({1, 0}, {2, 0});
    add({2, 0}, {3, 1});
    add({2, 0}, {3, -1});
    struct Case
    {
        Extractor::Edge edge;
        bool result;
        Extractor::Edge next;
    };
    Case const cases[] = {
        {{0, 1}, true, {1, 2}},  // one continuation
        {{1, 2}, false, {1, 2}}, // a junction
        {{2, 3}, true, {2, 3}},  // a dead end
        {{1, 0}, true, {1, 0}},  // a dead end the other way
    };
    for (Case const& c : cases)
    {
        Extractor::Edge next;
        EXPECT_EQ(graph.GetNextEdge(c.edge, next), c.result);
        EXPECT_EQ(next, c.next);
    }
    // Both ends on one grid point: no edge.
    Extractor tiny;
    GR_Point2d p(1, 1), q(1.0001, 1);
    tiny.AddCenterLineStroke(p, q, 2.0);
    EXPECT_TRUE(tiny.GetEdges().empty());
}

TEST(GR_CenterLineExtractorTest, TracingCyclesAndJunctions)
{
    Model model;
    Layer* layer = model.NewLayer(9);
    {
        // A cycle of degree-2 vertices: one stroke whose last point is its first.
        Extractor cycle;
        std::vector<GR_Point2d> const square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        for (int i = 0; i < 4; ++i)
        {
            GR_Point2d p = square[i], q = square[(i + 1) % 4];
            cycle.AddCenterLineStroke(p, q, 2.0);
        }
        GR_LineStyle style = ToolStyle();
        model.BeginOperations(Access(), 1);
        cycle.FillLayerWithStrokes(nullptr, nullptr, L(layer), style, Access());
        model.EndOperations(Access(), true);
        EXPECT_TRUE(cycle.GetEdges().empty());
        ASSERT_EQ(model.Live(layer).size(), 1u);
        std::vector<GR_Point2d> const pts = Points(model.Live(layer)[0]);
        ASSERT_EQ(pts.size(), 5u);
        EXPECT_EQ(pts.front(), pts.back());
        // Traced strokes carry no colour yet.
        EXPECT_EQ(model.Live(layer)[0]->style.GetColorID(), CM_ColorId_t(-1));
        model.Live(layer)[0]->erased = true;
    }
    {
        // Three branches of two edges each from a junction centre.
        Extractor star;
        star.Process3NeighbourTriangle({-1, -1}, {1, -1}, {0, 1}, true);
        GR_Point2d const centre = star.GetVertices()[std::size_t(*star.GetJunctions().begin())].position;
        for (GR_Point2d m : {GR_Point2d(0, -1), GR_Point2d(0.5, 0), GR_Point2d(-0.5, 0)})
        {
            GR_Point2d from = m;
            GR_Point2d to(m.x * 20, (m.y - centre.y) * 20);
            star.AddCenterLineStroke(from, to, 1.0);
        }
        GR_LineStyle style = ToolStyle();
        model.BeginOperations(Access(), 1);
        star.FillLayerWithStrokes(nullptr, nullptr, L(layer), style, Access());
        model.EndOperations(Access(), true);
        std::vector<Stroke*> const lines = model.Live(layer);
        ASSERT_EQ(lines.size(), 3u);
        for (Stroke* s : lines)
        {
            EXPECT_EQ(s->path.GetNumPoints(), 3u);
            EXPECT_TRUE(s->path.GetFromPoint() == centre || s->path.GetToPoint() == centre);
        }
    }
}

TEST(GR_CenterLineExtractorTest, HairRemoval)
{
    // A line 0..100 along x, 4 wide, with a side branch up from (50, 0) ending at a tip; the average width
    // comes out a little under 4. Up to twice that from the tip to the junction, the branch goes.
    struct Case
    {
        double branch;
        bool kept;
    };
    for (Case const& c : {Case{3, false}, Case{5, false}, Case{30, true}})
    {
        Extractor graph;
        for (double x = 0; x < 100; x += 10)
        {
            GR_Point2d p(x, 0), q(x + 10, 0);
            graph.AddCenterLineStroke(p, q, 4.0);
        }
        // (50, 0) becomes a vertex of three edges; the branch ends in an end triangle, whose tip is
        // remembered.
        GR_Point2d from(50, 0), to(50, c.branch);
        graph.AddCenterLineStroke(from, to, 4.0);
        graph.Process1NeighbourTriangle({50, c.branch + 1}, {49, c.branch}, {51, c.branch});
        ASSERT_EQ(graph.GetTips().size(), 1u);
        graph.HairRemoval();
        bool reachesUp = false;
        for (auto const& e : graph.GetEdges())
            if (graph.GetVertices()[std::size_t(e.second)].position.y > 2)
                reachesUp = true;
        EXPECT_EQ(reachesUp, c.kept) << c.branch;
        EXPECT_GE(graph.GetAverageWidth(), 1.0);
    }
    Extractor empty;
    empty.HairRemoval();
    EXPECT_EQ(empty.GetAverageWidth(), 1.0);
}

TEST(GR_CenterLineExtractorTest, SinkingNodesHonourOrderAndBreakCycles)
{
    Model model;
    Layer* layer = model.NewLayer(0);
    Stroke* s[4];
    for (int i = 0; i < 4; ++i)
        s[i] = model.NewStroke(layer, {{double(i), 0}, {double(i), 1}});
    Extractor order;
    EXPECT_EQ(order.FindSinkingNode(), order.GetStrokeOrderGraph().end());
    // 0 -> 1 -> 2 -> 0 is a cycle; 3 -> 0 too, so 0 has two predecessors and 1 and 2 one each.
    order.ConnectNodes(S(s[0]), S(s[1]));
    order.ConnectNodes(S(s[1]), S(s[2]));
    order.ConnectNodes(S(s[2]), S(s[0]));
    order.ConnectNodes(S(s[3]), S(s[0]));
    std::vector<GR_VectorStroke*> placed;
    for (auto node = order.FindSinkingNode(); node != order.GetStrokeOrderGraph().end();
         node = order.FindSinkingNode())
    {
        GR_VectorStroke* stroke = node->first;
        placed.push_back(stroke);
        for (GR_VectorStroke* next : node->second.successors)
            order.GetStrokeOrderGraph()[next].predecessors.erase(stroke);
        order.GetStrokeOrderGraph().erase(node);
    }
    ASSERT_EQ(placed.size(), 4u);
    auto at = [&placed](Stroke* x) { return std::find(placed.begin(), placed.end(), S(x)) - placed.begin(); };
    // 3 has no predecessor and goes first; the cycle is then cut once, and its other two links hold.
    EXPECT_EQ(at(s[3]), 0);
    int const honoured = int(at(s[0]) < at(s[1])) + int(at(s[1]) < at(s[2])) + int(at(s[2]) < at(s[0]));
    EXPECT_EQ(honoured, 2);
}

TEST(GR_CenterLineExtractorTest, RecolourOrderAndFit)
{
    for (int mode : {1, 3})
    {
        Model model;
        // The bounding strokes: a red region left of x = 0 and a blue one right of it.
        Layer* bounds = model.NewLayer(0);
        model.AddLoopRegion(bounds, {{-60, -30}, {0, -30}, {0, 30}, {-60, 30}}, true, kRed);
        model.AddLoopRegion(bounds, {{0, -30}, {40, -30}, {40, 30}, {0, 30}}, true, kBlue);
        // Traced lines: n from the left to (0,0), a short s on to (1,0), then a fork r and l; u in no region.
        Layer* traced = model.NewLayer(9);
        GR_LineStyle const style(GR_LineStyle::Thick, CM_ColorId_t(-1), 2.5f, true);
        Stroke* n = model.NewStroke(traced, {{-50, 0}, {-25, 1}, {0, 0}}, style);
        Stroke* s = model.NewStroke(traced, {{0, 0}, {1, 0}}, style);
        Stroke* r = model.NewStroke(traced, {{1, 0}, {10, 10}, {20, 20}}, style);
        Stroke* l = model.NewStroke(traced, {{1, 0}, {10, -10}, {20, -20}}, style);
        Stroke* u = model.NewStroke(traced, {{100, 100}, {110, 100}}, style);
        Extractor extractor;
        GR_Layer* destination = L(traced);
        model.BeginOperations(Access(), 1);
        extractor.SetMode(1);
        extractor.ColorOrderAndFit(L(bounds), destination, Access(), mode);
        model.EndOperations(Access(), true);
        EXPECT_EQ(model.editsOutsideBatch, 0);
        EXPECT_EQ(model.listeners, 0);
        // Everything moved out: the working layer is gone.
        EXPECT_EQ(destination, nullptr);
        EXPECT_TRUE(traced->removed);
        Layer* result = model.layers.back().get();
        EXPECT_EQ(result->type, 0);
        std::vector<Stroke*> const moved = model.Live(result);
        // The five lines and a copy of each of the two bounding strokes.
        ASSERT_EQ(moved.size(), 7u);
        auto find = [&](Stroke* original) -> Stroke*
        {
            for (Stroke* m : moved)
                if (m->path.GetFromPoint() == original->path.GetFromPoint() &&
                    m->path.GetToPoint() == original->path.GetToPoint())
                    return m;
            return nullptr;
        };
        auto index = [&](Stroke* m) { return std::find(moved.begin(), moved.end(), m) - moved.begin(); };
        Stroke *mn = find(n), *ms = find(s), *mr = find(r), *ml = find(l), *mu = find(u);
        ASSERT_TRUE(mn && ms && mr && ml && mu);
        EXPECT_EQ(mn->style.GetColorID(), CM_ColorId_t(kRed));
        EXPECT_EQ(mr->style.GetColorID(), CM_ColorId_t(kBlue));
        // The short stroke takes the colour of the stroke it continues and is placed before the fork.
        EXPECT_EQ(ms->style.GetColorID(), CM_ColorId_t(kRed));
        EXPECT_LT(index(ms), index(mr));
        EXPECT_LT(index(ms), index(ml));
        EXPECT_LT(index(mn), index(mr));
        EXPECT_LT(index(mn), index(ml));
        EXPECT_EQ(mu->style.GetLineType(), GR_LineStyle::Unpainted);
        EXPECT_EQ(mr->style.GetLineType(), GR_LineStyle::Thick);
        // Unfitted strokes keep their polyline; fitted ones become cubic pieces through the same ends.
        EXPECT_EQ(mr->path.IsPolyline(), mode < 2);
        if (mode < 2)
        {
            EXPECT_EQ(mr->path, r->path);
        }
    }
}

TEST(GR_CenterLineExtractorTest, WholeExtractionWithBoundingStrokes)
{
    Model model;
    Layer* regions = model.NewLayer(0);
    model.AddLoopRegion(regions, Rectangle(100, 10, 5), true, kRed);
    GR_LineStyle style = ToolStyle();
    Extractor extractor;
    model.BeginOperations(Access(), 1);
    extractor.ExtractCenterLine(L(regions), L(regions), nullptr, style, Access(), 1.0, 3, nullptr);
    model.EndOperations(Access(), true);
    EXPECT_EQ(model.editsOutsideBatch, 0);
    // The working layer is emptied and removed; the region's layer holds the fitted line and the copy of
    // the bounding stroke.
    Layer* result = model.layers.back().get();
    EXPECT_EQ(result->type, 0);
    std::vector<Stroke*> const moved = model.Live(result);
    ASSERT_EQ(moved.size(), 2u);
    int lines = 0;
    for (Stroke* s : moved)
        if (s->style.GetLineType() == GR_LineStyle::Thick)
        {
            ++lines;
            EXPECT_EQ(s->style.GetColorID(), CM_ColorId_t(kRed));
            EXPECT_NEAR(s->path.GetFromPoint().y, 5.0, 0.01);
        }
    EXPECT_EQ(lines, 1);
    for (auto& layer : model.layers)
    {
        if (layer->type == 9)
        {
            EXPECT_TRUE(layer->removed);
        }
    }
}

TEST(GR_CenterLineExtractorTest, DiagnosticLayerGetsSourcesAndJunctionOutlines)
{
    Model model;
    Layer* regions = model.NewLayer(0);
    model.AddLoopRegion(
        regions, Densify({{0, 0}, {45, 0}, {45, -60}, {55, -60}, {55, 0}, {100, 0}, {100, 10}, {0, 10}}, 5),
        true, kRed);
    Layer* diagnostic = model.NewLayer(0);
    GR_LineStyle style = ToolStyle();
    Extractor extractor;
    model.BeginOperations(Access(), 1);
    extractor.ExtractCenterLine(L(regions), L(regions), nullptr, style, Access(), 1.0, 1, L(diagnostic));
    model.EndOperations(Access(), true);
    std::vector<Stroke*> const shown = model.Live(diagnostic);
    // The one bounding stroke, then at least one closed junction outline.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0]->path, model.Live(regions)[0]->path);
    for (std::size_t i = 1; i < shown.size(); ++i)
    {
        EXPECT_EQ(shown[i]->path.GetNumPoints(), 4u);
        EXPECT_EQ(shown[i]->path.GetFromPoint(), shown[i]->path.GetToPoint());
    }
}

} // namespace gr_center_line_extractor_test
