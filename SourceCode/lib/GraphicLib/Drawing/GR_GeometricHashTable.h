#pragma once
// A uniform grid over a square area that indexes the Bezier pieces of the strokes of a vector drawing, so
// that the strokes near a path, a point or a box, and the stroke pieces a new stroke may cross, are found
// without testing every stroke. The table holds stroke pointers it does not own: the owner erases a stroke
// before destroying it or changing its path, and inserts it again afterwards.
// Strokes and layers are compared by their addresses; of a stroke the table reads its path, its box and its
// layer.

#include <map>
#include <set>
#include <vector>

#include "GR_Box2d.h"

class GR_Bezier2d;
class GR_BezierPath2d;
class GR_Layer;
class GR_Segment2d;
class GR_VectorStroke;

class GR_GeometricHashTable
{
public:
    // One entry of a cell list, and one element of a query result (with a null stroke): the pieces
    // [firstPiece, endPiece) of a stroke's path that touch a cell.
    struct IndexStrokeSegment
    {
        GR_VectorStroke* stroke = nullptr;
        int firstPiece = 0;
        int endPiece = 0;
        int cell = 0;
        IndexStrokeSegment* next = nullptr;
        IndexStrokeSegment* previous = nullptr;
    };

    // A candidate for intersection tests: pieces [firstPiece, endPiece) of a stroke near the query range
    // with the given index.
    struct StrokeIntersection
    {
        GR_VectorStroke* stroke = nullptr;
        int firstPiece = 0;
        // Not part of the order, so that an equivalent candidate found later can widen the kept one.
        mutable int endPiece = 0;
        int queryRange = 0;

        // By stroke address, then query range, then first piece.
        bool operator<(StrokeIntersection const& other) const;
    };

    // Covers box with cellsPerSide x cellsPerSide cells of cellSize units to start with; the grid grows
    // (tripling its side) whenever something outside it is indexed.
    GR_GeometricHashTable(GR_Box2d const& box, int cellsPerSide, double cellSize);
    GR_GeometricHashTable(GR_GeometricHashTable const&) = delete;
    GR_GeometricHashTable& operator=(GR_GeometricHashTable const&) = delete;

    // A stroke already present is left as it is.
    void Insert(GR_VectorStroke* stroke);
    // The same, for a caller that already holds the stroke's box (stroke->GetBox()).
    void Insert(GR_VectorStroke* stroke, GR_Box2d const& box);
    // Nothing happens for a stroke that is not present.
    void Erase(GR_VectorStroke* stroke);
    // Grows the grid until it contains box, re-indexing every stroke.
    void Enlarge(GR_Box2d const& box);

    // Queries that list cells: each appends records with a null stroke, carrying piece as their pieces.
    void RangeQuery(GR_Box2d const& box, std::vector<IndexStrokeSegment>& result, int piece) const;
    void RangeQuery(GR_Segment2d const& segment, std::vector<IndexStrokeSegment>& result, int piece) const;
    void RangeQuery(GR_Bezier2d const& bezier, std::vector<IndexStrokeSegment>& result, int piece) const;
    void RangeQuery(GR_Bezier2d const& bezier, double tolerance, std::vector<IndexStrokeSegment>& result,
                    int piece) const;
    // The piece index written is the path's own piece index.
    void RangeQuery(GR_BezierPath2d const& path, std::vector<IndexStrokeSegment>& result) const;
    void RangeQuery(GR_BezierPath2d const& path, double tolerance,
                    std::vector<IndexStrokeSegment>& result) const;

    // Queries that collect the strokes of the listed cells.
    void RangeQuery(GR_Box2d const& box, std::set<GR_VectorStroke*>& strokes) const;
    void RangeQuery(GR_BezierPath2d const& path, std::set<GR_VectorStroke*>& strokes) const;
    void RangeQuery(GR_BezierPath2d const& path, double distance, std::set<GR_VectorStroke*>& strokes) const;
    // Appends the stroke of every record in the cells the box meets, as they come: a stroke marked in several
    // of those cells comes several times (for a caller that sorts them once, instead of a set node each).
    void RangeQuery(GR_Box2d const& box, std::vector<GR_VectorStroke*>& strokes) const;

    // Candidate query: queryCells is the result of a path query of a new stroke; queryRanges receives the
    // runs of its pieces that met indexed strokes, candidates the pieces of strokes of the given layers
    // found near each run, merged where they touch.
    void RangeQuery(std::vector<IndexStrokeSegment> const& queryCells,
                    std::vector<IndexStrokeSegment>& queryRanges, std::set<StrokeIntersection>& candidates,
                    std::set<GR_Layer*> const& layers) const;

    GR_Box2d const& GetArea() const { return m_area; }
    int GetRows() const { return m_rows; }
    int GetColumns() const { return m_columns; }
    double GetCellWidth() const { return m_cellWidth; }
    double GetCellHeight() const { return m_cellHeight; }
    double GetSplitThreshold() const { return m_splitThreshold; }
    bool Contains(GR_VectorStroke const* stroke) const;
    // The records of a stroke, in the order its path query produced them; null when it is not present.
    std::vector<IndexStrokeSegment> const* GetRecords(GR_VectorStroke* stroke) const;
    // Head of a cell's list (the record inserted last); null for an empty or invalid cell.
    IndexStrokeSegment const* GetCellHead(int cell) const;

    static void AddIndex(std::vector<IndexStrokeSegment>& result, int piece, int cell);

protected:
    void Init();
    void InsertShare(GR_VectorStroke* stroke, std::vector<IndexStrokeSegment>& records);

private:
    void QueryBezier(GR_Bezier2d const& bezier, std::vector<IndexStrokeSegment>& result, int piece,
                     int depth) const;
    void QueryBezier(GR_Bezier2d const& bezier, double tolerance, std::vector<IndexStrokeSegment>& result,
                     int piece, int depth) const;
    void CollectStrokes(std::vector<IndexStrokeSegment> const& cells,
                        std::set<GR_VectorStroke*>& strokes) const;

    std::vector<IndexStrokeSegment*> m_cells;
    std::map<GR_VectorStroke*, std::vector<IndexStrokeSegment>> m_strokes;
    GR_Box2d m_area;
    int m_rows;
    int m_columns;
    double m_cellWidth = 0.0;
    double m_cellHeight = 0.0;
    // Curved pieces whose box perimeter reaches this (four cell perimeters) are halved before they are
    // rasterised, so that a long curve marks only the cells near it.
    double m_splitThreshold = 0.0;
};
