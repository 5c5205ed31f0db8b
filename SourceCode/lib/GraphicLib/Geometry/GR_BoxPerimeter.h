#pragma once
// The perimeter of the box of a curve piece's control points, the size a curve's tangent halving and the
// topology's end tangents measure flatness by. Both must measure it the same way, to the bit.

#include "GR_Point2d.h"

// Its sides take the least and greatest coordinates, skipping a NaN after the first point and keeping one in
// the first, as GR_Bezier2d::GetBoxRef's comparisons do; which of two equal values a side keeps differs only
// in the sign of a zero, which changes no perimeter's comparison with the flat size.
inline double GR_BoxPerimeter(GR_Point2d const* points, unsigned int degree)
{
    double minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (unsigned int i = 1; i <= degree; ++i)
    {
        GR_Point2d const& p = points[i];
        minX = p.x < minX ? p.x : minX;
        maxX = p.x > maxX ? p.x : maxX;
        minY = p.y < minY ? p.y : minY;
        maxY = p.y > maxY ? p.y : maxY;
    }
    return 2.0 * ((maxX - minX) + (maxY - minY));
}
