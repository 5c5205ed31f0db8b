#pragma once
// Constrained Delaunay triangulation of a closed polygon, or of the painted region of a vector drawing with
// its holes, optionally refined until no triangle is larger than a given area. The renderer triangulates
// deformed contours with it, the deformation meshes regions with it under an area bound, and the software
// rasteriser shades contours with it; a TriangulationHash finds the triangles near a point.
//
// The input is prepared before it is triangulated: points are snapped to a 1/1024 grid, coincident points
// merged, crossing edges split, degenerate input rejected and a point found inside each hole. Input that
// cannot be triangulated leaves the triangulation empty; no error is raised.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GR_Box2d.h"
#include "GR_Point2d.h"
#include "GR_Segment2d.h"
#include "GR_Triangulate.h"

class GR_BezierPath2d;
class GR_Contour;
class GR_VectorStroke;

class GR_Delaunay
{
public:
    // Corner indices of a triangle, or, in a neighbour list, the triangles opposite its corners (-1: none).
    struct Triangle
    {
        int v[3] = {0, 0, 0};

        Triangle() = default;
        Triangle(int a, int b, int c) : v{a, b, c} {}
        int& operator[](int i) { return v[i]; }
        int operator[](int i) const { return v[i]; }
        bool operator==(Triangle const& other) const = default;
    };

    class Triangulation
    {
    public:
        std::vector<GR_Point2d> points;
        std::vector<Triangle> triangles;
        // One per triangle when the triangulator reported neighbours, else empty.
        std::vector<Triangle> neighbours;
        // Never filled by the triangulation; kept, copied and cleared with the rest for its users.
        std::vector<GR_Point2d> extraPoints;

        // Everything emptied.
        void reset() { *this = Triangulation(); }
        // The closed box of all points.
        GR_Box2d box() const;
        // The cached box of one triangle; null when the index is out of range.
        GR_Box2d const* boxOf(int triangle) const;

    private:
        mutable std::vector<GR_Box2d> m_boxCache;
    };

    struct Settings
    {
        // Not read by the triangulation; callers leave them at zero.
        int reserved[2] = {0, 0};
        // The largest triangle area; 1 or less (callers use -1) for no bound.
        double maxArea = 1000.0;
    };

    // An n x n grid over a finished triangulation listing, per cell, the triangles whose boxes touch it.
    class TriangulationHash
    {
    public:
        // The triangulation must outlive the hash and stay unchanged.
        TriangulationHash(Triangulation const& triangulation, int n);

        int GetGridSize() const { return m_n; }
        GR_Box2d const& GetBox() const { return m_box; }
        // The triangles of the cell in column c and row r; empty outside the grid.
        std::vector<int> const& GetCell(int c, int r) const;
        // The cell list of the point's cell (clamped to the grid); empty when the grid is.
        std::vector<int> const& GetCell(GR_Point2d const& p) const;

    private:
        int m_n = 0;
        Triangulation const* m_triangulation = nullptr;
        GR_Box2d m_box;
        std::vector<std::vector<int>> m_cells;
    };

    // The flattened points of each stroke, when the caller has them already.
    using StrokePointMap = std::map<GR_VectorStroke const*, std::vector<GR_Point2d>>;

    // Prepares the input of one triangulation, or receives its output.
    class CMUTriangulateIOWrapper
    {
    public:
        struct SegmentLessXY
        {
            bool operator()(GR_Segment2d const& a, GR_Segment2d const& b) const;
        };

        CMUTriangulateIOWrapper() = default;
        // The closed polygon through the points.
        explicit CMUTriangulateIOWrapper(std::vector<GR_Point2d> const& polygon);
        // The filled region of the contour with its holes; a null or outline contour gives an empty wrapper.
        CMUTriangulateIOWrapper(GR_Contour const* contour, StrokePointMap* strokePoints);
        CMUTriangulateIOWrapper(CMUTriangulateIOWrapper const&) = delete;
        CMUTriangulateIOWrapper& operator=(CMUTriangulateIOWrapper const&) = delete;
        ~CMUTriangulateIOWrapper();

        // Snaps p to the 1/1024 grid; returns the index of the point there, adding it when new.
        int addPoint(GR_Point2d const& p);
        // Adds the points of a closed polygon and a segment between each two consecutive distinct ones.
        void addRing(std::vector<GR_Point2d> const& polygon);
        // Copies points and segments into the triangulator's record.
        void buildData();
        // Segment i with its smaller point (x, then y) first.
        GR_Segment2d getSegment(int i) const;
        // True for at most 2 points, or when every consecutive triple has an exactly zero cross product.
        bool allPointsAreColinear() const;
        // Drops all points and segments when they are colinear.
        void checkDegeneratedInput();
        // Signed area, positive counter-clockwise; 0 below 3 points.
        static double polygonArea(std::vector<GR_Point2d> const& polygon);
        // A point well inside the polygon, near an ear; false when there is no ear to offer.
        static bool findPointInsidePolygon(std::vector<GR_Point2d> const& polygon, GR_Point2d& out);
        // Splits crossing segments at their crossings, so the triangulator receives a valid graph.
        void resolveIntersections();
        // The contour's boundary as one polyline; returns whether some stroke bounds the contour twice.
        static bool getBezierPathFromContour(GR_Contour const* contour, GR_BezierPath2d& path,
                                             StrokePointMap* strokePoints);
        void feedContourPointsToCollection(GR_Contour const* contour, bool isHole,
                                           StrokePointMap* strokePoints);
        // Copies the triangulator's output into the triangulation.
        void fetchTriangulation(Triangulation& triangulation) const;

        std::vector<GR_Point2d> const& GetPoints() const { return m_points; }
        std::vector<std::pair<int, int>> const& GetSegments() const { return m_segments; }
        std::vector<GR_Point2d> const& GetHoles() const { return m_holes; }
        GR_TriangulateIO& GetRecord() { return m_record; }
        GR_TriangulateIO const& GetRecord() const { return m_record; }

    private:
        std::vector<GR_Point2d> m_points;
        std::vector<std::pair<int, int>> m_segments;
        std::vector<GR_Point2d> m_holes;
        // Cleared and not otherwise read.
        std::set<GR_Contour const*> m_contours;
        std::map<GR_Point2d, int, GR_Point2d::PointLessXY> m_pointIndex;
        // The triangulator's record: it owns its arrays, so nothing is freed by hand.
        GR_TriangulateIO m_record;
    };

    // The triangulation switches for a largest area: the area bound is appended only above 1.
    static std::string GetSwitches(double maxArea);

    static void compute(std::vector<GR_Point2d> const& polygon, Triangulation& triangulation,
                        Settings& settings);
    static void compute(GR_Contour const* contour, Triangulation& triangulation, Settings& settings,
                        StrokePointMap* strokePoints);

    // True when p is inside or on the triangle, whichever its orientation (points on an edge of a clockwise
    // triangle count as inside, of a counter-clockwise one as outside).
    static bool pointInsideTriangle(GR_Point2d const& p, GR_Point2d const& a, GR_Point2d const& b,
                                    GR_Point2d const& c);

private:
    static void Run(CMUTriangulateIOWrapper& input, Triangulation& triangulation, Settings const& settings);
};
