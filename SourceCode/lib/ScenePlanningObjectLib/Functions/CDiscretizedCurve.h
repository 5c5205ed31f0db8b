#pragma once
// Samples of an animatable function, (frame, value) pairs with a held-stretch flag, as the function kinds
// produce them for drawing and for the inverse lookup of a frame from a value. Not stored.

#include <vector>

class CCurvePoint
{
public:
    double m_frame = 0.0;
    double m_value = 0.0;
    bool m_constant = false;

    CCurvePoint() = default;
    CCurvePoint(double frame, double value, bool constant)
        : m_frame(frame), m_value(value), m_constant(constant)
    {
    }
};

class CDiscretizedCurve
{
public:
    CDiscretizedCurve() = default;
    CDiscretizedCurve(CDiscretizedCurve const&) = default;
    CDiscretizedCurve& operator=(CDiscretizedCurve const&) = default;
    virtual ~CDiscretizedCurve();

    // A new curve with a copy of every sample; the caller owns it.
    virtual CDiscretizedCurve* Duplicate();
    virtual void ClearAll();
    virtual int GetCurveLength();
    virtual void AppendCurvePoint(CCurvePoint const& point);
    // Callers ask only for existing samples.
    virtual void GetCurvePoint(int index, CCurvePoint& point);
    virtual void SetCurvePoint(int index, CCurvePoint const& point);
    // The least and greatest sample value; 0 for an empty curve.
    virtual double GetMin();
    virtual double GetMax();

protected:
    std::vector<CCurvePoint> m_curvePoints;
};
