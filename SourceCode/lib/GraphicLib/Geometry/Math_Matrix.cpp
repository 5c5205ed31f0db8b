#include "Math_Matrix.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
double const kIdentity4x4[16] = {1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0,
                                 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0};
} // namespace

namespace Math
{
Matrix2x3::Matrix2x3() : m_xAxis{1.0, 0.0}, m_yAxis{0.0, 1.0}, m_origin{0.0, 0.0} {}

Matrix2x3::Matrix2x3(Vector2d const& xAxis, Vector2d const& yAxis, Point2d const& origin)
    : m_xAxis(xAxis), m_yAxis(yAxis), m_origin(origin)
{
}

bool Matrix2x3::IsIdentity() const
{
    double const mine[6] = {m_xAxis.x, m_xAxis.y, m_yAxis.x, m_yAxis.y, m_origin.x, m_origin.y};
    double const identity[6] = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    return std::memcmp(mine, identity, sizeof(mine)) == 0;
}

Matrix4x4::Matrix4x4(double const* elements)
{
    if (elements == nullptr)
    {
        std::memcpy(m, kIdentity4x4, sizeof(m));
        m_identity = true;
        return;
    }
    std::memcpy(m, elements, sizeof(m));
    UpdateIdentityFlag();
}

Matrix4x4::Matrix4x4(Matrix2x3 const& t) : Matrix4x4()
{
    if (t.IsIdentity())
        return;
    m_identity = false;
    m[0] = t.axis(XAxis).x;
    m[1] = t.axis(XAxis).y;
    m[4] = t.axis(YAxis).x;
    m[5] = t.axis(YAxis).y;
    m[12] = t.origin().x;
    m[13] = t.origin().y;
}

void Matrix4x4::UpdateIdentityFlag()
{
    m_identity = std::memcmp(m, kIdentity4x4, sizeof(m)) == 0;
}

Point3d Matrix4x4::operator*(Point3d const& p) const
{
    if (m_identity)
        return p;
    double const w = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
    Point3d r;
    r.x = (p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12]) / w;
    r.y = (p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13]) / w;
    r.z = (p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]) / w;
    return r;
}

Matrix2x3 Matrix4x4::getTransform2d() const
{
    Point3d const o = *this * Point3d{0.0, 0.0, 0.0};
    Point3d const x = *this * Point3d{1.0, 0.0, 0.0};
    Point3d const y = *this * Point3d{0.0, 1.0, 0.0};
    return Matrix2x3(Vector2d{x.x - o.x, x.y - o.y}, Vector2d{y.x - o.x, y.y - o.y}, Point2d{o.x, o.y});
}

Matrix4x4& Matrix4x4::operator*=(Matrix4x4 const& other)
{
    if (other.m_identity)
        return *this;
    if (m_identity)
    {
        if (&other != this)
            *this = other;
        return *this;
    }
    double r[16];
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += other.m[4 * row + k] * m[4 * k + column];
            r[4 * row + column] = sum;
        }
    }
    std::memcpy(m, r, sizeof(m));
    UpdateIdentityFlag();
    return *this;
}

Matrix4x4 Matrix4x4::getInverse() const
{
    if (m_identity)
        return Matrix4x4();
    double work[4][4];
    double out[4][4];
    std::memcpy(work, m, sizeof(work));
    inverse(out, work);
    return Matrix4x4(&out[0][0]);
}

void Matrix4x4::luDecompose(double a[4][4], int indx[4], bool* even) const
{
    double rowScale[4];
    *even = true;
    for (int i = 0; i < 4; ++i)
    {
        double big = 0.0;
        for (int j = 0; j < 4; ++j)
        {
            double const value = std::fabs(a[i][j]);
            if (value > big)
                big = value;
        }
        if (big == 0.0)
            throw Singularity();
        rowScale[i] = 1.0 / big;
    }

    for (int j = 0; j < 4; ++j)
    {
        for (int i = 0; i < j; ++i)
        {
            double sum = a[i][j];
            for (int k = 0; k < i; ++k)
                sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
        }
        double big = 0.0;
        int pivotRow = j;
        for (int i = j; i < 4; ++i)
        {
            double sum = a[i][j];
            for (int k = 0; k < j; ++k)
                sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
            double const figure = rowScale[i] * std::fabs(sum);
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
                double const t = a[pivotRow][k];
                a[pivotRow][k] = a[j][k];
                a[j][k] = t;
            }
            *even = !*even;
            rowScale[pivotRow] = rowScale[j];
        }
        indx[j] = pivotRow;
        // A pivot below the double epsilon makes the inverse meaningless.
        if (std::fabs(a[j][j]) < DBL_EPSILON)
            throw Singularity();
        if (j != 3)
        {
            double const pivot = a[j][j];
            for (int i = j + 1; i < 4; ++i)
                a[i][j] /= pivot;
        }
    }
}

void Matrix4x4::luSolve(double const a[4][4], int const indx[4], double b[4]) const
{
    int first = -1;
    for (int i = 0; i < 4; ++i)
    {
        int const ip = indx[i];
        double sum = b[ip];
        b[ip] = b[i];
        if (first >= 0)
        {
            for (int j = first; j < i; ++j)
                sum -= a[i][j] * b[j];
        }
        else if (sum != 0.0)
        {
            first = i;
        }
        b[i] = sum;
    }
    for (int i = 3; i >= 0; --i)
    {
        double sum = b[i];
        for (int j = i + 1; j < 4; ++j)
            sum -= a[i][j] * b[j];
        b[i] = sum / a[i][i];
    }
}

void Matrix4x4::inverse(double out[4][4], double work[4][4]) const
{
    int indx[4];
    bool even;
    luDecompose(work, indx, &even);
    for (int i = 0; i < 4; ++i)
    {
        double column[4] = {0.0, 0.0, 0.0, 0.0};
        column[i] = 1.0;
        luSolve(work, indx, column);
        for (int row = 0; row < 4; ++row)
            out[row][i] = column[row];
    }
}
} // namespace Math
