#include "SR_Polygon.h"
#include "SR_ImageArena.h"
#include "SR_PolyLine.h"
#include "SR_Sampling.h"
#include "SR_Shader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <random>
#include <span>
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

// A row's edge pieces added the plain way: summed into counters per sub-sample across the whole line, whose
// signs then set or clear the line's bits. What the faster ways must give.
void AddPiecesByCounters(SR_ScanLine const& scanLine, SR_MaskLine& line)
{
    SR_WideMaskLine wide(line.GetLength(), line.GetRow());
    for (SR_PartialSegment const& piece : scanLine.GetPartialSegments())
        piece.Draw(wide, nullptr);
    if (!wide.IsTouched())
        return;
    line.Touch(wide.GetFirst(), wide.GetLast());
    for (SR_WideMaskLine::Span const& span : wide.GetTouchedSpans())
        for (int x = span.m_first; x <= span.m_last; ++x)
            wide[x].CombineWithMask(line[x]);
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

TEST(SR_PolygonTest, EdgePiecesGiveTheBitsOfTheirCounters)
{
    // A row's edge pieces are combined pixel by pixel without the wide line's counters; the bits must be
    // those the counters give. The outlines: a pentagram (pixels where pieces of crossing edges meet), narrow
    // slivers (several pieces in one pixel), outlines beyond the canvas, and 150 clockwise triangles over 150
    // counter-clockwise ones on one spot, whose counters saturate.
    int const width = 40, height = 30;
    std::vector<std::vector<SR_Point>> outlines = {
        {{20, 1.5f}, {31.7f, 27.3f}, {4.3f, 11.1f}, {35.6f, 11.2f}, {8.2f, 27.4f}},
        {{2.1f, 3.3f}, {38.4f, 4.1f}, {2.6f, 4.4f}},
        {{30.2f, 14.0f}, {30.9f, 29.5f}, {30.4f, 29.1f}},
        {{-6.0f, 20.0f}, {12.0f, 16.3f}, {46.0f, 25.0f}, {-3.0f, 23.7f}},
    };
    for (int i = 0; i < 300; ++i)
    {
        float const d = 0.01f * static_cast<float>(i % 150);
        std::vector<SR_Point> triangle = {{20.1f + d, 20.2f}, {23.9f, 21.7f + d}, {20.3f, 22.8f - d}};
        if (i >= 150)
            std::swap(triangle[1], triangle[2]);
        outlines.push_back(triangle);
    }
    SR_Polygon polygon(false, nullptr, nullptr);
    for (auto const& outline : outlines)
    {
        polygon.OpenOutline();
        for (SR_Point const& p : outline)
            polygon.Add(p.x, p.y);
        polygon.CloseOutline();
    }
    ASSERT_TRUE(polygon.Prepare(height, width, SR_Options()));
    SR_Sampling sampling(width, 0, false, true, nullptr);
    int partial = 0;
    for (int row = 0; row < height; ++row)
    {
        SR_ScanLine const* line = polygon.GetScanLines()->Line(row);
        if (!line)
            continue;
        sampling.Reset(row);
        SR_MaskLine combined(width, row);
        line->DrawTopLine(combined, nullptr);
        line->DrawSegments(combined, sampling);

        SR_MaskLine counted(width, row);
        line->DrawTopLine(counted, nullptr);
        AddPiecesByCounters(*line, counted);

        EXPECT_EQ(combined.GetFirst(), counted.GetFirst()) << "row " << row;
        EXPECT_EQ(combined.GetLast(), counted.GetLast()) << "row " << row;
        for (int x = 0; x < width; ++x)
        {
            SR_SamplingMask const& a = combined[x];
            SR_SamplingMask const& b = counted[x];
            ASSERT_EQ(a.m_kind, b.m_kind) << "row " << row << " pixel " << x;
            if (!a.IsPartial())
                continue;
            ++partial;
            for (int r = 0; r < 16; ++r)
                ASSERT_EQ(a.SubRow(r), b.SubRow(r)) << "row " << row << " pixel " << x << " sub-row " << r;
        }
    }
    EXPECT_GT(partial, 100);
}

TEST(SR_PolygonTest, PiecesMeetingInOnePixelGiveTheBitsOfTheirCounters)
{
    // One to five edge pieces of either direction in the same pixels of one row, at random slopes and
    // depths, over a row whose crossings leave those pixels empty or partly covered: every mix of
    // directions that can meet in a pixel must set the bits that summing the pieces' counters sets. Every
    // fourth row has its pieces in two clusters far apart, taken in turns, so that they come out of order
    // over a wide row; a few such rows have 700 pieces in each cluster, whose counters saturate.
    std::mt19937 random(20261220);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int const width = 160, row = 3;
    int partial = 0;
    for (int trial = 0; trial < 6000; ++trial)
    {
        bool const apart = trial % 4 == 3;
        bool const saturating = apart && trial % 500 == 3;
        int const count = saturating ? 1400 : 1 + trial % 5;
        std::vector<SR_PartialSegmentInfo> infos;
        infos.reserve(static_cast<std::size_t>(count));
        SR_ScanLine line;
        for (int k = 0; k < count; ++k)
        {
            float from = (apart && k % 2 == 1 ? 120.0f : 2.0f) + 1.9f * unit(random);
            float to = from + 0.05f + 1.4f * unit(random);
            float slope = -3.0f + 6.0f * unit(random);
            float depth = static_cast<float>(row) - 0.5f + 2.0f * unit(random);
            float direction = unit(random) < 0.5f ? 1.0f : -1.0f;
            if (saturating)
            {
                // Over the same sub-columns, inside the row: 400 pieces of one direction in each cluster,
                // then 300 of the other, whose saturated sums change sign with the order they are summed in.
                from = (k % 2 == 1 ? 120.3f : 2.3f) + 0.05f * unit(random);
                to = from + 0.6f;
                slope = -0.5f + unit(random);
                depth = static_cast<float>(row) + 0.3f + 0.4f * unit(random);
                direction = k < 800 ? 1.0f : -1.0f;
            }
            infos.push_back(SR_PartialSegmentInfo{direction, slope, depth - slope * from});
            line.AddPartialSegment(from, to, infos.back());
        }
        if (trial % 3 == 1)
        {
            line.AddTopIntersection(1.3f + unit(random));
            line.AddTopIntersection(3.1f + 2.0f * unit(random));
        }
        SR_Sampling sampling(width, 0, false, true, nullptr);
        sampling.Reset(row);
        SR_MaskLine combined(width, row);
        line.DrawTopLine(combined, nullptr);
        line.DrawSegments(combined, sampling);

        SR_MaskLine counted(width, row);
        line.DrawTopLine(counted, nullptr);
        AddPiecesByCounters(line, counted);
        ASSERT_EQ(combined.GetFirst(), counted.GetFirst()) << "trial " << trial;
        ASSERT_EQ(combined.GetLast(), counted.GetLast()) << "trial " << trial;
        for (int x = 0; x < width; ++x)
        {
            SR_SamplingMask const& a = combined[x];
            SR_SamplingMask const& b = counted[x];
            ASSERT_EQ(a.m_kind, b.m_kind) << "trial " << trial << " pixel " << x;
            if (!a.IsPartial())
                continue;
            ++partial;
            for (int r = 0; r < 16; ++r)
                ASSERT_EQ(a.SubRow(r), b.SubRow(r))
                    << "trial " << trial << " pixel " << x << " sub-row " << r;
        }
    }
    EXPECT_GT(partial, 6000);
}

TEST(SR_PolygonTest, PlainFillsAddWhatTheirWholeLineAdds)
{
    // A plain fill hands the inside of its spans to the sampling as full runs instead of writing it into the
    // line. Every pixel must end as when the whole line is written and added: kind, bits, colour, fragments
    // and the dither arrangements used. The fills overlap front to back, so they meet pixels already covered
    // wholly or partly; opaque and translucent, with dithering and with fragment lists.
    int const width = 48, height = 24;
    struct Fill
    {
        std::vector<std::vector<SR_Point>> outlines;
        SR_Colour colour;
    };
    std::vector<Fill> const fills = {
        // Several spans per row, edges crossing inside the spans.
        {{{{24, 0.5f}, {38.7f, 22.3f}, {4.3f, 8.1f}, {44.6f, 8.2f}, {9.2f, 22.4f}}}, SR_Colour(0, 0, 200, 1)},
        // Wide, with shallow edges whose pieces reach far into the span.
        {{{{1.3f, 3.2f}, {46.1f, 5.9f}, {40.2f, 20.7f}, {6.8f, 17.3f}}}, SR_Colour(60, 0, 0, 0.5f)},
        // A frame: the hole is a second outline, so rows hold two spans.
        {{{{3.5f, 2.5f}, {30.5f, 2.5f}, {30.5f, 21.5f}, {3.5f, 21.5f}},
          {{9.25f, 7.75f}, {9.25f, 15.5f}, {25.75f, 15.5f}, {25.75f, 7.75f}}},
         SR_Colour(0, 100, 0, 1)},
        // Beyond the canvas on both sides, and slivers.
        {{{{-9, 10.3f}, {60, 11.1f}, {60, 19.9f}, {-9, 18.2f}},
          {{12.1f, 1.2f}, {13.0f, 23.5f}, {12.4f, 23.1f}}},
         SR_Colour(10, 20, 30, 0.25f)},
        {{{{0, 0}, {48, 0}, {48, 24}, {0, 24}}}, SR_Colour(255, 255, 255, 1)},
    };
    for (bool lists : {false, true})
    {
        SR_Options options;
        options.m_edgeCoverage = true;
        std::vector<std::unique_ptr<SR_Polygon>> polygons;
        for (Fill const& fill : fills)
        {
            auto& polygon = polygons.emplace_back(
                std::make_unique<SR_Polygon>(false, new SR_ConstantShader(fill.colour), nullptr));
            for (auto const& outline : fill.outlines)
            {
                polygon->OpenOutline();
                for (SR_Point const& p : outline)
                    polygon->Add(p.x, p.y);
                polygon->CloseOutline();
            }
            ASSERT_TRUE(polygon->Prepare(height, width, options));
        }
        SR_TSP_MemoryPool fastPool(width), generalPool(width);
        SR_Sampling fast(width, 0, lists, true, &fastPool);
        SR_Sampling general(width, 0, lists, true, &generalPool);
        int partial = 0;
        int hiddenSeen = 0;
        for (int row = 0; row < height; ++row)
        {
            fast.Reset(row);
            ResetOrderNo();
            for (auto& polygon : polygons)
            {
                std::vector<int> hidden;
                for (int x = 0; x < width; ++x)
                    if (fast.GetSubPixel(x).m_mask.IsFull())
                        hidden.push_back(x);
                polygon->Shade(fast);
                // Nothing is worked out where nothing behind shows any more.
                for (int x : hidden)
                    if (fast.GetLineMask().IsTouched() && x >= fast.GetLineMask().GetFirst() &&
                        x <= fast.GetLineMask().GetLast())
                    {
                        ++hiddenSeen;
                        ASSERT_TRUE(fast.GetLineMask()[x].IsEmpty()) << "row " << row << " pixel " << x;
                    }
            }
            unsigned char const fastOrder = GetNewOrder();

            general.Reset(row);
            ResetOrderNo();
            for (std::size_t i = 0; i < polygons.size(); ++i)
            {
                SR_ScanLine const* const scanLine = polygons[i]->GetScanLines()->Line(row);
                if (!scanLine)
                    continue;
                SR_MaskLine& line = general.GetLineMask();
                line.Reset(row);
                scanLine->DrawTopLine(line, &general);
                scanLine->DrawSegments(line, general);
                if (line.IsTouched())
                    general.AddLine(line, std::max(line.GetFirst(), 0), std::min(line.GetLast(), width - 1),
                                    fills[i].colour, fills[i].colour.a < 1.0f);
            }
            ASSERT_EQ(fastOrder, GetNewOrder()) << "row " << row;

            for (int x = 0; x < width; ++x)
            {
                SR_SubPixel const& a = fast.GetSubPixel(x);
                SR_SubPixel const& b = general.GetSubPixel(x);
                ASSERT_EQ(a.m_mask.m_kind, b.m_mask.m_kind) << "row " << row << " pixel " << x;
                if (a.m_mask.IsPartial())
                {
                    ++partial;
                    for (int r = 0; r < 16; ++r)
                        ASSERT_EQ(a.m_mask.SubRow(r), b.m_mask.SubRow(r)) << "row " << row << " pixel " << x;
                }
                ASSERT_EQ(a.m_colour, b.m_colour) << "row " << row << " pixel " << x;
                ASSERT_EQ(fast.ResolvedColour(x), general.ResolvedColour(x))
                    << "row " << row << " pixel " << x;
            }
        }
        // The fills behind met pixels the ones in front had covered wholly, inside their lines' extent.
        EXPECT_GT(hiddenSeen, 100);
    }
}

TEST(SR_PolygonTest, SmallShapesGiveWhatTheirCountersGive)
{
    // Rows of small shapes take their pieces straight to the few pixels they reach. Many random small
    // outlines of three to nine corners, some turning either way and some crossing themselves, overlapping
    // front to back in plain and translucent colours, drawn as plain fills (full pixels passed by), then
    // twice more while their rows keep what their pieces do (kept, then taken from there): every pixel must
    // end as when each row's pieces are summed into counters and the whole line is added.
    std::mt19937 random(20261230);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int const width = 64, height = 20;
    SR_Options options;
    options.m_edgeCoverage = true;
    std::vector<std::unique_ptr<SR_Polygon>> polygons;
    std::vector<SR_Colour> colours;
    for (int i = 0; i < 400; ++i)
    {
        float const cx = -2.0f + static_cast<float>(width + 4) * unit(random);
        float const cy = -2.0f + static_cast<float>(height + 4) * unit(random);
        float const size = 0.3f + (i % 5 == 0 ? 9.0f : 3.5f) * unit(random);
        int const corners = 3 + i % 7;
        SR_Colour const colour = i % 3 == 0 ? SR_Colour(0, 90, 200, 0.5f) : SR_Colour(40, 0, 0, 1);
        colours.push_back(colour);
        auto& polygon = polygons.emplace_back(
            std::make_unique<SR_Polygon>(i % 2 == 0, new SR_ConstantShader(colour), nullptr));
        polygon->OpenOutline();
        for (int k = 0; k < corners; ++k)
        {
            // Corners round the centre, in order or (every fourth shape) at random angles.
            float const turn =
                i % 4 == 3 ? unit(random)
                           : (static_cast<float>(k) + 0.8f * unit(random)) / static_cast<float>(corners);
            float const reach = size * (0.4f + 0.6f * unit(random));
            polygon->Add(cx + reach * std::cos(6.2831853f * turn), cy + reach * std::sin(6.2831853f * turn));
        }
        polygon->CloseOutline();
        polygon->Prepare(height, width, options);
    }
    SR_Sampling fast(width, 0, false, true, nullptr);
    SR_Sampling counted(width, 0, false, true, nullptr);
    int partial = 0;
    for (int pass = 0; pass < 3; ++pass)
    {
        if (pass == 1)
            for (auto& polygon : polygons)
                if (polygon->GetScanLines())
                    polygon->GetScanLines()->KeepCoverage();
        for (int row = 0; row < height; ++row)
        {
            fast.Reset(row);
            ResetOrderNo();
            for (auto& polygon : polygons)
                polygon->Shade(fast);

            counted.Reset(row);
            ResetOrderNo();
            for (std::size_t i = 0; i < polygons.size(); ++i)
            {
                SR_ScanLine const* const scanLine =
                    polygons[i]->GetScanLines() ? polygons[i]->GetScanLines()->Line(row) : nullptr;
                if (!scanLine)
                    continue;
                SR_MaskLine& line = counted.GetLineMask();
                line.Reset(row);
                scanLine->DrawTopLine(line, &counted);
                AddPiecesByCounters(*scanLine, line);
                if (line.IsTouched())
                    counted.AddLine(line, std::max(line.GetFirst(), 0), std::min(line.GetLast(), width - 1),
                                    colours[i], colours[i].a < 1.0f);
            }

            for (int x = 0; x < width; ++x)
            {
                SR_SubPixel const& a = fast.GetSubPixel(x);
                SR_SubPixel const& b = counted.GetSubPixel(x);
                ASSERT_EQ(a.m_mask.m_kind, b.m_mask.m_kind)
                    << "pass " << pass << " row " << row << " pixel " << x;
                if (a.m_mask.IsPartial())
                {
                    ++partial;
                    for (int r = 0; r < 16; ++r)
                        ASSERT_EQ(a.m_mask.SubRow(r), b.m_mask.SubRow(r))
                            << "pass " << pass << " row " << row << " pixel " << x << " sub-row " << r;
                }
                ASSERT_EQ(a.m_colour, b.m_colour) << "pass " << pass << " row " << row << " pixel " << x;
            }
        }
    }
    EXPECT_GT(partial, 300);
}

TEST(SR_PolygonTest, PlainFillRowsUnderAWholeCoverAddOnlyWhereTheyReachOut)
{
    // A plain fill's row whose pixels the sampling all holds in full adds nothing and is passed by whole.
    // Behind an opaque cover of pixels 10 to 29 in every row, fills that stay under it, and fills whose
    // crossings or edge pieces reach just out of it on either side, must leave every pixel as the whole
    // line added the general way does, with and without fragment lists.
    int const width = 40, height = 8;
    struct Fill
    {
        std::vector<SR_Point> outline;
        SR_Colour colour;
    };
    std::vector<Fill> const fills = {
        {{{10, -1}, {30, -1}, {30, 9}, {10, 9}}, SR_Colour(0, 0, 200, 1)},
        // Under the cover: every row hidden.
        {{{12.5f, 0.5f}, {27.25f, 0.25f}, {27.5f, 7.5f}, {12.25f, 7.75f}}, SR_Colour(60, 0, 0, 0.5f)},
        {{{10, 0}, {30, 0}, {30, 8}, {10, 8}}, SR_Colour(0, 90, 0, 1)},
        // A crossing a little past the cover's right side, in pixel 30, and one at its left side exactly.
        {{{10, 1}, {30.25f, 1}, {30.25f, 6}, {10, 6}}, SR_Colour(0, 0, 80, 0.75f)},
        // A sloped edge whose pieces reach into pixel 9 in some rows only.
        {{{9.5f, 0}, {20, 0}, {20, 8}, {10.5f, 8}}, SR_Colour(30, 30, 0, 1)},
        // Reaching out on the left by a horizontal piece alone.
        {{{8.5f, 3.5f}, {20, 3.5f}, {20, 7}, {10, 7}, {10, 4}}, SR_Colour(0, 50, 50, 0.5f)},
        {{{0, 0}, {40, 0}, {40, 8}, {0, 8}}, SR_Colour(255, 255, 255, 1)},
    };
    for (bool lists : {false, true})
    {
        SCOPED_TRACE(lists ? "fragment lists" : "dithering");
        SR_Options options;
        std::vector<std::unique_ptr<SR_Polygon>> polygons;
        for (Fill const& fill : fills)
        {
            auto& polygon = polygons.emplace_back(
                std::make_unique<SR_Polygon>(false, new SR_ConstantShader(fill.colour), nullptr));
            for (SR_Point const& p : fill.outline)
                polygon->Add(p.x, p.y);
            polygon->CloseOutline();
            ASSERT_TRUE(polygon->Prepare(height, width, options));
        }
        SR_TSP_MemoryPool fastPool(width), generalPool(width);
        SR_Sampling fast(width, 0, lists, true, &fastPool);
        SR_Sampling general(width, 0, lists, true, &generalPool);
        for (int row = 0; row < height; ++row)
        {
            fast.Reset(row);
            ResetOrderNo();
            for (auto& polygon : polygons)
                polygon->Shade(fast);
            unsigned char const fastOrder = GetNewOrder();
            general.Reset(row);
            ResetOrderNo();
            for (std::size_t i = 0; i < polygons.size(); ++i)
            {
                SR_ScanLine const* const scanLine = polygons[i]->GetScanLines()->Line(row);
                if (!scanLine)
                    continue;
                SR_MaskLine& line = general.GetLineMask();
                line.Reset(row);
                scanLine->DrawTopLine(line, &general);
                scanLine->DrawSegments(line, general);
                if (line.IsTouched())
                    general.AddLine(line, std::max(line.GetFirst(), 0), std::min(line.GetLast(), width - 1),
                                    fills[i].colour, fills[i].colour.a < 1.0f);
            }
            ASSERT_EQ(fastOrder, GetNewOrder()) << "row " << row;
            for (int x = 0; x < width; ++x)
            {
                SR_SubPixel const& a = fast.GetSubPixel(x);
                SR_SubPixel const& b = general.GetSubPixel(x);
                ASSERT_EQ(a.m_mask.m_kind, b.m_mask.m_kind) << "row " << row << " pixel " << x;
                if (a.m_mask.IsPartial())
                {
                    for (int r = 0; r < 16; ++r)
                        ASSERT_EQ(a.m_mask.SubRow(r), b.m_mask.SubRow(r)) << "row " << row << " pixel " << x;
                }
                ASSERT_EQ(a.m_colour, b.m_colour) << "row " << row << " pixel " << x;
                ASSERT_EQ(fast.ResolvedColour(x), general.ResolvedColour(x))
                    << "row " << row << " pixel " << x;
            }
            // What reached out of the cover shows: the fills behind it took pixels 9 and 30 in some rows.
            if (row == 2)
            {
                EXPECT_FALSE(fast.GetSubPixel(30).m_mask.IsEmpty());
                EXPECT_FALSE(fast.GetSubPixel(9).m_mask.IsEmpty());
            }
        }
    }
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
    ASSERT_GE(bend.GetOutlineCount(), 1u);
    std::span<SR_Point const> const outline = bend.GetOutline(0);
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

TEST(SR_PolygonTest, PolygonsOfKeptOutlinesShareRowsWhileThePictureStaysTheSame)
{
    // A pentagram and a ring inside it, kept from the polygon that outlined them. Each polygon made from them
    // shares the rows of the last preparation while the picture's size, the edge coverage and the walking
    // direction stay those they were made for, and covers exactly what a polygon outlined anew covers.
    std::vector<std::vector<SR_Point>> const outlines = {
        {{20, 1.5f}, {31.7f, 27.3f}, {4.3f, 11.1f}, {35.6f, 11.2f}, {8.2f, 27.4f}},
        {{17.25f, 14.5f}, {22.75f, 14.5f}, {22.75f, 19.5f}, {17.25f, 19.5f}},
    };
    auto outlined = [&outlines](bool reverse)
    {
        auto polygon =
            std::make_unique<SR_Polygon>(reverse, new SR_ConstantShader(SR_Colour(0, 0, 255, 1)), nullptr);
        for (auto const& outline : outlines)
        {
            polygon->OpenOutline();
            for (SR_Point const& p : outline)
                polygon->Add(p.x, p.y);
            polygon->CloseOutline();
        }
        return polygon;
    };
    std::shared_ptr<SR_KeptPolygon> const kept = outlined(false)->Keep();
    ASSERT_EQ(kept->m_outlines, outlines);

    struct Step
    {
        int width, height;
        bool edgeCoverage, reverse;
        bool sharesTheRowsBefore;
    };
    Step const steps[] = {
        {40, 30, true, false, false}, {40, 30, true, false, true},   {40, 30, false, false, false},
        {40, 30, false, false, true}, {32, 30, false, false, false}, {40, 24, false, false, false},
        {40, 24, false, true, false}, {40, 24, false, true, true},
    };
    // Every polygon stays, so that no table is freed and an address met again is the same table.
    std::vector<std::unique_ptr<SR_Polygon>> made;
    SR_ScanLineContainer const* before = nullptr;
    for (Step const& step : steps)
    {
        SCOPED_TRACE(testing::Message() << step.width << " x " << step.height << ", edges "
                                        << step.edgeCoverage << ", reverse " << step.reverse);
        auto polygon = std::make_unique<SR_Polygon>(step.reverse,
                                                    new SR_ConstantShader(SR_Colour(0, 0, 255, 1)), nullptr);
        polygon->TakeOutlines(kept);
        EXPECT_EQ(polygon->GetOutlines(), outlines);
        auto anew = outlined(step.reverse);
        EXPECT_EQ(Coverage(*polygon, step.width, step.height, step.edgeCoverage),
                  Coverage(*anew, step.width, step.height, step.edgeCoverage));
        SR_ScanLineContainer const* const rows = polygon->GetScanLines();
        ASSERT_NE(rows, nullptr);
        EXPECT_EQ(rows == before, step.sharesTheRowsBefore);
        // The rows from the pentagram's top (row 1) down to its bottom (row 27) or the picture's.
        EXPECT_EQ(rows->GetRowCount(), std::min(step.height, 28) - 1);
        before = rows;
        made.push_back(std::move(polygon));
    }
    // The first polygon still reads the rows it was prepared with, which later sizes replaced in the keep.
    ASSERT_NE(made.front()->GetScanLines(), nullptr);
    EXPECT_EQ(made.front()->GetScanLines()->GetRowCount(), 27);
    EXPECT_EQ(made.front()->GetScanLines()->Line(5)->GetTopIntersections().size(), 2u);

    // Outlines changed after they were taken are the polygon's own, and so are its rows.
    SR_Polygon changed(false, new SR_ConstantShader(SR_Colour(0, 0, 255, 1)), nullptr);
    changed.TakeOutlines(kept);
    changed.OpenOutline();
    for (SR_Point const& p : std::vector<SR_Point>{{2, 20}, {6, 20}, {4, 26}})
        changed.Add(p.x, p.y);
    changed.CloseOutline();
    auto expected = outlined(false);
    expected->OpenOutline();
    for (SR_Point const& p : std::vector<SR_Point>{{2, 20}, {6, 20}, {4, 26}})
        expected->Add(p.x, p.y);
    expected->CloseOutline();
    EXPECT_EQ(Coverage(changed, 40, 24, false), Coverage(*expected, 40, 24, false));
    EXPECT_NE(changed.GetScanLines(), before);
    EXPECT_EQ(kept->m_outlines, outlines);
}

// Regions drawn again and again from their kept outlines, into pictures where some of their pixels are
// already full (a region in front covers them) and others not: from the third picture on, the rows take
// what their pieces do to the masks from the picture before, and every picture's sub-samples and colours
// are those of regions outlined anew.
TEST(SR_PolygonTest, RowsDrawnAgainGiveWhatOutlinesDrawnAnewGive)
{
    int const width = 40, height = 30;
    // Small regions of tiny sloped edges (as a thumbnail's), a wide one they partly hide, and a triangle
    // whose edges meet inside single pixels.
    std::vector<std::vector<std::vector<SR_Point>>> const regions = {
        {{{3.2f, 2.7f}, {6.9f, 2.1f}, {8.3f, 5.6f}, {5.1f, 8.4f}, {2.6f, 6.2f}}},
        {{{21.4f, 3.3f}, {25.8f, 4.9f}, {22.2f, 9.7f}}},
        {{{1.5f, 4.5f}, {38.2f, 6.1f}, {36.7f, 26.4f}, {4.4f, 24.8f}},
         {{12.25f, 12.5f}, {17.75f, 12.5f}, {17.75f, 18.5f}, {12.25f, 18.5f}}},
        {{{30.1f, 1.2f}, {30.6f, 1.4f}, {30.3f, 28.8f}}},
    };
    SR_Colour const colours[] = {SR_Colour(0, 0, 255, 1), SR_Colour(0, 255, 0, 1), SR_Colour(255, 0, 0, 1),
                                 SR_Colour(128, 128, 128, 1)};
    auto outlined = [&](std::size_t r)
    {
        auto polygon = std::make_unique<SR_Polygon>(false, new SR_ConstantShader(colours[r]), nullptr);
        for (auto const& outline : regions[r])
        {
            polygon->OpenOutline();
            for (SR_Point const& p : outline)
                polygon->Add(p.x, p.y);
            polygon->CloseOutline();
        }
        return polygon;
    };
    // Each row's pixels, front to back as a picture adds them: their kind, area and colour.
    auto picture = [&](std::vector<std::unique_ptr<SR_Polygon>>& polygons)
    {
        SR_Options options;
        options.m_edgeCoverage = true;
        for (auto& polygon : polygons)
            polygon->Prepare(height, width, options);
        std::vector<std::vector<float>> pixels;
        SR_Sampling sampling(width, 0, false, true, nullptr);
        for (int row = 0; row < height; ++row)
        {
            sampling.Reset(row);
            for (auto& polygon : polygons)
                polygon->Shade(sampling);
            for (int x = 0; x < width; ++x)
            {
                SR_SubPixel const& pixel = sampling.GetSubPixel(x);
                SR_Colour const& c = sampling.ResolvedColour(x);
                pixels.push_back({float(pixel.m_mask.m_kind),
                                  float(pixel.m_mask.IsPartial() ? pixel.m_mask.Area() : 0), c.r, c.g, c.b,
                                  c.a});
            }
        }
        return pixels;
    };
    std::vector<std::shared_ptr<SR_KeptPolygon>> kept;
    for (std::size_t r = 0; r < regions.size(); ++r)
        kept.push_back(outlined(r)->Keep());
    // Front to back as listed, and the other way round: the same rows meet full pixels in one order that
    // they do not meet in the other.
    std::vector<std::size_t> const orders[] = {{0, 1, 2, 3}, {3, 2, 1, 0}};
    std::vector<std::vector<float>> expected[2];
    for (int o = 0; o < 2; ++o)
    {
        std::vector<std::unique_ptr<SR_Polygon>> anew;
        for (std::size_t r : orders[o])
            anew.push_back(outlined(r));
        expected[o] = picture(anew);
    }
    std::vector<SR_ScanLineContainer const*> rows(regions.size(), nullptr);
    for (int pass = 0; pass < 4; ++pass)
        for (int o = 0; o < 2; ++o)
        {
            SCOPED_TRACE(testing::Message() << "picture " << pass + 1 << ", order " << o);
            std::vector<std::unique_ptr<SR_Polygon>> again;
            for (std::size_t r : orders[o])
            {
                auto polygon =
                    std::make_unique<SR_Polygon>(false, new SR_ConstantShader(colours[r]), nullptr);
                polygon->TakeOutlines(kept[r]);
                again.push_back(std::move(polygon));
            }
            EXPECT_EQ(picture(again), expected[o]);
            for (std::size_t i = 0; i < again.size(); ++i)
            {
                std::size_t const r = orders[o][i];
                if (rows[r])
                {
                    EXPECT_EQ(again[i]->GetScanLines(), rows[r]) << "region " << r << " shares its rows";
                }
                rows[r] = again[i]->GetScanLines();
            }
        }
}

} // namespace sr_polygon_test

namespace
{
// Whether the sub-sample centre (x, y) lies inside the outline, even-odd, counting an edge from its upper
// end (included) to its lower end (excluded).
bool Inside(std::span<SR_Point const> outline, float x, float y)
{
    bool inside = false;
    for (std::size_t i = 0; i < outline.size(); ++i)
    {
        SR_Point const& a = outline[i];
        SR_Point const& b = outline[(i + 1) % outline.size()];
        if (a.y == b.y)
            continue;
        SR_Point const& upper = a.y < b.y ? a : b;
        SR_Point const& lower = a.y < b.y ? b : a;
        if (y < upper.y || y >= lower.y)
            continue;
        float const crossing = upper.x + (y - upper.y) * ((lower.x - upper.x) / (lower.y - upper.y));
        if (crossing <= x)
            inside = !inside;
    }
    return inside;
}

struct StrokeCase
{
    char const* name;
    float halfWidth;
    bool round;
    std::vector<SR_Point> points;
};
} // namespace

// A line's coverage is, sub-sample by sub-sample, the union of its segment outlines; and it agrees with the
// polygon scan converter's coverage of the same outlines (which differs only in where an edge's
// sub-samples are taken), so that the two kinds of shape meet alike.
TEST(SR_PolyLineTest, CoverageIsTheUnionOfTheSegmentOutlines)
{
    int const width = 40, height = 30;
    std::vector<StrokeCase> const cases = {
        {"zigzag with round joins", 1.4f, true, {{3.3f, 4.1f}, {20.7f, 9.6f}, {8.2f, 17.9f}, {31.5f, 24.2f}}},
        {"hairline", 0.5f, true, {{2.0f, 2.0f}, {37.0f, 5.3f}, {36.6f, 27.0f}}},
        {"wide mitred bend", 3.7f, false, {{6.0f, 6.0f}, {30.0f, 8.5f}, {12.0f, 22.0f}}},
        {"closed square, mitred", 2.2f, false, {{8, 8}, {28, 8}, {28, 22}, {8, 22}, {8, 8}}},
        {"crossing itself", 2.0f, true, {{4, 4}, {34, 26}, {34, 4}, {4, 26}}},
        {"beyond the canvas", 2.5f, true, {{-10.0f, 12.0f}, {20.0f, -6.0f}, {55.0f, 33.0f}}},
        {"tiny steps along a curve",
         1.1f,
         true,
         {{5.0f, 15.0f}, {5.6f, 13.9f}, {6.5f, 12.9f}, {7.7f, 12.2f}, {9.0f, 12.0f}, {10.3f, 12.2f}}},
        {"vertical and horizontal", 1.5f, false, {{10.0f, 3.0f}, {10.0f, 25.0f}, {35.0f, 25.0f}}},
    };
    for (StrokeCase const& c : cases)
    {
        SCOPED_TRACE(c.name);
        SR_PolyLine line(c.halfWidth, nullptr, c.round);
        for (SR_Point const& p : c.points)
            line.Add(p);
        ASSERT_TRUE(line.Prepare(height, width, SR_Options()));
        ASSERT_GT(line.GetOutlineCount(), 0u);
        // The same outlines through the polygon scan converter, one polygon each.
        std::vector<std::unique_ptr<SR_Polygon>> polygons;
        for (std::size_t i = 0; i < line.GetOutlineCount(); ++i)
        {
            auto polygon = std::make_unique<SR_Polygon>(false, nullptr, nullptr);
            for (SR_Point const& p : line.GetOutline(i))
                polygon->Add(p.x, p.y);
            if (polygon->Prepare(height, width, SR_Options()))
                polygons.push_back(std::move(polygon));
        }
        SR_Sampling sampling(width, 0, false, true, nullptr);
        int wrong = 0, covered = 0;
        int differing = 0, area = 0;
        for (int row = 0; row < height; ++row)
        {
            sampling.Reset(row);
            SR_MaskLine mask(width, row);
            line.CalcCoverage(mask, &sampling);
            SR_MaskLine scanned(width, row);
            for (auto const& polygon : polygons)
                polygon->Shade(scanned, &sampling);
            for (int x = 0; x < width; ++x)
            {
                SR_SamplingMask const& m = mask[x];
                EXPECT_TRUE(m.IsEmpty() || (x >= mask.GetFirst() && x <= mask.GetLast()));
                int pixelArea = 0;
                for (int r = 0; r < 16; ++r)
                    for (int col = 0; col < 16; ++col)
                    {
                        // Sub-row 0 lies at the bottom of the row, sub-column 0 at the left of the pixel.
                        float const sx = static_cast<float>(x) + (static_cast<float>(col) + 0.5f) / 16.0f;
                        float const sy = static_cast<float>(row) + (15.5f - static_cast<float>(r)) / 16.0f;
                        bool expected = false;
                        for (std::size_t i = 0; i < line.GetOutlineCount() && !expected; ++i)
                            expected = Inside(line.GetOutline(i), sx, sy);
                        bool const got = m.IsFull() || (m.IsPartial() && ((m.SubRow(r) >> col) & 1) != 0);
                        wrong += got != expected;
                        covered += expected;
                        pixelArea += got;
                    }
                SR_SamplingMask const& o = scanned[x];
                for (int r = 0; r < 16; ++r)
                {
                    auto const bits = [r](SR_SamplingMask const& s) -> unsigned {
                        return s.IsFull() ? 0xffffu : s.IsEmpty() ? 0u : s.SubRow(r);
                    };
                    differing += std::popcount(bits(m) ^ bits(o));
                }
                area += pixelArea;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(covered, 256);
        // The two differ only in sub-samples along the edges (under 6 % of the covered ones here); with the
        // sub-rows turned upside down, 15 % and more would.
        EXPECT_LT(differing, area / 14) << "area " << area;

        // Without edge coverage both take each sub-column's state at the row's top line: the same bits.
        SR_Options coarse;
        coarse.m_edgeCoverage = false;
        ASSERT_TRUE(line.Prepare(height, width, coarse));
        for (auto const& polygon : polygons)
            polygon->Prepare(height, width, coarse);
        int coarseDiffering = 0, coarseArea = 0;
        for (int row = 0; row < height; ++row)
        {
            sampling.Reset(row);
            SR_MaskLine mask(width, row);
            line.CalcCoverage(mask, &sampling);
            SR_MaskLine scanned(width, row);
            for (auto const& polygon : polygons)
                polygon->Shade(scanned, &sampling);
            for (int x = 0; x < width; ++x)
                for (int r = 0; r < 16; ++r)
                {
                    auto const bits = [r](SR_SamplingMask const& s) -> unsigned {
                        return s.IsFull() ? 0xffffu : s.IsEmpty() ? 0u : s.SubRow(r);
                    };
                    coarseDiffering += std::popcount(bits(mask[x]) ^ bits(scanned[x]));
                    coarseArea += std::popcount(bits(mask[x]));
                }
        }
        EXPECT_EQ(coarseDiffering, 0);
        EXPECT_GT(coarseArea, 256);
    }
}

// The lines of one colour add their coverage into one mask line, each joining its own union of outlines
// into the masks already there: a pixel is full when one line alone covers it wholly, partial with the
// union of the lines' sub-samples when it is covered only in part by each, and untouched lines leave it.
// The mask line is touched over the covered pixels only.
TEST(SR_PolyLineTest, LinesOfOneColourJoinIntoOneMaskLine)
{
    int const width = 40, height = 24;
    std::vector<StrokeCase> const cases = {
        // Two bands meeting on row 11: together they cover it, neither alone.
        {"upper band", 0.75f, false, {{1.0f, 10.5f}, {38.0f, 10.5f}}},
        {"lower band", 0.75f, false, {{1.0f, 12.0f}, {38.0f, 12.0f}}},
        {"wide band", 2.6f, true, {{6.0f, 4.0f}, {33.0f, 5.0f}}},
        {"zigzag", 1.4f, true, {{3.3f, 2.1f}, {20.7f, 19.6f}, {8.2f, 9.9f}, {31.5f, 22.2f}}},
        {"mitred bend", 3.1f, false, {{30.0f, 2.0f}, {36.0f, 20.0f}, {22.0f, 6.5f}}},
        {"hairline", 0.5f, true, {{0.5f, 23.0f}, {39.5f, 1.0f}}},
    };
    std::vector<std::unique_ptr<SR_PolyLine>> lines;
    for (StrokeCase const& c : cases)
    {
        lines.push_back(std::make_unique<SR_PolyLine>(c.halfWidth, nullptr, c.round));
        for (SR_Point const& p : c.points)
            lines.back()->Add(p);
        ASSERT_TRUE(lines.back()->Prepare(height, width, SR_Options())) << c.name;
    }
    SR_Sampling sampling(width, 0, false, true, nullptr);
    int fullPixels = 0, partialPixels = 0, wholeButPartial = 0;
    for (int row = 0; row < height; ++row)
    {
        sampling.Reset(row);
        SR_MaskLine mask(width, row);
        for (auto const& line : lines)
            line->CalcCoverage(mask, &sampling);
        int firstCovered = width, lastCovered = -1;
        for (int x = 0; x < width; ++x)
        {
            SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << row);
            std::uint16_t expected[16] = {};
            bool wholeByOne = false;
            for (auto const& line : lines)
            {
                int own = 0;
                for (int r = 0; r < 16; ++r)
                    for (int col = 0; col < 16; ++col)
                    {
                        float const sx = static_cast<float>(x) + (static_cast<float>(col) + 0.5f) / 16.0f;
                        float const sy = static_cast<float>(row) + (15.5f - static_cast<float>(r)) / 16.0f;
                        bool inside = false;
                        for (std::size_t i = 0; i < line->GetOutlineCount() && !inside; ++i)
                            inside = Inside(line->GetOutline(i), sx, sy);
                        if (inside)
                        {
                            expected[r] = static_cast<std::uint16_t>(expected[r] | (1u << col));
                            ++own;
                        }
                    }
                wholeByOne = wholeByOne || own == 256;
            }
            bool const any =
                std::any_of(std::begin(expected), std::end(expected), [](auto v) { return v != 0; });
            bool const all =
                std::all_of(std::begin(expected), std::end(expected), [](auto v) { return v == 0xffff; });
            SR_SamplingMask const& m = mask[x];
            if (!any)
            {
                EXPECT_TRUE(m.IsEmpty());
                continue;
            }
            firstCovered = std::min(firstCovered, x);
            lastCovered = std::max(lastCovered, x);
            if (wholeByOne)
            {
                EXPECT_TRUE(m.IsFull());
                ++fullPixels;
                continue;
            }
            ASSERT_TRUE(m.IsPartial());
            ++partialPixels;
            wholeButPartial += all;
            for (int r = 0; r < 16; ++r)
                EXPECT_EQ(m.SubRow(r), expected[r]) << "sub-row " << r;
        }
        // The touched range, which the colour is added over, is the hull of the covered pixels.
        if (lastCovered >= 0)
        {
            EXPECT_EQ(mask.GetFirst(), firstCovered) << "row " << row;
            EXPECT_EQ(mask.GetLast(), lastCovered) << "row " << row;
        }
        else
        {
            EXPECT_FALSE(mask.IsTouched()) << "row " << row;
        }
    }
    // The fixture reaches every kind of join.
    EXPECT_GT(fullPixels, 40);
    EXPECT_GT(partialPixels, 200);
    EXPECT_GT(wholeButPartial, 20);
}

// Lines of more pixels than the quick way's 16-bit lanes hold go the general way, with the same coverage.
TEST(SR_PolyLineTest, CoverageOnAVeryWideLineIsTheSame)
{
    // Every outline lies inside the narrow line.
    int const narrow = 64, wide = 33000, height = 24;
    std::vector<StrokeCase> const cases = {
        {"zigzag with round joins", 1.4f, true, {{3.3f, 2.1f}, {20.7f, 19.6f}, {8.2f, 9.9f}, {31.5f, 22.2f}}},
        {"wide mitred bend", 3.7f, false, {{6.0f, 6.0f}, {30.0f, 8.5f}, {12.0f, 20.0f}}},
        {"hairline", 0.5f, true, {{0.5f, 23.0f}, {39.5f, 1.0f}}},
    };
    for (StrokeCase const& c : cases)
    {
        SCOPED_TRACE(c.name);
        SR_PolyLine line(c.halfWidth, nullptr, c.round);
        for (SR_Point const& p : c.points)
            line.Add(p);
        SR_Sampling sampling(narrow, 0, false, true, nullptr);
        std::vector<std::unique_ptr<SR_MaskLine>> expected;
        ASSERT_TRUE(line.Prepare(height, narrow, SR_Options()));
        for (int row = 0; row < height; ++row)
        {
            sampling.Reset(row);
            expected.push_back(std::make_unique<SR_MaskLine>(narrow, row));
            line.CalcCoverage(*expected.back(), &sampling);
        }
        ASSERT_TRUE(line.Prepare(height, wide, SR_Options()));
        SR_MaskLine mask(wide, 0);
        int covered = 0;
        for (int row = 0; row < height; ++row)
        {
            sampling.Reset(row);
            mask.Reset(row);
            line.CalcCoverage(mask, &sampling);
            SR_MaskLine const& e = *expected[static_cast<std::size_t>(row)];
            ASSERT_EQ(mask.IsTouched(), e.IsTouched()) << "row " << row;
            if (!e.IsTouched())
                continue;
            EXPECT_EQ(mask.GetFirst(), e.GetFirst()) << "row " << row;
            EXPECT_EQ(mask.GetLast(), e.GetLast()) << "row " << row;
            for (int x = e.GetFirst(); x <= e.GetLast(); ++x)
            {
                EXPECT_EQ(mask[x].m_kind, e[x].m_kind) << "pixel " << x << ", " << row;
                for (int r = 0; r < 16 && e[x].IsPartial(); ++r)
                    EXPECT_EQ(mask[x].SubRow(r), e[x].SubRow(r)) << "pixel " << x << ", " << row;
                covered += !e[x].IsEmpty();
            }
        }
        EXPECT_GT(covered, 20);
    }
}

// A row meeting several outlines of one line, apart from each other or sharing pixels, gives each pixel the
// union of their sub-samples: full exactly where the union holds all of them, whether one outline covers the
// pixel wholly or two only together, and partial with the union's bits elsewhere.
TEST(SR_PolyLineTest, OutlinesApartOrSharingPixelsGiveTheirUnion)
{
    // An odd width: the rows' last pixel is not at the end of a pair.
    int const width = 41, height = 28;
    std::vector<StrokeCase> const cases = {
        {"halves beyond both ends of the rows", 1.3f, true, {{-5.0f, 15.4f}, {20.5f, 15.4f}, {46.0f, 15.4f}}},
        {"V from both ends of the rows", 1.1f, false, {{-3.0f, 2.0f}, {20.5f, 26.0f}, {44.0f, 2.0f}}},
        {"collinear halves meeting inside a pixel",
         2.0f,
         false,
         {{2.0f, 10.3f}, {20.6f, 10.3f}, {37.0f, 10.3f}}},
        {"narrow V", 1.2f, true, {{5.0f, 3.0f}, {12.0f, 25.0f}, {19.0f, 3.0f}}},
        {"zigzag of four apart",
         0.9f,
         false,
         {{2.0f, 20.0f}, {10.0f, 4.0f}, {18.0f, 20.0f}, {26.0f, 4.0f}, {34.0f, 20.0f}}},
        {"closed square",
         1.6f,
         true,
         {{8.0f, 6.0f}, {30.0f, 6.0f}, {30.0f, 22.0f}, {8.0f, 22.0f}, {8.0f, 6.0f}}},
    };
    int apartRows = 0, fullOnlyTogether = 0, partial = 0;
    for (StrokeCase const& c : cases)
    {
        SCOPED_TRACE(c.name);
        SR_PolyLine line(c.halfWidth, nullptr, c.round);
        for (SR_Point const& p : c.points)
            line.Add(p);
        ASSERT_TRUE(line.Prepare(height, width, SR_Options()));
        ASSERT_GT(line.GetOutlineCount(), 1u);
        SR_Sampling sampling(width, 0, false, true, nullptr);
        for (int row = 0; row < height; ++row)
        {
            sampling.Reset(row);
            SR_MaskLine mask(width, row);
            line.CalcCoverage(mask, &sampling);
            // Per outline, the pixels it reaches on the row.
            std::vector<std::pair<int, int>> reach(line.GetOutlineCount(), {width, -1});
            for (int x = 0; x < width; ++x)
            {
                SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << row);
                std::uint16_t expected[16] = {};
                bool wholeByOne = false;
                for (std::size_t i = 0; i < line.GetOutlineCount(); ++i)
                {
                    int own = 0;
                    for (int r = 0; r < 16; ++r)
                        for (int col = 0; col < 16; ++col)
                        {
                            float const sx = static_cast<float>(x) + (static_cast<float>(col) + 0.5f) / 16.0f;
                            float const sy =
                                static_cast<float>(row) + (15.5f - static_cast<float>(r)) / 16.0f;
                            if (Inside(line.GetOutline(i), sx, sy))
                            {
                                expected[r] = static_cast<std::uint16_t>(expected[r] | (1u << col));
                                ++own;
                            }
                        }
                    wholeByOne = wholeByOne || own == 256;
                    if (own > 0)
                        reach[i] = {std::min(reach[i].first, x), std::max(reach[i].second, x)};
                }
                bool const any =
                    std::any_of(std::begin(expected), std::end(expected), [](auto v) { return v != 0; });
                bool const all =
                    std::all_of(std::begin(expected), std::end(expected), [](auto v) { return v == 0xffff; });
                SR_SamplingMask const& m = mask[x];
                if (!any)
                {
                    EXPECT_TRUE(m.IsEmpty());
                    continue;
                }
                if (all)
                {
                    EXPECT_TRUE(m.IsFull());
                    fullOnlyTogether += !wholeByOne;
                    continue;
                }
                ASSERT_TRUE(m.IsPartial());
                ++partial;
                for (int r = 0; r < 16; ++r)
                    EXPECT_EQ(m.SubRow(r), expected[r]) << "sub-row " << r;
            }
            // Rows where two outlines reach pixels with a pixel between them that neither reaches.
            std::sort(reach.begin(), reach.end());
            for (std::size_t i = 1; i < reach.size(); ++i)
                if (reach[i - 1].second >= 0 && reach[i].second >= 0 &&
                    reach[i].first > reach[i - 1].second + 1)
                {
                    ++apartRows;
                    break;
                }
        }
    }
    // The fixture reaches rows of outlines apart and pixels that only outlines together cover wholly.
    EXPECT_GT(apartRows, 20);
    EXPECT_GE(fullOnlyTogether, 3);
    EXPECT_GT(partial, 200);
}
