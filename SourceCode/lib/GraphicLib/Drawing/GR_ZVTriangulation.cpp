// The triangulator's driver: crossing resolution and the sweep that hands
// every vertex to its handler.

#include "GR_ZVTriangulation.h"

#include "GraphicLibLogging.h"

#include <algorithm>

namespace
{
// Crossing points are snapped to the same grid as the input points.
constexpr double kGridStep = 1.0 / 1024.0;
// Rounding a crossing point can create new crossings; this many passes end
// even a case that never settles.
constexpr int kMaxResolutionPasses = 21;

// A neighbour offset points downwards in sweep order.
bool IsBelow(GR_Vector2d const& d)
{
    return d.y < 0.0 || (d.y == 0.0 && d.x > 0.0);
}

bool RatioInside(double t)
{
    return t > 0.0 && t < 1.0;
}

bool XRangesApart(GR_Segment2d const& a, GR_Segment2d const& b)
{
    double const aMin = std::min(a.GetStart().x, a.GetEnd().x);
    double const aMax = std::max(a.GetStart().x, a.GetEnd().x);
    double const bMin = std::min(b.GetStart().x, b.GetEnd().x);
    double const bMax = std::max(b.GetStart().x, b.GetEnd().x);
    return aMax < bMin || bMax < aMin;
}
} // namespace

GR_ZVTriangulation::TriangulationCallback::~TriangulationCallback() = default;

bool GR_ZVTriangulation::IntersectionComp::operator()(Intersection const& a, Intersection const& b) const
{
    if (a.m_from != b.m_from)
        return a.m_from < b.m_from;
    if (a.m_to != b.m_to)
        return a.m_to < b.m_to;
    if (a.m_t != b.m_t)
        return a.m_t < b.m_t;
    return GR_Point2d::PointLessXY()(a.m_point, b.m_point);
}

GR_ZVTriangulation::GR_ZVTriangulation(TriangulationCallback* callback) : m_callback(callback) {}

GR_ZVTriangulation::~GR_ZVTriangulation()
{
    for (MonotonePolygon* polygon : m_allPolygons)
        delete polygon;
}

void GR_ZVTriangulation::Triangulate()
{
    m_addedPointCount = 0;
    m_triangles.clear();
    int32_t const size = m_points.GetSize();
    m_triangles.reserve(static_cast<size_t>(size) * 2);
    if (size <= 2)
        return;

    if (size == 3)
    {
        // A lone triangle is taken as given, whatever its orientation.
        if (m_callback)
        {
            std::vector<GR_Point2d>& outline = m_callback->GetPolygonPoints();
            outline.clear();
            for (int32_t i = 0; i < 3; ++i)
                outline.push_back(PositionOf(i));
            m_callback->PolygonReady();
        }
        EmitTriangle(0, 1, 2);
        return;
    }

    ResolveIntersections();

    int32_t const count = m_points.GetSize();
    m_currentVertex = m_points.GetSweepFirst();
    for (int32_t step = 0; step < count && m_currentVertex != -1; ++step)
    {
        int32_t const v = m_currentVertex;
        if (m_points[v].m_coincident)
        {
            m_currentVertex = HandleDegeneratedVextex(v);
        }
        else
        {
            SweepVertex(v);
            m_currentVertex = m_points[v].m_smaller;
        }
    }

    // Whatever is still open could not be decomposed: drop it without triangles.
    while (!m_parkedPolygons.empty())
        ReleasePolygon(m_parkedPolygons.begin()->second);
    while (!m_activePolygons.empty())
        ReleasePolygon(m_activePolygons.front());
    m_currentVertex = m_points.GetSweepFirst();
}

void GR_ZVTriangulation::SweepVertex(int32_t v)
{
    GR_TriangulationPoint const& point = m_points[v];
    int32_t const p = point.m_previous;
    int32_t const n = point.m_next;
    // A vertex outside any closed ring bounds nothing.
    if (!m_points.IsValidIndex(p) || !m_points.IsValidIndex(n))
        return;

    GR_Vector2d const dp = PositionOf(p) - point.m_position;
    GR_Vector2d const dn = PositionOf(n) - point.m_position;
    bool const pBelow = IsBelow(dp);
    bool const nBelow = IsBelow(dn);

    if (pBelow && !nBelow)
    {
        HandleRegularVertex(v, n, p);
    }
    else if (!pBelow && nBelow)
    {
        HandleRegularVertex(v, p, n);
    }
    else if (pBelow && nBelow)
    {
        if (dp == dn)
        {
            // Both edges go down to one position: a spike pointing up that
            // encloses nothing. Cut it out of its ring.
            m_points[p].m_next = n;
            m_points[n].m_previous = p;
            return;
        }
        double const c = dp.x * dn.y - dp.y * dn.x;
        if (c > 0.0)
            HandleSplitOrStartVertex(v, p, n, -1);
        else
            HandleSplitOrStartVertex(v, n, p, +1);
    }
    else if (dp == dn)
    {
        HandleDegeneratedEndVertex(v, p, n);
    }
    else
    {
        HandleMergeOrEndVertex(v, p, n);
    }
}

void GR_ZVTriangulation::ResolveIntersections()
{
    // A ring of one or two points runs out and back along one segment and
    // encloses nothing. Its two edges share one pair of indices, so a crossing
    // would break only one of them; snapped to the grid, the other then crosses
    // the broken one again, pass after pass. It is set aside instead.
    for (int32_t v = 0; v < m_points.GetSize(); ++v)
    {
        int32_t const previous = m_points[v].m_previous;
        if (previous != -1 && previous == m_points[v].m_next && m_points.IsValidIndex(previous))
        {
            m_points[previous].m_previous = -1;
            m_points[previous].m_next = -1;
            m_points[v].m_previous = -1;
            m_points[v].m_next = -1;
        }
    }

    int pass = 0;
    bool changed = true;
    while (changed)
    {
        changed = false;
        m_activeSegments.clear();
        m_intersections.clear();

        int32_t const count = m_points.GetSize();
        int32_t v = m_points.GetSweepFirst();
        for (int32_t step = 0; step < count && v != -1; ++step)
        {
            GR_Point2d const position = PositionOf(v);
            // Edges ending here leave the sweep line.
            for (size_t i = 0; i < m_activeSegments.size();)
            {
                if (m_activeSegments[i].m_segment.GetEnd() == position)
                {
                    m_activeSegments[i] = m_activeSegments.back();
                    m_activeSegments.pop_back();
                }
                else
                {
                    ++i;
                }
            }
            for (int32_t w : {m_points[v].m_previous, m_points[v].m_next})
            {
                if (m_points.IsValidIndex(w) && !(m_points[w] > m_points[v]))
                    InsertInSetAndTestIntersections(v, w);
            }
            v = m_points[v].m_smaller;
        }

        if (!m_intersections.empty())
        {
            changed = true;
            std::sort(m_intersections.begin(), m_intersections.end(), IntersectionComp());
            m_intersections.erase(std::unique(m_intersections.begin(), m_intersections.end()),
                                  m_intersections.end());

            int32_t lastFrom = -1;
            int32_t lastTo = -1;
            int32_t lastInserted = -1;
            for (Intersection const& record : m_intersections)
            {
                int32_t inserted;
                if (record.m_from == lastFrom && record.m_to == lastTo && lastInserted >= 0)
                {
                    // Later crossings on an edge already broken lie on its lower part.
                    inserted = BreakSegment(lastInserted, record.m_to, record.m_point);
                }
                else
                {
                    inserted = BreakSegment(record.m_from, record.m_to, record.m_point);
                    lastFrom = record.m_from;
                    lastTo = record.m_to;
                }
                lastInserted = inserted;
            }
        }

        ++pass;
        if (pass >= kMaxResolutionPasses)
        {
            qCDebug(lcGraphicLib) << "Warning.... infinite loop detected in triangulation.";
            break;
        }
    }
    m_activeSegments.clear();
    m_intersections.clear();
}

void GR_ZVTriangulation::AddIntersection(int32_t from, int32_t to, double t, GR_Point2d const& point)
{
    Intersection record;
    record.m_from = from;
    record.m_to = to;
    record.m_t = t;
    record.m_point = point;
    // Equal records are merged once the pass is sorted.
    m_intersections.push_back(record);
}

void GR_ZVTriangulation::InsertInSetAndTestIntersections(int32_t v, int32_t w)
{
    GR_ZVTriangulationSegment added;
    added.m_segment = GR_Segment2d(PositionOf(v), PositionOf(w));
    added.m_from = v;
    added.m_to = w;

    // The active edges form a set keyed by their vertex indices; a vector
    // scanned once per new edge serves as well, since every new edge is
    // tested against all of them anyway.
    GR_ZVTriangulationSegmentComp const less;
    bool present = false;
    GR_Segment2d::Intersection first;
    GR_Segment2d::Intersection second;
    for (GR_ZVTriangulationSegment const& active : m_activeSegments)
    {
        if (!less(active, added) && !less(added, active))
            present = true;
        // Edges whose x ranges are apart cannot meet (their y ranges always
        // overlap at the sweep line); this spares most of the exact tests.
        if (XRangesApart(active.m_segment, added.m_segment))
            continue;
        int const found = active.m_segment.GetIntersection(added.m_segment, first, second);
        for (int k = 0; k < found; ++k)
        {
            GR_Segment2d::Intersection& record = k == 0 ? first : second;
            record.first.point.Round(kGridStep);
            record.second.point.Round(kGridStep);
            if (RatioInside(record.first.ratio))
                AddIntersection(active.m_from, active.m_to, record.first.ratio, record.first.point);
            if (RatioInside(record.second.ratio))
                AddIntersection(v, w, record.second.ratio, record.second.point);
        }
    }
    if (!present)
        m_activeSegments.push_back(added);
}

int32_t GR_ZVTriangulation::BreakSegment(int32_t a, int32_t b, GR_Point2d const& point)
{
    if (!m_points.IsValidIndex(a) || !m_points.IsValidIndex(b))
        return -1;
    if (point == PositionOf(a) || point == PositionOf(b))
        return -1;
    bool const bBeforeA = m_points[a].m_previous == b;
    bool const bAfterA = !bBeforeA && m_points[a].m_next == b;
    if (!bBeforeA && !bAfterA)
        return -1;

    int32_t const k = m_points.GetSize();
    m_points.BeginPath();
    GR_TriangulationPoint added(point);
    int32_t const result = m_points.AddPoint(added);
    if (result != m_points.GetSize() - 1)
        qCDebug(lcGraphicLib) << "ZVTriangulation::BreakSegment error";
    else
        ++m_addedPointCount;
    if (!m_points.IsValidIndex(k))
        return -1;

    if (bBeforeA)
    {
        m_points[b].m_next = k;
        m_points[k].m_previous = b;
        m_points[k].m_next = a;
        m_points[a].m_previous = k;
    }
    else
    {
        m_points[a].m_next = k;
        m_points[k].m_previous = a;
        m_points[k].m_next = b;
        m_points[b].m_previous = k;
    }
    return k;
}
