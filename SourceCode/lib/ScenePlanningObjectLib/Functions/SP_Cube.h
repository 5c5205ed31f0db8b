#pragma once
// The axis-aligned box used for bounding volumes: of a level's motion path, of what a frame draws.

#include "VS_Vector.h"

class VS_Matrix;

class SP_Cube
{
public:
    SP_Cube() { Reset(); }

    // Corners at the origin, empty.
    void Reset();
    bool IsEmpty() const { return m_isEmpty; }
    // An empty cube becomes the point; otherwise the bounds widen to it.
    void ExtendToInclude(VS_Vector const& p);
    // Widens to both points without resetting first.
    void SetFromCorners(VS_Vector const& a, VS_Vector const& b);
    void GetMinCorner(VS_Vector& corner) const { corner = VS_Vector(m_minX, m_minY, m_minZ); }
    void GetMaxCorner(VS_Vector& corner) const { corner = VS_Vector(m_maxX, m_maxY, m_maxZ); }
    // The bounds of both; an empty cube adds nothing.
    SP_Cube Union(SP_Cube const& other) const;
    // Becomes the bounds of its eight corners under m; the empty flag is left as it was.
    void TransformCube(VS_Matrix& m);

private:
    float m_minX;
    float m_minY;
    float m_minZ;
    float m_maxX;
    float m_maxY;
    float m_maxZ;
    bool m_isEmpty;
};
