#include "GR_Paint.h"

#include "DrawingTestSupport.h"
#include "GR_Contour.h"
#include "GR_DrawingAccess.h"
#include "GR_LayerNode.h"
#include "GR_TopologyEngine.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace drawing_test;

namespace
{

using Lines = std::vector<GR_Paint::Polyline>;

// A 100-unit square whose top side stops `gap` units short of the right side.
Lines SquareWithGap(double gap)
{
    return {{{0, 0}, {100, 0}}, {{100, 0}, {100, 100}}, {{0, 0}, {0, 100}}, {{0, 100}, {100 - gap, 100}}};
}

GR_Box2d BoxOf(GR_Paint::Polyline const& region)
{
    GR_Box2d box;
    for (GR_Point2d const& p : region)
        box.AddClosed(p);
    return box;
}

} // namespace

TEST(GR_PaintTest, GapsAreBridgedUpToTheGapSetting)
{
    struct Case
    {
        char const* name;
        double gap, epsilon, minGapArea;
        GR_Point2d point;
        bool found;
    };
    std::vector<Case> const cases = {
        {"a 3-unit gap with a setting of 4", 3, 4, 100, {50, 50}, true},
        {"a 3-unit gap with a setting of 2", 3, 2, 100, {50, 50}, false},
        {"a 3-unit gap with no setting", 3, 0, 100, {50, 50}, false},
        {"a tiny gap with no setting", 0.05, 0, 0, {50, 50}, false},
        {"a closed square with no setting", 0, 0, 100, {50, 50}, true},
        {"a closed square with a setting", 0, 4, 100, {50, 50}, true},
        {"a bridged region under the smallest area", 3, 4, 20000, {50, 50}, false},
        {"a closed region under the smallest area", 0, 4, 20000, {50, 50}, true},
        {"a point on a line", 0, 4, 100, {0, 50}, false},
        {"a point outside", 0, 4, 100, {150, 50}, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        GR_Paint::Polyline region;
        EXPECT_EQ(GR_Paint::FindRegion(SquareWithGap(c.gap), c.point, c.epsilon, c.minGapArea, region), c.found);
        if (c.found)
        {
            // The region reaches back to the lines whatever the gap setting; a bridge bulges a little
            // into the opening it closes.
            GR_Box2d const box = BoxOf(region);
            double const slack = c.gap > 0 ? 0.5 : 0.05;
            EXPECT_NEAR(box.GetMin().x, 0.0, slack);
            EXPECT_NEAR(box.GetMin().y, 0.0, slack);
            EXPECT_NEAR(box.GetMax().x, 100.0, slack);
            EXPECT_NEAR(box.GetMax().y, 100.0, slack);
        }
        else
            EXPECT_TRUE(region.empty());
    }
}

TEST(GR_PaintTest, HolesAndUnusablePointsFindNothingOfTheirOuterRegion)
{
    // A square inside a square: a point between them gets the ring, not the inner square.
    Lines lines = SquareWithGap(0);
    Lines const inner = {{{40, 40}, {60, 40}, {60, 60}, {40, 60}, {40, 40}}};
    lines.insert(lines.end(), inner.begin(), inner.end());
    GR_Paint::Polyline region;
    ASSERT_TRUE(GR_Paint::FindRegion(lines, {20, 20}, 0, 0, region));
    ASSERT_TRUE(GR_Paint::FindRegion(lines, {50, 50}, 0, 0, region));
    GR_Box2d const box = BoxOf(region);
    EXPECT_NEAR(box.GetMax().x - box.GetMin().x, 20.0, 0.05);
    EXPECT_FALSE(GR_Paint::FindRegion(lines, GR_Point2d(std::nan(""), 0), 4, 0, region));
    EXPECT_FALSE(GR_Paint::FindRegion({}, {1, 1}, 4, 0, region));
}

namespace
{

class PaintOnDrawingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = GR_Layer::GetTopologyBuilder();
        GR_TopologyEngine::Install();
        access.SetCurrentDrawing(&drawing);
    }
    void TearDown() override { GR_Layer::SetTopologyBuilder(m_previous); }

    GR_Layer* AddLines(Lines const& lines, GR_LineStyle const& style)
    {
        access.BeginOperations(GR_DrawingAccess::eNormalFill);
        GR_Layer* layer = access.CreateLayerAbove(GR_Layer::eBrushLayer, nullptr);
        for (GR_Paint::Polyline const& line : lines)
        {
            GR_BezierPath2d path;
            for (GR_Point2d const& p : line)
                path.Append(p, true);
            access.Insert(Stroke(path, style), layer);
        }
        access.EndOperations(true);
        return layer;
    }

    GR_Layer::TopologyBuilder m_previous = nullptr;
    GR_VectorDrawingObj drawing;
    GR_DrawingAccess access{nullptr};
    GR_LineStyle const hairline{GR_LineStyle::Hairline, CM_ColorId_t(5), 1.0f, true};
};

} // namespace

TEST_F(PaintOnDrawingTest, PaintGivesTheRegionAsAContourOfANewPaintLayer)
{
    GR_Layer* lines = AddLines(SquareWithGap(3), hairline);
    ASSERT_EQ(drawing.GetLayerCount(), 1);

    EXPECT_EQ(GR_Paint(access, false, 2, 100).Paint({50, 50}, lines), nullptr);
    EXPECT_EQ(GR_Paint(access, false, 0, 100).Paint({50, 50}, lines), nullptr);
    EXPECT_EQ(drawing.GetLayerCount(), 1);

    GR_Contour* contour = GR_Paint(access, false, 4, 100).Paint({50, 50}, lines);
    ASSERT_NE(contour, nullptr);
    GR_Layer* paint = contour->GetLayer();
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->GetLayerType(), GR_Layer::ePaintLayer);
    EXPECT_EQ(drawing.GetLayerAt(1), paint);
    EXPECT_TRUE(contour->IsContaining(GR_Point2d(50, 50), GR_Constants::FillType(0)));
    for (GR_VectorStroke const* stroke : paint->GetStrokes())
    {
        EXPECT_EQ(stroke->GetLineStyle().GetLineType(), GR_LineStyle::NoLine);
        EXPECT_FALSE(stroke->GetColor(GR_StrokeData::FirstSide));
        EXPECT_FALSE(stroke->GetColor(GR_StrokeData::SecondSide));
    }

    // Without a hint the paint layer goes under every layer.
    GR_Contour* under = GR_Paint(access, false, 4, 100).Paint({50, 50}, nullptr);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(drawing.GetLayerAt(0), under->GetLayer());
}

TEST_F(PaintOnDrawingTest, ThickLinesWidenTheGapSettingWhenAsked)
{
    AddLines(SquareWithGap(3), GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(5), 2.0f, true));
    EXPECT_EQ(GR_Paint(access, false, 0, 100).Paint({50, 50}, nullptr), nullptr);
    EXPECT_NE(GR_Paint(access, true, 0, 100).Paint({50, 50}, nullptr), nullptr);
}

namespace
{

double DistanceTo(Lines const& lines, GR_Point2d const& p)
{
    double best = 1e300;
    for (GR_Paint::Polyline const& line : lines)
        for (std::size_t i = 1; i < line.size(); ++i)
        {
            GR_Point2d const a = line[i - 1], b = line[i];
            double const dx = b.x - a.x, dy = b.y - a.y;
            double const t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            best = std::min(best, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
        }
    return best;
}

// Samples of the stroke's path, its ends included.
std::vector<GR_Point2d> Samples(GR_VectorStroke const* stroke)
{
    GR_BezierPath2d const& path = stroke->GetBezierPath();
    std::vector<GR_Point2d> points;
    int const pieces = std::max(1, path.GetNumPieces());
    for (int i = 0; i <= 8 * pieces; ++i)
        points.push_back(path.Evaluate(double(i) / 8.0));
    return points;
}

double Length(std::vector<GR_Point2d> const& points)
{
    double length = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    return length;
}

} // namespace

TEST_F(PaintOnDrawingTest, TheRegionIsBoundedByCopiesOfItsStrokesAndBridgesOverItsGaps)
{
    struct Case
    {
        char const* name;
        double gap, epsilon;
    };
    for (Case const c : {Case{"a closed square", 0, 0}, Case{"a 3-unit gap bridged", 3, 4}})
    {
        SCOPED_TRACE(c.name);
        GR_VectorDrawingObj sheet;
        GR_DrawingAccess work{nullptr};
        work.SetCurrentDrawing(&sheet);
        // Beside the square: a line leaning on it from outside and a line far away. Neither bounds the
        // region, so neither may stay in the paint layer.
        Lines lines = SquareWithGap(c.gap);
        lines.push_back({{100, 50}, {150, 50}});
        lines.push_back({{300, 0}, {400, 0}});
        work.BeginOperations(GR_DrawingAccess::eNormalFill);
        GR_Layer* drawn = work.CreateLayerAbove(GR_Layer::eBrushLayer, nullptr);
        for (GR_Paint::Polyline const& line : lines)
        {
            GR_BezierPath2d path;
            for (GR_Point2d const& p : line)
                path.Append(p, true);
            work.Insert(Stroke(path, hairline), drawn);
        }
        work.EndOperations(true);

        GR_Contour* contour = GR_Paint(work, false, c.epsilon, 100).Paint({50, 50}, drawn);
        ASSERT_NE(contour, nullptr);
        GR_Layer* paint = contour->GetLayer();
        ASSERT_NE(paint, nullptr);
        double onLines = 0, bridged = 0;
        for (GR_VectorStroke const* stroke : paint->GetStrokes())
        {
            EXPECT_EQ(stroke->GetLineStyle().GetLineType(), GR_LineStyle::NoLine);
            std::vector<GR_Point2d> const points = Samples(stroke);
            bool const copy = std::all_of(points.begin(), points.end(),
                                          [&](GR_Point2d const& p) { return DistanceTo(lines, p) < 1e-3; });
            if (copy)
                onLines += Length(points);
            else
            {
                // A bridge starts and ends on the strokes it joins and stays by the opening.
                bridged += Length(points);
                EXPECT_LT(DistanceTo(lines, points.front()), 1e-3);
                EXPECT_LT(DistanceTo(lines, points.back()), 1e-3);
                for (GR_Point2d const& p : points)
                    EXPECT_LT(std::hypot(p.x - (100 - c.gap / 2), p.y - 100), c.epsilon);
            }
            for (GR_Point2d const& p : points)
                EXPECT_LE(p.x, 100 + 1e-3); // nothing of the leaning or the far line
        }
        EXPECT_NEAR(onLines, 400 - c.gap, 0.5);
        if (c.gap > 0)
            EXPECT_GE(bridged, c.gap - 1e-3);
        else
            EXPECT_EQ(bridged, 0.0);
        EXPECT_TRUE(contour->IsContaining(GR_Point2d(50, 50), GR_Constants::FillType(0)));
    }
}
