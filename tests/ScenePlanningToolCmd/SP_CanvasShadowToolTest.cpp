#include "SceneToolFixture.h"

#include "AS_CellIteratorObservable.h"
#include "AS_EffectLevel.h"
#include "CDRect.h"
#include "FX_Effects.h"
#include "SP_CanvasShadowTool.h"
#include "SP_PickableLevelObj.h"
#include "SP_PickableLevelObjFactoryInterface.h"
#include "UT_UndoRedoManager.h"

#include <cmath>

using scene_tool_fixture::SceneToolTest;

namespace sp_canvas_shadow_tool_test
{

class ShadowToolTest : public SceneToolTest
{
protected:
    void SetUp() override
    {
        SceneToolTest::SetUp();
        staging_test::SelectLevel(staging, staging.dropShadow, 10);
        tools->OnStaticTransformTool();
        ASSERT_EQ(tools->GetCurrentToolID(), M::eShadowTool);
        shadowTool = dynamic_cast<SP_CanvasShadowTool*>(tools->GetCurrentTool());
        ASSERT_NE(shadowTool, nullptr);
        shadow = dynamic_cast<FX_DropShadow*>(staging.dropShadow->GetEffect());
        ASSERT_NE(shadow, nullptr);
    }

    UT_Point Pixel(double x, double y)
    {
        VS_Vector d;
        camera->GetGrOps().WorldToDevice(VS_Vector(float(x), float(y), 0.0f), d);
        return UT_Point(int(std::lround(d.x)), int(std::lround(d.y)));
    }

    // The box is far larger than the test's small view: the pointer reaches the tool directly there.
    void Press(UT_Point const& p)
    {
        shadowTool->OnLButtonDown(tools->GetToolContext(), PL_Keyboard::Flags(), p, 1.0f);
    }
    void Drag(UT_Point const& p)
    {
        float const pressure = 1.0f;
        shadowTool->OnMouseMove(tools->GetToolContext(), PL_Keyboard::Flags(), &p, &pressure, 1);
    }
    void Release(UT_Point const& p)
    {
        shadowTool->OnLButtonUp(tools->GetToolContext(), PL_Keyboard::Flags(), p);
    }

    void PickHandle(int handle)
    {
        camera->pick = [handle](UT_Point const&) -> SP_PickableObject*
        { return new SP_PickableHandle(handle, 0.0); };
    }

    SP_CanvasShadowTool* shadowTool = nullptr;
    FX_DropShadow* shadow = nullptr;
};

TEST_F(ShadowToolTest, TheDefaultBoxIsTheParallelogramOfTheDefaultAxes)
{
    CDRect rect;
    SP_CanvasShadowTool::SetExtendedBBox(rect, staging.dropShadow);
    VS_Vector topMiddle, right, nearCorner, farCorner;
    SP_CanvasShadowTool::SetHdlElementCoordinate(rect, VS_Vector(0, 0, 0), topMiddle, right, nearCorner,
                                                 farCorner);
    VS_Matrix const& m = shadow->GetMatrix();
    auto const at = [&m](VS_Vector const& v) { return m.TransformVector(v); };
    struct Case
    {
        VS_Vector box;
        double x, y;
    };
    for (Case const& k :
         {Case{nearCorner, 0, 0}, Case{VS_Vector(500, 0, 0), 500, 0}, Case{farCorner, 1000, 500},
          Case{VS_Vector(0, 500, 0), 500, 500}, Case{topMiddle, 750, 500}, Case{right, 750, 250}})
    {
        EXPECT_NEAR(at(k.box).x, k.x, 1e-3);
        EXPECT_NEAR(at(k.box).y, k.y, 1e-3);
    }
}

TEST_F(ShadowToolTest, DraggingTheFarCornerToTwiceItsPlaceDoublesBothAxesInOneStep)
{
    PickHandle(3);
    int const steps = UndoSteps();
    UT_Point const from = Pixel(1000, 500);
    UT_Point const to = Pixel(2000, 1000);
    Press(from);
    EXPECT_TRUE(shadowTool->InInteractiveMode());
    Drag(to);
    EXPECT_NEAR(shadow->m_u.x, 2.0, 1e-3);
    EXPECT_NEAR(shadow->m_u.y, 0.0, 1e-3);
    EXPECT_NEAR(shadow->m_v.x, 2.0, 1e-3);
    EXPECT_NEAR(shadow->m_v.y, 2.0, 1e-3);
    Release(to);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(LastUndoLabel().ToQString(), QStringLiteral("Change Drop Shadow"));
    EXPECT_NEAR(shadow->m_u.x, 2.0, 1e-3);
    staging.Undo().Undo();
    EXPECT_NEAR(shadow->m_u.x, 1.0, 1e-9);
    EXPECT_NEAR(shadow->m_v.y, 1.0, 1e-9);
}

TEST_F(ShadowToolTest, OppositeAxesLeaveTheFarCornerDragWithoutEffect)
{
    shadow->m_u = {1.0, 0.0};
    shadow->m_v = {-1.0, 0.0};
    shadowTool->SetSelectedHandle(3);
    GR_Vector2d x, y;
    GR_Point2d origin;
    shadowTool->SetTransformFactor(x, y, origin, VS_Vector(2000, 1000, 0));
    EXPECT_TRUE(std::isfinite(x.x) && std::isfinite(x.y) && std::isfinite(y.x) && std::isfinite(y.y));
    EXPECT_NEAR(x.x, 1.0, 1e-9);
    EXPECT_NEAR(y.x, -1.0, 1e-9);
}

TEST_F(ShadowToolTest, AxesNeverLoseAComponentOrCollapseOntoEachOther)
{
    // Handle 1 put where the x axis would be (0, 1): it keeps a small x.
    shadowTool->SetSelectedHandle(1);
    GR_Vector2d x, y;
    GR_Point2d origin;
    // d - 250 y = 500 (0, 1) with y = (1, 1): d = (250, 750).
    shadowTool->SetTransformFactor(x, y, origin, VS_Vector(250, 750, 0));
    EXPECT_DOUBLE_EQ(x.x, 0.01);
    // Handle 0 put so that y would point along x turns x away by a hundredth of a radian.
    shadowTool->SetSelectedHandle(0);
    shadowTool->SetTransformFactor(x, y, origin, VS_Vector(750, 2, 0));
    EXPECT_NEAR(y.GetRadian(), std::atan2(0.004, 1.0), 1e-6);
    EXPECT_NEAR(x.GetRadian(), 0.01, 1e-9);
    EXPECT_NEAR(x.GetLength(), 1.0, 1e-9);
}

TEST_F(ShadowToolTest, APressOnTheCurrentEffectMovesTheOriginAndAClickStillRecordsOneStep)
{
    camera->pick = [this](UT_Point const&)
    {
        return dynamic_cast<SP_PickableObject*>(
            SP_PickableLevelObjFactoryInterface::DSLevel(staging.dropShadow, false));
    };
    int const steps = UndoSteps();
    UT_Point const from = Pixel(100, 100);
    UT_Point const to = Pixel(120, 100);
    Press(from);
    EXPECT_EQ(shadowTool->GetSelectedHandle(), 2);
    Drag(to);
    EXPECT_NEAR(shadow->m_p.x, 20.0, 1e-2);
    EXPECT_NEAR(shadow->m_u.x, 1.0, 1e-9);
    Release(to);
    EXPECT_EQ(UndoSteps(), steps + 1);
    PickHandle(0);
    Press(from);
    Release(from);
    EXPECT_EQ(UndoSteps(), steps + 2);
}

} // namespace sp_canvas_shadow_tool_test
