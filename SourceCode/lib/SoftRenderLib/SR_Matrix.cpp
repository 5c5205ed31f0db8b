#include "SR_Matrix.h"

#include <algorithm>
#include <cmath>
#include <utility>

float SR_Vector::Length() const
{
    return std::sqrt(x * x + y * y);
}

void SR_Vector::Normalize()
{
    float const length = Length();
    if (length == 0.0f)
        return;
    x /= length;
    y /= length;
}

SR_Vector3D SR_Vector3D::CrossProduct(SR_Vector3D const& a, SR_Vector3D const& b)
{
    return SR_Vector3D(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

SR_Matrix::SR_Matrix() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}

SR_Matrix::SR_Matrix(MODE mode, double a, double b, double c)
{
    if (mode == eScale)
    {
        for (double& v : m)
            v = 0.0;
        m[0] = a;
        m[5] = b;
        m[10] = c;
        m[15] = 1.0;
    }
    else if (mode == eTranslate)
    {
        *this = SR_Matrix();
        m[12] = a;
        m[13] = b;
        m[14] = c;
    }
}

template <> void SR_Matrix::MatrixMult<SR_Matrix, SR_Matrix>(SR_Matrix const& a, SR_Matrix const& b)
{
    double r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += a.m[4 * i + k] * b.m[4 * k + j];
            r[4 * i + j] = sum;
        }
    for (int i = 0; i < 16; ++i)
        m[i] = r[i];
}

void SR_Matrix::Translate(SR_Vector3D const& t)
{
    SR_Matrix const self = *this;
    MatrixMult(self, SR_Matrix(eTranslate, t.x, t.y, t.z));
}

SR_Vector3D SR_Matrix::Transform(SR_Vector3D const& p) const
{
    double const w = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
    return SR_Vector3D((p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12]) / w,
                       (p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13]) / w,
                       (p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]) / w);
}

SR_Vector3D SR_Matrix::TransformFloatingVector(SR_Vector3D const& p) const
{
    SR_Vector3D const image = Transform(p);
    return SR_Vector3D(image.x - m[12] / m[15], image.y - m[13] / m[15], image.z - m[14] / m[15]);
}

GR_Point2d SR_Matrix::TransformOrigin() const
{
    return GR_Point2d(m[12] / m[15], m[13] / m[15]);
}

bool SR_Matrix::LUDecomposition(int* index, double* parity)
{
    constexpr int n = 4;
    constexpr double kTiny = 1e-18;
    double scale[n];
    *parity = 1.0;
    for (int i = 0; i < n; ++i)
    {
        double big = 0.0;
        for (int j = 0; j < n; ++j)
            big = std::max(big, std::fabs(m[4 * i + j]));
        if (big < kTiny)
            return false;
        scale[i] = 1.0 / big;
    }
    for (int j = 0; j < n; ++j)
    {
        for (int i = 0; i < j; ++i)
        {
            double sum = m[4 * i + j];
            for (int k = 0; k < i; ++k)
                sum -= m[4 * i + k] * m[4 * k + j];
            m[4 * i + j] = sum;
        }
        double big = 0.0;
        int pivot = j;
        for (int i = j; i < n; ++i)
        {
            double sum = m[4 * i + j];
            for (int k = 0; k < j; ++k)
                sum -= m[4 * i + k] * m[4 * k + j];
            m[4 * i + j] = sum;
            double const figure = scale[i] * std::fabs(sum);
            if (figure >= big)
            {
                big = figure;
                pivot = i;
            }
        }
        if (j != pivot)
        {
            for (int k = 0; k < n; ++k)
                std::swap(m[4 * pivot + k], m[4 * j + k]);
            *parity = -*parity;
            scale[pivot] = scale[j];
        }
        index[j] = pivot;
        if (m[4 * j + j] == 0.0)
            return false;
        if (j != n - 1)
        {
            double const inverse = 1.0 / m[4 * j + j];
            for (int i = j + 1; i < n; ++i)
                m[4 * i + j] *= inverse;
        }
    }
    return true;
}

void SR_Matrix::BackwardSubsitution(int const* index, double* column) const
{
    constexpr int n = 4;
    int first = -1;
    for (int i = 0; i < n; ++i)
    {
        int const row = index[i];
        double sum = column[row];
        column[row] = column[i];
        if (first >= 0)
        {
            for (int j = first; j < i; ++j)
                sum -= m[4 * i + j] * column[j];
        }
        else if (sum != 0.0)
        {
            // Leading zeros of the right-hand side need no work.
            first = i;
        }
        column[i] = sum;
    }
    for (int i = n - 1; i >= 0; --i)
    {
        double sum = column[i];
        for (int j = i + 1; j < n; ++j)
            sum -= m[4 * i + j] * column[j];
        column[i] = sum / m[4 * i + i];
    }
}
