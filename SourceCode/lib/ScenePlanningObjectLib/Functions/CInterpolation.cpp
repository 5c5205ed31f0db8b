#include "CInterpolation.h"

#include "CDiscretizedCurve.h"

template <> unsigned short const CPersistentType<CInterpolation>::s_id = 304;
static CPersistentType<CInterpolation> s_interpolationType("InterpolationFunction");

CInterpolation::CInterpolation() = default;

CInterpolation::CInterpolation(float defaultValue, short frame0, double value0, short frame1, double value1)
    : CFunctionBase(defaultValue)
{
    auto* first = new CInterpolationPoint();
    first->m_position.SetPoint(frame0, value0);
    first->m_pointNumber = 0;
    auto* second = new CInterpolationPoint();
    second->m_position.SetPoint(frame1, value1);
    second->m_pointNumber = 1;
    m_pointList.push_back(first);
    m_pointList.push_back(second);
}

void CInterpolation::AddPoint(bool, bool constant, double frame, double value, bool)
{
    auto* point = new CInterpolationPoint();
    point->m_position.SetPoint(frame, value);
    point->m_constant = constant;
    if (!InsertByFrame(point))
    {
        delete point;
        return;
    }
    Resequence();
}

void CInterpolation::RemovePoint(short number)
{
    if (m_pointList.empty() || number < m_pointList.front()->m_pointNumber ||
        number > m_pointList.back()->m_pointNumber)
        return;
    int const index = IndexOfNumber(number);
    if (index < 0)
        return;
    ErasePoint(size_t(index));
    for (size_t i = size_t(index); i < m_pointList.size(); ++i)
        --m_pointList[i]->m_pointNumber;
}

CFunctionPoint* CInterpolation::GetFunctionPoint(short number)
{
    int const index = IndexOfNumber(number);
    return index < 0 ? nullptr : m_pointList[size_t(index)];
}

CFunctionBase* CInterpolation::Duplicate(bool withPoints)
{
    auto* copy = new CInterpolation();
    copy->MakeCopy(this, withPoints);
    return copy;
}

void CInterpolation::MakeCopy(CFunctionBase* source, bool withPoints)
{
    clearAllPoints();
    if (!withPoints || !source || source == this)
        return;
    m_neverCreateConstantKeyFrame = !source->CanCreateConstantKeyFrame();
    for (CFunctionPoint const* p : source->Points())
    {
        auto* point = new CInterpolationPoint();
        point->Convert(*p);
        m_pointList.push_back(point);
    }
    m_defaultValue = source->getDefaultValue();
}

void CInterpolation::Convert(CFunctionBase const& source)
{
    if (&source == this)
        return;
    clearAllPoints();
    for (CFunctionPoint const* p : source.Points())
    {
        auto* point = new CInterpolationPoint();
        point->Convert(*p);
        m_pointList.push_back(point);
    }
}

void CInterpolation::MakeCopyFromValues(std::vector<double>& values, int firstFrame, int count, bool)
{
    clearAllPoints();
    for (int i = 0; i < count && size_t(i) < values.size(); ++i)
    {
        auto* point = new CInterpolationPoint();
        point->m_position.SetPoint(firstFrame + i, values[size_t(i)]);
        point->m_pointNumber = short(i);
        m_pointList.push_back(point);
    }
}

void CInterpolation::DiscretizeCurve(CDiscretizedCurve& curve, double)
{
    curve.ClearAll();
    if (m_pointList.empty())
    {
        AddNewCurvePoint(curve, 0.0, m_defaultValue, true);
        return;
    }
    if (m_pointList.front()->Frame() > 0.0)
        AddNewCurvePoint(curve, 0.0, m_pointList.front()->Value(), true);
    for (CFunctionPoint const* p : m_pointList)
        AddNewCurvePoint(curve, p->Frame(), p->Value(), p->m_constant);
}

void CInterpolation::AddNewCurvePoint(CDiscretizedCurve& curve, double frame, double value, bool constant)
{
    curve.AppendCurvePoint(CCurvePoint(frame, value, constant));
}

double CInterpolation::CurveValue(int lo, int hi, double frame)
{
    if (hi != lo + 1)
        return 0.0;
    int const n = int(m_pointList.size());
    if (n == 0 || lo < 0 || frame < m_pointList.front()->Frame())
        return m_defaultValue;
    if (lo >= n - 1)
        return m_pointList.back()->Value();
    CFunctionPoint const* p = m_pointList[size_t(lo)];
    CFunctionPoint const* q = m_pointList[size_t(hi)];
    if (frame < p->Frame() || frame > q->Frame())
        return 0.0;
    if (frame == p->Frame())
        return p->Value();
    if (frame == q->Frame())
        return q->Value();
    double const t = (frame - p->Frame()) / (q->Frame() - p->Frame());
    return (1.0 - t) * p->Value() + t * q->Value();
}

void CInterpolation::MovePoint(short number, double& value, double& frame)
{
    CFunctionPoint* point = GetFunctionPoint(number);
    if (!point)
        return;
    point->m_position.y = value;
    frame = point->Frame();
}

void CInterpolation::SetConstantKeyFrame(short number, bool constant)
{
    if (CFunctionPoint* point = GetFunctionPoint(number))
        point->m_constant = constant;
}
