#pragma once
// The input of the polygon triangulator: closed polylines of points, kept at
// once as rings (path links) and as one list sorted in sweep order (neighbour
// links), so that the sweep never has to sort.

#include "GR_Point2d.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One vertex of a triangulation input.
class GR_TriangulationPoint
{
public:
    GR_TriangulationPoint() = default;
    explicit GR_TriangulationPoint(GR_Point2d const& position) : m_position(position) {}
    GR_TriangulationPoint(double x, double y) : m_position(x, y) {}

    // Sweep order: a < b when a.y < b.y, or a.y = b.y and a.x > b.x. The sweep
    // visits points from the greatest to the least.
    bool operator==(GR_TriangulationPoint const& other) const { return m_position == other.m_position; }
    bool operator<(GR_TriangulationPoint const& other) const
    {
        return m_position.y < other.m_position.y ||
               (m_position.y == other.m_position.y && m_position.x > other.m_position.x);
    }
    bool operator>(GR_TriangulationPoint const& other) const { return !(*this < other) && !(*this == other); }
    bool operator<=(GR_TriangulationPoint const& other) const { return *this < other || *this == other; }

    GR_Point2d m_position;
    // Index of the previous vertex of its closed polyline; -1 when unset.
    int32_t m_previous = -1;
    // Index of the next vertex of its closed polyline; -1 when unset.
    int32_t m_next = -1;
    // Index of the vertex just before it in sweep order (the next greater one); -1 for the first.
    int32_t m_greater = -1;
    // Index of the vertex just after it in sweep order (the next smaller one); -1 for the last.
    int32_t m_smaller = -1;
    // Another vertex has exactly the same position.
    bool m_coincident = false;
};

class GR_TriangulationPointCollection
{
public:
    // Room kept for a fresh collection; it doubles from there.
    static constexpr int32_t kInitialCapacity = 4096;

    GR_TriangulationPointCollection();

    void Clear();
    // Starts a new closed polyline; returns the index its first point will get.
    int32_t BeginPath();
    // Adds a point (snapped to the 1/1024 grid) to the current polyline and
    // returns its index. A repeat of the polyline's previous point is dropped
    // and 0 is returned, so a caller detects a stored point by the returned
    // index being the last index of the collection.
    int32_t AddPoint(GR_TriangulationPoint& point);
    // Closes the current polyline into a ring.
    void EndPath();
    // Grows the capacity: to 4096 points when empty, to twice the size when full.
    void Reserve();

    int32_t GetSize() const { return static_cast<int32_t>(m_points.size()); }
    bool IsValidIndex(int32_t index) const { return index >= 0 && index < GetSize(); }
    GR_TriangulationPoint& operator[](int32_t index) { return m_points[static_cast<size_t>(index)]; }
    GR_TriangulationPoint const& operator[](int32_t index) const
    {
        return m_points[static_cast<size_t>(index)];
    }
    std::vector<GR_TriangulationPoint> const& GetPoints() const { return m_points; }
    size_t GetCapacity() const { return m_points.capacity(); }

    int32_t GetLastAdded() const { return m_lastAdded; }
    int32_t GetSweepFirst() const { return m_sweepFirst; }
    int32_t GetSweepLast() const { return m_sweepLast; }
    int32_t GetPathStart() const { return m_pathStart; }

private:
    std::vector<GR_TriangulationPoint> m_points;
    int32_t m_lastAdded = -1;
    int32_t m_sweepLast = -1;
    int32_t m_sweepFirst = -1;
    int32_t m_pathStart = 0;
};
