#include "SP_Cube.h"

#include "VS_Matrix.h"

#include <algorithm>

void SP_Cube::Reset()
{
    m_minX = m_minY = m_minZ = 0.0f;
    m_maxX = m_maxY = m_maxZ = 0.0f;
    m_isEmpty = true;
}

void SP_Cube::ExtendToInclude(VS_Vector const& p)
{
    if (m_isEmpty)
    {
        m_minX = m_maxX = p.x;
        m_minY = m_maxY = p.y;
        m_minZ = m_maxZ = p.z;
        m_isEmpty = false;
        return;
    }
    m_minX = std::min(m_minX, p.x);
    m_minY = std::min(m_minY, p.y);
    m_minZ = std::min(m_minZ, p.z);
    m_maxX = std::max(m_maxX, p.x);
    m_maxY = std::max(m_maxY, p.y);
    m_maxZ = std::max(m_maxZ, p.z);
}

void SP_Cube::SetFromCorners(VS_Vector const& a, VS_Vector const& b)
{
    ExtendToInclude(a);
    ExtendToInclude(b);
}

SP_Cube SP_Cube::Union(SP_Cube const& other) const
{
    if (m_isEmpty)
        return other;
    SP_Cube result = *this;
    if (!other.m_isEmpty)
    {
        VS_Vector corner;
        other.GetMinCorner(corner);
        result.ExtendToInclude(corner);
        other.GetMaxCorner(corner);
        result.ExtendToInclude(corner);
    }
    return result;
}

void SP_Cube::TransformCube(VS_Matrix& m)
{
    bool const wasEmpty = m_isEmpty;
    float const xs[2] = {m_minX, m_maxX};
    float const ys[2] = {m_minY, m_maxY};
    float const zs[2] = {m_minZ, m_maxZ};
    m_isEmpty = true;
    for (float x : xs)
        for (float y : ys)
            for (float z : zs)
                ExtendToInclude(m.TransformVector(VS_Vector(x, y, z)));
    m_isEmpty = wasEmpty;
}
