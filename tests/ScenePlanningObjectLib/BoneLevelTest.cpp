// Bone levels and their shared data: looping, the pose at a frame, the placement in the parent's frame, the
// local deformation matrix, frame edits, drops and the stream form with and without the influence region.

#include "AS_BoneLevelObj.h"

#include "ByteTestSupport.h"
#include "CSpline.h"
#include "CVelocityBased.h"
#include "DD_DropMode.h"
#include "FunctionTestSupport.h"
#include "LevelTestSupport.h"
#include "SP_LevelDrag.h"
#include "VS_Matrix.h"
#include "VS_Vector.h"

#include <gtest/gtest.h>

#include <memory>

namespace bone_level_test
{

using fn_test::Make;

namespace
{
std::unique_ptr<AS_BoneLevelObj> Bone(int duration)
{
    return std::unique_ptr<AS_BoneLevelObj>(
        AS_BoneLevelObj::BuildBone(UT_String("Bone"), DopeSheetLevelId(2001), duration));
}

// Replaces a channel and releases the one it held.
void SetChannel(CFunctionBox* box, CFunctionBase* function)
{
    box->Replace(function);
}
} // namespace

TEST(BoneLevel, NewBoneRestsAtFourHundredWithAnEllipticalInfluence)
{
    auto bone = Bone(10);
    AS_BoneLevelObj::AttributeData rest;
    bone->GetRestingData(rest);
    EXPECT_DOUBLE_EQ(rest.m_length, 400.0);
    EXPECT_DOUBLE_EQ(rest.m_rotation, 0.0);
    EXPECT_EQ(bone->GetRestingInfluenceType(), GR_Deform::eElliptical);
    EXPECT_DOUBLE_EQ(bone->GetRestingInfluenceRadiusWidth(), 208.33);
    EXPECT_DOUBLE_EQ(bone->GetRestingInfluenceRadiusHeight(), 208.33);
    GR_BezierPath2d const region = bone->GetRestingInfluenceRegionPath();
    EXPECT_TRUE(region.IsClosed());
    EXPECT_EQ(region.GetNumPointsOnCurve(), 5);
    EXPECT_EQ(region.GetPoint(1), GR_Point2d(-200, -700));
    for (int frame : {0, 4, 30})
        EXPECT_DOUBLE_EQ(bone->GetLength()->ValueAt(frame), 1.0);
    EXPECT_EQ(bone->GetLevelType().GetType(), AS_DopeSheetLevelType::eBone);
}

TEST(BoneLevel, LoopsRepeatThePassCumulatively)
{
    auto bone = Bone(5);
    SetChannel(bone->GetCommonBone()->GetRotationAngleBox(),
               Make<CSpline>({{0, 0}, {4, 10}, {5, 30}}).release());
    bone->SetLoopFlag(true);
    bone->SetLoopType(Keyframe::LoopCount);
    bone->SetLoopValue(3);
    EXPECT_EQ(bone->GetKeyframeRange(), 13);

    AS_BoneLevelObj::AttributeData at3, at5, at0, at11;
    bone->GetDataForFrame(3, at3);
    bone->GetDataForFrame(5, at5);
    bone->GetDataForFrame(0, at0);
    bone->GetComputedFunctionValues(11, at11);
    EXPECT_DOUBLE_EQ(at11.m_rotation, at3.m_rotation + 2 * (at5.m_rotation - at0.m_rotation));

    // A loop until a frame reaches at least the bone's own last frame.
    bone->SetFirstkeyframe(10);
    bone->SetLoopType(Keyframe::LoopUntilFrame);
    bone->SetLoopValue(12);
    EXPECT_EQ(bone->GetLoopValue(), 14);

    // A one-frame bone cannot loop.
    auto single = Bone(1);
    single->SetLoopFlag(true);
    EXPECT_FALSE(single->GetLoopFlag());
}

TEST(BoneLevel, PlacementFollowsTheParentAndKeepsALength)
{
    auto bone = Bone(10);
    bone->SetRestingPosX(10);
    bone->SetRestingPosY(20);
    bone->SetRestingRotation(90);
    GR_Deform::Bone const root;
    GR_Deform::Bone rest, current;
    bone->getBonePosition(root, root, rest, current, 0);
    EXPECT_NEAR(rest.m_origin.x, 10, 1e-9);
    EXPECT_NEAR(rest.m_origin.y, 20, 1e-9);
    EXPECT_NEAR(rest.m_vector.x, 0, 1e-9);
    EXPECT_NEAR(rest.m_vector.y, -400, 1e-9);

    // Under a parent the bone starts from the parent's tip, along its direction.
    GR_Deform::Bone const parent(GR_Point2d(100, 0), GR_Vector2d(0, 50));
    bone->SetRestingRotation(0);
    bone->getBonePosition(parent, parent, rest, current, 0);
    EXPECT_NEAR(rest.m_origin.x, 100 - 20, 1e-9);
    EXPECT_NEAR(rest.m_origin.y, 50 + 10, 1e-9);
    EXPECT_NEAR(rest.m_vector.y, 400, 1e-9);

    // A length channel reading 0 leaves the bone the shortest length.
    SetChannel(bone->GetCommonBone()->GetLengthBox(), Make<CSpline>({{0, 1}, {5, 0}, {9, 1}}).release());
    bone->getBonePosition(root, root, rest, current, 5);
    EXPECT_DOUBLE_EQ(current.m_vector.GetLength(), AS_BoneLevelObj::kMinimumLength);
}

TEST(BoneLevel, LocalMatrixCarriesTheRestingBoneOntoThePosedOne)
{
    GR_Deform::Bone const rest(GR_Point2d(0, 0), GR_Vector2d(100, 0));
    GR_Deform::Bone const current(GR_Point2d(5, 5), GR_Vector2d(0, 200));
    VS_Matrix m;
    ASSERT_TRUE(AS_BoneLevelObj::getLocalMatrix(rest, current, m));
    VS_Vector const p = m.TransformVector(VS_Vector(50, 10, 0));
    EXPECT_NEAR(p.x, -5, 1e-4);
    EXPECT_NEAR(p.y, 105, 1e-4);
}

TEST(BoneLevel, FrameEditsOfTheSharedData)
{
    DD_DropMode shift;
    shift.m_reverseMode = 0;
    DD_DropMode inPlace;
    struct Case
    {
        int duration, at, count;
        DD_DropMode mode;
        int expected;
    } const cases[] = {
        {8, 10, 5, shift, 8},   // starting past the end deletes nothing
        {10, 2, 3, shift, 7},   // closing the gap
        {10, 9, 3, shift, 9},   // never shorter than the start
        {10, 0, 4, inPlace, 6}, // from the start with every channel: as when closing the gap
    };
    for (Case const& c : cases)
    {
        AS_CommonBoneLevel common(UT_String("B"), DopeSheetLevelId(1), c.duration);
        EXPECT_EQ(common.DeleteFrames(c.at, c.count, c.mode), c.expected) << c.duration << " " << c.at;
    }

    // Emptying in place with the rotation alone selected answers the duration: the other channels keep it.
    AS_CommonBoneLevel common(UT_String("B"), DopeSheetLevelId(1), 10);
    // The setter hands the previous function back to the caller, as an undo step keeps it.
    std::unique_ptr<CFunctionBase> previous(common.GetRotationAngle());
    common.SetRotationAngle(Make<CSpline>({{0, 0}, {3, 5}, {9, 1}}).release());
    DD_DropMode rotationOnly;
    rotationOnly.SetAllFunctions(false);
    rotationOnly.m_boneFunctions[DD_DropMode::eBoneRotation] = true;
    EXPECT_EQ(common.DeleteFrames(2, 3, rotationOnly), 10);
}

TEST(BoneLevel, NextKeyLooksOverEveryChannel)
{
    AS_CommonBoneLevel common(UT_String("B"), DopeSheetLevelId(1), 10);
    common.GetRotationAngleBox()->Replace(Make<CSpline>({{0, 0}, {7, 1}}).release());
    common.GetPositionXBox()->Replace(Make<CSpline>({{3, 0}, {9, 1}}).release());
    EXPECT_EQ(common.getNextKey(4), 7);
    EXPECT_EQ(common.getNextKey(10), -1);
    EXPECT_EQ(common.getRelativeFirstFrameWithKeyFrame(), 0);
    EXPECT_EQ(common.getRelativeLastFrameWithKeyFrame(), 9);
}

TEST(BoneLevel, CellsMoveOrLengthenTheBone)
{
    auto bone = Bone(5);
    bone->SetFirstkeyframe(10);
    bone->CreateCells(15, true, 3); // just after its last frame
    EXPECT_EQ(bone->GetKeyframeDuration(), 5);
    bone->CreateCells(12, true, 3);
    EXPECT_EQ(bone->GetKeyframeDuration(), 8);
    bone->CreateCells(2, true, 4);
    EXPECT_EQ(bone->GetFirstKeyframe(), 14);

    DD_DropMode ignored;
    ignored.m_reverseMode = 2;
    bone->DeleteCells(14, 3, ignored);
    EXPECT_EQ(bone->GetKeyframeDuration(), 8);
    DD_DropMode shift;
    shift.m_reverseMode = 0;
    bone->DeleteCells(10, 6, shift); // four frames before the bone, two inside it
    EXPECT_EQ(bone->GetFirstKeyframe(), 10);
    EXPECT_EQ(bone->GetKeyframeDuration(), 6);
}

TEST(BoneLevel, StreamFormAcrossTheInfluenceVersions)
{
    auto bone = Bone(6);
    bone->SetRestingLenght(250);
    bone->SetRestingInfluenceType(GR_Deform::eRegion);
    bone->SetRestingInfluenceRadiusWidth(90);
    GR_BezierPath2d triangle;
    triangle.Append(GR_Point2d(0, 0), true);
    triangle.Append(GR_Point2d(10, 0), true);
    triangle.Append(GR_Point2d(0, 10), true);
    triangle.ClosePath();
    bone->SetRestingInfluenceRegionPath(triangle);
    bone->SetFirstkeyframe(3);
    bone->SetLoopFlag(true);

    std::unique_ptr<CPersistentObjBase> loaded = level_test::RoundTrip(*bone);
    auto* back = dynamic_cast<AS_BoneLevelObj*>(loaded.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(level_test::StoredObject(*back), level_test::StoredObject(*bone));
    EXPECT_EQ(back->GetRestingInfluenceType(), GR_Deform::eRegion);
    EXPECT_EQ(back->GetRestingInfluenceRegionPath().GetNumPoints(), 4u);
    EXPECT_EQ(back->GetFirstKeyframe(), 3);
    EXPECT_TRUE(back->GetLoopFlag());

    // Files before 67 hold no influence: the default region comes back.
    AS_CommonBoneLevel old;
    level_test::Read(
        level_test::Write(
            [](CPersistentStore& store)
            {
                store << UT_String("Old") << int(0) << DopeSheetLevelId(3) << int(6) << 250.0 << 1.0 << 2.0
                      << 3.0;
                for (int i = 0; i < 4; ++i)
                    store << (unsigned short)300 << 0u << 0.0f;
            },
            66),
        [&](CPersistentStore& store) { old.Load(store); }, 66);
    AS_CommonBoneLevel::InfluenceRegionData influence;
    old.getRestingInfluenceRegionData(influence);
    EXPECT_EQ(influence.m_influenceType, GR_Deform::eElliptical);
    EXPECT_EQ(influence.m_regionPath.GetNumPoints(), 13u);
    AS_CommonBoneLevel::AttributeData rest;
    old.getRestingData(rest);
    EXPECT_DOUBLE_EQ(rest.m_length, 250.0);
    EXPECT_DOUBLE_EQ(rest.m_rotation, 3.0);
}

TEST(BoneLevel, ARegionClaimingMorePointsThanTheBytesLeftFailsBeforeAllocating)
{
    std::vector<unsigned char> bytes = level_test::Write(
        [](CPersistentStore& store)
        {
            store << UT_String("B") << int(0) << DopeSheetLevelId(3) << int(6) << 400.0 << 0.0 << 0.0 << 0.0;
            for (int i = 0; i < 4; ++i)
                store << (unsigned short)300 << 0u << 1.0f;
            store << int(3) << 208.33 << 208.33 << 0x7FFFFFFFu;
        });
    AS_CommonBoneLevel common;
    std::string const failure = test_support::FailureOf(
        [&] { level_test::Read(bytes, [&](CPersistentStore& s) { common.Load(s); }); });
    EXPECT_NE(failure, "(no exception)");
    // The influence region is left as it was, never half read.
    AS_CommonBoneLevel::InfluenceRegionData influence;
    common.getRestingInfluenceRegionData(influence);
    EXPECT_EQ(influence.m_regionPath.GetNumPoints(), 13u);
}

TEST(BoneLevel, AVelocityBasedChannelReadFromAFileEvaluatesLinearly)
{
    auto bone = Bone(10);
    SetChannel(bone->GetCommonBone()->GetRotationAngleBox(),
               Make<CVelocityBased>({{0, 0}, {10, 90}}).release());
    std::unique_ptr<CPersistentObjBase> loaded = level_test::RoundTrip(*bone);
    auto* back = dynamic_cast<AS_BoneLevelObj*>(loaded.get());
    ASSERT_NE(back, nullptr);
    ASSERT_NE(dynamic_cast<CVelocityBased*>(back->GetRotationAngle()), nullptr);
    AS_BoneLevelObj::AttributeData data;
    back->GetDataForFrame(5, data);
    EXPECT_NEAR(data.m_rotation, 45.0, 1e-6);
}

TEST(BoneLevel, DropOntoAnEmptyBoneTakesTheDroppedPose)
{
    auto source = Bone(6);
    source->SetRestingLenght(120);
    source->SetRestingRotation(30);
    source->GetCommonBone()->GetRotationAngleBox()->Replace(Make<CSpline>({{0, 0}, {5, 40}}).release());
    std::vector<unsigned char> const payload =
        level_test::Write([&](CPersistentStore& store) { source->CreateLevelProperties(store); });

    auto target = Bone(0);
    level_test::Read(payload,
                     [&](CPersistentStore& store)
                     {
                         SP_SkipDragHeader(store);
                         target->DropProperties(store, false);
                     });
    SP_DropRegister dropped;
    ASSERT_TRUE(target->DropSequence(4, 6, 0, DD_DropMode(), dropped, AS_DopeSheetId(1)));
    AS_BoneLevelObj::AttributeData rest;
    target->GetRestingData(rest);
    EXPECT_DOUBLE_EQ(rest.m_length, 120.0);
    EXPECT_DOUBLE_EQ(rest.m_rotation, 30.0);
    EXPECT_EQ(target->GetFirstKeyframe(), 4);
    EXPECT_EQ(target->GetKeyframeDuration(), 6);
    EXPECT_NEAR(target->GetRotationAngle()->ValueAt(5), 40.0, 1e-6);

    // Undo carries the whole bone back.
    auto restored = Bone(3);
    level_test::Read(payload,
                     [&](CPersistentStore& store)
                     {
                         SP_SkipDragHeader(store);
                         restored->DropProperties(store, false);
                     });
    SP_DropRegister again;
    restored->DropSequence(0, 0, -1000000, DD_DropMode(), again, AS_DopeSheetId(1));
    EXPECT_EQ(level_test::StoredObject(*restored->GetCommonBone()).size(),
              level_test::StoredObject(*source->GetCommonBone()).size());
    EXPECT_EQ(restored->GetKeyframeDuration(), 6);
}

TEST(BoneLevel, AnUnknownLoopKindInDroppedBytesLoopsByCount)
{
    auto source = Bone(6);
    source->SetLoopType(Keyframe::LoopUntilFrame);
    std::vector<unsigned char> payload =
        level_test::Write([&](CPersistentStore& store) { source->CreateLevelProperties(store); });
    // The loop kind is the 32-bit field before the last one (the loop value).
    ASSERT_GE(payload.size(), 8u);
    struct Case
    {
        unsigned char kind;
        Keyframe::LoopTypes_t expected;
    };
    for (Case const c : {Case{1, Keyframe::LoopUntilFrame}, Case{2, Keyframe::LoopFixedLength},
                         Case{7, Keyframe::LoopCount}, Case{0xFF, Keyframe::LoopCount}})
    {
        SCOPED_TRACE(int(c.kind));
        std::size_t const at = payload.size() - 8;
        payload[at] = c.kind;
        payload[at + 1] = payload[at + 2] = payload[at + 3] = c.kind == 0xFF ? 0xFF : 0;
        auto target = Bone(0);
        level_test::Read(payload,
                         [&](CPersistentStore& store)
                         {
                             SP_SkipDragHeader(store);
                             target->DropProperties(store, true);
                         });
        EXPECT_EQ(target->GetLoopType(), c.expected);
    }
}

} // namespace bone_level_test
