#pragma once
// Shapes the drawing tests draw: the points of a path, each with whether it lies on the curve, and the path
// they make.

#include "GR_BezierPath2d.h"
#include "GR_Point2d.h"

#include <utility>
#include <vector>

namespace drawing_test
{

using Points = std::vector<std::pair<GR_Point2d, bool>>;

inline GR_BezierPath2d PathOf(Points const& points)
{
    GR_BezierPath2d path;
    for (auto const& [p, onCurve] : points)
        path.Append(p, onCurve);
    return path;
}

// Straight pieces through the points.
inline Points Line(std::vector<GR_Point2d> const& points)
{
    Points out;
    for (GR_Point2d const& p : points)
        out.emplace_back(p, true);
    return out;
}

// One cubic piece from a to b.
inline Points Cubic(GR_Point2d const& a, GR_Point2d const& c1, GR_Point2d const& c2, GR_Point2d const& b)
{
    return {{a, true}, {c1, false}, {c2, false}, {b, true}};
}

// A counter-clockwise circle of four cubic pieces.
inline Points Circle(GR_Point2d c, double r)
{
    double const k = 0.5523 * r;
    return {{{c.x + r, c.y}, true}, {{c.x + r, c.y + k}, false}, {{c.x + k, c.y + r}, false},
            {{c.x, c.y + r}, true}, {{c.x - k, c.y + r}, false}, {{c.x - r, c.y + k}, false},
            {{c.x - r, c.y}, true}, {{c.x - r, c.y - k}, false}, {{c.x - k, c.y - r}, false},
            {{c.x, c.y - r}, true}, {{c.x + k, c.y - r}, false}, {{c.x + r, c.y - k}, false},
            {{c.x + r, c.y}, true}};
}

inline Points Square(double x0, double y0, double x1, double y1)
{
    return Line({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
}

} // namespace drawing_test
