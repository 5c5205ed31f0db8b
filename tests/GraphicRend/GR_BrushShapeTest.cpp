// Brush tips: the polygons the four builders record for a segment, checked against CGAL's convex hull of the
// two tips, the list of the ten shapes, and the previews painted on an image.

#include "GR_BrushShape.h"
#include "RenderTestSupport.h"
#include "TracingCanvas.h"
#include "VS_CanvasObj.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/convex_hull_2.h>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

namespace gr_brush_shape_test
{

using namespace render_test;

namespace
{
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;

// The vertices of the fan a recorded segment starts with.
std::size_t FanVertices(VS_CanvasObj const& object)
{
    for (std::size_t pos = 0; pos < object.PrimitiveEnd(); pos = object.NextPrimitive(pos))
        if (object.KindAt(pos) == 29)
            return object.ReadPrimitive<VS_CanvasObj::ShapePrim>(pos).vertexCount;
    return 0;
}

double DistanceToSegment(GR_Point2d const& p, GR_Point2d const& a, GR_Point2d const& b)
{
    double const dx = b.x - a.x;
    double const dy = b.y - a.y;
    double const lengthSq = dx * dx + dy * dy;
    double t = lengthSq > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSq : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double DistanceToPolygon(GR_Point2d const& p, std::vector<GR_Point2d> const& polygon)
{
    double best = INFINITY;
    for (std::size_t i = 0; i < polygon.size(); ++i)
        best = std::min(best, DistanceToSegment(p, polygon[i], polygon[(i + 1) % polygon.size()]));
    return best;
}

// The symmetric Hausdorff distance of two closed outlines, sampled along their edges.
double Hausdorff(std::vector<GR_Point2d> const& a, std::vector<GR_Point2d> const& b)
{
    double worst = 0.0;
    for (auto const* pair : {&a, &b})
    {
        std::vector<GR_Point2d> const& from = *pair;
        std::vector<GR_Point2d> const& to = pair == &a ? b : a;
        for (std::size_t i = 0; i < from.size(); ++i)
            for (int s = 0; s < 10; ++s)
            {
                GR_Point2d const& p = from[i];
                GR_Point2d const& q = from[(i + 1) % from.size()];
                GR_Point2d const sample(p.x + (q.x - p.x) * s / 10.0, p.y + (q.y - p.y) * s / 10.0);
                worst = std::max(worst, DistanceToPolygon(sample, to));
            }
    }
    return worst;
}

// CGAL's convex hull of the two discs, each sampled finely on its circle.
std::vector<GR_Point2d> DiscsHull(GR_Point2d const& p1, double r1, GR_Point2d const& p2, double r2)
{
    std::vector<Kernel::Point_2> points;
    for (int i = 0; i < 3600; ++i)
    {
        double const t = 2.0 * M_PI * i / 3600.0;
        points.emplace_back(p1.x + r1 * std::cos(t), p1.y + r1 * std::sin(t));
        points.emplace_back(p2.x + r2 * std::cos(t), p2.y + r2 * std::sin(t));
    }
    std::vector<Kernel::Point_2> hull;
    CGAL::convex_hull_2(points.begin(), points.end(), std::back_inserter(hull));
    std::vector<GR_Point2d> out;
    for (auto const& p : hull)
        out.emplace_back(p.x(), p.y());
    return out;
}
} // namespace

TEST(BrushShape, ARoundTipSegmentIsTheHullOfItsTwoDiscs)
{
    GR_DefaultShapeBuilder builder;
    struct Case
    {
        GR_Point2d p1;
        GR_Point2d p2;
        double r1;
        double r2;
    } const cases[] = {
        {GR_Point2d(0, 0), GR_Point2d(50, 0), 10, 10},
        {GR_Point2d(0, 0), GR_Point2d(30, 40), 4, 12},
        {GR_Point2d(5, 5), GR_Point2d(-20, 7), 9, 2.5},
        {GR_Point2d(0, 0), GR_Point2d(0, 13), 10, 2},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.r1);
        std::vector<GR_Point2d> const outline = builder.polygon(c.p1, c.p2, c.r1, c.r2, 0.0, 1.0);
        EXPECT_LE(Hausdorff(outline, DiscsHull(c.p1, c.r1, c.p2, c.r2)), 0.01 * std::max(c.r1, c.r2));
    }
}

TEST(BrushShape, ATipContainingTheOtherIsDrawnAlone)
{
    TracingCanvas canvas;
    RenderContext context(&canvas);
    GR_DefaultShapeBuilder round;
    GR_OvalShapeBuilder oval;
    struct Case
    {
        GR_AbstractShapeBuilder* builder;
        GR_Point2d p2;
        double r1;
        double r2;
        GR_Point2d centre;
        double radius;
    } const cases[] = {
        {&round, GR_Point2d(0, 0), 3, 6, GR_Point2d(0, 0), 6},   // zero length: the larger tip
        {&oval, GR_Point2d(0, 0), 6, 3, GR_Point2d(0, 0), 6},    // the same for the oval
        {&round, GR_Point2d(5, 0), 10, 2, GR_Point2d(0, 0), 10}, // r1 = 10, r2 = 2, L = 5: the disc round p1
    };
    for (Case const& c : cases)
    {
        std::unique_ptr<VS_CanvasObj> const object(
            c.builder->getCanvasObj(context.Ops(), GR_Point2d(0, 0), c.p2, c.r1, c.r2, 0.0, 1.0));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(FanVertices(*object), 28u);
        for (GR_Point2d const& p : c.builder->polygon(GR_Point2d(0, 0), c.p2, c.r1, c.r2, 0.0, 1.0))
            EXPECT_NEAR(std::hypot(p.x - c.centre.x, p.y - c.centre.y), c.radius, 1e-9);
    }
}

TEST(BrushShape, FlatAndSquareTipsFollowTheirAnglesAndQuadrants)
{
    GR_LineShapeBuilder flat;
    std::vector<GR_Point2d> const nib = flat.polygon(GR_Point2d(0, 0), GR_Point2d(10, 0), 2, 3, 90.0, 1.0);
    ASSERT_EQ(nib.size(), 4u);
    EXPECT_NEAR(nib[0].y, -2.0, 1e-9);
    EXPECT_NEAR(nib[2].y, 3.0, 1e-9);
    EXPECT_NEAR(nib[2].x, 10.0, 1e-9);

    GR_SquareShapeBuilder square;
    // Heading right (0 degrees) or straight up (90 degrees): the hull of the two squares.
    struct Case
    {
        GR_Point2d p2;
        double minX;
        double maxX;
        double minY;
        double maxY;
    } const cases[] = {{GR_Point2d(10, 0), -1, 11, -1, 1}, {GR_Point2d(0, 10), -1, 1, -1, 11}};
    double const h = std::sqrt(0.5) * std::sqrt(2.0);
    for (Case const& c : cases)
    {
        std::vector<GR_Point2d> const hull = square.polygon(GR_Point2d(0, 0), c.p2, h, h, 0.0, 1.0);
        ASSERT_EQ(hull.size(), 6u);
        GR_Box2d box;
        for (GR_Point2d const& p : hull)
            box.AddClosed(p);
        EXPECT_NEAR(box.GetMin().x, c.minX * std::sqrt(0.5), 1e-9);
        EXPECT_NEAR(box.GetMax().x, c.maxX == 11 ? 10 + std::sqrt(0.5) : c.maxX * std::sqrt(0.5), 1e-9);
        EXPECT_NEAR(box.GetMax().y, c.maxY == 11 ? 10 + std::sqrt(0.5) : c.maxY * std::sqrt(0.5), 1e-9);
        // Every corner is a corner of one of the two squares.
        for (GR_Point2d const& p : hull)
        {
            double const dx = std::min(std::fabs(p.x), std::fabs(p.x - c.p2.x));
            double const dy = std::min(std::fabs(p.y), std::fabs(p.y - c.p2.y));
            EXPECT_NEAR(std::max(dx, dy), std::sqrt(0.5), 1e-9);
        }
    }
}

TEST(BrushShape, TheListHoldsTheTenShapes)
{
    GR_ShapeBuilderList& list = GR_ShapeBuilderList::Instance();
    EXPECT_EQ(std::distance(list.BeginShape(), list.EndShape()), 10);
    EXPECT_EQ(list.GetShape(static_cast<CPenStyle::PenStyleEnum>(10)), nullptr);
    EXPECT_EQ(std::distance(list.BeginShape(), list.EndShape()), 10);
    GR_BrushShape const* const oval = list.GetShape(CPenStyle::eOval45);
    ASSERT_NE(oval, nullptr);
    EXPECT_EQ(oval->GetAngle(), 45.0);
    EXPECT_EQ(oval->GetSquash(), 4.0);
    EXPECT_NE(dynamic_cast<GR_OvalShapeBuilder*>(oval->GetBuilder()), nullptr);
    EXPECT_NE(dynamic_cast<GR_LineShapeBuilder*>(list.GetShape(CPenStyle::eFlat135)->GetBuilder()), nullptr);
    EXPECT_NE(dynamic_cast<GR_SquareShapeBuilder*>(list.GetShape(CPenStyle::eSquare)->GetBuilder()), nullptr);
}

TEST(BrushShape, DrawingASegmentPaintsItsPolygonAndCentreLine)
{
    TracingCanvas canvas;
    RenderContext context(&canvas);
    GR_ShapeBuilderList::Instance()
        .GetShape(CPenStyle::eRound)
        ->draw(context.Ops(), GR_Point2d(10, 10), GR_Point2d(40, 10), 5, 5);
    ASSERT_EQ(canvas.m_draws.size(), 2u);
    // The fan's polygon: the capsule round the segment, less what 28 points miss of the caps.
    std::vector<VS_Vector> const& fan = canvas.m_draws[0].vertices;
    double area = 0.0;
    for (std::size_t i = 0; i < fan.size(); ++i)
    {
        VS_Vector const& a = fan[i];
        VS_Vector const& b = fan[(i + 1) % fan.size()];
        area += (a.x * b.y - b.x * a.y) / 2.0;
    }
    EXPECT_NEAR(std::fabs(area), 30.0 * 10.0 + M_PI * 25.0, 3.0);
    EXPECT_EQ(canvas.m_draws[1].vertices.size(), 2u);
}

TEST(BrushShape, TheOvalPreviewIsSquashed)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        GR_ShapeBuilderList::Instance()
            .GetShape(CPenStyle::eOval0)
            ->drawPreview(painter, QRect(0, 0, 40, 20), 0x0000FF, 0x0000FF, 0.0f, 0.0f);
    }
    std::set<int> rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white))
                rows.insert(y);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(*rows.rbegin() - *rows.begin() + 1, 5);
    EXPECT_EQ(*rows.begin(), 7);
}

} // namespace gr_brush_shape_test
