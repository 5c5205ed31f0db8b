#include "C3DFunctionAdapter.h"

#include "C3DFunction.h"
#include "SP_FunctionPrefs.h"

// ---------------------------------------------------------------- C3DFunctionAdapter

C3DFunctionAdapter::C3DFunctionAdapter(C3DFunctionBox* function, bool, eAxis axis)
    : m_axis(axis), m_function(function)
{
    RebuildPointList();
}

C3DFunction* C3DFunctionAdapter::Function() const
{
    return m_function ? m_function->Get() : nullptr;
}

float C3DFunctionAdapter::Axis(C3DPoint const& p) const
{
    switch (m_axis)
    {
    case AxisX:
        return p.x;
    case AxisY:
        return p.y;
    case AxisZ:
        return p.z;
    }
    return 0.0f;
}

void C3DFunctionAdapter::SetAxis(C3DPoint& p, float value) const
{
    switch (m_axis)
    {
    case AxisX:
        p.x = value;
        break;
    case AxisY:
        p.y = value;
        break;
    case AxisZ:
        p.z = value;
        break;
    }
}

void C3DFunctionAdapter::RebuildPointList()
{
    clearAllPoints();
    C3DFunction* g = Function();
    if (!g)
        return;
    for (C3DFunctionPoint const* p : g->GetPointList())
    {
        auto* mirror = new CAdapted3DPoint();
        mirror->m_position.SetPoint(p->m_frame, Axis(p->m_position));
        mirror->m_pointNumber = p->m_pointNumber;
        mirror->m_constant = p->m_constantInterval;
        m_pointList.push_back(mirror);
    }
}

double C3DFunctionAdapter::ValueAt(double frame)
{
    C3DFunction* g = Function();
    return g ? double(Axis(g->ValueAt(frame, false, nullptr, nullptr))) : 0.0;
}

double C3DFunctionAdapter::CurveValue(int, int, double frame)
{
    return ValueAt(frame);
}

void C3DFunctionAdapter::AddPoint(bool, bool constant, double frame, double value, bool adjustNeighbours)
{
    short number = -1;
    DelegateAddPoint(constant, frame, value, number, adjustNeighbours);
}

void C3DFunctionAdapter::DelegateAddPoint(bool constant, double frame, double value, short& number,
                                          bool skipIfOnPath)
{
    C3DFunction* g = Function();
    if (!g)
        return;
    C3DPoint p = g->ValueAt(frame, false, nullptr, nullptr);
    SetAxis(p, float(value));
    g->AddPoint(constant, p, frame, number, true, skipIfOnPath, 0.0);
    RebuildPointList();
}

void C3DFunctionAdapter::MovePoint(short number, double& value, double& frame)
{
    C3DFunction* g = Function();
    C3DFunctionPoint* key = g ? g->GetFunctionPoint(number) : nullptr;
    if (!key)
        return;
    C3DPoint position = key->m_position;
    SetAxis(position, float(value));
    g->MovePoint(number, position, frame);
    if (number >= 0 && size_t(number) < m_pointList.size())
        m_pointList[size_t(number)]->m_position.SetPoint(frame, Axis(key->m_position));
}

void C3DFunctionAdapter::RemovePoint(short number)
{
    if (C3DFunction* g = Function())
        g->RemovePoint(number);
    RebuildPointList();
}

void C3DFunctionAdapter::SetConstantKeyFrame(short number, bool constant)
{
    C3DFunction* g = Function();
    C3DFunctionPoint* key = g ? g->GetFunctionPoint(number) : nullptr;
    if (!key)
        return;
    key->m_constantInterval = constant;
    if (size_t(number) < m_pointList.size())
        m_pointList[size_t(number)]->m_constant = constant;
    g->MakeDirty();
}

void C3DFunctionAdapter::SetLockedInTime(short number, double frame, bool lock)
{
    C3DFunction* g = Function();
    if (!g)
        return;
    g->SetLockedInTime(number, frame, lock);
    g->DiscretizeCurve(false);
    RebuildPointList();
}

bool C3DFunctionAdapter::GetLockedInTime(short number)
{
    C3DFunction* g = Function();
    C3DFunctionPoint* key = g ? g->GetFunctionPoint(number) : nullptr;
    return key && key->m_lockedInTime;
}

void C3DFunctionAdapter::SetLockedInSpace(short number, double frame, bool lock)
{
    C3DFunction* g = Function();
    if (!g)
        return;
    g->SetLockedInSpace(number, frame, lock);
    g->DiscretizeCurve(false);
    RebuildPointList();
}

void C3DFunctionAdapter::OffsetFunction(double delta)
{
    C3DFunction* g = Function();
    if (!g)
        return;
    C3DPoint offset;
    SetAxis(offset, float(delta));
    g->OffsetFunction(offset);
}

void C3DFunctionAdapter::DiscretizeCurve(CDiscretizedCurve& curve, double)
{
    C3DFunction* g = Function();
    auto* adapted = dynamic_cast<CDiscretized3DCurveAdapter*>(&curve);
    if (!g || !adapted)
        return;
    g->DiscretizeCurve(false);
    adapted->SetSelectedAxis(m_axis);
    adapted->SetAdaptedCurve(g);
}

short C3DFunctionAdapter::GetKeyPointNumber(double frame)
{
    C3DFunction* g = Function();
    return g ? g->GetKeyPointNumber(frame) : short(-1);
}

bool C3DFunctionAdapter::IsKeyPoint(double frame)
{
    C3DFunction* g = Function();
    return g && g->IsKeyPoint(frame);
}

CFunctionBase::PointList* C3DFunctionAdapter::GetPointList()
{
    RebuildPointList();
    return &m_pointList;
}

short C3DFunctionAdapter::DuplicatePoint(int from, int to, bool keyAtSource)
{
    int number = -1;
    DuplicatePoint(from, to, keyAtSource, number);
    return short(number);
}

void C3DFunctionAdapter::DuplicatePoint(int from, int to, bool keyAtSource, int& number)
{
    C3DFunction* g = Function();
    if (!g)
        return;
    double value = ValueAt(from);
    bool constant = SP_FunctionPrefs::Current().createConstantKeyFrame;
    short n = -1;
    if (keyAtSource)
    {
        short const at = g->GetKeyPointNumber(from);
        if (at < 0)
        {
            DelegateAddPoint(constant, from, value, n, true);
            short const added = g->GetKeyPointNumber(from);
            if (added >= 0)
                g->SetLockedInTime(added, from, true);
        }
        else if (C3DFunctionPoint* p = g->GetFunctionPoint(at); p && !p->m_lockedInTime)
            g->SetLockedInTime(at, from, true);
    }
    short const source = g->GetKeyPointNumber(from);
    if (C3DFunctionPoint* p = source >= 0 ? g->GetFunctionPoint(source) : nullptr)
        constant = p->m_constantInterval;
    short target = g->GetKeyPointNumber(to);
    if (target < 0)
    {
        DelegateAddPoint(constant, to, ValueAt(to), n, true);
        target = g->GetKeyPointNumber(to);
        if (target >= 0)
            g->SetLockedInTime(target, to, true);
    }
    else if (C3DFunctionPoint* p = g->GetFunctionPoint(target))
    {
        if (!p->m_lockedInTime)
            g->SetLockedInTime(target, to, true);
        p->m_constantInterval = constant;
    }
    if (target >= 0)
    {
        double frame = to;
        MovePoint(target, value, frame);
    }
    g->MakeDirty();
    number = target;
}

// ---------------------------------------------------------------- CDiscretized3DCurveAdapter

void CDiscretized3DCurveAdapter::ClearAll()
{
    if (m_function)
        m_function->ClearDiscretization();
    m_curvePoints.clear();
}

double CDiscretized3DCurveAdapter::GetNSAxis(C3DPoint const* position) const
{
    if (!position)
        return 0.0;
    switch (m_axis)
    {
    case C3DFunctionAdapter::AxisX:
        return position->x;
    case C3DFunctionAdapter::AxisY:
        return position->y;
    case C3DFunctionAdapter::AxisZ:
        return position->z;
    }
    return 0.0;
}

void CDiscretized3DCurveAdapter::SetAdaptedCurve(C3DFunction* function)
{
    m_function = function;
    m_curvePoints.clear();
    if (!function)
        return;
    function->DiscretizeCurve(false);
    CDiscretized3DCurve const* samples = function->GetDiscretizedCurve();
    C3DCurvePoint previous;
    for (int i = 0; i < samples->GetCurveLength(); ++i)
    {
        C3DCurvePoint sample;
        samples->GetCurvePoint(i, sample);
        if (i > 0 && previous.m_constant)
            m_curvePoints.push_back(CCurvePoint(sample.m_frame, GetNSAxis(&previous.m_position), false));
        m_curvePoints.push_back(CCurvePoint(sample.m_frame, GetNSAxis(&sample.m_position), false));
        previous = sample;
    }
}
