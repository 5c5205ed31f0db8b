#pragma once
// Single-precision 4 x 4 transform of the renderers and canvases (view, projection, peg and element
// transforms, picking). Points are row vectors multiplied on the left, so element m[4 * row + column] holds
// the translation in m[12], m[13], m[14]: the memory layout OpenGL takes as it is.

#include "VS_Vector.h"

class VS_Matrix
{
public:
    float m[16];

    // Leaves the elements unset: render loops create many temporaries that are filled at once.
    VS_Matrix() {}
    // Copies sixteen floats in storage order.
    explicit VS_Matrix(float const* elements);

    // Exact comparison of the 64 bytes, so +0 and -0 differ.
    bool operator==(VS_Matrix const& other) const;
    bool operator!=(VS_Matrix const& other) const { return !(*this == other); }

    // Builders: each overwrites all sixteen elements.
    VS_Matrix& IdentityMatrix();
    static VS_Matrix CreateIdentity();
    VS_Matrix& ScaleMatrix(float sx, float sy, float sz);
    VS_Matrix& ScaleMatrix(VS_Vector const& s);
    VS_Matrix& ScaleMatrix(float s);
    static VS_Matrix CreateScale(VS_Vector const& s);
    VS_Matrix& TranslateMatrix(float tx, float ty, float tz);
    VS_Matrix& TranslateMatrix(VS_Vector const& t);
    static VS_Matrix CreateTranslate(VS_Vector const& t);
    VS_Matrix& RotateZMatrix(float angle);
    VS_Matrix& SkewingXMatrix(float angle);
    VS_Matrix& SkewingYMatrix(float angle);
    // The third and fourth arguments are top and bottom, in this order.
    VS_Matrix& OrthoMatrix(float left, float right, float top, float bottom, float zNear, float zFar);
    VS_Matrix& FrustumMatrix(float left, float right, float top, float bottom, float zNear, float zFar);
    // Look-at matrix from the eye towards the target, optionally rolled about the view axis.
    VS_Matrix& ViewMatrix(VS_Vector const& eye, VS_Vector const& target, VS_Vector const& up, float roll);

    // this = a x b: the transform that applies a first, then b.
    VS_Matrix& MatrixMult(VS_Matrix const& a, VS_Matrix const& b);
    VS_Matrix operator*(VS_Matrix const& b) const;

    // Accumulating transforms: the added step applies after the existing transform.
    VS_Matrix& Scale(float sx, float sy, float sz);
    VS_Matrix& RotateZ(float angle);
    VS_Matrix& SkewX(float angle);
    VS_Matrix& SkewY(float angle);
    VS_Matrix& Translate(VS_Vector const& t);
    VS_Matrix& Translate(float tx, float ty, float tz);

    // this = the inverse of m; false, with this unchanged, when m is singular.
    bool MatrixInverse(VS_Matrix const& m);

    // Point transform with the perspective divide; the divide is not guarded, callers that may meet a zero
    // w ask TransformVectorWouldFail first.
    VS_Vector TransformVector(VS_Vector const& v) const;
    bool TransformVectorWouldFail(VS_Vector const& v) const;
    // Direction transform: the image of the point minus the image of the origin.
    VS_Vector TransformFloatingVector(VS_Vector const& v) const;
    // The same for (x, y, 0), computed in single precision; both pointer and reference outputs are taken.
    void TransformVector2D(double x, double y, double& outX, double& outY) const;
    void TransformVector2D(double x, double y, double* outX, double* outY) const;
    void TransformFloatingVector2d(double x, double y, double& outX, double& outY) const;
    void TransformFloatingVector2d(double x, double y, double* outX, double* outY) const;

    VS_Vector GetTranslation() const { return VS_Vector(m[12], m[13], m[14]); }
    VS_Vector GetScaling() const { return VS_Vector(m[0], m[5], m[10]); }
    // Splits the 2D part into a rotation angle (radians) and x and y scales; a mirrored x axis gives a
    // negative x scale.
    void GetScalingAndRotation(VS_Vector& scale, float& angle) const;
};

// Crout LU decomposition with implicit partial pivoting, in place, single precision. indx receives the row
// interchanges and d the parity (+1 or -1). Returns false for a (nearly) singular matrix.
bool ludcmp(VS_Matrix& a, int indx[4], float* d);
