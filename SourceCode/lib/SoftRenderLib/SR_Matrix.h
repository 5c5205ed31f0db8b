#pragma once
// The rasteriser's 4 x 4 projective matrix (doubles, row by row, points as row vectors: p' = p x M, the
// translation in m12..m14, m15 the homogeneous weight) and its small vector types.

#include "GR_Point2d.h"

struct SR_Vector
{
    float x = 0.0f;
    float y = 0.0f;

    SR_Vector() = default;
    SR_Vector(float ax, float ay) : x(ax), y(ay) {}
    float Length() const;
    // A zero vector stays as it is.
    void Normalize();
    SR_Vector operator-() const { return SR_Vector(-x, -y); }
};

struct SR_Vector3D
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    SR_Vector3D() = default;
    SR_Vector3D(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
    static SR_Vector3D CrossProduct(SR_Vector3D const& a, SR_Vector3D const& b);
};

class SR_Matrix
{
public:
    enum MODE
    {
        eScale = 0,
        eTranslate = 1,
        eUninitialised = 2
    };

    // Identity.
    SR_Matrix();
    // Scale (a, b, c) or translation (a, b, c); any other mode leaves the values unset.
    SR_Matrix(MODE mode, double a, double b, double c);

    double m[16];

    // this := A x B.
    template <class A, class B> void MatrixMult(A const& a, B const& b);
    // this := this x translation(t): the translation applies after the present transform.
    void Translate(SR_Vector3D const& t);
    SR_Vector3D Transform(SR_Vector3D const& p) const;
    SR_Vector3D TransformFloatingVector(SR_Vector3D const& p) const;
    // Inline: every point of every stroke and region drawn in software goes through it.
    GR_Vector2d Transform2D(double x, double y) const
    {
        double const w = x * m[3] + y * m[7] + m[15];
        double const tx = x * m[0] + y * m[4] + m[12];
        double const ty = x * m[1] + y * m[5] + m[13];
        // A division by exactly one changes nothing: the points of a flat transform, nearly all of them,
        // skip both divisions, which cost more than the rest of the transform.
        if (w == 1.0)
            return GR_Vector2d(tx, ty);
        return GR_Vector2d(tx / w, ty / w);
    }
    GR_Vector2d Transform2D(GR_Vector2d const& p) const { return Transform2D(p.x, p.y); }
    GR_Point2d TransformOrigin() const;
    // Crout's LU decomposition in place, with partial pivoting and implicit scaling; false for a singular
    // matrix.
    bool LUDecomposition(int* index, double* parity);
    // Solves for one column in place with the decomposition above.
    void BackwardSubsitution(int const* index, double* column) const;
};

template <> void SR_Matrix::MatrixMult<SR_Matrix, SR_Matrix>(SR_Matrix const& a, SR_Matrix const& b);

// A point of the rasteriser in pixel coordinates, y growing downwards.
struct SR_Point
{
    float x = 0.0f;
    float y = 0.0f;

    SR_Point() = default;
    SR_Point(float ax, float ay) : x(ax), y(ay) {}
    bool operator==(SR_Point const&) const = default;
    SR_Point operator+(SR_Vector const& v) const { return SR_Point(x + v.x, y + v.y); }
    SR_Point operator-(SR_Vector const& v) const { return SR_Point(x - v.x, y - v.y); }
};
