#pragma once
// Small builders of the curves the Bezier tests start from.

#include <ostream>
#include <vector>

#include "GR_Bezier2d.h"
#include "GR_BezierPath2d.h"

// Readable failures: gtest finds this through the point's own (global) namespace.
inline void PrintTo(GR_Point2d const& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}

// One piece through the given control points, its degree one less than their number.
inline GR_Bezier2d Piece(std::vector<GR_Point2d> const& points,
                         GR_Constants::Boundary start = GR_Constants::Closed,
                         GR_Constants::Boundary end = GR_Constants::Closed)
{
    GR_Bezier2d piece(unsigned(points.size() - 1), start, end);
    for (unsigned i = 0; i < points.size(); ++i)
        piece.SetPoint(i, points[i]);
    return piece;
}

inline GR_Bezier2d Cubic(GR_Point2d a, GR_Point2d b, GR_Point2d c, GR_Point2d d)
{
    return Piece({a, b, c, d});
}

// A path of straight pieces through the points.
inline GR_BezierPath2d Polyline(std::vector<GR_Point2d> const& points)
{
    GR_BezierPath2d path;
    for (GR_Point2d const& p : points)
        path.Append(p, true);
    return path;
}
