#include "VS_Matrix.h"

#include <cmath>
#include <cstring>

namespace
{
inline float& At(VS_Matrix& a, int row, int column)
{
    return a.m[4 * row + column];
}

inline float At(VS_Matrix const& a, int row, int column)
{
    return a.m[4 * row + column];
}

void SetAll(VS_Matrix& a, float value)
{
    for (float& e : a.m)
        e = value;
}

// Solves L U x = b for the factors of ludcmp, b in place. Leading zeros of b are skipped so that a unit
// right-hand side does no work above its one.
void SolveLU(VS_Matrix const& a, int const indx[4], float b[4])
{
    int first = -1;
    for (int i = 0; i < 4; ++i)
    {
        int const ip = indx[i];
        float sum = b[ip];
        b[ip] = b[i];
        if (first >= 0)
        {
            for (int j = first; j < i; ++j)
                sum -= At(a, i, j) * b[j];
        }
        else if (sum != 0.0f)
        {
            first = i;
        }
        b[i] = sum;
    }
    for (int i = 3; i >= 0; --i)
    {
        float sum = b[i];
        for (int j = i + 1; j < 4; ++j)
            sum -= At(a, i, j) * b[j];
        b[i] = sum / At(a, i, i);
    }
}
} // namespace

VS_Matrix::VS_Matrix(float const* elements)
{
    std::memcpy(m, elements, sizeof(m));
}

bool VS_Matrix::operator==(VS_Matrix const& other) const
{
    return std::memcmp(m, other.m, sizeof(m)) == 0;
}

VS_Matrix& VS_Matrix::IdentityMatrix()
{
    SetAll(*this, 0.0f);
    m[0] = m[5] = m[10] = m[15] = 1.0f;
    return *this;
}

VS_Matrix VS_Matrix::CreateIdentity()
{
    VS_Matrix r;
    r.IdentityMatrix();
    return r;
}

VS_Matrix& VS_Matrix::ScaleMatrix(float sx, float sy, float sz)
{
    SetAll(*this, 0.0f);
    m[0] = sx;
    m[5] = sy;
    m[10] = sz;
    m[15] = 1.0f;
    return *this;
}

VS_Matrix& VS_Matrix::ScaleMatrix(VS_Vector const& s)
{
    return ScaleMatrix(s.x, s.y, s.z);
}

VS_Matrix& VS_Matrix::ScaleMatrix(float s)
{
    return ScaleMatrix(s, s, s);
}

VS_Matrix VS_Matrix::CreateScale(VS_Vector const& s)
{
    VS_Matrix r;
    r.ScaleMatrix(s);
    return r;
}

VS_Matrix& VS_Matrix::TranslateMatrix(float tx, float ty, float tz)
{
    IdentityMatrix();
    m[12] = tx;
    m[13] = ty;
    m[14] = tz;
    return *this;
}

VS_Matrix& VS_Matrix::TranslateMatrix(VS_Vector const& t)
{
    return TranslateMatrix(t.x, t.y, t.z);
}

VS_Matrix VS_Matrix::CreateTranslate(VS_Vector const& t)
{
    VS_Matrix r;
    r.TranslateMatrix(t);
    return r;
}

VS_Matrix& VS_Matrix::RotateZMatrix(float angle)
{
    float const c = std::cos(angle);
    float const s = std::sin(angle);
    SetAll(*this, 0.0f);
    m[0] = c;
    m[1] = -s;
    m[4] = s;
    m[5] = c;
    m[10] = 1.0f;
    m[15] = 1.0f;
    return *this;
}

VS_Matrix& VS_Matrix::SkewingXMatrix(float angle)
{
    IdentityMatrix();
    m[4] = std::sin(angle);
    m[5] = std::cos(angle);
    return *this;
}

VS_Matrix& VS_Matrix::SkewingYMatrix(float angle)
{
    IdentityMatrix();
    m[0] = std::cos(angle);
    m[1] = std::sin(angle);
    return *this;
}

VS_Matrix& VS_Matrix::OrthoMatrix(float left, float right, float top, float bottom, float zNear, float zFar)
{
    SetAll(*this, 0.0f);
    m[0] = 2.0f / (right - left);
    m[5] = 2.0f / (top - bottom);
    m[10] = -2.0f / (zFar - zNear);
    m[12] = -(right + left) / (right - left);
    m[13] = -(top + bottom) / (top - bottom);
    m[14] = -(zFar + zNear) / (zFar - zNear);
    m[15] = 1.0f;
    return *this;
}

VS_Matrix& VS_Matrix::FrustumMatrix(float left, float right, float top, float bottom, float zNear, float zFar)
{
    SetAll(*this, 0.0f);
    m[0] = 2.0f * zNear / (right - left);
    m[5] = 2.0f * zNear / (top - bottom);
    m[8] = (right + left) / (right - left);
    m[9] = (top + bottom) / (top - bottom);
    m[10] = -(zFar + zNear) / (zFar - zNear);
    m[11] = -1.0f;
    m[14] = -2.0f * zFar * zNear / (zFar - zNear);
    m[15] = 0.0f;
    return *this;
}

VS_Matrix& VS_Matrix::ViewMatrix(VS_Vector const& eye, VS_Vector const& target, VS_Vector const& up,
                                 float roll)
{
    VS_Vector const f = (target - eye).Normalize();
    VS_Vector s = CrossProduct(f, up);
    VS_Vector u = CrossProduct(s, f);
    s = s.Normalize();
    u = u.Normalize();

    IdentityMatrix();
    m[0] = s.x;
    m[4] = s.y;
    m[8] = s.z;
    m[1] = u.x;
    m[5] = u.y;
    m[9] = u.z;
    m[2] = -f.x;
    m[6] = -f.y;
    m[10] = -f.z;
    VS_Vector const t = TransformVector(eye);
    m[12] = -t.x;
    m[13] = -t.y;
    m[14] = -t.z;

    if (roll != 0.0f)
    {
        VS_Matrix rotation;
        rotation.RotateZMatrix(-roll);
        *this = *this * rotation;
    }
    return *this;
}

VS_Matrix& VS_Matrix::MatrixMult(VS_Matrix const& a, VS_Matrix const& b)
{
    // Computed into a temporary so that a call with this as an operand still gives the product.
    VS_Matrix r;
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += At(a, row, k) * At(b, k, column);
            At(r, row, column) = sum;
        }
    }
    *this = r;
    return *this;
}

VS_Matrix VS_Matrix::operator*(VS_Matrix const& b) const
{
    VS_Matrix r;
    r.MatrixMult(*this, b);
    return r;
}

VS_Matrix& VS_Matrix::Scale(float sx, float sy, float sz)
{
    VS_Matrix step;
    step.ScaleMatrix(sx, sy, sz);
    return MatrixMult(VS_Matrix(*this), step);
}

VS_Matrix& VS_Matrix::RotateZ(float angle)
{
    VS_Matrix step;
    step.RotateZMatrix(angle);
    return MatrixMult(VS_Matrix(*this), step);
}

VS_Matrix& VS_Matrix::SkewX(float angle)
{
    VS_Matrix step;
    step.SkewingXMatrix(angle);
    return MatrixMult(VS_Matrix(*this), step);
}

VS_Matrix& VS_Matrix::SkewY(float angle)
{
    VS_Matrix step;
    step.SkewingYMatrix(angle);
    return MatrixMult(VS_Matrix(*this), step);
}

VS_Matrix& VS_Matrix::Translate(VS_Vector const& t)
{
    return Translate(t.x, t.y, t.z);
}

VS_Matrix& VS_Matrix::Translate(float tx, float ty, float tz)
{
    VS_Matrix step;
    step.TranslateMatrix(tx, ty, tz);
    return MatrixMult(VS_Matrix(*this), step);
}

bool VS_Matrix::MatrixInverse(VS_Matrix const& source)
{
    VS_Matrix lu(source);
    int indx[4];
    float d;
    if (!ludcmp(lu, indx, &d))
        return false;

    VS_Matrix inverse;
    for (int i = 0; i < 4; ++i)
    {
        float column[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        column[i] = 1.0f;
        SolveLU(lu, indx, column);
        for (int row = 0; row < 4; ++row)
            At(inverse, row, i) = column[row];
    }
    *this = inverse;
    return true;
}

VS_Vector VS_Matrix::TransformVector(VS_Vector const& v) const
{
    float const w = v.x * m[3] + v.y * m[7] + v.z * m[11] + m[15];
    return VS_Vector((v.x * m[0] + v.y * m[4] + v.z * m[8] + m[12]) / w,
                     (v.x * m[1] + v.y * m[5] + v.z * m[9] + m[13]) / w,
                     (v.x * m[2] + v.y * m[6] + v.z * m[10] + m[14]) / w);
}

bool VS_Matrix::TransformVectorWouldFail(VS_Vector const& v) const
{
    return v.x * m[3] + v.y * m[7] + v.z * m[11] + m[15] == 0.0f;
}

VS_Vector VS_Matrix::TransformFloatingVector(VS_Vector const& v) const
{
    VS_Vector const origin(m[12] / m[15], m[13] / m[15], m[14] / m[15]);
    return TransformVector(v) - origin;
}

void VS_Matrix::TransformVector2D(double x, double y, double& outX, double& outY) const
{
    VS_Vector const r = TransformVector(VS_Vector(static_cast<float>(x), static_cast<float>(y), 0.0f));
    outX = r.x;
    outY = r.y;
}

void VS_Matrix::TransformVector2D(double x, double y, double* outX, double* outY) const
{
    TransformVector2D(x, y, *outX, *outY);
}

void VS_Matrix::TransformFloatingVector2d(double x, double y, double& outX, double& outY) const
{
    VS_Vector const r =
        TransformFloatingVector(VS_Vector(static_cast<float>(x), static_cast<float>(y), 0.0f));
    outX = r.x;
    outY = r.y;
}

void VS_Matrix::TransformFloatingVector2d(double x, double y, double* outX, double* outY) const
{
    TransformFloatingVector2d(x, y, *outX, *outY);
}

void VS_Matrix::GetScalingAndRotation(VS_Vector& scale, float& angle) const
{
    double const m0 = m[0], m1 = m[1], m4 = m[4], m5 = m[5];
    angle = static_cast<float>(std::atan2(m4, m5));
    scale.y = static_cast<float>(std::sqrt(m4 * m4 + m5 * m5));
    scale.z = 1.0f;
    bool mirrored;
    if (m0 != 0.0 && m5 != 0.0)
        mirrored = (m0 < 0.0) != (m5 < 0.0);
    else
        mirrored = m1 != 0.0 && m4 != 0.0 && (m1 < 0.0) == (m4 < 0.0);
    double const sx = std::sqrt(m0 * m0 + m1 * m1);
    scale.x = static_cast<float>(mirrored ? -sx : sx);
}

bool ludcmp(VS_Matrix& a, int indx[4], float* d)
{
    // Below this a row counts as zero: its reciprocal would overflow the row scale.
    constexpr double kTinyRow = 1e-18;
    // Stand-in for an exactly zero pivot, so that the factors stay finite.
    constexpr float kTinyPivot = 1e-20f;

    float rowScale[4];
    *d = 1.0f;
    for (int i = 0; i < 4; ++i)
    {
        float big = 0.0f;
        for (int j = 0; j < 4; ++j)
        {
            float const value = std::fabs(At(a, i, j));
            if (value > big)
                big = value;
        }
        if (static_cast<double>(big) < kTinyRow)
            return false;
        rowScale[i] = 1.0f / big;
    }

    for (int j = 0; j < 4; ++j)
    {
        for (int i = 0; i < j; ++i)
        {
            float sum = At(a, i, j);
            for (int k = 0; k < i; ++k)
                sum -= At(a, i, k) * At(a, k, j);
            At(a, i, j) = sum;
        }
        float big = 0.0f;
        int pivotRow = j;
        for (int i = j; i < 4; ++i)
        {
            float sum = At(a, i, j);
            for (int k = 0; k < j; ++k)
                sum -= At(a, i, k) * At(a, k, j);
            At(a, i, j) = sum;
            float const figure = rowScale[i] * std::fabs(sum);
            if (figure >= big)
            {
                big = figure;
                pivotRow = i;
            }
        }
        if (j != pivotRow)
        {
            for (int k = 0; k < 4; ++k)
            {
                float const t = At(a, pivotRow, k);
                At(a, pivotRow, k) = At(a, j, k);
                At(a, j, k) = t;
            }
            *d = -*d;
            rowScale[pivotRow] = rowScale[j];
        }
        indx[j] = pivotRow;
        if (At(a, j, j) == 0.0f)
        {
            At(a, j, j) = kTinyPivot;
            return false;
        }
        if (j != 3)
        {
            float const pivot = At(a, j, j);
            for (int i = j + 1; i < 4; ++i)
                At(a, i, j) /= pivot;
        }
    }
    return true;
}
