// Key points, motion-path points, bones, skeletons and effects: each command as the panels, the timeline and
// the tools run it, with undo and redo, what the views are told, and what comes back after save and reopen.

#include "AS_BoneLevelObj.h"
#include "AS_EffectLevel.h"
#include "AS_PegLevelObj.h"
#include "AS_SkeletonLevelObj.h"
#include "C3DFunction.h"
#include "CAnimationSetObj.h"
#include "CCatmullCurve.h"
#include "CDopeSheetObj.h"
#include "CFunctionBase.h"
#include "CInterpolation.h"
#include "DC_EffectCommands.h"
#include "DC_SplineCommands.h"
#include "DC_UpdateBoneCommand.h"
#include "DC_UpdatePegCommand.h"
#include "FX_Effects.h"
#include "StagingFixture.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace key_bone_effect_commands_test
{

using staging_test::FirstDifference;
using staging_test::Staging;

namespace
{

void RoundTrip(Staging& s, UT_Command& command, UT_String const& label)
{
    std::vector<unsigned char> const before = s.Bytes();
    ASSERT_TRUE(s.Undo().ExecuteCommand(&command, label));
    std::vector<unsigned char> const after = s.Bytes();
    EXPECT_FALSE(after == before);
    ASSERT_TRUE(s.Undo().Undo());
    EXPECT_TRUE(s.Bytes() == before) << FirstDifference(s.Bytes(), before);
    ASSERT_TRUE(s.Undo().Redo());
    EXPECT_TRUE(s.Bytes() == after) << FirstDifference(s.Bytes(), after);
}

FX_ColorTransform& ColourTransform(Staging& s)
{
    return *dynamic_cast<FX_ColorTransform*>(s.colourTransform->GetEffect());
}

FX_DropShadow& DropShadow(Staging& s)
{
    return *dynamic_cast<FX_DropShadow*>(s.dropShadow->GetEffect());
}

} // namespace

// ------------------------------------------------------------------------------------------- key points

TEST(DC_UpdateSplineCommand, KeysAtAFrameAreMadeMovedAndRemoved)
{
    Staging s;
    CFunctionBase* rotation = s.peg->GetPegRotationAngle();
    rotation->MakeKeyPoint(4, 40, false, 0, true);
    double const animated = s.peg->GetPegRotationAngleValueAt(12);

    DC_UpdateSplineCommand::unSplineData_t d;
    d.frame = 12;
    d.value = 90;
    DC_UpdateSplineCommand set(s.project.get(), s.peg->GetLevelId(), DC_UpdateSplineCommand::SPLINE_ROTATION,
                               d, s.scene->GetDopeSheetId());
    EXPECT_EQ(set.GetLabel(), UT_String("Rotate Peg"));
    RoundTrip(s, set, set.GetLabel());
    EXPECT_TRUE(s.peg->GetPegRotationAngle()->IsKeyPoint(2));
    EXPECT_DOUBLE_EQ(s.peg->GetPegRotationAngleValueAt(12), 90);
    // Undo removes the key that the change made.
    ASSERT_TRUE(s.Undo().Undo());
    EXPECT_FALSE(s.peg->GetPegRotationAngle()->IsKeyPoint(2));
    EXPECT_DOUBLE_EQ(s.peg->GetPegRotationAngleValueAt(12), animated);

    // Removing the key at a frame and undoing it brings it back with its value.
    DC_UpdateSplineCommand::unSplineData_t r;
    r.frame = 14;
    r.remove = true;
    DC_UpdateSplineCommand remove(s.project.get(), s.peg->GetLevelId(),
                                  DC_UpdateSplineCommand::SPLINE_ROTATION, r, s.scene->GetDopeSheetId());
    ASSERT_TRUE(s.Undo().ExecuteCommand(&remove, remove.GetLabel()));
    EXPECT_FALSE(s.peg->GetPegRotationAngle()->IsKeyPoint(4));
    ASSERT_TRUE(s.Undo().Undo());
    EXPECT_TRUE(s.peg->GetPegRotationAngle()->IsKeyPoint(4));
    EXPECT_DOUBLE_EQ(s.peg->GetPegRotationAngleValueAt(14), 40);
    EXPECT_EQ(s.notices.StagingKinds().back(), 30);
}

TEST(DC_UpdateSplineCommand, BothScalesRemoveOneAndSetTheOther)
{
    Staging s;
    s.peg->GetPegScaleNS()->MakeKeyPoint(2, 3, false, 0, true);
    DC_UpdateSplineCommand::unSplineData_t d;
    d.frame = 12;
    d.nsRemove = true;
    d.ewValue = 4;
    DC_UpdateSplineCommand both(s.project.get(), s.peg->GetLevelId(), DC_UpdateSplineCommand::SPLINE_SCALE, d,
                                s.scene->GetDopeSheetId());
    RoundTrip(s, both, both.GetLabel());
    EXPECT_FALSE(s.peg->GetPegScaleNS()->IsKeyPoint(2));
    EXPECT_TRUE(s.peg->GetPegScaleEW()->IsKeyPoint(2));
    EXPECT_DOUBLE_EQ(s.peg->GetPegScaleEW()->ValueAt(2), 4);
}

TEST(DC_UpdateSplineCommand, PivotKeyIsMadeAtTheFrame)
{
    Staging s;
    DC_UpdateSplineCommand::unSplineData_t d;
    d.frame = 13;
    d.position = C3DPoint(7, -2, 0);
    DC_UpdateSplineCommand pivot(s.project.get(), s.peg->GetLevelId(), DC_UpdateSplineCommand::SPLINE_PIVOT,
                                 d, s.scene->GetDopeSheetId());
    EXPECT_EQ(pivot.GetLabel(), UT_String("Move Pivot Point"));
    RoundTrip(s, pivot, pivot.GetLabel());
    EXPECT_EQ(s.peg->GetPegPivotPointValueAt(13, false), C3DPoint(7, -2, 0));
}

// --------------------------------------------------------------------------------- motion-path points

TEST(DC_AddSplinePointCommand, AddsAPointAndUndoRestoresPathAndVelocity)
{
    Staging s;
    DC_AddSplinePointCommand add(s.project.get(), s.peg->GetLevelId(), C3DPoint(30, 10, 0), 12, true,
                                 s.scene->GetDopeSheetId(), false, true, false);
    EXPECT_EQ(add.GetLabel(), UT_String("Add Point"));
    std::size_t const before = s.peg->GetPegMotionPath()->GetPointList().size();
    RoundTrip(s, add, add.GetLabel());
    EXPECT_EQ(s.peg->GetPegMotionPath()->GetPointList().size(), before + 1);
    EXPECT_EQ(add.GetPointNumber(), 1);
    EXPECT_EQ(s.notices.StagingKinds(), (std::vector<int>{34, 34, 34}));

    DC_DeleteSplinePointCommand remove(s.project.get(), s.peg->GetLevelId(), 1, s.scene->GetDopeSheetId(),
                                       false);
    EXPECT_EQ(remove.GetLabel(), UT_String("Remove Point"));
    RoundTrip(s, remove, remove.GetLabel());
    EXPECT_EQ(s.peg->GetPegMotionPath()->GetPointList().size(), before);
    EXPECT_EQ(s.notices.StagingKinds().back(), 36);
}

TEST(DC_UpdateSplinePointCommand, EveryDataTypeUndoesAndRedoes)
{
    using Point = DC_UpdateSplinePointCommand;
    struct Case
    {
        Point::enSplinePointDataType type;
        bool all;
        std::function<void(Point::splinePointData_t&)> fill;
        char const* label;
    };
    Case const cases[] = {
        {Point::SPLINE_POINT_MOVE, false, [](auto& d) { d.pointIndex = 1, d.position = C3DPoint(5, 6, 7); },
         "Move Point"},
        {Point::SPLINE_POINT_BIAS, false, [](auto& d) { d.pointIndex = 1, d.value = 0.5f; }, "Change Bias"},
        {Point::SPLINE_POINT_TENSION, false, [](auto& d) { d.pointIndex = 0, d.value = 0.25f; },
         "Change Tension"},
        {Point::SPLINE_POINT_CONTINUITY, false, [](auto& d) { d.pointIndex = 2, d.value = -0.5f; },
         "Change Continuity"},
        {Point::SPLINE_POINT_BIAS, true,
         [](auto& d) {
             d.points = {{0, {}, 0.1f}, {1, {}, 0.2f}, {2, {}, 0.3f}};
         },
         "Change Bias"},
        {Point::SPLINE_POINT_LOCK_SPACE, false,
         [](auto& d) { d.pointIndex = 1, d.frame = 12, d.locked = true; }, "Lock in Space"},
        {Point::SPLINE_POINT_CONSTANT_INTERVAL, false,
         [](auto& d) { d.pointIndex = 0, d.frame = 10, d.constant = true; }, "Constant Interval"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.label);
        Staging s;
        short number = -1;
        s.peg->GetPegMotionPath()->AddPoint(false, C3DPoint(20, 0, 0), 2, number, true, false, 0);
        Point::splinePointData_t d;
        c.fill(d);
        Point command(s.project.get(), s.peg->GetLevelId(), c.type, c.all, d, s.scene->GetDopeSheetId());
        EXPECT_EQ(command.GetLabel(), UT_String(c.label));
        RoundTrip(s, command, command.GetLabel());
        EXPECT_EQ(s.notices.StagingKinds().front(), 34);
    }
}

TEST(DC_UpdateSplinePointCommand, UndoOfBiasOfAllPointsRestoresEachPointsOwn)
{
    using Point = DC_UpdateSplinePointCommand;
    Staging s;
    short number = -1;
    C3DFunction* path = s.peg->GetPegMotionPath();
    path->AddPoint(false, C3DPoint(20, 0, 0), 2, number, true, false, 0);
    float const own[] = {0.1f, -0.4f, 0.7f};
    for (std::size_t i = 0; i < path->GetPointList().size(); ++i)
        dynamic_cast<CCatmullPoint*>(path->GetPointList()[i])->SetBias(own[i]);
    Point::splinePointData_t d;
    Point::RestoreAndSetAllPointParams(path->GetPointList(), d.points, Point::SPLINE_POINT_BIAS, 0.9f);
    Point all(s.project.get(), s.peg->GetLevelId(), Point::SPLINE_POINT_BIAS, true, d,
              s.scene->GetDopeSheetId());
    ASSERT_TRUE(s.Undo().ExecuteCommand(&all, all.GetLabel()));
    for (C3DFunctionPoint* p : s.peg->GetPegMotionPath()->GetPointList())
        EXPECT_FLOAT_EQ(dynamic_cast<CCatmullPoint*>(p)->GetBias(), 0.9f);
    ASSERT_TRUE(s.Undo().Undo());
    for (std::size_t i = 0; i < path->GetPointList().size(); ++i)
        EXPECT_FLOAT_EQ(dynamic_cast<CCatmullPoint*>(s.peg->GetPegMotionPath()->GetPointList()[i])->GetBias(),
                        own[i]);
}

// ----------------------------------------------------------------------------------------------- bones

TEST(DC_UpdateBoneCommand, EveryDataTypeUndoesAndRedoes)
{
    using Bone = DC_UpdateBoneCommand;
    auto const keyed = [](CFunctionBase* f)
    {
        CFunctionBase* copy = f->Duplicate(true);
        copy->MakeKeyPoint(3, 2.5, false, 0, true);
        return copy;
    };
    struct Case
    {
        Bone::enBoneDataType type;
        std::function<void(Bone::stBoneData_t&, AS_BoneLevelObj&)> fill;
        char const* label;
    };
    Case const cases[] = {
        {Bone::BONE_POSITION, [](auto& d, auto&) { d.restingPosX = 4, d.restingPosY = 5; }, "Move Bone"},
        {Bone::BONE_ROTATION, [](auto& d, auto&) { d.restingValue = 30; }, "Rotate Bone"},
        {Bone::BONE_LENGTH, [](auto& d, auto&) { d.restingValue = 80; }, "Bone Length"},
        {Bone::BONE_NAME, [](auto& d, auto&) { d.name = UT_String("Forearm"); }, ""},
        {Bone::BONE_LOOP, [](auto& d, auto&) { d.loopFlag = true; }, "Loop Bone"},
        {Bone::BONE_LOOP_TYPE, [](auto& d, auto&) { d.loopType = Keyframe::LoopUntilFrame; },
         "Change Loop Type"},
        {Bone::BONE_LOOP_VALUE, [](auto& d, auto&) { d.value = 3; }, "Change Loop"},
        {Bone::BONE_TIMING, [](auto& d, auto&) { d.start = 2, d.duration = 14, d.value = 14; }, ""},
        {Bone::BONE_STRETCH, [](auto& d, auto&) { d.value = 2, d.start = 0; }, ""},
        {Bone::BONE_START_DURATION, [](auto& d, auto&) { d.start = 3, d.duration = 12; }, ""},
        {Bone::BONE_START_DURATION_LOOP,
         [](auto& d, auto&) { d.start = 3, d.duration = 12, d.loopFlag = true; }, ""},
        {Bone::BONE_REMOVE_KEYFRAMES, [](auto&, auto&) {}, ""},
        {Bone::BONE_RESET, [](auto&, auto&) {}, ""},
        {Bone::BONE_INFLUENCE_TYPE, [](auto& d, auto&) { d.influenceType = GR_Deform::eInfinite; },
         "Bone Influence Type"},
        {Bone::BONE_INFLUENCE_WIDTH, [](auto& d, auto&) { d.influenceRadiusWidth = 50; },
         "Bone Influence Radius Length"},
        {Bone::BONE_INFLUENCE_HEIGHT, [](auto& d, auto&) { d.influenceRadiusHeight = 60; },
         "Bone Influence Radius Width"},
        {Bone::BONE_INFLUENCE,
         [](auto& d, auto&) { d.influenceType = GR_Deform::eInfinite, d.influenceRadiusWidth = 9; },
         "Bone Influence Region"},
        {Bone::BONE_ROTATION_FN,
         [&](auto& d, AS_BoneLevelObj& b) { d.rotationFn = keyed(b.GetRotationAngle()); }, "Rotate Bone"},
        {Bone::BONE_LENGTH_FN, [&](auto& d, AS_BoneLevelObj& b) { d.lengthFn = keyed(b.GetLength()); },
         "Bone Length"},
        {Bone::BONE_POSITION_X_FN,
         [&](auto& d, AS_BoneLevelObj& b) { d.positionXFn = keyed(b.GetPositionX()); }, "Move Bone"},
        {Bone::BONE_POSITION_Y_FN,
         [&](auto& d, AS_BoneLevelObj& b) { d.positionYFn = keyed(b.GetPositionY()); }, "Move Bone"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.type));
        Staging s;
        s.bone1->GetRotationAngle()->MakeKeyPoint(2, 15, false, 0, true);
        s.bone1->SetRestingRotation(12);
        Bone::stBoneData_t d;
        c.fill(d, *s.bone1);
        Bone command(s.project.get(), s.bone1->GetLevelId(), c.type, std::move(d), s.scene->GetDopeSheetId());
        EXPECT_EQ(command.GetLabel(), UT_String(c.label));
        RoundTrip(s, command, command.GetLabel());
        EXPECT_EQ(s.notices.StagingKinds(), (std::vector<int>{31, 31, 31}));
        EXPECT_EQ(s.notices.m_notices.front().level, s.bone1);
    }
}

TEST(DC_UpdateBoneCommand, ResetAndUndoRestoreEverything)
{
    Staging s;
    s.bone1->SetRestingPosX(3);
    s.bone1->SetRestingRotation(20);
    s.bone1->SetRestingInfluenceRadiusWidth(77);
    s.bone1->SetFirstkeyframe(4);
    s.bone1->GetLength()->MakeKeyPoint(3, 1.5, false, 0, true);
    std::vector<unsigned char> const before = s.Bytes();
    DC_UpdateBoneCommand reset(s.project.get(), s.bone1->GetLevelId(), DC_UpdateBoneCommand::BONE_RESET, {},
                               s.scene->GetDopeSheetId());
    ASSERT_TRUE(s.Undo().ExecuteCommand(&reset, reset.GetLabel()));
    AS_BoneLevelObj::AttributeData resting;
    s.bone1->GetRestingData(resting);
    EXPECT_EQ(resting.m_length, 400);
    EXPECT_EQ(s.bone1->GetRestingInfluenceRadiusWidth(), 208.33);
    ASSERT_TRUE(s.Undo().Undo());
    EXPECT_TRUE(s.Bytes() == before) << FirstDifference(s.Bytes(), before);
}

TEST(DC_UpdateBoneCommand, AStretchOnABoneWithoutDurationOnlyPlacesIt)
{
    Staging s;
    DC_UpdateBoneCommand::stBoneData_t zero;
    zero.start = 0;
    zero.duration = 0;
    DC_UpdateBoneCommand clear(s.project.get(), s.bone2->GetLevelId(),
                               DC_UpdateBoneCommand::BONE_START_DURATION, zero, s.scene->GetDopeSheetId());
    std::unique_ptr<UT_Command> back(clear.Execute());
    DC_UpdateBoneCommand::stBoneData_t d;
    d.value = 3;
    d.start = 5;
    d.duration = 2;
    DC_UpdateBoneCommand stretch(s.project.get(), s.bone2->GetLevelId(), DC_UpdateBoneCommand::BONE_STRETCH,
                                 d, s.scene->GetDopeSheetId());
    std::unique_ptr<UT_Command> inverse(stretch.Execute());
    EXPECT_EQ(s.bone2->GetFirstKeyframe(), 5);
    EXPECT_EQ(s.bone2->GetKeyframeDuration(), 2);
}

TEST(DC_UpdateSkeletonCommand, EveryDataTypeUndoesAndRedoesAndRenamesAreChecked)
{
    using Skeleton = DC_UpdateSkeletonCommand;
    struct Case
    {
        Skeleton::enSkeletonDataType type;
        std::function<void(Skeleton::stSkeletonData_t&)> fill;
        char const* label;
    };
    Case const cases[] = {
        {Skeleton::SKELETON_COLOR, [](auto& d) { d.color = VS_RGBA(1, 2, 3, 255); }, "Change Skeleton Color"},
        {Skeleton::SKELETON_VECTOR_QUALITY, [](auto& d) { d.vectorQuality = 3; }, "Change Vector Quality"},
        {Skeleton::SKELETON_DISABLE_DEFORMATION, [](auto& d) { d.disableDeformation = true; },
         "Disable Skeleton Deformation"},
        {Skeleton::SKELETON_SHOW, [](auto& d) { d.hideSkeleton = true; }, "Show Skeleton"},
        {Skeleton::SKELETON_SHOW_PEG_CURVE, [](auto& d) { d.showPegCurve = true; },
         "Show Skeleton Peg Curve"},
        {Skeleton::SKELETON_SHOW_ROOT, [](auto& d) { d.showRoot = true; }, "Show Skeleton Root"},
        {Skeleton::SKELETON_SHOW_BONE_INFLUENCES, [](auto& d) { d.showBoneInfluences = false; },
         "Show Bone Influences"},
        {Skeleton::SKELETON_NAME, [](auto& d) { d.name = UT_String("Rig"); }, ""},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.type));
        Staging s;
        Skeleton::stSkeletonData_t d;
        c.fill(d);
        Skeleton command(s.project.get(), s.skeleton->GetLevelId(), c.type, d, s.scene->GetDopeSheetId());
        EXPECT_EQ(command.GetLabel(), UT_String(c.label));
        RoundTrip(s, command, command.GetLabel());
        EXPECT_EQ(s.notices.StagingKinds(), (std::vector<int>{29, 29, 29}));
    }
    Staging s;
    Skeleton::stSkeletonData_t d;
    d.name = UT_String("e");
    Skeleton rename(s.project.get(), s.skeleton->GetLevelId(), Skeleton::SKELETON_NAME, d,
                    s.scene->GetDopeSheetId());
    EXPECT_FALSE(rename.CanExecute());
    EXPECT_EQ(rename.Execute(), nullptr);
}

// --------------------------------------------------------------------------------------------- effects

TEST(DC_ColorTransformKeyframes, UndoPutsBackExactlyTheKeysAndValuesFromBefore)
{
    Staging s;
    FX_ColorTransform& effect = ColourTransform(s);
    // The red multiplier has no key at 5, the green one has: undoing the add must keep green's key.
    effect.GetFunction(FX_ColorTransform::eGreenMultiplier)->MakeKeyPoint(5, 0.25, false, 0, true);
    std::vector<unsigned char> const before = s.Bytes();
    DC_AddColorTransformPointCommand add(s.project.get(), s.settings.get(), s.colourTransform->GetLevelId(),
                                         5, s.scene->GetDopeSheetId());
    ASSERT_TRUE(s.Undo().ExecuteCommand(&add, DC_ScenePlanning::Label("Add CT KeyFrame")));
    EXPECT_TRUE(effect.IsKeyFrame(5));
    EXPECT_EQ(s.notices.m_notices.back(), (staging_test::Notice{8, 39, s.colourTransform}));
    ASSERT_TRUE(s.Undo().Undo());
    EXPECT_TRUE(s.Bytes() == before) << FirstDifference(s.Bytes(), before);
    EXPECT_TRUE(effect.GetFunction(FX_ColorTransform::eGreenMultiplier)->IsKeyPoint(5));
    ASSERT_TRUE(s.Undo().Redo());
    EXPECT_TRUE(ColourTransform(s).IsKeyFrame(5));

    // Removing a key with its own value and undoing gives the value back, not the one after the removal.
    FX_ColorTransform& now = ColourTransform(s);
    double frameOut = 0;
    double value = 0.5;
    now.GetFunction(FX_ColorTransform::eRedMultiplier)
        ->MovePoint(now.GetFunction(FX_ColorTransform::eRedMultiplier)->GetKeyPointNumber(5), value,
                    frameOut);
    std::vector<unsigned char> const keyed = s.Bytes();
    DC_DeleteColorTransformPointCommand remove(s.project.get(), s.settings.get(),
                                               s.colourTransform->GetLevelId(), 5, s.scene->GetDopeSheetId());
    ASSERT_TRUE(
        DC_ExecuteScenePlanningCommand(s.Undo(), remove, DC_ScenePlanning::Label("Remove CT KeyFrame")));
    EXPECT_FALSE(ColourTransform(s).IsKeyFrame(5));
    ASSERT_TRUE(s.Undo().Undo());
    EXPECT_TRUE(s.Bytes() == keyed) << FirstDifference(s.Bytes(), keyed);
}

TEST(DC_ColorTransformKeyframes, RemovingWhereTheRedMultiplierHasNoKeyIsNeverRun)
{
    Staging s;
    ColourTransform(s).GetFunction(FX_ColorTransform::eBlueOffset)->MakeKeyPoint(7, 0.1, false, 0, true);
    DC_AddColorTransformPointCommand add(s.project.get(), s.settings.get(), s.colourTransform->GetLevelId(),
                                         3, s.scene->GetDopeSheetId());
    ASSERT_TRUE(s.Undo().ExecuteCommand(&add, DC_ScenePlanning::Label("Add CT KeyFrame")));
    std::vector<unsigned char> const before = s.Bytes();
    DC_DeleteColorTransformPointCommand remove(s.project.get(), s.settings.get(),
                                               s.colourTransform->GetLevelId(), 7, s.scene->GetDopeSheetId());
    EXPECT_FALSE(remove.CanExecute());
    EXPECT_FALSE(
        DC_ExecuteScenePlanningCommand(s.Undo(), remove, DC_ScenePlanning::Label("Remove CT KeyFrame")));
    EXPECT_EQ(s.Undo().GetUndoCount(), 1u);
    EXPECT_TRUE(s.Bytes() == before) << FirstDifference(s.Bytes(), before);
}

TEST(DC_GeneralEffectCommand, TimingIsTruncatedAndUndoRestoresTheFunctions)
{
    for (auto [start, expected] : {std::pair{-3.5, 0}, std::pair{2.9, 2}})
    {
        Staging s;
        ColourTransform(s)
            .GetFunction(FX_ColorTransform::eRedMultiplier)
            ->MakeKeyPoint(10, 0.3, false, 0, true);
        DC_GeneralEffectCommand::stCTData_t d;
        d.start = start;
        d.range = 40;
        d.functionDuration = 8;
        DC_GeneralEffectCommand timing(s.project.get(), s.colourTransform->GetLevelId(),
                                       DC_GeneralEffectCommand::CT_TIMING, d, s.scene->GetDopeSheetId());
        RoundTrip(s, timing, DC_ScenePlanning::Label("Change Duration"));
        EXPECT_EQ(s.colourTransform->GetStartFrame(), expected);
        EXPECT_EQ(s.notices.StagingKinds(), (std::vector<int>{40, 40, 40}));
    }
    Staging s;
    DC_GeneralEffectCommand none(s.project.get(), s.colourTransform->GetLevelId(),
                                 DC_GeneralEffectCommand::CT_NONE, {}, s.scene->GetDopeSheetId());
    std::unique_ptr<UT_Command> inverse(none.Execute());
    EXPECT_NE(inverse, nullptr);
    EXPECT_EQ(s.notices.StagingKinds(), std::vector<int>{41});
}

TEST(DC_UpdateColorTransformCommand, ReplacesTheChannelWithTheKeyValueChanged)
{
    Staging s;
    CFunctionBase& red = *ColourTransform(s).GetFunction(FX_ColorTransform::eRedMultiplier);
    DC_UpdateColorTransformCommand::FunctionWithInfo info(19, 0.4, red);
    DC_UpdateColorTransformCommand change(s.project.get(), s.colourTransform->GetLevelId(),
                                          DC_UpdateColorTransformCommand::CT_RED_MULTIPLICATIVE, info,
                                          s.scene->GetDopeSheetId());
    RoundTrip(s, change, DC_ScenePlanning::Label("Change Colour Transform"));
    EXPECT_DOUBLE_EQ(ColourTransform(s).GetFunction(FX_ColorTransform::eRedMultiplier)->ValueAt(19), 0.4);
    EXPECT_EQ(s.notices.StagingKinds().front(), 38);
}

TEST(FX_UpdateDropShadowCommand, EveryDataTypeUndoesAndTheAlphaComesBackExactly)
{
    using DS = FX_UpdateDropShadowCommand;
    for (int type = 0; type <= 9; ++type)
    {
        SCOPED_TRACE(type);
        Staging s;
        DropShadow(s).m_alpha = 0.3f;
        DS::DropShadowData d;
        d.originX = 4, d.originY = 5, d.xAxisX = 2, d.xAxisY = 1, d.yAxisX = 0, d.yAxisY = 3;
        d.alpha = 200;
        d.color = 0x00FF00;
        d.hideElements = true;
        DS command(s.project.get(), s.dropShadow->GetLevelId(), DS::enDSDataType(type), d,
                   s.scene->GetDopeSheetId());
        RoundTrip(s, command, DC_ScenePlanning::Label("Change Drop Shadow"));
        EXPECT_EQ(s.notices.StagingKinds(), (std::vector<int>{41, 41, 41}));
        ASSERT_TRUE(s.Undo().Undo());
        EXPECT_EQ(DropShadow(s).m_alpha, 0.3f);
        if (type == DS::DS_ALL)
        {
            ASSERT_TRUE(s.Undo().Redo());
            EXPECT_TRUE(DropShadow(s).m_flagB);
            EXPECT_FLOAT_EQ(DropShadow(s).m_alpha, 200.0f / 255.0f);
        }
    }
    Staging s;
    DS beyond(s.project.get(), s.dropShadow->GetLevelId(), DS::enDSDataType(12), {},
              s.scene->GetDopeSheetId());
    std::vector<unsigned char> const before = s.Bytes();
    std::unique_ptr<UT_Command> inverse(beyond.Execute());
    EXPECT_EQ(static_cast<DS&>(*inverse).GetDataType(), 12);
    EXPECT_TRUE(s.Bytes() == before) << FirstDifference(s.Bytes(), before);
    EXPECT_EQ(s.notices.StagingKinds(), std::vector<int>{41});
}

TEST(EffectCommands, ChangesSurviveSaveAndReopen)
{
    Staging s;
    DC_AddColorTransformPointCommand add(s.project.get(), s.settings.get(), s.colourTransform->GetLevelId(),
                                         6, s.scene->GetDopeSheetId());
    ASSERT_TRUE(s.Undo().ExecuteCommand(&add, DC_ScenePlanning::Label("Add CT KeyFrame")));
    FX_UpdateDropShadowCommand::DropShadowData d;
    d.alpha = 51;
    FX_UpdateDropShadowCommand alpha(s.project.get(), s.dropShadow->GetLevelId(),
                                     FX_UpdateDropShadowCommand::DS_ALPHA, d, s.scene->GetDopeSheetId());
    ASSERT_TRUE(s.Undo().ExecuteCommand(&alpha, DC_ScenePlanning::Label("Change Drop Shadow")));
    std::unique_ptr<CAnimationSetObj> reopened = s.Reopen();
    CDopeSheetObj* scene = reopened->GetDopeSheet(s.scene->GetDopeSheetId());
    ASSERT_NE(scene, nullptr);
    auto* ct = dynamic_cast<AS_EffectLevel*>(scene->GetLevelPtr(s.colourTransform->GetLevelId()));
    auto* ds = dynamic_cast<AS_EffectLevel*>(scene->GetLevelPtr(s.dropShadow->GetLevelId()));
    ASSERT_TRUE(ct && ds);
    EXPECT_TRUE(dynamic_cast<FX_ColorTransform*>(ct->GetEffect())->IsKeyFrame(6));
    EXPECT_FLOAT_EQ(dynamic_cast<FX_DropShadow*>(ds->GetEffect())->m_alpha, 0.2f);
}

TEST(FunctionOwnership, InversesDroppedUnrunFreeTheirFunctionsAndLevelsKeepWhatTheyWereGiven)
{
    // Run under the sanitizers: every command that moves functions between its record and a level is run,
    // undone and then pushed off the redo list by a new step, so the unrun entry is destroyed holding the
    // functions it took off the level; the level keeps reading what the run handed it.
    using Bone = DC_UpdateBoneCommand;
    using Peg = DC_UpdatePegCommand;
    auto const keyed = [](CFunctionBase* f)
    {
        CFunctionBase* copy = f->Duplicate(true);
        copy->MakeKeyPoint(3, 2.5, false, 0, true);
        return copy;
    };
    struct Case
    {
        char const* name;
        std::function<std::unique_ptr<UT_Command>(Staging&)> make;
    };
    auto const bone = [](Staging& s, Bone::enBoneDataType type, Bone::stBoneData_t d)
    {
        return std::make_unique<Bone>(s.project.get(), s.bone1->GetLevelId(), type, std::move(d),
                                      s.scene->GetDopeSheetId());
    };
    auto const peg = [](Staging& s, Peg::enPegDataType type, Peg::stPegData_t d) {
        return std::make_unique<Peg>(s.project.get(), s.peg->GetLevelId(), type, d,
                                     s.scene->GetDopeSheetId());
    };
    Case const cases[] = {
        {"bone rotation function",
         [&](Staging& s)
         {
             Bone::stBoneData_t d;
             d.rotationFn = keyed(s.bone1->GetRotationAngle());
             return bone(s, Bone::BONE_ROTATION_FN, std::move(d));
         }},
        {"bone timing",
         [&](Staging& s)
         {
             Bone::stBoneData_t d;
             d.start = 2, d.duration = 14, d.value = 14;
             return bone(s, Bone::BONE_TIMING, std::move(d));
         }},
        {"bone stretch",
         [&](Staging& s)
         {
             Bone::stBoneData_t d;
             d.value = 2;
             return bone(s, Bone::BONE_STRETCH, std::move(d));
         }},
        {"bone reset", [&](Staging& s) { return bone(s, Bone::BONE_RESET, {}); }},
        {"bone keys removed", [&](Staging& s) { return bone(s, Bone::BONE_REMOVE_KEYFRAMES, {}); }},
        {"peg transform functions",
         [&](Staging& s)
         {
             // The five functions a transform sets.
             Peg::stPegData_t d;
             d.motionPathFn = s.peg->GetPegMotionPath()->Duplicate(true);
             d.rotationFn = keyed(s.peg->GetPegRotationAngle());
             d.skewFn = s.peg->GetPegSkewingAngle()->Duplicate(true);
             d.scaleEWFn = keyed(s.peg->GetPegScaleEW());
             d.scaleNSFn = s.peg->GetPegScaleNS()->Duplicate(true);
             return peg(s, Peg::PEG_TRANSFORM_FNS, d);
         }},
        {"peg reset", [&](Staging& s) { return peg(s, Peg::PEG_RESET, {}); }},
        {"peg exposure",
         [&](Staging& s)
         {
             Peg::stPegData_t d;
             d.frame = 12;
             d.duration = 2;
             return peg(s, Peg::PEG_EXPOSURE, d);
         }},
        {"effect timing",
         [&](Staging& s)
         {
             // Its inverse carries the eight functions, which the undo hands to the effect.
             DC_GeneralEffectCommand::stCTData_t d;
             d.start = 2;
             d.range = 30;
             d.functionDuration = 30;
             return std::make_unique<DC_GeneralEffectCommand>(
                 s.project.get(), s.colourTransform->GetLevelId(), DC_GeneralEffectCommand::CT_TIMING, d,
                 s.scene->GetDopeSheetId());
         }},
        {"colour keyframe added",
         [&](Staging& s)
         {
             return std::make_unique<DC_AddColorTransformPointCommand>(s.project.get(), s.settings.get(),
                                                                       s.colourTransform->GetLevelId(), 5,
                                                                       s.scene->GetDopeSheetId());
         }},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Staging s;
        s.bone1->GetRotationAngle()->MakeKeyPoint(2, 15, false, 0, true);
        s.peg->GetPegRotationAngle()->MakeKeyPoint(1, 9, false, 0, true);
        std::vector<unsigned char> const before = s.Bytes();
        {
            std::unique_ptr<UT_Command> command = c.make(s);
            ASSERT_TRUE(s.Undo().ExecuteCommand(command.get(), UT_String(c.name)));
        }
        // The command is gone; the level still reads what it was given.
        std::vector<unsigned char> const after = s.Bytes();
        EXPECT_FALSE(after == before);
        ASSERT_TRUE(s.Undo().Undo());
        EXPECT_TRUE(s.Bytes() == before) << FirstDifference(s.Bytes(), before);
        Peg::stPegData_t offset;
        offset.offsetEW = 1;
        Peg move(s.project.get(), s.peg->GetLevelId(), Peg::PEG_OFFSET, offset, s.scene->GetDopeSheetId());
        ASSERT_TRUE(s.Undo().ExecuteCommand(&move, move.GetLabel()));
        EXPECT_EQ(s.Undo().GetRedoCount(), 0u);
        ASSERT_TRUE(s.Undo().Undo());
        EXPECT_TRUE(s.Bytes() == before) << FirstDifference(s.Bytes(), before);
    }
}

} // namespace key_bone_effect_commands_test
