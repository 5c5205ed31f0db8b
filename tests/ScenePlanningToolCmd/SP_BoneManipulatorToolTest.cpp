#include "SceneToolFixture.h"

#include "AS_BoneLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_EffectLevel.h"
#include "AS_SkeletonLevelObj.h"
#include "CDopeSheetObj.h"
#include "SP_BoneDrawingTool.h"
#include "SP_BoneManipulatorTool.h"
#include "SP_LevelUtils.h"
#include "UT_UndoRedoManager.h"

#include <cmath>

using scene_tool_fixture::SceneToolTest;

namespace sp_bone_manipulator_tool_test
{

class BoneManipulatorTest : public SceneToolTest
{
protected:
    void SetUp() override
    {
        SceneToolTest::SetUp();
        AS_DopeSheetLevelObj* const group = AS_ParamGroupLevel::BuildLevel(
            UT_String("Bone Group"), staging.scene->GetNextLevelId(), AS_ParamGroupLevel::eBoneGroup);
        staging_test::AddLevel(*staging.scene, group, staging.skeleton);
        AS_SPCompositionOrder* const order = staging.scene->GetSPCompositionOrder();
        order->ChangeParent(order->GetIdxFromLevelId(staging.bone1->GetLevelId()),
                            order->GetIdxFromLevelId(group->GetLevelId()));
        staging_test::SelectLevel(staging, staging.bone1, 10);
        manipulator = dynamic_cast<SP_BoneManipulatorTool*>(tools->GetTool(M::eBoneManipulatorTool));
        ASSERT_NE(manipulator, nullptr);
    }

    double HandleOffset()
    {
        manipulator->CalcHandlePositions();
        VS_Vector const a = manipulator->GetBonePositionHandle();
        VS_Vector const b = manipulator->GetBoneStart();
        return std::hypot(a.x - b.x, a.y - b.y);
    }

    SP_BoneManipulatorTool* manipulator = nullptr;
};

TEST_F(BoneManipulatorTest, ThePositionHandleSitsAFifthAlongTheBoneAtMostAHundredFromItsStart)
{
    VS_Matrix const full = SP_BoneDrawingTool::GetFullSkeletonMatrix();
    // The skeleton's own scale carries the handle's distance into the world.
    double const unit = std::hypot(full.m[0], full.m[1]);
    for (auto const& [length, offset] :
         {std::pair{100.0, 20.0}, std::pair{400.0, 80.0}, std::pair{500.0, 100.0}, std::pair{2000.0, 100.0}})
    {
        staging.bone1->SetRestingLenght(length);
        EXPECT_NEAR(HandleOffset(), offset * unit, 1e-3 * length) << length;
    }
}

TEST_F(BoneManipulatorTest, ABoneOnItsParentsEndHasNoPositionHandleInAnimateMode)
{
    staging_test::SelectLevel(staging, staging.bone2, 10);
    manipulator->CalcHandlePositions();
    ASSERT_TRUE(manipulator->IsAnimate());
    EXPECT_FALSE(manipulator->IsPositionHandleShown());
    auto* const setup = dynamic_cast<SP_BoneManipulatorTool*>(tools->GetTool(M::eBoneSetupManipulatorTool));
    ASSERT_NE(setup, nullptr);
    setup->CalcHandlePositions();
    EXPECT_FALSE(setup->IsAnimate());
    EXPECT_TRUE(setup->IsPositionHandleShown());
    EXPECT_TRUE(setup->GetDisableBoneTransforms());
    EXPECT_FALSE(manipulator->GetDisableBoneTransforms());
}

TEST_F(BoneManipulatorTest, AHiddenOrNonDeformingSkeletonMakesTheAnimateToolWorkAtRest)
{
    staging.skeleton->GetAttributes().m_deformationDisabled = true;
    manipulator->CalcHandlePositions();
    EXPECT_FALSE(manipulator->IsAnimate());
    staging.skeleton->GetAttributes().m_deformationDisabled = false;
    manipulator->CalcHandlePositions();
    EXPECT_TRUE(manipulator->IsAnimate());
}

TEST(SP_BoneManipulatorTool, TheLengthCursorAngleIsTheAxisFoldedIntoAHalfTurn)
{
    VS_Vector const o(0, 0, 0);
    EXPECT_DOUBLE_EQ(SP_BoneManipulatorTool::FindHandleAngle(VS_Vector(10, 0, 0), o), 0.0);
    EXPECT_DOUBLE_EQ(SP_BoneManipulatorTool::FindHandleAngle(VS_Vector(-10, 0, 0), o), 0.0);
    EXPECT_NEAR(SP_BoneManipulatorTool::FindHandleAngle(VS_Vector(10, 10, 0), o), 45.0, 1e-9);
    // Opposite directions give the same axis.
    EXPECT_NEAR(SP_BoneManipulatorTool::FindHandleAngle(VS_Vector(-10, -10, 0), o), 45.0, 1e-9);
    EXPECT_NEAR(SP_BoneManipulatorTool::FindHandleAngle(VS_Vector(10, -10, 0), o), -45.0, 1e-9);
}

TEST_F(BoneManipulatorTest, ARotateToolClickOnTheBoneTurnsItInOneStep)
{
    tools->OnRotateTool();
    ASSERT_EQ(tools->GetCurrentToolID(), M::eRotateTool);
    SP_ToolContext& context = tools->GetToolContext();
    manipulator->CalcHandlePositions();
    VS_Vector const start = manipulator->GetBoneStart();
    VS_Vector d;
    camera->GetGrOps().WorldToDevice(VS_Vector(start.x + 50, start.y, start.z), d);
    UT_Point const from(int(std::lround(d.x)), int(std::lround(d.y)));
    camera->GetGrOps().WorldToDevice(VS_Vector(start.x, start.y + 50, start.z), d);
    UT_Point const to(int(std::lround(d.x)), int(std::lround(d.y)));
    int const steps = UndoSteps();
    SP_CanvasTool* const rotate = tools->GetCurrentTool();
    rotate->OnLButtonDown(context, PL_Keyboard::Flags(), from, 1.0f);
    EXPECT_EQ(rotate->GetDelegateTool(), manipulator);
    EXPECT_EQ(manipulator->GetSelectedHandle(), 1);
    float const pressure = 1.0f;
    rotate->OnMouseMove(context, PL_Keyboard::Flags(), &to, &pressure, 1);
    rotate->OnLButtonUp(context, PL_Keyboard::Flags(), to);
    EXPECT_EQ(UndoSteps(), steps + 1);
}

} // namespace sp_bone_manipulator_tool_test
