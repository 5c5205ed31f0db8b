// Geometric queries on one Bezier piece: every answer is found on the same
// grid-rounded halving, so the answers of different queries agree.

#include <algorithm>

#include "GR_Bezier2d.h"

using GR_Constants::Open;
using Intersection = GR_Segment2d::Intersection;

bool GR_Bezier2d::GapTest::IsValid(GR_Segment2d::Intersection&) const
{
    return true;
}

void GR_Bezier2d::EvaluateAndRound(double x, GR_Segment2d::PointInfo& info) const
{
    info.ratio = x;
    GR_Bezier2d copy(*this);
    if (m_degree > 1)
    {
        while (IsAboveFlatSize(copy.GetBoxRef().GetPerimeter()))
        {
            double const mid = (copy.m_startParameter + copy.m_endParameter) * 0.5;
            if (x < mid)
            {
                copy.TruncateFromAndRound(0.5);
            }
            else if (x > mid)
            {
                copy.TruncateToAndRound(0.5);
            }
            else
            {
                GR_Bezier2d left(m_degree);
                GR_Bezier2d right(m_degree);
                copy.SplitAndRound(0.5, left, right);
                info.point = right.m_points[0];
                info.backward = -left.GetToTangent();
                info.forward = right.GetFromTangent();
                return;
            }
        }
    }
    GR_Point2d const& first = copy.m_points[0];
    GR_Point2d const& last = copy.m_points[copy.m_degree];
    double const r = (x - copy.m_startParameter) / (copy.m_endParameter - copy.m_startParameter);
    info.point = first + (last - first) * r;
    info.point.Round(kRoundStep);
    info.backward = x > copy.m_startParameter ? first - last : GR_Vector2d();
    info.forward = copy.m_endParameter > x ? last - first : GR_Vector2d();
}

bool GR_Bezier2d::GetClosestPoint(GR_Point2d const& p, double& bestSq, double& parameter) const
{
    if (GetBoxRef().GetDistanceSq(p) >= bestSq)
        return false;
    if (!IsFlat())
    {
        GR_Bezier2d first;
        GR_Bezier2d second;
        Halve(first, second);
        bool const inFirst = first.GetClosestPoint(p, bestSq, parameter);
        bool const inSecond = second.GetClosestPoint(p, bestSq, parameter);
        return inFirst || inSecond;
    }
    GR_Segment2d const chord = GetChord();
    double ratio = 0.0;
    double const distSq = chord.GetDistanceSq(p, ratio);
    if (distSq >= bestSq)
        return false;
    double const r = chord.GetProjectedRatio(p);
    if (r <= 0.0)
        parameter = m_startParameter;
    else if (r >= 1.0)
        parameter = m_endParameter;
    else
        parameter = GetParameter(r);
    bestSq = distSq;
    return true;
}

namespace
{
// The halving of GetIntersections with the segment's box worked out once: every level of the recursion asks
// whether its half meets it.
int SegmentCrossings(GR_Bezier2d const& piece, GR_Segment2d const& segment, GR_Box2d const& segmentBox,
                     std::vector<Intersection>& out)
{
    if (!segmentBox.IsIntersecting(piece.GetBoxRef()))
        return 0;
    if (!piece.IsFlat())
    {
        GR_Bezier2d first;
        GR_Bezier2d second;
        piece.Halve(first, second);
        int const n = SegmentCrossings(first, segment, segmentBox, out);
        return n + SegmentCrossings(second, segment, segmentBox, out);
    }
    Intersection records[2];
    int const n = piece.GetChord().GetIntersection(segment, records[0], records[1]);
    for (int i = 0; i < n; ++i)
    {
        records[i].first.ratio = piece.GetParameter(records[i].first.ratio);
        out.push_back(records[i]);
    }
    return n;
}
} // namespace

int GR_Bezier2d::GetIntersections(GR_Segment2d const& segment, std::vector<Intersection>& out) const
{
    return SegmentCrossings(*this, segment, segment.GetBox(), out);
}

int GR_Bezier2d::GetIntersections(GR_Bezier2d const& other, std::vector<Intersection>& out) const
{
    if (!GetBoxRef().IsIntersecting(other.GetBoxRef()))
        return 0;
    bool const thisFlat = IsFlat();
    bool const otherFlat = other.IsFlat();
    if (!thisFlat && !otherFlat)
    {
        GR_Bezier2d a1, a2, b1, b2;
        Halve(a1, a2);
        other.Halve(b1, b2);
        int n = a1.GetIntersections(b1, out);
        n += a1.GetIntersections(b2, out);
        n += a2.GetIntersections(b1, out);
        return n + a2.GetIntersections(b2, out);
    }
    if (!thisFlat)
    {
        GR_Bezier2d a1, a2;
        Halve(a1, a2);
        int const n = a1.GetIntersections(other, out);
        return n + a2.GetIntersections(other, out);
    }
    if (!otherFlat)
    {
        GR_Bezier2d b1, b2;
        other.Halve(b1, b2);
        int const n = GetIntersections(b1, out);
        return n + GetIntersections(b2, out);
    }
    Intersection records[2];
    int const n = GetChord().GetIntersection(other.GetChord(), records[0], records[1]);
    for (int i = 0; i < n; ++i)
    {
        records[i].first.ratio = GetParameter(records[i].first.ratio);
        records[i].second.ratio = other.GetParameter(records[i].second.ratio);
        out.push_back(records[i]);
    }
    return n;
}

int GR_Bezier2d::GetIntersections(std::vector<Intersection>& out) const
{
    // Only a loop can cross itself.
    if (GetCurveCharacteristic() != Loop || IsFlat())
        return 0;
    GR_Bezier2d left;
    GR_Bezier2d right;
    Halve(left, right);
    // The shared midpoint is not a crossing.
    right.SetStartBoundary(Open);
    int n = left.GetIntersections(out);
    if (n > 0)
        return n;
    n = right.GetIntersections(out);
    if (n > 0)
        return n;
    return left.GetIntersections(right, out);
}

int GR_Bezier2d::RecursiveCountDirectedIntersections(GR_Segment2d const& ray, bool& touched,
                                                     double& nearest) const
{
    if (!ray.GetBox().IsIntersecting(GetBoxRef()))
        return 0;
    if (!IsFlat())
    {
        GR_Bezier2d first;
        GR_Bezier2d second;
        Halve(first, second);
        int const n = first.RecursiveCountDirectedIntersections(ray, touched, nearest);
        return n + second.RecursiveCountDirectedIntersections(ray, touched, nearest);
    }
    GR_Segment2d::IntersectionType crossing;
    if (!ray.GetNonColinearIntersection(GetChord(), crossing))
        return 0;
    if (crossing.thisEnd)
        touched = true;
    nearest = std::min(nearest, crossing.ratio);
    return crossing.kind;
}

// ---------------------------------------------------------------------------
// Ordered searches: the next (Min) or previous (Max) crossing or gap along
// this piece from a given record.

namespace
{
enum class SearchKind
{
    MinIntersection,
    MaxIntersection,
    MinGap,
    MaxGap
};

bool IsMinSearch(SearchKind kind)
{
    return kind == SearchKind::MinIntersection || kind == SearchKind::MinGap;
}

bool IsGapSearch(SearchKind kind)
{
    return kind == SearchKind::MinGap || kind == SearchKind::MaxGap;
}

// False when no parameter of [start, end] can beat best from bound.
bool WindowAllows(SearchKind kind, double start, double end, double bound, double best)
{
    if (IsMinSearch(kind))
        return !(bound >= end || start > best);
    return !(start >= bound || best > end);
}

bool InAcceptanceWindow(SearchKind kind, double p, double bound, double best)
{
    if (IsMinSearch(kind))
        return bound < p && p <= best;
    return best <= p && p < bound;
}

bool BoxesMeet(SearchKind kind, GR_Bezier2d const& a, GR_Bezier2d const& b, double gap)
{
    if (!IsGapSearch(kind))
        return a.GetBoxRef().IsIntersecting(b.GetBoxRef());
    GR_Box2d grown = a.GetBoxRef();
    grown.Enlarge(gap);
    return grown.IsIntersecting(b.GetBoxRef());
}

bool Search(SearchKind kind, GR_Bezier2d const& a, GR_Bezier2d const& b, GR_Bezier2d::IntersectionInfo& info)
{
    if (!WindowAllows(kind, a.GetStartParameter(), a.GetEndParameter(), info.bound.first.ratio,
                      info.best.first.ratio))
        return false;
    if (!BoxesMeet(kind, a, b, info.gap))
        return false;

    bool const aFlat = a.IsFlat();
    bool const bFlat = b.IsFlat();
    if (!aFlat || !bFlat)
    {
        bool replaced = false;
        if (!aFlat && !bFlat)
        {
            GR_Bezier2d a1, a2, b1, b2;
            a.Halve(a1, a2);
            b.Halve(b1, b2);
            replaced |= Search(kind, a1, b1, info);
            replaced |= Search(kind, a1, b2, info);
            replaced |= Search(kind, a2, b1, info);
            replaced |= Search(kind, a2, b2, info);
        }
        else if (!aFlat)
        {
            GR_Bezier2d a1, a2;
            a.Halve(a1, a2);
            replaced |= Search(kind, a1, b, info);
            replaced |= Search(kind, a2, b, info);
        }
        else
        {
            GR_Bezier2d b1, b2;
            b.Halve(b1, b2);
            replaced |= Search(kind, a, b1, info);
            replaced |= Search(kind, a, b2, info);
        }
        return replaced;
    }

    Intersection records[2];
    GR_Segment2d const chordA = a.GetChord();
    GR_Segment2d const chordB = b.GetChord();
    int const n = IsGapSearch(kind) ? chordA.GetGap(chordB, info.gapSq, records[0], records[1])
                                    : chordA.GetIntersection(chordB, records[0], records[1]);
    bool replaced = false;
    for (int i = 0; i < n; ++i)
    {
        Intersection& record = records[i];
        double const ra = record.first.ratio;
        double const rb = record.second.ratio;
        double const pa = a.GetParameter(ra);
        double const pb = b.GetParameter(rb);
        record.first.ratio = pa;
        record.second.ratio = pb;
        if (!InAcceptanceWindow(kind, pa, info.bound.first.ratio, info.best.first.ratio))
            continue;
        // At a cut between flat sub-pieces, take the directions of the whole pieces.
        if (ra == 0.0 || ra == 1.0)
            info.first.EvaluateAndRound(pa, record.first);
        if (rb == 0.0 || rb == 1.0)
            info.second.EvaluateAndRound(pb, record.second);
        bool const precedes = IsMinSearch(kind) ? record.IsLess(info.best) : record.IsGreater(info.best);
        if (!precedes)
            continue;
        if (IsGapSearch(kind) && !info.test.IsValid(record))
            continue;
        info.best = record;
        replaced = true;
    }
    return replaced;
}

bool RunSearch(SearchKind kind, GR_Bezier2d const& a, GR_Bezier2d const& b, Intersection const& from,
               double gap, GR_Bezier2d::GapTest const& test, Intersection& result)
{
    double const start = a.GetStartParameter();
    double const end = a.GetEndParameter();
    if (!WindowAllows(kind, start, end, from.first.ratio, result.first.ratio))
        return false;
    if (!BoxesMeet(kind, a, b, gap))
        return false;
    GR_Bezier2d::IntersectionInfo info(a, b, test);
    info.bound = from;
    info.best = result;
    if (IsGapSearch(kind))
    {
        info.gap = gap;
        info.gapSq = gap * gap;
    }
    if (IsMinSearch(kind))
        info.bound.first.ratio = std::max(info.bound.first.ratio, start);
    else
        info.bound.first.ratio = std::min(info.bound.first.ratio, end);
    if (!Search(kind, a, b, info))
        return false;
    result = info.best;
    return true;
}
} // namespace

bool GR_Bezier2d::GetMinIntersection(GR_Bezier2d const& other, Intersection const& from,
                                     Intersection& result) const
{
    return RunSearch(SearchKind::MinIntersection, *this, other, from, 0.0, GapTest(), result);
}

bool GR_Bezier2d::GetMaxIntersection(GR_Bezier2d const& other, Intersection const& from,
                                     Intersection& result) const
{
    return RunSearch(SearchKind::MaxIntersection, *this, other, from, 0.0, GapTest(), result);
}

bool GR_Bezier2d::GetMinGap(GR_Bezier2d const& other, Intersection const& from, double const& gap,
                            GapTest const& test, Intersection& result) const
{
    return RunSearch(SearchKind::MinGap, *this, other, from, gap, test, result);
}

bool GR_Bezier2d::GetMaxGap(GR_Bezier2d const& other, Intersection const& from, double const& gap,
                            GapTest const& test, Intersection& result) const
{
    return RunSearch(SearchKind::MaxGap, *this, other, from, gap, test, result);
}

bool GR_Bezier2d::GetMinIntersection(GR_Bezier2d const& a, GR_Bezier2d const& b, IntersectionInfo& info)
{
    return Search(SearchKind::MinIntersection, a, b, info);
}

bool GR_Bezier2d::GetMaxIntersection(GR_Bezier2d const& a, GR_Bezier2d const& b, IntersectionInfo& info)
{
    return Search(SearchKind::MaxIntersection, a, b, info);
}

bool GR_Bezier2d::GetMinGap(GR_Bezier2d const& a, GR_Bezier2d const& b, IntersectionInfo& info)
{
    return Search(SearchKind::MinGap, a, b, info);
}

bool GR_Bezier2d::GetMaxGap(GR_Bezier2d const& a, GR_Bezier2d const& b, IntersectionInfo& info)
{
    return Search(SearchKind::MaxGap, a, b, info);
}
