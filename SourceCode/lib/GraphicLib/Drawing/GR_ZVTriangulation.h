#pragma once
// The program's own polygon triangulator, with which the renderers fill
// contours. It takes closed polylines (an outline and its holes, in either
// direction, possibly crossing themselves or each other, possibly with
// repeated points), breaks every edge at its crossings, sweeps the vertices
// from top to bottom cutting the area of non-zero winding number into
// y-monotone polygons, and cuts each of those into triangles.
//
// Usage: GetPointCollection().Clear(); per polyline BeginPath(), AddPoint()
// for each point, EndPath(); Triangulate() when more than 2 points are held;
// then read GetTriangles(). Crossing points added by Triangulate() are the
// last GetAddedPointCount() points of the collection.

#include "GR_Delaunay.h"
#include "GR_Point2d.h"
#include "GR_Segment2d.h"
#include "GR_TriangulationPointCollection.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <vector>

// An edge of the triangulation input during crossing resolution, from its
// upper vertex to its lower one.
struct GR_ZVTriangulationSegment
{
    GR_Segment2d m_segment;
    int32_t m_from = -1;
    int32_t m_to = -1;
};

// Orders edges by their vertex indices only (from, then to).
struct GR_ZVTriangulationSegmentComp
{
    bool operator()(GR_ZVTriangulationSegment const& a, GR_ZVTriangulationSegment const& b) const
    {
        return a.m_from < b.m_from || (a.m_from == b.m_from && a.m_to < b.m_to);
    }
};

class GR_ZVTriangulation
{
public:
    // Three vertex indices into the point collection: the same record as the
    // Delaunay triangulation's, so a renderer handles both results alike.
    using Triangle = GR_Delaunay::Triangle;

    // Told the outline of every monotone polygon before it is cut into
    // triangles. Not owned by the triangulator.
    class TriangulationCallback
    {
    public:
        virtual ~TriangulationCallback();
        // The list the triangulator fills with a polygon's outline.
        virtual std::vector<GR_Point2d>& GetPolygonPoints() = 0;
        // Called once the list holds the outline.
        virtual void PolygonReady() = 0;
    };

    // A crossing found on an edge: the edge (from, to), the parameter along it
    // (0 at from, 1 at to) and the crossing point.
    struct Intersection
    {
        int32_t m_from = -1;
        int32_t m_to = -1;
        double m_t = 0.0;
        GR_Point2d m_point;

        bool operator==(Intersection const& other) const
        {
            return m_from == other.m_from && m_to == other.m_to && m_t == other.m_t &&
                   m_point == other.m_point;
        }
    };

    // Orders crossings by edge, then along the edge.
    struct IntersectionComp
    {
        bool operator()(Intersection const& a, Intersection const& b) const;
    };

    class MonotonePolygon;

    explicit GR_ZVTriangulation(TriangulationCallback* callback = nullptr);
    ~GR_ZVTriangulation();
    GR_ZVTriangulation(GR_ZVTriangulation const&) = delete;
    GR_ZVTriangulation& operator=(GR_ZVTriangulation const&) = delete;

    GR_TriangulationPointCollection& GetPointCollection() { return m_points; }
    GR_TriangulationPointCollection const& GetPointCollection() const { return m_points; }
    std::vector<Triangle> const& GetTriangles() const { return m_triangles; }
    // Points appended by crossing resolution in the last Triangulate().
    int32_t GetAddedPointCount() const { return m_addedPointCount; }

    void SetCallback(TriangulationCallback* callback) { m_callback = callback; }
    TriangulationCallback* GetCallback() const { return m_callback; }

    void Triangulate();

private:
    // Crossing resolution.
    void ResolveIntersections();
    void InsertInSetAndTestIntersections(int32_t v, int32_t w);
    void AddIntersection(int32_t from, int32_t to, double t, GR_Point2d const& point);
    int32_t BreakSegment(int32_t a, int32_t b, GR_Point2d const& point);

    // Sweep.
    void SweepVertex(int32_t v);

    // Monotone polygons: their collections and searches.
    MonotonePolygon* CreatePolygon();
    void ReleasePolygon(MonotonePolygon* polygon);
    static void Sg_SafeErasePolygon(std::list<MonotonePolygon*>& list, MonotonePolygon* polygon);
    void InsertPolygonInSetAfter(MonotonePolygon* polygon, int32_t order);
    MonotonePolygon* FindEdgeDirectlyLeftOf(int32_t v, int32_t& out);
    MonotonePolygon* FindEdgeDirectlyLeftOf(int32_t v);
    // The first open polygon, active before parked, that matches.
    template <typename Matches> MonotonePolygon* FindOpenPolygon(Matches matches) const;
    // The open polygon whose chain starts (front) or ends at v or, for a
    // coincident v, at its position.
    MonotonePolygon* FindPolygonWithChainEnd(int32_t v, bool front) const;
    MonotonePolygon* FindPolygonWithLeftSide(int32_t v);
    MonotonePolygon* FindPolygonWithRightSide(int32_t v);
    MonotonePolygon* FindPolygonWithLeftSide(GR_Segment2d const& side);
    MonotonePolygon* FindPolygonWithRightSide(GR_Segment2d const& side);
    MonotonePolygon* FindCompletePolygonWithLeftSide(GR_Segment2d const& side);
    MonotonePolygon* InsertDiagonal(MonotonePolygon* polygon, int32_t v);
    MonotonePolygon* TakeParked(int32_t vertex);
    MonotonePolygon* ParkedPartner(MonotonePolygon const* polygon) const;
    // A pending polygon gives way to its parked partner: it is cut into
    // triangles and the partner, continued through v, takes its place among
    // the active polygons. Returns the partner; null, changing nothing, when
    // there is none.
    MonotonePolygon* JoinParkedPartner(MonotonePolygon* polygon, int32_t v);
    // Parks the polygon, pending, at vertex.
    void Park(MonotonePolygon* polygon, int32_t vertex);
    void RemoveFromActive(MonotonePolygon* polygon);
    bool IsClosed(MonotonePolygon const* polygon) const;
    int32_t LeadVertex(int32_t v) const;

    // Vertex handlers.
    void HandleRegularVertex(int32_t v, int32_t upper, int32_t lower);
    void HandleSplitOrStartVertex(int32_t v, int32_t left, int32_t right, int32_t winding);
    void HandleMergeOrEndVertex(int32_t v, int32_t a, int32_t b);
    void HandleMergeLeftPolygon(int32_t v);
    void HandleDegeneratedEndVertex(int32_t v, int32_t a, int32_t b);
    int32_t HandleDegeneratedVextex(int32_t v);

    // Triangles of a finished monotone polygon.
    void TriangulateAndReleasePolygon(MonotonePolygon* polygon);
    bool MergeMonotoneChains();
    void TriangulateMonotonePolygon();
    bool MonotoneComp(int32_t i, int32_t j) const;
    void EmitTriangle(int32_t a, int32_t b, int32_t c);

    GR_Point2d const& PositionOf(int32_t v) const { return m_points[v].m_position; }

    std::vector<GR_ZVTriangulationSegment> m_activeSegments;
    std::vector<Intersection> m_intersections;

    std::list<MonotonePolygon*> m_activePolygons;
    std::map<int32_t, MonotonePolygon*> m_parkedPolygons;
    std::vector<MonotonePolygon*> m_freePolygons;
    // Every polygon ever made, so that none can leak whatever the sweep did with it.
    std::vector<MonotonePolygon*> m_allPolygons;

    GR_TriangulationPointCollection m_points;
    std::vector<Triangle> m_triangles;

    std::vector<int32_t> m_vertexList;
    std::vector<int32_t> m_chainSide;
    std::vector<int32_t> m_mergedOrder;
    std::vector<int32_t> m_stack;
    int32_t m_topIndex = -1;
    int32_t m_bottomIndex = -1;

    int32_t m_currentVertex = -1;
    int32_t m_addedPointCount = 0;
    TriangulationCallback* m_callback = nullptr;

    friend class MonotonePolygon;
};

// A y-monotone polygon open during the sweep. Its chain runs from the lowest
// vertex of its left chain (front) over its top vertex down to the lowest
// vertex of its right chain (back); its two sides are the edges of those
// chains that currently cross the sweep line, directed downwards.
class GR_ZVTriangulation::MonotonePolygon
{
public:
    explicit MonotonePolygon(GR_ZVTriangulation* owner) : m_owner(owner) {}

    void Init(int32_t left, int32_t top, int32_t right);
    void AppendOnLeftSide(int32_t v);
    void AppendOnRightSide(int32_t v);

    GR_ZVTriangulation* m_owner;
    int32_t m_order = -1;
    std::deque<int32_t> m_chain;
    // The vertex from which a diagonal is drawn when a split vertex falls inside.
    int32_t m_anchor = -1;
    // The anchor is a merge vertex and the polygon on its right is parked there.
    bool m_pending = false;
    GR_Segment2d m_leftSide;
    GR_Segment2d m_rightSide;
    int32_t m_winding = 0;
    // In the free pool; guards against releasing twice.
    bool m_released = false;
};
