// The update commands of pegs, cameras and elements, as the property tabs, the timeline and the tools run
// them: each change through the undo manager, undone and redone, with what is stored, what the views are
// told and the label the Edit menu shows.

#include "AS_BaseLevelElement.h"
#include "AS_CameraLevelObj.h"
#include "AS_CommonPegLevel.h"
#include "AS_PegLevelObj.h"
#include "C3DFunction.h"
#include "CAnimationSetObj.h"
#include "CCatmullCurve.h"
#include "CDopeSheetObj.h"
#include "CFunctionBase.h"
#include "DC_UpdateCameraCommand.h"
#include "DC_UpdateElementCommand.h"
#include "DC_UpdatePegCommand.h"
#include "StagingFixture.h"
#include "UT_MessageHandler.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

#include <functional>

namespace update_commands_test
{

using staging_test::FirstDifference;
using staging_test::Staging;
using Peg = DC_UpdatePegCommand;

namespace
{

// Runs the command as a panel does and checks that undo brings back the stored bytes from before, and redo
// those from after.
void RunAndRoundTrip(Staging& s, UT_Command& command, UT_String const& label)
{
    std::vector<unsigned char> const before = s.Bytes();
    ASSERT_TRUE(s.Undo().ExecuteCommand(&command, label));
    std::vector<unsigned char> const after = s.Bytes();
    ASSERT_TRUE(s.Undo().Undo());
    EXPECT_TRUE(s.Bytes() == before) << FirstDifference(s.Bytes(), before);
    ASSERT_TRUE(s.Undo().Redo());
    EXPECT_TRUE(s.Bytes() == after) << FirstDifference(s.Bytes(), after);
}

CFunctionBase* KeyedCopy(CFunctionBase* f, double frame, double value)
{
    CFunctionBase* copy = f->Duplicate(true);
    copy->MakeKeyPoint(static_cast<int>(frame), value, false, 0.0, true);
    return copy;
}

C3DFunction* KeyedPath(C3DFunction* f, double frame, C3DPoint const& p)
{
    C3DFunction* copy = f->Duplicate(true);
    short number = -1;
    copy->MakeKeyPoint(p, frame, number, true, false, 0.0);
    return copy;
}

struct PegCase
{
    Peg::enPegDataType type;
    std::function<Peg::stPegData_t(Staging&)> record;
    int kind;
    char const* label;
    // Whether the stored project changes (a few types only rearrange what is not stored or change nothing).
    bool changes = true;
};

// The restore types that only an undo runs (reset, remove-keyframes and clear-keys restores) are run here
// as the inverses of their forward types.
std::vector<PegCase> PegCases()
{
    auto const plain = [](auto fill)
    {
        return [fill](Staging&)
        {
            Peg::stPegData_t d;
            fill(d);
            return d;
        };
    };
    return {
        {Peg::PEG_OFFSET, plain([](auto& d) { d.offsetEW = 3, d.offsetNS = -2, d.offsetFB = 1; }), 30,
         "Move Peg"},
        {Peg::PEG_LOOP, plain([](auto& d) { d.flag = true; }), 30, "Loop Peg"},
        {Peg::PEG_LOOP_TYPE, plain([](auto& d) { d.loopType = Keyframe::LoopUntilFrame; }), 30,
         "Change Loop Type"},
        {Peg::PEG_LOOP_VALUE, plain([](auto& d) { d.value = 4.9; }), 30, "Change Loop"},
        {Peg::PEG_EXTEND, plain([](auto& d) { d.duration = 9; }), 30, "Extend Peg"},
        {Peg::PEG_EXTEND_RESTORE,
         [](Staging& s)
         {
             Peg::stPegData_t d;
             d.duration = 7;
             Peg::BackupAllFunctions(d, s.peg);
             return d;
         },
         30, "Extend Peg"},
        {Peg::PEG_ROTATION_FN,
         [](Staging& s)
         {
             Peg::stPegData_t d;
             d.function = KeyedCopy(s.peg->GetPegRotationAngle(), 2, 45);
             return d;
         },
         30, "Rotate Peg"},
        {Peg::PEG_SKEW_FN,
         [](Staging& s)
         {
             Peg::stPegData_t d;
             d.function = KeyedCopy(s.peg->GetPegSkewingAngle(), 2, 10);
             return d;
         },
         30, "Shear Peg"},
        {Peg::PEG_SCALE_NS_FN,
         [](Staging& s)
         {
             Peg::stPegData_t d;
             d.function = KeyedCopy(s.peg->GetPegScaleNS(), 2, 2);
             return d;
         },
         30, "Scale Peg"},
        {Peg::PEG_SCALE_EW_FN,
         [](Staging& s)
         {
             Peg::stPegData_t d;
             d.function = KeyedCopy(s.peg->GetPegScaleEW(), 2, 3);
             return d;
         },
         30, "Scale Peg"},
        {Peg::PEG_VELOCITY_FN,
         [](Staging& s)
         {
             Peg::stPegData_t d;
             d.function = KeyedCopy(s.peg->GetPegVelocity(), 2, 30);
             return d;
         },
         30, "Change Velocity"},
        {Peg::PEG_PIVOT_FN,
         [](Staging& s)
         {
             Peg::stPegData_t d;
             d.pathFunction = KeyedPath(s.peg->GetPegPivotPoint(), 2, C3DPoint(5, 5, 0));
             return d;
         },
         35, "Move Pivot Point"},
        {Peg::PEG_ROTATION_FN_RESTORE,
         [](Staging& s)
         {
             Peg::stPegData_t d;
             d.function = KeyedCopy(s.peg->GetPegRotationAngle(), 3, -20);
             return d;
         },
         30, "Rotate Peg"},
        {Peg::PEG_SKEW_FN_RESTORE,
         [](Staging& s)
         {
             Peg::stPegData_t d;
             d.function = KeyedCopy(s.peg->GetPegSkewingAngle(), 3, 5);
             return d;
         },
         30, "Shear Peg"},
        {Peg::PEG_SCALE_NS_FN_RESTORE,
         [](Staging& s)
         {
             Peg::stPegData_t d;
             d.function = KeyedCopy(s.peg->GetPegScaleNS(), 3, 0.5);
             d.velocityFn = s.peg->GetPegVelocity()->Duplicate(true);
             return d;
         },
         30, "Scale Peg"},
        {Peg::PEG_SCALE_EW_FN_RESTORE,
         [](Staging& s)
         {
             Peg::stPegData_t d;
             d.function = KeyedCopy(s.peg->GetPegScaleEW(), 3, 0.5);
             d.velocityFn = s.peg->GetPegVelocity()->Duplicate(true);
             d.flag = true;
             return d;
         },
         30, "Scale Peg"},
        {Peg::PEG_PIVOT_FN_RESTORE,
         [](Staging& s)
         {
             Peg::stPegData_t d;
             d.pathFunction = KeyedPath(s.peg->GetPegPivotPoint(), 1, C3DPoint(-5, 2, 0));
             return d;
         },
         30, "Move Pivot Point"},
        {Peg::PEG_MOTION_FN,
         [](Staging& s)
         {
             Peg::stPegData_t d;
             d.pathFunction = KeyedPath(s.peg->GetPegMotionPath(), 2, C3DPoint(40, 10, 0));
             return d;
         },
         34, "Change Motion"},
        {Peg::PEG_MOTION_FN_RESTORE,
         [](Staging& s)
         {
             Peg::stPegData_t d;
             d.pathFunction = KeyedPath(s.peg->GetPegMotionPath(), 2, C3DPoint(-40, 10, 0));
             d.velocityFn = s.peg->GetPegVelocity()->Duplicate(true);
             return d;
         },
         30, "Change Motion"},
        {Peg::PEG_TRANSFORM_FNS,
         [](Staging& s)
         {
             Peg::stPegData_t d;
             d.flag = true;
             d.motionPathFn = KeyedPath(s.peg->GetPegMotionPath(), 2, C3DPoint(4, 1, 0));
             d.rotationFn = KeyedCopy(s.peg->GetPegRotationAngle(), 2, 30);
             d.skewFn = KeyedCopy(s.peg->GetPegSkewingAngle(), 2, 3);
             d.scaleEWFn = KeyedCopy(s.peg->GetPegScaleEW(), 2, 2);
             d.scaleNSFn = KeyedCopy(s.peg->GetPegScaleNS(), 2, 2);
             return d;
         },
         30, "Transform"},
        {Peg::PEG_TRANSFORM_FNS_RESTORE,
         [](Staging& s)
         {
             Peg::stPegData_t d;
             d.motionPathFn = KeyedPath(s.peg->GetPegMotionPath(), 1, C3DPoint(4, 1, 0));
             d.rotationFn = KeyedCopy(s.peg->GetPegRotationAngle(), 1, 30);
             d.skewFn = KeyedCopy(s.peg->GetPegSkewingAngle(), 1, 3);
             d.scaleEWFn = KeyedCopy(s.peg->GetPegScaleEW(), 1, 2);
             d.scaleNSFn = KeyedCopy(s.peg->GetPegScaleNS(), 1, 2);
             d.velocityFn = s.peg->GetPegVelocity()->Duplicate(true);
             return d;
         },
         30, "Transform"},
        {Peg::PEG_STATIC_SCALE_EW, plain([](auto& d) { d.value = 2.5; }), 30, "Scale Peg"},
        {Peg::PEG_STATIC_SCALE_NS, plain([](auto& d) { d.value = 0.5; }), 30, "Scale Peg"},
        {Peg::PEG_STATIC_ROTATION, plain([](auto& d) { d.value = 33; }), 30, "Rotate Peg"},
        {Peg::PEG_STATIC_SKEW, plain([](auto& d) { d.value = 12; }), 30, "Shear Peg"},
        {Peg::PEG_PROPORTIONAL, plain([](auto& d) { d.flag = true; }), 30, "Keep Proportions"},
        {Peg::PEG_TIMING, plain([](auto& d) { d.start = 6, d.duration = 9, d.value = 9; }), 30, ""},
        {Peg::PEG_TIMING_RESTORE,
         [](Staging& s)
         {
             Peg::stPegData_t d;
             d.start = 4;
             d.duration = 5;
             d.value = 5;
             Peg::BackupAllFunctions(d, s.peg);
             return d;
         },
         30, ""},
        {Peg::PEG_START_DURATION, plain([](auto& d) { d.start = 3, d.duration = 6; }), 30, ""},
        {Peg::PEG_START_DURATION_LOOP,
         plain([](auto& d) { d.start = 3, d.duration = 6, d.flag3 = true, d.value = 12; }), 30, ""},
        {Peg::PEG_NOTHING, plain([](auto&) {}), 30, "", false},
        {Peg::PEG_PIVOT_APPLIES_TO_SCALING, plain([](auto& d) { d.flag = true; }), 35, "Change Pivot Type"},
        {Peg::PEG_RESET, plain([](auto&) {}), 30, ""},
        {Peg::PEG_REMOVE_KEYFRAMES, plain([](auto&) {}), 30, ""},
        {Peg::PEG_CLEAR_KEYS,
         plain([](auto& d) { d.frame = 14, d.flag = true, d.flag2 = true, d.flag3 = true; }), 30, ""},
        {Peg::PEG_GROUP_ON_EXPORT, plain([](auto& d) { d.flag = true; }), 30, "Group on export", false},
        {Peg::PEG_ADD_COMPOSITE, plain([](auto& d) { d.flag = false; }), 30, "Add composite for export group",
         false},
        {Peg::PEG_EXPOSURE, plain([](auto& d) { d.frame = 12, d.duration = 3; }), 30, "Add/Remove Exposure"},
        {Peg::PEG_EXPOSURE_RESTORE,
         [](Staging& s)
         {
             Peg::stPegData_t d;
             d.duration = 2;
             d.start = 6;
             Peg::BackupAllFunctions(d, s.peg);
             return d;
         },
         30, "Add/Remove Exposure"},
        {Peg::PEG_CONSTANT_Z, plain([](auto& d) { d.flag = true; }), 30, "Peg Constant Z"},
        {Peg::PEG_STRETCH, plain([](auto& d) { d.value = 2.0, d.start = 0; }), 30, ""},
        {Peg::PEG_STRETCH_RESTORE,
         [](Staging& s)
         {
             Peg::stPegData_t d;
             d.start = 4;
             d.duration = 3;
             d.value = 3;
             Peg::BackupAllFunctions(d, s.peg);
             return d;
         },
         30, ""},
        {Peg::PEG_ORIENT_TO_PATH, plain([](auto& d) { d.flag = true; }), 30, "Rotation oriented to path"},
    };
}

} // namespace

TEST(DC_UpdatePegCommand, EveryDataTypeUndoesAndRedoesWhatIsStored)
{
    for (PegCase const& c : PegCases())
    {
        SCOPED_TRACE(static_cast<int>(c.type));
        Staging s;
        // Keys inside the peg's range, so that functions, clearing and exposure have something to act on.
        s.peg->GetPegRotationAngle()->MakeKeyPoint(4, 15, false, 0, true);
        s.peg->GetPegScaleEW()->MakeKeyPoint(4, 1.5, false, 0, true);
        std::vector<unsigned char> const before = s.Bytes();
        Peg command(s.project.get(), s.peg->GetLevelId(), c.type, c.record(s), s.scene->GetDopeSheetId());
        EXPECT_EQ(command.GetLabel(), UT_String(c.label));
        s.notices.m_notices.clear();
        RunAndRoundTrip(s, command, command.GetLabel());
        ASSERT_FALSE(s.notices.m_notices.empty());
        // Execute, undo and redo each tell the views once, naming the peg.
        EXPECT_EQ(s.notices.StagingKinds().size(), 3u);
        EXPECT_EQ(s.notices.m_notices.front().kind, c.kind);
        EXPECT_EQ(s.notices.m_notices.front().level, s.peg);
        if (c.changes)
        {
            s.Undo().Undo();
            EXPECT_TRUE(s.Bytes() == before) << FirstDifference(s.Bytes(), before);
            s.Undo().Redo();
            EXPECT_FALSE(s.Bytes() == before);
        }
    }
}

TEST(DC_UpdatePegCommand, FixStartAndDurationOnlyWhenTheFrameLiesOutside)
{
    Staging s;
    s.peg->GetPegRotationAngle()->MakeKeyPoint(2, 40, false, 0, true);
    EXPECT_EQ(Peg::fixPegStartNDuration(s.peg, 3, s.project.get()), nullptr);
    EXPECT_EQ(Peg::fixPegStartNDuration(nullptr, -3, s.project.get()), nullptr);

    std::unique_ptr<Peg> inverse(Peg::fixPegStartNDuration(s.peg, -3, s.project.get()));
    ASSERT_NE(inverse, nullptr);
    EXPECT_EQ(inverse->GetDataType(), Peg::PEG_TIMING_RESTORE);
    EXPECT_EQ(s.peg->GetFirstKeyframe(), 7);
    EXPECT_EQ(s.peg->GetKeyframeDuration(), 8);
    // The keys moved by the three frames the peg grew at its start.
    EXPECT_TRUE(s.peg->GetPegRotationAngle()->IsKeyPoint(5));
    EXPECT_FALSE(s.peg->GetPegRotationAngle()->IsKeyPoint(2));

    std::unique_ptr<UT_Command> back(inverse->Execute());
    EXPECT_EQ(s.peg->GetFirstKeyframe(), 10);
    EXPECT_EQ(s.peg->GetKeyframeDuration(), 5);
    EXPECT_TRUE(s.peg->GetPegRotationAngle()->IsKeyPoint(2));

    // A frame past the end grows the duration only.
    std::unique_ptr<Peg> grown(Peg::fixPegStartNDuration(s.peg, 8, s.project.get()));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->GetDataType(), Peg::PEG_START_DURATION);
    EXPECT_EQ(s.peg->GetFirstKeyframe(), 10);
    EXPECT_EQ(s.peg->GetKeyframeDuration(), 9);
}

TEST(DC_UpdatePegCommand, UndoOfAStaticScaleOnAProportionalPegSetsBothScales)
{
    Staging s;
    s.peg->SetProportionalScaling(true);
    s.peg->SetPegStaticScaleEW(2);
    s.peg->SetPegStaticScaleNS(3);
    Peg::stPegData_t d;
    d.value = 5;
    Peg command(s.project.get(), s.peg->GetLevelId(), Peg::PEG_STATIC_SCALE_EW, d, s.scene->GetDopeSheetId());
    ASSERT_TRUE(s.Undo().ExecuteCommand(&command, command.GetLabel()));
    EXPECT_EQ(s.peg->GetPegStaticScaleNS(), 5);
    ASSERT_TRUE(s.Undo().Undo());
    EXPECT_EQ(s.peg->GetPegStaticScaleEW(), 2);
    EXPECT_EQ(s.peg->GetPegStaticScaleNS(), 2);
}

TEST(DC_UpdatePegCommand, DataTypeOutsideTheTableChangesNothingAndStillNotifies)
{
    Staging s;
    std::vector<unsigned char> const before = s.Bytes();
    Peg command(s.project.get(), s.peg->GetLevelId(), Peg::enPegDataType(46), {}, s.scene->GetDopeSheetId());
    EXPECT_EQ(command.GetLabel(), UT_String());
    std::unique_ptr<UT_Command> inverse(command.Execute());
    ASSERT_NE(inverse, nullptr);
    EXPECT_EQ(static_cast<Peg&>(*inverse).GetDataType(), 46);
    EXPECT_TRUE(s.Bytes() == before) << FirstDifference(s.Bytes(), before);
    EXPECT_EQ(s.notices.StagingKinds(), std::vector<int>{30});
}

TEST(DC_UpdatePegCommand, ExposureBeforeTheKeysMovesTheFirstKeyframeButNotBeforeTheFrame)
{
    Staging s;
    Peg::stPegData_t d;
    d.frame = 8;
    d.duration = 5;
    Peg command(s.project.get(), s.peg->GetLevelId(), Peg::PEG_EXPOSURE, d, s.scene->GetDopeSheetId());
    std::unique_ptr<UT_Command> inverse(command.Execute());
    EXPECT_EQ(s.peg->GetFirstKeyframe(), 15);
    d.duration = -9;
    Peg removal(s.project.get(), s.peg->GetLevelId(), Peg::PEG_EXPOSURE, d, s.scene->GetDopeSheetId());
    std::unique_ptr<UT_Command> inverse2(removal.Execute());
    EXPECT_EQ(s.peg->GetFirstKeyframe(), 8);
}

TEST(DC_UpdatePegCommand, ATimingShiftNeverChangesFunctionDurations)
{
    Staging s;
    s.peg->GetPegRotationAngle()->MakeKeyPoint(4, 15, false, 0, true);
    Peg::stPegData_t d;
    d.start = 8;
    d.duration = 12;
    d.value = 12;
    d.value2 = 2;
    Peg command(s.project.get(), s.peg->GetLevelId(), Peg::PEG_TIMING, d, s.scene->GetDopeSheetId());
    std::unique_ptr<UT_Command> inverse(command.Execute());
    EXPECT_EQ(s.peg->GetKeyframeDuration(), 12);
    EXPECT_TRUE(s.peg->GetPegRotationAngle()->IsKeyPoint(6));
    EXPECT_EQ(s.peg->GetPegRotationAngle()->Points().back()->Frame(), 6.0);
}

TEST(DC_UpdatePegCommand, OwnershipOfFunctionsFollowsExecution)
{
    // Run under the sanitizers: a command never run frees its record's functions; an executed one leaves
    // them to the peg, and an inverse dropped from the redo list frees the functions it took off the peg.
    Staging s;
    {
        Peg::stPegData_t d;
        d.function = s.peg->GetPegRotationAngle()->Duplicate(true);
        d.velocityFn = s.peg->GetPegVelocity()->Duplicate(true);
        Peg unrun(s.project.get(), s.peg->GetLevelId(), Peg::PEG_ROTATION_FN, d, s.scene->GetDopeSheetId());
    }
    Peg::stPegData_t d;
    d.function = KeyedCopy(s.peg->GetPegRotationAngle(), 1, 9);
    CFunctionBase* given = d.function;
    {
        Peg run(s.project.get(), s.peg->GetLevelId(), Peg::PEG_ROTATION_FN, d, s.scene->GetDopeSheetId());
        ASSERT_TRUE(s.Undo().ExecuteCommand(&run, run.GetLabel()));
    }
    EXPECT_EQ(s.peg->GetPegRotationAngle(), given);
    ASSERT_TRUE(s.Undo().Undo());
    EXPECT_NE(s.peg->GetPegRotationAngle(), given);
    // A new step drops the redo entry, which held the keyed function unrun.
    Peg::stPegData_t offset;
    offset.offsetEW = 1;
    Peg move(s.project.get(), s.peg->GetLevelId(), Peg::PEG_OFFSET, offset, s.scene->GetDopeSheetId());
    ASSERT_TRUE(s.Undo().ExecuteCommand(&move, move.GetLabel()));
    EXPECT_EQ(s.Undo().GetRedoCount(), 0u);
}

TEST(DC_UpdatePegCommand, ChangesSurviveSaveAndReopen)
{
    Staging s;
    Peg::stPegData_t d;
    d.function = KeyedCopy(s.peg->GetPegRotationAngle(), 2, 45);
    Peg command(s.project.get(), s.peg->GetLevelId(), Peg::PEG_ROTATION_FN, d, s.scene->GetDopeSheetId());
    ASSERT_TRUE(s.Undo().ExecuteCommand(&command, command.GetLabel()));
    std::unique_ptr<CAnimationSetObj> reopened = s.Reopen();
    CDopeSheetObj* scene = reopened->GetDopeSheet(s.scene->GetDopeSheetId());
    ASSERT_NE(scene, nullptr);
    auto* peg = dynamic_cast<AS_PegLevelObj*>(scene->GetLevelPtr(s.peg->GetLevelId()));
    ASSERT_NE(peg, nullptr);
    EXPECT_DOUBLE_EQ(peg->GetPegRotationAngle()->ValueAt(2), 45.0);
}

// ---------------------------------------------------------------------------------------------- cameras

using Camera = DC_UpdateCameraCommand;

TEST(DC_UpdateCameraCommand, EveryDataTypeUndoesAndRedoes)
{
    struct Case
    {
        Camera::enCameraDataType type;
        std::function<void(Camera::stCAMERA_DATA_t&, Staging&)> fill;
        char const* label;
    };
    Case const cases[] = {
        {Camera::CAMERA_POSITION, [](auto& d, auto&) { d.offsetEW = 5, d.offsetNS = 6, d.offsetFB = -7; },
         "Move Camera"},
        {Camera::CAMERA_NAME, [](auto& d, auto&) { d.name = UT_String("Main"); }, "Rename Camera"},
        {Camera::CAMERA_HEIGHT, [](auto& d, auto&) { d.value = 720; }, "Resize Camera"},
        {Camera::CAMERA_WIDTH, [](auto& d, auto&) { d.value = 1280; }, "Resize Camera"},
        {Camera::CAMERA_FOV,
         [](auto& d, Staging& s)
         {
             d.value = 60;
             d.flag = false;
             d.function = s.camera->GetFOVFunction()->Duplicate(true);
             d.function->MakeKeyPoint(3, 45, false, 0, true);
         },
         "Change FOV"},
        {Camera::CAMERA_FIRST_FRAME, [](auto& d, auto&) { d.duration = 4; }, ""},
        {Camera::CAMERA_DURATION, [](auto& d, auto&) { d.duration = 20; }, "Change Duration"},
        {Camera::CAMERA_START_DURATION, [](auto& d, auto&) { d.duration = 20, d.start = 2; },
         "Change Duration"},
        {Camera::CAMERA_RESET,
         [](auto& d, Staging& s)
         {
             d.offsetEW = 1;
             d.value = 90;
             d.flag = true;
             d.function = s.camera->GetFOVFunction()->Duplicate(true);
         },
         "Reset"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.type));
        Staging s;
        s.camera->SetConstantFOV(false);
        Camera::stCAMERA_DATA_t d;
        c.fill(d, s);
        Camera command(s.project.get(), s.camera->GetLevelId(), c.type, std::move(d),
                       s.scene->GetDopeSheetId());
        EXPECT_EQ(command.GetLabel(), UT_String(c.label));
        std::vector<unsigned char> const before = s.Bytes();
        RunAndRoundTrip(s, command, command.GetLabel());
        EXPECT_FALSE(s.Bytes() == before);
        EXPECT_EQ(s.notices.StagingKinds(), (std::vector<int>{32, 32, 32}));
        EXPECT_EQ(s.notices.m_notices.front().level, s.camera);
    }
}

TEST(DC_UpdateCameraCommand, FieldOfViewIsClippedAndAnUnchangedValueSendsNothing)
{
    Staging s;
    for (auto [given, stored] : {std::pair{5.0, 10.0}, std::pair{170.0, 150.0}})
    {
        Camera::stCAMERA_DATA_t d;
        d.value = given;
        d.flag = true;
        Camera command(s.project.get(), s.camera->GetLevelId(), Camera::CAMERA_FOV, d,
                       s.scene->GetDopeSheetId());
        std::unique_ptr<UT_Command> inverse(command.Execute());
        EXPECT_EQ(s.camera->GetFixedFOV(), stored);
    }
    s.notices.m_notices.clear();
    Camera::stCAMERA_DATA_t same;
    same.offsetEW = s.camera->GetPositionEW();
    same.offsetNS = s.camera->GetPositionNS();
    same.offsetFB = s.camera->GetPositionFB();
    Camera unchanged(s.project.get(), s.camera->GetLevelId(), Camera::CAMERA_POSITION, same,
                     s.scene->GetDopeSheetId());
    std::unique_ptr<UT_Command> inverse(unchanged.Execute());
    EXPECT_NE(inverse, nullptr);
    EXPECT_TRUE(s.notices.m_notices.empty());
}

TEST(DC_UpdateCameraCommand, ARenameToANameInUseIsNeverRunAndKeepsTheHistory)
{
    Staging s;
    struct Recorder : UT_MessageHandler
    {
        int HandleMessage(MessageType, UT_String const&, UT_String const& text, UT_String const&,
                          UT_String const&, UT_String const&) override
        {
            messages.push_back(text);
            return 0;
        }
        std::vector<UT_String> messages;
    } recorder;
    UT_MsgHandlerSetter setter(&recorder);
    Camera::stCAMERA_DATA_t offset;
    offset.offsetEW = 3;
    Camera move(s.project.get(), s.camera->GetLevelId(), Camera::CAMERA_POSITION, offset,
                s.scene->GetDopeSheetId());
    ASSERT_TRUE(s.Undo().ExecuteCommand(&move, move.GetLabel()));
    for (char const* name : {"p", "C", "", "a/b"})
    {
        SCOPED_TRACE(name);
        Camera::stCAMERA_DATA_t d;
        d.name = UT_String(name);
        Camera rename(s.project.get(), s.camera->GetLevelId(), Camera::CAMERA_NAME, d,
                      s.scene->GetDopeSheetId());
        EXPECT_FALSE(rename.CanExecute());
        EXPECT_FALSE(DC_ExecuteScenePlanningCommand(s.Undo(), rename, rename.GetLabel()));
        EXPECT_EQ(s.Undo().GetUndoCount(), 1u);
    }
    EXPECT_EQ(recorder.messages.size(), 4u);
    EXPECT_EQ(s.camera->GetLevelName(), UT_String("C"));
    Camera::stCAMERA_DATA_t d;
    d.name = UT_String("Wide");
    Camera rename(s.project.get(), s.camera->GetLevelId(), Camera::CAMERA_NAME, d, s.scene->GetDopeSheetId());
    EXPECT_TRUE(DC_ExecuteScenePlanningCommand(s.Undo(), rename, rename.GetLabel()));
    EXPECT_EQ(s.camera->GetLevelName(), UT_String("Wide"));
    EXPECT_EQ(s.Undo().GetUndoCount(), 2u);
}

TEST(DC_SetCurrentCameraCommand, ChangesTheSceneCameraAndNotifiesOnlyForTheCurrentScene)
{
    Staging s;
    AS_DopeSheetLevelObj* previous = s.scene->GetCurrentCamera();
    DC_SetCurrentCameraCommand command(s.project.get(), s.scene->GetDopeSheetId(),
                                       previous ? previous->GetLevelId() : DopeSheetLevelId(),
                                       s.camera->GetLevelId());
    EXPECT_EQ(command.GetLabel(), UT_String("Camera Change"));
    ASSERT_TRUE(s.Undo().ExecuteCommand(&command, command.GetLabel()));
    EXPECT_EQ(s.scene->GetCurrentCamera(), s.camera);
    EXPECT_EQ(s.notices.StagingKinds(), std::vector<int>{37});
    ASSERT_TRUE(s.Undo().Undo());
    EXPECT_EQ(s.scene->GetCurrentCamera(), previous);
}

// ---------------------------------------------------------------------------------------------- elements

using Element = DC_UpdateElementCommand;

TEST(DC_UpdateElementCommand, EveryDataTypeUndoesAndRedoes)
{
    struct Case
    {
        Element::enElementDataType type;
        std::function<void(Element::stElementData_t&)> fill;
        char const* label;
    };
    Case const cases[] = {
        {Element::ELEMENT_OFFSET, [](auto& d) { d.offsetEW = 1, d.offsetNS = 2, d.offsetFB = 3; },
         "Move Drawing"},
        {Element::ELEMENT_ROTATION, [](auto& d) { d.value = 30; }, "Rotate"},
        {Element::ELEMENT_ROTATION_PIVOT_Y, [](auto& d) { d.value = 2; }, "Move Rotation Pivot"},
        {Element::ELEMENT_ROTATION_PIVOT_X, [](auto& d) { d.value = 2; }, "Move Rotation Pivot"},
        {Element::ELEMENT_ROTATION_PIVOT_Z, [](auto& d) { d.value = 2; }, "Move Rotation Pivot"},
        {Element::ELEMENT_ROTATION_PIVOT, [](auto& d) { d.offsetEW = 1, d.offsetNS = 2; },
         "Move Rotation Pivot"},
        {Element::ELEMENT_SCALING_PIVOT_Y, [](auto& d) { d.value = 2; }, "Move Scaling Pivot"},
        {Element::ELEMENT_SCALING_PIVOT_X, [](auto& d) { d.value = 2; }, "Move Scaling Pivot"},
        {Element::ELEMENT_SCALING_PIVOT_Z, [](auto& d) { d.value = 2; }, "Move Scaling Pivot"},
        {Element::ELEMENT_SCALING_PIVOT, [](auto& d) { d.offsetEW = 1, d.offsetFB = 2; },
         "Move Scaling Pivot"},
        {Element::ELEMENT_FLIP_VERTICAL, [](auto&) {}, "Flip Vertical"},
        {Element::ELEMENT_FLIP_HORIZONTAL, [](auto&) {}, "Flip Horizontal"},
        {Element::ELEMENT_SCALE_NS, [](auto& d) { d.value = 2; }, "Scale"},
        {Element::ELEMENT_SCALE_EW, [](auto& d) { d.value = 2; }, "Scale"},
        {Element::ELEMENT_PROPORTIONAL, [](auto& d) { d.flag = true; }, "Keep Proportions"},
        {Element::ELEMENT_NAME, [](auto& d) { d.name = UT_String("Arm"); }, ""},
        {Element::ELEMENT_SKEW, [](auto& d) { d.value = 10; }, "Shear Peg"},
        {Element::ELEMENT_DEFORMABLE, [](auto& d) { d.flag = true; }, "Change Deformable Attribute"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.type));
        Staging s;
        s.element->SetElementScaleNS(3);
        Element::stElementData_t d;
        c.fill(d);
        Element command(s.project.get(), s.element->GetLevelId(), c.type, d, s.scene->GetDopeSheetId());
        EXPECT_EQ(command.GetLabel(), UT_String(c.label));
        std::vector<unsigned char> const before = s.Bytes();
        RunAndRoundTrip(s, command, command.GetLabel());
        if (c.type == Element::ELEMENT_DEFORMABLE)
            EXPECT_TRUE(s.element->IsDeformable());
        else
            EXPECT_FALSE(s.Bytes() == before);
        EXPECT_EQ(s.notices.StagingKinds(), (std::vector<int>{29, 29, 29}));
        EXPECT_EQ(s.notices.m_notices.front().level, s.element);
    }
}

TEST(DC_UpdateElementCommand, ScalesKeepTheirSignsWhenProportional)
{
    struct Case
    {
        Element::enElementDataType type;
        bool proportional;
        double ew, ns, value;
        bool flag;
        double expectEW, expectNS;
    };
    Case const cases[] = {
        {Element::ELEMENT_SCALE_NS, true, 3, 1, -2, false, 2, -2},
        {Element::ELEMENT_SCALE_NS, true, -3, 1, -2, false, -2, -2},
        {Element::ELEMENT_SCALE_EW, true, 1, -4, 3, false, 3, -3},
        {Element::ELEMENT_PROPORTIONAL, false, -1.5, 2, 0, true, -2, 2},
        {Element::ELEMENT_PROPORTIONAL, true, -1.5, 2, 4, false, -4, 2},
        {Element::ELEMENT_FLIP_VERTICAL, false, 1, 2, 0, false, 1, -2},
        {Element::ELEMENT_FLIP_HORIZONTAL, false, 1, 2, 0, false, -1, 2},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.type));
        Staging s;
        s.element->SetElementProportionalScaling(c.proportional);
        s.element->SetElementScaleEW(c.ew);
        s.element->SetElementScaleNS(c.ns);
        Element::stElementData_t d;
        d.value = c.value;
        d.flag = c.flag;
        Element command(s.project.get(), s.element->GetLevelId(), c.type, d, s.scene->GetDopeSheetId());
        std::unique_ptr<UT_Command> inverse(command.Execute());
        EXPECT_DOUBLE_EQ(s.element->GetPegStaticScaleEW(), c.expectEW);
        EXPECT_DOUBLE_EQ(s.element->GetPegStaticScaleNS(), c.expectNS);
    }
    // A flip is its own inverse: twice gives the scale back.
    Staging s;
    s.element->SetElementScaleNS(2.5);
    for (int i = 0; i < 2; ++i)
    {
        Element flip(s.project.get(), s.element->GetLevelId(), Element::ELEMENT_FLIP_VERTICAL, {},
                     s.scene->GetDopeSheetId());
        std::unique_ptr<UT_Command> inverse(flip.Execute());
        EXPECT_EQ(static_cast<Element&>(*inverse).GetDataType(), Element::ELEMENT_FLIP_VERTICAL);
    }
    EXPECT_DOUBLE_EQ(s.element->GetPegStaticScaleNS(), 2.5);
}

TEST(DC_UpdateElementCommand, RenameToAnotherLevelsNameInOtherCaseIsRefused)
{
    Staging s;
    Element::stElementData_t d;
    d.name = UT_String("b1");
    Element rename(s.project.get(), s.element->GetLevelId(), Element::ELEMENT_NAME, d,
                   s.scene->GetDopeSheetId());
    EXPECT_FALSE(rename.CanExecute());
    EXPECT_EQ(rename.Execute(), nullptr);
    EXPECT_EQ(s.element->GetLevelName(), UT_String("E"));
    // A data type past the table yields no inverse but still tells the views.
    Element beyond(s.project.get(), s.element->GetLevelId(), Element::enElementDataType(20), {},
                   s.scene->GetDopeSheetId());
    EXPECT_EQ(beyond.Execute(), nullptr);
    EXPECT_EQ(s.notices.StagingKinds(), std::vector<int>{29});
}

TEST(DC_UpdateElementProportionalScaling, SetsBothScalesAndUndoes)
{
    Staging s;
    DC_UpdateElementProportionalScaling command(s.project.get(), s.element->GetLevelId(), 2, 3,
                                                s.scene->GetDopeSheetId());
    EXPECT_EQ(command.GetLabel(), UT_String("Scale"));
    RunAndRoundTrip(s, command, command.GetLabel());
    EXPECT_EQ(s.element->GetPegStaticScaleEW(), 2);
    EXPECT_EQ(s.element->GetPegStaticScaleNS(), 3);
    EXPECT_EQ(s.notices.StagingKinds(), (std::vector<int>{32, 32, 32}));
}

} // namespace update_commands_test
