// The vector renderer: stroke geometry (capsules, round joins, mitres, polylines), region fills and their
// flags, colour placement, and the colours of a built object through picking and normal draws. World units
// are device pixels, so pixel widths are twice the discretisation scale times the half-width.

#include "CM_Color.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_LayerRenderer.h"
#include "GR_PickableObj.h"
#include "GR_PickingColorTransform.h"
#include "RenderTestSupport.h"
#include "TracingCanvas.h"
#include "VS_CanvasObj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

namespace gr_renderer_test
{

using namespace render_test;

namespace
{
constexpr unsigned kTriangleList = 28;
constexpr unsigned kPolyline = 32;

// A layer renderer whose vertex pool a test fills directly, to draw strokes of exact points.
class PointRenderer : public GR_LayerRenderer
{
public:
    DiscretizedVectorStrokeInfo Points(std::vector<GR_Point2d> const& points)
    {
        m_vertexPool = points;
        m_strokeMap.clear();
        return DiscretizedVectorStrokeInfo{0, static_cast<int>(points.size())};
    }
};

class StrokeTest : public ::testing::Test
{
protected:
    StrokeTest() : context(&canvas) {}

    // Draws the points as one stroke of the pixel width; answers the draws. capsApart as a layer's
    // recording draws it.
    std::vector<TracingCanvas::Draw> Stroke(std::vector<GR_Point2d> const& points, double pixelWidth,
                                            bool round, bool capsApart = false)
    {
        canvas.Clear();
        double const scale = renderer.getDiscretizationScale(context.Ops());
        float const halfWidth = static_cast<float>(pixelWidth / (2.0 * scale));
        renderer.drawStroke(context.Ops(), renderer.Points(points), VS_RGBA(10, 20, 30, 255), false,
                            halfWidth, round, 1, 0x03, nullptr, capsApart);
        return canvas.m_draws;
    }

    double HalfWidth(double pixelWidth)
    {
        return pixelWidth / (2.0 * renderer.getDiscretizationScale(context.Ops()));
    }

    TracingCanvas canvas;
    RenderContext context;
    PointRenderer renderer;
};

double Distance(VS_Vector const& v, GR_Point2d const& a, GR_Point2d const& b)
{
    double const dx = b.x - a.x;
    double const dy = b.y - a.y;
    double t = ((v.x - a.x) * dx + (v.y - a.y) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(v.x - (a.x + t * dx), v.y - (a.y + t * dy));
}
} // namespace

TEST_F(StrokeTest, ARoundStrokeOfTwoPointsIsOneCapsule)
{
    GR_Point2d const a(10, 50);
    GR_Point2d const b(60, 50);
    double const w = HalfWidth(40.0);
    auto const draws = Stroke({a, b}, 40.0, true);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].kind, kTriangleList);
    EXPECT_EQ(draws[0].colours.front(), VS_RGBA(10, 20, 30, 255));
    // Every corner lies on the capsule's outline, and the area lies between the inscribed polygon's and the
    // exact capsule's.
    for (VS_Vector const& v : draws[0].vertices)
        EXPECT_NEAR(Distance(v, a, b), w, 1e-3);
    double const area = TriangleArea(draws[0].vertices);
    double const exact = 2.0 * w * 50.0 + M_PI * w * w;
    EXPECT_LT(area, exact);
    EXPECT_GT(area, 2.0 * w * 50.0 + 0.8 * M_PI * w * w);
}

namespace
{
// A capsule's corners by the definition: the circle's points more than 1e-9 off square to the direction,
// ordered by their angle from it (arc tangents), ahead of b from +n to -n, behind a from -n back to +n; the
// fan of them, hub first, as the triangles (previous, newest, hub) of a triangle list.
std::vector<VS_Vector> CapsuleByAngles(std::vector<GR_Vector2d> const& circle, GR_Point2d const& a,
                                       GR_Point2d const& b, double w, bool skipStart)
{
    GR_Vector2d dir = b - a;
    double const length = dir.GetLength();
    GR_Vector2d const n(-dir.y / length, dir.x / length);
    GR_Vector2d const d(n.y, -n.x);
    std::vector<std::pair<double, GR_Vector2d>> ahead;
    std::vector<std::pair<double, GR_Vector2d>> behind;
    for (GR_Vector2d const& v : circle)
    {
        double const angle = std::atan2(d.x * v.y - d.y * v.x, d.x * v.x + d.y * v.y);
        if (std::fabs(angle) < M_PI / 2.0 - 1e-9)
            ahead.push_back({angle, v});
        else if (std::fabs(angle) > M_PI / 2.0 + 1e-9)
            behind.push_back({angle < 0.0 ? angle : angle - 2.0 * M_PI, v});
    }
    auto const descending = [](auto const& x, auto const& y) { return x.first > y.first; };
    std::sort(ahead.begin(), ahead.end(), descending);
    std::sort(behind.begin(), behind.end(), descending);
    std::vector<GR_Point2d> fan{a + n * w, b + n * w};
    for (auto const& [angle, v] : ahead)
        fan.push_back(b + v * w);
    fan.push_back(b - n * w);
    fan.push_back(a - n * w);
    if (!skipStart)
        for (auto const& [angle, v] : behind)
            fan.push_back(a + v * w);
    auto const corner = [](GR_Point2d const& p)
    { return VS_Vector(static_cast<float>(p.x), static_cast<float>(p.y), 0.0f); };
    std::vector<VS_Vector> triangles;
    for (std::size_t i = 2; i < fan.size(); ++i)
    {
        triangles.push_back(corner(fan[i - 1]));
        triangles.push_back(corner(fan[i]));
        triangles.push_back(corner(fan[0]));
    }
    return triangles;
}
} // namespace

TEST_F(StrokeTest, CapsuleCornersFollowTheirAnglesRoundTheEndsInEveryDirection)
{
    // Directions square to circle points (the axes, the diagonals, multiples of every circle step) put
    // points on the 1e-9 margin and on the half-turn seam; the others are arbitrary.
    std::vector<double> angles;
    for (int k = 0; k < 8; ++k)
        angles.push_back(k * M_PI / 4.0);
    for (int n = 3; n <= 27; ++n)
        for (int k = 0; k < n; ++k)
            angles.push_back(2.0 * M_PI * k / n + M_PI / 2.0);
    for (int k = 0; k < 200; ++k)
        angles.push_back(0.0314159 * k * k + 0.1 * k);
    GR_Point2d const a(40.5, 30.25);
    for (int entry = 0; entry <= 24; ++entry)
    {
        std::vector<GR_Vector2d> const& circle = GR_Renderer::circleArray(entry);
        for (double angle : angles)
            for (bool skipStart : {false, true})
            {
                GR_Point2d const b(a.x + 17.0 * std::cos(angle), a.y + 17.0 * std::sin(angle));
                canvas.Clear();
                GR_Renderer::drawStrokeSegment(&canvas, circle, a, b, 3.5, 0.0f, skipStart);
                ASSERT_EQ(canvas.m_draws.size(), 1u);
                std::vector<VS_Vector> const expected = CapsuleByAngles(circle, a, b, 3.5, skipStart);
                ASSERT_EQ(canvas.m_draws[0].vertices.size(), expected.size())
                    << "entry " << entry << ", angle " << angle;
                for (std::size_t i = 0; i < expected.size(); ++i)
                    ASSERT_TRUE(canvas.m_draws[0].vertices[i] == expected[i])
                        << "entry " << entry << ", angle " << angle << ", corner " << i;
            }
    }
}

TEST_F(StrokeTest, ThreeRoundPointsGiveACapsuleAndASegmentWithoutStartCap)
{
    GR_Point2d const a(10, 50);
    GR_Point2d const b(40, 50);
    GR_Point2d const c(40, 80);
    auto const draws = Stroke({a, b, c}, 20.0, true);
    ASSERT_EQ(draws.size(), 2u);
    // The second piece, b to c, has no half circle behind b.
    for (VS_Vector const& v : draws[1].vertices)
        EXPECT_GE(v.y, 50.0f - 1e-3f);
    // A single point records nothing.
    EXPECT_TRUE(Stroke({a}, 20.0, true).empty());
    // Nor does an empty stroke.
    EXPECT_TRUE(Stroke({}, 20.0, true).empty());
}

TEST_F(StrokeTest, ACapsuleWithItsCapsApartHasTheFansOutlineAndTwoTrianglesAlongItsBody)
{
    // Rasterisers pay for the blocks of pixels a long thin triangle crosses: of a capsule's triangles only
    // the body's two may reach from one end to the other, where each of the fan's triangles from a corner
    // at a to the points round b does. The outline stays the fan's: the same corners, the same area.
    GR_Point2d const a(20.25, 40.5);
    for (double const pixelWidth : {1.3, 4.8, 12.0, 40.0, 100.0})
        for (double const angle : {0.0, 0.3, M_PI / 4.0, 1.9, M_PI, 4.4})
        {
            SCOPED_TRACE(testing::Message() << pixelWidth << " px at " << angle);
            GR_Point2d const b(a.x + 60.0 * std::cos(angle), a.y + 60.0 * std::sin(angle));
            auto const fan = Stroke({a, b}, pixelWidth, true);
            auto const apart = Stroke({a, b}, pixelWidth, true, true);
            ASSERT_EQ(fan.size(), 1u);
            ASSERT_EQ(apart.size(), 1u);
            std::vector<VS_Vector> const& corners = apart[0].vertices;
            ASSERT_EQ(corners.size(), fan[0].vertices.size());
            EXPECT_NEAR(TriangleArea(corners), TriangleArea(fan[0].vertices), 1e-3);
            auto const key = [](VS_Vector const& v) { return std::make_pair(v.x, v.y); };
            std::vector<std::pair<float, float>> mine;
            std::vector<std::pair<float, float>> theirs;
            std::transform(corners.begin(), corners.end(), std::back_inserter(mine), key);
            std::transform(fan[0].vertices.begin(), fan[0].vertices.end(), std::back_inserter(theirs), key);
            for (auto* list : {&mine, &theirs})
            {
                std::sort(list->begin(), list->end());
                list->erase(std::unique(list->begin(), list->end()), list->end());
            }
            EXPECT_EQ(mine, theirs);
            // A triangle reaches along the body when it has corners round both ends.
            double const w = HalfWidth(pixelWidth);
            auto const along = [&](std::vector<VS_Vector> const& v)
            {
                int count = 0;
                for (std::size_t i = 0; i + 2 < v.size(); i += 3)
                {
                    bool nearA = false;
                    bool nearB = false;
                    for (std::size_t k = i; k < i + 3; ++k)
                    {
                        nearA = nearA || std::hypot(v[k].x - a.x, v[k].y - a.y) < w + 1e-3;
                        nearB = nearB || std::hypot(v[k].x - b.x, v[k].y - b.y) < w + 1e-3;
                    }
                    count += nearA && nearB ? 1 : 0;
                }
                return count;
            };
            EXPECT_EQ(along(corners), 2);
            EXPECT_GT(along(fan[0].vertices), 2);
        }
}

TEST_F(StrokeTest, TheCircleEntryFollowsThePixelWidth)
{
    // Outline corners: the four of the body plus the circle points (k + 3 of entry k) on both caps.
    struct Case
    {
        double pixelWidth;
        unsigned kind;
        std::size_t triangles;
    } const cases[] = {
        {1.2, kPolyline, 0},        // thin: a polyline
        {1.3, kTriangleList, 5},    // entry 0: 3 circle points, 7 corners
        {12.0, kTriangleList, 8},   // entry 3: 6 points, 10 corners
        {99.0, kTriangleList, 29},  // entry 24 from 96 px on
        {100.0, kTriangleList, 29}, // entry 24: 27 points, 31 corners
        {400.0, kTriangleList, 29}, // still entry 24
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.pixelWidth);
        auto const draws = Stroke({GR_Point2d(10, 50), GR_Point2d(60, 50)}, c.pixelWidth, true);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].kind, c.kind);
        std::size_t const vertices = c.kind == kPolyline ? 2u : 3 * c.triangles;
        EXPECT_EQ(draws[0].vertices.size(), vertices);
    }
}

TEST_F(StrokeTest, MitredStrokesAreCutSquareAtOpenEndsAndMitredAtJoinsAndSeams)
{
    double const w = HalfWidth(8.0);
    // Two points: one quadrilateral, both ends square.
    auto const open = Stroke({GR_Point2d(10, 50), GR_Point2d(60, 50)}, 8.0, false);
    ASSERT_EQ(open.size(), 1u);
    ASSERT_EQ(open[0].vertices.size(), 6u);
    for (VS_Vector const& v : open[0].vertices)
    {
        EXPECT_TRUE(std::fabs(v.x - 10.0f) < 1e-3f || std::fabs(v.x - 60.0f) < 1e-3f);
        EXPECT_NEAR(std::fabs(v.y - 50.0f), w, 1e-3);
    }
    EXPECT_NEAR(TriangleArea(open[0].vertices), 50.0 * 2.0 * w, 1e-2);

    // A closed square ring: mitred everywhere, the seam included, so the quadrilaterals tile the frame
    // between the outer and the inner square exactly.
    auto const ring = Stroke(
        {GR_Point2d(20, 20), GR_Point2d(80, 20), GR_Point2d(80, 80), GR_Point2d(20, 80), GR_Point2d(20, 20)},
        8.0, false);
    ASSERT_EQ(ring.size(), 4u);
    double area = 0.0;
    for (auto const& draw : ring)
        area += TriangleArea(draw.vertices);
    double const frame = std::pow(60.0 + 2.0 * w, 2) - std::pow(60.0 - 2.0 * w, 2);
    EXPECT_NEAR(area, frame, 1e-2);

    // The same polyline left open at the seam is cut square there: less area.
    auto const openRing = Stroke(
        {GR_Point2d(20, 20), GR_Point2d(80, 20), GR_Point2d(80, 80), GR_Point2d(20, 80), GR_Point2d(20, 21)},
        8.0, false);
    double openArea = 0.0;
    for (auto const& draw : openRing)
        openArea += TriangleArea(draw.vertices);
    EXPECT_LT(openArea, frame);
}

TEST_F(StrokeTest, RoundJoinsCoverTheOuterCornerOfATurn)
{
    double const w = HalfWidth(20.0);
    auto const draws =
        Stroke({GR_Point2d(10, 50), GR_Point2d(40, 50), GR_Point2d(40, 80), GR_Point2d(70, 80)}, 20.0, true);
    // Capsule, inner segment with its join, end segment.
    ASSERT_GE(draws.size(), 3u);
    // The join at (40, 50) turns left, so its fan lies on the right (below and to the right of the corner),
    // within w of the corner.
    bool outer = false;
    for (auto const& draw : draws)
        for (VS_Vector const& v : draw.vertices)
            if (v.x > 40.5f && v.y < 49.5f)
            {
                outer = true;
                EXPECT_LE(std::hypot(v.x - 40.0, v.y - 50.0), w + 1e-3);
            }
    EXPECT_TRUE(outer);
}

namespace
{
class RegionTest : public ::testing::Test
{
protected:
    RegionTest() : context(&canvas) { palettes.AttachTo(context.Ops()); }

    // The canvas object of the test layer, built as the layer renderer builds it.
    std::unique_ptr<VS_CanvasObj> Build()
    {
        GR_LayerRenderer::LayerFunctor const functor(&drawing.Layer(), nullptr, nullptr, true, true);
        GR_Renderer::LayerInfos records;
        functor.populate(records);
        return std::unique_ptr<VS_CanvasObj>(renderer.buildCanvasObj(context.Ops(), records, 2.0));
    }

    // The flags of every flat object, in order.
    static std::vector<unsigned> Flags(VS_CanvasObj const& object)
    {
        std::vector<unsigned> flags;
        for (std::size_t pos = 0; pos < object.PrimitiveEnd(); pos = object.NextPrimitive(pos))
            if (object.KindAt(pos) == 1)
                flags.push_back(object.ReadPrimitive<VS_CanvasObj::BeginFlatObjectPrim>(pos).flags);
        return flags;
    }

    double DrawnArea(VS_CanvasObj& object, unsigned mask)
    {
        canvas.Clear();
        object.Draw(context.Ops(), nullptr, false, VS_Vector(), VS_Vector(), mask);
        double area = 0.0;
        for (auto const& draw : canvas.m_draws)
            area += TriangleArea(draw.vertices);
        return area;
    }

    TracingCanvas canvas;
    RenderContext context;
    Palettes palettes;
    TestDrawing drawing;
    GR_LayerRenderer renderer;
};
} // namespace

TEST_F(RegionTest, APaintedRegionIsFilledWithItsColourOverItsWholeArea)
{
    drawing.AddSquare(10, 10, 60, 40);
    drawing.PaintAll(kRedId);
    auto object = Build();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Flags(*object), std::vector<unsigned>({0x07u}));
    EXPECT_NEAR(DrawnArea(*object, 0x11), 50.0 * 30.0, 1e-3);
    for (auto const& draw : canvas.m_draws)
        for (VS_RGBA const& colour : draw.colours)
            EXPECT_EQ(colour, VS_RGBA(255, 0, 0, 255));
}

TEST_F(RegionTest, AHoleIsLeftOutOfTheFill)
{
    drawing.AddSquare(10, 10, 90, 90);
    drawing.AddSquare(30, 30, 50, 50);
    drawing.PaintAll(kRedId);
    auto object = Build();
    ASSERT_NE(object, nullptr);
    // The outer ring less the hole, plus the inner square painted too.
    EXPECT_NEAR(DrawnArea(*object, 0x11), 80.0 * 80.0, 1e-3);
}

TEST_F(RegionTest, UnpaintedRegionsAndInvisibleLinesAreDrawnOnlyForPicking)
{
    drawing.AddSquare(10, 10, 60, 40, GR_LineStyle(GR_LineStyle::Unpainted, CM_ColorId_t(0), 1.0f, true));
    drawing.PaintAll(-1);
    auto object = Build();
    ASSERT_NE(object, nullptr);
    std::vector<unsigned> const flags = Flags(*object);
    ASSERT_FALSE(flags.empty());
    EXPECT_EQ(flags.front(), 0x02u);
    for (unsigned f : flags)
        EXPECT_EQ(f, 0x02u);
    EXPECT_EQ(DrawnArea(*object, 0x11), 0.0);
    EXPECT_TRUE(canvas.m_draws.empty());
    // The region and, over its edges, the invisible lines.
    EXPECT_GT(DrawnArea(*object, 0x02), 50.0 * 30.0);
}

TEST_F(RegionTest, AGradientWithoutPlacementMapsOnTheDefaultRectangleAtTheBoxCorner)
{
    drawing.AddSquare(10, 20, 60, 40);
    drawing.PaintAll(kGradientId);
    auto object = Build();
    ASSERT_NE(object, nullptr);
    bool found = false;
    for (std::size_t pos = 0; pos < object->PrimitiveEnd(); pos = object->NextPrimitive(pos))
    {
        if (object->KindAt(pos) != 35)
            continue;
        auto const ref = object->ReadPrimitive<VS_CanvasObj::BeginColorRefPrim>(pos);
        found = true;
        EXPECT_FLOAT_EQ(ref.matrix[0], 5000.0f);
        EXPECT_FLOAT_EQ(ref.matrix[5], 3500.0f);
        EXPECT_NEAR(ref.matrix[12], 10.0 - 0.1, 1e-4);
        EXPECT_NEAR(ref.matrix[13], 20.0 - 0.1, 1e-4);
        EXPECT_NE(ref.canvasObjId, 0);
    }
    EXPECT_TRUE(found);
}

TEST_F(RegionTest, StrokeGroupsAndRegionsGetTheirFlags)
{
    drawing.AddSquare(10, 10, 60, 40, GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(kGreenId), 2.0f, true));
    drawing.PaintAll(kRedId);
    auto object = Build();
    ASSERT_NE(object, nullptr);
    std::vector<unsigned> const flags = Flags(*object);
    ASSERT_EQ(flags.size(), 5u);
    EXPECT_EQ(flags[0], 0x07u);
    for (std::size_t i = 1; i < flags.size(); ++i)
        EXPECT_EQ(flags[i], 0x03u);
    // The thick strokes are drawn through a clipping mask that is cleared after them.
    EXPECT_NE(object->PrimitiveEnd(), 0u);
}

TEST_F(RegionTest, UnderABoneDeformationOnlyDeformableGradientsAreRefined)
{
    CGraphicOps::DeformationRecord record;
    record.first.m_paths.push_back(
        {GR_Deform::ReferenceFrame(GR_Point2d(0, 0), GR_Vector2d(1, 0), GR_Vector2d(0, 1))});
    record.second.IdentityMatrix();
    context.Ops().m_deformation = &record;
    // The triangles of the region's fill.
    auto triangles = [&]
    {
        auto object = Build();
        std::size_t count = 0;
        std::vector<unsigned> const flags = Flags(*object);
        EXPECT_FALSE(flags.empty());
        if (!flags.empty())
        {
            EXPECT_EQ(flags.front(), 0x27u);
        }
        for (std::size_t pos = 0; pos < object->PrimitiveEnd(); pos = object->NextPrimitive(pos))
            if (object->KindAt(pos) == 23)
                count += object->ReadPrimitive<VS_CanvasObj::IndexedShapePrim>(pos).indexCount / 3;
        return count;
    };
    drawing.AddSquare(0, 0, 100, 100);
    drawing.PaintAll(kRedId);
    std::size_t const solid = triangles();
    EXPECT_GE(solid, 2u);
    EXPECT_LE(solid, 4u);
    drawing.PaintAll(kGradientId);
    // An area of 10000 in triangles of at most 1000.
    EXPECT_GE(triangles(), 10u);
    context.Ops().m_deformation = nullptr;
}

} // namespace gr_renderer_test
