#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "VS_Matrix.h"
#include "VS_Vector.h"

namespace vs_matrix_test
{

namespace
{
VS_Matrix FromRows(float const (&rows)[16])
{
    return VS_Matrix(rows);
}

void ExpectVectorNear(VS_Vector const& actual, VS_Vector const& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectIdentityNear(VS_Matrix const& m, float tolerance)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(m.m[4 * r + c], r == c ? 1.0f : 0.0f, tolerance) << "row " << r << " column " << c;
}
} // namespace

TEST(VS_VectorTest, ZeroFactorsAndZeroVectorsGiveTheZeroVector)
{
    float const inf = std::numeric_limits<float>::infinity();
    // Multiplying infinity by zero would give NaN without the explicit zero case.
    VS_Vector const zeroed = VS_Vector(inf, -2.0f, 3.0f) * 0.0f;
    EXPECT_EQ(zeroed, VS_Vector(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(std::signbit(zeroed.y));
    EXPECT_EQ(VS_Vector(1.0f, 2.0f, 3.0f) / 0.0f, VS_Vector(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(VS_Vector(0.0f, 0.0f, 0.0f).Normalize(), VS_Vector(0.0f, 0.0f, 0.0f));

    EXPECT_EQ(VS_Vector(3.0f, 4.0f, 12.0f).Magnitude(), 13.0f);
    ExpectVectorNear(VS_Vector(0.0f, 3.0f, 4.0f).Normalize(), VS_Vector(0.0f, 0.6f, 0.8f));
    EXPECT_EQ(VS_Vector(2.0f, 4.0f, 6.0f) / 2.0f, VS_Vector(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(-VS_Vector(1.0f, -2.0f, 3.0f), VS_Vector(-1.0f, 2.0f, -3.0f));
}

TEST(VS_VectorTest, ProductsFollowTheRightHandRule)
{
    VS_Vector const x(1.0f, 0.0f, 0.0f), y(0.0f, 1.0f, 0.0f), z(0.0f, 0.0f, 1.0f);
    EXPECT_EQ(CrossProduct(x, y), z);
    EXPECT_EQ(CrossProduct(y, z), x);
    EXPECT_EQ(CrossProduct(z, x), y);
    EXPECT_EQ(CrossProduct(y, x), -z);
    EXPECT_EQ(CrossProduct(VS_Vector(1, 2, 3), VS_Vector(4, 5, 6)), VS_Vector(-3, 6, -3));
    EXPECT_EQ(DotProduct(VS_Vector(1, 2, 3), VS_Vector(4, -5, 6)), 12.0f);
}

TEST(VS_MatrixTest, BuildersSetTheNamedElementsAndZeroTheRest)
{
    struct Case
    {
        char const* name;
        VS_Matrix matrix;
        float expected[16];
    };
    VS_Matrix identity, scale, uniform, translate, ortho, frustum, skewX, skewY;
    identity.IdentityMatrix();
    scale.ScaleMatrix(2.0f, 3.0f, 4.0f);
    uniform.ScaleMatrix(5.0f);
    translate.TranslateMatrix(7.0f, 8.0f, 9.0f);
    // left 0, right 4, top 2, bottom -2, near 1, far 3
    ortho.OrthoMatrix(0.0f, 4.0f, 2.0f, -2.0f, 1.0f, 3.0f);
    frustum.FrustumMatrix(-1.0f, 3.0f, 2.0f, -2.0f, 1.0f, 3.0f);
    skewX.SkewingXMatrix(0.0f);
    skewY.SkewingYMatrix(0.0f);
    Case const cases[] = {
        {"identity", identity, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"scale", scale, {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}},
        {"uniform scale", uniform, {5, 0, 0, 0, 0, 5, 0, 0, 0, 0, 5, 0, 0, 0, 0, 1}},
        {"translate", translate, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1}},
        {"ortho", ortho, {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, -1, 0, -1, 0, -2, 1}},
        {"frustum", frustum, {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0.5f, 0, -2, -1, 0, 0, -3, 0}},
        {"skew x by 0", skewX, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"skew y by 0", skewY, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    };
    for (Case const& c : cases)
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(c.matrix.m[i], c.expected[i]) << c.name << " element " << i;

    EXPECT_EQ(VS_Matrix::CreateIdentity(), identity);
    EXPECT_EQ(VS_Matrix::CreateScale(VS_Vector(2, 3, 4)), scale);
    EXPECT_EQ(VS_Matrix::CreateTranslate(VS_Vector(7, 8, 9)), translate);
}

TEST(VS_MatrixTest, ProjectionsMapTheirVolumeCornersToTheUnitCube)
{
    VS_Matrix ortho;
    ortho.OrthoMatrix(-2.0f, 6.0f, 5.0f, 1.0f, 1.0f, 11.0f);
    ExpectVectorNear(ortho.TransformVector(VS_Vector(-2, 1, -1)), VS_Vector(-1, -1, -1));
    ExpectVectorNear(ortho.TransformVector(VS_Vector(6, 5, -11)), VS_Vector(1, 1, 1));

    VS_Matrix frustum;
    frustum.FrustumMatrix(-1.0f, 2.0f, 3.0f, -1.0f, 1.0f, 4.0f);
    ExpectVectorNear(frustum.TransformVector(VS_Vector(-1, -1, -1)), VS_Vector(-1, -1, -1));
    // The far corner lies on the ray through the near corner, scaled by far / near.
    ExpectVectorNear(frustum.TransformVector(VS_Vector(8, 12, -4)), VS_Vector(1, 1, 1));
    // A point in the eye plane has w = 0.
    EXPECT_TRUE(frustum.TransformVectorWouldFail(VS_Vector(1, 1, 0)));
    EXPECT_FALSE(frustum.TransformVectorWouldFail(VS_Vector(1, 1, -1)));
}

TEST(VS_MatrixTest, RotationsTurnClockwiseInTheRowVectorConvention)
{
    VS_Matrix r;
    r.RotateZMatrix(static_cast<float>(std::numbers::pi / 2));
    ExpectVectorNear(r.TransformVector(VS_Vector(1, 0, 0)), VS_Vector(0, -1, 0));
    ExpectVectorNear(r.TransformVector(VS_Vector(0, 1, 0)), VS_Vector(1, 0, 0));

    VS_Matrix skew;
    skew.SkewingXMatrix(static_cast<float>(std::numbers::pi / 6));
    // x' = x + y sin a, y' = y cos a
    ExpectVectorNear(skew.TransformVector(VS_Vector(1, 2, 0)),
                     VS_Vector(2.0f, 2.0f * std::cos(0.5235988f), 0));
}

TEST(VS_MatrixTest, AccumulatedStepsApplyAfterTheExistingTransform)
{
    VS_Matrix m;
    m.TranslateMatrix(1.0f, 0.0f, 0.0f);
    m.Scale(2.0f, 3.0f, 1.0f);
    // Translate first, then scale.
    ExpectVectorNear(m.TransformVector(VS_Vector(1, 1, 0)), VS_Vector(4, 3, 0));
    m.Translate(VS_Vector(0.0f, 10.0f, 0.0f));
    ExpectVectorNear(m.TransformVector(VS_Vector(1, 1, 0)), VS_Vector(4, 13, 0));
    m.RotateZ(static_cast<float>(std::numbers::pi / 2));
    ExpectVectorNear(m.TransformVector(VS_Vector(1, 1, 0)), VS_Vector(13, -4, 0), 1e-4f);

    VS_Matrix a, b;
    a.TranslateMatrix(1.0f, 2.0f, 3.0f);
    b.ScaleMatrix(2.0f);
    VS_Matrix product;
    product.MatrixMult(a, b);
    EXPECT_EQ(product, a * b);
    ExpectVectorNear(product.TransformVector(VS_Vector(0, 0, 0)), VS_Vector(2, 4, 6));
    // The operands may alias the result.
    VS_Matrix aliased = a;
    aliased.MatrixMult(aliased, b);
    EXPECT_EQ(aliased, product);
}

TEST(VS_MatrixTest, InverseUndoesTheTransform)
{
    // A matrix whose natural first pivot is zero forces row interchanges.
    float const rows[16] = {0, 2, 0, 0, 1, 0, 0, 0, 0, 0, 0, 4, 0, 0, 8, 1};
    VS_Matrix const m = FromRows(rows);
    VS_Matrix inverse;
    ASSERT_TRUE(inverse.MatrixInverse(m));
    ExpectIdentityNear(m * inverse, 1e-6f);
    ExpectIdentityNear(inverse * m, 1e-6f);

    VS_Matrix general;
    general.RotateZMatrix(0.3f);
    general.Scale(2.0f, 0.5f, 3.0f);
    general.Translate(4.0f, -5.0f, 6.0f);
    VS_Matrix projection;
    projection.FrustumMatrix(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 10.0f);
    general = general * projection;
    ASSERT_TRUE(inverse.MatrixInverse(general));
    VS_Vector const p(0.5f, -0.25f, -3.0f);
    ExpectVectorNear(inverse.TransformVector(general.TransformVector(p)), p, 1e-4f);
}

TEST(VS_MatrixTest, SingularMatricesLeaveTheTargetUnchanged)
{
    struct Case
    {
        char const* name;
        float rows[16];
    } const cases[] = {
        {"zero row", {1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 9, 1, 2, 3}},
        {"row below the smallest scale", {1e-19f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"dependent rows", {1, 2, 0, 0, 2, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    };
    for (Case const& c : cases)
    {
        VS_Matrix target;
        target.TranslateMatrix(1.0f, 2.0f, 3.0f);
        VS_Matrix const before = target;
        EXPECT_FALSE(target.MatrixInverse(FromRows(c.rows))) << c.name;
        EXPECT_EQ(target, before) << c.name;

        VS_Matrix lu = FromRows(c.rows);
        int indx[4];
        float d;
        EXPECT_FALSE(ludcmp(lu, indx, &d)) << c.name;
    }

    // A tiny but non-zero row is still invertible.
    float const small[16] = {1e-17f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    VS_Matrix inverse;
    EXPECT_TRUE(inverse.MatrixInverse(FromRows(small)));
}

TEST(VS_MatrixTest, LuDecompositionRecordsInterchangesAndParity)
{
    // Rows swapped once: the larger scaled element of column 0 is in row 1.
    float const rows[16] = {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    VS_Matrix lu = FromRows(rows);
    int indx[4];
    float d = 0.0f;
    ASSERT_TRUE(ludcmp(lu, indx, &d));
    EXPECT_EQ(d, -1.0f);
    EXPECT_EQ(indx[0], 1);
    EXPECT_EQ(indx[1], 1);
    EXPECT_EQ(indx[2], 2);
    EXPECT_EQ(indx[3], 3);

    // Equal scaled candidates: the later row wins the tie.
    float const tie[16] = {1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    lu = FromRows(tie);
    ASSERT_TRUE(ludcmp(lu, indx, &d));
    EXPECT_EQ(indx[0], 1);
    EXPECT_EQ(d, -1.0f);
}

TEST(VS_MatrixTest, DirectionsIgnoreTheTranslation)
{
    VS_Matrix m;
    m.ScaleMatrix(2.0f, 3.0f, 4.0f);
    m.Translate(10.0f, 20.0f, 30.0f);
    ExpectVectorNear(m.TransformFloatingVector(VS_Vector(1, 1, 1)), VS_Vector(2, 3, 4));
    ExpectVectorNear(m.TransformVector(VS_Vector(1, 1, 1)), VS_Vector(12, 23, 34));

    double x = 0.0, y = 0.0;
    m.TransformVector2D(1.0, 2.0, x, y);
    EXPECT_EQ(x, 12.0);
    EXPECT_EQ(y, 26.0);
    m.TransformVector2D(1.0, 2.0, &x, &y);
    EXPECT_EQ(y, 26.0);
    m.TransformFloatingVector2d(1.0, 2.0, x, y);
    EXPECT_EQ(x, 2.0);
    EXPECT_EQ(y, 6.0);
    // Computed in single precision.
    m.IdentityMatrix();
    m.TransformVector2D(0.1, 0.0, x, y);
    EXPECT_EQ(x, static_cast<double>(0.1f));

    EXPECT_EQ(m.GetTranslation(), VS_Vector(0, 0, 0));
}

TEST(VS_MatrixTest, ViewMatrixLooksFromTheEyeDownMinusZ)
{
    VS_Matrix view;
    view.ViewMatrix(VS_Vector(0, 0, 5), VS_Vector(0, 0, 0), VS_Vector(0, 1, 0), 0.0f);
    ExpectVectorNear(view.TransformVector(VS_Vector(0, 0, 5)), VS_Vector(0, 0, 0));
    ExpectVectorNear(view.TransformVector(VS_Vector(0, 0, 0)), VS_Vector(0, 0, -5));
    ExpectVectorNear(view.TransformVector(VS_Vector(1, 2, 0)), VS_Vector(1, 2, -5));

    // Looking along +x from the origin: the world +x axis goes into the screen.
    VS_Matrix side;
    side.ViewMatrix(VS_Vector(0, 0, 0), VS_Vector(1, 0, 0), VS_Vector(0, 1, 0), 0.0f);
    ExpectVectorNear(side.TransformVector(VS_Vector(3, 0, 0)), VS_Vector(0, 0, -3));
    ExpectVectorNear(side.TransformVector(VS_Vector(0, 0, 1)), VS_Vector(1, 0, 0));

    // Rolling appends a rotation by -roll.
    VS_Matrix rolled;
    rolled.ViewMatrix(VS_Vector(0, 0, 5), VS_Vector(0, 0, 0), VS_Vector(0, 1, 0),
                      static_cast<float>(std::numbers::pi / 2));
    ExpectVectorNear(rolled.TransformVector(VS_Vector(1, 0, 0)), VS_Vector(0, 1, -5));
}

TEST(VS_MatrixTest, ScalingAndRotationRecoverMirroring)
{
    struct Case
    {
        char const* name;
        float m0, m1, m4, m5;
        VS_Vector scale;
        float angle;
    } const cases[] = {
        {"mirrored scale", -2, 0, 0, 3, VS_Vector(-2, 3, 1), 0.0f},
        {"plain scale", 2, 0, 0, 3, VS_Vector(2, 3, 1), 0.0f},
        {"quarter turn", 0, -1, 1, 0, VS_Vector(1, 1, 1), static_cast<float>(std::numbers::pi / 2)},
        {"diagonal mirror", 0, 1, 1, 0, VS_Vector(-1, 1, 1), static_cast<float>(std::numbers::pi / 2)},
        {"half turn", -1, 0, 0, -1, VS_Vector(1, 1, 1), static_cast<float>(std::numbers::pi)},
    };
    for (Case const& c : cases)
    {
        VS_Matrix m;
        m.IdentityMatrix();
        m.m[0] = c.m0;
        m.m[1] = c.m1;
        m.m[4] = c.m4;
        m.m[5] = c.m5;
        VS_Vector scale;
        float angle = -1.0f;
        m.GetScalingAndRotation(scale, angle);
        EXPECT_EQ(scale, c.scale) << c.name;
        EXPECT_FLOAT_EQ(angle, c.angle) << c.name;
    }

    VS_Matrix m;
    m.ScaleMatrix(-2.0f, 3.0f, 1.0f);
    VS_Vector scale;
    float angle = 1.0f;
    m.GetScalingAndRotation(scale, angle);
    EXPECT_EQ(scale, VS_Vector(-2, 3, 1));
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(m.GetScaling(), VS_Vector(-2, 3, 1));
}

TEST(VS_MatrixTest, EqualityComparesTheBytes)
{
    VS_Matrix a, b;
    a.IdentityMatrix();
    b.IdentityMatrix();
    EXPECT_EQ(a, b);
    b.m[12] = -0.0f;
    EXPECT_NE(a, b);
    float const raw[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    VS_Matrix const c(raw);
    EXPECT_EQ(std::memcmp(c.m, raw, sizeof(raw)), 0);
}

} // namespace vs_matrix_test
