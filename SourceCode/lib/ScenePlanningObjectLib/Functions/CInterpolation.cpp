#include "CInterpolation.h"

#include "CDiscretizedCurve.h"

template <> unsigned short const CPersistentType<CInterpolation>::s_id = 304;
static CPersistentType<CInterpolation> s_interpolationType("InterpolationFunction");

CInterpolation::CInterpolation() = default;

CInterpolation::CInterpolation(float defaultValue, short frame0, double value0, short frame1, double value1)
    : CPlainKeyFunction(defaultValue)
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

CFunctionBase* CInterpolation::Duplicate(bool withPoints)
{
    auto* copy = new CInterpolation();
    copy->MakeCopy(this, withPoints);
    return copy;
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
    if (!BeginCurve(curve))
        return;
    for (CFunctionPoint const* p : m_pointList)
        AddNewCurvePoint(curve, p->Frame(), p->Value(), p->m_constant);
}

double CInterpolation::CurveValue(int lo, int hi, double frame)
{
    if (std::optional<double> const outside = ValueOutsideSegment(lo, hi, frame))
        return *outside;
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
