#include "VS_Vector.h"

#include <cmath>

VS_Vector VS_Vector::operator*(float s) const
{
    if (s == 0.0f)
        return VS_Vector(0.0f, 0.0f, 0.0f);
    return VS_Vector(s * x, s * y, s * z);
}

VS_Vector VS_Vector::operator/(float s) const
{
    if (s == 0.0f)
        return VS_Vector(0.0f, 0.0f, 0.0f);
    return VS_Vector(x / s, y / s, z / s);
}

float VS_Vector::Magnitude() const
{
    return std::sqrt(x * x + y * y + z * z);
}

VS_Vector VS_Vector::Normalize() const
{
    return *this / Magnitude();
}

float DotProduct(VS_Vector const& a, VS_Vector const& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

VS_Vector CrossProduct(VS_Vector const& a, VS_Vector const& b)
{
    return VS_Vector(a.y * b.z - b.y * a.z, a.z * b.x - b.z * a.x, a.x * b.y - a.y * b.x);
}
