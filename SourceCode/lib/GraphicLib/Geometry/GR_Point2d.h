#pragma once
// The 2D point and vector of the geometry library. They are one family: the
// difference of two points is a vector and a point moves by a vector.
// Every comparison is exact; algorithms that need a tolerance bring their own.

class GR_Matrix2x3;
class GR_Vector2d;
class UT_Point;
namespace Math
{
struct Point2d;
}

class GR_Point2d
{
public:
    double x = 0.0;
    double y = 0.0;

    constexpr GR_Point2d() = default;
    constexpr GR_Point2d(double ax, double ay) : x(ax), y(ay) {}
    GR_Point2d(Math::Point2d const& p);

    double GetDistance(GR_Point2d const& other) const;
    double GetDistanceSq(GR_Point2d const& other) const;
    // Distance from the origin.
    double GetDistance() const;

    GR_Point2d operator+(GR_Vector2d const& v) const;
    GR_Point2d operator-(GR_Vector2d const& v) const;
    GR_Vector2d operator-(GR_Point2d const& other) const;
    GR_Point2d& operator+=(GR_Vector2d const& v);
    GR_Point2d& operator-=(GR_Vector2d const& v);
    GR_Point2d& operator*=(GR_Matrix2x3 const& m);

    bool operator==(GR_Point2d const& other) const = default;

    // Each coordinate to the nearest multiple of step, halves upward.
    GR_Point2d& Round(double step);
    // Each coordinate to the multiple of step on the side the matching
    // component of direction points to (up when > 0, down otherwise).
    GR_Point2d& Round(GR_Vector2d const& direction, double step);

    // a*p1 + b*p2 + (1 - a - b)*p3.
    static GR_Point2d Interpolate(GR_Point2d const& p1, double a, GR_Point2d const& p2, double b,
                                  GR_Point2d const& p3);

    struct PointLessXY
    {
        bool operator()(GR_Point2d const& p, GR_Point2d const& q) const
        {
            return p.x < q.x || (p.x == q.x && p.y < q.y);
        }
    };
    struct PointLessYX
    {
        bool operator()(GR_Point2d const& p, GR_Point2d const& q) const
        {
            return p.y < q.y || (p.y == q.y && p.x < q.x);
        }
    };
};

class GR_Vector2d
{
public:
    double x = 0.0;
    double y = 0.0;

    constexpr GR_Vector2d() = default;
    constexpr GR_Vector2d(double ax, double ay) : x(ax), y(ay) {}
    // The vector from one point to another.
    constexpr GR_Vector2d(GR_Point2d const& from, GR_Point2d const& to) : x(to.x - from.x), y(to.y - from.y)
    {
    }

    bool IsZero() const { return x == 0.0 && y == 0.0; }
    double GetLength() const;
    double GetLengthSq() const { return x * x + y * y; }
    // atan2(y, x) in (-pi, pi]; 0 for the zero vector.
    double GetRadian() const;
    GR_Vector2d& SetLength(double length);
    GR_Vector2d& SetRadian(double angle);
    GR_Vector2d GetNormalizedVector() const;
    GR_Vector2d& Normalize();
    GR_Vector2d GetRotatedVector(double angle) const;
    GR_Vector2d& Rotate(double angle);
    double GetProjectedRatio(GR_Vector2d const& onto) const;
    GR_Vector2d GetProjectedVector(GR_Vector2d const& onto) const;
    GR_Vector2d& Project(GR_Vector2d const& onto);
    double GetCos(GR_Vector2d const& other) const;
    double GetSin(GR_Vector2d const& other) const;
    // Same direction (cross product 0, dot >= 0); a zero vector is aligned with all.
    bool IsAligned(GR_Vector2d const& other) const;
    // Opposite direction (cross product 0, dot <= 0); a zero vector is anti-aligned with all.
    bool IsAntiAligned(GR_Vector2d const& other) const;
    GR_Vector2d& Round(double step);
    GR_Point2d GetPoint() const { return GR_Point2d(x, y); }
    // Nearest integer point, halves upward.
    void RoundToUTPoint(UT_Point& out) const;

    double Dot(GR_Vector2d const& o) const { return x * o.x + y * o.y; }
    // Positive when o lies counter-clockwise of this vector.
    double Cross(GR_Vector2d const& o) const { return x * o.y - y * o.x; }

    GR_Vector2d operator+(GR_Vector2d const& o) const { return GR_Vector2d(x + o.x, y + o.y); }
    GR_Vector2d operator-(GR_Vector2d const& o) const { return GR_Vector2d(x - o.x, y - o.y); }
    GR_Vector2d operator-() const { return GR_Vector2d(-x, -y); }
    GR_Vector2d operator*(double s) const { return GR_Vector2d(x * s, y * s); }
    GR_Vector2d operator/(double s) const { return GR_Vector2d(x / s, y / s); }
    GR_Vector2d& operator+=(GR_Vector2d const& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    GR_Vector2d& operator-=(GR_Vector2d const& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    GR_Vector2d& operator*=(double s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    GR_Vector2d& operator/=(double s)
    {
        x /= s;
        y /= s;
        return *this;
    }
    bool operator==(GR_Vector2d const& other) const = default;

    struct VectorLessYX
    {
        bool operator()(GR_Vector2d const& u, GR_Vector2d const& v) const
        {
            return u.y < v.y || (u.y == v.y && u.x < v.x);
        }
    };
    // Strict order by atan2 angle in (-pi, pi]; vectors of equal direction are equivalent.
    struct VectorLessSignedAngle
    {
        bool operator()(GR_Vector2d const& a, GR_Vector2d const& b) const;
    };
    // Whether v lies in the counter-clockwise sweep from `from` (included) to `to` (excluded).
    struct VectorInBetweenAngle
    {
        bool operator()(GR_Vector2d const& from, GR_Vector2d const& v, GR_Vector2d const& to) const;
    };
};

inline GR_Vector2d operator*(double s, GR_Vector2d const& v)
{
    return GR_Vector2d(v.x * s, v.y * s);
}

inline GR_Point2d GR_Point2d::operator+(GR_Vector2d const& v) const
{
    return GR_Point2d(x + v.x, y + v.y);
}
inline GR_Point2d GR_Point2d::operator-(GR_Vector2d const& v) const
{
    return GR_Point2d(x - v.x, y - v.y);
}
inline GR_Vector2d GR_Point2d::operator-(GR_Point2d const& other) const
{
    return GR_Vector2d(x - other.x, y - other.y);
}
inline GR_Point2d& GR_Point2d::operator+=(GR_Vector2d const& v)
{
    x += v.x;
    y += v.y;
    return *this;
}
inline GR_Point2d& GR_Point2d::operator-=(GR_Vector2d const& v)
{
    x -= v.x;
    y -= v.y;
    return *this;
}
