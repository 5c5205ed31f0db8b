#include "GR_Point2d.h"

#include <cmath>

#include "GR_IntegerRounding.h"
#include "GR_Matrix2x3.h"
#include "Math_Matrix.h"
#include "UT_Point.h"

GR_Point2d::GR_Point2d(Math::Point2d const& p) : x(p.x), y(p.y) {}

double GR_Point2d::GetDistance(GR_Point2d const& other) const
{
    return std::sqrt(GetDistanceSq(other));
}

double GR_Point2d::GetDistanceSq(GR_Point2d const& other) const
{
    double const dx = x - other.x;
    double const dy = y - other.y;
    return dx * dx + dy * dy;
}

double GR_Point2d::GetDistance() const
{
    return std::sqrt(x * x + y * y);
}

GR_Point2d& GR_Point2d::operator*=(GR_Matrix2x3 const& m)
{
    *this = m.Transform(*this);
    return *this;
}

namespace
{
// The grids the geometry rounds to are powers of two: dividing by one is multiplying by its exact inverse,
// the same correctly rounded number, without a division's latency on every joint, cut and tangent.
double RoundNearest(double c, double step)
{
    if (step == 1.0 / 1024.0)
        return std::floor(c * 1024.0 + 0.5) * step;
    if (step == 1.0 / 2048.0)
        return std::floor(c * 2048.0 + 0.5) * step;
    return std::floor(c / step + 0.5) * step;
}

double RoundToward(double c, double direction, double step)
{
    return direction > 0.0 ? std::ceil(c / step) * step : std::floor(c / step) * step;
}
} // namespace

GR_Point2d& GR_Point2d::Round(double step)
{
    x = RoundNearest(x, step);
    y = RoundNearest(y, step);
    return *this;
}

GR_Point2d& GR_Point2d::Round(GR_Vector2d const& direction, double step)
{
    x = RoundToward(x, direction.x, step);
    y = RoundToward(y, direction.y, step);
    return *this;
}

GR_Point2d GR_Point2d::Interpolate(GR_Point2d const& p1, double a, GR_Point2d const& p2, double b,
                                   GR_Point2d const& p3)
{
    double const c = 1.0 - a - b;
    return GR_Point2d(a * p1.x + b * p2.x + c * p3.x, a * p1.y + b * p2.y + c * p3.y);
}

double GR_Vector2d::GetLength() const
{
    return std::sqrt(x * x + y * y);
}

double GR_Vector2d::GetRadian() const
{
    if (IsZero())
        return 0.0;
    // A negative zero y would give -pi for the -x axis; the range ends at +pi.
    return std::atan2(y == 0.0 ? 0.0 : y, x);
}

GR_Vector2d& GR_Vector2d::SetLength(double length)
{
    if (IsZero())
        return *this;
    double const scale = length / GetLength();
    x *= scale;
    y *= scale;
    return *this;
}

GR_Vector2d& GR_Vector2d::SetRadian(double angle)
{
    double const length = GetLength();
    x = length * std::cos(angle);
    y = length * std::sin(angle);
    return *this;
}

GR_Vector2d GR_Vector2d::GetNormalizedVector() const
{
    if (IsZero())
        return GR_Vector2d();
    double const length = GetLength();
    return GR_Vector2d(x / length, y / length);
}

GR_Vector2d& GR_Vector2d::Normalize()
{
    *this = GetNormalizedVector();
    return *this;
}

GR_Vector2d GR_Vector2d::GetRotatedVector(double angle) const
{
    double const c = std::cos(angle);
    double const s = std::sin(angle);
    return GR_Vector2d(x * c - y * s, y * c + x * s);
}

GR_Vector2d& GR_Vector2d::Rotate(double angle)
{
    *this = GetRotatedVector(angle);
    return *this;
}

double GR_Vector2d::GetProjectedRatio(GR_Vector2d const& onto) const
{
    double const lengthSq = onto.GetLengthSq();
    if (lengthSq == 0.0)
        return 0.0;
    return Dot(onto) / lengthSq;
}

GR_Vector2d GR_Vector2d::GetProjectedVector(GR_Vector2d const& onto) const
{
    if (onto.GetLengthSq() == 0.0)
        return GR_Vector2d();
    return onto * GetProjectedRatio(onto);
}

GR_Vector2d& GR_Vector2d::Project(GR_Vector2d const& onto)
{
    *this = GetProjectedVector(onto);
    return *this;
}

double GR_Vector2d::GetCos(GR_Vector2d const& other) const
{
    double const product = GetLengthSq() * other.GetLengthSq();
    if (product == 0.0)
        return 0.0;
    return Dot(other) / std::sqrt(product);
}

double GR_Vector2d::GetSin(GR_Vector2d const& other) const
{
    double const product = GetLengthSq() * other.GetLengthSq();
    if (product == 0.0)
        return 0.0;
    return Cross(other) / std::sqrt(product);
}

bool GR_Vector2d::IsAligned(GR_Vector2d const& other) const
{
    return Cross(other) == 0.0 && Dot(other) >= 0.0;
}

bool GR_Vector2d::IsAntiAligned(GR_Vector2d const& other) const
{
    return Cross(other) == 0.0 && Dot(other) <= 0.0;
}

GR_Vector2d& GR_Vector2d::Round(double step)
{
    x = RoundNearest(x, step);
    y = RoundNearest(y, step);
    return *this;
}

void GR_Vector2d::RoundToUTPoint(UT_Point& out) const
{
    out.x = GR_ToIntSaturated(std::floor(x + 0.5));
    out.y = GR_ToIntSaturated(std::floor(y + 0.5));
}

bool GR_Vector2d::VectorLessSignedAngle::operator()(GR_Vector2d const& a, GR_Vector2d const& b) const
{
    double const cross = a.x * b.y - a.y * b.x;
    if (a.y < 0.0)
        return b.y >= 0.0 || cross > 0.0;
    if (a.y > 0.0)
    {
        if (b.y < 0.0)
            return false;
        return cross > 0.0;
    }
    // a lies on the x axis: angle 0 when a.x > 0, pi otherwise.
    if (b.y < 0.0)
        return false;
    if (b.y > 0.0)
        return a.x > 0.0;
    return a.x > 0.0 && b.x < 0.0;
}

bool GR_Vector2d::VectorInBetweenAngle::operator()(GR_Vector2d const& from, GR_Vector2d const& v,
                                                   GR_Vector2d const& to) const
{
    if (v.IsZero())
        return false;
    if (from.IsZero() || to.IsZero())
        return true;
    double const c1 = from.Cross(v);
    double const c2 = from.Cross(to);
    if (c1 < 0.0)
        return c2 >= 0.0 ? false : v.Cross(to) > 0.0;
    if (c1 > 0.0)
        return c2 < 0.0 ? true : v.Cross(to) > 0.0;
    // v along the line of from.
    if (c2 < 0.0)
        return true;
    if (c2 > 0.0)
        return v.Cross(to) > 0.0;
    if (from.Dot(to) > 0.0)
        return false;
    return from.Dot(v) > 0.0;
}
