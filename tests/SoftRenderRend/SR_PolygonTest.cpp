#include "SR_Polygon.h"
#include "SR_ImageArena.h"
#include "SR_PolyLine.h"
#include "SR_Sampling.h"
#include "SR_Shader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace sr_polygon_test
{

namespace
{
// Which pixels of a width x height canvas a polygon covers, as the coverage of each (0 to 256).
std::vector<std::vector<int>> Coverage(SR_Polygon& polygon, int width, int height, bool edgeCoverage,
                                       SR_ImageArena* arena = nullptr)
{
    SR_Options options;
    options.m_edgeCoverage = edgeCoverage;
    options.m_arena = arena;
    std::vector<std::vector<int>> area(static_cast<std::size_t>(height),
                                       std::vector<int>(static_cast<std::size_t>(width), 0));
    if (!polygon.Prepare(height, width, options))
        return area;
    SR_Sampling sampling(width, 0, false, true, nullptr);
    for (int row = 0; row < height; ++row)
    {
        sampling.Reset(row);
        SR_MaskLine line(width, row);
        polygon.Shade(line, &sampling);
        for (int x = 0; x < width; ++x)
            area[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)] = line[x].IsFull() ? 256
                                                                               : line[x].IsEmpty()
                                                                                   ? 0
                                                                                   : line[x].Area();
    }
    return area;
}

std::unique_ptr<SR_Polygon> Square(bool clockwise)
{
    auto polygon =
        std::make_unique<SR_Polygon>(false, new SR_ConstantShader(SR_Colour(0, 0, 255, 1)), nullptr);
    std::vector<SR_Point> points = {{2, 2}, {5, 2}, {5, 5}, {2, 5}};
    if (!clockwise)
        points = {{2, 2}, {2, 5}, {5, 5}, {5, 2}};
    for (SR_Point const& p : points)
        polygon->Add(p.x, p.y);
    polygon->CloseOutline();
    return polygon;
}

std::vector<int> CoveredRows(std::vector<std::vector<int>> const& area)
{
    std::vector<int> rows;
    for (std::size_t r = 0; r < area.size(); ++r)
        for (int a : area[r])
            if (a > 0)
            {
                rows.push_back(static_cast<int>(r));
                break;
            }
    return rows;
}

double Total(std::vector<std::vector<int>> const& area)
{
    double sum = 0;
    for (auto const& row : area)
        for (int a : row)
            sum += a / 256.0;
    return sum;
}
} // namespace

TEST(SR_PolygonTest, SquareRowsDependOnEdgeCoverageAndOrientation)
{
    struct Case
    {
        bool clockwise;
        bool edgeCoverage;
        std::vector<int> rows;
    } const cases[] = {{true, false, {3, 4, 5}},
                       {true, true, {2, 3, 4}},
                       {false, true, {3, 4, 5}},
                       {false, false, {3, 4, 5}}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "clockwise " << c.clockwise << " edges " << c.edgeCoverage);
        auto square = Square(c.clockwise);
        auto const area = Coverage(*square, 8, 8, c.edgeCoverage);
        EXPECT_EQ(CoveredRows(area), c.rows);
        for (int row : c.rows)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(area[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)],
                          x >= 2 && x <= 4 ? 256 : 0)
                    << row << "," << x;
    }
}

TEST(SR_PolygonTest, AntiAliasedTriangleAreaIsExact)
{
    // Clockwise right triangles of area 0.5 x 6 x 6 = 18 at offsets on the sub-sample grid: only the
    // diagonal is sampled, at the left side of each sub-column, so the area is within half a sub-row per
    // sub-column of the diagonal (96 x 0.5 / 256).
    for (float offset : {0.0f, 0.3125f, 0.5f, 0.8125f})
    {
        SR_Polygon triangle(false, new SR_ConstantShader(SR_Colour(0, 0, 255, 1)), nullptr);
        triangle.Add(1 + offset, 1 + offset);
        triangle.Add(7 + offset, 7 + offset);
        triangle.Add(1 + offset, 7 + offset);
        triangle.CloseOutline();
        EXPECT_NEAR(Total(Coverage(triangle, 10, 10, true)), 18.0, 0.19) << offset;
    }
}

TEST(SR_PolygonTest, SpanInsideOnePixel)
{
    SR_ScanLine line;
    line.AddTopIntersection(3.75f);
    line.AddTopIntersection(3.25f);
    SR_MaskLine mask(8, 0);
    line.DrawTopLine(mask, nullptr);
    EXPECT_EQ(mask[3].SubRow(0), 0x0FF0) << "sub-columns 4 to 11";
    line.AddTopIntersection(6.0f);
    SR_MaskLine odd(8, 0);
    line.DrawTopLine(odd, nullptr);
    EXPECT_FALSE(odd.IsTouched()) << "an odd number of crossings adds nothing";
}

TEST(SR_PolygonTest, OutlinesAndLimits)
{
    SR_Polygon dropped(false, nullptr, nullptr);
    dropped.Add(0, 0);
    dropped.Add(4, 0);
    dropped.Add(0, 0);
    dropped.CloseOutline();
    EXPECT_TRUE(dropped.GetOutlines().empty());

    SR_Polygon closed(false, nullptr, nullptr);
    for (SR_Point const& p : std::vector<SR_Point>{{0, 0}, {4, 0}, {4, 4}, {0, 0}})
        closed.Add(p.x, p.y);
    closed.CloseOutline();
    ASSERT_EQ(closed.GetOutlines().size(), 1u);
    EXPECT_EQ(closed.GetOutlines()[0].size(), 3u);

    SR_Polygon above(false, nullptr, nullptr);
    for (SR_Point const& p : std::vector<SR_Point>{{0, -5}, {4, -5}, {4, -2}})
        above.Add(p.x, p.y);
    above.CloseOutline();
    EXPECT_FALSE(above.Prepare(10, 10, SR_Options()));
    EXPECT_FALSE(Square(true)->Prepare(2, 10, SR_Options()));
}

TEST(SR_PolygonTest, HorizontalEdgesGivePiecesOnlyWithEdgeCoverage)
{
    for (bool edges : {false, true})
    {
        auto square = Square(true);
        SR_Options options;
        options.m_edgeCoverage = edges;
        ASSERT_TRUE(square->Prepare(8, 8, options));
        EXPECT_EQ(square->GetScanLines()->Line(2)->GetPartialSegments().size(), edges ? 1u : 0u);
    }
}

TEST(SR_PolygonTest, RowTablesHoldEveryCrossingInOrder)
{
    // A pentagram (its edges cross, so rows meet four of them), a square ring inside it and an outline
    // reaching above and below the canvas: each row's crossings must be exactly where the edges cross its
    // top line, ascending, whatever order the edges came in.
    int const width = 40, height = 30;
    SR_Polygon star(false, new SR_ConstantShader(SR_Colour(0, 0, 255, 1)), nullptr);
    std::vector<std::vector<SR_Point>> const outlines = {
        {{20, 1.5f}, {31.7f, 27.3f}, {4.3f, 11.1f}, {35.6f, 11.2f}, {8.2f, 27.4f}},
        {{17.25f, 14.5f}, {22.75f, 14.5f}, {22.75f, 19.5f}, {17.25f, 19.5f}},
        {{1.5f, -6.0f}, {3.5f, -6.0f}, {3.25f, 36.0f}, {1.25f, 36.0f}},
    };
    for (auto const& outline : outlines)
    {
        star.OpenOutline();
        for (SR_Point const& p : outline)
            star.Add(p.x, p.y);
        star.CloseOutline();
    }
    ASSERT_TRUE(star.Prepare(height, width, SR_Options()));
    SR_ScanLineContainer const* rows = star.GetScanLines();
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->GetFirstRow(), 0);
    EXPECT_EQ(rows->GetRowCount(), height);
    EXPECT_EQ(rows->Line(-1), nullptr);
    EXPECT_EQ(rows->Line(height), nullptr);
    for (int r = 0; r < height; ++r)
    {
        std::vector<float> expected;
        for (auto const& outline : outlines)
            for (std::size_t i = 0; i < outline.size(); ++i)
            {
                SR_Point const& a = outline[i];
                SR_Point const& b = outline[(i + 1) % outline.size()];
                float const y = static_cast<float>(r);
                if (a.y != b.y && std::min(a.y, b.y) < y && y <= std::max(a.y, b.y))
                    expected.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
            }
        std::sort(expected.begin(), expected.end());
        auto const crossings = rows->Line(r)->GetTopIntersections();
        ASSERT_EQ(crossings.size(), expected.size()) << "row " << r;
        EXPECT_TRUE(std::is_sorted(crossings.begin(), crossings.end())) << "row " << r;
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(crossings[i], expected[i], 1e-3f) << "row " << r << ", crossing " << i;
    }

    // The same coverage from tables in an image arena, prepared again over the first ones.
    auto const own = Coverage(star, width, height, true);
    SR_ImageArena arena;
    EXPECT_EQ(Coverage(star, width, height, true, &arena), own);
    EXPECT_GT(arena.GetUsed(), 0u);
    EXPECT_EQ(Coverage(star, width, height, true, &arena), own);
}

TEST(SR_PolyLineTest, ArcSteps)
{
    SR_Polygon polygon(false, nullptr, nullptr);
    SR_HemicycleGenerator const three(3.0f);
    three.FillCircleSection(SR_Point(0, 0), SR_Vector(3, 0), SR_Vector(-3, 0), polygon);
    ASSERT_EQ(polygon.GetOutlines().at(0).size(), 3u);
    float const expected[3] = {45, 90, 135};
    for (int i = 0; i < 3; ++i)
    {
        SR_Point const p = polygon.GetOutlines()[0][static_cast<std::size_t>(i)];
        EXPECT_NEAR(std::atan2(p.y, p.x) * 180.0 / 3.14159265, expected[i], 1e-3);
        EXPECT_NEAR(std::hypot(p.x, p.y), 3.0, 1e-4);
    }
    SR_Polygon hairline(false, nullptr, nullptr);
    SR_HemicycleGenerator const half(0.5f);
    half.FillCircleSection(SR_Point(0, 0), SR_Vector(0.5f, 0), SR_Vector(-0.5f, 0), hairline);
    EXPECT_EQ(hairline.GetOutlines().at(0).size(), 1u);
}

TEST(SR_PolyLineTest, RightAngleMitreAndOnePoint)
{
    float const w = 2.0f;
    SR_PolyLine bend(w, nullptr, false);
    bend.Add(SR_Point(10, 10));
    bend.Add(SR_Point(30, 10));
    bend.Add(SR_Point(30, 30));
    ASSERT_TRUE(bend.Prepare(50, 50, SR_Options()));
    // The bend turns towards +y, so the mitre lies outside it at (32, 8): w x sqrt(2) from the corner.
    std::vector<SR_Point> const& outline = bend.GetPolygons().at(0)->GetOutlines().at(0);
    EXPECT_NE(std::find(outline.begin(), outline.end(), SR_Point(32, 8)), outline.end());
    EXPECT_NEAR(std::hypot(32.0 - 30.0, 8.0 - 10.0), w * std::sqrt(2.0), 1e-6);

    SR_PolyLine one(w, nullptr, true);
    one.Add(SR_Point(5, 5));
    EXPECT_FALSE(one.Prepare(20, 20, SR_Options()));

    SR_Point const cross =
        SR_Intersector(SR_Point(0, 1), SR_Vector(1, 0), SR_Point(3, 0), SR_Vector(0, 1)).GetPoint();
    EXPECT_EQ(cross, SR_Point(3, 1));
}

TEST(SR_PolyLineTest, CullsSegmentsOutsideTheCanvas)
{
    SR_PolyLine outside(1.0f, nullptr, false);
    outside.Add(SR_Point(-50, 5));
    outside.Add(SR_Point(-20, 6));
    EXPECT_FALSE(outside.Prepare(20, 20, SR_Options()));
    SR_PolyLine diagonal(1.0f, nullptr, false);
    diagonal.Add(SR_Point(-5, 10));
    diagonal.Add(SR_Point(10, -5));
    EXPECT_TRUE(diagonal.Prepare(20, 20, SR_Options()));
}

TEST(SR_PolyLineTest, ThickLineCoversItsArea)
{
    // A horizontal round line of half-width 2 and length 10 covers about 10 x 4 plus a disc of radius 2.
    SR_PolyLine line(2.0f, nullptr, true);
    line.Add(SR_Point(5, 10));
    line.Add(SR_Point(15, 10));
    ASSERT_TRUE(line.Prepare(20, 20, SR_Options()));
    SR_Sampling sampling(20, 0, false, true, nullptr);
    double area = 0;
    for (int row = 0; row < 20; ++row)
    {
        sampling.Reset(row);
        SR_MaskLine mask(20, row);
        line.CalcCoverage(mask, &sampling);
        for (int x = 0; x < 20; ++x)
            area += mask[x].IsFull() ? 1.0 : mask[x].IsEmpty() ? 0.0 : mask[x].Area() / 256.0;
    }
    // The arcs are polygons of two inner points each, so they fall a little short of the disc.
    EXPECT_GT(area, 40.0 + 0.8 * 3.14159 * 4.0);
    EXPECT_LT(area, 40.0 + 3.14159 * 4.0 + 0.5);
}

} // namespace sr_polygon_test
