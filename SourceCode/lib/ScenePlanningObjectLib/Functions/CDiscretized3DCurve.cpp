#include "CDiscretized3DCurve.h"

#include <algorithm>

CDiscretized3DCurve::~CDiscretized3DCurve() = default;

int CDiscretized3DCurve::GetSize() const
{
    return 24 * int(m_curvePoints.size()) + 20 * int(m_framePoints.size());
}

void CDiscretized3DCurve::Prepare(int samples, int entries)
{
    m_curvePoints.reserve(size_t(samples > 0 ? samples : 0) + 1);
    m_framePoints.reserve(size_t(entries > 0 ? entries : 0) + 1);
}

void CDiscretized3DCurve::ClearAll()
{
    m_curvePoints.clear();
    m_framePoints.clear();
}

void CDiscretized3DCurve::AppendFramePoint(C3DPoint const& position, unsigned before, unsigned after)
{
    t_FramePoint entry;
    entry.m_position = position;
    entry.m_before = before;
    entry.m_after = after;
    m_framePoints.push_back(entry);
}

void CDiscretized3DCurve::GetCurvePoint(int i, C3DCurvePoint& point) const
{
    if (i >= 0 && size_t(i) < m_curvePoints.size())
        point = m_curvePoints[size_t(i)];
}

size_t CDiscretized3DCurve::EntryIndex(short frame) const
{
    if (frame < 0)
        return 0;
    return std::min(size_t(frame), m_framePoints.size() - 1);
}

void CDiscretized3DCurve::GetFramePoint(short frame, C3DPoint& position) const
{
    if (m_framePoints.empty())
        return;
    position = m_framePoints[EntryIndex(frame)].m_position;
}

void CDiscretized3DCurve::GetFramePointBrackets(short frame, C3DPoint& before, C3DPoint& after) const
{
    if (m_framePoints.empty())
        return;
    t_FramePoint const& entry = m_framePoints[EntryIndex(frame)];
    if (entry.m_before < m_curvePoints.size())
        before = m_curvePoints[entry.m_before].m_position;
    if (entry.m_after < m_curvePoints.size())
        after = m_curvePoints[entry.m_after].m_position;
}

unsigned CDiscretized3DCurve::GetFramePointBefore(short frame) const
{
    return m_framePoints.empty() ? 0 : m_framePoints[EntryIndex(frame)].m_before;
}

unsigned CDiscretized3DCurve::GetFramePointAfter(short frame) const
{
    return m_framePoints.empty() ? 0 : m_framePoints[EntryIndex(frame)].m_after;
}

void CDiscretized3DCurve::MakeCopy(CDiscretized3DCurve const* other)
{
    if (!other || other == this)
        return;
    m_curvePoints = other->m_curvePoints;
    m_framePoints = other->m_framePoints;
}
