#include <gtest/gtest.h>

#include <numbers>

#include "GR_Bezier2d.h"
#include "GR_BezierPath2d.h"
#include "GR_Matrix2x3.h"
#include "Math_Matrix.h"
#include "VS_Matrix.h"
#include "VU_Utils.h"

namespace vu_utils_test
{

TEST(VU_UtilsTest, TransformBoxEnclosesTheTransformedCorners)
{
    GR_Box2d box;
    box.AddClosed(GR_Point2d(1, 2));
    box.AddClosed(GR_Point2d(4, 3));

    VS_Matrix m;
    m.RotateZMatrix(static_cast<float>(std::numbers::pi / 2));
    m.Translate(0.0f, 0.0f, 5.0f);
    double z = 0.0;
    GR_Box2d const turned = VU_Utils::TransformBox(box, m, z, 2.0);
    // (x, y) -> (y, -x)
    EXPECT_NEAR(turned.GetMin().x, 2, 1e-6);
    EXPECT_NEAR(turned.GetMax().x, 3, 1e-6);
    EXPECT_NEAR(turned.GetMin().y, -4, 1e-6);
    EXPECT_NEAR(turned.GetMax().y, -1, 1e-6);
    EXPECT_EQ(z, 7.0);

    // A perspective divide: the farther depth shrinks the box towards the axis.
    VS_Matrix frustum;
    frustum.FrustumMatrix(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 100.0f);
    GR_Box2d const nearBox = VU_Utils::TransformBox(box, frustum, z, -1.0);
    GR_Box2d const farBox = VU_Utils::TransformBox(box, frustum, z, -2.0);
    EXPECT_NEAR(nearBox.GetMax().x, 4.0, 1e-6);
    EXPECT_NEAR(farBox.GetMax().x, 2.0, 1e-6);

    // An empty box stays empty: it must not become a point at the matrix's translation, which a caller would
    // take for artwork there.
    VS_Matrix shift;
    shift.TranslateMatrix(1.0f, 1.0f, 3.0f);
    GR_Box2d const fromEmpty = VU_Utils::TransformBox(GR_Box2d(), shift, z, 2.0);
    EXPECT_TRUE(fromEmpty.IsEmpty());
    EXPECT_EQ(z, 5.0);
}

TEST(VU_UtilsTest, VectorsIgnoreTheTranslation)
{
    VS_Matrix m;
    m.ScaleMatrix(2.0f, 3.0f, 1.0f);
    m.Translate(10.0f, 10.0f, 0.0f);
    GR_Vector2d const v = m * GR_Vector2d(1, -1);
    EXPECT_EQ(v, GR_Vector2d(2, -3));
}

TEST(VU_UtilsTest, MathConversionsKeepTheElementOrder)
{
    Math::Matrix2x3 const math(Math::Vector2d{1, 2}, Math::Vector2d{3, 4}, Math::Point2d{5, 6});
    GR_Matrix2x3 const gr(math);
    EXPECT_EQ(gr, GR_Matrix2x3(1, 2, 3, 4, 5, 6));
    Math::Matrix2x3 const back = gr.toMathMatrix2x3();
    EXPECT_EQ(back.axis(Math::YAxis).x, 3);
    EXPECT_EQ(back.origin().y, 6);
    // Both apply as origin + x * xAxis + y * yAxis.
    Math::Point3d const p = Math::Matrix4x4(math) * Math::Point3d{1, 1, 0};
    EXPECT_EQ(gr.Transform(GR_Point2d(1, 1)), GR_Point2d(Math::Point2d{p.x, p.y}));
}

TEST(VU_UtilsTest, PathsKeepTheirOnCurvePoints)
{
    GR_BezierPath2d mixed;
    mixed.Append(GR_Point2d(0, 0), true);
    mixed.Append(GR_Point2d(10, 0), true);
    GR_Bezier2d cubic(3, GR_Constants::Closed, GR_Constants::Closed);
    cubic.SetPoint(0, GR_Point2d(10, 0));
    cubic.SetPoint(1, GR_Point2d(10, 5));
    cubic.SetPoint(2, GR_Point2d(5, 10));
    cubic.SetPoint(3, GR_Point2d(0, 10));
    mixed.Append(cubic);

    GR_BezierPath2d compact;
    compact.Append(cubic);
    compact.Append(GR_Point2d(-5, 10), false);
    compact.Append(GR_Point2d(-10, 5), false);
    compact.Append(GR_Point2d(-10, 0), true);
    ASSERT_EQ(compact.OptimizeMemory(), 3);

    VS_Matrix m;
    m.ScaleMatrix(2.0f, 0.5f, 1.0f);
    m.Translate(1.0f, -1.0f, 0.0f);
    for (GR_BezierPath2d const* path : {&mixed, &compact})
    {
        GR_BezierPath2d const moved = *path * m;
        ASSERT_EQ(moved.GetNumPoints(), path->GetNumPoints());
        for (unsigned int i = 0; i < path->GetNumPoints(); ++i)
        {
            GR_Point2d const p = path->GetPoint(i);
            EXPECT_EQ(moved.GetPoint(i), GR_Point2d(2 * p.x + 1, 0.5 * p.y - 1)) << i;
            EXPECT_EQ(moved.IsOnCurve(static_cast<int>(i)), path->IsOnCurve(static_cast<int>(i))) << i;
        }
    }
    EXPECT_EQ((GR_BezierPath2d() * m).GetNumPoints(), 0u);
}

} // namespace vu_utils_test
