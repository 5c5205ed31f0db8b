#include "CCatmullCurve.h"

#include "CDiscretizedCurve.h"
#include "CFunctionBase.h"
#include "CPersistentStore.h"
#include "SP_FunctionPrefs.h"

#include <algorithm>
#include <cmath>

template <> unsigned short const CPersistentType<CCatmullCurve>::s_id = 301;
static CPersistentType<CCatmullCurve> s_catmullCurveType("CatmullCurve");

namespace
{

// Files up to this version hold an unused double after the point list.
constexpr int kVersionLastWithUnusedDouble = 31;
// Files before this version hold no constant-Z flag.
constexpr int kVersionConstantZ = 52;
// Samples per segment of the velocity function when frames are looked up from its values.
constexpr double kVelocityResolution = 35.0;
// Below this change of the velocity over a span the distance share is taken as the time share.
constexpr double kMinVelocityChange = 0.000001;

struct Vec3
{
    double x = 0.0, y = 0.0, z = 0.0;
};

Vec3 Of(C3DPoint const& p)
{
    return Vec3{p.x, p.y, p.z};
}

Vec3 Sub(Vec3 const& a, Vec3 const& b)
{
    return Vec3{a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3 Add(Vec3 const& a, Vec3 const& b)
{
    return Vec3{a.x + b.x, a.y + b.y, a.z + b.z};
}

Vec3 Mul(Vec3 const& a, double s)
{
    return Vec3{a.x * s, a.y * s, a.z * s};
}

C3DPoint BlendFloat(C3DPoint const& a, C3DPoint const& b, float x)
{
    return C3DPoint(a.x * (1.0f - x) + b.x * x, a.y * (1.0f - x) + b.y * x, a.z * (1.0f - x) + b.z * x);
}

} // namespace

// ---------------------------------------------------------------- CCatmullPoint

CCatmullPoint::CCatmullPoint() : CCatmullPoint(false, false) {}

CCatmullPoint::CCatmullPoint(bool lockedInSpace, bool lockedInTime)
    : C3DFunctionPoint(lockedInSpace, lockedInTime)
{
    SP_FunctionPrefs const prefs = SP_FunctionPrefs::Current();
    m_tension = prefs.tension;
    m_continuity = prefs.continuity;
    m_bias = prefs.bias;
}

CCatmullPoint::CCatmullPoint(bool lockedInSpace, bool lockedInTime, float tension, float continuity,
                             float bias)
    : C3DFunctionPoint(lockedInSpace, lockedInTime), m_tension(tension), m_continuity(continuity),
      m_bias(bias)
{
}

void CCatmullPoint::Load(CPersistentStore& store)
{
    C3DFunctionPoint::Load(store);
    store >> m_tension >> m_continuity >> m_bias;
}

void CCatmullPoint::Store(CPersistentStore& store) const
{
    C3DFunctionPoint::Store(store);
    store << m_tension << m_continuity << m_bias;
}

// ---------------------------------------------------------------- CCatmullCurve

CCatmullCurve::CCatmullCurve() : C3DFunction(false, C3DPoint()) {}

CCatmullCurve::CCatmullCurve(C3DPoint const& defaultValue, CFunctionBox* velocity)
    : C3DFunction(false, defaultValue), m_velocity(velocity)
{
}

CCatmullCurve::CCatmullCurve(C3DPoint const& defaultValue, short frame0, C3DPoint const& position0,
                             short frame1, C3DPoint const& position1, CFunctionBox* velocity,
                             bool depthLocked)
    : C3DFunction(depthLocked, defaultValue), m_velocity(velocity)
{
    auto* p = new CCatmullPoint(true, true);
    p->m_frame = frame0;
    p->m_position = position0;
    auto* q = new CCatmullPoint(true, true);
    q->m_frame = frame1;
    q->m_position = position1;
    q->m_pointNumber = 1;
    m_pointList.push_back(p);
    m_pointList.push_back(q);
}

CCatmullCurve::CCatmullCurve(C3DPoint const& defaultValue, short frame0, C3DPoint const& position0,
                             CFunctionBox* velocity)
    : C3DFunction(false, defaultValue), m_velocity(velocity)
{
    auto* p = new CCatmullPoint(true, true);
    p->m_frame = frame0;
    p->m_position = position0;
    m_pointList.push_back(p);
}

CCatmullCurve::~CCatmullCurve() = default;

void CCatmullCurve::Load(CPersistentStore& store)
{
    C3DFunction::Load(store);
    if (store.GetFileVersion() <= kVersionLastWithUnusedDouble)
    {
        double unused = 0.0;
        store >> unused;
    }
    m_constantZ = false;
    if (store.GetFileVersion() >= kVersionConstantZ)
        store >> m_constantZ;
    m_dirty = true;
}

void CCatmullCurve::Store(CPersistentStore& store) const
{
    C3DFunction::Store(store);
    store << m_constantZ;
}

CFunctionBase* CCatmullCurve::GetVelocity() const
{
    return m_velocity ? m_velocity->Get() : nullptr;
}

C3DFunction* CCatmullCurve::Duplicate(bool withPoints)
{
    auto* copy = new CCatmullCurve();
    if (withPoints)
    {
        copy->m_velocity = m_velocity;
        copy->MakeCopy(this);
    }
    copy->m_resolution = m_resolution;
    copy->m_constantZ = m_constantZ;
    copy->m_dirty = true;
    return copy;
}

void CCatmullCurve::MakeCopy(C3DFunction* source)
{
    if (!source || source == this)
        return;
    clearAllPoints();
    for (C3DFunctionPoint const* p : source->GetPointList())
    {
        if (auto const* catmull = dynamic_cast<CCatmullPoint const*>(p))
            m_pointList.push_back(new CCatmullPoint(*catmull));
        else
        {
            auto* point = new CCatmullPoint();
            point->CopyBaseFields(*p);
            m_pointList.push_back(point);
        }
    }
    m_depthLocked = source->IsDepthLocked();
    m_resolution = source->GetFunctionResolution();
    m_defaultValue = source->getDefaultValue();
    m_discretizedCurve.MakeCopy(source->GetDiscretizedCurve());
    m_dirty = true;
}

void CCatmullCurve::MakeCopyFromPoints(std::vector<C3DPoint> const& positions, int firstFrame, int count,
                                       CFunctionBox* velocity)
{
    clearAllPoints();
    m_velocity = velocity;
    count = std::min(count, int(positions.size()));
    m_pointList.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
    {
        auto* p = new CCatmullPoint(true, true, 0.0f, 0.0f, 0.0f);
        p->m_pointNumber = short(i);
        p->m_position = positions[size_t(i)];
        p->m_frame = firstFrame + i;
        m_pointList.push_back(p);
    }
    if (!m_pointList.empty())
    {
        SP_FunctionPrefs const prefs = SP_FunctionPrefs::Current();
        for (CCatmullPoint* p : {CatmullAt(0), CatmullAt(m_pointList.size() - 1)})
        {
            p->SetTension(prefs.tension);
            p->SetContinuity(prefs.continuity);
            p->SetBias(prefs.bias);
        }
    }
    m_dirty = true;
    Resequence();
}

void CCatmullCurve::SetConstantInterval(short number, double, bool constant)
{
    int const index = IndexOfNumber(number);
    if (index < 0)
        return;
    m_pointList[size_t(index)]->m_constantInterval = constant;
    m_dirty = true;
}

bool CCatmullCurve::IsOKToAddPoint(C3DPoint const&, double frame, PointList::iterator& where)
{
    where = m_pointList.end();
    for (auto it = m_pointList.begin(); it != m_pointList.end(); ++it)
    {
        if ((*it)->m_frame == frame)
            return false;
        if ((*it)->m_frame > frame)
        {
            where = it;
            return true;
        }
    }
    return true;
}

void CCatmullCurve::AddPoint(bool constant, C3DPoint const& position, double frame, short& number,
                             bool lockedInTime, bool skipIfOnPath, double tolerance)
{
    PointList::iterator where;
    if (!IsOKToAddPoint(position, frame, where))
        return;
    if (skipIfOnPath)
    {
        C3DPoint const v = ValueAt(frame);
        // Compared in single precision, as the positions are held.
        float const limit = float(tolerance);
        if (limit > std::fabs(v.x - position.x) && limit > std::fabs(v.y - position.y) &&
            limit > std::fabs(v.z - position.z))
            return;
        // Evaluating may have given motion points new frames: find the place again.
        if (!IsOKToAddPoint(position, frame, where))
            return;
    }
    auto* point = new CCatmullPoint();
    point->m_position = position;
    point->m_frame = frame;
    point->m_constantInterval = constant;
    point->m_lockedInTime = lockedInTime;
    InsertNumbered(where, point);
    number = point->m_pointNumber;
    m_dirty = true;
}

void CCatmullCurve::MovePoint(short number, C3DPoint const& position, double& frame)
{
    if (number < 0 || size_t(number) >= m_pointList.size())
        return;
    C3DFunctionPoint* p = m_pointList[size_t(number)];
    p->m_position = position;
    frame = p->m_frame;
    m_dirty = true;
}

void CCatmullCurve::AddNewCurvePoint(double x, double y, double z, bool constant)
{
    m_discretizedCurve.AppendCurvePoint(C3DCurvePoint(C3DPoint(float(x), float(y), float(z)), 0.0, constant));
}

void CCatmullCurve::AssignMotionFrames(size_t i)
{
    C3DFunctionPoint* d = m_pointList[i];
    double sum = 0.0;
    std::vector<double> running;
    size_t t = i;
    C3DFunctionPoint* previous = d;
    for (size_t k = i + 1; k < m_pointList.size(); ++k)
    {
        C3DFunctionPoint* p = m_pointList[k];
        sum += previous->m_position.Distance(p->m_position);
        running.push_back(sum);
        t = k;
        previous = p;
        if (p->m_lockedInTime)
            break;
    }
    C3DFunctionPoint* stop = m_pointList[t];
    double const span = stop->m_frame - d->m_frame;
    for (size_t k = i + 1; k < t; ++k)
    {
        double const share = sum != 0.0 ? running[k - i - 1] / sum : 0.0;
        m_pointList[k]->m_frame = d->m_frame + share * span;
    }
}

int CCatmullCurve::SampleSegment(C3DFunctionPoint const& p, size_t i)
{
    CCatmullPoint const& d = *CatmullAt(i);
    CCatmullPoint const& e = *CatmullAt(i + 1);
    CCatmullPoint const& g = i + 2 < m_pointList.size() ? *CatmullAt(i + 2) : e;
    int const steps = SP_TruncToInt(2.0 * std::ceil(e.m_frame - d.m_frame));
    int const n = std::min(int(m_resolution), steps);

    Vec3 const vp = Of(p.m_position), vd = Of(d.m_position), ve = Of(e.m_position), vg = Of(g.m_position);
    double const a = p.m_position.Distance(d.m_position);
    double const b = d.m_position.Distance(e.m_position);
    double const c = e.m_position.Distance(g.m_position);
    double w1 = 0.0, w0 = 1.0, k1 = 0.0, k0 = 1.0;
    if (a + b != 0.0)
    {
        w1 = b / (a + b);
        w0 = 1.0 - w1;
    }
    if (b + c != 0.0)
    {
        k1 = c / (b + c);
        k0 = 1.0 - k1;
    }
    double const T = d.GetTension(), C = d.GetContinuity(), B = d.GetBias();
    double const T2 = e.GetTension(), C2 = e.GetContinuity(), B2 = e.GetBias();
    Vec3 const m0 = Add(Mul(Sub(vd, vp), w1 * (1 - T) * (1 + C) * (1 + B)),
                        Mul(Sub(ve, vd), w0 * (1 - T) * (1 - C) * (1 - B)));
    Vec3 const m1 = Add(Mul(Sub(ve, vd), k1 * (1 - T2) * (1 - C2) * (1 + B2)),
                        Mul(Sub(vg, ve), k0 * (1 - T2) * (1 + C2) * (1 - B2)));
    // Cubic Hermite form per axis: P(t) = P3 t^3 + P2 t^2 + P1 t + P0.
    Vec3 const P3 = Add(Add(m0, Mul(vd, 2.0)), Sub(m1, Mul(ve, 2.0)));
    Vec3 const P2 = Sub(Sub(Add(Mul(m0, -2.0), Mul(ve, 3.0)), Mul(vd, 3.0)), m1);
    Vec3 const P1 = m0;
    Vec3 const P0 = vd;
    for (int k = 1; k < n; ++k)
    {
        double const t = double(k) / double(n);
        auto axis = [t](double c3, double c2, double c1, double c0)
        { return ((c3 * t + c2) * t + c1) * t + c0; };
        AddNewCurvePoint(axis(P3.x, P2.x, P1.x, P0.x), axis(P3.y, P2.y, P1.y, P0.y),
                         axis(P3.z, P2.z, P1.z, P0.z), false);
    }
    AddNewCurvePoint(e.m_position.x, e.m_position.y, e.m_position.z, e.m_constantInterval);
    return std::max(n - 1, 0) + 1;
}

void CCatmullCurve::DiscretizeCurve(bool force)
{
    if (!m_dirty && !force)
        return;
    int const duration = GetDuration();
    size_t const n = m_pointList.size();
    m_discretizedCurve.ClearAll();
    m_discretizedCurve.Prepare(3 * (int(n) + duration), duration);
    std::vector<int> keys;
    keys.reserve(n + 1);
    bool stillStart = false;
    int idx = 0;
    if (n == 0)
    {
        AddNewCurvePoint(m_defaultValue.x, m_defaultValue.y, m_defaultValue.z, true);
        keys.push_back(0);
    }
    else
    {
        C3DFunctionPoint const* first = m_pointList.front();
        if (first->m_frame > 0.0)
        {
            AddNewCurvePoint(first->m_position.x, first->m_position.y, first->m_position.z, true);
            keys.push_back(0);
            stillStart = true;
        }
        AddNewCurvePoint(first->m_position.x, first->m_position.y, first->m_position.z,
                         first->m_constantInterval);
        idx = m_discretizedCurve.GetCurveLength() - 1;
        keys.push_back(idx);
    }
    bool hold = false;
    C3DFunctionPoint const* previous = n > 0 ? m_pointList.front() : nullptr;
    for (size_t i = 0; i + 1 < n; ++i)
    {
        C3DFunctionPoint const* d = m_pointList[i];
        C3DFunctionPoint const* e = m_pointList[i + 1];
        if ((d->m_lockedInTime && d->m_constantInterval) || (!d->m_lockedInTime && hold))
        {
            hold = true;
            if (e->m_lockedInTime)
            {
                AddNewCurvePoint(e->m_position.x, e->m_position.y, e->m_position.z, e->m_constantInterval);
                ++idx;
            }
            keys.push_back(idx);
        }
        else
        {
            if (d->m_lockedInTime)
            {
                hold = false;
                if (!e->m_lockedInTime)
                    AssignMotionFrames(i);
            }
            idx += SampleSegment(*previous, i);
            keys.push_back(idx);
        }
        previous = d;
    }
    ApplyVelocity(keys, stillStart || n == 0);
    m_dirty = false;
}

void CCatmullCurve::ApplyVelocity(std::vector<int> const& keys, bool stillStart)
{
    // Without a connected velocity function the path is travelled at constant speed (linear in time).
    CFunctionBase* velocity = GetVelocity();
    CDiscretizedCurve velocitySamples;
    if (velocity)
        velocity->DiscretizeCurve(velocitySamples, kVelocityResolution);
    auto f = [velocity](double x) { return velocity ? velocity->ValueAt(x) : x; };

    CDiscretized3DCurve& curve = m_discretizedCurve;
    int const sampleCount = curve.GetCurveLength();
    size_t const n = m_pointList.size();
    auto sampleIndex = [&](size_t j)
    { return std::min(keys[std::min(j, keys.size() - 1)], sampleCount - 1); };
    size_t j = 0;
    int next = 0;
    if (stillStart)
    {
        int const h = sampleIndex(0);
        curve.PointAt(h).m_frame = 0.0;
        curve.AppendFramePoint(curve.PointAt(h).m_position, unsigned(h), unsigned(h));
        if (n > 0)
        {
            int const firstFrame = SP_TruncToInt(m_pointList.front()->m_frame);
            for (int frame = 1; frame < firstFrame; ++frame)
                curve.AppendFramePoint(curve.PointAt(h).m_position, unsigned(h), unsigned(h));
            curve.AppendFramePoint(m_pointList.front()->m_position, unsigned(h),
                                   unsigned(std::min(h + 1, sampleCount - 1)));
            next = firstFrame + 1;
        }
        else
            next = 1;
        j = 1;
    }
    else if (n == 1)
    {
        int const h = sampleIndex(0);
        curve.AppendFramePoint(curve.PointAt(h).m_position, unsigned(h), unsigned(h));
        j = 1;
    }

    size_t pi = 0;
    while (n > 0 && pi + 1 < n && j < keys.size())
    {
        C3DFunctionPoint* d = m_pointList[pi];
        size_t qi = pi + 1;
        while (qi + 1 < n && !m_pointList[qi]->m_lockedInTime)
            ++qi;
        C3DFunctionPoint* q = m_pointList[qi];
        if (d->m_lockedInTime && d->m_constantInterval)
        {
            int const s = SP_TruncToInt(d->m_frame);
            int const h = sampleIndex(j);
            curve.PointAt(h).m_frame = s;
            for (size_t k = pi + 1; k < qi; ++k)
                m_pointList[k]->m_frame = s;
            j += qi - pi;
            int const end = SP_TruncToInt(q->m_frame);
            for (; next < end; ++next)
                curve.AppendFramePoint(curve.PointAt(h).m_position, unsigned(h), unsigned(h));
            if (next == end)
            {
                int const after = std::min(h + 1, sampleCount - 1);
                curve.AppendFramePoint(q->m_position, unsigned(after), unsigned(after));
                ++next;
            }
            pi = qi;
            continue;
        }
        size_t const steps = qi - pi;
        int const a = SP_TruncToInt(d->m_frame);
        int const span = SP_TruncToInt(q->m_frame) - a;
        double const f0 = f(a);
        double const df = f(a + span) - f0;
        int const c0 = sampleIndex(j);
        int const c1 = sampleIndex(j + steps);
        double length = 0.0;
        for (int k = c0 + 1; k <= c1; ++k)
            length += curve.PointAt(k - 1).m_position.Distance(curve.PointAt(k).m_position);
        curve.PointAt(c0).m_frame = a;
        double run = 0.0;
        size_t jj = j;
        for (int k = c0 + 1; k <= c1; ++k)
        {
            C3DCurvePoint& prev = curve.PointAt(k - 1);
            double u = 1.0;
            if (!(k == c1 || span == 0 || length <= 0.0))
            {
                run += prev.m_position.Distance(curve.PointAt(k).m_position);
                double const share = run / length;
                if (velocity && df > kMinVelocityChange)
                {
                    double const frame = velocity->FrameFromValue(velocitySamples, f0 + share * df, 0.0);
                    u = (frame - a) / span;
                }
                else
                    u = share;
                u = std::min(u, 1.0);
            }
            double const tk = a + span * u;
            curve.PointAt(k).m_frame = tk;
            if (jj + 1 < keys.size() && k == keys[jj + 1])
            {
                ++jj;
                size_t const point = pi + (jj - j);
                if (point < qi && !m_pointList[point]->m_lockedInTime)
                    m_pointList[point]->m_frame = tk;
            }
            while (tk >= next)
            {
                C3DCurvePoint const& before = curve.PointAt(k - 1);
                C3DCurvePoint const& here = curve.PointAt(k);
                float const fa = float(f(before.m_frame));
                float const fb = float(f(tk));
                C3DPoint position;
                if (fa != fb)
                    position =
                        BlendFloat(before.m_position, here.m_position, (float(f(next)) - fa) / (fb - fa));
                else
                    position = tk == next ? here.m_position : before.m_position;
                if (m_constantZ && tk > next)
                    position.z = d->m_position.z;
                curve.AppendFramePoint(position, unsigned(k - 1), unsigned(k));
                ++next;
            }
        }
        if (m_constantZ)
            for (int k = c0 + 1; k < c1; ++k)
                curve.PointAt(k).m_position.z = curve.PointAt(c0).m_position.z;
        j += steps;
        pi = qi;
    }
    if (n > 0 && sampleCount > 0)
        curve.PointAt(sampleCount - 1).m_frame = m_pointList.back()->m_frame;
}

C3DPoint CCatmullCurve::ValueAt(double frame, bool, C3DPoint* before, C3DPoint* after)
{
    if (m_pointList.empty())
    {
        if (before)
            *before = C3DPoint();
        if (after)
            *after = C3DPoint();
        return m_defaultValue;
    }
    C3DFunctionPoint const* first = m_pointList.front();
    C3DFunctionPoint const* last = m_pointList.back();
    if (frame < first->m_frame || frame >= last->m_frame)
    {
        C3DPoint const& p = frame < first->m_frame ? first->m_position : last->m_position;
        if (before)
            *before = p;
        if (after)
            *after = p;
        return p;
    }
    if (m_dirty)
    {
        for (C3DFunctionPoint const* p : m_pointList)
            if (p->m_lockedInTime && p->m_frame == frame)
                return p->m_position;
        DiscretizeCurve(false);
    }
    CDiscretized3DCurve const& curve = m_discretizedCurve;
    int const entries = curve.GetFrameCount();
    if (entries == 0)
        return first->m_position;
    auto entry = [&](double x) -> t_FramePoint const&
    { return curve.FrameEntry(std::clamp(SP_TruncToInt(x), 0, entries - 1)); };
    double const g = std::floor(frame);
    if (g == frame)
        return entry(frame).m_position;
    t_FramePoint const& lo = entry(g);
    t_FramePoint const& hi = entry(g + 1.0);
    if (hi.m_after <= lo.m_before + 1)
        return BlendFloat(lo.m_position, hi.m_position, float(frame - g));
    C3DCurvePoint previous;
    curve.GetCurvePoint(int(lo.m_before), previous);
    for (unsigned k = lo.m_before + 1; k <= hi.m_after && int(k) < curve.GetCurveLength(); ++k)
    {
        C3DCurvePoint sample;
        curve.GetCurvePoint(int(k), sample);
        if (sample.m_frame > frame)
        {
            double const w = sample.m_frame != previous.m_frame
                                 ? (frame - previous.m_frame) / (sample.m_frame - previous.m_frame)
                                 : 0.0;
            C3DPoint result;
            result.Interpolate(previous.m_position, sample.m_position, w);
            return result;
        }
        previous = sample;
    }
    return entry(frame).m_position;
}
