#pragma once
// 2D affine transform. Points are row vectors on the left: p' = p * M, so in a
// product A * B the transform A applies first, then B.

#include "GR_Point2d.h"

namespace Math
{
class Matrix2x3;
}

class GR_Matrix2x3
{
public:
    // (m00, m01): image of the unit x vector; (m10, m11): of the unit y vector;
    // (tx, ty): image of the origin.
    double m00 = 1.0;
    double m01 = 0.0;
    double m10 = 0.0;
    double m11 = 1.0;
    double tx = 0.0;
    double ty = 0.0;

    GR_Matrix2x3() = default;
    GR_Matrix2x3(GR_Vector2d const& xAxis, GR_Vector2d const& yAxis, GR_Point2d const& origin)
        : m00(xAxis.x), m01(xAxis.y), m10(yAxis.x), m11(yAxis.y), tx(origin.x), ty(origin.y)
    {
    }
    GR_Matrix2x3(double a00, double a01, double a10, double a11, double atx, double aty)
        : m00(a00), m01(a01), m10(a10), m11(a11), tx(atx), ty(aty)
    {
    }
    // Same element order in both types: x axis, y axis, origin.
    GR_Matrix2x3(Math::Matrix2x3 const& m);
    GR_Matrix2x3(GR_Matrix2x3 const&) = default;
    GR_Matrix2x3& operator=(GR_Matrix2x3 const&) = default;

    Math::Matrix2x3 toMathMatrix2x3() const;

    GR_Vector2d GetXAxis() const { return GR_Vector2d(m00, m01); }
    GR_Vector2d GetYAxis() const { return GR_Vector2d(m10, m11); }
    GR_Point2d GetOrigin() const { return GR_Point2d(tx, ty); }

    // Byte-wise: 0.0 and -0.0 differ.
    bool operator==(GR_Matrix2x3 const& other) const;
    bool operator!=(GR_Matrix2x3 const& other) const { return !(*this == other); }
    bool IsIdentity() const;
    GR_Matrix2x3& Identity();
    double Determinant() const;

    // this = a * b (a first, then b).
    GR_Matrix2x3& Multiply(GR_Matrix2x3 const& a, GR_Matrix2x3 const& b);
    GR_Matrix2x3 operator*(GR_Matrix2x3 const& other) const;
    GR_Matrix2x3& operator*=(GR_Matrix2x3 const& other);
    // False, and this matrix untouched, when m's determinant is exactly 0.
    bool MatrixInverse(GR_Matrix2x3 const& m);

    GR_Point2d Transform(GR_Point2d const& p) const;
    GR_Vector2d Transform(GR_Vector2d const& v) const;

    static GR_Matrix2x3 CreateTranslate(GR_Vector2d const& v);
    static GR_Matrix2x3 CreateScale(GR_Vector2d const& s);
    static GR_Matrix2x3 CreateRotate(double angle);
    // Each appends the step after the existing transform.
    GR_Matrix2x3& Translate(GR_Vector2d const& v);
    GR_Matrix2x3& Scale(GR_Vector2d const& s);
    GR_Matrix2x3& Rotate(double angle);
};
