#pragma once
// A rectangle given by two corners in no particular order.

#include "GR_Point2d.h"

class GR_Box2d;

class GR_Rect2d
{
public:
    GR_Point2d first;
    GR_Point2d second;

    GR_Rect2d() = default;
    // Corners (a, b) and (c, d), each float widened to double.
    GR_Rect2d(float a, float b, float c, float d) : first(a, b), second(c, d) {}
    GR_Rect2d(GR_Point2d const& f, GR_Point2d const& s) : first(f), second(s) {}
    GR_Rect2d(GR_Rect2d const&) = default;
    GR_Rect2d& operator=(GR_Rect2d const&) = default;

    // The closed bounding box of the two corners.
    GR_Box2d GetBox() const;
};
