#include "CPlainKeyFunction.h"

#include "CDiscretizedCurve.h"

void CPlainKeyFunction::RemovePoint(short number)
{
    RemoveNumberedPoint(number);
}

CFunctionPoint* CPlainKeyFunction::GetFunctionPoint(short number)
{
    int const index = IndexOfNumber(number);
    return index < 0 ? nullptr : m_pointList[size_t(index)];
}

void CPlainKeyFunction::MakeCopy(CFunctionBase* source, bool withPoints)
{
    clearAllPoints();
    if (!withPoints || !source || source == this)
        return;
    m_neverCreateConstantKeyFrame = !source->CanCreateConstantKeyFrame();
    AppendConvertedPoints(*source);
    m_defaultValue = source->getDefaultValue();
}

void CPlainKeyFunction::Convert(CFunctionBase const& source)
{
    if (&source == this)
        return;
    clearAllPoints();
    AppendConvertedPoints(source);
}

void CPlainKeyFunction::AppendConvertedPoints(CFunctionBase const& source)
{
    for (CFunctionPoint const* p : source.Points())
    {
        CFunctionPoint* point = MakeNewPointObject();
        point->Convert(*p);
        m_pointList.push_back(point);
    }
}

bool CPlainKeyFunction::BeginCurve(CDiscretizedCurve& curve)
{
    curve.ClearAll();
    if (m_pointList.empty())
    {
        AddNewCurvePoint(curve, 0.0, m_defaultValue, true);
        return false;
    }
    if (m_pointList.front()->Frame() > 0.0)
        AddNewCurvePoint(curve, 0.0, m_pointList.front()->Value(), true);
    return true;
}

void CPlainKeyFunction::AddNewCurvePoint(CDiscretizedCurve& curve, double frame, double value, bool constant)
{
    curve.AppendCurvePoint(CCurvePoint(frame, value, constant));
}

void CPlainKeyFunction::MovePoint(short number, double& value, double& frame)
{
    CFunctionPoint* point = GetFunctionPoint(number);
    if (!point)
        return;
    point->m_position.y = value;
    frame = point->Frame();
}

void CPlainKeyFunction::SetConstantKeyFrame(short number, bool constant)
{
    if (CFunctionPoint* point = GetFunctionPoint(number))
        point->m_constant = constant;
}
