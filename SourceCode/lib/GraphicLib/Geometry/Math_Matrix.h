#pragma once
// Double-precision affine (Matrix2x3) and projective (Matrix4x4) transforms of the deformation code. Points
// are row vectors multiplied on the left, with the translation in elements 12, 13 and 14 of a Matrix4x4,
// like VS_Matrix. A Matrix4x4 keeps an identity flag so that the common identity case does no arithmetic.

#include <exception>

namespace Math
{
struct Point2d
{
    double x = 0.0;
    double y = 0.0;
};

struct Vector2d
{
    double x = 0.0;
    double y = 0.0;
};

struct Point3d
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

enum Axis2d
{
    XAxis = 0,
    YAxis = 1
};

// Maps (x, y) to origin + x * xAxis + y * yAxis.
class Matrix2x3
{
public:
    Matrix2x3();
    Matrix2x3(Vector2d const& xAxis, Vector2d const& yAxis, Point2d const& origin);

    Vector2d const& axis(Axis2d which) const { return which == YAxis ? m_yAxis : m_xAxis; }
    Vector2d& axis(Axis2d which) { return which == YAxis ? m_yAxis : m_xAxis; }
    Point2d const& origin() const { return m_origin; }
    Point2d& origin() { return m_origin; }

    // Bytewise comparison with the identity, so a -0 element makes it false.
    bool IsIdentity() const;

private:
    Vector2d m_xAxis;
    Vector2d m_yAxis;
    Point2d m_origin;
};

class Matrix4x4
{
public:
    // Thrown when the inverse does not exist (or is numerically meaningless).
    class Singularity : public std::exception
    {
    public:
        char const* what() const noexcept override { return "Math::Matrix4x4::Singularity"; }
    };

    // Null gives the identity; otherwise sixteen doubles in storage order.
    explicit Matrix4x4(double const* elements = nullptr);
    explicit Matrix4x4(Matrix2x3 const& transform);

    double const* elements() const { return m; }
    double operator[](int i) const { return m[i]; }
    bool IsIdentity() const { return m_identity; }

    Point3d operator*(Point3d const& p) const;
    Matrix2x3 getTransform2d() const;
    // this = other x this: the result applies other first, then the old transform.
    Matrix4x4& operator*=(Matrix4x4 const& other);
    Matrix4x4 getInverse() const;

    // In-place Crout decomposition with implicit partial pivoting; throws Singularity.
    void luDecompose(double a[4][4], int indx[4], bool* even) const;
    void luSolve(double const a[4][4], int const indx[4], double b[4]) const;
    // work holds a copy of the elements on entry and the LU factors afterwards; column i of out is the
    // solution for the i-th unit vector. Throws Singularity.
    void inverse(double out[4][4], double work[4][4]) const;

private:
    void UpdateIdentityFlag();

    double m[16];
    bool m_identity;
};
} // namespace Math
