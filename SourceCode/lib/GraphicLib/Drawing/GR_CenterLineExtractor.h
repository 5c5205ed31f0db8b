#pragma once
// Turns painted regions of a vector drawing into strokes that run along the middle of each region, with a
// line thickness taken from the region's width (the drawing tools' centre-line operation).
//
// Each painted region is triangulated (constrained Delaunay over its outline and holes). Every triangle is
// classed by how many of its edges lie inside the region (the chordal-axis method): the midpoints of the
// interior edges are joined into a graph of centre-line segments carrying a local width, short side branches
// near the region's tips are trimmed, and the graph is traced into polyline strokes. When the caller gives
// the layer of bounding strokes, every result stroke is then recoloured after the painted region under it,
// short strokes around junctions are ordered before the strokes they lead to, and everything moves into a
// fresh layer, fitted with Bezier curves.
//
// All reads and edits of the drawing go through the installed GR_VectorModelInterface.

#include <deque>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "GR_LineStyle.h"
#include "GR_Point2d.h"
#include "GR_Triangulate.h"

class GR_Contour;
class GR_DrawingAccess;
class GR_Layer;
class GR_VectorStroke;

class GR_CenterLineExtractor
{
public:
    struct VertexInfo
    {
        GR_Point2d position;
        double width = 0.0;
        CM_ColorId_t colour = CM_ColorId_t(-1);

        VertexInfo(GR_Point2d const& p, double w) : position(p), width(w) {}
    };

    // Strokes that must be placed after (successors) or before (predecessors) this one.
    struct ConstraintGraphNode
    {
        std::set<GR_VectorStroke*> successors;
        std::set<GR_VectorStroke*> predecessors;
    };

    using Edge = std::pair<int, int>;
    using StrokeOrderGraph = std::map<GR_VectorStroke*, ConstraintGraphNode>;

    // The triangulation input of one painted region: its outline, its child components and a point in each
    // unpainted hole.
    class GR_CMUTriangulateIOWrapper
    {
    public:
        GR_CMUTriangulateIOWrapper() = default;
        // Nothing is fed for a null contour, an outline contour or an unpainted one.
        explicit GR_CMUTriangulateIOWrapper(GR_Contour* contour);

        void FeedContourPointsToCollection(GR_Contour* contour);
        // A point inside the contour near a free ear of its boundary; false when the boundary has fewer than
        // three points.
        bool FindPointInsideContour(GR_Contour* contour, GR_Point2d& out) const;
        // Merges point `removed` into `replacement` (segments follow, zero-length ones go); returns the new
        // number of points.
        int AdjustVertexIndices(int removed, int replacement);
        // Inside or on the triangle: 0 or 3 of the three edge tests strictly positive.
        static bool PointInsideTriangle(GR_Point2d const& p, GR_Point2d const& a, GR_Point2d const& b,
                                        GR_Point2d const& c);

        std::vector<GR_Point2d> const& GetPoints() const { return m_points; }
        std::vector<std::pair<int, int>> const& GetSegments() const { return m_segments; }
        std::vector<GR_Point2d> const& GetHoles() const { return m_holes; }
        GR_TriangulateIO& GetRecord() { return m_record; }

    private:
        std::vector<GR_Point2d> m_points;
        std::vector<std::pair<int, int>> m_segments;
        std::vector<GR_Point2d> m_holes;
        std::set<GR_Contour*> m_holeContours;
        std::map<GR_Point2d, int, GR_Point2d::PointLessXY> m_pointIndex;
        GR_TriangulateIO m_record;
    };

    GR_CenterLineExtractor();
    ~GR_CenterLineExtractor();
    GR_CenterLineExtractor(GR_CenterLineExtractor const&) = delete;
    GR_CenterLineExtractor& operator=(GR_CenterLineExtractor const&) = delete;

    // regions: the painted contours to convert. strokes (may be null): their bounding strokes, used to colour
    // and order the result. destination receives the centre lines (created when null). style: the new
    // strokes' line style; its thickness and colour are changed. access must have a batch of edits open.
    // tolerance: the fitting tolerance; mode: below 2 the strokes are moved unfitted, otherwise fitted.
    // diagnostic (may be null): receives copies of the source strokes and the outlines of junction triangles.
    void ExtractCenterLine(GR_Layer const* strokes, GR_Layer const* regions, GR_Layer* destination,
                           GR_LineStyle& style, GR_DrawingAccess& access, double tolerance, int mode,
                           GR_Layer* diagnostic);

    // The steps of the extraction, usable one by one.
    void InitMaps();
    // The longest edge is more than twice the shortest.
    static bool IsSkinnyTriangle(GR_Point2d const& a, GR_Point2d const& b, GR_Point2d const& c);
    void Process1NeighbourTriangle(GR_Point2d const& a, GR_Point2d const& b, GR_Point2d const& c);
    void Process2NeighbourTriangle(GR_Point2d const& a, GR_Point2d const& b, GR_Point2d const& c);
    void Process3NeighbourTriangle(GR_Point2d const& a, GR_Point2d const& b, GR_Point2d const& c,
                                   bool centre);
    // Adds the graph of one triangulation (triangles and their neighbours over points).
    void BuildGraph(GR_TriangulateIO const& triangulation);
    // Rounds both ends to the 1/1024 grid and stores the edge both ways, merging the ends' widths.
    void AddCenterLineStroke(GR_Point2d& p, GR_Point2d& q, double width);
    void HairRemoval();
    // Writes the continuation of edge (a, b) at b: true with the only continuation, true with the edge itself
    // at a dead end, false with the edge itself at a junction.
    bool GetNextEdge(Edge const& edge, Edge& next) const;
    // Traces the whole graph into strokes of the destination layer; the graph is empty afterwards.
    void FillLayerWithStrokes(GR_Layer const* colourLayer, GR_Layer const* regions, GR_Layer* destination,
                              GR_LineStyle& style, GR_DrawingAccess& access);
    void SplitPathAtColorBreaks(std::deque<int> const& path,
                                std::vector<std::pair<int, CM_ColorId_t>>& runs) const;
    void Tag3NeighbourTriangleIfNecessary(int vertex);
    // The first stroke must be placed before the second.
    void ConnectNodes(GR_VectorStroke* before, GR_VectorStroke* after);
    // The next stroke to place; the graph's end when it is empty. A cycle is broken at the node with the
    // fewest predecessors, whose predecessor links are removed.
    StrokeOrderGraph::iterator FindSinkingNode();

    // The working tables, for inspection.
    std::vector<VertexInfo> const& GetVertices() const { return m_vertices; }
    std::set<Edge> const& GetEdges() const { return m_edges; }
    std::vector<int> const& GetTips() const { return m_tips; }
    std::set<int> const& GetJunctions() const { return m_junctions; }
    double GetAverageWidth() const { return m_averageWidth; }
    StrokeOrderGraph& GetStrokeOrderGraph() { return m_strokeOrder; }
    void SetMode(int mode) { m_mode = mode; }

    // Recolours the traced strokes of one region after the painted regions of the strokes layer, orders the
    // short strokes around junctions and moves everything into a new layer (fitted when mode is 2 or more).
    // destination becomes the layer the model reports afterwards (null once removed).
    void ColorOrderAndFit(GR_Layer const* strokes, GR_Layer*& destination, GR_DrawingAccess& access,
                          int mode);

private:
    void WriteDiagnostic(GR_Layer const* strokes, GR_Layer* diagnostic, GR_DrawingAccess& access);
    int VertexAt(GR_Point2d const& rounded) const;
    int Degree(int vertex) const;
    double ComputeAverageWidth() const;
    void RemoveEdge(Edge const& edge);

    StrokeOrderGraph m_strokeOrder;
    std::vector<GR_Point2d> m_points;
    std::map<GR_Point2d, int, GR_Point2d::PointLessXY> m_vertexIndex;
    std::vector<VertexInfo> m_vertices;
    std::set<Edge> m_edges;
    std::vector<int> m_tips;
    std::set<int> m_junctions;
    // Outlines of the junction triangles met, for the diagnostic layer.
    std::vector<std::vector<GR_Point2d>> m_junctionOutlines;
    std::vector<GR_Point2d> m_currentTriangle;
    double m_averageWidth = 1.0;
    double m_tolerance = 1.0;
    int m_mode = 0;
};
