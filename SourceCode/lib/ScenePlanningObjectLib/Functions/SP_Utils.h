#pragma once
// The standard composition of a level's transform matrix, shared by every level kind.

#include "SP_Points.h"

class VS_Matrix;

namespace SP_Utils
{

// M = the transform that, applied to a row vector, first scales about the scaling pivot P (a scale of exactly
// 0 taken as 0.001 so that the matrix stays invertible), then skews and rotates about the rotation pivot Q
// (degrees, taken modulo 360; positive rotation turns clockwise), then translates by T. The z parts of S, P
// and Q are not used; T.z moves depth.
void ComposeStandardMatrix(VS_Matrix& m, C3DPoint const& t, double rotation, double skew, C3DPoint const& s,
                           C3DPoint const& p, C3DPoint const& q);

} // namespace SP_Utils
