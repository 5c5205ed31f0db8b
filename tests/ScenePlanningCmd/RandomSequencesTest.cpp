// Seeded random sequences of update commands and drags over the fixture project, run as a user runs them:
// undoing everything gives back the stored bytes from before, redoing everything the bytes after the forward
// run. A failing seed is shrunk to the shortest failing prefix and printed.

#include "AS_BaseLevelElement.h"
#include "AS_BoneLevelObj.h"
#include "AS_CameraLevelObj.h"
#include "AS_EffectLevel.h"
#include "AS_PegLevelObj.h"
#include "AS_SkeletonLevelObj.h"
#include "C3DFunction.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CFunctionBase.h"
#include "CGraphicOps.h"
#include "DC_EffectCommands.h"
#include "DC_InteractiveBoneManipulationCommand.h"
#include "DC_InteractiveRotateCommands.h"
#include "DC_InteractiveScaleCommands.h"
#include "DC_InteractiveSelectCommands.h"
#include "DC_InteractiveShadowCommand.h"
#include "DC_SplineCommands.h"
#include "DC_UpdateBoneCommand.h"
#include "DC_UpdateCameraCommand.h"
#include "DC_UpdateElementCommand.h"
#include "DC_UpdatePegCommand.h"
#include "FX_Effects.h"
#include "PL_Keyboard.h"
#include "SP_ToolContext.h"
#include "StagingFixture.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <typeinfo>

namespace random_sequences_test
{

using staging_test::SelectLevel;
using staging_test::Staging;

namespace
{

// The Shift key as a drag holds it.
class Keys : public PL_KeyboardState
{
public:
    explicit Keys(bool shift) : m_shift(shift) { PL_Keyboard::SetKeyboardState(this); }
    ~Keys() override { PL_Keyboard::SetKeyboardState(nullptr); }
    Keys(Keys const&) = delete;
    Keys& operator=(Keys const&) = delete;
    Qt::KeyboardModifiers CurrentModifiers() const override
    {
        return m_shift ? Qt::ShiftModifier : Qt::NoModifier;
    }
    bool IsSpaceDown() const override { return false; }

private:
    bool m_shift;
};

class Steps
{
public:
    explicit Steps(unsigned seed) : m_rng(seed) {}

    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    double Real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_rng); }

    // One user action: an update command or a drag. Returns the number of undo steps it added.
    std::size_t Run(Staging& s);
    // What the last action was, for a failure message.
    std::string m_last;

private:
    std::size_t Execute(Staging& s, UT_Command& command, UT_String const& label)
    {
        m_last = typeid(command).name();
        std::size_t const before = s.Undo().GetUndoCount();
        DC_ExecuteScenePlanningCommand(s.Undo(), command, label);
        return s.Undo().GetUndoCount() - before;
    }
    CFunctionBase* Keyed(CFunctionBase* f)
    {
        CFunctionBase* copy = f->Duplicate(true);
        copy->MakeKeyPoint(Int(0, 8), Real(-3, 3), false, 0, true);
        return copy;
    }
    C3DFunction* KeyedPath(C3DFunction* f)
    {
        C3DFunction* copy = f->Duplicate(true);
        short n = -1;
        copy->MakeKeyPoint(C3DPoint(float(Real(-50, 50)), float(Real(-50, 50)), 0), Int(0, 4), n, true, false,
                           0);
        return copy;
    }
    std::size_t Peg(Staging& s);
    std::size_t Drag(Staging& s);

    std::mt19937 m_rng;
};

std::size_t Steps::Peg(Staging& s)
{
    using P = DC_UpdatePegCommand;
    // Types whose record must carry functions get fresh ones; the rest plain numbers.
    int const type = Int(0, 45);
    P::stPegData_t d;
    d.value = Int(1, 6);
    d.value2 = 0;
    d.frame = Int(8, 16);
    d.duration = Int(2, 9);
    d.start = Int(2, 12);
    d.flag = Int(0, 1) == 1;
    d.offsetEW = Real(-10, 10);
    d.offsetNS = Real(-10, 10);
    d.offsetFB = Real(-10, 10);
    AS_PegLevelBase* target = Int(0, 1) ? static_cast<AS_PegLevelBase*>(s.peg) : s.skeleton;
    // A loop on a level of one frame or less switches itself off whenever anything asks for it, which
    // changes the stored project without a command; such loops are left out.
    bool const loops = type == P::PEG_LOOP || type == P::PEG_START_DURATION_LOOP || type == P::PEG_TIMING ||
                       type == P::PEG_STRETCH || type == P::PEG_EXPOSURE;
    if (loops && target->GetKeyframeDuration() <= 1)
        return 0;
    switch (type)
    {
    case P::PEG_ROTATION_FN:
    case P::PEG_ROTATION_FN_RESTORE:
        d.function = Keyed(target->GetPegRotationAngle());
        break;
    case P::PEG_SKEW_FN:
    case P::PEG_SKEW_FN_RESTORE:
        d.function = Keyed(target->GetPegSkewingAngle());
        break;
    case P::PEG_SCALE_NS_FN:
        d.function = Keyed(target->GetPegScaleNS());
        break;
    case P::PEG_SCALE_EW_FN:
        d.function = Keyed(target->GetPegScaleEW());
        break;
    case P::PEG_PIVOT_FN:
    case P::PEG_PIVOT_FN_RESTORE:
        d.pathFunction = KeyedPath(target->GetPegPivotPoint());
        break;
    case P::PEG_MOTION_FN:
        d.pathFunction = KeyedPath(target->GetPegMotionPath());
        break;
    case P::PEG_TRANSFORM_FNS:
        d.motionPathFn = KeyedPath(target->GetPegMotionPath());
        d.rotationFn = Keyed(target->GetPegRotationAngle());
        d.skewFn = Keyed(target->GetPegSkewingAngle());
        d.scaleEWFn = Keyed(target->GetPegScaleEW());
        d.scaleNSFn = Keyed(target->GetPegScaleNS());
        break;
    case P::PEG_EXTEND_RESTORE:
    case P::PEG_TIMING_RESTORE:
    case P::PEG_RESET_RESTORE:
    case P::PEG_REMOVE_KEYFRAMES_RESTORE:
    case P::PEG_RESTORE_FUNCTIONS:
    case P::PEG_EXPOSURE_RESTORE:
    case P::PEG_STRETCH_RESTORE:
    case P::PEG_SCALE_NS_FN_RESTORE:
    case P::PEG_SCALE_EW_FN_RESTORE:
    case P::PEG_MOTION_FN_RESTORE:
    case P::PEG_TRANSFORM_FNS_RESTORE:
    case P::PEG_VELOCITY_FN:
        // The inverse-only types are reached through undo of their forward types.
        return 0;
    case P::PEG_EXPOSURE:
        d.duration = Int(-3, 3);
        break;
    case P::PEG_STRETCH:
        d.value = Int(1, 3);
        d.start = 0;
        break;
    default:
        break;
    }
    P command(s.project.get(), target->GetLevelId(), P::enPegDataType(type), d, s.scene->GetDopeSheetId());
    std::size_t const added = Execute(s, command, command.GetLabel());
    m_last = "peg data type " + std::to_string(type);
    return added;
}

std::size_t Steps::Drag(Staging& s)
{
    SP_ToolContext context;
    context.m_animationSet = s.project.get();
    context.m_undoRedoManager = &s.Undo();
    std::size_t const before = s.Undo().GetUndoCount();
    int const moves = Int(0, 4);
    int const kind = Int(0, 8);
    m_last = "drag " + std::to_string(kind);
    switch (kind)
    {
    case 0:
    {
        SelectLevel(s, s.element, Int(0, 20));
        DC_InteractiveSelectElementCommand c(s.settings.get());
        c.Initialize(s.project.get(), s.element);
        for (int i = 0; i < moves; ++i)
            c.ChangePosition(C3DPoint(float(Real(-9, 9)), float(Real(-9, 9)), float(Real(-9, 9))));
        c.Finalize(context);
        break;
    }
    case 1:
    {
        SelectLevel(s, s.peg, Int(5, 20));
        DC_InteractiveSelectSplinePointCommand c(s.settings.get(), nullptr);
        c.Initialize(s.project.get(), s.peg);
        for (int i = 0; i < moves; ++i)
            c.ChangePosition(C3DPoint(float(Real(-9, 9)), float(Real(-9, 9)), 0));
        c.Finalize(context);
        break;
    }
    case 2:
    {
        int const frame = Int(5, 20);
        SelectLevel(s, s.peg, frame);
        DC_InteractiveScalePegCommand c(s.settings.get(), s.peg);
        c.SetSelectedHandle(Int(0, 3));
        c.Initialize(s.project.get(), s.peg);
        for (int i = 0; i < moves; ++i)
            c.Scale(Real(0.5, 2), Real(0.5, 2), frame);
        c.Finalize(context);
        break;
    }
    case 3:
    {
        int const frame = Int(0, 12);
        SelectLevel(s, s.bone2, frame);
        DC_InteractiveBoneManipulationCommand c(s.settings.get());
        int const handle = Int(0, 5);
        bool const animate = Int(0, 1) == 1;
        c.SetSelectedHandle(handle);
        c.SetAnimateMode(animate);
        m_last += " bone handle " + std::to_string(handle) + (animate ? " animate" : " setup") + " at " +
                  std::to_string(frame) + " of " + std::to_string(s.bone2->GetFirstKeyframe()) + "+" +
                  std::to_string(s.bone2->GetKeyframeDuration());
        c.Initialize(s.project.get(), s.bone2);
        c.InitialClickAndPivotWorld(VS_Vector(50, 0, 0), VS_Vector(0, 0, 0), 0, VS_Matrix::CreateIdentity());
        CGraphicOps ops;
        for (int i = 0; i < moves; ++i)
            c.MoveHandle(ops, VS_Vector(float(Real(-90, 90)), float(Real(-90, 90)), 0));
        c.Finalize(context);
        break;
    }
    case 5:
    case 6:
    {
        // The rotate tool: the rotation handle turned (with or without Shift snapping), or the pivot moved
        // (with Shift only the key at the frame), on the peg or on its element.
        int const frame = Int(5, 20);
        bool const onElement = Int(0, 1) == 1;
        AS_DopeSheetLevelObj* level = onElement ? static_cast<AS_DopeSheetLevelObj*>(s.element) : s.peg;
        SelectLevel(s, level, frame);
        Keys const keys(Int(0, 1) == 1);
        int const handle = kind == 5 ? 2 : 1;
        m_last += std::string(onElement ? " element" : " peg") + " handle " + std::to_string(handle) +
                  " at " + std::to_string(frame);
        DC_InteractiveRotatePegCommand c(s.settings.get());
        c.SetSelectedHandle(handle);
        c.Initialize(s.project.get(), level);
        c.SetPivotPosition(VS_Vector(0, 0, 0));
        c.SetHandlePosition(VS_Vector(100, 0, 0));
        CGraphicOps ops;
        for (int i = 0; i < moves; ++i)
        {
            VS_Vector p(float(Real(-90, 90)), float(Real(-90, 90)), 0);
            c.MoveHandle(ops, p, PL_Keyboard::Flags(true).IsShiftPressed());
        }
        c.Finalize(context);
        break;
    }
    case 7:
    {
        // The rotate tool with Alt: a rotated peg or element moved by its pivot while a child is dragged.
        int const frame = Int(5, 20);
        bool const onElement = Int(0, 1) == 1;
        AS_DopeSheetLevelObj* level = onElement ? static_cast<AS_DopeSheetLevelObj*>(s.element) : s.peg;
        SelectLevel(s, level, frame);
        m_last +=
            std::string(onElement ? " element" : " peg") + " through a child at " + std::to_string(frame);
        DC_InteractiveRotatePegCommand c(s.settings.get());
        c.Initialize(s.project.get(), level);
        c.SetDraggedElement(s.element);
        c.SetStartPoint(VS_Vector(float(Real(0, 100)), float(Real(0, 100)), 0));
        CGraphicOps ops;
        for (int i = 0; i < moves; ++i)
        {
            VS_Vector p(float(Real(-2, 2)), float(Real(-2, 2)), 0);
            c.MoveHandle(ops, p, false);
        }
        c.Finalize(context);
        break;
    }
    case 8:
    {
        // The select tool on the element's peg ghost: the ghost moved, or with Alt the element by its ghost.
        SelectLevel(s, s.peg, Int(5, 20));
        bool const moveElement = Int(0, 1) == 1;
        m_last += moveElement ? " element by its ghost" : " ghost";
        DC_InteractiveSelectPegCommand c(s.settings.get(), moveElement, s.element);
        c.Initialize(s.project.get(), s.peg);
        for (int i = 0; i < moves; ++i)
            c.ChangePosition(C3DPoint(float(Real(-9, 9)), float(Real(-9, 9)), float(Real(-9, 9))));
        c.Finalize(context);
        break;
    }
    default:
    {
        DC_InteractiveShadowCommand c(s.settings.get(), s.dropShadow);
        c.Initialize(s.project.get(), s.dropShadow);
        for (int i = 0; i < moves; ++i)
            c.Transform(GR_Vector2d(Real(-2, 2), Real(-2, 2)), GR_Vector2d(Real(-2, 2), Real(-2, 2)),
                        GR_Point2d(Real(-9, 9), Real(-9, 9)));
        c.Finalize(context);
        break;
    }
    }
    std::size_t const added = s.Undo().GetUndoCount() - before;
    // A drag leaves at most one step.
    EXPECT_LE(added, 1u);
    return added;
}

std::size_t Steps::Run(Staging& s)
{
    AS_DopeSheetId const scene = s.scene->GetDopeSheetId();
    switch (Int(0, 8))
    {
    case 0:
    case 1:
        return Peg(s);
    case 2:
    {
        DC_UpdateCameraCommand::stCAMERA_DATA_t d;
        d.offsetEW = Real(-5, 5);
        d.value = Real(1, 170);
        d.duration = Int(0, 12);
        d.start = Int(0, 5);
        d.flag = Int(0, 1) == 1;
        d.name = UT_String(Int(0, 1) ? "P" : "Cam2");
        d.function = s.camera->GetFOVFunction()->Duplicate(true);
        int type = Int(0, 10);
        // The restore types are reached through undo of their forward types.
        if (type == DC_UpdateCameraCommand::CAMERA_DURATION_RESTORE ||
            type == DC_UpdateCameraCommand::CAMERA_START_DURATION_RESTORE)
            type = DC_UpdateCameraCommand::CAMERA_DURATION;
        DC_UpdateCameraCommand c(s.project.get(), s.camera->GetLevelId(),
                                 DC_UpdateCameraCommand::enCameraDataType(type), std::move(d), scene);
        return Execute(s, c, c.GetLabel());
    }
    case 3:
    {
        DC_UpdateElementCommand::stElementData_t d;
        d.offsetEW = Real(-5, 5);
        d.value = Real(-3, 3);
        d.flag = Int(0, 1) == 1;
        d.name = UT_String(Int(0, 1) ? "b2" : "Leg");
        DC_UpdateElementCommand c(s.project.get(), s.element->GetLevelId(),
                                  DC_UpdateElementCommand::enElementDataType(Int(0, 19)), d, scene);
        return Execute(s, c, c.GetLabel());
    }
    case 4:
    {
        using B = DC_UpdateBoneCommand;
        int const type = Int(0, 25);
        if (type == B::BONE_TIMING_RESTORE || type == B::BONE_STRETCH_RESTORE ||
            type == B::BONE_REMOVE_KEYFRAMES_RESTORE || type == B::BONE_RESET_RESTORE)
            return 0;
        B::stBoneData_t d;
        d.restingPosX = Real(-20, 20);
        d.restingValue = Real(10, 90);
        d.value = Int(1, 4);
        d.start = Int(0, 6);
        d.duration = Int(2, 12);
        d.influenceRadiusWidth = Real(1, 100);
        d.name = UT_String(Int(0, 1) ? "S" : "Shin");
        AS_BoneLevelObj* bone = Int(0, 1) ? s.bone1 : s.bone2;
        if ((type == B::BONE_LOOP || type == B::BONE_START_DURATION_LOOP || type == B::BONE_TIMING ||
             type == B::BONE_STRETCH) &&
            bone->GetKeyframeDuration() <= 1)
            return 0;
        if (type == B::BONE_ROTATION_FN)
            d.rotationFn = Keyed(bone->GetRotationAngle());
        if (type == B::BONE_LENGTH_FN)
            d.lengthFn = Keyed(bone->GetLength());
        if (type == B::BONE_POSITION_X_FN)
            d.positionXFn = Keyed(bone->GetPositionX());
        if (type == B::BONE_POSITION_Y_FN)
            d.positionYFn = Keyed(bone->GetPositionY());
        B c(s.project.get(), bone->GetLevelId(), B::enBoneDataType(type), std::move(d), scene);
        return Execute(s, c, c.GetLabel());
    }
    case 5:
    {
        DC_UpdateSplineCommand::unSplineData_t d;
        d.frame = Int(10, 14);
        d.value = Real(-90, 90);
        d.remove = Int(0, 3) == 0;
        d.position = C3DPoint(float(Real(-9, 9)), float(Real(-9, 9)), 0);
        d.ewValue = Real(0.5, 2);
        d.nsValue = Real(0.5, 2);
        DC_UpdateSplineCommand c(s.project.get(), s.peg->GetLevelId(),
                                 DC_UpdateSplineCommand::enSplineDataType(Int(0, 4)), d, scene);
        return Execute(s, c, c.GetLabel());
    }
    case 6:
    {
        int const frame = Int(0, 19);
        if (Int(0, 1))
        {
            DC_AddColorTransformPointCommand c(s.project.get(), s.settings.get(),
                                               s.colourTransform->GetLevelId(), frame, scene);
            return Execute(s, c, DC_ScenePlanning::Label("Add CT KeyFrame"));
        }
        DC_DeleteColorTransformPointCommand c(s.project.get(), s.settings.get(),
                                              s.colourTransform->GetLevelId(), frame, scene);
        return Execute(s, c, DC_ScenePlanning::Label("Remove CT KeyFrame"));
    }
    case 7:
    {
        FX_UpdateDropShadowCommand::DropShadowData d;
        d.originX = Real(-5, 5);
        d.xAxisY = Real(-1, 1);
        d.alpha = Int(0, 255);
        d.color = static_cast<std::uint32_t>(Int(0, 0xFFFFFF));
        d.hideElements = Int(0, 1) == 1;
        FX_UpdateDropShadowCommand c(s.project.get(), s.dropShadow->GetLevelId(),
                                     FX_UpdateDropShadowCommand::enDSDataType(Int(0, 9)), d, scene);
        return Execute(s, c, DC_ScenePlanning::Label("Change Drop Shadow"));
    }
    default:
        return Drag(s);
    }
}

// The stored bytes once every loop has been asked for, as the views ask all the time: a loop on a level of
// one frame or less switches itself off when asked, not when it is set.
std::vector<unsigned char> Settled(Staging& s)
{
    for (AS_PegLevelBase* peg :
         {static_cast<AS_PegLevelBase*>(s.peg), static_cast<AS_PegLevelBase*>(s.skeleton),
          static_cast<AS_PegLevelBase*>(s.element)})
        peg->GetLoopFlag();
    s.bone1->GetLoopFlag();
    s.bone2->GetLoopFlag();
    return s.Bytes();
}

// Runs the first `length` actions of the seed; an empty string when undo and redo of all of them hold.
std::string Check(unsigned seed, int length)
{
    Staging s;
    s.peg->GetPegRotationAngle()->MakeKeyPoint(2, 20, false, 0, true);
    Steps steps(seed);
    // The stored bytes after each recorded step, the start first.
    std::vector<std::vector<unsigned char>> states{Settled(s)};
    std::vector<std::string> actions;
    for (int i = 0; i < length; ++i)
    {
        std::size_t const added = steps.Run(s);
        if (added != 0)
        {
            states.push_back(Settled(s));
            actions.push_back(steps.m_last);
        }
        else if (Settled(s) != states.back())
            return "unrecorded change by " + steps.m_last + ": " +
                   staging_test::FirstDifference(Settled(s), states.back());
        if (s.Undo().GetUndoCount() != states.size() - 1)
            return "undo steps lost after " + steps.m_last;
    }
    for (std::size_t k = states.size() - 1; k > 0; --k)
    {
        if (!s.Undo().Undo())
            return "undo list ended early";
        if (Settled(s) != states[k - 1])
            return "undo of " + actions[k - 1] + ": " +
                   staging_test::FirstDifference(Settled(s), states[k - 1]);
    }
    for (std::size_t k = 1; k < states.size(); ++k)
    {
        if (!s.Undo().Redo())
            return "redo list ended early";
        if (Settled(s) != states[k])
            return "redo of " + actions[k - 1] + ": " + staging_test::FirstDifference(Settled(s), states[k]);
    }
    return {};
}

} // namespace

TEST(RandomSequences, UndoAllAndRedoAllGiveTheStoredBytesBack)
{
    int const length = 30;
    for (unsigned seed = 1; seed <= 100; ++seed)
    {
        std::string const failure = Check(seed, length);
        if (failure.empty())
            continue;
        int shortest = length;
        while (shortest > 1 && !Check(seed, shortest - 1).empty())
            --shortest;
        ADD_FAILURE() << "seed " << seed << " fails after " << shortest
                      << " actions: " << Check(seed, shortest);
    }
}

} // namespace random_sequences_test
