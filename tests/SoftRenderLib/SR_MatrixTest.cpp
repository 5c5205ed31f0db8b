#include "SR_Matrix.h"
#include "SR_DrawingObject.h"

#include <gtest/gtest.h>

namespace sr_matrix_test
{

namespace
{
// The inverse through the LU decomposition, one column at a time.
bool Invert(SR_Matrix m, SR_Matrix& inverse)
{
    int index[4];
    double parity;
    if (!m.LUDecomposition(index, &parity))
        return false;
    for (int j = 0; j < 4; ++j)
    {
        double column[4] = {0, 0, 0, 0};
        column[j] = 1.0;
        m.BackwardSubsitution(index, column);
        for (int i = 0; i < 4; ++i)
            inverse.m[4 * i + j] = column[i];
    }
    return true;
}
} // namespace

TEST(SR_MatrixTest, InverseThroughLUDecomposition)
{
    SR_Matrix m(SR_Matrix::eScale, 2.0, 4.0, 1.0);
    m.Translate(SR_Vector3D(3.0, -1.0, 0.0));
    m.m[3] = 0.01; // a projective term
    SR_Matrix inverse;
    ASSERT_TRUE(Invert(m, inverse));
    SR_Matrix product;
    product.MatrixMult(m, inverse);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product.m[i], i % 5 == 0 ? 1.0 : 0.0, 1e-12) << i;

    SR_Vector3D const p = m.Transform(SR_Vector3D(1, 1, 0));
    EXPECT_NEAR(p.x, (2.0 + 3.0) / 1.01, 1e-12);
    EXPECT_NEAR(p.y, (4.0 - 1.0) / 1.01, 1e-12);
    GR_Point2d const origin = m.TransformOrigin();
    EXPECT_DOUBLE_EQ(origin.x, 3.0);
    EXPECT_DOUBLE_EQ(origin.y, -1.0);

    SR_Matrix singular(SR_Matrix::eScale, 1.0, 0.0, 1.0);
    EXPECT_FALSE(Invert(singular, inverse));
}

TEST(SR_MatrixTest, SmallValueTypes)
{
    SR_Vector zero(0, 0);
    zero.Normalize();
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    SR_Vector v(3, 4);
    EXPECT_FLOAT_EQ(v.Length(), 5.0f);
    v.Normalize();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    SR_Vector3D const z = SR_Vector3D::CrossProduct(SR_Vector3D(1, 0, 0), SR_Vector3D(0, 1, 0));
    EXPECT_EQ(z.z, 1.0);

    struct Object : SR_DrawingObject
    {
    } object;
    object.SetVerticalLimits(-0.5f);
    EXPECT_EQ(object.GetTop(), -1.0f);
    EXPECT_EQ(object.GetBottom(), -1.0f);
    object.SetVerticalLimits(2.7f, 5.2f);
    EXPECT_EQ(object.GetTop(), -1.0f);
    EXPECT_EQ(object.GetBottom(), 5.0f);
}

} // namespace sr_matrix_test
