#include "C3DInterpolation.h"

#include <cmath>

template <> unsigned short const CPersistentType<C3DInterpolation>::s_id = 302;
static CPersistentType<C3DInterpolation> s_3DInterpolationType("3DInterpolation");

C3DInterpolation::C3DInterpolation() : C3DFunction(false, C3DPoint()) {}

C3DInterpolation::C3DInterpolation(C3DPoint const& defaultValue) : C3DFunction(false, defaultValue) {}

C3DInterpolation::C3DInterpolation(C3DPoint const& defaultValue, short frame0, C3DPoint const& position0,
                                   short frame1, C3DPoint const& position1, bool depthLocked)
    : C3DFunction(depthLocked, defaultValue)
{
    m_resolution = 1;
    auto* p = new C3DInterpolationPoint();
    p->m_frame = frame0;
    p->m_position = position0;
    auto* q = new C3DInterpolationPoint();
    q->m_frame = frame1;
    q->m_position = position1;
    q->m_pointNumber = 1;
    m_pointList.push_back(p);
    m_pointList.push_back(q);
    DiscretizeCurve(false);
}

C3DInterpolation::C3DInterpolation(C3DPoint const& defaultValue, short frame0, C3DPoint const& position0)
    : C3DFunction(false, defaultValue)
{
    m_resolution = 1;
    auto* p = new C3DInterpolationPoint();
    p->m_frame = frame0;
    p->m_position = position0;
    m_pointList.push_back(p);
    DiscretizeCurve(false);
}

C3DInterpolation::~C3DInterpolation() = default;

C3DFunction* C3DInterpolation::Duplicate(bool withPoints)
{
    auto* copy = new C3DInterpolation();
    if (withPoints)
        copy->MakeCopy(this);
    return copy;
}

void C3DInterpolation::MakeCopy(C3DFunction* source)
{
    if (!source || source == this)
        return;
    clearAllPoints();
    for (C3DFunctionPoint const* p : source->GetPointList())
    {
        auto* point = new C3DInterpolationPoint();
        point->CopyBaseFields(*p);
        m_pointList.push_back(point);
    }
    m_depthLocked = source->IsDepthLocked();
    m_resolution = source->GetFunctionResolution();
    m_discretizedCurve.MakeCopy(source->GetDiscretizedCurve());
    m_defaultValue = source->getDefaultValue();
    m_dirty = source->IsDirty();
}

bool C3DInterpolation::IsOKToAddPoint(C3DPoint const&, double frame, PointList::iterator& where)
{
    if (frame < 0.0)
        return false;
    if (m_pointList.empty() || frame > m_pointList.back()->m_frame)
    {
        where = m_pointList.end();
        return true;
    }
    if (frame < m_pointList.front()->m_frame)
    {
        where = m_pointList.begin();
        return true;
    }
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
    return false;
}

void C3DInterpolation::AddPoint(bool constant, C3DPoint const& position, double frame, short& number, bool,
                                bool skipIfOnPath, double tolerance)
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
        // ValueAt may have rebuilt nothing in the list, but re-find the place to stay safe.
        IsOKToAddPoint(position, frame, where);
    }
    auto* point = new C3DInterpolationPoint();
    point->m_position = position;
    point->m_frame = frame;
    point->m_constantInterval = constant;
    InsertNumbered(where, point);
    number = point->m_pointNumber;
    DiscretizeCurve(false);
}

void C3DInterpolation::MovePoint(short number, C3DPoint const& position, double& frame)
{
    frame = -1.0;
    int const index = IndexOfNumber(number);
    if (index < 0)
        return;
    C3DFunctionPoint* p = m_pointList[size_t(index)];
    p->m_position = position;
    DiscretizeCurve(false);
    frame = p->m_frame;
}

C3DPoint C3DInterpolation::ValueAt(double frame, bool, C3DPoint*, C3DPoint*)
{
    if (m_pointList.empty())
        return m_defaultValue;
    if (frame <= m_pointList.front()->m_frame)
        return m_pointList.front()->m_position;
    if (frame >= m_pointList.back()->m_frame)
        return m_pointList.back()->m_position;
    for (size_t i = 0; i + 1 < m_pointList.size(); ++i)
    {
        C3DFunctionPoint const* a = m_pointList[i];
        C3DFunctionPoint const* b = m_pointList[i + 1];
        if (a->m_frame == frame)
            return a->m_position;
        if (a->m_frame < frame && b->m_frame > frame)
        {
            if (a->m_constantInterval)
                return a->m_position;
            C3DPoint result;
            result.Interpolate(a->m_position, b->m_position,
                               (frame - a->m_frame) / (b->m_frame - a->m_frame));
            return result;
        }
    }
    return m_pointList.back()->m_position;
}

void C3DInterpolation::AddNewCurvePoint(double x, double y, double z, double frame, bool constant)
{
    m_discretizedCurve.AppendCurvePoint(
        C3DCurvePoint(C3DPoint(float(x), float(y), float(z)), frame, constant));
}

void C3DInterpolation::DiscretizeCurve(bool)
{
    m_discretizedCurve.ClearAll();
    if (m_pointList.empty())
        AddNewCurvePoint(m_defaultValue.x, m_defaultValue.y, m_defaultValue.z, 0.0, false);
    else if (m_pointList.front()->m_frame > 0.0)
    {
        C3DPoint const& p = m_pointList.front()->m_position;
        AddNewCurvePoint(p.x, p.y, p.z, 0.0, false);
    }
    for (C3DFunctionPoint const* p : m_pointList)
        AddNewCurvePoint(p->m_position.x, p->m_position.y, p->m_position.z, p->m_frame,
                         p->m_constantInterval);
    int const m = m_discretizedCurve.GetCurveLength();
    C3DCurvePoint sample;
    if (m == 1)
    {
        m_discretizedCurve.GetCurvePoint(0, sample);
        m_discretizedCurve.AppendFramePoint(sample.m_position, 0, 0);
    }
    else
    {
        for (int i = 0; i + 1 < m; ++i)
        {
            m_discretizedCurve.GetCurvePoint(i, sample);
            m_discretizedCurve.AppendFramePoint(sample.m_position, unsigned(i), unsigned(i + 1));
        }
        m_discretizedCurve.GetCurvePoint(m - 1, sample);
        m_discretizedCurve.AppendFramePoint(sample.m_position, unsigned(m - 2), unsigned(m - 1));
    }
    m_dirty = false;
}

void C3DInterpolation::ChangeDuration(int duration)
{
    if (m_pointList.size() < 2)
        return;
    int const last = SP_TruncToInt(m_pointList.back()->m_frame);
    if (duration == last + 1 || duration < 2 || last == 0)
        return;
    double const factor = double(duration - 1) / double(last);
    for (size_t i = 1; i + 1 < m_pointList.size(); ++i)
        m_pointList[i]->m_frame = std::floor(factor * m_pointList[i]->m_frame + 0.5);
    m_pointList.back()->m_frame = duration - 1;
    for (size_t i = 0; i + 1 < m_pointList.size();)
    {
        if (m_pointList[i]->m_frame == m_pointList[i + 1]->m_frame)
        {
            delete m_pointList[i + 1];
            m_pointList.erase(m_pointList.begin() + std::ptrdiff_t(i + 1));
            continue;
        }
        ++i;
    }
    Resequence();
    m_dirty = true;
}
