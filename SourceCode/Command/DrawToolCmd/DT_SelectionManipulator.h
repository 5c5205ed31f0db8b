#pragma once
// The base of the handle manipulators drawn around a selection: the point transform a manipulator applies
// to copies of the selected content, and the minimum size of the box around a selection so that the
// handles of a tiny selection stay apart.

#include "GR_Box2d.h"
#include "GR_Point2d.h"

class CGraphicOps;
class GR_BezierPath2d;
class GR_StrokeData;

class DT_SelectionManipulator
{
public:
    DT_SelectionManipulator() = default;
    DT_SelectionManipulator(DT_SelectionManipulator const&) = default;
    DT_SelectionManipulator& operator=(DT_SelectionManipulator const&) = default;
    virtual ~DT_SelectionManipulator();

    // The point itself here; the manipulators move, scale, rotate or deform it.
    virtual GR_Point2d TransformPoint(GR_Point2d const& point) const;

    // The box grown about its centre to at least trunc(32 device pixels in model units) across.
    static GR_Box2d GetApropriateBoundingBox(CGraphicOps const& ops, GR_Box2d const& box);

    // A copy of in with every control point passed through TransformPoint.
    void TransformBezierPath(GR_BezierPath2d& out, GR_BezierPath2d const& in) const;
    // A new copy, its path transformed when asked; the caller owns it.
    GR_StrokeData* TransformStroke(GR_StrokeData const& stroke, bool transform) const;
};
