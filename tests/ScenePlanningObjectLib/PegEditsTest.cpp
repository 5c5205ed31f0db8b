// Frame edits and drops of peg data: deleting frames in both read modes, the key queries, the drop that
// restores a peg for undo, drops merging channels with the static differences, and the velocity keys that
// follow the path.

#include "AS_PegLevelObj.h"

#include "CCatmullCurve.h"
#include "CSpline.h"
#include "DD_DropMode.h"
#include "FunctionTestSupport.h"
#include "LevelTestSupport.h"
#include "SP_LevelDrag.h"

#include <gtest/gtest.h>

#include <memory>

namespace peg_edits_test
{

using fn_test::Frames;
using fn_test::Make;
using fn_test::Values;

namespace
{
std::unique_ptr<AS_PegLevelObj> Peg(int duration)
{
    return std::unique_ptr<AS_PegLevelObj>(
        AS_PegLevelObj::BuildPeg(UT_String("Peg"), DopeSheetLevelId(2001), duration));
}

DD_DropMode ReadMode(int readMode)
{
    DD_DropMode mode;
    mode.m_reverseMode = readMode;
    return mode;
}

// The payload of source read into target's dropped records.
void DropPayload(AS_PegLevelObj& source, AS_PegLevelObj& target)
{
    std::vector<unsigned char> const payload =
        level_test::Write([&](CPersistentStore& store) { source.CreateLevelProperties(store); });
    level_test::Read(payload,
                     [&](CPersistentStore& store)
                     {
                         SP_SkipDragHeader(store);
                         target.DropProperties(store, false);
                     });
}
} // namespace

TEST(PegEdits, DeleteFramesClosesTheGapOrEmptiesTheSelectedChannels)
{
    DD_DropMode scalingOnly = ReadMode(1);
    scalingOnly.SetAllFunctions(false);
    scalingOnly.m_scaling = true;
    struct Case
    {
        char const* what;
        int start, count;
        DD_DropMode mode;
        int expected;
    } const cases[] = {
        {"closing the gap", 2, 3, ReadMode(0), 7},
        {"never shorter than the start", 9, 3, ReadMode(0), 9},
        {"past the end", 12, 3, ReadMode(0), 10},
        {"from the start with every channel", 0, 4, ReadMode(1), 6},
        {"in place, one channel group", 2, 3, scalingOnly, 10},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        level_test::MessageRecorder messages;
        auto peg = Peg(10);
        EXPECT_EQ(peg->GetCommonPegLevel()->DeleteFrames(c.start, c.count, c.mode), c.expected);
    }

    // Closing the gap cuts the frames out of every channel.
    auto peg = Peg(10);
    // The setters hand the previous function back to the caller, as an undo step keeps it.
    std::unique_ptr<CFunctionBase> previous(peg->GetCommonPegLevel()->GetPegRotationAngle());
    peg->GetCommonPegLevel()->SetPegRotationAngle(Make<CSpline>({{0, 0}, {3, 5}, {9, 1}}).release());
    level_test::MessageRecorder messages;
    peg->GetCommonPegLevel()->DeleteFrames(2, 3, ReadMode(0));
    EXPECT_EQ(Frames(*peg->GetCommonPegLevel()->GetPegRotationAngle()), (std::vector<double>{0, 6}));
    EXPECT_EQ(Frames(*peg->GetCommonPegLevel()->GetPegMotionPath()), (std::vector<double>{0, 6}));
}

TEST(PegEdits, KeyQueriesSkipVelocityWhenAsked)
{
    auto peg = Peg(0);
    AS_CommonPegLevel* common = peg->GetCommonPegLevel();
    common->GetPegRotationAngleBox()->Replace(Make<CSpline>({{1, 0}, {4, 1}}).release());
    common->GetPegVelocityBox()->Replace(Make<CSpline>({{0, 0}, {8, 100}}).release());
    EXPECT_EQ(common->getNextKey(5, false), -1);
    EXPECT_EQ(common->getNextKey(5, true), 8);
    EXPECT_EQ(common->getNextKey(2, false), 4);
    EXPECT_EQ(common->getRelativeFirstFrameWithKeyFrame(false), 1);
    EXPECT_EQ(common->getRelativeFirstFrameWithKeyFrame(true), 0);
    EXPECT_EQ(common->getRelativeLastFrameWithKeyFrame(true), 8);
}

TEST(PegEdits, UndoOffsetRestoresRecordAndPegDataExactly)
{
    auto source = Peg(12);
    source->GetCommonPegLevel()->SetPegStaticRotation(25);
    std::unique_ptr<CFunctionBase> previous(source->GetCommonPegLevel()->GetPegRotationAngle());
    source->GetCommonPegLevel()->SetPegRotationAngle(Make<CSpline>({{0, 0}, {6, 90}, {11, 0}}).release());
    source->SetFirstkeyframe(7);
    source->SetOffsetEW(40);
    source->SetLoopFlag(true);
    std::optional<int> const offset = source->CreateSequence(0, DD_DragMode(true));
    ASSERT_EQ(offset, std::optional<int>(AS_PegLevelBase::UNDO_COMMAND_OFFSET));

    auto target = Peg(3);
    DropPayload(*source, *target);
    // Whatever the channel options, as long as one is set.
    DD_DropMode mode;
    mode.SetAllFunctions(false);
    mode.m_skew = true;
    SP_DropRegister dropped;
    target->DropSequence(0, 12, offset, mode, dropped, AS_DopeSheetId(1));
    EXPECT_EQ(level_test::StoredObject(*target->GetCommonPegLevel()),
              level_test::StoredObject(*source->GetCommonPegLevel()));
    auto record = [](AS_PegLevelObj& peg)
    { return level_test::Write([&](CPersistentStore& store) { peg.PegPropertyStore(store); }); };
    EXPECT_EQ(record(*target), record(*source));
}

TEST(PegEdits, DropScalesInsertedScaleKeysByTheStaticRatio)
{
    auto source = Peg(5);
    source->GetCommonPegLevel()->SetPegStaticScaleEW(4);
    source->GetCommonPegLevel()->GetPegScaleEWBox()->Replace(Make<CSpline>({{0, 1}, {4, 3}}).release());
    auto target = Peg(5);
    target->GetCommonPegLevel()->SetPegStaticScaleEW(2);
    DropPayload(*source, *target);

    DD_DropMode mode(DD_DropMode::eOverwrite);
    mode.SetAllFunctions(false);
    mode.m_scaling = true;
    SP_DropRegister dropped;
    target->DropSequence(0, 5, 0, mode, dropped, AS_DopeSheetId(1));
    CFunctionBase* scale = target->GetCommonPegLevel()->GetPegScaleEW();
    EXPECT_EQ(Values(*scale), (std::vector<double>{2, 6}));
    // Its own static scale stays.
    EXPECT_DOUBLE_EQ(target->GetCommonPegLevel()->GetPegStaticScaleEW(), 2.0);
}

TEST(PegEdits, DropOntoAnEmptyPegTakesTheStaticValuesAndFlags)
{
    auto source = Peg(6);
    AS_CommonPegLevel* s = source->GetCommonPegLevel();
    s->SetPegStaticRotation(12);
    s->SetPegStaticScaleNS(3);
    s->SetPivotAppliesToScaling(true);
    s->SetRotationOrientedToPath(true);
    s->SetVelocityScalingLink(true);
    auto target = Peg(0);
    DropPayload(*source, *target);
    SP_DropRegister dropped;
    target->DropSequence(8, 6, 0, DD_DropMode(), dropped, AS_DopeSheetId(1));
    AS_CommonPegLevel* t = target->GetCommonPegLevel();
    EXPECT_EQ(target->GetFirstKeyframe(), 8);
    EXPECT_EQ(t->GetPegDuration(), 6);
    EXPECT_DOUBLE_EQ(t->GetPegStaticRotation(), 12.0);
    EXPECT_DOUBLE_EQ(t->GetPegStaticScaleNS(), 3.0);
    EXPECT_TRUE(t->GetPivotAppliesToScaling());
    EXPECT_TRUE(t->IsRotationOrientedToPath());
    EXPECT_TRUE(t->IsVelocityScalingLinked());

    // A second clone of the same peg data in the same drop only moves.
    auto clone = std::unique_ptr<AS_PegLevelObj>(
        static_cast<AS_PegLevelObj*>(target->Clone(DopeSheetLevelId(9), true)));
    clone->DropSequence(8, 6, 3, DD_DropMode(), dropped, AS_DopeSheetId(1));
    EXPECT_EQ(clone->GetFirstKeyframe(), 3);
    EXPECT_EQ(t->GetPegDuration(), 6);
}

TEST(PegEdits, VelocityFollowsTheSpanThePathAnimates)
{
    auto peg = Peg(0);
    AS_CommonPegLevel* common = peg->GetCommonPegLevel();
    auto* path = new CCatmullCurve(C3DPoint(), 0, C3DPoint(), 20, C3DPoint(100, 0, 0), nullptr, false);
    std::unique_ptr<C3DFunction> previous(common->GetPegMotionPath());
    common->SetPegMotionPath(path);
    ASSERT_EQ(common->GetPegVelocity()->Points().size(), 0u);
    EXPECT_TRUE(common->adjustVelocity(false));
    EXPECT_EQ(Frames(*common->GetPegVelocity()), (std::vector<double>{0, 20}));
    EXPECT_EQ(Values(*common->GetPegVelocity()), (std::vector<double>{0, 100}));
    // Nothing more to do the second time.
    EXPECT_FALSE(common->adjustVelocity(false));

    // Keys outside the span go; the ends move onto it.
    common->GetPegVelocityBox()->Replace(Make<CSpline>({{2, 0}, {10, 100}, {30, 100}}).release());
    EXPECT_TRUE(common->adjustVelocity(false));
    EXPECT_EQ(Frames(*common->GetPegVelocity()), (std::vector<double>{0, 20}));
}

TEST(PegEdits, DeletingCellsBeforeAndInsideAPeg)
{
    level_test::MessageRecorder messages;
    auto peg = Peg(10);
    peg->SetFirstkeyframe(5);
    peg->DeleteCells(2, 5, ReadMode(0)); // three frames before the peg, two of its own
    EXPECT_EQ(peg->GetFirstKeyframe(), 2);
    EXPECT_EQ(peg->GetKeyframeDuration(), 8);

    peg->DeleteCells(2, 5, ReadMode(2));
    EXPECT_EQ(peg->GetKeyframeDuration(), 8);

    // Emptied in place with every channel, reaching into the peg: it now starts at its next key (relative
    // frame 3, so scene frame 2 + 3), which becomes its first frame.
    peg->GetCommonPegLevel()->GetPegRotationAngleBox()->Replace(
        Make<CSpline>({{0, 0}, {3, 1}, {7, 0}}).release());
    peg->DeleteCells(0, 3, ReadMode(1));
    EXPECT_EQ(peg->GetFirstKeyframe(), 5);
    EXPECT_EQ(Frames(*peg->GetCommonPegLevel()->GetPegRotationAngle()), (std::vector<double>{0, 4}));
}

} // namespace peg_edits_test
