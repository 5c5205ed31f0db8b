#include "GR_Box2d.h"

#include <cmath>

#include "GR_IntegerRounding.h"
#include "UT_Rect.h"

using GR_Constants::Boundary;
using GR_Constants::Closed;
using GR_Constants::Open;

void GR_Box2d::CopyFrom(GR_Box2d const& other)
{
    *this = other;
}

GR_Box2d& GR_Box2d::AddOpen(GR_Point2d const& p)
{
    if (IsEmpty())
    {
        m_empty = 0;
        m_min = m_max = p;
        for (Boundary& b : m_boundary)
            b = Open;
        return *this;
    }
    // A point exactly on a side leaves that side as it is.
    if (p.x < m_min.x)
    {
        m_min.x = p.x;
        m_boundary[MinXSide] = Open;
    }
    else if (p.x > m_max.x)
    {
        m_max.x = p.x;
        m_boundary[MaxXSide] = Open;
    }
    if (p.y < m_min.y)
    {
        m_min.y = p.y;
        m_boundary[MinYSide] = Open;
    }
    else if (p.y > m_max.y)
    {
        m_max.y = p.y;
        m_boundary[MaxYSide] = Open;
    }
    return *this;
}

GR_Box2d& GR_Box2d::Add(GR_Point2d const& p, Boundary boundary)
{
    return boundary == Closed ? AddClosed(p) : AddOpen(p);
}

GR_Box2d& GR_Box2d::SetPoints(GR_Point2d const& min, GR_Point2d const& max)
{
    m_empty = 0;
    m_min = min;
    m_max = max;
    return *this;
}

GR_Box2d& GR_Box2d::Enlarge(double margin)
{
    if (!IsEmpty() && margin > 0.0)
    {
        m_min -= GR_Vector2d(margin, margin);
        m_max += GR_Vector2d(margin, margin);
    }
    return *this;
}

GR_Box2d& GR_Box2d::Round(double step)
{
    m_min.Round(step);
    m_max.Round(step);
    return *this;
}

double GR_Box2d::GetWidth() const
{
    return IsEmpty() ? 0.0 : m_max.x - m_min.x;
}

double GR_Box2d::GetHeight() const
{
    return IsEmpty() ? 0.0 : m_max.y - m_min.y;
}

double GR_Box2d::GetArea() const
{
    return IsEmpty() ? 0.0 : GetWidth() * GetHeight();
}

double GR_Box2d::GetPerimeter() const
{
    return IsEmpty() ? 0.0 : 2.0 * (GetWidth() + GetHeight());
}

GR_Point2d GR_Box2d::GetCenter() const
{
    return GR_Point2d((m_min.x + m_max.x) * 0.5, (m_min.y + m_max.y) * 0.5);
}

GR_Rect2d GR_Box2d::GetRect() const
{
    return GR_Rect2d(static_cast<float>(m_min.x), static_cast<float>(m_min.y), static_cast<float>(m_max.x),
                     static_cast<float>(m_max.y));
}

UT_Rect GR_Box2d::GetIntegerRect() const
{
    return UT_Rect(GR_ToIntSaturated(std::floor(m_min.x)), GR_ToIntSaturated(std::floor(m_min.y)),
                   GR_ToIntSaturated(std::ceil(m_max.x)), GR_ToIntSaturated(std::ceil(m_max.y)));
}

double GR_Box2d::GetDistance(GR_Point2d const& p) const
{
    if (IsEmpty())
        return 0.0;
    bool const left = p.x < m_min.x;
    bool const right = p.x > m_max.x;
    bool const below = p.y < m_min.y;
    bool const above = p.y > m_max.y;
    if (below || above)
    {
        double const cornerY = below ? m_min.y : m_max.y;
        if (left)
            return p.GetDistance(GR_Point2d(m_min.x, cornerY));
        if (right)
            return p.GetDistance(GR_Point2d(m_max.x, cornerY));
        return below ? m_min.y - p.y : p.y - m_max.y;
    }
    if (left)
        return m_min.x - p.x;
    if (right)
        return p.x - m_max.x;
    return 0.0;
}

double GR_Box2d::GetDistanceSq(GR_Point2d const& p) const
{
    double const d = GetDistance(p);
    return d * d;
}

GR_Point2d GR_Box2d::GetClip(GR_Point2d const& p) const
{
    if (IsEmpty())
        return p;
    GR_Point2d r = p;
    if (r.x < m_min.x)
        r.x = m_min.x;
    else if (r.x > m_max.x)
        r.x = m_max.x;
    if (r.y < m_min.y)
        r.y = m_min.y;
    else if (r.y > m_max.y)
        r.y = m_max.y;
    return r;
}

namespace
{
// value lies on the inner side of a min bound of the given kind.
bool AboveMin(double value, double bound, Boundary kind)
{
    return kind == Closed ? value >= bound : value > bound;
}

bool BelowMax(double value, double bound, Boundary kind)
{
    return kind == Closed ? value <= bound : value < bound;
}

// Kinds compared as "this side is open while the other is closed".
bool OpenAgainstClosed(Boundary mine, Boundary theirs)
{
    return mine != Closed && theirs == Closed;
}

// Whether two facing sides at one coordinate both hold that coordinate.
bool BothClosed(Boundary a, Boundary b)
{
    return a == Closed && b == Closed;
}
} // namespace

bool GR_Box2d::IsContaining(GR_Point2d const& p) const
{
    if (IsEmpty())
        return false;
    return AboveMin(p.x, m_min.x, m_boundary[MinXSide]) && AboveMin(p.y, m_min.y, m_boundary[MinYSide]) &&
           BelowMax(p.x, m_max.x, m_boundary[MaxXSide]) && BelowMax(p.y, m_max.y, m_boundary[MaxYSide]);
}

bool GR_Box2d::IsContaining(GR_Box2d const& other) const
{
    if (IsEmpty() || other.IsEmpty())
        return false;
    auto minFails = [&](double mine, double theirs, Side side) {
        return mine > theirs ||
               (mine == theirs && OpenAgainstClosed(m_boundary[side], other.m_boundary[side]));
    };
    auto maxFails = [&](double mine, double theirs, Side side) {
        return theirs > mine ||
               (mine == theirs && OpenAgainstClosed(m_boundary[side], other.m_boundary[side]));
    };
    return !(minFails(m_min.x, other.m_min.x, MinXSide) || minFails(m_min.y, other.m_min.y, MinYSide) ||
             maxFails(m_max.x, other.m_max.x, MaxXSide) || maxFails(m_max.y, other.m_max.y, MaxYSide));
}

bool GR_Box2d::IsIntersecting(GR_Box2d const& other) const
{
    if (IsEmpty() || other.IsEmpty())
        return false;
    // low is the min side of one box, high the max side of the other.
    auto apart = [](double low, Boundary lowKind, double high, Boundary highKind)
    { return low > high || (low == high && !BothClosed(lowKind, highKind)); };
    if (apart(m_min.x, m_boundary[MinXSide], other.m_max.x, other.m_boundary[MaxXSide]))
        return false;
    if (apart(m_min.y, m_boundary[MinYSide], other.m_max.y, other.m_boundary[MaxYSide]))
        return false;
    if (apart(other.m_min.x, other.m_boundary[MinXSide], m_max.x, m_boundary[MaxXSide]))
        return false;
    if (apart(other.m_min.y, other.m_boundary[MinYSide], m_max.y, m_boundary[MaxYSide]))
        return false;
    return true;
}
