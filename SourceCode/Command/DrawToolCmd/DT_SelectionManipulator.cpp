#include "DT_SelectionManipulator.h"

#include "CGraphicOps.h"
#include "GR_BezierPath2d.h"
#include "GR_StrokeData.h"

#include <cmath>

DT_SelectionManipulator::~DT_SelectionManipulator() = default;

GR_Point2d DT_SelectionManipulator::TransformPoint(GR_Point2d const& point) const
{
    return point;
}

GR_Box2d DT_SelectionManipulator::GetApropriateBoundingBox(CGraphicOps const& ops, GR_Box2d const& box)
{
    if (box.IsEmpty())
        return box;
    double const pixel = ops.DeviceToModel(1.0);
    double const half = std::trunc(32.0 * pixel) * 0.5;
    GR_Box2d result = box;
    if (half > 0.0 && std::isfinite(half))
    {
        GR_Point2d const centre = box.GetCenter();
        result.AddClosed(GR_Point2d(centre.x - half, centre.y - half));
        result.AddClosed(GR_Point2d(centre.x + half, centre.y + half));
    }
    return result;
}

void DT_SelectionManipulator::TransformBezierPath(GR_BezierPath2d& out, GR_BezierPath2d const& in) const
{
    out = in;
    for (unsigned i = 0; i < out.GetNumPoints(); ++i)
        out.SetPoint(i, TransformPoint(out.GetPoint(i)));
}

GR_StrokeData* DT_SelectionManipulator::TransformStroke(GR_StrokeData const& stroke, bool transform) const
{
    auto* const copy = new GR_StrokeData(stroke);
    if (transform)
        TransformBezierPath(copy->GetPath(), stroke.GetPath());
    return copy;
}
