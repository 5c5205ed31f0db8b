#pragma once
// Glue between the 3D matrices and the 2D geometry value types: boxes, paths and vectors taken through a
// VS_Matrix. (The conversions with the Math types are constructors of GR_Point2d and GR_Matrix2x3.)

#include "GR_Box2d.h"
#include "GR_Point2d.h"

class GR_BezierPath2d;
class VS_Matrix;

namespace VU_Utils
{
// The box holding the four corners of box, each at height depth, transformed by m (perspective divide
// included). z receives the transformed depth of the (min.x, min.y) corner.
GR_Box2d TransformBox(GR_Box2d const& box, VS_Matrix const& m, double& z, double depth);
GR_Box2d TransformBox(GR_Box2d const& box, VS_Matrix const& m);
} // namespace VU_Utils

// A new path with every point taken through the matrix (TransformVector2D, single precision) and its
// on-curve flag kept, like the path's own transform by a GR_Matrix2x3.
GR_BezierPath2d operator*(GR_BezierPath2d const& path, VS_Matrix const& m);

// A direction through the matrix: the translation does not apply, as for GR_Matrix2x3::Transform of a
// vector.
GR_Vector2d operator*(VS_Matrix const& m, GR_Vector2d const& v);
