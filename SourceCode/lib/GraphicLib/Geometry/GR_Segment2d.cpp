#include "GR_Segment2d.h"

#include <algorithm>
#include <cmath>

using GR_Constants::Closed;

namespace
{
// Step of the grid that gap points are snapped to.
constexpr double kGapGridStep = 0.0009765625; // 1/1024

double Cross(GR_Vector2d const& a, GR_Vector2d const& b)
{
    return a.x * b.y - a.y * b.x;
}

double Clamp01(double r)
{
    return r < 0.0 ? 0.0 : (r > 1.0 ? 1.0 : r);
}

// A ratio numerator a over denominator d lies inside a segment with these bounds.
bool InsideBounds(double a, double d, GR_Constants::Boundary startBound, GR_Constants::Boundary endBound)
{
    bool const afterStart = a > 0.0 || (a == 0.0 && startBound == Closed);
    bool const beforeEnd = a < d || (a == d && endBound == Closed);
    return afterStart && beforeEnd;
}

double RatioOf(double a, double d)
{
    return a == d ? 1.0 : a / d;
}

void FillPointInfo(GR_Segment2d const& segment, double ratio, GR_Segment2d::PointInfo& info)
{
    GR_Vector2d const d = segment.GetDirection();
    info.ratio = ratio;
    info.point = segment.Interpolate(ratio);
    info.backward = ratio == 0.0 ? GR_Vector2d() : -d;
    info.forward = ratio == 1.0 ? GR_Vector2d() : d;
}
} // namespace

GR_Point2d GR_Segment2d::Interpolate(double r) const
{
    return m_start + GetDirection() * r;
}

double GR_Segment2d::GetDistanceSq(GR_Point2d const& p, double& ratio) const
{
    GR_Vector2d const d = GetDirection();
    GR_Vector2d const w = p - m_start;
    double const g = w.Dot(d);
    if (g <= 0.0)
    {
        ratio = 0.0;
        return w.GetLengthSq();
    }
    double const lengthSq = d.GetLengthSq();
    if (g >= lengthSq)
    {
        ratio = 1.0;
        return (p - m_end).GetLengthSq();
    }
    ratio = g / lengthSq;
    double const c = Cross(w, d);
    return c * c / lengthSq;
}

double GR_Segment2d::GetDistance(GR_Point2d const& p) const
{
    double ratio = 0.0;
    return std::sqrt(GetDistanceSq(p, ratio));
}

double GR_Segment2d::GetProjectedRatio(GR_Point2d const& p) const
{
    GR_Vector2d const d = GetDirection();
    double const lengthSq = d.GetLengthSq();
    if (lengthSq == 0.0)
        return 0.0;
    return (p - m_start).Dot(d) / lengthSq;
}

int GR_Segment2d::GetSide(GR_Point2d const& p) const
{
    double const c = Cross(GetDirection(), p - m_start);
    return c > 0.0 ? 1 : (c < 0.0 ? -1 : 0);
}

GR_Vector2d GR_Segment2d::GetNormal() const
{
    GR_Vector2d const d = GetDirection();
    return GR_Vector2d(-d.y, d.x);
}

GR_Box2d GR_Segment2d::GetBox() const
{
    GR_Box2d box;
    box.Add(m_start, m_startBound);
    box.Add(m_end, m_endBound);
    return box;
}

bool GR_Segment2d::operator==(GR_Segment2d const& other) const
{
    return m_start == other.m_start && m_end == other.m_end && m_startBound == other.m_startBound &&
           m_endBound == other.m_endBound;
}

void GR_Segment2d::CompleteRecord(GR_Segment2d const& other, Intersection& record) const
{
    FillPointInfo(*this, record.first.ratio, record.first);
    FillPointInfo(other, record.second.ratio, record.second);
    record.gapSq = 0.0;
    record.gap = GR_Vector2d();
    record.directionCount = 0;
}

bool GR_Segment2d::IsIntersecting(GR_Segment2d const& other) const
{
    Intersection first;
    Intersection second;
    return GetIntersection(other, first, second) != 0;
}

int GR_Segment2d::GetIntersection(GR_Segment2d const& other, Intersection& first, Intersection& second) const
{
    GR_Vector2d const d1 = GetDirection();
    GR_Vector2d const d2 = other.GetDirection();
    GR_Vector2d const w = m_start - other.m_start;
    double const j = Cross(d1, d2);

    if (j != 0.0)
    {
        double p = Cross(d2, w);
        double q = Cross(d1, w);
        if (j < 0.0)
        {
            p = -p;
            q = -q;
        }
        double const d = std::fabs(j);
        if (!InsideBounds(p, d, m_startBound, m_endBound) ||
            !InsideBounds(q, d, other.m_startBound, other.m_endBound))
            return 0;
        first.first.ratio = RatioOf(p, d);
        first.second.ratio = RatioOf(q, d);
        CompleteRecord(other, first);
        return 1;
    }

    if (d1.IsZero() || d2.IsZero())
        return 0;
    if (Cross(d2, w) != 0.0 || Cross(d1, w) != 0.0)
        return 0;

    // Colinear: positions of the other's ends along this segment, scaled by |d1|^2.
    double const lengthSq = d1.GetLengthSq();
    double u = (other.m_start - m_start).Dot(d1);
    double v = (other.m_end - m_start).Dot(d1);
    bool const startClosed = m_startBound == Closed;
    bool const endClosed = m_endBound == Closed;
    bool const otherStartClosed = other.m_startBound == Closed;
    bool const otherEndClosed = other.m_endBound == Closed;

    bool const uBefore = (startClosed && otherStartClosed) ? u < 0.0 : u <= 0.0;
    bool const vBefore = (startClosed && otherEndClosed) ? v < 0.0 : v <= 0.0;
    if (uBefore && vBefore)
        return 0;
    bool const uBeyond = (endClosed && otherStartClosed) ? u > lengthSq : u >= lengthSq;
    bool const vBeyond = (endClosed && otherEndClosed) ? v > lengthSq : v >= lengthSq;
    if (uBeyond && vBeyond)
        return 0;

    if (u > v)
        std::swap(u, v);
    double const otherLengthSq = d2.GetLengthSq();
    first.first.ratio = Clamp01(u / lengthSq);
    second.first.ratio = Clamp01(v / lengthSq);
    first.second.ratio = Clamp01((m_start - other.m_start).Dot(d2) / otherLengthSq);
    second.second.ratio = Clamp01((m_end - other.m_start).Dot(d2) / otherLengthSq);
    CompleteRecord(other, first);
    CompleteRecord(other, second);
    return 2;
}

bool GR_Segment2d::GetNonColinearIntersection(GR_Segment2d const& other, IntersectionType& result) const
{
    result.otherEnd = false;
    result.thisEnd = false;
    GR_Vector2d const d1 = GetDirection();
    GR_Vector2d const d2 = other.GetDirection();
    double const j = Cross(d1, d2);
    if (j == 0.0)
        return false;
    GR_Vector2d const w = m_start - other.m_start;
    double p = Cross(d2, w);
    double q = Cross(d1, w);
    if (j < 0.0)
    {
        p = -p;
        q = -q;
    }
    double const d = std::fabs(j);

    bool thisEnd = false;
    bool otherEnd = false;
    int strict = 0;
    // One test of a numerator against a bound value; a failed strict test must
    // sit exactly on a closed end.
    auto test =
        [&strict](bool strictPass, double value, double bound, GR_Constants::Boundary kind, bool& endFlag)
    {
        if (strictPass)
        {
            ++strict;
            return true;
        }
        if (value != bound || kind != Closed)
            return false;
        endFlag = true;
        return true;
    };
    if (!test(p > 0.0, p, 0.0, m_startBound, thisEnd) || !test(p < d, p, d, m_endBound, thisEnd) ||
        !test(q > 0.0, q, 0.0, other.m_startBound, otherEnd) ||
        !test(q < d, q, d, other.m_endBound, otherEnd))
        return false;

    int kind = strict == 4 ? 4 : (strict == 3 ? 2 : 1);
    if (j < 0.0)
        kind = -kind;
    result.kind = kind;
    result.ratio = RatioOf(p, d);
    result.otherRatio = RatioOf(q, d);
    result.point = Interpolate(result.ratio);
    result.thisEnd = thisEnd;
    result.otherEnd = otherEnd;
    return true;
}

double GR_Segment2d::MeasureGap(GR_Segment2d const& other, bool fromEnd, Intersection& record) const
{
    // From this segment's end point to the other segment; when the nearest
    // place is an end of the other, measure back from that end instead.
    record.first.ratio = fromEnd ? 1.0 : 0.0;
    double otherRatio = 0.0;
    double gapSq = other.GetDistanceSq(fromEnd ? m_end : m_start, otherRatio);
    if (otherRatio == 0.0 || otherRatio == 1.0)
    {
        double thisRatio = 0.0;
        gapSq = GetDistanceSq(otherRatio == 0.0 ? other.m_start : other.m_end, thisRatio);
        record.first.ratio = thisRatio;
    }
    record.second.ratio = otherRatio;
    return gapSq;
}

void GR_Segment2d::CompleteGapRecord(GR_Segment2d const& other, Intersection& record) const
{
    double const gapSq = record.gapSq;
    CompleteRecord(other, record);
    record.gapSq = gapSq;
    if (!(gapSq > 0.0))
        return;
    // Snap inner points to the grid, each moved away from the other segment so
    // the gap never closes by rounding.
    if (record.first.ratio > 0.0 && record.first.ratio < 1.0)
    {
        GR_Vector2d const d1 = GetDirection();
        GR_Vector2d const away =
            GetSide(record.second.point) == -1 ? GR_Vector2d(-d1.y, d1.x) : GR_Vector2d(d1.y, -d1.x);
        record.first.point.Round(away, kGapGridStep);
    }
    if (record.second.ratio > 0.0 && record.second.ratio < 1.0)
    {
        GR_Vector2d const d2 = other.GetDirection();
        GR_Vector2d const away =
            other.GetSide(record.first.point) == -1 ? GR_Vector2d(-d2.y, d2.x) : GR_Vector2d(d2.y, -d2.x);
        record.second.point.Round(away, kGapGridStep);
    }
    record.gap = record.second.point - record.first.point;
}

int GR_Segment2d::GetGap(GR_Segment2d const& other, double const& largestSq, Intersection& first,
                         Intersection& second) const
{
    GR_Vector2d const d1 = GetDirection();
    GR_Vector2d const d2 = other.GetDirection();
    double const j = Cross(d1, d2);

    if (j != 0.0)
    {
        GR_Vector2d const w = m_start - other.m_start;
        double p = Cross(d2, w);
        double q = Cross(d1, w);
        if (j < 0.0)
        {
            p = -p;
            q = -q;
        }
        double const d = std::fabs(j);
        // -1 before the start, 0 inside, 1 after the end.
        int const pClass = p < 0.0 ? -1 : (p > d ? 1 : 0);
        int const qClass = q < 0.0 ? -1 : (q > d ? 1 : 0);

        Intersection record;
        double gapSq = 0.0;
        if (pClass == 0 && qClass == 0)
        {
            record.first.ratio = RatioOf(p, d);
            record.second.ratio = RatioOf(q, d);
        }
        else if (qClass == 0)
        {
            record.first.ratio = pClass < 0 ? 0.0 : 1.0;
            gapSq = other.GetDistanceSq(pClass < 0 ? m_start : m_end, record.second.ratio);
        }
        else if (pClass == 0)
        {
            record.second.ratio = qClass < 0 ? 0.0 : 1.0;
            gapSq = GetDistanceSq(qClass < 0 ? other.m_start : other.m_end, record.first.ratio);
        }
        else
        {
            gapSq = MeasureGap(other, pClass > 0, record);
        }
        if (gapSq > largestSq)
            return 0;
        record.gapSq = gapSq;
        CompleteGapRecord(other, record);
        first = record;
        return 1;
    }

    if (d1.IsZero() || d2.IsZero())
        return 0;
    Intersection r0;
    r0.gapSq = MeasureGap(other, false, r0);
    if (r0.gapSq > largestSq)
        return 0;
    Intersection r1;
    r1.gapSq = MeasureGap(other, true, r1);
    CompleteGapRecord(other, r0);
    first = r0;
    if (r0.first.ratio == r1.first.ratio)
        return 1;
    CompleteGapRecord(other, r1);
    second = r1;
    return 2;
}

// ---------------------------------------------------------------------------
// Meeting-point records

void GR_Segment2d::Intersection::Swap()
{
    std::swap(first, second);
    gap = -gap;
}

GR_Vector2d const& GR_Segment2d::Intersection::GetVector(Direction k) const
{
    switch (k)
    {
    case FirstForward:
        return first.forward;
    case SecondBackward:
        return second.backward;
    case SecondForward:
        return second.forward;
    case GapVector:
        return gap;
    default:
        return first.backward;
    }
}

void GR_Segment2d::Intersection::AddDirection(Direction k) const
{
    GR_Vector2d const& v = GetVector(k);
    if (v.IsZero() || directionCount >= 4)
        return;
    GR_Vector2d::VectorLessSignedAngle const less;
    int i = directionCount;
    while (i > 0 && !less(GetVector(directionSlots[i - 1].direction), v))
    {
        directionSlots[i] = directionSlots[i - 1];
        --i;
    }
    directionSlots[i].direction = k;
    // The count has not grown yet: slot i + 1 exists when i < directionCount.
    directionSlots[i].aligned = i < directionCount && GetVector(directionSlots[i + 1].direction).IsAligned(v);
    ++directionCount;
}

void GR_Segment2d::Intersection::ComputeDirections() const
{
    directionCount = 0;
    if (gapSq > 0.0)
    {
        AddDirection(GapVector);
    }
    else
    {
        AddDirection(SecondForward);
        AddDirection(SecondBackward);
    }
    AddDirection(FirstForward);
    AddDirection(FirstBackward);
}

GR_Segment2d::Intersection::Direction
GR_Segment2d::Intersection::GetNextNonAlignedDirection(Direction k) const
{
    ComputeDirections();
    int held = -1;
    for (int i = 0; i < directionCount; ++i)
    {
        if (directionSlots[i].direction == k)
        {
            held = i;
            break;
        }
    }
    if (held < 0)
        return NoDirection;
    int i = held;
    while (i + 1 < directionCount && directionSlots[i].aligned)
        ++i;
    if (i + 1 < directionCount)
        return directionSlots[i + 1].direction;
    // Wrapping is refused when the whole ring is one direction.
    for (int j = 0; j < held; ++j)
    {
        if (!directionSlots[j].aligned)
            return directionSlots[0].direction;
    }
    return NoDirection;
}

namespace
{
bool IsOnSecondOrGap(GR_Segment2d::Intersection::Direction d)
{
    return d == GR_Segment2d::Intersection::SecondBackward ||
           d == GR_Segment2d::Intersection::SecondForward || d == GR_Segment2d::Intersection::GapVector;
}
} // namespace

bool GR_Segment2d::Intersection::IsLess(Intersection const& other) const
{
    double const r = first.ratio;
    double const o = other.first.ratio;
    if (r > o)
        return false;
    Direction const b = GetNextNonAlignedDirection(FirstBackward);
    if (!IsOnSecondOrGap(b))
        return false;
    if (o > r)
        return true;
    Direction const d = other.GetNextNonAlignedDirection(FirstBackward);
    if (!IsOnSecondOrGap(d))
        return true;
    return GR_Vector2d::VectorInBetweenAngle()(first.backward, GetVector(b), other.GetVector(d));
}

bool GR_Segment2d::Intersection::IsGreater(Intersection const& other) const
{
    double const r = first.ratio;
    double const o = other.first.ratio;
    if (o > r)
        return false;
    Direction const b = GetNextNonAlignedDirection(FirstForward);
    if (!IsOnSecondOrGap(b))
        return false;
    if (r > o)
        return true;
    Direction const d = other.GetNextNonAlignedDirection(FirstForward);
    if (!IsOnSecondOrGap(d))
        return true;
    return GR_Vector2d::VectorInBetweenAngle()(first.forward, GetVector(b), other.GetVector(d));
}

bool GR_Segment2d::Intersection::IsLessFrom() const
{
    if (!(gapSq > 0.0))
        return GetNextNonAlignedDirection(FirstBackward) == SecondBackward;
    Intersection swapped = *this;
    swapped.Swap();
    return swapped.GetNextNonAlignedDirection(GapVector) == FirstBackward;
}

bool GR_Segment2d::Intersection::IsGreaterFrom() const
{
    if (!(gapSq > 0.0))
        return GetNextNonAlignedDirection(FirstForward) == SecondBackward;
    Intersection swapped = *this;
    swapped.Swap();
    return swapped.GetNextNonAlignedDirection(GapVector) == FirstBackward;
}
