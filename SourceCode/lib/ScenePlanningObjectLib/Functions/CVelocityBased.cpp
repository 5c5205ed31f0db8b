#include "CVelocityBased.h"

#include "CDiscretizedCurve.h"

template <> unsigned short const CPersistentType<CVelocityBased>::s_id = 303;
static CPersistentType<CVelocityBased> s_velocityBasedType("VelocityBasedFunction");

CVelocityBased::CVelocityBased() = default;

void CVelocityBased::ReshapeConstant(double value)
{
    for (CFunctionPoint* p : m_pointList)
        p->m_position.y = value;
}

void CVelocityBased::ReshapeConstantOneSegment(short key, double value)
{
    int const index = IndexOfNumber(key);
    if (index < 0)
        return;
    m_pointList[size_t(index)]->m_position.y = value;
    if (size_t(index) + 1 < m_pointList.size())
        m_pointList[size_t(index) + 1]->m_position.y = value;
}

void CVelocityBased::AddPoint(bool, bool constant, double frame, double value, bool)
{
    auto* point = new CVelocityBasedPoint();
    point->m_position.SetPoint(frame, value);
    point->m_constant = constant;
    if (m_pointList.empty())
    {
        m_pointList.push_back(point);
        return;
    }
    for (size_t i = 0; i < m_pointList.size(); ++i)
    {
        if (m_pointList[i]->Frame() == frame)
        {
            delete point;
            return;
        }
        if (m_pointList[i]->Frame() > frame)
        {
            point->m_pointNumber = m_pointList[i]->m_pointNumber;
            m_pointList.insert(m_pointList.begin() + std::ptrdiff_t(i), point);
            for (size_t j = i + 1; j < m_pointList.size(); ++j)
                ++m_pointList[j]->m_pointNumber;
            return;
        }
    }
    point->m_pointNumber = short(m_pointList.back()->m_pointNumber + 1);
    m_pointList.push_back(point);
}

CFunctionBase* CVelocityBased::Duplicate(bool withPoints)
{
    auto* copy = new CVelocityBased();
    copy->MakeCopy(this, withPoints);
    return copy;
}

void CVelocityBased::MakeCopy(CFunctionBase* source, bool withPoints)
{
    CPlainKeyFunction::MakeCopy(source, withPoints);
    if (!withPoints || !source || source == this)
        return;
    // A source of another kind has no reference to give; this function keeps its own.
    if (auto const* velocity = dynamic_cast<CVelocityBased const*>(source))
        m_referenceFunction = velocity->m_referenceFunction;
}

double CVelocityBased::SegmentValue(CFunctionPoint const& p, CFunctionPoint const& q, double frame)
{
    CFunctionBase* reference = m_referenceFunction ? m_referenceFunction->Get() : nullptr;
    if (reference && !m_askingReference)
    {
        m_askingReference = true;
        double const r0 = reference->ValueAt(p.Frame());
        double const dR = reference->ValueAt(q.Frame()) - r0;
        double const r = dR != 0.0 ? reference->ValueAt(frame) : 0.0;
        m_askingReference = false;
        if (dR != 0.0)
            return p.Value() + (r - r0) / dR * (q.Value() - p.Value());
    }
    double const span = q.Frame() - p.Frame();
    double const slope = span != 0.0 ? (q.Value() - p.Value()) / span : 0.0;
    return p.Value() + (frame - p.Frame()) * slope;
}

double CVelocityBased::CurveValue(int lo, int hi, double frame)
{
    int const n = int(m_pointList.size());
    if (n == 0)
        return m_defaultValue;
    if (n == 1)
        return hi > 0 ? m_pointList.front()->Value() : double(m_defaultValue);
    if (lo < 0 || hi < 0 || lo >= n || hi >= n)
        return m_defaultValue;
    return SegmentValue(*m_pointList[size_t(lo)], *m_pointList[size_t(hi)], frame);
}

void CVelocityBased::DiscretizeCurve(CDiscretizedCurve& curve, double resolution)
{
    if (!BeginCurve(curve))
        return;
    AddNewCurvePoint(curve, m_pointList.front()->Frame(), m_pointList.front()->Value(),
                     m_pointList.front()->m_constant);
    for (size_t i = 0; i + 1 < m_pointList.size(); ++i)
    {
        CFunctionPoint const& p = *m_pointList[i];
        CFunctionPoint const& q = *m_pointList[i + 1];
        for (int v = 1; v <= resolution; ++v)
        {
            double const x = p.Frame() + double(v) / resolution * (q.Frame() - p.Frame());
            double const value =
                v == SP_TruncToInt(resolution) && double(v) == resolution ? q.Value() : SegmentValue(p, q, x);
            AddNewCurvePoint(curve, x, value, q.m_constant);
        }
    }
}

bool CVelocityBased::ChangeDuration(short duration)
{
    CFunctionBase* reference = m_referenceFunction ? m_referenceFunction->Get() : nullptr;
    if (reference && reference != this)
        reference->ChangeDuration(duration, false, false, false);
    return ChangeDuration(duration, false, false, false);
}
