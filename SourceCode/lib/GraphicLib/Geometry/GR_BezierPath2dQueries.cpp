// Queries on whole paths: they cut piece ranges in two at their middle on-curve
// point until one piece is left and hand it, with range [k, k + 1], to the piece
// queries, so every answer comes back as a path parameter.

#include <cmath>

#include "GR_BezierPath2d.h"

namespace
{
bool IsIntegral(double x)
{
    return x == std::floor(x);
}

// The halves of a range of at least two pieces; the second may start open.
void Halve(GR_BezierPath2d::Interval const& r, GR_BezierPath2d::Interval& first,
           GR_BezierPath2d::Interval& second, GR_Constants::Boundary secondStart = GR_Constants::Closed)
{
    unsigned int mid = (unsigned(r.from) + unsigned(r.to)) >> 1;
    first = GR_BezierPath2d::Interval(r.from, mid, r.start, GR_Constants::Closed);
    second = GR_BezierPath2d::Interval(mid, r.to, secondStart, r.end);
}
} // namespace

void GR_BezierPath2d::EvaluateAndRound(double x, GR_Segment2d::PointInfo& info) const
{
    if (GetNumPointsOnCurve() == 0)
    {
        info = GR_Segment2d::PointInfo();
        info.ratio = x;
        return;
    }
    x = ClampParameter(x);
    double fk = std::floor(x);
    int k = int(fk);
    GR_Bezier2d piece(3, GR_Constants::Closed, GR_Constants::Closed);
    if (x != fk)
    {
        GetBezier(k, piece);
        piece.EvaluateAndRound(x - fk, info);
        info.ratio = x;
        return;
    }
    info.point = GetPoint(GetOnCurveIndex(k)).Round(kRoundStep);
    info.backward = GR_Vector2d();
    info.forward = GR_Vector2d();
    if (k >= 1)
    {
        GetBezier(k - 1, piece);
        info.backward = -piece.GetToTangent();
    }
    if (k < GetNumPieces())
    {
        GetBezier(k, piece);
        info.forward = piece.GetFromTangent();
    }
    info.ratio = x;
}

bool GR_BezierPath2d::GetClosestPoint(GR_Point2d const& p, double& bestSq, double& parameter) const
{
    if (GetNumPointsOnCurve() < 2)
        return false;
    if (GetBox().GetDistanceSq(p) >= bestSq)
        return false;
    GR_Bezier2d piece(3, GR_Constants::Closed, GR_Constants::Closed);
    bool found = false;
    int pieces = GetNumPieces();
    for (int k = 0; k < pieces; ++k)
    {
        GetBezier(k, piece);
        double ratio = 0.0;
        if (piece.GetClosestPoint(p, bestSq, ratio))
        {
            parameter = k + ratio;
            found = true;
        }
    }
    return found;
}

void GR_BezierPath2d::GetBezier(Interval const& range, GR_Bezier2d& piece) const
{
    GetBezier(int(range.from), piece);
    piece.SetStartBoundary(range.start);
    piece.SetEndBoundary(range.end);
    piece.SetRange(range.from, range.from + 1.0);
}

GR_Box2d GR_BezierPath2d::GetBox(Interval const& range) const
{
    GR_Box2d box;
    int s = GetOnCurveIndex(range.from);
    int e = GetOnCurveIndex(range.to);
    if (s >= e)
        return box;
    box.Add(GetPoint(s), range.start);
    for (int i = s + 1; i < e; ++i)
        box.AddClosed(GetPoint(i));
    box.Add(GetPoint(e), range.end);
    return box;
}

GR_BezierPath2d::Interval GR_BezierPath2d::GetWholeInterval() const
{
    return Interval(0, unsigned(std::max(GetNumPointsOnCurve() - 1, 0)), GR_Constants::Closed,
                    GR_Constants::Closed);
}

// ---------------------------------------------------------------------------
// Crossings

int GR_BezierPath2d::GetIntersections(GR_BezierPath2d const& other, Interval const& a, Interval const& b,
                                      std::vector<GR_Segment2d::Intersection>& out) const
{
    if (!GetBox(a).IsIntersecting(other.GetBox(b)))
        return 0;
    bool splitA = !a.IsSinglePiece();
    bool splitB = !b.IsSinglePiece();
    if (!splitA && !splitB)
    {
        GR_Bezier2d pa(3, GR_Constants::Closed, GR_Constants::Closed);
        GR_Bezier2d pb(3, GR_Constants::Closed, GR_Constants::Closed);
        GetBezier(a, pa);
        other.GetBezier(b, pb);
        return pa.GetIntersections(pb, out);
    }
    Interval a1, a2, b1, b2;
    if (splitA && splitB)
    {
        Halve(a, a1, a2);
        Halve(b, b1, b2);
        return GetIntersections(other, a1, b1, out) + GetIntersections(other, a1, b2, out) +
               GetIntersections(other, a2, b1, out) + GetIntersections(other, a2, b2, out);
    }
    if (splitA)
    {
        Halve(a, a1, a2);
        return GetIntersections(other, a1, b, out) + GetIntersections(other, a2, b, out);
    }
    Halve(b, b1, b2);
    return GetIntersections(other, a, b1, out) + GetIntersections(other, a, b2, out);
}

int GR_BezierPath2d::GetIntersections(Interval const& range,
                                      std::vector<GR_Segment2d::Intersection>& out) const
{
    if (range.IsSinglePiece())
    {
        GR_Bezier2d piece(3, GR_Constants::Closed, GR_Constants::Closed);
        GetBezier(range, piece);
        return piece.GetIntersections(out);
    }
    // The second half starts open so that the on-curve point the halves share
    // does not count as a crossing.
    Interval h1, h2;
    Halve(range, h1, h2, GR_Constants::Open);
    int count = GetIntersections(h1, out);
    count += GetIntersections(h2, out);
    count += GetIntersections(*this, h1, h2, out);
    return count;
}

int GR_BezierPath2d::GetIntersections(GR_BezierPath2d const& other, bool withEnds,
                                      std::vector<GR_Segment2d::Intersection>& out) const
{
    if (GetNumPointsOnCurve() < 2 || other.GetNumPointsOnCurve() < 2)
        return 0;
    Interval a = GetWholeInterval();
    Interval b = other.GetWholeInterval();
    if (!withEnds)
    {
        Point const& first = m_points[GetOnCurveIndex(0)];
        Point const& last = m_points[GetBackIndex()];
        Point const& otherFirst = other.m_points[other.GetOnCurveIndex(0)];
        Point const& otherLast = other.m_points[other.GetBackIndex()];
        if (first == otherFirst || first == otherLast)
            a.start = GR_Constants::Open;
        if (last == otherFirst || last == otherLast)
            a.end = GR_Constants::Open;
    }
    return GetIntersections(other, a, b, out);
}

int GR_BezierPath2d::GetIntersections(bool withEnds, std::vector<GR_Segment2d::Intersection>& out) const
{
    if (GetNumPointsOnCurve() < 2)
        return 0;
    Interval range = GetWholeInterval();
    if (!withEnds && IsClosed())
        range.end = GR_Constants::Open;
    return GetIntersections(range, out);
}

int GR_BezierPath2d::GetIntersections(GR_Segment2d const& segment,
                                      std::vector<GR_Segment2d::Intersection>& out) const
{
    GR_Bezier2d piece(3, GR_Constants::Closed, GR_Constants::Closed);
    int count = 0;
    int pieces = GetNumPieces();
    for (int k = 0; k < pieces; ++k)
    {
        GetBezier(Interval(unsigned(k), unsigned(k) + 1, GR_Constants::Closed, GR_Constants::Closed), piece);
        count += piece.GetIntersections(segment, out);
    }
    return count;
}

bool GR_BezierPath2d::IsIntersecting(GR_BezierPath2d const& other, bool withEnds) const
{
    std::vector<GR_Segment2d::Intersection> found;
    return GetIntersections(other, withEnds, found) > 0;
}

// ---------------------------------------------------------------------------
// Ordered searches

bool GR_BezierPath2d::GetMinIntersection(GR_BezierPath2d const& other, GR_Segment2d::Intersection const& from,
                                         GR_Segment2d::Intersection& result) const
{
    static GR_Bezier2d::GapTest const acceptAll;
    return RunOrderedSearch(SearchKind::MinIntersection, other, from, 0.0, acceptAll, result);
}

bool GR_BezierPath2d::GetMaxIntersection(GR_BezierPath2d const& other, GR_Segment2d::Intersection const& from,
                                         GR_Segment2d::Intersection& result) const
{
    static GR_Bezier2d::GapTest const acceptAll;
    return RunOrderedSearch(SearchKind::MaxIntersection, other, from, 0.0, acceptAll, result);
}

bool GR_BezierPath2d::GetMinGap(GR_BezierPath2d const& other, GR_Segment2d::Intersection const& from,
                                double const& gap, GR_Bezier2d::GapTest const& test,
                                GR_Segment2d::Intersection& result) const
{
    return RunOrderedSearch(SearchKind::MinGap, other, from, gap, test, result);
}

bool GR_BezierPath2d::GetMaxGap(GR_BezierPath2d const& other, GR_Segment2d::Intersection const& from,
                                double const& gap, GR_Bezier2d::GapTest const& test,
                                GR_Segment2d::Intersection& result) const
{
    return RunOrderedSearch(SearchKind::MaxGap, other, from, gap, test, result);
}

bool GR_BezierPath2d::GetMinIntersection(Interval const& a, Interval const& b, IntersectionInfo& info)
{
    return OrderedSearch(SearchKind::MinIntersection, a, b, info);
}

bool GR_BezierPath2d::GetMaxIntersection(Interval const& a, Interval const& b, IntersectionInfo& info)
{
    return OrderedSearch(SearchKind::MaxIntersection, a, b, info);
}

bool GR_BezierPath2d::GetMinGap(Interval const& a, Interval const& b, IntersectionInfo& info)
{
    return OrderedSearch(SearchKind::MinGap, a, b, info);
}

bool GR_BezierPath2d::GetMaxGap(Interval const& a, Interval const& b, IntersectionInfo& info)
{
    return OrderedSearch(SearchKind::MaxGap, a, b, info);
}

bool GR_BezierPath2d::RunOrderedSearch(SearchKind kind, GR_BezierPath2d const& other,
                                       GR_Segment2d::Intersection const& from, double gap,
                                       GR_Bezier2d::GapTest const& test,
                                       GR_Segment2d::Intersection& result) const
{
    if (GetNumPointsOnCurve() < 2 || other.GetNumPointsOnCurve() < 2)
        return false;
    IntersectionInfo info(*this, other, test);
    info.bound = from;
    info.best = result;
    if (kind == SearchKind::MinGap || kind == SearchKind::MaxGap)
    {
        info.gap = gap;
        info.twiceGap = 2.0 * gap;
        info.samePath = (*this == other);
    }
    if (!OrderedSearch(kind, GetWholeInterval(), other.GetWholeInterval(), info))
        return false;
    result = info.best;
    return true;
}

bool GR_BezierPath2d::OrderedSearch(SearchKind kind, Interval const& a, Interval const& b,
                                    IntersectionInfo& info)
{
    bool isMin = kind == SearchKind::MinIntersection || kind == SearchKind::MinGap;
    bool isGap = kind == SearchKind::MinGap || kind == SearchKind::MaxGap;

    // Ranges that cannot hold a parameter between the bound and the best so far.
    double bound = info.bound.first.ratio;
    double best = info.best.first.ratio;
    if (isMin ? (bound >= a.to || a.from > best) : (bound <= a.from || best > a.to))
        return false;

    GR_Box2d boxA = info.first.GetBox(a);
    if (isGap)
        boxA.Enlarge(info.gap);
    if (!boxA.IsIntersecting(info.second.GetBox(b)))
        return false;

    bool splitA = !a.IsSinglePiece();
    bool splitB = !b.IsSinglePiece();
    if (splitA || splitB)
    {
        Interval a1, a2, b1, b2;
        bool replaced = false;
        if (splitA && splitB)
        {
            Halve(a, a1, a2);
            Halve(b, b1, b2);
            replaced |= OrderedSearch(kind, a1, b1, info);
            replaced |= OrderedSearch(kind, a1, b2, info);
            replaced |= OrderedSearch(kind, a2, b1, info);
            replaced |= OrderedSearch(kind, a2, b2, info);
        }
        else if (splitA)
        {
            Halve(a, a1, a2);
            replaced |= OrderedSearch(kind, a1, b, info);
            replaced |= OrderedSearch(kind, a2, b, info);
        }
        else
        {
            Halve(b, b1, b2);
            replaced |= OrderedSearch(kind, a, b1, info);
            replaced |= OrderedSearch(kind, a, b2, info);
        }
        return replaced;
    }

    // Parts of one path that lie close along the path are not gaps.
    if (isGap && info.samePath && GetIntervalDistance(a, b, info) <= info.twiceGap)
        return false;

    GR_Bezier2d pa(3, GR_Constants::Closed, GR_Constants::Closed);
    GR_Bezier2d pb(3, GR_Constants::Closed, GR_Constants::Closed);
    info.first.GetBezier(a, pa);
    info.second.GetBezier(b, pb);
    GR_Segment2d::Intersection local = info.best;
    bool found = false;
    switch (kind)
    {
    case SearchKind::MinIntersection:
        found = pa.GetMinIntersection(pb, info.bound, local);
        break;
    case SearchKind::MaxIntersection:
        found = pa.GetMaxIntersection(pb, info.bound, local);
        break;
    case SearchKind::MinGap:
        found = pa.GetMinGap(pb, info.bound, info.gap, info.test, local);
        break;
    case SearchKind::MaxGap:
        found = pa.GetMaxGap(pb, info.bound, info.gap, info.test, local);
        break;
    }
    if (!found)
        return false;

    // At an on-curve point the directions must be those of the two pieces
    // that meet there, not those of the one piece that was searched.
    if (IsIntegral(local.first.ratio))
        info.first.EvaluateAndRound(local.first.ratio, local.first);
    if (IsIntegral(local.second.ratio) && (!isGap || local.gapSq <= 0.0))
        info.second.EvaluateAndRound(local.second.ratio, local.second);

    bool better = isMin ? local.IsLess(info.best) : local.IsGreater(info.best);
    if (!better)
        return false;
    info.best = local;
    return true;
}

double GR_BezierPath2d::GetIntervalDistance(Interval const& a, Interval const& b, IntersectionInfo& info)
{
    std::vector<double>& lengths = info.cumulativeLengths;
    if (lengths.empty())
    {
        GR_BezierPath2d const& path = info.first;
        std::vector<bool> flags = path.GetOnCurveFlags();
        double total = 0.0;
        for (unsigned int i = 0; i < path.GetNumPoints(); ++i)
        {
            if (i > 0)
                total += path.GetPoint(i).GetDistance(path.GetPoint(i - 1));
            if (flags[i])
                lengths.push_back(total);
        }
    }
    auto entry = [&lengths](unsigned int k) { return k < lengths.size() ? lengths[k] : 0.0; };
    if (a.to < b.from)
        return entry(b.from) - entry(a.to);
    if (b.to < a.from)
        return entry(a.from) - entry(b.to);
    return 0.0;
}

// ---------------------------------------------------------------------------
// Containment

int GR_BezierPath2d::CountDirectedIntersections(GR_Segment2d const& ray, bool& touched, double& nearest) const
{
    touched = false;
    GR_Bezier2d piece(3, GR_Constants::Closed, GR_Constants::Closed);
    int weight = 0;
    int pieces = GetNumPieces();
    for (int k = 0; k < pieces; ++k)
    {
        GetBezier(k, piece);
        bool flag = false;
        weight += piece.RecursiveCountDirectedIntersections(ray, flag, nearest);
        touched = touched || flag;
    }
    return weight;
}

bool GR_BezierPath2d::IsContaining(GR_Point2d const& p, GR_Constants::FillType fill) const
{
    if (IsEmpty())
        return false;
    GR_Box2d box = GetBox();
    if (!box.IsContaining(p))
        return false;
    // Horizontal to the right and surely beyond the path.
    GR_Segment2d ray(p, GR_Point2d(p.x + box.GetWidth() + 1.0, p.y));
    bool touched = false;
    double nearest = 1.0;
    int n = CountDirectedIntersections(ray, touched, nearest);
    // A full crossing weighs 4; where the ray passes through a joint each side
    // gives 2, which add up for a crossing and cancel for a touch.
    if (fill == GR_Constants::EvenOdd)
        return n % 8 == 4 || n % 8 == -4;
    return n != 0 && n % 4 == 0;
}

bool GR_BezierPath2d::IsInside(GR_BezierPath2d const& other, GR_Constants::FillType fill) const
{
    if (IsEmpty() || other.IsEmpty())
        return false;
    if (!other.GetBox().IsContaining(GetInnerBox()))
        return false;
    return other.IsContaining(GetFromPoint(), fill) && !IsIntersecting(other, true);
}

bool GR_BezierPath2d::IsOutside(GR_BezierPath2d const& other, GR_Constants::FillType fill) const
{
    if (IsEmpty() || other.IsEmpty())
        return false;
    if (!GetBox().IsIntersecting(other.GetBox()))
        return true;
    return !other.IsContaining(GetFromPoint(), fill) && !IsIntersecting(other, true);
}
