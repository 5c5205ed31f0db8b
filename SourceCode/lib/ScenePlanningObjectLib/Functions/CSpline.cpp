#include "CSpline.h"

#include "CDiscretizedCurve.h"
#include "CPersistentStore.h"
#include "SP_ClampInto.h"
#include "VS_Vector.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>

template <> unsigned short const CPersistentType<CSpline>::s_id = 300;
static CPersistentType<CSpline> s_splineType("SplineFunction");

namespace
{

// Halvings of the curve parameter when a frame is looked up on a segment: a bracket of 1/128.
constexpr int kBisectionSteps = 7;
// Halvings used when the cubic's roots miss [0, 1] through rounding.
constexpr int kFallbackBisectionSteps = 40;
// Distance within which a position picks a handle.
constexpr double kPickDistance = 0.1;
// Below this frame extent a tangent keeps its slope as given instead of being normalised to one frame.
constexpr double kTangentMinFrame = 0.03;

struct Segment
{
    C2DPoint p0, p1, p2, p3;
};

double Bezier(double a, double b, double c, double d, double t)
{
    double const u = 1.0 - t;
    return u * u * u * a + 3.0 * u * u * t * b + 3.0 * u * t * t * c + t * t * t * d;
}

C2DPoint Bezier(Segment const& s, double t)
{
    return C2DPoint(Bezier(s.p0.x, s.p1.x, s.p2.x, s.p3.x, t), Bezier(s.p0.y, s.p1.y, s.p2.y, s.p3.y, t));
}

Segment SegmentOf(CSplinePoint const& p, CSplinePoint const& q)
{
    return Segment{p.m_position, p.m_rightControlPoint.m_position, q.m_leftControlPoint.m_position,
                   q.m_position};
}

// The bracket [k/128, (k+1)/128] the bisection of a segment's frame curve ends in, found without its chain
// of seven dependent evaluations when a guess is right: the bisection's path to bracket k is fixed by k's
// bits, so the guess holds exactly when the frame curve at each of the seven midpoints on that path lies on
// the side the path takes. Those seven evaluations do not wait for one another. The guess is where the frame
// would sit if the frame curve were straight between the keys, which it is when the handles lie at thirds of
// the segment (new keys, converted curves); -1 when the guess is not the bisection's bracket.
int GuessedBracket(Segment const& s, double frame)
{
    constexpr int kBrackets = 1 << kBisectionSteps;
    double const span = s.p3.x - s.p0.x;
    if (!(span > 0.0))
        return -1;
    double const u = (frame - s.p0.x) / span * kBrackets;
    if (!(u >= 0.0 && u < kBrackets))
        return -1;
    int const k = int(u);
    bool holds = true;
    for (int level = kBisectionSteps - 1; level >= 0; --level)
    {
        // The midpoint tested at this depth of the path, and the side the path takes there.
        int const mid = ((k >> level) | 1) << level;
        bool const right = (k >> level & 1) != 0;
        double const tm = double(mid) / kBrackets;
        bool const past = Bezier(s.p0.x, s.p1.x, s.p2.x, s.p3.x, tm) > frame;
        holds = holds && past != right;
    }
    return holds ? k : -1;
}

C2DPoint Lerp(C2DPoint const& a, C2DPoint const& b, double t)
{
    return C2DPoint(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
}

// Pulls handle h along its line from key k until its frame lies within [lo, hi].
void PullIntoRange(C2DPoint& h, C2DPoint const& k, double lo, double hi)
{
    double bound = h.x;
    if (h.x < lo)
        bound = lo;
    else if (h.x > hi)
        bound = hi;
    else
        return;
    if (h.x != k.x)
        h.y = k.y + (h.y - k.y) * (bound - k.x) / (h.x - k.x);
    h.x = bound;
}

} // namespace

// ---------------------------------------------------------------- CSplinePoint

void CSplinePoint::Offset(double dx, double dy, double scale)
{
    CFunctionPoint::Offset(dx, dy, scale);
    for (CUIControlPoint* h : {&m_leftControlPoint, &m_rightControlPoint})
    {
        h->m_position.x += dx;
        if (scale != 1.0)
            h->m_position.y *= scale;
        else
            h->m_position.y += dy;
    }
}

void CSplinePoint::Load(CPersistentStore& store)
{
    CFunctionPoint::Load(store);
    m_rightControlPoint.Load(store);
    m_leftControlPoint.Load(store);
}

void CSplinePoint::Store(CPersistentStore& store) const
{
    CFunctionPoint::Store(store);
    m_rightControlPoint.Store(store);
    m_leftControlPoint.Store(store);
}

void CSplinePoint::SetKeyPointValue(double frame, double value, C2DPoint const& tangent)
{
    m_position.SetPoint(frame, value);
    double tx = tangent.x;
    double ty = tangent.y;
    if (tx < 0.0)
    {
        tx = -tx;
        ty = -ty;
    }
    if (tx > kTangentMinFrame)
    {
        ty = ty / tx;
        tx = 1.0;
    }
    m_leftControlPoint.m_position.SetPoint(frame - tx, value - ty);
    m_rightControlPoint.m_position.SetPoint(frame + tx, value + ty);
}

// ---------------------------------------------------------------- CSpline

CSpline::CSpline() = default;

CSpline::CSpline(float defaultValue) : CFunctionBase(defaultValue) {}

CSpline::CSpline(float defaultValue, short frame, double value) : CFunctionBase(defaultValue)
{
    auto* p = new CSplinePoint();
    p->m_position.SetPoint(frame, value);
    p->m_leftControlPoint = CUIControlPoint(p->m_position, 0);
    p->m_rightControlPoint = CUIControlPoint(p->m_position, 1);
    m_pointList.push_back(p);
}

CSpline::CSpline(float defaultValue, short frame0, double value0, short frame1, double value1,
                 bool flatHandles)
    : CFunctionBase(defaultValue)
{
    int const d = flatHandles ? 0 : (frame1 - frame0) / 3;
    auto* p = new CSplinePoint();
    p->m_position.SetPoint(frame0, value0);
    p->m_leftControlPoint = CUIControlPoint(C2DPoint(frame0 - d, value0), 0);
    p->m_rightControlPoint = CUIControlPoint(C2DPoint(frame0 + d, value0), 1);
    auto* q = new CSplinePoint();
    q->m_position.SetPoint(frame1, value1);
    q->m_pointNumber = 1;
    q->m_leftControlPoint = CUIControlPoint(C2DPoint(frame1 - d, value1), 2);
    q->m_rightControlPoint = CUIControlPoint(C2DPoint(frame1 + d, value1), 3);
    m_pointList.push_back(p);
    m_pointList.push_back(q);
}

void CSpline::Reshape(short shape)
{
    // Segment by segment along the list: looking each key up by its number again would make reshaping a
    // long function quadratic in its keys.
    for (auto p = m_pointList.begin(); p != m_pointList.end() && std::next(p) != m_pointList.end(); ++p)
        ReshapeOneSegment(shape, p, std::next(p));
}

void CSpline::ReshapeOneSegment(short key, short shape)
{
    if (m_pointList.size() < 2)
        return;
    int index = IndexOfNumber(key);
    if (index < 0)
        return;
    if (size_t(index) + 1 == m_pointList.size())
        --index;
    auto const p = m_pointList.begin() + std::ptrdiff_t(index);
    ReshapeOneSegment(shape, p, std::next(p));
}

void CSpline::ReshapeOneSegment(short shape, PointList::iterator first, PointList::iterator second)
{
    auto* p = static_cast<CSplinePoint*>(*first);
    auto* q = static_cast<CSplinePoint*>(*second);
    double const pf = p->Frame(), pv = p->Value(), qf = q->Frame(), qv = q->Value();
    double const dx = qf - pf;
    double const dy = qv - pv;
    C2DPoint right;
    C2DPoint left;
    switch (shape)
    {
    case 0:
        right.SetPoint(pf + dx / 3.0, pv + dy / 3.0);
        left.SetPoint(qf - dx / 3.0, qv - dy / 3.0);
        break;
    case 1:
        right.SetPoint(pf + dx / 4.0, pv);
        left.SetPoint(qf - dx / 4.0, qv);
        break;
    case 2:
        right.SetPoint(pf + dx / 2.0, pv);
        left.SetPoint(qf - dx / 2.0, qv);
        break;
    case 3:
        right.SetPoint(pf, qv);
        left.SetPoint(0.9 * pf + 0.1 * qf, qv);
        break;
    case 4:
        right.SetPoint(0.1 * pf + 0.9 * qf, pv);
        left.SetPoint(qf, pv);
        break;
    case 5:
        right.SetPoint(pf, pv + dy / 4.0);
        left.SetPoint(qf, qv - dy / 4.0);
        break;
    case 6:
        right.SetPoint(pf, pv + dy / 2.0);
        left.SetPoint(qf, qv - dy / 2.0);
        break;
    default:
        // No other ease preset exists.
        return;
    }
    p->m_rightControlPoint.m_position = right;
    q->m_leftControlPoint.m_position = left;
}

void CSpline::ReshapeConstant(double value)
{
    for (size_t i = 0; i < m_pointList.size(); ++i)
    {
        CSplinePoint* p = SplineAt(i);
        p->m_position.y = value;
        if (i > 0)
            p->m_leftControlPoint.m_position.y = value;
        if (i + 1 < m_pointList.size())
            p->m_rightControlPoint.m_position.y = value;
    }
}

void CSpline::ReshapeConstantOneSegment(short key, double value)
{
    int const index = IndexOfNumber(key);
    if (index < 0 || size_t(index) + 1 >= m_pointList.size())
        return;
    CSplinePoint* p = SplineAt(size_t(index));
    CSplinePoint* q = SplineAt(size_t(index) + 1);
    p->m_position.y = value;
    p->m_rightControlPoint.m_position.y = value;
    q->m_position.y = value;
    q->m_leftControlPoint.m_position.y = value;
}

CUIControlPoint* CSpline::GetControlPoint(short id)
{
    for (size_t i = 0; i < m_pointList.size(); ++i)
    {
        CSplinePoint* p = SplineAt(i);
        if (p->m_leftControlPoint.m_controlPointID == id)
            return &p->m_leftControlPoint;
        if (p->m_rightControlPoint.m_controlPointID == id)
            return &p->m_rightControlPoint;
    }
    return nullptr;
}

int CSpline::IndexOfHandle(short id) const
{
    for (size_t i = 0; i < m_pointList.size(); ++i)
    {
        CSplinePoint const* p = SplineAt(i);
        if (p->m_leftControlPoint.m_controlPointID == id || p->m_rightControlPoint.m_controlPointID == id)
            return int(i);
    }
    return -1;
}

short CSpline::GetControlPointID(double frame, double value)
{
    auto near = [&](CUIControlPoint const& h)
    {
        return std::fabs(h.m_position.x - frame) < kPickDistance &&
               std::fabs(h.m_position.y - value) < kPickDistance;
    };
    for (size_t i = 0; i < m_pointList.size(); ++i)
    {
        CSplinePoint const* p = SplineAt(i);
        if (near(p->m_leftControlPoint))
            return p->m_leftControlPoint.m_controlPointID;
        if (near(p->m_rightControlPoint))
            return p->m_rightControlPoint.m_controlPointID;
    }
    return 0;
}

C2DPoint CSpline::MoveControlPoint(short id, enPointMode mode, double frame, double value)
{
    int const index = IndexOfHandle(id);
    if (index < 0)
        return C2DPoint(-1.0, -1.0);
    size_t const k = size_t(index);
    CSplinePoint* key = SplineAt(k);
    CSplinePoint* previous = k > 0 ? SplineAt(k - 1) : nullptr;
    CSplinePoint* next = k + 1 < m_pointList.size() ? SplineAt(k + 1) : nullptr;
    bool const inner = previous && next;
    bool const right = (id & 1) != 0;
    CUIControlPoint& moved = right ? key->m_rightControlPoint : key->m_leftControlPoint;
    CUIControlPoint& opposite = right ? key->m_leftControlPoint : key->m_rightControlPoint;
    // The outer handle of an end key has no neighbour on its side: it is bounded by its key only.
    double const inf = std::numeric_limits<double>::infinity();
    double const rightLo = key->Frame();
    double const rightHi = next ? next->m_leftControlPoint.m_position.x : inf;
    double const leftLo = previous ? previous->m_rightControlPoint.m_position.x : -inf;
    double const leftHi = key->Frame();
    double const movedLo = right ? rightLo : leftLo;
    double const movedHi = right ? rightHi : leftHi;
    double const oppositeLo = right ? leftLo : rightLo;
    double const oppositeHi = right ? leftHi : rightHi;

    if (mode != PointModeG0 && mode != PointModeG1 && mode != PointModeC1)
        return inner ? C2DPoint(frame, value) : C2DPoint(-1.0, -1.0);
    frame = std::max(frame, movedLo);
    frame = std::min(frame, movedHi);
    C2DPoint const k0 = key->m_position;
    if (!inner || mode == PointModeG0)
    {
        moved.m_position.SetPoint(frame, value);
        return moved.m_position;
    }
    if (mode == PointModeG1)
    {
        double const a = frame - k0.x;
        double const b = value - k0.y;
        double const l = std::sqrt(a * a + b * b);
        if (l != 0.0)
        {
            double const ox = opposite.m_position.x - k0.x;
            double const oy = opposite.m_position.y - k0.y;
            double const length = std::sqrt(ox * ox + oy * oy);
            opposite.m_position.SetPoint(k0.x - a * length / l, k0.y - b * length / l);
        }
        PullIntoRange(opposite.m_position, k0, oppositeLo, oppositeHi);
        moved.m_position.SetPoint(frame, value);
        return moved.m_position;
    }
    // C1: the opposite handle mirrors the moved one, then both take the shorter length.
    opposite.m_position.SetPoint(2.0 * k0.x - frame, 2.0 * k0.y - value);
    PullIntoRange(opposite.m_position, k0, oppositeLo, oppositeHi);
    VS_Vector const movedOffset(float(frame - k0.x), float(value - k0.y), 0.0f);
    VS_Vector const oppositeOffset(float(opposite.m_position.x - k0.x), float(opposite.m_position.y - k0.y),
                                   0.0f);
    float const length = std::min(movedOffset.Magnitude(), oppositeOffset.Magnitude());
    VS_Vector const m = movedOffset.Normalize() * length;
    VS_Vector const o = oppositeOffset.Normalize() * length;
    moved.m_position.SetPoint(k0.x + double(m.x), k0.y + double(m.y));
    opposite.m_position.SetPoint(k0.x + double(o.x), k0.y + double(o.y));
    return moved.m_position;
}

void CSpline::FindQuadRealRoots(double a, double b, double c, double& r1, double& r2, int& count)
{
    double const s = b >= 0.0 ? -1.0 : 1.0;
    double const q = -0.5 * (b + s * std::sqrt(std::max(0.0, b * b - 4.0 * a * c)));
    r1 = q / a;
    r2 = c / q;
    count = 2;
}

void CSpline::FindCubicRealRoots(double a, double b, double c, double d, double& r1, double& r2, double& r3,
                                 int& count)
{
    double const B = b / a;
    double const C = c / a;
    double const D = d / a;
    double const Q = (B * B - 3.0 * C) / 9.0;
    double const R = (2.0 * B * B * B - 9.0 * B * C + 27.0 * D) / 54.0;
    double const Q3 = Q * Q * Q;
    if (Q3 > R * R)
    {
        double const theta = std::acos(SP_ClampInto(R / std::sqrt(Q3), -1.0, 1.0));
        double const m = -2.0 * std::sqrt(Q);
        r1 = m * std::cos(theta / 3.0) - B / 3.0;
        r2 = m * std::cos((theta + 2.0 * std::numbers::pi) / 3.0) - B / 3.0;
        r3 = m * std::cos((theta - 2.0 * std::numbers::pi) / 3.0) - B / 3.0;
        count = 3;
        return;
    }
    double const sign = R >= 0.0 ? 1.0 : -1.0;
    double const A = -sign * std::cbrt(std::fabs(R) + std::sqrt(R * R - Q3));
    double const E = A != 0.0 ? Q / A : 0.0;
    r1 = A + E - B / 3.0;
    count = 1;
}

double CSpline::FindParameter(CSplinePoint* p, CSplinePoint* q, double frame)
{
    double const x0 = p->Frame();
    double const x1 = p->m_rightControlPoint.m_position.x;
    double const x2 = q->m_leftControlPoint.m_position.x;
    double const x3 = q->Frame();
    double const c3 = 3.0 * (x1 - x2) + x3 - x0;
    double const c2 = 3.0 * (x0 - 2.0 * x1 + x2);
    double const c1 = 3.0 * (x1 - x0);
    double const c0 = x0 - frame;
    double roots[3] = {0.0, 0.0, 0.0};
    int count = 0;
    if (c3 != 0.0)
        FindCubicRealRoots(c3, c2, c1, c0, roots[0], roots[1], roots[2], count);
    else if (c2 != 0.0)
        FindQuadRealRoots(c2, c1, c0, roots[0], roots[1], count);
    else
    {
        roots[0] = c1 != 0.0 ? -c0 / c1 : c0;
        count = 1;
    }
    for (int i = 0; i < count; ++i)
        if (roots[i] >= 0.0 && roots[i] <= 1.0)
            return roots[i];
    // Rounding left no root inside the segment: search the parameter directly.
    Segment const s = SegmentOf(*p, *q);
    double t0 = 0.0;
    double t1 = 1.0;
    for (int i = 0; i < kFallbackBisectionSteps; ++i)
    {
        double const tm = t0 + (t1 - t0) / 2.0;
        if (Bezier(s.p0.x, s.p1.x, s.p2.x, s.p3.x, tm) > frame)
            t1 = tm;
        else
            t0 = tm;
    }
    return t0;
}

void CSpline::SetControlPoints(double t, CSplinePoint* p, CSplinePoint* m, CSplinePoint* q,
                               bool adjustNeighbours)
{
    Segment const s = SegmentOf(*p, *q);
    C2DPoint const a0 = Lerp(s.p0, s.p1, t);
    C2DPoint const a1 = Lerp(s.p1, s.p2, t);
    C2DPoint const a2 = Lerp(s.p2, s.p3, t);
    C2DPoint const c0 = Lerp(a0, a1, t);
    C2DPoint const c1 = Lerp(a1, a2, t);
    m->m_leftControlPoint.m_position = c0;
    m->m_rightControlPoint.m_position = c1;
    if (adjustNeighbours)
    {
        p->m_rightControlPoint.m_position = a0;
        q->m_leftControlPoint.m_position = a2;
    }
}

void CSpline::AddPoint(bool linearHandles, bool constant, double frame, double value, bool adjustNeighbours)
{
    size_t nextIndex = 0;
    for (; nextIndex < m_pointList.size(); ++nextIndex)
    {
        if (m_pointList[nextIndex]->Frame() == frame)
            return;
        if (m_pointList[nextIndex]->Frame() > frame)
            break;
    }
    CSplinePoint* previous = nextIndex > 0 ? SplineAt(nextIndex - 1) : nullptr;
    CSplinePoint* next = nextIndex < m_pointList.size() ? SplineAt(nextIndex) : nullptr;
    auto* point = new CSplinePoint();
    point->m_position.SetPoint(frame, value);
    point->m_constant = constant;
    C2DPoint const at = point->m_position;
    if (linearHandles || (!previous && !next))
    {
        point->m_leftControlPoint.m_position = at;
        point->m_rightControlPoint.m_position = at;
    }
    else if (previous && next)
    {
        SetControlPoints(FindParameter(previous, next, frame), previous, point, next, adjustNeighbours);
    }
    else if (previous)
    {
        double const dx = (at.x - previous->Frame()) / 3.0;
        double const dy = (at.y - previous->Value()) / 3.0;
        point->m_leftControlPoint.m_position.SetPoint(at.x - dx, at.y - dy);
        previous->m_rightControlPoint.m_position.SetPoint(previous->Frame() + dx, previous->Value() + dy);
    }
    else
    {
        double const dx = (next->Frame() - at.x) / 3.0;
        double const dy = (next->Value() - at.y) / 3.0;
        point->m_rightControlPoint.m_position.SetPoint(at.x + dx, at.y + dy);
        next->m_leftControlPoint.m_position.SetPoint(next->Frame() - dx, next->Value() - dy);
    }
    m_pointList.insert(m_pointList.begin() + std::ptrdiff_t(nextIndex), point);
    Resequence();
}

void CSpline::RemovePoint(short number)
{
    int const index = RemoveNumberedPoint(number);
    if (index < 0)
        return;
    // The later keys' handle ids follow their new numbers.
    for (size_t i = size_t(index); i < m_pointList.size(); ++i)
    {
        CSplinePoint* p = SplineAt(i);
        p->m_leftControlPoint.m_controlPointID = short(p->m_leftControlPoint.m_controlPointID - 2);
        if (i + 1 < m_pointList.size())
            p->m_rightControlPoint.m_controlPointID = short(p->m_leftControlPoint.m_controlPointID + 1);
    }
}

CFunctionBase* CSpline::Duplicate(bool withPoints)
{
    auto* copy = new CSpline();
    copy->MakeCopy(this, withPoints);
    return copy;
}

void CSpline::MakeCopy(CFunctionBase* source, bool withPoints)
{
    clearAllPoints();
    if (!withPoints || !source || source == this)
        return;
    m_neverCreateConstantKeyFrame = !source->CanCreateConstantKeyFrame();
    for (CFunctionPoint const* p : source->Points())
    {
        if (auto const* spline = dynamic_cast<CSplinePoint const*>(p))
            m_pointList.push_back(new CSplinePoint(*spline));
        else
        {
            // Keys of a kind without handles come over with their handles on the key.
            auto* point = new CSplinePoint();
            point->Convert(*p);
            point->SetKeyPointValue(p->Frame(), p->Value(), C2DPoint());
            point->m_leftControlPoint.m_controlPointID = short(2 * p->m_pointNumber);
            point->m_rightControlPoint.m_controlPointID = short(2 * p->m_pointNumber + 1);
            m_pointList.push_back(point);
        }
    }
    m_defaultValue = source->getDefaultValue();
}

void CSpline::GetSegmentAt(int lo, int hi, double frame, C2DPoint& before, C2DPoint& after)
{
    size_t const n = m_pointList.size();
    if (n == 0)
    {
        before = after = C2DPoint(frame, m_defaultValue);
        return;
    }
    if (n == 1)
    {
        CFunctionPoint const* p = m_pointList.front();
        before = after = C2DPoint(frame, frame < p->Frame() ? double(m_defaultValue) : p->Value());
        return;
    }
    Segment const s = SegmentOf(*SplineAt(size_t(lo)), *SplineAt(size_t(hi)));
    if (int const k = GuessedBracket(s, frame); k >= 0)
    {
        before = Bezier(s, double(k) / (1 << kBisectionSteps));
        after = Bezier(s, double(k + 1) / (1 << kBisectionSteps));
        return;
    }
    double t0 = 0.0;
    double t1 = 1.0;
    for (int i = 0; i < kBisectionSteps; ++i)
    {
        double const tm = t0 + (t1 - t0) / 2.0;
        bool const past = Bezier(s.p0.x, s.p1.x, s.p2.x, s.p3.x, tm) > frame;
        t1 = past ? tm : t1;
        t0 = past ? t0 : tm;
    }
    before = Bezier(s, t0);
    after = Bezier(s, t1);
}

double CSpline::CurveValue(int lo, int hi, double frame)
{
    if (std::optional<double> const outside = ValueOutsideSegment(lo, hi, frame))
        return *outside;
    C2DPoint before;
    C2DPoint after;
    GetSegmentAt(lo, hi, frame, before, after);
    if (after.x < frame)
        return after.y;
    if (frame < before.x)
        return before.y;
    if (after.x == before.x)
        return before.y;
    return before.y + (after.y - before.y) * (frame - before.x) / (after.x - before.x);
}

C2DPoint CSpline::GetTangentAtFrame(int lo, int hi, double frame)
{
    int const n = int(m_pointList.size());
    if (lo < 0 || hi >= n || hi != lo + 1)
        return C2DPoint();
    C2DPoint before;
    C2DPoint after;
    GetSegmentAt(lo, hi, frame, before, after);
    if (before.x <= frame && frame <= after.x && before != after)
    {
        double const dx = after.x - before.x;
        double const dy = after.y - before.y;
        double const l = std::sqrt(dx * dx + dy * dy);
        return C2DPoint(dx / l, dy / l);
    }
    return C2DPoint();
}

void CSpline::DiscretizeCurve(CDiscretizedCurve& curve, double resolution)
{
    curve.ClearAll();
    if (m_pointList.empty())
    {
        AddNewCurvePoint(curve, 0.0, m_defaultValue, true);
        return;
    }
    CFunctionPoint const* first = m_pointList.front();
    if (first->Frame() > 0.0)
        AddNewCurvePoint(curve, 0.0, first->Value(), true);
    AddNewCurvePoint(curve, first->Frame(), first->Value(), first->m_constant);
    for (size_t i = 0; i + 1 < m_pointList.size(); ++i)
    {
        CSplinePoint const* p = SplineAt(i);
        CSplinePoint const* q = SplineAt(i + 1);
        Segment s = SegmentOf(*p, *q);
        // The samples keep the curve a function of the frame: handles are limited to their segment.
        if (s.p1.x > s.p3.x)
        {
            if (s.p1.x != s.p0.x)
                s.p1.y = s.p0.y + (s.p1.y - s.p0.y) * (s.p3.x - s.p0.x) / (s.p1.x - s.p0.x);
            s.p1.x = s.p3.x;
        }
        s.p1.x = std::max(s.p1.x, s.p0.x);
        if (s.p2.x < s.p0.x)
        {
            if (s.p2.x != s.p3.x)
                s.p2.y = s.p3.y + (s.p2.y - s.p3.y) * (s.p0.x - s.p3.x) / (s.p2.x - s.p3.x);
            s.p2.x = s.p0.x;
        }
        s.p2.x = std::min(s.p2.x, s.p3.x);
        for (int k = 1; k <= resolution; ++k)
        {
            double const t = double(k) / resolution;
            bool const last = double(k) == resolution;
            if (p->m_constant)
            {
                if (last)
                    AddNewCurvePoint(curve, q->Frame(), q->Value(), q->m_constant);
                else
                    AddNewCurvePoint(curve, Bezier(s.p0.x, s.p1.x, s.p2.x, s.p3.x, t), p->Value(), true);
            }
            else
            {
                C2DPoint const b = Bezier(s, t);
                AddNewCurvePoint(curve, b.x, b.y, false);
            }
        }
    }
}

void CSpline::AddNewCurvePoint(CDiscretizedCurve& curve, double frame, double value, bool constant)
{
    curve.AppendCurvePoint(CCurvePoint(frame, value, constant));
}

void CSpline::MovePoint(short number, double& value, double& frame)
{
    CFunctionPoint* found = GetFunctionPoint(number);
    if (!found)
        return;
    auto* p = static_cast<CSplinePoint*>(found);
    double const delta = value - p->Value();
    p->m_position.y = value;
    p->m_leftControlPoint.m_position.y += delta;
    p->m_rightControlPoint.m_position.y += delta;
    frame = p->Frame();
}

void CSpline::SetConstantKeyFrame(short number, bool constant)
{
    if (CFunctionPoint* p = GetFunctionPoint(number))
        p->m_constant = constant;
}

short CSpline::DuplicatePoint(int from, int to, bool keyAtSource)
{
    short const number = CFunctionBase::DuplicatePoint(from, to, keyAtSource);
    short const sourceIndex = GetKeyPointNumber(from);
    short const targetIndex = GetKeyPointNumber(to);
    // Without a key at the source there are no handle offsets to copy: the target keeps its handles.
    if (sourceIndex >= 0 && targetIndex >= 0)
    {
        CSplinePoint const* source = SplineAt(size_t(sourceIndex));
        CSplinePoint* target = SplineAt(size_t(targetIndex));
        C2DPoint const s = source->m_position;
        C2DPoint const t = target->m_position;
        target->m_leftControlPoint.m_position.SetPoint(t.x + source->m_leftControlPoint.m_position.x - s.x,
                                                       t.y + source->m_leftControlPoint.m_position.y - s.y);
        target->m_rightControlPoint.m_position.SetPoint(t.x + source->m_rightControlPoint.m_position.x - s.x,
                                                        t.y + source->m_rightControlPoint.m_position.y - s.y);
    }
    Resequence();
    return number;
}

void CSpline::MakeCopyFromValues(std::vector<double>& values, int firstFrame, int count, bool flatHandles)
{
    clearAllPoints();
    count = std::min(count, int(values.size()));
    if (count <= 0)
        return;
    int const d = flatHandles ? 0 : (count - 1) / 3;
    m_pointList.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
    {
        auto* p = new CSplinePoint();
        double const frame = firstFrame + i;
        double const value = values[size_t(i)];
        p->m_position.SetPoint(frame, value);
        // Inner keys get their handles on the key.
        p->m_leftControlPoint.m_position = p->m_position;
        p->m_rightControlPoint.m_position = p->m_position;
        if (i == 0)
            p->m_rightControlPoint.m_position.SetPoint(frame + d, value);
        if (i == count - 1)
            p->m_leftControlPoint.m_position.SetPoint(frame - d, value);
        m_pointList.push_back(p);
    }
    Resequence();
}

void CSpline::Convert(CFunctionBase const& source)
{
    if (&source == this)
        return;
    clearAllPoints();
    // ValueAt is not const: the slopes are asked of the source through a non-const view of it.
    auto& from = const_cast<CFunctionBase&>(source);
    short k = 0;
    for (CFunctionPoint const* p : source.Points())
    {
        auto* point = new CSplinePoint();
        point->Convert(*p);
        point->m_pointNumber = k;
        point->m_leftControlPoint.m_controlPointID = short(2 * k);
        point->m_rightControlPoint.m_controlPointID = short(2 * k + 1);
        m_pointList.push_back(point);
        ++k;
    }
    for (size_t i = 1; i < m_pointList.size(); ++i)
    {
        CSplinePoint* p = SplineAt(i - 1);
        CSplinePoint* q = SplineAt(i);
        double const m = (q->Frame() - p->Frame()) / 3.0;
        double const sP = 2.0 * (from.ValueAt(p->Frame() + 0.5) - p->Value());
        double const sK = 2.0 * (q->Value() - from.ValueAt(q->Frame() - 0.5));
        p->m_rightControlPoint.m_position.SetPoint(p->Frame() + m, p->Value() + sP * m);
        q->m_leftControlPoint.m_position.SetPoint(q->Frame() - m, q->Value() - sK * m);
    }
}
