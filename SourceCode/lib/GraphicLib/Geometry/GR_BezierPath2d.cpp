#include "GR_BezierPath2d.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "GR_Matrix2x3.h"

namespace
{
// A working piece as the path hands them out: range [0, 1], both ends closed.
GR_Bezier2d MakeWorkingPiece()
{
    return GR_Bezier2d(3, GR_Constants::Closed, GR_Constants::Closed);
}
} // namespace

GR_BezierPath2d::Point& GR_BezierPath2d::Point::Round(double step)
{
    // On the usual grid, multiplying by its exact inverse gives the quotient without a division.
    double const inverse = step == kRoundStep ? 1024.0 : 0.0;
    if (inverse != 0.0)
    {
        x = float(std::floor(double(x) * inverse + 0.5) * step);
        y = float(std::floor(double(y) * inverse + 0.5) * step);
        return *this;
    }
    x = float(std::floor(double(x) / step + 0.5) * step);
    y = float(std::floor(double(y) / step + 0.5) * step);
    return *this;
}

GR_BezierPath2d::~GR_BezierPath2d() = default;

double GR_BezierPath2d::ClampParameter(double x) const
{
    // Parameters from outside the path (or NaN) would index past the point arrays.
    double pieces = double(GetNumPieces());
    if (!(x >= 0.0))
        return 0.0;
    return x > pieces ? pieces : x;
}

// ---------------------------------------------------------------------------
// Construction and raw access

void GR_BezierPath2d::Clear()
{
    m_points.clear();
    m_onCurve.clear();
    m_fixedDegree = 0;
}

void GR_BezierPath2d::Append(GR_Point2d const& p, bool onCurve)
{
    RecomputeIndices();
    m_points.emplace_back(p);
    if (onCurve)
        m_onCurve.push_back(std::uint16_t(m_points.size() - 1));
}

void GR_BezierPath2d::AssignStored(std::vector<Point>&& points, std::vector<std::uint16_t>&& onCurve)
{
    m_points = std::move(points);
    m_onCurve = std::move(onCurve);
    m_fixedDegree = 0;
    OptimizeMemory();
}

void GR_BezierPath2d::AssignStoredFixed(std::vector<Point>&& points, int degree)
{
    m_points = std::move(points);
    std::vector<std::uint16_t>().swap(m_onCurve);
    m_fixedDegree = degree;
}

bool GR_BezierPath2d::IsOnCurve(int i) const
{
    if (m_fixedDegree > 0)
        return i % m_fixedDegree == 0;
    return std::find(m_onCurve.begin(), m_onCurve.end(), std::uint16_t(i)) != m_onCurve.end();
}

bool GR_BezierPath2d::IsFirstPointOnCurve() const
{
    if (m_fixedDegree > 0)
        return true;
    return !m_onCurve.empty() && m_onCurve.front() == 0;
}

bool GR_BezierPath2d::IsLastPointOnCurve() const
{
    if (m_fixedDegree > 0)
        return true;
    return !m_onCurve.empty() && m_onCurve.back() + 1u == m_points.size();
}

void GR_BezierPath2d::SetFromPoint(GR_Point2d const& p)
{
    if (GetNumPointsOnCurve() > 0)
        SetPoint(GetOnCurveIndex(0), p);
}

void GR_BezierPath2d::SetToPoint(GR_Point2d const& p)
{
    int back = GetBackIndex();
    if (back >= 0)
        SetPoint(back, p);
}

GR_Point2d GR_BezierPath2d::GetFromPoint(int k) const
{
    return GetPoint(GetOnCurveIndex(k));
}

GR_Point2d GR_BezierPath2d::GetToPoint(int k) const
{
    return GetPoint(GetOnCurveIndex(k + 1));
}

unsigned int GR_BezierPath2d::GetDegree(unsigned int k) const
{
    return unsigned(GetOnCurveIndex(int(k) + 1) - GetOnCurveIndex(int(k)));
}

bool GR_BezierPath2d::IsPolyline() const
{
    return int(m_points.size()) == GetNumPointsOnCurve();
}

void GR_BezierPath2d::RecomputeIndices()
{
    if (m_fixedDegree <= 0)
        return;
    int count = GetNumPointsOnCurve();
    m_onCurve.clear();
    m_onCurve.reserve(count);
    for (int k = 0; k < count; ++k)
        m_onCurve.push_back(std::uint16_t(k * m_fixedDegree));
    m_fixedDegree = 0;
}

int GR_BezierPath2d::OptimizeMemory()
{
    if (m_fixedDegree > 0)
        return m_fixedDegree;
    if (m_onCurve.size() < 2 || !IsFirstPointOnCurve() || !IsLastPointOnCurve())
        return 0;
    int step = m_onCurve[1] - m_onCurve[0];
    for (size_t i = 2; i < m_onCurve.size(); ++i)
        if (m_onCurve[i] - m_onCurve[i - 1] != step)
            return 0;
    m_fixedDegree = step;
    // Swapping with a new array really returns the memory, which clear() would keep.
    std::vector<std::uint16_t>().swap(m_onCurve);
    return m_fixedDegree;
}

void GR_BezierPath2d::ShiftIndices(int from, int delta)
{
    for (size_t i = size_t(std::max(from, 0)); i < m_onCurve.size(); ++i)
        m_onCurve[i] = std::uint16_t(m_onCurve[i] + delta);
}

void GR_BezierPath2d::ShiftPoints(int at, int delta)
{
    if (delta < 0)
        m_points.erase(m_points.begin() + (at + delta), m_points.begin() + at);
    else if (delta > 0)
        m_points.insert(m_points.begin() + at, size_t(delta), Point());
}

std::vector<bool> GR_BezierPath2d::GetOnCurveFlags() const
{
    std::vector<bool> flags(m_points.size(), false);
    int count = GetNumPointsOnCurve();
    for (int k = 0; k < count; ++k)
    {
        int i = GetOnCurveIndex(k);
        if (i >= 0 && size_t(i) < flags.size())
            flags[i] = true;
    }
    return flags;
}

// ---------------------------------------------------------------------------
// Pieces

void GR_BezierPath2d::GetBezier(int k, GR_Bezier2d& piece) const
{
    int s = GetOnCurveIndex(k);
    int degree = GetOnCurveIndex(k + 1) - s;
    // A piece holds at most a cubic; a broken index list must not read past it.
    degree = std::clamp(degree, 0, 3);
    piece.SetDegree(unsigned(degree));
    for (int i = 0; i <= degree; ++i)
        piece.SetPoint(unsigned(i), GetPoint(unsigned(s + i)));
}

void GR_BezierPath2d::SetBezier(unsigned int k, GR_Bezier2d const& piece)
{
    int s = GetOnCurveIndex(int(k));
    int e = GetOnCurveIndex(int(k) + 1);
    int n = int(piece.GetDegree());
    if (n != e - s)
    {
        RecomputeIndices();
        ShiftIndices(int(k) + 1, n - (e - s));
        ShiftPoints(e, n - (e - s));
    }
    for (int i = 0; i <= n; ++i)
        m_points[s + i].SetPoint(piece.GetPoint(i));
}

void GR_BezierPath2d::Append(GR_Bezier2d const& piece)
{
    RecomputeIndices();
    // A path that already ends on-curve takes the piece's start to be its own end.
    if (!IsLastPointOnCurve())
        Append(piece.GetFromPoint(), true);
    unsigned int degree = piece.GetDegree();
    for (unsigned int i = 1; i <= degree; ++i)
        Append(piece.GetPoint(i), i == degree);
}

void GR_BezierPath2d::Append(GR_Segment2d const& segment)
{
    GR_Bezier2d line(1, GR_Constants::Closed, GR_Constants::Closed);
    line.SetPoint(0, segment.GetStart());
    line.SetPoint(1, segment.GetEnd());
    Append(line);
}

void GR_BezierPath2d::Straighten()
{
    GR_Bezier2d piece = MakeWorkingPiece();
    int pieces = GetNumPieces();
    for (int k = 0; k < pieces; ++k)
    {
        GetBezier(k, piece);
        if (piece.Straighten())
            SetBezier(unsigned(k), piece);
    }
}

// ---------------------------------------------------------------------------
// Joining

void GR_BezierPath2d::Append(GR_BezierPath2d const& other)
{
    // Joining a path to itself would read the arrays it is growing.
    if (&other == this)
    {
        GR_BezierPath2d copy(other);
        Append(copy);
        return;
    }
    RecomputeIndices();
    bool join = IsLastPointOnCurve() && other.IsFirstPointOnCurve();
    int offset = int(m_points.size()) - (join ? 1 : 0);
    int skip = join ? 1 : 0;
    for (size_t i = size_t(skip); i < other.m_points.size(); ++i)
        m_points.push_back(other.m_points[i]);
    int count = other.GetNumPointsOnCurve();
    for (int k = skip; k < count; ++k)
        m_onCurve.push_back(std::uint16_t(other.GetOnCurveIndex(k) + offset));
}

void GR_BezierPath2d::AppendReverse(GR_BezierPath2d const& other)
{
    if (&other == this)
    {
        GR_BezierPath2d copy(other);
        AppendReverse(copy);
        return;
    }
    RecomputeIndices();
    bool join = IsLastPointOnCurve() && other.IsLastPointOnCurve();
    int offset = int(m_points.size()) - (join ? 1 : 0);
    int last = int(other.m_points.size()) - 1;
    for (int i = last - (join ? 1 : 0); i >= 0; --i)
        m_points.push_back(other.m_points[i]);
    int count = other.GetNumPointsOnCurve();
    for (int k = count - 1 - (join ? 1 : 0); k >= 0; --k)
        m_onCurve.push_back(std::uint16_t(offset + (last - other.GetOnCurveIndex(k))));
}

void GR_BezierPath2d::AppendFrom(GR_BezierPath2d const& other, int k)
{
    if (&other == this)
    {
        GR_BezierPath2d copy(other);
        AppendFrom(copy, k);
        return;
    }
    RecomputeIndices();
    bool join = IsLastPointOnCurve();
    int skip = join ? 1 : 0;
    int s = other.GetOnCurveIndex(k);
    int offset = int(m_points.size()) - s - skip;
    for (size_t i = size_t(s + skip); i < other.m_points.size(); ++i)
        m_points.push_back(other.m_points[i]);
    int count = other.GetNumPointsOnCurve();
    for (int j = k + skip; j < count; ++j)
        m_onCurve.push_back(std::uint16_t(other.GetOnCurveIndex(j) + offset));
}

void GR_BezierPath2d::AppendTo(GR_BezierPath2d const& other, int k)
{
    if (&other == this)
    {
        GR_BezierPath2d copy(other);
        AppendTo(copy, k);
        return;
    }
    RecomputeIndices();
    bool join = IsLastPointOnCurve() && other.IsFirstPointOnCurve();
    int skip = join ? 1 : 0;
    int offset = int(m_points.size()) - skip;
    int e = other.GetOnCurveIndex(k);
    for (int i = skip; i <= e; ++i)
        m_points.push_back(other.m_points[i]);
    for (int j = skip; j <= k; ++j)
        m_onCurve.push_back(std::uint16_t(other.GetOnCurveIndex(j) + offset));
}

void GR_BezierPath2d::Erase(unsigned int first, unsigned int last)
{
    std::vector<bool> flags = GetOnCurveFlags();
    std::vector<Point> points;
    points.swap(m_points);
    Clear();
    for (size_t i = 0; i < points.size(); ++i)
    {
        if (i >= first && i < last)
            continue;
        m_points.push_back(points[i]);
        if (flags[i])
            m_onCurve.push_back(std::uint16_t(m_points.size() - 1));
    }
}

void GR_BezierPath2d::Reverse()
{
    std::reverse(m_points.begin(), m_points.end());
    int last = int(m_points.size()) - 1;
    for (auto& index : m_onCurve)
        index = std::uint16_t(last - index);
    std::reverse(m_onCurve.begin(), m_onCurve.end());
}

void GR_BezierPath2d::GetReverse(GR_BezierPath2d& out) const
{
    if (&out != this)
        out = *this;
    out.Reverse();
}

// ---------------------------------------------------------------------------
// Evaluation and cutting

GR_Point2d GR_BezierPath2d::Evaluate(double x) const
{
    if (GetNumPointsOnCurve() == 0)
        return GR_Point2d();
    x = ClampParameter(x);
    double k = std::floor(x);
    if (x == k)
        return GetPoint(GetOnCurveIndex(int(k)));
    GR_Bezier2d piece = MakeWorkingPiece();
    GetBezier(int(k), piece);
    return piece.Evaluate(x - k);
}

GR_Point2d GR_BezierPath2d::EvaluateAndRound(double x) const
{
    return Evaluate(x).Round(kRoundStep);
}

void GR_BezierPath2d::TruncateTo(double x)
{
    if (GetNumPointsOnCurve() == 0)
        return;
    x = ClampParameter(x);
    double fk = std::floor(x);
    int k = int(fk);
    bool cut = x != fk;
    RecomputeIndices();
    GR_Bezier2d piece = MakeWorkingPiece();
    if (cut)
    {
        GetBezier(k, piece);
        piece.TruncateTo(x - fk);
    }
    int s = GetOnCurveIndex(k);
    m_points.erase(m_points.begin(), m_points.begin() + s);
    m_onCurve.erase(m_onCurve.begin(), m_onCurve.begin() + k);
    for (auto& index : m_onCurve)
        index = std::uint16_t(index - s);
    if (cut)
        SetBezier(0, piece);
}

void GR_BezierPath2d::TruncateFrom(double x)
{
    if (GetNumPointsOnCurve() == 0)
        return;
    x = ClampParameter(x);
    double fk = std::floor(x);
    int k = int(fk);
    bool cut = x != fk;
    RecomputeIndices();
    GR_Bezier2d piece = MakeWorkingPiece();
    if (cut)
    {
        GetBezier(k, piece);
        piece.TruncateFrom(x - fk);
    }
    int e = GetOnCurveIndex(k);
    m_points.resize(size_t(e) + 1);
    m_onCurve.resize(size_t(k) + 1);
    if (cut)
        Append(piece);
}

void GR_BezierPath2d::Truncate(double a, double b)
{
    if (GetNumPointsOnCurve() == 0)
        return;
    a = ClampParameter(a);
    b = ClampParameter(b);
    double lo = std::min(a, b);
    double hi = std::max(a, b);
    double fk = std::floor(lo);
    if (std::floor(hi) == fk && lo != fk)
    {
        GR_Bezier2d piece = MakeWorkingPiece();
        GetBezier(int(fk), piece);
        piece.Truncate(lo - fk, hi - fk);
        Clear();
        Append(piece);
        return;
    }
    TruncateFrom(hi);
    TruncateTo(lo);
}

void GR_BezierPath2d::TruncateToAndRound(double x)
{
    TruncateTo(x);
    if (!m_points.empty())
        m_points.front().Round(kRoundStep);
}

void GR_BezierPath2d::TruncateFromAndRound(double x)
{
    TruncateFrom(x);
    if (!m_points.empty())
        m_points.back().Round(kRoundStep);
}

void GR_BezierPath2d::TruncateAndRound(double a, double b)
{
    Truncate(a, b);
    if (!m_points.empty())
    {
        m_points.front().Round(kRoundStep);
        m_points.back().Round(kRoundStep);
    }
}

void GR_BezierPath2d::Split(double x, GR_BezierPath2d& left, GR_BezierPath2d& right) const
{
    if (&left == this || &right == this)
    {
        GR_BezierPath2d copy(*this);
        copy.Split(x, left, right);
        return;
    }
    left.Clear();
    right.Clear();
    if (GetNumPointsOnCurve() == 0)
        return;
    x = ClampParameter(x);
    double fk = std::floor(x);
    int k = int(fk);
    if (x == fk)
    {
        left.AppendTo(*this, k);
        right.AppendFrom(*this, k);
        return;
    }
    GR_Bezier2d piece = MakeWorkingPiece();
    GetBezier(k, piece);
    GR_Bezier2d first = MakeWorkingPiece();
    GR_Bezier2d second = MakeWorkingPiece();
    piece.Split(x - fk, first, second);
    left.AppendTo(*this, k);
    left.Append(first);
    right.Append(second);
    right.AppendFrom(*this, k + 1);
}

void GR_BezierPath2d::SplitAndRound(double x, GR_BezierPath2d& left, GR_BezierPath2d& right) const
{
    Split(x, left, right);
    if (!left.m_points.empty())
        left.m_points.back().Round(kRoundStep);
    if (!right.m_points.empty())
        right.m_points.front().Round(kRoundStep);
}

bool GR_BezierPath2d::InsertPoint(double x)
{
    if (GetNumPointsOnCurve() < 2 || !(x > 0.0) || x >= double(GetNumPieces()) || x == std::floor(x))
        return false;
    GR_BezierPath2d a;
    GR_BezierPath2d b;
    SplitAndRound(x, a, b);
    a.Append(b);
    *this = std::move(a);
    return true;
}

bool GR_BezierPath2d::InsertPoints(std::vector<double>& xs)
{
    bool inserted = false;
    for (size_t i = 0; i < xs.size(); ++i)
    {
        double a = xs[i];
        if (!InsertPoint(a))
            continue;
        inserted = true;
        double b = std::floor(a);
        // Renumber every parameter onto the path that now has one more piece.
        for (double& x : xs)
        {
            double fx = std::floor(x);
            if (fx == b)
                x = a > x ? b + (x - b) / (a - b) : (b + 1.0) + (x - a) / (b + 1.0 - a);
            else if (fx > b)
                x += 1.0;
        }
    }
    return inserted;
}

// ---------------------------------------------------------------------------
// Transforms, boxes and measures

GR_BezierPath2d& GR_BezierPath2d::operator*=(GR_Matrix2x3 const& m)
{
    for (auto& p : m_points)
        p.SetPoint(m.Transform(p.GetPoint()));
    return *this;
}

GR_BezierPath2d GR_BezierPath2d::operator*(GR_Matrix2x3 const& m) const
{
    GR_BezierPath2d result;
    std::vector<bool> flags = GetOnCurveFlags();
    result.m_points.reserve(m_points.size());
    for (size_t i = 0; i < m_points.size(); ++i)
        result.Append(m.Transform(m_points[i].GetPoint()), flags[i]);
    return result;
}

void GR_BezierPath2d::Round(double step)
{
    for (auto& p : m_points)
        p.Round(step);
}

GR_Box2d GR_BezierPath2d::GetBox() const
{
    // AddClosed point by point, its comparisons kept (a NaN coordinate is taken only as the first), without
    // a call and four side writes per point: the topology asks every stroke's box many times.
    GR_Box2d box;
    if (m_points.empty())
        return box;
#if defined(__SSE2__)
    // The same comparisons on x and y at once: a point's two floats widen into one register, and each side
    // takes the point where the comparison holds, as the branches below do (ties and NaN alike).
    static_assert(sizeof(Point) == 2 * sizeof(float));
    auto widen = [](Point const& p)
    { return _mm_cvtps_pd(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<double const*>(&p)))); };
    __m128d low = widen(m_points.front());
    __m128d high = low;
    for (std::size_t i = 1; i < m_points.size(); ++i)
    {
        __m128d const p = widen(m_points[i]);
        __m128d const lower = _mm_cmpge_pd(low, p);
        low = _mm_or_pd(_mm_and_pd(lower, p), _mm_andnot_pd(lower, low));
        __m128d const higher = _mm_cmpge_pd(p, high);
        high = _mm_or_pd(_mm_and_pd(higher, p), _mm_andnot_pd(higher, high));
    }
    box.AddClosed(GR_Point2d(_mm_cvtsd_f64(low), _mm_cvtsd_f64(_mm_unpackhi_pd(low, low))));
    box.AddClosed(GR_Point2d(_mm_cvtsd_f64(high), _mm_cvtsd_f64(_mm_unpackhi_pd(high, high))));
    return box;
#else
    GR_Point2d const first = m_points.front().GetPoint();
    double minX = first.x, minY = first.y, maxX = first.x, maxY = first.y;
    for (std::size_t i = 1; i < m_points.size(); ++i)
    {
        GR_Point2d const p = m_points[i].GetPoint();
        if (minX >= p.x)
            minX = p.x;
        if (minY >= p.y)
            minY = p.y;
        if (p.x >= maxX)
            maxX = p.x;
        if (p.y >= maxY)
            maxY = p.y;
    }
    box.AddClosed(GR_Point2d(minX, minY));
    box.AddClosed(GR_Point2d(maxX, maxY));
    return box;
#endif
}

GR_Box2d GR_BezierPath2d::GetInnerBox() const
{
    GR_Box2d box;
    int count = GetNumPointsOnCurve();
    for (int k = 0; k < count; ++k)
        box.AddClosed(GetPoint(GetOnCurveIndex(k)));
    return box;
}

void GR_BezierPath2d::GetBox(int k, GR_Box2d& box) const
{
    box.SetEmpty();
    int e = GetOnCurveIndex(k + 1);
    for (int i = GetOnCurveIndex(k); i <= e; ++i)
        box.AddClosed(GetPoint(i));
}

double GR_BezierPath2d::GetPolygonLength() const
{
    double length = 0.0;
    for (size_t i = 1; i < m_points.size(); ++i)
        length += m_points[i].GetPoint().GetDistance(m_points[i - 1].GetPoint());
    return length;
}

double GR_BezierPath2d::GetPolygonArea() const
{
    if (m_points.size() < 3)
        return 0.0;
    GR_Point2d p0 = m_points[0].GetPoint();
    double twice = 0.0;
    for (size_t i = 1; i + 1 < m_points.size(); ++i)
        twice += (m_points[i].GetPoint() - p0).Cross(m_points[i + 1].GetPoint() - p0);
    return 0.5 * twice;
}

GR_Vector2d GR_BezierPath2d::GetFromTangent() const
{
    GR_Bezier2d piece = MakeWorkingPiece();
    int pieces = GetNumPieces();
    for (int k = 0; k < pieces; ++k)
    {
        GetBezier(k, piece);
        GR_Vector2d t = piece.GetFromTangent();
        if (!t.IsZero())
            return t;
    }
    return GR_Vector2d();
}

GR_Vector2d GR_BezierPath2d::GetToTangent() const
{
    GR_Bezier2d piece = MakeWorkingPiece();
    for (int k = GetNumPieces() - 1; k >= 0; --k)
    {
        GetBezier(k, piece);
        GR_Vector2d t = piece.GetToTangent();
        if (!t.IsZero())
            return t;
    }
    return GR_Vector2d();
}

bool GR_BezierPath2d::IsClosed() const
{
    if (GetNumPointsOnCurve() == 0)
        return false;
    return m_points[GetOnCurveIndex(0)] == m_points[GetBackIndex()];
}

void GR_BezierPath2d::ClosePath()
{
    if (GetNumPointsOnCurve() == 0 || IsClosed())
        return;
    Append(GetFromPoint(), true);
}

// ---------------------------------------------------------------------------
// Comparison

bool GR_BezierPath2d::operator==(GR_BezierPath2d const& other) const
{
    if (this == &other)
        return true;
    if (m_points.size() != other.m_points.size())
        return false;
    for (size_t i = 0; i < m_points.size(); ++i)
        if (!(m_points[i] == other.m_points[i]))
            return false;
    if (m_fixedDegree > 0 && other.m_fixedDegree > 0 && m_fixedDegree != other.m_fixedDegree)
        return false;
    int count = GetNumPointsOnCurve();
    if (count != other.GetNumPointsOnCurve())
        return false;
    for (int k = 0; k < count; ++k)
        if (GetOnCurveIndex(k) != other.GetOnCurveIndex(k))
            return false;
    return true;
}

bool GR_BezierPath2d::BezierPath2dLessXY::operator()(GR_BezierPath2d const& p, GR_BezierPath2d const& q) const
{
    if (&p == &q)
        return false;
    if (p.m_points.size() != q.m_points.size())
        return p.m_points.size() < q.m_points.size();
    int pieces = p.GetNumPieces();
    if (pieces != q.GetNumPieces())
        return pieces < q.GetNumPieces();
    for (size_t i = 0; i < p.m_points.size(); ++i)
    {
        Point const& a = p.m_points[i];
        Point const& b = q.m_points[i];
        if (a.x != b.x)
            return a.x < b.x;
        if (a.y != b.y)
            return a.y < b.y;
    }
    for (int k = 0; k < pieces; ++k)
    {
        unsigned int da = p.GetDegree(unsigned(k));
        unsigned int db = q.GetDegree(unsigned(k));
        if (da != db)
            return da < db;
    }
    return false;
}
