#include "GR_Matrix2x3.h"

#include <cmath>
#include <cstring>

#include "Math_Matrix.h"

GR_Matrix2x3::GR_Matrix2x3(Math::Matrix2x3 const& m)
    : m00(m.axis(Math::XAxis).x), m01(m.axis(Math::XAxis).y), m10(m.axis(Math::YAxis).x),
      m11(m.axis(Math::YAxis).y), tx(m.origin().x), ty(m.origin().y)
{
}

Math::Matrix2x3 GR_Matrix2x3::toMathMatrix2x3() const
{
    return Math::Matrix2x3(Math::Vector2d{m00, m01}, Math::Vector2d{m10, m11}, Math::Point2d{tx, ty});
}

bool GR_Matrix2x3::operator==(GR_Matrix2x3 const& other) const
{
    double const a[6] = {m00, m01, m10, m11, tx, ty};
    double const b[6] = {other.m00, other.m01, other.m10, other.m11, other.tx, other.ty};
    return std::memcmp(a, b, sizeof a) == 0;
}

bool GR_Matrix2x3::IsIdentity() const
{
    return m00 == 1.0 && m01 == 0.0 && m10 == 0.0 && m11 == 1.0 && tx == 0.0 && ty == 0.0;
}

GR_Matrix2x3& GR_Matrix2x3::Identity()
{
    *this = GR_Matrix2x3();
    return *this;
}

double GR_Matrix2x3::Determinant() const
{
    return m00 * m11 - m01 * m10;
}

GR_Matrix2x3& GR_Matrix2x3::Multiply(GR_Matrix2x3 const& a, GR_Matrix2x3 const& b)
{
    // a or b may be this matrix: compute into a temporary first.
    GR_Matrix2x3 r;
    r.m00 = a.m00 * b.m00 + a.m01 * b.m10;
    r.m01 = a.m00 * b.m01 + a.m01 * b.m11;
    r.m10 = a.m10 * b.m00 + a.m11 * b.m10;
    r.m11 = a.m10 * b.m01 + a.m11 * b.m11;
    r.tx = a.tx * b.m00 + a.ty * b.m10 + b.tx;
    r.ty = a.tx * b.m01 + a.ty * b.m11 + b.ty;
    *this = r;
    return *this;
}

GR_Matrix2x3 GR_Matrix2x3::operator*(GR_Matrix2x3 const& other) const
{
    GR_Matrix2x3 r;
    r.Multiply(*this, other);
    return r;
}

GR_Matrix2x3& GR_Matrix2x3::operator*=(GR_Matrix2x3 const& other)
{
    return Multiply(*this, other);
}

bool GR_Matrix2x3::MatrixInverse(GR_Matrix2x3 const& m)
{
    double const d = m.Determinant();
    if (d == 0.0)
        return false;
    GR_Matrix2x3 r;
    r.m00 = m.m11 / d;
    r.m01 = -m.m01 / d;
    r.m10 = -m.m10 / d;
    r.m11 = m.m00 / d;
    r.tx = (m.m10 * m.ty - m.m11 * m.tx) / d;
    r.ty = (m.m01 * m.tx - m.m00 * m.ty) / d;
    *this = r;
    return true;
}

GR_Point2d GR_Matrix2x3::Transform(GR_Point2d const& p) const
{
    return GR_Point2d(p.x * m00 + p.y * m10 + tx, p.x * m01 + p.y * m11 + ty);
}

GR_Vector2d GR_Matrix2x3::Transform(GR_Vector2d const& v) const
{
    return GR_Vector2d(v.x * m00 + v.y * m10, v.x * m01 + v.y * m11);
}

GR_Matrix2x3 GR_Matrix2x3::CreateTranslate(GR_Vector2d const& v)
{
    return GR_Matrix2x3(1.0, 0.0, 0.0, 1.0, v.x, v.y);
}

GR_Matrix2x3 GR_Matrix2x3::CreateScale(GR_Vector2d const& s)
{
    return GR_Matrix2x3(s.x, 0.0, 0.0, s.y, 0.0, 0.0);
}

GR_Matrix2x3 GR_Matrix2x3::CreateRotate(double angle)
{
    double const c = std::cos(angle);
    double const s = std::sin(angle);
    return GR_Matrix2x3(c, s, -s, c, 0.0, 0.0);
}

GR_Matrix2x3& GR_Matrix2x3::Translate(GR_Vector2d const& v)
{
    return Multiply(*this, CreateTranslate(v));
}

GR_Matrix2x3& GR_Matrix2x3::Scale(GR_Vector2d const& s)
{
    return Multiply(*this, CreateScale(s));
}

GR_Matrix2x3& GR_Matrix2x3::Rotate(double angle)
{
    return Multiply(*this, CreateRotate(angle));
}
