#include "GR_TriangulationPointCollection.h"

#include <cmath>

namespace
{
// Points handed to the triangulator live on this grid so that crossings and
// coincidences are decided on exact values.
constexpr double kGridStep = 1.0 / 1024.0;
} // namespace

GR_TriangulationPointCollection::GR_TriangulationPointCollection()
{
    m_points.reserve(kInitialCapacity);
}

void GR_TriangulationPointCollection::Clear()
{
    m_points.clear();
    m_lastAdded = -1;
    m_sweepFirst = -1;
    m_sweepLast = -1;
    m_pathStart = 0;
}

int32_t GR_TriangulationPointCollection::BeginPath()
{
    m_pathStart = GetSize();
    return m_pathStart;
}

void GR_TriangulationPointCollection::EndPath()
{
    if (!IsValidIndex(m_pathStart))
        return;
    int32_t const last = GetSize() - 1;
    (*this)[last].m_next = m_pathStart;
    (*this)[m_pathStart].m_previous = last;
}

void GR_TriangulationPointCollection::Reserve()
{
    if (m_points.empty())
    {
        if (m_points.capacity() < static_cast<size_t>(kInitialCapacity))
            m_points.reserve(kInitialCapacity);
    }
    else if (m_points.size() == m_points.capacity())
    {
        m_points.reserve(m_points.size() * 2);
    }
}

int32_t GR_TriangulationPointCollection::AddPoint(GR_TriangulationPoint& point)
{
    point.m_position.Round(kGridStep);
    point.m_coincident = false;

    // A repeat of the previous point of the same polyline adds nothing but a
    // zero-length edge. The first point of a polyline is not compared, so an
    // explicitly closed polyline keeps its closing point.
    if (IsValidIndex(m_lastAdded) && m_lastAdded > m_pathStart && point == (*this)[m_lastAdded])
        return 0;

    Reserve();

    if (m_points.empty())
    {
        point.m_previous = -1;
        point.m_greater = -1;
        point.m_smaller = -1;
        m_points.push_back(point);
        m_sweepFirst = 0;
        m_sweepLast = 0;
        m_lastAdded = 0;
        return 0;
    }

    point.m_previous = m_lastAdded;

    // Start the sorted insertion from the known point nearest in y: polylines
    // arriving in order then insert in near constant time.
    double const y = point.m_position.y;
    int32_t start = IsValidIndex(m_lastAdded) ? m_lastAdded : m_sweepFirst;
    double const startGap = std::fabs((*this)[start].m_position.y - y);
    if (std::fabs((*this)[m_sweepFirst].m_position.y - y) < startGap)
        start = m_sweepFirst;
    else if (std::fabs((*this)[m_sweepLast].m_position.y - y) < startGap)
        start = m_sweepLast;

    int32_t const index = GetSize();
    int32_t const previousInPath = m_lastAdded;
    m_lastAdded = index;

    int32_t current = start;
    if ((*this)[current] < point)
    {
        while ((*this)[current] < point && (*this)[current].m_greater != -1)
            current = (*this)[current].m_greater;
    }
    else
    {
        while ((*this)[current] > point && (*this)[current].m_smaller != -1)
            current = (*this)[current].m_smaller;
    }

    GR_TriangulationPoint& reached = (*this)[current];
    if (reached > point)
    {
        // Just after the reached point in sweep order.
        point.m_greater = current;
        point.m_smaller = reached.m_smaller;
        if (reached.m_smaller != -1)
            (*this)[reached.m_smaller].m_greater = index;
        reached.m_smaller = index;
    }
    else
    {
        // Just before it; equal points thus stay adjacent.
        point.m_smaller = current;
        point.m_greater = reached.m_greater;
        if (reached.m_greater != -1)
            (*this)[reached.m_greater].m_smaller = index;
        reached.m_greater = index;
        if (reached == point)
        {
            reached.m_coincident = true;
            point.m_coincident = true;
        }
    }
    if (index > m_pathStart && IsValidIndex(previousInPath))
        (*this)[previousInPath].m_next = index;

    if (point.m_smaller == -1)
        m_sweepLast = index;
    if (point.m_greater == -1)
        m_sweepFirst = index;
    m_points.push_back(point);
    return index;
}
