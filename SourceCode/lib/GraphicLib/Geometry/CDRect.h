#pragma once
// Rectangle of four doubles; not normalised, so widths and heights can be negative.

#include <utility>

#include "GR_Point2d.h"

class CDRect
{
public:
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

    CDRect() = default;
    CDRect(double l, double t, double r, double b) : left(l), top(t), right(r), bottom(b) {}
    CDRect(CDRect const&) = default;
    CDRect& operator=(CDRect const&) = default;

    CDRect& SetRect(double l, double t, double r, double b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
        return *this;
    }
    void SetRectEmpty() { left = top = right = bottom = 0.0; }
    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
    // (Width, Height).
    std::pair<double, double> Size() const { return {Width(), Height()}; }
    GR_Point2d CenterPoint() const { return GR_Point2d((left + right) * 0.5, (top + bottom) * 0.5); }
};
