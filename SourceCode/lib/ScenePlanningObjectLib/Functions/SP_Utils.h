#pragma once
// The standard composition of a level's transform matrix, shared by every level kind.

#include "SP_Points.h"

class VS_Matrix;
class VS_Vector;

namespace SP_Utils
{

// M = the transform that, applied to a row vector, first scales about the scaling pivot P (a scale of exactly
// 0 taken as 0.001 so that the matrix stays invertible), then skews and rotates about the rotation pivot Q
// (degrees, taken modulo 360; positive rotation turns clockwise), then translates by T. The z parts of S, P
// and Q are not used; T.z moves depth.
void ComposeStandardMatrix(VS_Matrix& m, C3DPoint const& t, double rotation, double skew, C3DPoint const& s,
                           C3DPoint const& p, C3DPoint const& q);

// The inverse of ComposeStandardMatrix for the same arguments: a point goes back through the translation, the
// rotation, the skew and the scale in reverse order (a zero scale inverted as 1000).
void ComposeStandardMatrixInverse(VS_Matrix& m, C3DPoint const& t, double rotation, double skew,
                                  C3DPoint const& s, C3DPoint const& p, C3DPoint const& q);

// Rotation and skew (degrees) and scale (x, y; z is 0) of the 2D part of a matrix; a mirrored axis gives a
// negative scale and half a turn more. A matrix that flattens an axis gives zeros.
void ExtractComponents(VS_Matrix const& m, bool mirrorX, bool mirrorY, double& rotation, double& skew,
                       VS_Vector& scale);

} // namespace SP_Utils
