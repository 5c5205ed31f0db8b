#include "SceneToolFixture.h"

#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_EffectLevel.h"
#include "AS_PegLevelObj.h"
#include "C3DFunction.h"
#include "CAnimationSetObj.h"
#include "CFunctionBase.h"
#include "SP_Keyframe.h"
#include "UT_ComplexCommand.h"
#include "UT_UndoRedoManager.h"

#include <memory>

using scene_tool_fixture::SceneToolTest;

namespace sp_keyframe_test
{

class KeyframeTest : public SceneToolTest
{
protected:
    void SetUp() override
    {
        SceneToolTest::SetUp();
        saved = CAnimationSetObj::s_pAS;
        CAnimationSetObj::s_pAS = staging.project.get();
        AS_SPCompositionOrder* const order = AS_GlobalCellIteratorObservable.GetCompOrder();
        column = order->GetVisIdxFromLevelId(AS_COVisIdx::eAllGroup, staging.peg->GetLevelId()).m_index;
    }
    void TearDown() override
    {
        CAnimationSetObj::s_pAS = saved;
        SceneToolTest::TearDown();
    }

    CAnimationSetObj* saved = nullptr;
    int column = -1;
};

TEST_F(KeyframeTest, KeysBeforeTheFirstKeyframeExtendThePegAndUndoTakesItBack)
{
    int const first = staging.peg->GetFirstKeyframe();
    int const duration = staging.peg->GetKeyframeDuration();
    std::unique_ptr<UT_ComplexCommand> group(SP_Keyframe::AddKeyFrame(
        first - 3, column, true, false, false, true, true, true, true, false, false, false));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(staging.peg->GetFirstKeyframe(), first - 3);
    EXPECT_EQ(staging.peg->GetKeyframeDuration(), duration + 3);
    EXPECT_TRUE(staging.peg->GetPegRotationAngle()->IsKeyPoint(0));
    EXPECT_TRUE(staging.peg->GetPegMotionPath()->IsKeyPoint(0));
    staging.Undo().AddUndo(group.release(), UT_String("Add Keyframe"));
    staging.Undo().Undo();
    EXPECT_EQ(staging.peg->GetFirstKeyframe(), first);
    EXPECT_EQ(staging.peg->GetKeyframeDuration(), duration);
}

TEST_F(KeyframeTest, NothingChosenOrNoTransformGivesNoGroup)
{
    int const first = staging.peg->GetFirstKeyframe();
    EXPECT_EQ(SP_Keyframe::AddKeyFrame(first + 1, column, false, false, false, true, true, true, true, false,
                                       false, false),
              nullptr);
    AS_SPCompositionOrder* const order = AS_GlobalCellIteratorObservable.GetCompOrder();
    int const effectColumn =
        order->GetVisIdxFromLevelId(AS_COVisIdx::eAllGroup, staging.colourTransform->GetLevelId()).m_index;
    EXPECT_EQ(SP_Keyframe::AddKeyFrame(first + 1, effectColumn, true, false, false, true, true, true, true,
                                       false, false, false),
              nullptr);
}

TEST_F(KeyframeTest, TheToolManagersKeyframeActionIsOneAddKeyframeStep)
{
    staging_test::SelectLevel(staging, staging.peg, staging.peg->GetFirstKeyframe() + 2);
    tools->SelectTool(SP_ScenePlanningToolManager::eTransformTool);
    int const steps = UndoSteps();
    tools->OnAddBothKeyframe();
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(LastUndoLabel().ToQString(), QStringLiteral("Add Keyframe"));
    EXPECT_TRUE(staging.peg->GetPegRotationAngle()->IsKeyPoint(2));
}

TEST(SP_Keyframe, ARightHoldAddsAKeyTheFrameAfterWithTheNextValue)
{
    // Built through a peg's own function so that the function kind is the program's.
    std::unique_ptr<AS_PegLevelObj> peg(AS_PegLevelObj::BuildPeg(UT_String("K"), DopeSheetLevelId(1), 20));
    std::unique_ptr<CFunctionBase> function(peg->GetPegRotationAngle()->Duplicate(false));
    function->AddPoint(true, false, 0, 0.0, true);
    function->AddPoint(true, false, 10, 50.0, true);
    SP_Keyframe::AddKeyframeToFunction(function.get(), 4, false, true, false);
    EXPECT_TRUE(function->IsKeyPoint(4));
    ASSERT_TRUE(function->IsKeyPoint(5));
    EXPECT_NEAR(function->ValueAt(5), 50.0, 1e-6);
    // Next to a key one frame later nothing more is added.
    std::size_t const size = function->Points().size();
    SP_Keyframe::AddKeyframeToFunction(function.get(), 9, false, true, false);
    SP_Keyframe::AddKeyframeToFunction(function.get(), 9, false, true, false);
    EXPECT_EQ(function->Points().size(), size + 1);
}

} // namespace sp_keyframe_test
