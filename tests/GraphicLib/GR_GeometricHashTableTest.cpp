#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "CurveBuilders.h"
#include "GR_Bezier2d.h"
#include "GR_BezierPath2d.h"
#include "GR_GeometricHashTable.h"
#include "GR_Layer.h"
#include "GR_Segment2d.h"
#include "GR_StrokeData.h"
#include "GR_VectorStroke.h"

namespace gr_geometric_hash_table_test
{

namespace
{
using Table = GR_GeometricHashTable;
using Record = GR_GeometricHashTable::IndexStrokeSegment;

// The two layers strokes are drawn into.
GR_Layer* LayerA()
{
    static GR_Layer layer(nullptr, GR_Layer::eBrushLayer);
    return &layer;
}

GR_Layer* LayerB()
{
    static GR_Layer layer(nullptr, GR_Layer::eBrushLayer);
    return &layer;
}

// A stroke of one of the layers, made from a path; it leaves its layer when it goes.
class LayerStroke
{
public:
    LayerStroke() = default;
    LayerStroke(GR_BezierPath2d const& path, GR_Layer* layer)
    {
        GR_StrokeData data;
        data.SetPath(path);
        m_stroke = layer->InsertStroke(data);
    }
    LayerStroke(LayerStroke&& other) noexcept : m_stroke(std::exchange(other.m_stroke, nullptr)) {}
    LayerStroke& operator=(LayerStroke&& other) noexcept
    {
        if (this != &other)
        {
            Drop();
            m_stroke = std::exchange(other.m_stroke, nullptr);
        }
        return *this;
    }
    ~LayerStroke() { Drop(); }
    GR_VectorStroke* Get() const { return m_stroke; }

private:
    void Drop()
    {
        if (m_stroke && m_stroke->GetLayer())
            m_stroke->GetLayer()->EraseStroke(m_stroke);
        m_stroke = nullptr;
    }
    GR_VectorStroke* m_stroke = nullptr;
};

GR_VectorStroke* AsStroke(LayerStroke& stroke)
{
    return stroke.Get();
}

GR_Box2d Box(double x0, double y0, double x1, double y1)
{
    GR_Box2d box;
    box.AddClosed(GR_Point2d(x0, y0));
    box.AddClosed(GR_Point2d(x1, y1));
    return box;
}

// A small grid: 8 x 8 cells of 10 units over [0, 80) x [0, 80); cell (c, r) is c + 8 r.
Table SmallTable()
{
    return Table(Box(30, 30, 50, 50), 8, 10.0);
}

int Cell(int c, int r)
{
    return c + 8 * r;
}

std::vector<int> Cells(std::vector<Record> const& records)
{
    std::vector<int> cells;
    for (Record const& r : records)
        cells.push_back(r.cell);
    return cells;
}

// The cells of [0, 80)^2 whose interior the segment crosses, in the order the segment enters them. Only
// meaningful for segments in general position (not through cell corners or along cell sides).
std::vector<int> CellsCrossed(GR_Point2d const& a, GR_Point2d const& b)
{
    std::vector<std::pair<double, int>> entered;
    for (int r = 0; r < 8; ++r)
    {
        for (int c = 0; c < 8; ++c)
        {
            double t0 = 0.0, t1 = 1.0;
            double const lo[2] = {10.0 * c, 10.0 * r}, hi[2] = {10.0 * c + 10.0, 10.0 * r + 10.0};
            double const p[2] = {a.x, a.y}, d[2] = {b.x - a.x, b.y - a.y};
            bool inside = true;
            for (int k = 0; k < 2 && inside; ++k)
            {
                if (d[k] == 0.0)
                {
                    inside = p[k] > lo[k] && p[k] < hi[k];
                    continue;
                }
                double u0 = (lo[k] - p[k]) / d[k], u1 = (hi[k] - p[k]) / d[k];
                if (u0 > u1)
                    std::swap(u0, u1);
                t0 = std::max(t0, u0);
                t1 = std::min(t1, u1);
            }
            if (inside && t0 < t1)
                entered.emplace_back(t0, Cell(c, r));
        }
    }
    std::sort(entered.begin(), entered.end());
    std::vector<int> cells;
    for (auto const& e : entered)
        cells.push_back(e.second);
    return cells;
}

class GR_GeometricHashTableTest : public ::testing::Test
{
};
} // namespace

TEST_F(GR_GeometricHashTableTest, GridCoversTheDrawingBox)
{
    struct Case
    {
        char const* name;
        GR_Box2d box;
        double side;
        double cell;
    } const cases[] = {
        {"small drawing", Box(-100, -50, 300, 200), 8192.0, 64.0},
        {"just inside", Box(-4095, -4095, 4095, 4095), 8192.0, 64.0},
        {"10,000 wide", Box(-5000, -10, 5000, 10), 24576.0, 192.0},
        {"empty box", GR_Box2d(), 8192.0, 64.0},
    };
    for (Case const& c : cases)
    {
        Table const table(c.box, 128, 64.0);
        GR_Box2d const& area = table.GetArea();
        EXPECT_EQ(area.GetWidth(), c.side) << c.name;
        EXPECT_EQ(area.GetHeight(), c.side) << c.name;
        EXPECT_EQ(table.GetCellWidth(), c.cell) << c.name;
        EXPECT_EQ(table.GetCellHeight(), c.cell) << c.name;
        EXPECT_EQ(table.GetSplitThreshold(), 16.0 * c.cell) << c.name;
        EXPECT_EQ(table.GetRows(), 128) << c.name;
        EXPECT_EQ(table.GetColumns(), 128) << c.name;
        // The minimum sides belong to the grid, the maximum sides do not.
        EXPECT_TRUE(area.IsContaining(area.GetMin())) << c.name;
        EXPECT_FALSE(area.IsContaining(area.GetMax())) << c.name;
    }
    Table const centred(Box(-100, -50, 300, 200), 128, 64.0);
    EXPECT_EQ(centred.GetArea().GetMin(), GR_Point2d(100 - 4096, 75 - 4096));
}

TEST_F(GR_GeometricHashTableTest, StrokeOnTheOpenEdgeEnlargesTheGrid)
{
    Table table = SmallTable();
    ASSERT_EQ(table.GetArea().GetMax(), GR_Point2d(80, 80));
    LayerStroke inside{Polyline({GR_Point2d(5, 5), GR_Point2d(79.5, 5)}), LayerA()};
    table.Insert(AsStroke(inside));
    EXPECT_EQ(table.GetCellWidth(), 10.0);

    LayerStroke touching{Polyline({GR_Point2d(5, 15), GR_Point2d(80, 15)}), LayerA()};
    table.Insert(AsStroke(touching));
    // One growth triples the side: 240 wide, cells of 30, starting 80 to the left.
    EXPECT_EQ(table.GetCellWidth(), 30.0);
    EXPECT_EQ(table.GetArea().GetMin(), GR_Point2d(-80, -80));

    // Both strokes were indexed again in the new grid.
    std::set<GR_VectorStroke*> found;
    table.RangeQuery(Box(78, 4, 79, 16), found);
    EXPECT_EQ(found, (std::set<GR_VectorStroke*>{AsStroke(inside), AsStroke(touching)}));
    ASSERT_NE(table.GetRecords(AsStroke(inside)), nullptr);
    for (Record const& r : *table.GetRecords(AsStroke(inside)))
        EXPECT_EQ(r.cell / 8, 2) << "row of cell " << r.cell;
}

TEST_F(GR_GeometricHashTableTest, BoxQueryListsTheCellsInsideTheGridRowByRow)
{
    Table const table = SmallTable();
    struct Case
    {
        char const* name;
        GR_Box2d box;
        std::vector<int> cells;
    } const cases[] = {
        {"partly outside",
         Box(-5, -5, 15, 25),
         {Cell(0, 0), Cell(1, 0), Cell(0, 1), Cell(1, 1), Cell(0, 2), Cell(1, 2)}},
        {"corner cell", Box(75, 75, 200, 200), {Cell(7, 7)}},
        {"single point", Box(12, 34, 12, 34), {Cell(1, 3)}},
        {"wholly outside", Box(100, 100, 120, 120), {}},
        {"below the grid", Box(10, -40, 20, -20), {}},
        {"empty", GR_Box2d(), {}},
    };
    for (Case const& c : cases)
    {
        std::vector<Record> records;
        table.RangeQuery(c.box, records, 7);
        EXPECT_EQ(Cells(records), c.cells) << c.name;
        for (Record const& r : records)
        {
            EXPECT_EQ(r.stroke, nullptr);
            EXPECT_EQ(r.firstPiece, 7);
            EXPECT_EQ(r.endPiece, 8);
        }
    }
}

TEST_F(GR_GeometricHashTableTest, SegmentWalkListsTheCellsItCrosses)
{
    Table const table = SmallTable();
    struct Case
    {
        char const* name;
        GR_Point2d from, to;
        std::vector<int> cells;
    } const cases[] = {
        {"left to right", GR_Point2d(5, 5), GR_Point2d(25, 5), {Cell(0, 0), Cell(1, 0), Cell(2, 0)}},
        {"right to left", GR_Point2d(25, 5), GR_Point2d(5, 5), {Cell(2, 0), Cell(1, 0), Cell(0, 0)}},
        {"upwards", GR_Point2d(35, 5), GR_Point2d(35, 25), {Cell(3, 0), Cell(3, 1), Cell(3, 2)}},
        {"downwards", GR_Point2d(35, 25), GR_Point2d(35, 5), {Cell(3, 2), Cell(3, 1), Cell(3, 0)}},
        {"diagonal through corners",
         GR_Point2d(5, 5),
         GR_Point2d(25, 25),
         {Cell(0, 0), Cell(1, 1), Cell(2, 2)}},
        {"one cell", GR_Point2d(41, 41), GR_Point2d(42, 43), {Cell(4, 4)}},
        {"a point", GR_Point2d(41, 41), GR_Point2d(41, 41), {Cell(4, 4)}},
        {"leaving the grid", GR_Point2d(75, 5), GR_Point2d(105, 5), {Cell(7, 0)}},
        {"entering the grid", GR_Point2d(-15, 75), GR_Point2d(5, 75), {Cell(0, 7)}},
    };
    for (Case const& c : cases)
    {
        std::vector<Record> records;
        table.RangeQuery(GR_Segment2d(c.from, c.to), records, 2);
        EXPECT_EQ(Cells(records), c.cells) << c.name;
    }

    // Segments in general position, some reaching outside the grid, against a clipping test of every cell.
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> coordinate(-15.0, 95.0);
    for (int i = 0; i < 300; ++i)
    {
        GR_Point2d const a(coordinate(random), coordinate(random));
        GR_Point2d const b(coordinate(random), coordinate(random));
        std::vector<Record> records;
        table.RangeQuery(GR_Segment2d(a, b), records, 0);
        ASSERT_EQ(Cells(records), CellsCrossed(a, b))
            << "(" << a.x << ", " << a.y << ") to (" << b.x << ", " << b.y << ")";
    }
}

TEST_F(GR_GeometricHashTableTest, LongCurvesMarkOnlyTheCellsNearThem)
{
    Table const table = SmallTable();
    GR_Bezier2d arc(3, GR_Constants::Closed, GR_Constants::Closed);
    arc.SetPoint(0, GR_Point2d(75, 5));
    arc.SetPoint(1, GR_Point2d(75, 45));
    arc.SetPoint(2, GR_Point2d(45, 75));
    arc.SetPoint(3, GR_Point2d(5, 75));
    ASSERT_GE(arc.GetBox().GetPerimeter(), table.GetSplitThreshold());

    std::vector<Record> records;
    table.RangeQuery(arc, records, 4);
    std::vector<int> const listedCells = Cells(records);
    std::set<int> const listed(listedCells.begin(), listedCells.end());
    for (int s = 0; s <= 1000; ++s)
    {
        GR_Point2d const p = arc.Evaluate(s / 1000.0);
        int const cell = Cell(static_cast<int>(p.x / 10), static_cast<int>(p.y / 10));
        EXPECT_TRUE(listed.count(cell)) << "curve point " << s << " in unlisted cell " << cell;
    }
    // The whole box would be 8 x 8 cells.
    EXPECT_LT(listed.size(), 40u);

    // With a tolerance every listed cell of the plain query is listed too, and a few more.
    std::vector<Record> wide;
    table.RangeQuery(arc, 12.0, wide, 4);
    std::vector<int> const wideCells = Cells(wide);
    std::set<int> const widened(wideCells.begin(), wideCells.end());
    EXPECT_TRUE(std::includes(widened.begin(), widened.end(), listed.begin(), listed.end()));
    EXPECT_GT(widened.size(), listed.size());

    // A short piece is not split: its box is listed.
    GR_Bezier2d small(3, GR_Constants::Closed, GR_Constants::Closed);
    small.SetPoint(0, GR_Point2d(5, 5));
    small.SetPoint(1, GR_Point2d(5, 15));
    small.SetPoint(2, GR_Point2d(15, 15));
    small.SetPoint(3, GR_Point2d(15, 5));
    std::vector<Record> boxCells;
    table.RangeQuery(small, boxCells, 0);
    EXPECT_EQ(Cells(boxCells), (std::vector<int>{Cell(0, 0), Cell(1, 0), Cell(0, 1), Cell(1, 1)}));
}

TEST_F(GR_GeometricHashTableTest, PiecesInOneCellShareARecord)
{
    Table const table = SmallTable();
    std::vector<Record> records;
    table.RangeQuery(Polyline({GR_Point2d(1, 1), GR_Point2d(2, 3), GR_Point2d(4, 2), GR_Point2d(5, 5),
                               GR_Point2d(15, 5), GR_Point2d(16, 6)}),
                     records);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].cell, Cell(0, 0));
    EXPECT_EQ(records[0].firstPiece, 0);
    EXPECT_EQ(records[0].endPiece, 4);
    EXPECT_EQ(records[1].cell, Cell(1, 0));
    EXPECT_EQ(records[1].firstPiece, 3);
    EXPECT_EQ(records[1].endPiece, 5);

    std::vector<Record> manual;
    Table::AddIndex(manual, 2, 9);
    Table::AddIndex(manual, 3, 9);
    Table::AddIndex(manual, 3, 10);
    Table::AddIndex(manual, 5, 10);
    ASSERT_EQ(manual.size(), 3u);
    EXPECT_EQ(manual[0].endPiece, 4);
    EXPECT_EQ(manual[1].firstPiece, 3);
    EXPECT_EQ(manual[2].firstPiece, 5);
}

TEST_F(GR_GeometricHashTableTest, EraseAndInsertKeepTheCellListsConsistent)
{
    Table table = SmallTable();
    LayerStroke strokes[3] = {{Polyline({GR_Point2d(2, 2), GR_Point2d(8, 8)}), LayerA()},
                              {Polyline({GR_Point2d(3, 7), GR_Point2d(7, 3)}), LayerA()},
                              {Polyline({GR_Point2d(1, 5), GR_Point2d(25, 5)}), LayerB()}};
    for (LayerStroke& s : strokes)
        table.Insert(AsStroke(s));

    auto inCell = [&](int cell)
    {
        std::vector<GR_VectorStroke*> list;
        for (Record const* r = table.GetCellHead(cell); r != nullptr; r = r->next)
        {
            EXPECT_EQ(r->cell, cell);
            if (r->next != nullptr)
            {
                EXPECT_EQ(r->next->previous, r);
            }
            list.push_back(r->stroke);
        }
        return list;
    };
    // Newest first.
    EXPECT_EQ(inCell(0), (std::vector<GR_VectorStroke*>{AsStroke(strokes[2]), AsStroke(strokes[1]),
                                                        AsStroke(strokes[0])}));

    std::vector<Record> const before = *table.GetRecords(AsStroke(strokes[1]));
    table.Erase(AsStroke(strokes[1]));
    EXPECT_FALSE(table.Contains(AsStroke(strokes[1])));
    EXPECT_EQ(inCell(0), (std::vector<GR_VectorStroke*>{AsStroke(strokes[2]), AsStroke(strokes[0])}));
    EXPECT_EQ(table.GetCellHead(0)->previous, nullptr);

    // Erasing a stroke that is not there does nothing.
    LayerStroke stranger{Polyline({GR_Point2d(2, 2), GR_Point2d(3, 3)}), LayerA()};
    table.Erase(AsStroke(stranger));
    table.Erase(AsStroke(strokes[1]));
    EXPECT_EQ(inCell(0).size(), 2u);

    // Back in, into the same cells.
    table.Insert(AsStroke(strokes[1]));
    std::vector<Record> const after = *table.GetRecords(AsStroke(strokes[1]));
    EXPECT_EQ(Cells(after), Cells(before));
    EXPECT_EQ(inCell(0).front(), AsStroke(strokes[1]));

    // Inserting again changes nothing.
    table.Insert(AsStroke(strokes[1]));
    EXPECT_EQ(inCell(0).size(), 3u);

    // Erasing the head and the tail of a list.
    table.Erase(AsStroke(strokes[1]));
    table.Erase(AsStroke(strokes[0]));
    EXPECT_EQ(inCell(0), (std::vector<GR_VectorStroke*>{AsStroke(strokes[2])}));
    table.Erase(AsStroke(strokes[2]));
    EXPECT_EQ(table.GetCellHead(0), nullptr);
}

TEST_F(GR_GeometricHashTableTest, StrokeQueriesFindNearbyStrokes)
{
    Table table = SmallTable();
    LayerStroke low{Polyline({GR_Point2d(2, 5), GR_Point2d(78, 5)}), LayerA()};
    LayerStroke high{Polyline({GR_Point2d(2, 75), GR_Point2d(78, 75)}), LayerA()};
    LayerStroke middle{Polyline({GR_Point2d(2, 38), GR_Point2d(78, 38)}), LayerB()};
    for (LayerStroke* s : {&low, &high, &middle})
        table.Insert(AsStroke(*s));

    std::set<GR_VectorStroke*> found;
    table.RangeQuery(Box(40, 0, 45, 9), found);
    EXPECT_EQ(found, (std::set<GR_VectorStroke*>{AsStroke(low)}));

    // A vertical path crosses all three.
    found.clear();
    table.RangeQuery(Polyline({GR_Point2d(55, 1), GR_Point2d(55, 79)}), found);
    EXPECT_EQ(found.size(), 3u);

    // A short path in row 4 finds the middle stroke only with a distance reaching row 3.
    GR_BezierPath2d const near = Polyline({GR_Point2d(20, 41), GR_Point2d(30, 41)});
    found.clear();
    table.RangeQuery(near, 0.0, found);
    EXPECT_TRUE(found.empty());
    table.RangeQuery(near, 2.0, found);
    EXPECT_EQ(found, (std::set<GR_VectorStroke*>{AsStroke(middle)}));
}

// The box query into a list (repeats left in, appended to what the list held) must find the strokes the set
// query finds, wherever the box lies against the grid.
TEST_F(GR_GeometricHashTableTest, BoxQueryIntoAListFindsWhatTheSetQueryFinds)
{
    Table table = SmallTable();
    std::mt19937 random(7);
    std::uniform_real_distribution<double> at(-5.0, 85.0);
    std::vector<LayerStroke> strokes(40);
    for (LayerStroke& s : strokes)
    {
        GR_Point2d const from(at(random), at(random));
        s = {Polyline({from, GR_Point2d(from.x + at(random) / 4.0, from.y + at(random) / 8.0)}), LayerA()};
    }
    for (LayerStroke& s : strokes)
        table.Insert(AsStroke(s));
    double const nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        char const* name;
        GR_Box2d box;
    };
    Case const cases[] = {
        {"one cell", Box(12, 12, 18, 18)},
        {"cells of two rows", Box(5, 15, 37, 25)},
        {"the whole grid", Box(0, 0, 80, 80)},
        {"over the low edges", Box(-30, -30, 12, 12)},
        {"over the high edges", Box(66, 66, 200, 200)},
        {"beyond the grid", Box(100, 100, 120, 120)},
        {"on cell sides", Box(20, 20, 40, 40)},
        {"a line", Box(10, 35, 70, 35)},
        {"empty", GR_Box2d()},
        {"not a number", Box(nan, 10, 20, nan)},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::set<GR_VectorStroke*> expected;
        table.RangeQuery(c.box, expected);
        std::vector<GR_VectorStroke*> listed{nullptr};
        table.RangeQuery(c.box, listed);
        ASSERT_FALSE(listed.empty());
        EXPECT_EQ(listed.front(), nullptr) << "what the list held stays first";
        EXPECT_EQ(std::set<GR_VectorStroke*>(listed.begin() + 1, listed.end()), expected);
    }
}

TEST_F(GR_GeometricHashTableTest, CandidatesComeFromTheGivenLayersOnly)
{
    Table table = SmallTable();
    std::vector<GR_Point2d> points;
    for (int k = 0; k <= 15; ++k)
        points.emplace_back(2.0 + 5.0 * k, 15.0);
    LayerStroke horizontal{Polyline(points), LayerA()};
    table.Insert(AsStroke(horizontal));

    std::vector<GR_Point2d> queryPoints;
    for (int k = 0; k <= 15; ++k)
        queryPoints.emplace_back(35.0, 2.0 + 5.0 * k);
    std::vector<Record> queryCells;
    table.RangeQuery(Polyline(queryPoints), queryCells);

    std::vector<Record> ranges;
    std::set<Table::StrokeIntersection> candidates;
    table.RangeQuery(queryCells, ranges, candidates, {LayerA()});
    // The query meets the stroke only in cell (3, 1): query pieces 1 to 3 against stroke pieces 5 to 7.
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].cell, Cell(3, 1));
    EXPECT_EQ(ranges[0].firstPiece, 1);
    EXPECT_EQ(ranges[0].endPiece, 4);
    ASSERT_EQ(candidates.size(), 1u);
    Table::StrokeIntersection const& c = *candidates.begin();
    EXPECT_EQ(c.stroke, AsStroke(horizontal));
    EXPECT_EQ(c.firstPiece, 5);
    EXPECT_EQ(c.endPiece, 8);
    EXPECT_EQ(c.queryRange, 0);

    std::set<Table::StrokeIntersection> none;
    table.RangeQuery(queryCells, ranges, none, {LayerB()});
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(ranges.size(), 1u);
}

TEST_F(GR_GeometricHashTableTest, TouchingCandidatesOfOneRangeMerge)
{
    // One query range over two cells stacked in column 1: the second record continues the pieces of the
    // first.
    Record lower, upper;
    lower.cell = Cell(1, 1);
    lower.firstPiece = 0;
    lower.endPiece = 1;
    upper.cell = Cell(1, 2);
    upper.firstPiece = 1;
    upper.endPiece = 2;

    struct Case
    {
        char const* name;
        std::vector<double> ys;
        int firstPiece, endPiece;
    } const cases[] = {
        // Pieces 0-1 in the lower cell and 1-2 in the upper one touch and become 0-2.
        {"touching runs", {2, 12, 20, 28}, 0, 3},
        // Piece 0 crosses into the upper cell: both cells hold a run starting at piece 0, and the longer
        // one must survive or piece 1 would never be tested.
        {"runs with the same first piece", {12, 20, 28}, 0, 2},
    };
    for (Case const& c : cases)
    {
        Table table = SmallTable();
        std::vector<GR_Point2d> points;
        for (double y : c.ys)
            points.emplace_back(15.0, y);
        LayerStroke stroke{Polyline(points), LayerA()};
        table.Insert(AsStroke(stroke));

        std::vector<Record> ranges;
        std::set<Table::StrokeIntersection> candidates;
        table.RangeQuery({lower, upper}, ranges, candidates, {LayerA()});
        ASSERT_EQ(ranges.size(), 1u) << c.name;
        EXPECT_EQ(ranges[0].firstPiece, 0) << c.name;
        EXPECT_EQ(ranges[0].endPiece, 2) << c.name;
        ASSERT_EQ(candidates.size(), 1u) << c.name;
        EXPECT_EQ(candidates.begin()->firstPiece, c.firstPiece) << c.name;
        EXPECT_EQ(candidates.begin()->endPiece, c.endPiece) << c.name;

        // Records whose pieces go back start a new range; candidates of different ranges stay apart.
        Record again = upper;
        again.firstPiece = 0;
        candidates.clear();
        table.RangeQuery({lower, again}, ranges, candidates, {LayerA()});
        EXPECT_EQ(ranges.size(), 2u) << c.name;
        EXPECT_EQ(candidates.size(), 2u) << c.name;
    }
}

TEST_F(GR_GeometricHashTableTest, CandidatesCoverEveryPieceNearTheQuery)
{
    // Random curved and straight strokes: every stroke piece listed in a cell of the query must be covered
    // by a candidate of the query range that cell belongs to.
    std::mt19937 random(777);
    std::uniform_real_distribution<double> coordinate(1.0, 79.0);
    std::vector<std::unique_ptr<LayerStroke>> strokes;
    Table table = SmallTable();
    for (int s = 0; s < 40; ++s)
    {
        GR_Layer* layer = s % 3 == 0 ? LayerB() : LayerA();
        GR_BezierPath2d path;
        GR_Point2d p(coordinate(random), coordinate(random));
        path.Append(p, true);
        for (int k = 0; k < 6; ++k)
        {
            if (k % 2 == 0)
            {
                path.Append(GR_Point2d(coordinate(random), coordinate(random)), false);
                path.Append(GR_Point2d(coordinate(random), coordinate(random)), false);
            }
            path.Append(GR_Point2d(coordinate(random), coordinate(random)), true);
        }
        auto stroke = std::make_unique<LayerStroke>(path, layer);
        table.Insert(AsStroke(*stroke));
        strokes.push_back(std::move(stroke));
    }
    GR_BezierPath2d query;
    for (int k = 0; k < 12; ++k)
        query.Append(GR_Point2d(coordinate(random), coordinate(random)), true);
    std::vector<Record> queryCells;
    table.RangeQuery(query, queryCells);

    std::vector<Record> ranges;
    std::set<Table::StrokeIntersection> candidates;
    table.RangeQuery(queryCells, ranges, candidates, {LayerA()});
    ASSERT_FALSE(candidates.empty());

    int rangeIndex = -1;
    int lastEnd = 0;
    for (Record const& q : queryCells)
    {
        Record const* head = table.GetCellHead(q.cell);
        if (head == nullptr)
            continue;
        if (rangeIndex < 0 || lastEnd > q.firstPiece)
            ++rangeIndex;
        lastEnd = q.endPiece;
        ASSERT_LT(rangeIndex, static_cast<int>(ranges.size()));
        EXPECT_LE(ranges[rangeIndex].firstPiece, q.firstPiece);
        EXPECT_GE(ranges[rangeIndex].endPiece, q.endPiece);
        for (Record const* e = head; e != nullptr; e = e->next)
        {
            if (e->stroke->GetLayer() != LayerA())
                continue;
            for (int piece = e->firstPiece; piece < e->endPiece; ++piece)
            {
                bool covered = false;
                for (Table::StrokeIntersection const& c : candidates)
                    covered |= c.stroke == e->stroke && c.queryRange == rangeIndex && c.firstPiece <= piece &&
                               piece < c.endPiece;
                EXPECT_TRUE(covered) << "piece " << piece << " of a stroke in cell " << q.cell << ", range "
                                     << rangeIndex;
            }
        }
    }
    // Candidates of one stroke and range never touch after merging.
    for (auto it = candidates.begin(); it != candidates.end(); ++it)
    {
        auto next = std::next(it);
        if (next != candidates.end() && next->stroke == it->stroke && next->queryRange == it->queryRange)
        {
            EXPECT_GT(next->firstPiece, it->endPiece);
        }
    }
}

TEST_F(GR_GeometricHashTableTest, BrokenInputNeitherHangsNorCrashes)
{
    Table table = SmallTable();
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    LayerStroke broken{Polyline({GR_Point2d(5, 5), GR_Point2d(nan, 5), GR_Point2d(inf, -inf)}), LayerA()};
    table.Insert(AsStroke(broken));
    EXPECT_EQ(table.GetCellWidth(), 10.0);

    std::vector<Record> records;
    table.RangeQuery(GR_Segment2d(GR_Point2d(nan, 0), GR_Point2d(5, 5)), records, 0);
    table.RangeQuery(Box(-inf, -inf, inf, inf), records, 0);
    EXPECT_EQ(records.size(), 64u);

    // A walk from far away gives up after its step limit.
    records.clear();
    table.RangeQuery(GR_Segment2d(GR_Point2d(-1e9, 5), GR_Point2d(5, 5)), records, 0);
    EXPECT_TRUE(records.empty());

    // Queries on records that name no cell are skipped.
    Record bogus;
    bogus.cell = 100000;
    std::vector<Record> ranges;
    std::set<Table::StrokeIntersection> candidates;
    table.RangeQuery({bogus}, ranges, candidates, {LayerA()});
    EXPECT_TRUE(ranges.empty());
}

// A stroke whose box reaches infinity (a coordinate near the end of the double range) once made the drawing's
// table for a box of infinite size and cell size: its grid had infinite and NaN sides, no box was ever inside
// it, and the next insertion grew it for ever. A non-finite box or cell size is refused like a non-finite
// stroke: the grid stays finite, and the strokes inserted into it are found as before.
TEST_F(GR_GeometricHashTableTest, AnInfiniteBoxLeavesTheGridFiniteAndUsable)
{
    double const inf = std::numeric_limits<double>::infinity();
    LayerStroke far{Polyline({GR_Point2d(5, 5), GR_Point2d(1.0e308, 5)}), LayerA()};
    ASSERT_FALSE(std::isfinite(AsStroke(far)->GetBox().GetMax().x)) << "the case the importer met";
    struct Setup
    {
        GR_Box2d box;
        double cellSize;
    };
    for (Setup const& setup : {Setup{AsStroke(far)->GetBox(), inf}, Setup{Box(-inf, 0, 0, inf), 10.0},
                               Setup{Box(0, 0, 80, 80), std::numeric_limits<double>::quiet_NaN()}})
    {
        Table table(setup.box, 8, setup.cellSize);
        table.Insert(AsStroke(far));
        LayerStroke near{Polyline({GR_Point2d(12, 12), GR_Point2d(18, 18)}), LayerA()};
        LayerStroke distant{Polyline({GR_Point2d(1.0e6, 1.0e6), GR_Point2d(1.0e6 + 5, 1.0e6)}), LayerA()};
        table.Insert(AsStroke(near));
        table.Insert(AsStroke(distant));
        EXPECT_TRUE(std::isfinite(table.GetCellWidth()));
        EXPECT_TRUE(std::isfinite(table.GetCellHeight()));
        std::set<GR_VectorStroke*> found;
        table.RangeQuery(Box(11, 11, 19, 19), found);
        EXPECT_EQ(found, (std::set<GR_VectorStroke*>{AsStroke(near)}));
        found.clear();
        table.RangeQuery(Box(1.0e6 - 1, 1.0e6 - 1, 1.0e6 + 6, 1.0e6 + 1), found);
        EXPECT_EQ(found, (std::set<GR_VectorStroke*>{AsStroke(distant)}));
    }
}

} // namespace gr_geometric_hash_table_test
