#pragma once
// The two small value types of the scene-planning functions: a 3D position in single precision, and a
// (frame, value) pair held in double precision but stored as two float32.

#include <cmath>

class CPersistentStore;

class C3DPoint
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    C3DPoint() = default;
    C3DPoint(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    void SetX(float v) { x = v; }
    void SetY(float v) { y = v; }
    void SetZ(float v) { z = v; }
    void SetPoint(float ax, float ay, float az)
    {
        x = ax;
        y = ay;
        z = az;
    }
    void SetPoint(C3DPoint const& p) { *this = p; }
    void Offset(C3DPoint const& p)
    {
        x += p.x;
        y += p.y;
        z += p.z;
    }
    void Subtract(C3DPoint const& p)
    {
        x -= p.x;
        y -= p.y;
        z -= p.z;
    }
    // Euclidean distance, computed in double.
    double Distance(C3DPoint const& p) const
    {
        double const dx = double(x) - double(p.x);
        double const dy = double(y) - double(p.y);
        double const dz = double(z) - double(p.z);
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    // this = a (1 - t) + b t, per coordinate.
    void Interpolate(C3DPoint const& a, C3DPoint const& b, double t)
    {
        x = float(double(a.x) * (1.0 - t) + double(b.x) * t);
        y = float(double(a.y) * (1.0 - t) + double(b.y) * t);
        z = float(double(a.z) * (1.0 - t) + double(b.z) * t);
    }

    bool operator==(C3DPoint const& p) const { return x == p.x && y == p.y && z == p.z; }
    bool operator!=(C3DPoint const& p) const { return !(*this == p); }

    // Three float32: x, y, z.
    void Store(CPersistentStore& store) const;
    void Load(CPersistentStore& store);
};

class C2DPoint
{
public:
    // x: the east-west value (a frame for function keys); y: the north-south value (the key's value).
    double x = 0.0;
    double y = 0.0;

    C2DPoint() = default;
    C2DPoint(double ew, double ns) : x(ew), y(ns) {}

    double GetEW() const { return x; }
    double GetNS() const { return y; }
    void SetEW(double v) { x = v; }
    void SetNS(double v) { y = v; }
    void SetPoint(double ew, double ns)
    {
        x = ew;
        y = ns;
    }
    void Interpolate(C2DPoint const& a, C2DPoint const& b, double t)
    {
        x = a.x * (1.0 - t) + b.x * t;
        y = a.y * (1.0 - t) + b.y * t;
    }

    bool operator==(C2DPoint const& p) const { return x == p.x && y == p.y; }
    bool operator!=(C2DPoint const& p) const { return !(*this == p); }

    // Two float32: east-west, then north-south.
    void Store(CPersistentStore& store) const;
    void Load(CPersistentStore& store);
};

// The integer part of a frame or value as an int; NaN gives 0 and values beyond the int range the nearest
// end, so that damaged numbers from a file never make the conversion undefined.
int SP_TruncToInt(double value);
// int(value + 0.5), with the same guard: the rounding of whole-frame edits.
int SP_RoundToInt(double value);
// The number of frames up to and including the one that holds lastFrame: its integer part plus 1, held
// within the int range.
int SP_DurationTo(double lastFrame);
