#include "CDiscretizedCurve.h"

#include <algorithm>

CDiscretizedCurve::~CDiscretizedCurve() = default;

CDiscretizedCurve* CDiscretizedCurve::Duplicate()
{
    return new CDiscretizedCurve(*this);
}

void CDiscretizedCurve::ClearAll()
{
    m_curvePoints.clear();
}

int CDiscretizedCurve::GetCurveLength()
{
    return int(m_curvePoints.size());
}

void CDiscretizedCurve::AppendCurvePoint(CCurvePoint const& point)
{
    m_curvePoints.push_back(point);
}

void CDiscretizedCurve::GetCurvePoint(int index, CCurvePoint& point)
{
    if (index >= 0 && index < int(m_curvePoints.size()))
        point = m_curvePoints[size_t(index)];
}

void CDiscretizedCurve::SetCurvePoint(int index, CCurvePoint const& point)
{
    if (index >= 0 && index < int(m_curvePoints.size()))
        m_curvePoints[size_t(index)] = point;
}

double CDiscretizedCurve::GetMin()
{
    if (m_curvePoints.empty())
        return 0.0;
    double result = m_curvePoints.front().m_value;
    for (CCurvePoint const& p : m_curvePoints)
        result = std::min(result, p.m_value);
    return result;
}

double CDiscretizedCurve::GetMax()
{
    if (m_curvePoints.empty())
        return 0.0;
    double result = m_curvePoints.front().m_value;
    for (CCurvePoint const& p : m_curvePoints)
        result = std::max(result, p.m_value);
    return result;
}
