#include "VU_Utils.h"

#include "GR_BezierPath2d.h"
#include "VS_Matrix.h"

namespace VU_Utils
{
GR_Box2d TransformBox(GR_Box2d const& box, VS_Matrix const& m, double& z, double depth)
{
    if (box.IsEmpty())
    {
        // Nothing to enclose: an empty box stays empty wherever the matrix takes it; the depth is that of the
        // origin, which every corner of a box would otherwise share.
        z = m.TransformVector(VS_Vector(0.0f, 0.0f, static_cast<float>(depth))).z;
        return GR_Box2d();
    }
    GR_Point2d const& lo = box.GetMin();
    GR_Point2d const& hi = box.GetMax();
    GR_Point2d const corners[4] = {GR_Point2d(lo.x, lo.y), GR_Point2d(lo.x, hi.y), GR_Point2d(hi.x, lo.y),
                                   GR_Point2d(hi.x, hi.y)};
    GR_Box2d result;
    for (int i = 0; i < 4; ++i)
    {
        VS_Vector const p = m.TransformVector(VS_Vector(
            static_cast<float>(corners[i].x), static_cast<float>(corners[i].y), static_cast<float>(depth)));
        if (i == 0)
            z = p.z;
        result.AddClosed(GR_Point2d(p.x, p.y));
    }
    return result;
}

GR_Box2d TransformBox(GR_Box2d const& box, VS_Matrix const& m)
{
    double z;
    return TransformBox(box, m, z, 0.0);
}
} // namespace VU_Utils

GR_BezierPath2d operator*(GR_BezierPath2d const& path, VS_Matrix const& m)
{
    GR_BezierPath2d result;
    unsigned int const count = path.GetNumPoints();
    // Walk the on-curve indices alongside the points rather than searching the index list per point.
    int const onCurveCount = path.GetNumPointsOnCurve();
    int k = 0;
    int nextOnCurve = onCurveCount > 0 ? path.GetOnCurveIndex(0) : -1;
    for (unsigned int i = 0; i < count; ++i)
    {
        bool const onCurve = static_cast<int>(i) == nextOnCurve;
        if (onCurve)
        {
            ++k;
            nextOnCurve = k < onCurveCount ? path.GetOnCurveIndex(k) : -1;
        }
        GR_Point2d const p = path.GetPoint(i);
        GR_Point2d q;
        m.TransformVector2D(p.x, p.y, q.x, q.y);
        result.Append(q, onCurve);
    }
    return result;
}

GR_Vector2d operator*(VS_Matrix const& m, GR_Vector2d const& v)
{
    GR_Vector2d r;
    m.TransformFloatingVector2d(v.x, v.y, r.x, r.y);
    return r;
}
