#include "SceneToolFixture.h"

#include "AS_BoneLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_EffectLevel.h"
#include "AS_SkeletonLevelObj.h"
#include "CDopeSheetObj.h"
#include "SP_BoneDrawingTool.h"
#include "SP_LevelUtils.h"
#include "SP_PickableLevelObjFactoryInterface.h"
#include "UT_UndoRedoManager.h"

#include <cmath>

using scene_tool_fixture::SceneToolTest;

namespace sp_bone_drawing_tool_test
{

// S's bones B1 -> B2 hang in its bone group G.
class BoneDrawingTest : public SceneToolTest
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
        staging_test::SelectLevel(staging, staging.bone2, 10);
    }

    SP_BoneDrawingTool* Tool(M::ToolEnum id)
    {
        tools->SelectTool(id);
        return dynamic_cast<SP_BoneDrawingTool*>(tools->GetCurrentTool());
    }

    UT_Point Pixel(VS_Vector const& world)
    {
        VS_Vector d;
        camera->GetGrOps().WorldToDevice(world, d);
        return UT_Point(int(std::lround(d.x)), int(std::lround(d.y)));
    }

    VS_Vector EndOf(AS_BoneLevelObj* bone)
    {
        GR_Deform::Bone rest, current;
        SP_Utils::getBonePosition(staging.scene->GetSPCompositionOrder(), bone, rest, current, 10);
        VS_Matrix const full = SP_BoneDrawingTool::GetFullSkeletonMatrix();
        return full.TransformVector(VS_Vector(float(rest.GetEnd().x), float(rest.GetEnd().y), 0.0f));
    }

    int BoneCount()
    {
        int count = 0;
        AS_SPCompositionOrder* const order = staging.scene->GetSPCompositionOrder();
        for (int i = 0; i < order->GetSize(); ++i)
            if (dynamic_cast<AS_BoneLevelObj*>(order->GetLevelPtr(static_cast<unsigned>(i))))
                ++count;
        return count;
    }

    void Press(SP_BoneDrawingTool* tool, UT_Point const& p)
    {
        tool->OnLButtonDown(tools->GetToolContext(), PL_Keyboard::Flags(), p, 1.0f);
    }
    void Drag(SP_BoneDrawingTool* tool, UT_Point const& p)
    {
        float const pressure = 1.0f;
        tool->OnMouseMove(tools->GetToolContext(), PL_Keyboard::Flags(), &p, &pressure, 1);
    }
    void Release(SP_BoneDrawingTool* tool, UT_Point const& p)
    {
        tool->OnLButtonUp(tools->GetToolContext(), PL_Keyboard::Flags(), p);
    }
};

TEST_F(BoneDrawingTest, ABoneDrawnFromTheCurrentBoneStartsAtItsEndAndIsNamedAfterTheSkeleton)
{
    SP_BoneDrawingTool* const tool = Tool(M::eBoneDrawingTool);
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->GetDisableBoneTransforms());
    VS_Vector const end = EndOf(staging.bone2);
    int const bones = BoneCount();
    int const steps = UndoSteps();
    Press(tool, Pixel(VS_Vector(end.x + 5, end.y, end.z)));
    ASSERT_TRUE(tool->InInteractiveMode());
    EXPECT_NEAR(tool->GetStartPoint().x, end.x, 1e-3);
    EXPECT_NEAR(tool->GetStartPoint().y, end.y, 1e-3);
    Release(tool, Pixel(VS_Vector(end.x, end.y + 80, end.z)));
    EXPECT_EQ(BoneCount(), bones + 1);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(LastUndoLabel().ToQString(), QStringLiteral("Create bone"));
    auto* const created =
        dynamic_cast<AS_BoneLevelObj*>(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr());
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetLevelName().ToQString(), QStringLiteral("S Bone"));
    // It hangs from B2's end: its own start is B2's end.
    GR_Deform::Bone rest, current;
    SP_Utils::getBonePosition(staging.scene->GetSPCompositionOrder(), created, rest, current, 10);
    VS_Matrix const full = SP_BoneDrawingTool::GetFullSkeletonMatrix();
    VS_Vector const start =
        full.TransformVector(VS_Vector(float(rest.m_origin.x), float(rest.m_origin.y), 0.0f));
    EXPECT_NEAR(start.x, end.x, 0.5);
    EXPECT_NEAR(start.y, end.y, 0.5);
    staging.Undo().Undo();
    EXPECT_EQ(BoneCount(), bones);
}

TEST_F(BoneDrawingTest, AShortDragOrAPressOutsideABoneGroupDrawsNothing)
{
    SP_BoneDrawingTool* const tool = Tool(M::eBoneDrawingTool);
    VS_Vector const end = EndOf(staging.bone2);
    int const steps = UndoSteps();
    Press(tool, Pixel(end));
    Release(tool, Pixel(VS_Vector(end.x + 3, end.y, end.z)));
    EXPECT_EQ(UndoSteps(), steps);
    staging_test::SelectLevel(staging, staging.peg, 10);
    Press(tool, Pixel(end));
    EXPECT_FALSE(tool->InInteractiveMode());
}

TEST_F(BoneDrawingTest, ABoneIsNeverReparentedUnderItsOwnDescendant)
{
    SP_BoneDrawingTool* const tool = Tool(M::eBoneParentTool);
    ASSERT_NE(tool, nullptr);
    AS_BoneLevelObj* picked = staging.bone1;
    camera->pick = [&picked](UT_Point const&)
    { return dynamic_cast<SP_PickableObject*>(SP_PickableLevelObjFactoryInterface::DSLevel(picked, false)); };
    int const steps = UndoSteps();
    Press(tool, UT_Point(10, 10));
    ASSERT_TRUE(tool->InInteractiveMode());
    picked = staging.bone2;
    Drag(tool, UT_Point(40, 40));
    EXPECT_EQ(tool->GetTargetBone(), nullptr);
    Release(tool, UT_Point(40, 40));
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr(), staging.bone1);
}

TEST_F(BoneDrawingTest, ReparentingIsOneStepThatUndoes)
{
    SP_BoneDrawingTool* const tool = Tool(M::eBoneParentTool);
    AS_SPCompositionOrder* const order = staging.scene->GetSPCompositionOrder();
    AS_DopeSheetLevelObj* const oldParent = order->GetParent(staging.bone2);
    // A third bone beside B1 in the group becomes B2's parent.
    auto* const other = AS_BoneLevelObj::BuildBone(UT_String("B3"), staging.scene->GetNextLevelId(), 10);
    staging_test::AddLevel(*staging.scene, other, order->GetParent(staging.bone1));
    other->SetRestingLenght(40);
    AS_BoneLevelObj* picked = staging.bone2;
    camera->pick = [&picked](UT_Point const&)
    { return dynamic_cast<SP_PickableObject*>(SP_PickableLevelObjFactoryInterface::DSLevel(picked, false)); };
    int const steps = UndoSteps();
    Press(tool, UT_Point(10, 10));
    picked = other;
    Drag(tool, UT_Point(40, 40));
    EXPECT_EQ(tool->GetTargetBone(), other);
    Release(tool, UT_Point(40, 40));
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(LastUndoLabel().ToQString(), QStringLiteral("Reparent Bone"));
    EXPECT_EQ(order->GetParent(staging.bone2), other);
    staging.Undo().Undo();
    EXPECT_EQ(order->GetParent(staging.bone2)->GetLevelName().ToQString(),
              oldParent->GetLevelName().ToQString());
}

} // namespace sp_bone_drawing_tool_test
