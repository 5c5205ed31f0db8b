#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "GR_Matrix2x3.h"
#include "Math_Matrix.h"

namespace gr_matrix2x3_test
{

TEST(GR_Matrix2x3Test, IdentityAndLayout)
{
    GR_Matrix2x3 m;
    EXPECT_TRUE(m.IsIdentity());
    GR_Matrix2x3 const axes(GR_Vector2d(1, 2), GR_Vector2d(3, 4), GR_Point2d(5, 6));
    // p' = p * M: x*m00 + y*m10 + tx.
    EXPECT_EQ(axes.Transform(GR_Point2d(1, 1)), GR_Point2d(1 + 3 + 5, 2 + 4 + 6));
    EXPECT_EQ(axes.Transform(GR_Vector2d(1, 1)), GR_Vector2d(4, 6));
    EXPECT_EQ(axes.Determinant(), 1.0 * 4 - 2.0 * 3);
    m = axes;
    EXPECT_FALSE(m.IsIdentity());
    EXPECT_TRUE(m.Identity().IsIdentity());

    GR_Point2d p(1, 1);
    p *= axes;
    EXPECT_EQ(p, GR_Point2d(9, 12));
}

TEST(GR_Matrix2x3Test, ProductAppliesLeftFirst)
{
    GR_Matrix2x3 const a = GR_Matrix2x3::CreateScale(GR_Vector2d(2, 3));
    GR_Matrix2x3 const b = GR_Matrix2x3::CreateTranslate(GR_Vector2d(10, 20));
    GR_Point2d const p(1, 1);
    EXPECT_EQ((a * b).Transform(p), b.Transform(a.Transform(p)));
    EXPECT_EQ((a * b).Transform(p), GR_Point2d(12, 23));
    EXPECT_EQ((b * a).Transform(p), GR_Point2d(22, 63));

    GR_Matrix2x3 c = a;
    c *= b;
    EXPECT_EQ(c, a * b);
    // Multiply may take this matrix as an argument.
    GR_Matrix2x3 d = a;
    d.Multiply(d, d);
    EXPECT_EQ(d, GR_Matrix2x3::CreateScale(GR_Vector2d(4, 9)));

    // Translate, Scale and Rotate append after the existing transform.
    GR_Matrix2x3 e;
    e.Rotate(std::numbers::pi / 2).Translate(GR_Vector2d(5, 0));
    GR_Point2d const q = e.Transform(GR_Point2d(1, 0));
    EXPECT_NEAR(q.x, 5.0, 1e-15);
    EXPECT_NEAR(q.y, 1.0, 1e-15);
    GR_Matrix2x3 f = GR_Matrix2x3::CreateTranslate(GR_Vector2d(1, 0));
    f.Scale(GR_Vector2d(2, 2));
    EXPECT_EQ(f.Transform(GR_Point2d(0, 0)), GR_Point2d(2, 0));
}

TEST(GR_Matrix2x3Test, RotationTurnsCounterClockwise)
{
    GR_Matrix2x3 const r = GR_Matrix2x3::CreateRotate(std::numbers::pi / 2);
    GR_Point2d const p = r.Transform(GR_Point2d(1, 0));
    EXPECT_NEAR(p.x, 0.0, 1e-15);
    EXPECT_EQ(p.y, 1.0);
    EXPECT_EQ(r.m01, 1.0);
    EXPECT_EQ(r.m10, -1.0);
}

TEST(GR_Matrix2x3Test, InverseOfSingularMatrixFailsWithoutChange)
{
    GR_Matrix2x3 const singular(GR_Vector2d(1, 2), GR_Vector2d(2, 4), GR_Point2d(3, 3));
    GR_Matrix2x3 target = GR_Matrix2x3::CreateTranslate(GR_Vector2d(7, 8));
    GR_Matrix2x3 const before = target;
    EXPECT_FALSE(target.MatrixInverse(singular));
    EXPECT_EQ(target, before);

    GR_Matrix2x3 const m(GR_Vector2d(2, 1), GR_Vector2d(-1, 3), GR_Point2d(4, -5));
    GR_Matrix2x3 inverse;
    ASSERT_TRUE(inverse.MatrixInverse(m));
    GR_Matrix2x3 const product = m * inverse;
    EXPECT_NEAR(product.m00, 1.0, 1e-15);
    EXPECT_NEAR(product.m01, 0.0, 1e-15);
    EXPECT_NEAR(product.m10, 0.0, 1e-15);
    EXPECT_NEAR(product.m11, 1.0, 1e-15);
    EXPECT_NEAR(product.tx, 0.0, 1e-14);
    EXPECT_NEAR(product.ty, 0.0, 1e-14);
    GR_Point2d const back = inverse.Transform(m.Transform(GR_Point2d(3, 7)));
    EXPECT_NEAR(back.x, 3.0, 1e-14);
    EXPECT_NEAR(back.y, 7.0, 1e-14);

    // Inverting in place works too.
    GR_Matrix2x3 self = GR_Matrix2x3::CreateScale(GR_Vector2d(2, 4));
    ASSERT_TRUE(self.MatrixInverse(self));
    EXPECT_EQ(self.m00, 0.5);
    EXPECT_EQ(self.m11, 0.25);
    // -0/d gives negative zeros off the diagonal: equal in value, not in bytes.
    EXPECT_EQ(self.m01, 0.0);
    EXPECT_TRUE(std::signbit(self.m01));
    EXPECT_TRUE(self.IsIdentity() == false);
}

TEST(GR_Matrix2x3Test, EqualityIsBytewise)
{
    GR_Matrix2x3 a;
    GR_Matrix2x3 b;
    EXPECT_TRUE(a == b);
    b.m01 = -0.0;
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(b.IsIdentity()); // the exact comparison of IsIdentity sees -0 == 0
}

TEST(GR_Matrix2x3Test, ConvertsWithTheMathTypesInElementOrder)
{
    GR_Matrix2x3 const m(GR_Vector2d(1, 2), GR_Vector2d(3, 4), GR_Point2d(5, 6));
    Math::Matrix2x3 const math = m.toMathMatrix2x3();
    EXPECT_EQ(math.axis(Math::XAxis).x, 1.0);
    EXPECT_EQ(math.axis(Math::XAxis).y, 2.0);
    EXPECT_EQ(math.axis(Math::YAxis).x, 3.0);
    EXPECT_EQ(math.axis(Math::YAxis).y, 4.0);
    EXPECT_EQ(math.origin().x, 5.0);
    EXPECT_EQ(math.origin().y, 6.0);
    EXPECT_EQ(GR_Matrix2x3(math), m);
    EXPECT_EQ(GR_Point2d(Math::Point2d{7, 8}), GR_Point2d(7, 8));
}

} // namespace gr_matrix2x3_test
