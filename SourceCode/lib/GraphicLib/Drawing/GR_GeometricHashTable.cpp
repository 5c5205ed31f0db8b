#include "GR_GeometricHashTable.h"

#include "GraphicLibLogging.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "GR_Bezier2d.h"
#include "GR_BezierPath2d.h"
#include "GR_Segment2d.h"
#include "GR_VectorStroke.h"

namespace
{
// The segment walk gives up after this many cells even when it has not arrived.
constexpr int kMaxWalkSteps = 100000;
// Halving a curved piece stops here even if its box is still large; only a degenerate grid (cells of
// almost no size) gets this deep.
constexpr int kMaxSplitDepth = 48;
// Cell coordinates are clamped to this before they are turned into ints.
constexpr double kFarCell = 1.0e9;

bool IsFinite(GR_Point2d const& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Far beyond any drawing, and far enough below the double range that a grid grown to hold such a point (at
// most three times its distance) keeps finite sides and cells.
constexpr double kFarthest = 1.0e100;

bool Within(GR_Point2d const& p, double limit)
{
    return std::fabs(p.x) <= limit && std::fabs(p.y) <= limit;
}

// max(0, trunc(v)), or count (an empty range) when v is not a number or beyond the grid.
int LowIndex(double v, int count)
{
    if (!(v < count))
        return count;
    if (v <= 0.0)
        return 0;
    return static_cast<int>(v);
}

// min(count - 1, trunc(v)), or -1 (an empty range) when v is not a number or before the grid.
int HighIndex(double v, int count)
{
    if (!(v > -1.0))
        return -1;
    if (v >= count - 1)
        return count - 1;
    return static_cast<int>(v);
}

// The cells a box meets, as inclusive column and row ranges (empty when the box misses the grid).
struct CellSpan
{
    int c0, c1, r0, r1;
};

CellSpan CellsMeeting(GR_Box2d const& box, GR_Point2d const& origin, double cellWidth, double cellHeight,
                      int columns, int rows)
{
    return {LowIndex((box.GetMin().x - origin.x) / cellWidth, columns),
            HighIndex((box.GetMax().x - origin.x) / cellWidth, columns),
            LowIndex((box.GetMin().y - origin.y) / cellHeight, rows),
            HighIndex((box.GetMax().y - origin.y) / cellHeight, rows)};
}

int FloorIndex(double v)
{
    if (!(v > -kFarCell))
        return static_cast<int>(-kFarCell);
    if (v > kFarCell)
        return static_cast<int>(kFarCell);
    return static_cast<int>(std::floor(v));
}
} // namespace

bool GR_GeometricHashTable::StrokeIntersection::operator<(StrokeIntersection const& other) const
{
    if (stroke != other.stroke)
        return std::less<GR_VectorStroke*>()(stroke, other.stroke);
    if (queryRange != other.queryRange)
        return queryRange < other.queryRange;
    return firstPiece < other.firstPiece;
}

GR_GeometricHashTable::GR_GeometricHashTable(GR_Box2d const& box, int cellsPerSide, double cellSize)
    : m_rows(std::max(cellsPerSide, 1)), m_columns(std::max(cellsPerSide, 1))
{
    // A box or cell size that is not finite (the union of boxes one of which reaches infinity) would make a
    // grid of infinite and NaN sides that no box is ever inside of: the grid starts from the origin with
    // cells of one unit instead, and such a box is then refused as Enlarge refuses it.
    bool const usable = !box.IsEmpty() && IsFinite(box.GetMin()) && IsFinite(box.GetMax()) &&
                        Within(box.GetMin(), kFarthest) && Within(box.GetMax(), kFarthest);
    double const size = std::isfinite(cellSize) && cellSize > 0.0 && cellSize <= kFarthest ? cellSize : 1.0;
    m_area.AddClosed(usable ? box.GetCenter() : GR_Point2d(0.0, 0.0));
    m_area.Enlarge((cellsPerSide / 2) * size);
    Init();
    Enlarge(box);
}

void GR_GeometricHashTable::Init()
{
    m_cellWidth = m_area.GetWidth() / m_columns;
    m_cellHeight = m_area.GetHeight() / m_rows;
    m_splitThreshold = (2.0 * m_cellWidth + 2.0 * m_cellHeight) * 4.0;
    GR_Point2d const min = m_area.GetMin();
    // The minimum sides belong to the grid, the maximum sides do not, so every point has one cell.
    GR_Box2d area;
    area.AddClosed(min);
    area.AddOpen(GR_Point2d(min.x + m_columns * m_cellWidth, min.y + m_rows * m_cellHeight));
    m_area = area;
    m_cells.assign(static_cast<std::size_t>(m_rows) * static_cast<std::size_t>(m_columns), nullptr);
}

void GR_GeometricHashTable::Enlarge(GR_Box2d const& box)
{
    if (box.IsEmpty() || m_area.IsContaining(box))
        return;
    // The grid grows by its own size until it holds the box: beyond kFarthest its sides, cell sizes and
    // corner sums would overflow to infinities and NaNs, which no box is inside of, and the growth would
    // never end.
    if (!IsFinite(box.GetMin()) || !IsFinite(box.GetMax()) || !Within(box.GetMin(), kFarthest) ||
        !Within(box.GetMax(), kFarthest) || !Within(m_area.GetMin(), kFarthest) ||
        !Within(m_area.GetMax(), kFarthest))
    {
        qCDebug(lcGraphicLib)
            << "GR_GeometricHashTable::Enlarge: box with non-finite or too distant coordinates ignored";
        return;
    }
    std::fill(m_cells.begin(), m_cells.end(), nullptr);
    while (!m_area.IsContaining(box))
    {
        double growth = std::max(m_area.GetHeight(), m_area.GetWidth());
        // A grid of no size would never grow.
        if (!(growth > 0.0))
            growth = 1.0;
        m_area.Enlarge(growth);
    }
    Init();

    for (auto& [stroke, records] : m_strokes)
    {
        records.clear();
        RangeQuery(stroke->GetBezierPath(), records);
        InsertShare(stroke, records);
    }
}

void GR_GeometricHashTable::Insert(GR_VectorStroke* stroke)
{
    Insert(stroke, stroke->GetBox());
}

void GR_GeometricHashTable::Insert(GR_VectorStroke* stroke, GR_Box2d const& box)
{
    Enlarge(box);
    auto [entry, inserted] = m_strokes.try_emplace(stroke);
    if (!inserted)
        return;
    // Most strokes touch a few cells: room for them at once. The records are linked into the cells only
    // once all are made, so their list never moves after that.
    entry->second.reserve(4);
    RangeQuery(stroke->GetBezierPath(), entry->second);
    InsertShare(stroke, entry->second);
}

void GR_GeometricHashTable::InsertShare(GR_VectorStroke* stroke, std::vector<IndexStrokeSegment>& records)
{
    for (IndexStrokeSegment& record : records)
    {
        IndexStrokeSegment*& head = m_cells[static_cast<std::size_t>(record.cell)];
        record.stroke = stroke;
        record.previous = nullptr;
        record.next = head;
        if (head != nullptr)
            head->previous = &record;
        head = &record;
    }
}

void GR_GeometricHashTable::Erase(GR_VectorStroke* stroke)
{
    auto entry = m_strokes.find(stroke);
    if (entry == m_strokes.end())
        return;
    for (IndexStrokeSegment& record : entry->second)
    {
        if (record.next != nullptr)
            record.next->previous = record.previous;
        if (record.previous != nullptr)
            record.previous->next = record.next;
        else
            m_cells[static_cast<std::size_t>(record.cell)] = record.next;
    }
    m_strokes.erase(entry);
}

bool GR_GeometricHashTable::Contains(GR_VectorStroke const* stroke) const
{
    return m_strokes.find(const_cast<GR_VectorStroke*>(stroke)) != m_strokes.end();
}

std::vector<GR_GeometricHashTable::IndexStrokeSegment> const*
GR_GeometricHashTable::GetRecords(GR_VectorStroke* stroke) const
{
    auto entry = m_strokes.find(stroke);
    return entry == m_strokes.end() ? nullptr : &entry->second;
}

GR_GeometricHashTable::IndexStrokeSegment const* GR_GeometricHashTable::GetCellHead(int cell) const
{
    if (cell < 0 || static_cast<std::size_t>(cell) >= m_cells.size())
        return nullptr;
    return m_cells[static_cast<std::size_t>(cell)];
}

void GR_GeometricHashTable::AddIndex(std::vector<IndexStrokeSegment>& result, int piece, int cell)
{
    if (!result.empty() && result.back().cell == cell && result.back().endPiece >= piece)
    {
        result.back().endPiece = piece + 1;
        return;
    }
    IndexStrokeSegment record;
    record.firstPiece = piece;
    record.endPiece = piece + 1;
    record.cell = cell;
    result.push_back(record);
}

void GR_GeometricHashTable::RangeQuery(GR_Box2d const& box, std::vector<IndexStrokeSegment>& result,
                                       int piece) const
{
    if (box.IsEmpty())
        return;
    CellSpan const span = CellsMeeting(box, m_area.GetMin(), m_cellWidth, m_cellHeight, m_columns, m_rows);
    for (int r = span.r0; r <= span.r1; ++r)
        for (int c = span.c0; c <= span.c1; ++c)
            AddIndex(result, piece, c + r * m_columns);
}

void GR_GeometricHashTable::RangeQuery(GR_Segment2d const& segment, std::vector<IndexStrokeSegment>& result,
                                       int piece) const
{
    GR_Point2d const& start = segment.GetStart();
    GR_Point2d const& end = segment.GetEnd();
    if (!IsFinite(start) || !IsFinite(end))
        return;
    GR_Point2d const& origin = m_area.GetMin();
    int c = FloorIndex((start.x - origin.x) / m_cellWidth);
    int r = FloorIndex((start.y - origin.y) / m_cellHeight);
    int const endC = FloorIndex((end.x - origin.x) / m_cellWidth);
    int const endR = FloorIndex((end.y - origin.y) / m_cellHeight);
    int const sx = end.x - start.x >= 0.0 ? 1 : -1;
    int const sy = end.y - start.y >= 0.0 ? 1 : -1;
    // The corner of the current cell ahead of the walk; the side of the segment it lies on tells whether
    // the segment leaves the cell through its vertical or its horizontal side.
    GR_Point2d corner(origin.x + (sx > 0 ? c + 1 : c) * m_cellWidth,
                      origin.y + (sy > 0 ? r + 1 : r) * m_cellHeight);
    bool const same = sx == sy;

    auto stepX = [&]
    {
        c += sx;
        corner.x += sx * m_cellWidth;
    };
    auto stepY = [&]
    {
        r += sy;
        corner.y += sy * m_cellHeight;
    };

    for (int step = 0; step < kMaxWalkSteps; ++step)
    {
        if (c >= 0 && r >= 0 && c < m_columns && r < m_rows)
            AddIndex(result, piece, c + r * m_columns);
        if (c == endC && r == endR)
            return;
        int const side = segment.GetSide(corner);
        if (side == 0)
        {
            if (same)
            {
                stepX();
                stepY();
            }
            else if (sx > 0)
            {
                stepX();
            }
            else
            {
                stepY();
            }
        }
        else if ((side > 0) == same)
        {
            stepX();
        }
        else
        {
            stepY();
        }
    }
}

void GR_GeometricHashTable::RangeQuery(GR_Bezier2d const& bezier, std::vector<IndexStrokeSegment>& result,
                                       int piece) const
{
    QueryBezier(bezier, result, piece, 0);
}

void GR_GeometricHashTable::RangeQuery(GR_Bezier2d const& bezier, double tolerance,
                                       std::vector<IndexStrokeSegment>& result, int piece) const
{
    QueryBezier(bezier, tolerance, result, piece, 0);
}

void GR_GeometricHashTable::QueryBezier(GR_Bezier2d const& bezier, std::vector<IndexStrokeSegment>& result,
                                        int piece, int depth) const
{
    if (bezier.GetDegree() == 1)
    {
        RangeQuery(GR_Segment2d(bezier.GetFromPoint(), bezier.GetToPoint()), result, piece);
        return;
    }
    GR_Box2d const& box = bezier.GetBoxRef();
    if (depth < kMaxSplitDepth && box.GetPerimeter() >= m_splitThreshold)
    {
        GR_Bezier2d first(bezier.GetDegree(), GR_Constants::Closed, GR_Constants::Closed);
        GR_Bezier2d second(bezier.GetDegree(), GR_Constants::Closed, GR_Constants::Closed);
        bezier.SplitAndRound(0.5, first, second);
        QueryBezier(first, result, piece, depth + 1);
        QueryBezier(second, result, piece, depth + 1);
        return;
    }
    RangeQuery(box, result, piece);
}

void GR_GeometricHashTable::QueryBezier(GR_Bezier2d const& bezier, double tolerance,
                                        std::vector<IndexStrokeSegment>& result, int piece, int depth) const
{
    GR_Box2d box = bezier.GetBoxRef();
    if (bezier.GetDegree() > 1 && depth < kMaxSplitDepth && box.GetPerimeter() >= m_splitThreshold)
    {
        GR_Bezier2d first(bezier.GetDegree(), GR_Constants::Closed, GR_Constants::Closed);
        GR_Bezier2d second(bezier.GetDegree(), GR_Constants::Closed, GR_Constants::Closed);
        bezier.SplitAndRound(0.5, first, second);
        QueryBezier(first, tolerance, result, piece, depth + 1);
        QueryBezier(second, tolerance, result, piece, depth + 1);
        return;
    }
    box.Enlarge(tolerance);
    RangeQuery(box, result, piece);
}

void GR_GeometricHashTable::RangeQuery(GR_BezierPath2d const& path,
                                       std::vector<IndexStrokeSegment>& result) const
{
    int const pieces = path.GetNumPointsOnCurve() - 1;
    GR_Box2d box;
    GR_Bezier2d bezier(3, GR_Constants::Closed, GR_Constants::Closed);
    for (int i = 0; i < pieces; ++i)
    {
        path.GetBox(i, box);
        if (path.GetDegree(static_cast<unsigned int>(i)) == 1)
        {
            RangeQuery(GR_Segment2d(path.GetFromPoint(i), path.GetToPoint(i)), result, i);
        }
        else if (box.GetPerimeter() >= m_splitThreshold)
        {
            path.GetBezier(i, bezier);
            QueryBezier(bezier, result, i, 0);
        }
        else
        {
            RangeQuery(box, result, i);
        }
    }
}

void GR_GeometricHashTable::RangeQuery(GR_BezierPath2d const& path, double tolerance,
                                       std::vector<IndexStrokeSegment>& result) const
{
    int const pieces = path.GetNumPointsOnCurve() - 1;
    GR_Box2d box;
    GR_Bezier2d bezier(3, GR_Constants::Closed, GR_Constants::Closed);
    for (int i = 0; i < pieces; ++i)
    {
        path.GetBox(i, box);
        if (path.GetDegree(static_cast<unsigned int>(i)) > 1 && box.GetPerimeter() >= m_splitThreshold)
        {
            path.GetBezier(i, bezier);
            QueryBezier(bezier, tolerance, result, i, 0);
        }
        else
        {
            box.Enlarge(tolerance);
            RangeQuery(box, result, i);
        }
    }
}

void GR_GeometricHashTable::CollectStrokes(std::vector<IndexStrokeSegment> const& cells,
                                           std::set<GR_VectorStroke*>& strokes) const
{
    for (IndexStrokeSegment const& record : cells)
        for (IndexStrokeSegment const* entry = GetCellHead(record.cell); entry != nullptr;
             entry = entry->next)
            strokes.insert(entry->stroke);
}

void GR_GeometricHashTable::RangeQuery(GR_Box2d const& box, std::set<GR_VectorStroke*>& strokes) const
{
    std::vector<IndexStrokeSegment> cells;
    RangeQuery(box, cells, 0);
    CollectStrokes(cells, strokes);
}

void GR_GeometricHashTable::RangeQuery(GR_Box2d const& box, std::vector<GR_VectorStroke*>& strokes) const
{
    if (box.IsEmpty())
        return;
    CellSpan const span = CellsMeeting(box, m_area.GetMin(), m_cellWidth, m_cellHeight, m_columns, m_rows);
    for (int r = span.r0; r <= span.r1; ++r)
        for (int c = span.c0; c <= span.c1; ++c)
            for (IndexStrokeSegment const* entry = GetCellHead(c + r * m_columns); entry; entry = entry->next)
                strokes.push_back(entry->stroke);
}

void GR_GeometricHashTable::RangeQuery(GR_BezierPath2d const& path, std::set<GR_VectorStroke*>& strokes) const
{
    std::vector<IndexStrokeSegment> cells;
    RangeQuery(path, cells);
    CollectStrokes(cells, strokes);
}

void GR_GeometricHashTable::RangeQuery(GR_BezierPath2d const& path, double distance,
                                       std::set<GR_VectorStroke*>& strokes) const
{
    std::vector<IndexStrokeSegment> cells;
    if (distance > 0.0)
        RangeQuery(path, distance, cells);
    else
        RangeQuery(path, cells);
    CollectStrokes(cells, strokes);
}

void GR_GeometricHashTable::RangeQuery(std::vector<IndexStrokeSegment> const& queryCells,
                                       std::vector<IndexStrokeSegment>& queryRanges,
                                       std::set<StrokeIntersection>& candidates,
                                       std::set<GR_Layer*> const& layers) const
{
    queryRanges.clear();
    for (IndexStrokeSegment const& record : queryCells)
    {
        IndexStrokeSegment const* head = GetCellHead(record.cell);
        if (head == nullptr)
            continue;
        if (queryRanges.empty() || queryRanges.back().endPiece > record.firstPiece)
        {
            IndexStrokeSegment range = record;
            range.next = range.previous = nullptr;
            queryRanges.push_back(range);
        }
        else
        {
            queryRanges.back().endPiece = record.endPiece;
        }
        int const rangeIndex = static_cast<int>(queryRanges.size()) - 1;
        for (IndexStrokeSegment const* entry = head; entry != nullptr; entry = entry->next)
        {
            if (layers.find(entry->stroke->GetLayer()) == layers.end())
                continue;
            StrokeIntersection candidate;
            candidate.stroke = entry->stroke;
            candidate.firstPiece = entry->firstPiece;
            candidate.endPiece = entry->endPiece;
            candidate.queryRange = rangeIndex;
            auto [kept, inserted] = candidates.insert(candidate);
            // An equivalent candidate (same stroke, range and first piece) from another cell may reach
            // further: keep the union rather than dropping pieces.
            if (!inserted && kept->endPiece < candidate.endPiece)
                kept->endPiece = candidate.endPiece;
        }
    }

    // Touching or overlapping piece runs of one stroke near one query range become one candidate.
    if (candidates.empty())
        return;
    auto kept = candidates.begin();
    for (auto it = std::next(kept); it != candidates.end();)
    {
        if (it->stroke == kept->stroke && it->queryRange == kept->queryRange &&
            it->firstPiece <= kept->endPiece)
        {
            kept->endPiece = std::max(kept->endPiece, it->endPiece);
            it = candidates.erase(it);
        }
        else
        {
            kept = it++;
        }
    }
}
