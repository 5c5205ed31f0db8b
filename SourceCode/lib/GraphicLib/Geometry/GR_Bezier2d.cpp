#include "GR_Bezier2d.h"

#include "GR_BoxPerimeter.h"

#include <cmath>
#include <limits>

using GR_Constants::Closed;

GR_Bezier2d::GR_Bezier2d(unsigned int degree, GR_Constants::Boundary start, GR_Constants::Boundary end)
    : m_degree(degree > 3 ? 3 : degree), m_startBoundary(start), m_endBoundary(end)
{
}

GR_Bezier2d::GR_Bezier2d(GR_Bezier2d const& other)
    : m_startParameter(other.m_startParameter), m_endParameter(other.m_endParameter),
      m_degree(other.m_degree), m_startBoundary(other.m_startBoundary), m_endBoundary(other.m_endBoundary),
      m_box(other.m_box)
{
    for (unsigned int i = 0; i <= m_degree; ++i)
        m_points[i] = other.m_points[i];
}

GR_Bezier2d& GR_Bezier2d::operator=(GR_Bezier2d const& other)
{
    if (this == &other)
        return *this;
    m_startParameter = other.m_startParameter;
    m_endParameter = other.m_endParameter;
    m_degree = other.m_degree;
    m_startBoundary = other.m_startBoundary;
    m_endBoundary = other.m_endBoundary;
    m_box = other.m_box;
    for (unsigned int i = 0; i <= m_degree; ++i)
        m_points[i] = other.m_points[i];
    return *this;
}

void GR_Bezier2d::SetDegree(unsigned int degree)
{
    m_degree = degree > 3 ? 3 : degree;
    InvalidateBox();
}

void GR_Bezier2d::SetPoint(unsigned int i, GR_Point2d const& p)
{
    if (i > 3)
        return;
    m_points[i] = p;
    InvalidateBox();
}

void GR_Bezier2d::SetFromPoint(GR_Point2d const& p)
{
    m_points[0] = p;
    InvalidateBox();
}

void GR_Bezier2d::SetToPoint(GR_Point2d const& p)
{
    m_points[m_degree] = p;
    InvalidateBox();
}

void GR_Bezier2d::SetRange(double start, double end)
{
    m_startParameter = start;
    m_endParameter = end;
}

void GR_Bezier2d::SetStartBoundary(GR_Constants::Boundary b)
{
    m_startBoundary = b;
    InvalidateBox();
}

void GR_Bezier2d::SetEndBoundary(GR_Constants::Boundary b)
{
    m_endBoundary = b;
    InvalidateBox();
}

GR_Box2d const& GR_Bezier2d::GetBoxRef() const
{
    if (m_box.IsEmpty())
    {
        m_box.Add(m_points[0], m_startBoundary);
        for (unsigned int i = 1; i < m_degree; ++i)
            m_box.AddClosed(m_points[i]);
        m_box.Add(m_points[m_degree], m_endBoundary);
    }
    return m_box;
}

bool GR_Bezier2d::IsAboveFlatSize(double perimeter)
{
    return perimeter >= kFlatPerimeter && perimeter <= std::numeric_limits<double>::max();
}

bool GR_Bezier2d::IsFlat() const
{
    return m_degree <= 1 || !IsAboveFlatSize(GetBoxRef().GetPerimeter());
}

void GR_Bezier2d::Halve(GR_Bezier2d& first, GR_Bezier2d& second) const
{
    // What assigning fresh pieces of this degree and SplitAndRound(0.5) into them leave, written straight
    // into the halves: every crossing, tangent and closest-point search halves pieces over and over, and
    // the temporaries and copies of that route cost more than the cut itself. The halves keep this piece's
    // outer ends, boundaries and range, are closed at the cut, share the rounded cut point and keep their
    // own points beyond the degree, as assignment does. Everything is read before either half is written,
    // since a half may be this piece.
    GR_Point2d l[4];
    GR_Point2d r[4];
    Casteljau(0.5, l, r);
    unsigned int const degree = m_degree;
    double const from = m_startParameter;
    double const to = m_endParameter;
    double const m = GetParameter(0.5);
    GR_Constants::Boundary const startBoundary = m_startBoundary;
    GR_Constants::Boundary const endBoundary = m_endBoundary;
    r[0].Round(kRoundStep);
    l[degree] = r[0];
    auto const fill = [degree](GR_Bezier2d& half, GR_Point2d const* points, double start, double end,
                               GR_Constants::Boundary startKind, GR_Constants::Boundary endKind)
    {
        half.m_startParameter = start;
        half.m_endParameter = end;
        half.m_degree = degree;
        half.m_startBoundary = startKind;
        half.m_endBoundary = endKind;
        half.InvalidateBox();
        for (unsigned int i = 0; i <= degree; ++i)
            half.m_points[i] = points[i];
    };
    fill(first, l, from, m, startBoundary, Closed);
    fill(second, r, m, to, Closed, endBoundary);
}

GR_Segment2d GR_Bezier2d::GetChord() const
{
    return GR_Segment2d(m_points[0], m_startBoundary, m_points[m_degree], m_endBoundary);
}

namespace
{
// A + (B - A) * t: the one interpolation step of every construction here.
GR_Point2d Lerp(GR_Point2d const& a, GR_Point2d const& b, double t)
{
    return GR_Point2d(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
}
} // namespace

GR_Point2d GR_Bezier2d::Evaluate(double t) const
{
    // The end point is returned as stored: A + (B - A) * 1 can miss B by a unit
    // in the last place, and callers rely on a piece ending where it says.
    if (t == 1.0)
        return m_points[m_degree];
    if (m_degree == 0)
        return m_points[0];
    GR_Point2d scratch[4];
    for (unsigned int i = 0; i <= m_degree; ++i)
        scratch[i] = m_points[i];
    for (unsigned int level = m_degree; level > 0; --level)
        for (unsigned int i = 0; i < level; ++i)
            scratch[i] = Lerp(scratch[i], scratch[i + 1], t);
    return scratch[0];
}

void GR_Bezier2d::Casteljau(double t, GR_Point2d* left, GR_Point2d* right) const
{
    GR_Point2d level[4];
    for (unsigned int i = 0; i <= m_degree; ++i)
        level[i] = m_points[i];
    left[0] = level[0];
    right[m_degree] = level[m_degree];
    for (unsigned int k = 1; k <= m_degree; ++k)
    {
        for (unsigned int i = 0; i + k <= m_degree; ++i)
            level[i] = Lerp(level[i], level[i + 1], t);
        left[k] = level[0];
        right[m_degree - k] = level[m_degree - k];
    }
}

void GR_Bezier2d::Split(double t, GR_Bezier2d& left, GR_Bezier2d& right) const
{
    GR_Point2d l[4];
    GR_Point2d r[4];
    Casteljau(t, l, r);
    double const m = GetParameter(t);
    // Fill through locals: left or right may be this piece.
    GR_Bezier2d a(*this);
    GR_Bezier2d b(*this);
    for (unsigned int i = 0; i <= m_degree; ++i)
    {
        a.m_points[i] = l[i];
        b.m_points[i] = r[i];
    }
    a.m_endParameter = m;
    a.m_endBoundary = Closed;
    b.m_startParameter = m;
    b.m_startBoundary = Closed;
    a.InvalidateBox();
    b.InvalidateBox();
    left = a;
    right = b;
}

void GR_Bezier2d::SplitAndRound(double t, GR_Bezier2d& left, GR_Bezier2d& right) const
{
    Split(t, left, right);
    right.m_points[0].Round(kRoundStep);
    left.m_points[left.m_degree] = right.m_points[0];
    left.InvalidateBox();
    right.InvalidateBox();
}

GR_Bezier2d& GR_Bezier2d::TruncateTo(double t)
{
    GR_Point2d l[4];
    GR_Point2d r[4];
    Casteljau(t, l, r);
    for (unsigned int i = 0; i <= m_degree; ++i)
        m_points[i] = r[i];
    m_startParameter = GetParameter(t);
    m_startBoundary = Closed;
    InvalidateBox();
    return *this;
}

GR_Bezier2d& GR_Bezier2d::TruncateFrom(double t)
{
    GR_Point2d l[4];
    GR_Point2d r[4];
    Casteljau(t, l, r);
    for (unsigned int i = 0; i <= m_degree; ++i)
        m_points[i] = l[i];
    m_endParameter = GetParameter(t);
    m_endBoundary = Closed;
    InvalidateBox();
    return *this;
}

GR_Bezier2d& GR_Bezier2d::Truncate(double a, double b)
{
    double const lo = a < b ? a : b;
    double const hi = a < b ? b : a;
    TruncateTo(lo);
    if (lo != 1.0)
        TruncateFrom((hi - lo) / (1.0 - lo));
    return *this;
}

GR_Bezier2d& GR_Bezier2d::TruncateToAndRound(double t)
{
    TruncateTo(t);
    m_points[0].Round(kRoundStep);
    return *this;
}

GR_Bezier2d& GR_Bezier2d::TruncateFromAndRound(double t)
{
    TruncateFrom(t);
    m_points[m_degree].Round(kRoundStep);
    return *this;
}

void GR_Bezier2d::IncrementDegree(unsigned int count)
{
    // There is room for four control points only: a cubic stays a cubic.
    for (unsigned int c = 0; c < count && m_degree < 3; ++c)
    {
        unsigned int const m = m_degree + 1;
        m_points[m] = m_points[m_degree];
        for (unsigned int i = m - 1; i >= 1; --i)
        {
            double const a = static_cast<double>(i) / m;
            double const b = 1.0 - a;
            m_points[i] = GR_Point2d(a * m_points[i - 1].x + b * m_points[i].x,
                                     a * m_points[i - 1].y + b * m_points[i].y);
        }
        m_degree = m;
    }
    InvalidateBox();
}

void GR_Bezier2d::DecrementDegree(int count)
{
    // A point has no lower degree: stop there.
    for (int c = 0; c < count && m_degree > 0; ++c)
    {
        unsigned int const n = m_degree;
        GR_Point2d copy[4];
        for (unsigned int i = 0; i <= n; ++i)
            copy[i] = m_points[i];
        // Forward pass, in place.
        for (unsigned int i = 1; i + 2 <= n; ++i)
        {
            double const f = 1.0 - static_cast<double>(i) / n;
            GR_Point2d const& r = m_points[i - 1];
            m_points[i] = GR_Point2d(r.x + (m_points[i].x - r.x) / f, r.y + (m_points[i].y - r.y) / f);
        }
        // Backward pass on the points as they were.
        for (unsigned int j = 1; j + 2 <= n; ++j)
        {
            double const f = 1.0 - static_cast<double>(j) / n;
            GR_Point2d const& r = copy[n - j + 1];
            copy[n - j] = GR_Point2d(r.x + (copy[n - j].x - r.x) / f, r.y + (copy[n - j].y - r.y) / f);
        }
        for (unsigned int k = 1; k + 2 <= n; ++k)
            m_points[k] =
                GR_Point2d((m_points[k].x + copy[k + 1].x) * 0.5, (m_points[k].y + copy[k + 1].y) * 0.5);
        m_points[n - 1] = m_points[n];
        m_degree = n - 1;
    }
    InvalidateBox();
}

void GR_Bezier2d::GetDerivative(GR_Bezier2d& out) const
{
    out.InvalidateBox();
    if (m_degree == 0)
    {
        out.m_points[0] = GR_Point2d();
        return;
    }
    double const n = m_degree;
    GR_Point2d derived[3];
    for (unsigned int i = 0; i < m_degree; ++i)
        derived[i] =
            GR_Point2d(n * (m_points[i + 1].x - m_points[i].x), n * (m_points[i + 1].y - m_points[i].y));
    out.m_degree = m_degree - 1;
    for (unsigned int i = 0; i < m_degree; ++i)
        out.m_points[i] = derived[i];
}

bool GR_Bezier2d::IsSegment() const
{
    if (m_degree <= 1)
        return true;
    GR_Point2d const& first = m_points[0];
    GR_Vector2d const d = m_points[m_degree] - first;
    double const lengthSq = d.x * d.x + d.y * d.y;
    if (lengthSq == 0.0)
        return false;
    for (unsigned int i = 1; i < m_degree; ++i)
    {
        GR_Point2d const& q = m_points[i];
        if (d.y * (q.x - first.x) - d.x * (q.y - first.y) != 0.0)
            return false;
        double const along = d.x * (q.x - first.x) + d.y * (q.y - first.y);
        if (along < 0.0 || along > lengthSq)
            return false;
    }
    return true;
}

bool GR_Bezier2d::Straighten()
{
    if (m_degree <= 1 || !IsSegment())
        return false;
    m_points[1] = m_points[m_degree];
    m_degree = 1;
    InvalidateBox();
    return true;
}

int GR_Bezier2d::GetCurveCharacteristic() const
{
    if (m_degree != 3)
        return Plain;
    GR_Vector2d const a = m_points[1] - m_points[0];
    GR_Vector2d const b = m_points[2] - m_points[3];
    GR_Vector2d const c = m_points[0] - m_points[3];
    double const d1 = a.x * b.y - a.y * b.x;
    double const d2 = b.x * c.y - b.y * c.x;
    double const d3 = a.x * c.y - a.y * c.x;
    if (d1 == 0.0 || d2 == 0.0 || d3 == 0.0)
        return Plain;
    double const u = d1 / d2;
    double const v = d1 / d3;
    int const classU = u < 0.0 ? 0 : (u <= 1.0 ? 1 : 2);
    int const classV = v < 0.0 ? 0 : (v <= 1.0 ? 3 : 6);
    int const k = classU + classV;
    double const third4 = 4.0 / 3.0;
    double const ninth4 = 4.0 / 9.0;
    switch (k)
    {
    case 0:
    case 4:
        return Plain;
    case 1:
    case 3:
    case 5:
    case 7:
        return OneInflection;
    case 2:
    case 6:
    {
        double const r = k == 2 ? 3.0 * u * (u - 1.0) + v : 3.0 * v * (v - 1.0) + u;
        if (r >= 0.0)
            return Plain;
        double const w = (u - third4) * (v - third4);
        if (w > ninth4)
            return TwoInflections;
        if (w < ninth4)
            return Loop;
        return Cusp;
    }
    default: // 8
    {
        double const w = (u - third4) * (v - third4);
        if (w < ninth4)
            return TwoInflections;
        if (w > ninth4)
            return Loop;
        return Cusp;
    }
    }
}

// The tangents halve the piece towards its end until it is flat, as TruncateFromAndRound and
// TruncateToAndRound do, without working out a box with its sides' kinds at every step: every joint of a
// layer asks for them.
GR_Vector2d GR_Bezier2d::GetFromTangent() const
{
    if (m_degree <= 1)
        return m_points[m_degree] - m_points[0];
    GR_Bezier2d copy(*this);
    while (IsAboveFlatSize(GR_BoxPerimeter(copy.m_points, copy.m_degree)))
    {
        GR_Point2d l[4];
        GR_Point2d r[4];
        copy.Casteljau(0.5, l, r);
        for (unsigned int i = 0; i <= copy.m_degree; ++i)
            copy.m_points[i] = l[i];
        copy.m_endParameter = copy.GetParameter(0.5);
        copy.m_endBoundary = Closed;
        copy.InvalidateBox();
        copy.m_points[copy.m_degree].Round(kRoundStep);
    }
    return copy.m_points[copy.m_degree] - copy.m_points[0];
}

GR_Vector2d GR_Bezier2d::GetToTangent() const
{
    if (m_degree <= 1)
        return m_points[m_degree] - m_points[0];
    GR_Bezier2d copy(*this);
    while (IsAboveFlatSize(GR_BoxPerimeter(copy.m_points, copy.m_degree)))
    {
        GR_Point2d l[4];
        GR_Point2d r[4];
        copy.Casteljau(0.5, l, r);
        for (unsigned int i = 0; i <= copy.m_degree; ++i)
            copy.m_points[i] = r[i];
        copy.m_startParameter = copy.GetParameter(0.5);
        copy.m_startBoundary = Closed;
        copy.InvalidateBox();
        copy.m_points[0].Round(kRoundStep);
    }
    return copy.m_points[copy.m_degree] - copy.m_points[0];
}
