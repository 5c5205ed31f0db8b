#include "SceneToolFixture.h"

#include "AS_BoneLevelObj.h"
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

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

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

// The peg's keys as text: its range, then frame, value and constant switch of every rotation key and the
// frames and constant switches of the motion path's keys.
std::string Keys(AS_PegLevelObj* peg)
{
    std::ostringstream out;
    out << peg->GetFirstKeyframe() << "+" << peg->GetKeyframeDuration() << " r";
    for (CFunctionPoint const* p : peg->GetPegRotationAngle()->Points())
        out << " " << p->Frame() << ":" << p->Value() << (p->m_constant ? "c" : "");
    out << " m";
    for (C3DFunctionPoint const* p : peg->GetPegMotionPath()->GetPointList())
        if (p->m_lockedInTime)
            out << " " << p->m_frame << (p->m_constantInterval ? "c" : "");
    return out.str();
}

class KeyframeOperationTest : public KeyframeTest
{
protected:
    void SetUp() override
    {
        KeyframeTest::SetUp();
        // Rotation keys 0 at 0, 30 at 2 and 60 at 4 frames into the peg, which starts at frame 10.
        CFunctionBase* rotation = staging.peg->GetPegRotationAngle();
        rotation->MakeKeyPoint(0, 0.0, false, 0.0, true);
        rotation->MakeKeyPoint(2, 30.0, false, 0.0, true);
        rotation->MakeKeyPoint(4, 60.0, false, 0.0, true);
        index = AS_GlobalCellIteratorObservable.GetCompOrder()->GetIdxFromLevelId(staging.peg->GetLevelId());
    }
    int index = -1;
};

struct OperationCase
{
    char const* name;
    // Runs the operation; its group, already applied unless the case says it still has to run.
    std::function<UT_ComplexCommand*(int index, AS_PegLevelBase* peg)> run;
    bool applied;
    std::function<void(AS_PegLevelObj* peg)> expect;
};

TEST_F(KeyframeOperationTest, EachOperationIsOneStepThatUndoesAndRedoes)
{
    OperationCase const cases[] = {
        {"remove a middle key",
         [](int i, AS_PegLevelBase*)
         { return SP_Keyframe::DeleteKeyframe(12, i, true, true, true, true, true, true); },
         true,
         [](AS_PegLevelObj* peg)
         {
             EXPECT_FALSE(peg->GetPegRotationAngle()->IsKeyPoint(2));
             EXPECT_EQ(peg->GetFirstKeyframe(), 10);
             EXPECT_EQ(peg->GetKeyframeDuration(), 5);
         }},
        {"remove the first keys",
         [](int i, AS_PegLevelBase*)
         { return SP_Keyframe::DeleteKeyframe(10, 11, i, true, true, true, true, true, true); },
         true,
         [](AS_PegLevelObj* peg)
         {
             // The range starts at the first key left and the keys move with it.
             EXPECT_EQ(peg->GetFirstKeyframe(), 12);
             EXPECT_EQ(peg->GetKeyframeDuration(), 3);
             ASSERT_TRUE(peg->GetPegRotationAngle()->IsKeyPoint(0));
             EXPECT_NEAR(peg->GetPegRotationAngle()->ValueAt(0), 30.0, 1e-6);
         }},
        {"uniform towards the next key",
         [](int i, AS_PegLevelBase*)
         { return SP_Keyframe::UniformKeyframe(11, i, false, true, false, true, false); },
         true,
         [](AS_PegLevelObj* peg)
         {
             CFunctionBase* rotation = peg->GetPegRotationAngle();
             ASSERT_TRUE(rotation->IsKeyPoint(1));
             EXPECT_NEAR(rotation->ValueAt(2), rotation->ValueAt(1), 1e-6);
             EXPECT_NEAR(rotation->ValueAt(4), 60.0, 1e-6);
         }},
        {"uniform towards the previous key",
         [](int i, AS_PegLevelBase*)
         { return SP_Keyframe::UniformKeyframe(12, i, true, false, false, true, false); },
         true,
         [](AS_PegLevelObj* peg)
         {
             EXPECT_NEAR(peg->GetPegRotationAngle()->ValueAt(0), 30.0, 1e-6);
             EXPECT_NEAR(peg->GetPegRotationAngle()->ValueAt(4), 60.0, 1e-6);
         }},
        {"set a constant interval",
         [](int, AS_PegLevelBase* peg)
         {
             auto* group = new UT_ComplexCommand;
             SP_Keyframe::SetConstantInterval(peg, 3, true, true, true, false, false, group);
             return group;
         },
         false,
         [](AS_PegLevelObj* peg)
         {
             CFunctionBase* rotation = peg->GetPegRotationAngle();
             EXPECT_TRUE(rotation->GetKeyPoint(rotation->GetKeyPointNumber(2))->m_constant);
             EXPECT_FALSE(rotation->GetKeyPoint(rotation->GetKeyPointNumber(0))->m_constant);
             EXPECT_NEAR(rotation->ValueAt(3), 30.0, 1e-6);
         }},
    };
    for (OperationCase const& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string const before = Keys(staging.peg);
        UT_ComplexCommand* group = c.run(index, staging.peg);
        ASSERT_NE(group, nullptr);
        // A group already applied is handed over; one still to run stays ours, as the undo manager keeps only
        // the inverse of what it executes.
        std::unique_ptr<UT_ComplexCommand> toRun;
        if (c.applied)
            staging.Undo().AddUndo(group, UT_String("Step"));
        else
        {
            toRun.reset(group);
            staging.Undo().ExecuteCommand(group, UT_String("Step"));
        }
        c.expect(staging.peg);
        std::string const after = Keys(staging.peg);
        EXPECT_NE(after, before);
        staging.Undo().Undo();
        EXPECT_EQ(Keys(staging.peg), before);
        staging.Undo().Redo();
        EXPECT_EQ(Keys(staging.peg), after);
        staging.Undo().Undo();
    }
}

TEST_F(KeyframeOperationTest, OperationsOutsideTheKeysGiveNoGroup)
{
    // Before the first key, after the last, or towards a side without a neighbour.
    EXPECT_EQ(SP_Keyframe::DeleteKeyframe(2, 8, index, true, true, true, true, true, true), nullptr);
    EXPECT_EQ(SP_Keyframe::UniformKeyframe(10, index, true, false, true, true, true), nullptr);
    EXPECT_EQ(SP_Keyframe::UniformKeyframe(14, index, false, true, true, true, true), nullptr);
    EXPECT_EQ(SP_Keyframe::UniformKeyframe(30, index, true, true, true, true, true), nullptr);
    EXPECT_EQ(SP_Keyframe::UniformKeyframe(12, -1, true, true, true, true, true), nullptr);
    UT_ComplexCommand group;
    SP_Keyframe::SetConstantInterval(staging.peg, -1, true, true, true, true, true, &group);
    EXPECT_TRUE(group.IsEmpty());
}

std::string BoneKeys(AS_BoneLevelObj* bone)
{
    std::ostringstream out;
    out << bone->GetFirstKeyframe() << "+" << bone->GetKeyframeDuration() << " r";
    for (CFunctionPoint const* p : bone->GetRotationAngle()->Points())
        out << " " << p->Frame() << ":" << p->Value() << (p->m_constant ? "c" : "");
    return out.str();
}

struct BoneCase
{
    char const* name;
    std::function<UT_ComplexCommand*(int index, AS_BoneLevelObj* bone)> run;
    bool applied;
    std::function<void(AS_BoneLevelObj* bone)> expect;
};

TEST_F(KeyframeTest, EachBoneOperationIsOneStepThatUndoesAndRedoes)
{
    AS_BoneLevelObj* const bone = staging.bone1;
    CFunctionBase* rotation = bone->GetRotationAngle();
    rotation->MakeKeyPoint(0, 0.0, false, 0.0, true);
    rotation->MakeKeyPoint(4, 40.0, false, 0.0, true);
    rotation->MakeKeyPoint(9, 90.0, false, 0.0, true);
    int const index = AS_GlobalCellIteratorObservable.GetCompOrder()->GetIdxFromLevelId(bone->GetLevelId());
    int const first = bone->GetFirstKeyframe();
    // The operations take copies of the bone's angle and hand them to the bone.
    auto angle = [](AS_BoneLevelObj* b)
    {
        return std::map<enSPFunctionType, CFunctionBase*>{
            {SPFunctionRotation, b->GetRotationAngle()->Duplicate(true)}};
    };
    BoneCase const cases[] = {
        {"add a key",
         [&](int i, AS_BoneLevelObj* b)
         {
             auto functions = angle(b);
             return SP_Keyframe::AddKeyFrame(first + 2, first + 2, i, true, false, false, functions, false);
         },
         true, [](AS_BoneLevelObj* b) { EXPECT_TRUE(b->GetRotationAngle()->IsKeyPoint(2)); }},
        {"remove a middle key",
         [&](int i, AS_BoneLevelObj* b)
         {
             auto functions = angle(b);
             return SP_Keyframe::DeleteKeyframe(first + 4, first + 4, i, functions);
         },
         true, [](AS_BoneLevelObj* b) { EXPECT_FALSE(b->GetRotationAngle()->IsKeyPoint(4)); }},
        {"remove the first key",
         [&](int i, AS_BoneLevelObj* b)
         {
             auto functions = angle(b);
             return SP_Keyframe::DeleteKeyframe(first, first + 3, i, functions);
         },
         true,
         [&](AS_BoneLevelObj* b)
         {
             EXPECT_EQ(b->GetFirstKeyframe(), first + 4);
             EXPECT_NEAR(b->GetRotationAngle()->ValueAt(0), 40.0, 1e-6);
         }},
        {"set a constant interval",
         [](int, AS_BoneLevelObj* b)
         {
             auto* group = new UT_ComplexCommand;
             SP_Keyframe::SetConstantInterval(b, 5, true, true, true, true, true, group);
             return group;
         },
         false, [](AS_BoneLevelObj* b) { EXPECT_NEAR(b->GetRotationAngle()->ValueAt(7), 40.0, 1e-6); }},
    };
    for (BoneCase const& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string const before = BoneKeys(bone);
        UT_ComplexCommand* group = c.run(index, bone);
        ASSERT_NE(group, nullptr);
        // A group already applied is handed over; one still to run stays ours, as the undo manager keeps only
        // the inverse of what it executes.
        std::unique_ptr<UT_ComplexCommand> toRun;
        if (c.applied)
            staging.Undo().AddUndo(group, UT_String("Step"));
        else
        {
            toRun.reset(group);
            staging.Undo().ExecuteCommand(group, UT_String("Step"));
        }
        c.expect(bone);
        std::string const after = BoneKeys(bone);
        EXPECT_NE(after, before);
        staging.Undo().Undo();
        EXPECT_EQ(BoneKeys(bone), before);
        staging.Undo().Redo();
        EXPECT_EQ(BoneKeys(bone), after);
        staging.Undo().Undo();
    }
}

TEST(SP_Keyframe, UniformRemovesEqualKeysUpToTheFirstDifferentOne)
{
    std::unique_ptr<AS_PegLevelObj> peg(AS_PegLevelObj::BuildPeg(UT_String("U"), DopeSheetLevelId(1), 20));
    std::unique_ptr<CFunctionBase> function(peg->GetPegRotationAngle()->Duplicate(false));
    function->AddPoint(true, false, 0, 5.0, true);
    function->AddPoint(true, false, 4, 10.0, true);
    function->AddPoint(true, false, 6, 10.0, true);
    function->AddPoint(true, false, 9, 20.0, true);
    function->AddPoint(true, false, 12, 40.0, true);
    SP_Keyframe::UniformKeyframeToFunction(function.get(), 4, false, true);
    // The equal key at 6 goes; the key at 9 takes the value; the last key is left alone.
    EXPECT_FALSE(function->IsKeyPoint(6));
    ASSERT_TRUE(function->IsKeyPoint(9));
    EXPECT_NEAR(function->ValueAt(9), 10.0, 1e-6);
    EXPECT_NEAR(function->ValueAt(12), 40.0, 1e-6);
    SP_Keyframe::UniformKeyframeToFunction(function.get(), 4, true, false);
    EXPECT_NEAR(function->ValueAt(0), 10.0, 1e-6);
}

} // namespace sp_keyframe_test
