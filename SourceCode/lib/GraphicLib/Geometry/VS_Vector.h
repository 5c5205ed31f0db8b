#pragma once
// Single-precision 3-vector of the renderers and canvases: positions, directions and scale factors that feed
// the graphics pipeline, which works in floats.

class VS_Vector
{
public:
    float x;
    float y;
    float z;

    VS_Vector() : x(0.0f), y(0.0f), z(0.0f) {}
    VS_Vector(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    VS_Vector operator-() const { return VS_Vector(-x, -y, -z); }
    VS_Vector operator+(VS_Vector const& v) const { return VS_Vector(x + v.x, y + v.y, z + v.z); }
    VS_Vector operator-(VS_Vector const& v) const { return VS_Vector(x - v.x, y - v.y, z - v.z); }
    // A zero factor or divisor gives the zero vector rather than NaNs or signed zeros, so that callers can
    // collapse a vector without first checking its components for infinities.
    VS_Vector operator*(float s) const;
    VS_Vector operator/(float s) const;

    bool operator==(VS_Vector const& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(VS_Vector const& v) const { return !(*this == v); }

    float Magnitude() const;
    // The unit vector in this direction; the zero vector stays zero.
    VS_Vector Normalize() const;
};

float DotProduct(VS_Vector const& a, VS_Vector const& b);
VS_Vector CrossProduct(VS_Vector const& a, VS_Vector const& b);
