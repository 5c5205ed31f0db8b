// Turning a drag's world transform into the changes of a level's own translation, rotation, skew and scale.

#include "CanvasTestSupport.h"
#include "SP_Points.h"
#include "SP_Utils.h"
#include "TracingCanvas.h"
#include "VU_RendUtils.h"

#include <gtest/gtest.h>

namespace sp_equivalent_transform_test
{

namespace
{
VS_Matrix Standard(float tx, float ty, double rotation, double skew, float sx, float sy)
{
    VS_Matrix m;
    SP_Utils::ComposeStandardMatrix(m, C3DPoint(tx, ty, 0.0f), rotation, skew, C3DPoint(sx, sy, 1.0f),
                                    C3DPoint(0.0f, 0.0f, 0.0f), C3DPoint(0.0f, 0.0f, 0.0f));
    return m;
}

VS_Matrix Scale(float s)
{
    VS_Matrix m;
    m.ScaleMatrix(s, s, 1.0f);
    return m;
}

VS_Matrix Translate(float x, float y)
{
    VS_Matrix m;
    m.TranslateMatrix(x, y, 0.0f);
    return m;
}
} // namespace

TEST(SP_EquivalentTransformTest, DragTransformsBecomeChangesOfTheLevelsOwnTerms)
{
    struct Case
    {
        char const* name;
        VS_Matrix parent;
        VS_Matrix target;
        VS_Vector baseOffset;
        double angleIn;
        double skewIn;
        VS_Vector scaleIn;
        VS_Vector translation;
        double angle;
        double skew;
        VS_Vector scale;
    };
    VS_Matrix const identity = VS_Matrix::CreateIdentity();
    Case const cases[] = {
        {"move", identity, Translate(30.0f, 40.0f), VS_Vector(0, 0, 0), 0.0, 0.0, VS_Vector(1, 1, 1),
         VS_Vector(30, 40, 0), 0.0, 0.0, VS_Vector(1, 1, 1)},
        {"move seen from a parent scaled by 2", Scale(2.0f), Translate(10.0f, 0.0f), VS_Vector(0, 0, 0), 0.0,
         0.0, VS_Vector(1, 1, 1), VS_Vector(5, 0, 0), 0.0, 0.0, VS_Vector(1, 1, 1)},
        {"camera: less the captured position", identity, Translate(30.0f, 40.0f), VS_Vector(7, 8, 9), 0.0,
         0.0, VS_Vector(1, 1, 1), VS_Vector(23, 32, -9), 0.0, 0.0, VS_Vector(1, 1, 1)},
        {"rotate, skew and scale", identity, Standard(5.0f, 6.0f, 30.0, 10.0, 2.0f, 3.0f), VS_Vector(0, 0, 0),
         10.0, 4.0, VS_Vector(1, 1.5f, 1), VS_Vector(5, 6, 0), 20.0, 6.0, VS_Vector(2, 2, 1)},
        {"through 360", identity, Standard(0.0f, 0.0f, 10.0, 0.0, 1.0f, 1.0f), VS_Vector(0, 0, 0), 350.0, 0.0,
         VS_Vector(1, 1, 1), VS_Vector(0, 0, 0), 20.0, 0.0, VS_Vector(1, 1, 1)},
        {"backwards", identity, Standard(0.0f, 0.0f, 300.0, 0.0, 1.0f, 1.0f), VS_Vector(0, 0, 0), 10.0, 0.0,
         VS_Vector(1, 1, 1), VS_Vector(0, 0, 0), -70.0, 0.0, VS_Vector(1, 1, 1)},
        {"from a negative captured angle", identity, Standard(0.0f, 0.0f, 300.0, 0.0, 1.0f, 1.0f),
         VS_Vector(0, 0, 0), -300.0, 0.0, VS_Vector(1, 1, 1), VS_Vector(0, 0, 0), -120.0, 0.0,
         VS_Vector(1, 1, 1)},
    };
    TracingCanvas canvas;
    CanvasContext context(&canvas);
    VS_Matrix const model = Translate(1.0f, 2.0f);
    context.Ops().SetModelMatrix(model);
    for (Case const& c : cases)
    {
        VS_Vector translation(0, 0, 0);
        double angle = c.angleIn;
        double skew = c.skewIn;
        VS_Vector scale = c.scaleIn;
        SP_RendUtils::GetEquivalentTransform(context.Ops(), c.parent, identity, c.baseOffset,
                                             VS_Vector(0, 0, 0), VS_Vector(0, 0, 0), false, false, c.target,
                                             translation, angle, skew, scale);
        EXPECT_NEAR(translation.x, c.translation.x, 1e-3) << c.name;
        EXPECT_NEAR(translation.y, c.translation.y, 1e-3) << c.name;
        EXPECT_NEAR(translation.z, c.translation.z, 1e-3) << c.name;
        EXPECT_NEAR(angle, c.angle, 1e-3) << c.name;
        EXPECT_NEAR(skew, c.skew, 1e-3) << c.name;
        EXPECT_NEAR(scale.x, c.scale.x, 1e-4) << c.name;
        EXPECT_NEAR(scale.y, c.scale.y, 1e-4) << c.name;
        EXPECT_EQ(scale.z, 1.0f) << c.name;
        EXPECT_GT(angle, -180.0) << c.name;
        EXPECT_LE(angle, 180.0) << c.name;
        // The context's model matrix is left as it was.
        EXPECT_EQ(context.Ops().GetModelMatrix(), model) << c.name;
    }
}

} // namespace sp_equivalent_transform_test
