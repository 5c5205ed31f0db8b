#pragma once

#include "GR_Point2d.h"

#include <vector>

class GR_Contour;
class GR_DrawingAccess;
class GR_Layer;

// Paint fill: finds the region around a point that the drawing's strokes enclose, bridging
// openings up to a gap size, and gives it as the contour of a new paint layer.
class GR_Paint
{
public:
    using Polyline = std::vector<GR_Point2d>;

    // epsilon: the widest opening bridged (0: none); with useLineThickness, at least the widest
    // thick line. minGapArea: regions that only bridging closes and that are smaller are ignored.
    GR_Paint(GR_DrawingAccess& access, bool useLineThickness, double epsilon, double minGapArea);

    // Returns the contour enclosing the point, or null when no closed region holds the point. The region is
    // outlined in a new paint layer; with a hint that layer is built above the hint and then moved onto it
    // (the contour returned is the hint's; where the hint painted the spot, the region comes back unpainted
    // for the caller to repaint), without one it stays under every layer. Runs batches of its own.
    GR_Contour* Paint(GR_Point2d const& point, GR_Layer* hint);

    // The outline of the region around the point that the polylines close, openings up to
    // epsilon bridged. False when the point is on a line or in no closed region.
    static bool FindRegion(std::vector<Polyline> const& lines, GR_Point2d const& point, double epsilon,
                           double minGapArea, Polyline& region);

private:
    void MoveOnto(GR_Layer& painted, GR_Layer& hint, GR_Point2d const& at);

    GR_DrawingAccess& m_access;
    bool m_useLineThickness;
    double m_epsilon;
    double m_minGapArea;
};
