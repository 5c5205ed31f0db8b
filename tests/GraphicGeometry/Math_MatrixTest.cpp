#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>

#include "Math_Matrix.h"

namespace math_matrix_test
{

using Math::Matrix2x3;
using Math::Matrix4x4;
using Math::Point2d;
using Math::Point3d;
using Math::Vector2d;

namespace
{
Matrix4x4 Diagonal(double a, double b, double c, double d)
{
    double const e[16] = {a, 0, 0, 0, 0, b, 0, 0, 0, 0, c, 0, 0, 0, 0, d};
    return Matrix4x4(e);
}

Matrix4x4 Translation(double x, double y, double z)
{
    double const e[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
    return Matrix4x4(e);
}

void ExpectPointNear(Point3d const& p, double x, double y, double z)
{
    EXPECT_NEAR(p.x, x, 1e-12);
    EXPECT_NEAR(p.y, y, 1e-12);
    EXPECT_NEAR(p.z, z, 1e-12);
}
} // namespace

TEST(Math_MatrixTest, IdentityFlagFollowsTheElements)
{
    EXPECT_TRUE(Matrix4x4().IsIdentity());
    EXPECT_TRUE(Matrix4x4(nullptr).IsIdentity());
    EXPECT_TRUE(Diagonal(1, 1, 1, 1).IsIdentity());
    EXPECT_FALSE(Diagonal(1, 1, 1, 2).IsIdentity());
    // Bytewise: a negative zero is not the identity.
    EXPECT_FALSE(Translation(-0.0, 0, 0).IsIdentity());

    EXPECT_TRUE(Matrix2x3().IsIdentity());
    EXPECT_FALSE(Matrix2x3(Vector2d{1, 0}, Vector2d{0, 1}, Point2d{-0.0, 0}).IsIdentity());

    Matrix4x4 const fromIdentity{Matrix2x3()};
    EXPECT_TRUE(fromIdentity.IsIdentity());
    Matrix4x4 const shifted{Matrix2x3(Vector2d{1, 0}, Vector2d{0, 1}, Point2d{3, -4})};
    EXPECT_FALSE(shifted.IsIdentity());
    ExpectPointNear(shifted * Point3d{0, 0, 0}, 3, -4, 0);
}

TEST(Math_MatrixTest, TwoDimensionalFormsRoundTrip)
{
    Matrix2x3 const t(Vector2d{2, 1}, Vector2d{-1, 3}, Point2d{5, 7});
    Matrix4x4 const m(t);
    EXPECT_EQ(m[0], 2);
    EXPECT_EQ(m[1], 1);
    EXPECT_EQ(m[4], -1);
    EXPECT_EQ(m[5], 3);
    EXPECT_EQ(m[12], 5);
    EXPECT_EQ(m[13], 7);
    EXPECT_EQ(m[10], 1);
    EXPECT_EQ(m[15], 1);
    // origin + x * xAxis + y * yAxis
    ExpectPointNear(m * Point3d{1, 2, 0}, 5 + 2 - 2, 7 + 1 + 6, 0);

    Matrix2x3 const back = m.getTransform2d();
    EXPECT_EQ(back.axis(Math::XAxis).x, 2);
    EXPECT_EQ(back.axis(Math::XAxis).y, 1);
    EXPECT_EQ(back.axis(Math::YAxis).x, -1);
    EXPECT_EQ(back.axis(Math::YAxis).y, 3);
    EXPECT_EQ(back.origin().x, 5);
    EXPECT_EQ(back.origin().y, 7);
}

TEST(Math_MatrixTest, ProductAppliesTheOtherTransformFirst)
{
    Matrix4x4 scaled = Diagonal(2, 2, 2, 1);
    scaled *= Translation(1, 0, 0);
    // Translate first, then scale.
    ExpectPointNear(scaled * Point3d{1, 1, 1}, 4, 2, 2);

    Matrix4x4 a = Translation(1, 2, 3);
    Matrix4x4 const before = a;
    a *= Matrix4x4();
    EXPECT_EQ(std::memcmp(a.elements(), before.elements(), 16 * sizeof(double)), 0);

    Matrix4x4 identity;
    identity *= a;
    EXPECT_FALSE(identity.IsIdentity());
    ExpectPointNear(identity * Point3d{0, 0, 0}, 1, 2, 3);

    // A product that lands exactly on the identity is flagged again.
    Matrix4x4 there = Translation(1, 2, 3);
    there *= Translation(-1, -2, -3);
    EXPECT_TRUE(there.IsIdentity());
}

TEST(Math_MatrixTest, InverseUndoesTheTransform)
{
    double const e[16] = {0, 2, 0, 0, 1, 0, 0, 0, 0, 0, 0, 4, 3, 5, 8, 1};
    Matrix4x4 const m(e);
    Matrix4x4 const inverse = m.getInverse();
    Point3d const p{0.25, -3, 1.5};
    Point3d const q = inverse * (m * p);
    ExpectPointNear(q, p.x, p.y, p.z);

    Matrix4x4 product = m;
    product *= inverse;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product[i], (i % 5 == 0) ? 1.0 : 0.0, 1e-12) << i;

    // The identity is returned without computing.
    EXPECT_TRUE(Matrix4x4().getInverse().IsIdentity());
}

TEST(Math_MatrixTest, SingularityIsThrown)
{
    struct Case
    {
        char const* name;
        double elements[16];
        bool throws;
    } const cases[] = {
        {"zero row", {1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 9, 1, 2, 3}, true},
        {"dependent rows", {1, 2, 0, 0, 2, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, true},
        {"pivot below epsilon", {DBL_EPSILON / 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, true},
        {"pivot equal to epsilon", {DBL_EPSILON, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, false},
    };
    for (Case const& c : cases)
    {
        Matrix4x4 const m(c.elements);
        if (c.throws)
            EXPECT_THROW(m.getInverse(), Matrix4x4::Singularity) << c.name;
        else
            EXPECT_NO_THROW(m.getInverse()) << c.name;
    }
}

TEST(Math_MatrixTest, LuPartsSolveASystem)
{
    Matrix4x4 const m;
    double a[4][4] = {{2, 1, 0, 0}, {1, 3, 1, 0}, {0, 1, 4, 1}, {0, 0, 1, 5}};
    int indx[4];
    bool even = false;
    m.luDecompose(a, indx, &even);
    EXPECT_TRUE(even);
    // Solve A x = A * (1, 2, 3, 4).
    double b[4] = {2 + 2, 1 + 6 + 3, 2 + 12 + 4, 3 + 20};
    m.luSolve(a, indx, b);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(b[i], i + 1, 1e-12);
}

} // namespace math_matrix_test
