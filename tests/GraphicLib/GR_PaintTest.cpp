#include "GR_Paint.h"

#include "DrawingTestSupport.h"
#include "GR_Contour.h"
#include "GR_DrawingAccess.h"
#include "GR_LayerNode.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "VectorEditTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace gr_paint_test
{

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
        EXPECT_EQ(GR_Paint::FindRegion(SquareWithGap(c.gap), c.point, c.epsilon, c.minGapArea, region),
                  c.found);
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

// A new brush layer on top holding the lines, drawn in one batch.
GR_Layer* AddLines(GR_DrawingAccess& access, Lines const& lines, GR_LineStyle const& style)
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

class PaintOnDrawingTest : public testing::Test
{
protected:
    void SetUp() override { access.SetCurrentDrawing(&drawing); }

    ScopedEngine engine;
    GR_VectorDrawingObj drawing;
    GR_DrawingAccess access{nullptr};
    GR_LineStyle const hairline{GR_LineStyle::Hairline, CM_ColorId_t(5), 1.0f, true};
};

} // namespace

TEST_F(PaintOnDrawingTest, WithoutAHintTheRegionIsAContourOfANewPaintLayerUnderEveryLayer)
{
    GR_Layer* lines = AddLines(access, SquareWithGap(3), hairline);
    ASSERT_EQ(drawing.GetLayerCount(), 1);

    EXPECT_EQ(GR_Paint(access, false, 2, 100).Paint({50, 50}, nullptr), nullptr);
    EXPECT_EQ(GR_Paint(access, false, 0, 100).Paint({50, 50}, nullptr), nullptr);
    EXPECT_EQ(drawing.GetLayerCount(), 1);

    GR_Contour* contour = GR_Paint(access, false, 4, 100).Paint({50, 50}, nullptr);
    ASSERT_NE(contour, nullptr);
    GR_Layer* paint = contour->GetLayer();
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->GetLayerType(), GR_Layer::ePaintLayer);
    ASSERT_EQ(drawing.GetLayerCount(), 2);
    EXPECT_EQ(drawing.GetLayerAt(0), paint);
    EXPECT_EQ(drawing.GetLayerAt(1), lines);
    EXPECT_TRUE(contour->IsContaining(GR_Point2d(50, 50), GR_Constants::FillType(0)));
    for (GR_VectorStroke const* stroke : paint->GetStrokes())
    {
        EXPECT_EQ(stroke->GetLineStyle().GetLineType(), GR_LineStyle::NoLine);
        EXPECT_FALSE(stroke->GetColor(GR_StrokeData::FirstSide));
        EXPECT_FALSE(stroke->GetColor(GR_StrokeData::SecondSide));
    }
}

TEST_F(PaintOnDrawingTest, ThickLinesWidenTheGapSettingWhenAsked)
{
    AddLines(access, SquareWithGap(3), GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(5), 2.0f, true));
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
            double const t =
                std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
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
        AddLines(work, lines, hairline);

        GR_Contour* contour = GR_Paint(work, false, c.epsilon, 100).Paint({50, 50}, nullptr);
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

namespace
{

int CountLayersOfType(GR_VectorDrawingObj const& drawing, GR_Layer::LayerType type)
{
    int count = 0;
    for (GR_LayerNode* node = drawing.GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        count += node->GetLayer() && node->GetLayer()->GetLayerType() == type ? 1 : 0;
    return count;
}

} // namespace

TEST_F(PaintOnDrawingTest, WithAHintTheFillIsMovedOntoTheHintAndItsLinesStay)
{
    struct Case
    {
        char const* name;
        double gap, epsilon;
        std::size_t bridges;
    };
    for (Case const c : {Case{"a closed square", 0, 0, 0}, Case{"a 3-unit gap", 3, 4, 1}})
    {
        SCOPED_TRACE(c.name);
        GR_VectorDrawingObj sheet;
        GR_DrawingAccess work{nullptr};
        work.SetCurrentDrawing(&sheet);
        work.BeginOperations(GR_DrawingAccess::eNormalFill);
        GR_Layer* lines = work.CreateLayerAbove(GR_Layer::ePencilLayer, nullptr);
        for (GR_Paint::Polyline const& line : SquareWithGap(c.gap))
        {
            GR_BezierPath2d path;
            for (GR_Point2d const& p : line)
                path.Append(p, true);
            work.Insert(Stroke(path, hairline), lines);
        }
        work.EndOperations(true);

        GR_DrawingAccess::GR_ChangeListener changes;
        work.AddListener(&changes);
        GR_Contour* contour = GR_Paint(work, false, c.epsilon, 100).Paint({50, 50}, lines);
        work.RemoveListener(&changes);
        ASSERT_NE(contour, nullptr);
        EXPECT_EQ(contour->GetLayer(), lines);
        EXPECT_TRUE(contour->IsContaining(GR_Point2d(50, 50), GR_Constants::FillType(0)));
        // No paint layer and no temporary gap layer is left behind.
        EXPECT_EQ(sheet.GetLayerCount(), 1);
        EXPECT_EQ(CountLayersOfType(sheet, GR_Layer::ePaintLayer), 0);
        EXPECT_EQ(CountLayersOfType(sheet, GR_Layer::eCloseGapLayer), 0);
        std::vector<GR_Layer*> created;
        changes.GetAllNewLayers(&sheet, created);
        EXPECT_TRUE(created.empty());

        // Every drawn line is still there as drawn (split where a bridge meets it); the only new strokes are
        // the bridges, without line.
        double lined = 0;
        std::size_t bridges = 0;
        for (GR_VectorStroke const* stroke : lines->GetStrokes())
        {
            if (stroke->GetLineStyle() == hairline)
                lined += Length(Samples(stroke));
            else
            {
                EXPECT_EQ(stroke->GetLineStyle().GetLineType(), GR_LineStyle::NoLine);
                ++bridges;
            }
        }
        EXPECT_NEAR(lined, 400 - c.gap, 1e-6);
        EXPECT_EQ(bridges, c.bridges);

        // The caller then paints the region, and painting or unpainting the same spot again finds it in
        // the same layer; the outside stays unpainted throughout.
        for (bool const painted : {true, false, true})
        {
            SCOPED_TRACE(painted ? "paint" : "unpaint");
            GR_Contour* region = GR_Paint(work, false, c.epsilon, 100).Paint({50, 50}, contour->GetLayer());
            ASSERT_NE(region, nullptr);
            ASSERT_EQ(region->GetLayer(), lines);
            work.BeginOperations(GR_DrawingAccess::eNormalFill);
            work.SetContourAndChildrenColor(region,
                                            painted ? UT_SharedPtr<GR_Color>(new GR_Color(CM_ColorId_t(7)))
                                                    : UT_SharedPtr<GR_Color>());
            work.EndOperations(true);
            contour = lines->FindContainingContour(GR_Point2d(50, 50));
            ASSERT_NE(contour, nullptr);
            EXPECT_EQ(bool(contour->GetInsideColor()), painted);
            GR_Contour const* outside = lines->FindContainingContour(GR_Point2d(200, 200));
            EXPECT_TRUE(!outside || !outside->GetInsideColor());
            EXPECT_EQ(sheet.GetLayerCount(), 1);
        }
    }
}

TEST_F(PaintOnDrawingTest, StrokesOfOtherLayersThatCloseTheRegionAreCopiedIntoTheHint)
{
    // Three sides in one layer, the fourth in the layer above: the hint receives a copy of the fourth side,
    // without line, and the layer above keeps its line as it was.
    Lines sides = SquareWithGap(0);
    Lines const top = {sides.back()};
    sides.pop_back();
    GR_Layer* hint = AddLines(access, sides, hairline);
    GR_Layer* above = AddLines(access, top, hairline);
    GR_Contour* contour = GR_Paint(access, false, 0, 100).Paint({50, 50}, hint);
    ASSERT_NE(contour, nullptr);
    EXPECT_EQ(contour->GetLayer(), hint);
    EXPECT_EQ(drawing.GetLayerCount(), 2);
    ASSERT_EQ(above->GetStrokes().size(), 1u);
    EXPECT_EQ(above->GetStrokes().front()->GetLineStyle(), hairline);
    std::size_t copies = 0;
    for (GR_VectorStroke const* stroke : hint->GetStrokes())
        if (stroke->GetLineStyle() != hairline)
        {
            EXPECT_EQ(stroke->GetLineStyle().GetLineType(), GR_LineStyle::NoLine);
            EXPECT_EQ(stroke->GetBezierPath(), above->GetStrokes().front()->GetBezierPath());
            ++copies;
        }
    EXPECT_EQ(copies, 1u);
}

namespace
{

// Total length of the strokes of the layer drawn with the style.
double DrawnLength(GR_Layer const* layer, GR_LineStyle const& style)
{
    double length = 0;
    for (GR_VectorStroke const* stroke : layer->GetStrokes())
        if (stroke->GetLineStyle() == style)
            length += Length(Samples(stroke));
    return length;
}

} // namespace

TEST(GR_PaintTest, RepeatedFillsOnRandomDrawingsKeepEveryDrawnLine)
{
    // Random crossing polylines in two layers; a few fills with a hint and a gap setting, each painted by the
    // caller afterwards. Whatever the regions, no drawn line may be lost, shortened or restyled, and no layer
    // may be added or lost.
    ScopedEngine engine;
    GR_LineStyle const drawn(GR_LineStyle::Hairline, CM_ColorId_t(5), 1.0f, true);
    for (int seed = 0; seed < 100; ++seed)
    {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> coordinate(0, 100);
        GR_VectorDrawingObj sheet;
        GR_DrawingAccess work{nullptr};
        work.SetCurrentDrawing(&sheet);
        work.BeginOperations(GR_DrawingAccess::eNormalFill);
        GR_Layer* lines = work.CreateLayerAbove(GR_Layer::ePencilLayer, nullptr);
        GR_Layer* other = work.CreateLayerAbove(GR_Layer::eBrushLayer, nullptr);
        for (int i = 0; i < 3 + seed % 8; ++i)
        {
            GR_BezierPath2d path;
            for (int j = 0, points = 2 + seed % 3; j < points; ++j)
                path.Append(GR_Point2d(coordinate(random), coordinate(random)), true);
            work.Insert(Stroke(path, drawn), i % 3 == 2 ? other : lines);
        }
        work.EndOperations(true);
        GR_DrawingAccess::GR_LayerListener followLines(*lines), followOther(*other);
        work.AddListener(&followLines);
        work.AddListener(&followOther);
        double const linesLength = DrawnLength(lines, drawn);
        double const otherLength = DrawnLength(other, drawn);
        int const layers = sheet.GetLayerCount();

        for (int fill = 0; fill < 4; ++fill)
        {
            GR_Point2d const point(coordinate(random) + 0.25, coordinate(random) + 0.25);
            GR_Contour* region = GR_Paint(work, true, 4, 100).Paint(point, followLines.GetLayer());
            if (!region)
                continue;
            EXPECT_EQ(region->GetLayer(), followLines.GetLayer());
            work.BeginOperations(GR_DrawingAccess::eNormalFill);
            work.SetContourAndChildrenColor(region,
                                            UT_SharedPtr<GR_Color>(new GR_Color(CM_ColorId_t(7 + fill))));
            work.EndOperations(true);
        }
        ASSERT_NE(followLines.GetLayer(), nullptr);
        ASSERT_NE(followOther.GetLayer(), nullptr);
        EXPECT_NEAR(DrawnLength(followLines.GetLayer(), drawn), linesLength, 1e-3);
        EXPECT_NEAR(DrawnLength(followOther.GetLayer(), drawn), otherLength, 1e-3);
        EXPECT_EQ(sheet.GetLayerCount(), layers);
        work.RemoveListener(&followLines);
        work.RemoveListener(&followOther);
    }
}

TEST_F(PaintOnDrawingTest, AFillBridgingAGapInsideAPaintedRegionDoesNotSpillIntoIt)
{
    // A square with a 3-unit gap inside a closed frame. Filled without gap closing, the ring between them and
    // the square are one red region. Filling the square with gap closing must then give the square alone.
    Lines lines = SquareWithGap(3);
    Lines const frame = {{{-50, -50}, {150, -50}, {150, 150}, {-50, 150}, {-50, -50}}};
    lines.insert(lines.end(), frame.begin(), frame.end());
    GR_Layer* layer = AddLines(access, lines, hairline);
    GR_Contour* ring = GR_Paint(access, false, 0, 100).Paint({-25, 50}, layer);
    ASSERT_NE(ring, nullptr);
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    access.SetContourAndChildrenColor(ring, GR_Color::CreateWith(CM_ColorId_t(7)));
    access.EndOperations(true);
    ASSERT_TRUE(layer->FindContainingContour({50, 50})->GetInsideColor());

    GR_Contour* square = GR_Paint(access, false, 4, 100).Paint({50, 50}, layer);
    ASSERT_NE(square, nullptr);
    EXPECT_FALSE(square->IsContaining(GR_Point2d(-25, 50), GR_Constants::FillType(0)));
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    access.SetContourAndChildrenColor(square, GR_Color::CreateWith(CM_ColorId_t(9)));
    access.EndOperations(true);
    GR_Contour const* inside = layer->FindContainingContour({50, 50});
    GR_Contour const* outside = layer->FindContainingContour({-25, 50});
    ASSERT_TRUE(inside && outside && inside->GetInsideColor() && outside->GetInsideColor());
    EXPECT_EQ(inside->GetInsideColor()->GetColorID(), CM_ColorId_t(9));
    EXPECT_EQ(outside->GetInsideColor()->GetColorID(), CM_ColorId_t(7));
}

} // namespace gr_paint_test
