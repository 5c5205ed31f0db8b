#include "CFunctionAdapter.h"

#include "CDiscretizedCurve.h"
#include "CSpline.h"
#include "CVelocityBased.h"
#include "SP_ClampInto.h"

#include <algorithm>

namespace
{

// Values a velocity key keeps away from the ends, so that only the end keys reach 0 and 100.
constexpr double kVelocityInnerMargin = 0.01;
constexpr double kFOVMin = 10.0;
constexpr double kFOVMax = 150.0;

// The index of the key that owns handle id, -1 when none.
int KeyOfHandle(CFunctionBase::PointList const& points, short id)
{
    for (size_t i = 0; i < points.size(); ++i)
    {
        CFunctionPoint* p = points[i];
        if ((p->GetLeftControlPoint() && p->GetLeftControlPointID() == id) ||
            (p->GetRightControlPoint() && p->GetRightControlPointID() == id))
            return int(i);
    }
    return -1;
}

int IndexOf(CFunctionBase::PointList const& points, CFunctionPoint const* point)
{
    auto const it = std::find(points.begin(), points.end(), point);
    return it == points.end() ? -1 : int(it - points.begin());
}

} // namespace

CFunctionAdapter::CFunctionAdapter(CFunctionBox* function) : m_function(function) {}

int CFunctionAdapter::GetDuration()
{
    CFunctionBase* f = Function();
    return f ? f->GetDuration() : 0;
}

bool CFunctionAdapter::AllowReshape()
{
    CFunctionBase* f = Function();
    return f && f->AllowReshape();
}

void CFunctionAdapter::Reshape(short shape)
{
    if (CFunctionBase* f = Function())
        f->Reshape(shape);
}

void CFunctionAdapter::ReshapeOneSegment(short key, short shape)
{
    if (CFunctionBase* f = Function())
        f->ReshapeOneSegment(key, shape);
}

void CFunctionAdapter::ReshapeConstant(double value)
{
    if (CFunctionBase* f = Function())
        f->ReshapeConstant(value);
}

void CFunctionAdapter::ReshapeConstantOneSegment(short key, double value)
{
    if (CFunctionBase* f = Function())
        f->ReshapeConstantOneSegment(key, value);
}

CUIControlPoint* CFunctionAdapter::GetControlPoint(short id)
{
    CFunctionBase* f = Function();
    return f ? f->GetControlPoint(id) : nullptr;
}

CFunctionPoint* CFunctionAdapter::GetKeyPoint(short number)
{
    CFunctionBase* f = Function();
    return f ? f->GetKeyPoint(number) : nullptr;
}

C2DPoint CFunctionAdapter::MoveControlPoint(short id, enPointMode mode, double frame, double value)
{
    CFunctionBase* f = Function();
    if (!f)
        return C2DPoint(-1.0, -1.0);
    C2DPoint result = f->MoveControlPoint(id, mode, frame, value);
    // Handle identifiers are 2k and 2k + 1 in 16 bits: past key 16,383 they read as negative shorts, and the
    // key is found from the identifier's bits.
    ClipKeyPoint(short(static_cast<unsigned short>(id) >> 1));
    if (CUIControlPoint* handle = f->GetControlPoint(id))
        result = handle->m_position;
    return result;
}

short CFunctionAdapter::GetControlPointID(double frame, double value)
{
    CFunctionBase* f = Function();
    return f ? f->GetControlPointID(frame, value) : short(0);
}

void CFunctionAdapter::AddPoint(bool linearHandles, bool constant, double frame, double value,
                                bool adjustNeighbours)
{
    if (CFunctionBase* f = Function())
        f->AddPoint(linearHandles, constant, frame, value, adjustNeighbours);
}

void CFunctionAdapter::RemovePoint(short number)
{
    if (CFunctionBase* f = Function())
        f->RemovePoint(number);
}

CFunctionPoint* CFunctionAdapter::GetFunctionPoint(short number)
{
    CFunctionBase* f = Function();
    return f ? f->GetFunctionPoint(number) : nullptr;
}

CFunctionBase* CFunctionAdapter::Duplicate(bool withPoints)
{
    CFunctionBase* f = Function();
    return f ? f->Duplicate(withPoints) : nullptr;
}

void CFunctionAdapter::MakeCopy(CFunctionBase* source, bool withPoints)
{
    if (CFunctionBase* f = Function())
        f->MakeCopy(source, withPoints);
}

double CFunctionAdapter::ValueAt(double frame)
{
    CFunctionBase* f = Function();
    return f ? f->ValueAt(frame) : 0.0;
}

void CFunctionAdapter::DiscretizeCurve(CDiscretizedCurve& curve, double resolution)
{
    if (CFunctionBase* f = Function())
        f->DiscretizeCurve(curve, resolution);
}

void CFunctionAdapter::AddNewCurvePoint(CDiscretizedCurve& curve, double frame, double value, bool constant)
{
    if (CFunctionBase* f = Function())
        f->AddNewCurvePoint(curve, frame, value, constant);
}

double CFunctionAdapter::CurveValue(int lo, int hi, double frame)
{
    CFunctionBase* f = Function();
    return f ? f->CurveValue(lo, hi, frame) : 0.0;
}

void CFunctionAdapter::MovePoint(short number, double& value, double& frame)
{
    CFunctionBase* f = Function();
    if (!f || !f->GetFunctionPoint(number))
        return;
    ValidateKeyPointMove(number, value);
    f->MovePoint(number, value, frame);
    ClipKeyPoint(number);
}

void CFunctionAdapter::SetConstantKeyFrame(short number, bool constant)
{
    if (CFunctionPoint* p = GetFunctionPoint(number))
        p->m_constant = constant;
}

short CFunctionAdapter::GetKeyPointNumber(double frame)
{
    CFunctionBase* f = Function();
    return f ? f->GetKeyPointNumber(frame) : short(-1);
}

CFunctionBase::PointList* CFunctionAdapter::GetPointList()
{
    CFunctionBase* f = Function();
    return f ? f->GetPointList() : &m_pointList;
}

short CFunctionAdapter::DuplicatePoint(int from, int to, bool keyAtSource)
{
    CFunctionBase* f = Function();
    return f ? f->DuplicatePoint(from, to, keyAtSource) : short(-1);
}

bool CFunctionAdapter::ChangeDuration(short duration)
{
    CFunctionBase* f = Function();
    return f && f->ChangeDuration(duration, false, false, false);
}

void CFunctionAdapter::SetClippingValues()
{
    m_minValue = -10000.0;
    m_maxValue = 10000.0;
}

void CFunctionAdapter::ClipKeyPoint(short number)
{
    CFunctionPoint* p = GetFunctionPoint(number);
    if (!p)
        return;
    p->m_position.y = SP_ClampInto(p->m_position.y, m_minValue, m_maxValue);
    if (CUIControlPoint* h = p->GetLeftControlPoint())
        h->m_position.y = SP_ClampInto(h->m_position.y, m_minValue, m_maxValue);
    if (CUIControlPoint* h = p->GetRightControlPoint())
        h->m_position.y = SP_ClampInto(h->m_position.y, m_minValue, m_maxValue);
}

// ---------------------------------------------------------------- scale

CScaleFunctionAdapter::CScaleFunctionAdapter(CFunctionBox* function, CFunctionBox* reference)
    : CFunctionAdapter(function), m_referenceFunction(reference)
{
}

CFunctionBase::enSPCurveType CScaleFunctionAdapter::GetCurveType()
{
    CFunctionBase* f = Function();
    if (dynamic_cast<CSpline*>(f))
        return SPCurveSpline;
    if (dynamic_cast<CVelocityBased*>(f))
        return SPCurveVelocityBased;
    return SPCurveInterpolation;
}

void CScaleFunctionAdapter::ChangeCurveType(enSPCurveType type)
{
    CFunctionBase* f = Function();
    if (!f || !m_function)
        return;
    CFunctionBase* replacement = nullptr;
    if (type == SPCurveSpline || (type == SPCurveVelocityBased && !m_referenceFunction))
    {
        auto* spline = new CSpline();
        spline->Convert(*f);
        replacement = spline;
    }
    else if (type == SPCurveVelocityBased)
    {
        auto* velocity = new CVelocityBased();
        velocity->SetReferenceFunction(m_referenceFunction);
        velocity->Convert(*f);
        replacement = velocity;
    }
    else
        return;
    m_function->Replace(replacement);
}

// ---------------------------------------------------------------- field of view

CFOVFunctionAdapter::CFOVFunctionAdapter(CFunctionBox* function) : CFunctionAdapter(function)
{
    SetClippingValues();
}

void CFOVFunctionAdapter::SetClippingValues()
{
    m_minValue = kFOVMin;
    m_maxValue = kFOVMax;
}

void CFOVFunctionAdapter::ValidateKeyPointMove(short, double& value)
{
    value = SP_ClampInto(value, m_minValue, m_maxValue);
}

C2DPoint CFOVFunctionAdapter::MoveControlPoint(short id, enPointMode mode, double frame, double value)
{
    CFunctionBase* f = Function();
    if (!f)
        return C2DPoint(-1.0, -1.0);
    return f->MoveControlPoint(id, mode, frame, SP_ClampInto(value, kFOVMin, kFOVMax));
}

// ---------------------------------------------------------------- velocity

CVelocityFunctionAdapter::CVelocityFunctionAdapter(CFunctionBox* function) : CFunctionAdapter(function)
{
    SetClippingValues();
}

void CVelocityFunctionAdapter::SetClippingValues()
{
    m_minValue = 0.0;
    m_maxValue = 100.0;
}

void CVelocityFunctionAdapter::ValidateKeyPointMove(short number, double& value)
{
    CFunctionBase* f = Function();
    if (!f)
        return;
    PointList const& points = *f->GetPointList();
    int const k = IndexOf(points, f->GetFunctionPoint(number));
    if (k < 0)
        return;
    if (k == 0)
    {
        value = m_minValue;
        return;
    }
    if (size_t(k) + 1 == points.size())
    {
        value = m_maxValue;
        return;
    }
    CFunctionPoint* key = points[size_t(k)];
    CFunctionPoint* previous = points[size_t(k) - 1];
    CFunctionPoint* next = points[size_t(k) + 1];
    value = SP_ClampInto(value, m_minValue + kVelocityInnerMargin, m_maxValue - kVelocityInnerMargin);
    value = std::min(value, next->Value());
    if (CUIControlPoint* h = next->GetLeftControlPoint())
        h->m_position.y = std::max(h->m_position.y, value);
    value = std::max(value, previous->Value());
    if (CUIControlPoint* h = previous->GetRightControlPoint())
        h->m_position.y = std::min(h->m_position.y, value);
    // The key's handles move with it by delta in the move that follows.
    double const delta = value - key->Value();
    if (CUIControlPoint* h = key->GetLeftControlPoint())
        if (h->m_position.y + delta < previous->Value())
            h->m_position.y = previous->Value() - delta;
    if (CUIControlPoint* h = key->GetRightControlPoint())
        if (h->m_position.y + delta > next->Value())
            h->m_position.y = next->Value() - delta;
}

C2DPoint CVelocityFunctionAdapter::MoveControlPoint(short id, enPointMode mode, double frame, double value)
{
    CFunctionBase* f = Function();
    if (!f)
        return C2DPoint(-1.0, -1.0);
    PointList const& points = *f->GetPointList();
    int const k = KeyOfHandle(points, id);
    if (k < 0)
        return C2DPoint(-1.0, -1.0);
    CFunctionPoint* key = points[size_t(k)];
    bool const right = (id & 1) != 0;
    if (right && size_t(k) + 1 < points.size())
    {
        value = std::min(value, points[size_t(k) + 1]->Value());
        value = std::max(value, key->Value());
    }
    else if (!right && k > 0)
    {
        value = std::max(value, points[size_t(k) - 1]->Value());
        value = std::min(value, key->Value());
    }
    C2DPoint const result = f->MoveControlPoint(id, mode, frame, value);
    double keyValue = key->Value();
    ValidateKeyPointMove(key->m_pointNumber, keyValue);
    return result;
}

void CVelocityFunctionAdapter::AddPoint(bool linearHandles, bool, double frame, double value, bool)
{
    CFunctionBase* f = Function();
    if (!f)
        return;
    f->AddPoint(linearHandles, false, frame, value, true);
    PointList const& points = *f->GetPointList();
    int const whole = SP_RoundToInt(frame);
    int k = -1;
    for (size_t i = 0; i < points.size(); ++i)
        if (SP_RoundToInt(points[i]->Frame()) == whole)
        {
            k = int(i);
            break;
        }
    if (k < 0)
        return;
    CFunctionPoint* key = points[size_t(k)];
    if (k > 0)
    {
        CFunctionPoint* previous = points[size_t(k) - 1];
        if (CUIControlPoint* h = key->GetLeftControlPoint())
            h->m_position.y = SP_ClampInto(h->m_position.y, previous->Value(), value);
        if (CUIControlPoint* h = previous->GetRightControlPoint())
            h->m_position.y = std::min(h->m_position.y, value);
    }
    if (size_t(k) + 1 < points.size())
    {
        CFunctionPoint* next = points[size_t(k) + 1];
        if (CUIControlPoint* h = key->GetRightControlPoint())
            h->m_position.y = SP_ClampInto(h->m_position.y, value, next->Value());
        if (CUIControlPoint* h = next->GetLeftControlPoint())
            h->m_position.y = std::max(h->m_position.y, value);
    }
}
