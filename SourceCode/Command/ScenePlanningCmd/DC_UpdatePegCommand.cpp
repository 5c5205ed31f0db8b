#include "DC_UpdatePegCommand.h"

#include "AS_CommonPegLevel.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_DopeSheetNotif.h"
#include "AS_PegLevelBase.h"
#include "C3DFunction.h"
#include "CAnimationSetObj.h"
#include "CCatmullCurve.h"
#include "CFunctionBase.h"
#include "DC_LevelTiming.h"

#include <algorithm>

namespace
{

using DC_ScenePlanning::Label;

using DC_LevelTiming::Trunc;

DC_LevelTiming::Change TimingChange(DC_UpdatePegCommand::stPegData_t const& d)
{
    DC_LevelTiming::Change change;
    change.start = d.start;
    change.duration = d.duration;
    change.value = d.value;
    change.value2 = d.value2;
    change.loopType = d.loopType;
    change.flag = d.flag;
    change.flag2 = d.flag2;
    return change;
}

AS_CommonPegLevel* Common(AS_PegLevelBase& peg)
{
    return dynamic_cast<AS_CommonPegLevel*>(peg.GetCommonPegLevel());
}

void AdjustVelocity(AS_PegLevelBase& peg)
{
    if (AS_CommonPegLevel* common = Common(peg))
        common->adjustVelocity(true);
}

template <class F> F* Duplicate(F* function)
{
    return function ? function->Duplicate(true) : nullptr;
}

C3DFunction* Undiscretized(C3DFunction* function)
{
    if (function)
        function->ClearDiscretization();
    return function;
}

// The level's seven functions taken out of their boxes first and then destroyed: setting a box relinks the
// functions of the others, which must not meet one already destroyed.
void DestroyAllFunctions(AS_PegLevelBase& peg)
{
    CFunctionBase* functions[] = {peg.GetPegRotationAngle(), peg.GetPegSkewingAngle(), peg.GetPegScaleEW(),
                                  peg.GetPegScaleNS(), peg.GetPegVelocity()};
    C3DFunction* paths[] = {peg.GetPegMotionPath(), peg.GetPegPivotPoint()};
    peg.SetPegRotationAngle(nullptr);
    peg.SetPegSkewingAngle(nullptr);
    peg.SetPegScaleEW(nullptr);
    peg.SetPegScaleNS(nullptr);
    peg.SetPegVelocity(nullptr);
    peg.SetPegMotionPath(nullptr);
    peg.SetPegPivotPoint(nullptr);
    for (CFunctionBase* f : functions)
        delete f;
    for (C3DFunction* f : paths)
        delete f;
}

short Short(int frames)
{
    return static_cast<short>(std::clamp(frames, -32768, 32767));
}

} // namespace

DC_UpdatePegCommand::DC_UpdatePegCommand(CAnimationSetObj* project, DopeSheetLevelId const& level,
                                         enPegDataType type, stPegData_t data, AS_DopeSheetId const& scene)
    : m_type(type), m_data(data), m_levelId(level), m_project(project), m_context(scene)
{
}

DC_UpdatePegCommand::~DC_UpdatePegCommand()
{
    if (m_executed)
        return;
    delete m_data.function;
    delete m_data.pathFunction;
    delete m_data.motionPathFn;
    delete m_data.pivotFn;
    delete m_data.rotationFn;
    delete m_data.skewFn;
    delete m_data.scaleEWFn;
    delete m_data.scaleNSFn;
    delete m_data.velocityFn;
}

void DC_UpdatePegCommand::ClearFunctions()
{
    m_data.function = nullptr;
    m_data.pathFunction = nullptr;
    m_data.motionPathFn = nullptr;
    m_data.pivotFn = nullptr;
    m_data.rotationFn = nullptr;
    m_data.skewFn = nullptr;
    m_data.scaleEWFn = nullptr;
    m_data.scaleNSFn = nullptr;
    m_data.velocityFn = nullptr;
}

int DC_UpdatePegCommand::GetSize()
{
    int size = static_cast<int>(sizeof(*this));
    for (CFunctionBase* f : {m_data.function, m_data.rotationFn, m_data.skewFn, m_data.scaleEWFn,
                             m_data.scaleNSFn, m_data.velocityFn})
        if (f)
            size += f->GetSize();
    for (C3DFunction* f : {m_data.pathFunction, m_data.motionPathFn, m_data.pivotFn})
        if (f)
            size += f->GetSize();
    return size;
}

void DC_UpdatePegCommand::RestoreContext()
{
    DC_ScenePlanning::RestoreScene(m_project, m_context);
}

UT_String DC_UpdatePegCommand::GetLabel() const
{
    switch (m_type)
    {
    case PEG_OFFSET:
        return Label("Move Peg");
    case PEG_LOOP:
        return Label("Loop Peg");
    case PEG_LOOP_TYPE:
        return Label("Change Loop Type");
    case PEG_LOOP_VALUE:
        return Label("Change Loop");
    case PEG_EXTEND:
    case PEG_EXTEND_RESTORE:
        return Label("Extend Peg");
    case PEG_ROTATION_FN:
    case PEG_ROTATION_FN_RESTORE:
    case PEG_STATIC_ROTATION:
        return Label("Rotate Peg");
    case PEG_SKEW_FN:
    case PEG_SKEW_FN_RESTORE:
    case PEG_STATIC_SKEW:
        return Label("Shear Peg");
    case PEG_SCALE_NS_FN:
    case PEG_SCALE_EW_FN:
    case PEG_SCALE_NS_FN_RESTORE:
    case PEG_SCALE_EW_FN_RESTORE:
    case PEG_STATIC_SCALE_EW:
    case PEG_STATIC_SCALE_NS:
        return Label("Scale Peg");
    case PEG_VELOCITY_FN:
        return Label("Change Velocity");
    case PEG_PIVOT_FN:
    case PEG_PIVOT_FN_RESTORE:
        return Label("Move Pivot Point");
    case PEG_MOTION_FN:
    case PEG_MOTION_FN_RESTORE:
        return Label("Change Motion");
    case PEG_TRANSFORM_FNS:
    case PEG_TRANSFORM_FNS_RESTORE:
        return Label("Transform");
    case PEG_PROPORTIONAL:
        return Label("Keep Proportions");
    case PEG_PIVOT_APPLIES_TO_SCALING:
        return Label("Change Pivot Type");
    case PEG_GROUP_ON_EXPORT:
        return Label("Group on export");
    case PEG_ADD_COMPOSITE:
        return Label("Add composite for export group");
    case PEG_EXPOSURE:
    case PEG_EXPOSURE_RESTORE:
        return Label("Add/Remove Exposure");
    case PEG_CONSTANT_Z:
        return Label("Peg Constant Z");
    case PEG_ORIENT_TO_PATH:
        return Label("Rotation oriented to path");
    default:
        return UT_String();
    }
}

void DC_UpdatePegCommand::BackupAllFunctions(stPegData_t& data, AS_PegLevelBase* level)
{
    if (!level)
        return;
    data.motionPathFn = Undiscretized(Duplicate(level->GetPegMotionPath()));
    data.pivotFn = Undiscretized(Duplicate(level->GetPegPivotPoint()));
    data.rotationFn = Duplicate(level->GetPegRotationAngle());
    data.skewFn = Duplicate(level->GetPegSkewingAngle());
    data.scaleEWFn = Duplicate(level->GetPegScaleEW());
    data.scaleNSFn = Duplicate(level->GetPegScaleNS());
    data.velocityFn = Duplicate(level->GetPegVelocity());
}

void DC_UpdatePegCommand::BackupVeloFunction(stPegData_t& data, AS_PegLevelBase* level)
{
    if (level)
        data.velocityFn = Duplicate(level->GetPegVelocity());
}

void DC_UpdatePegCommand::makePegDirty(AS_PegLevelBase& level)
{
    if (auto* curve = dynamic_cast<CCatmullCurve*>(level.GetPegMotionPath()))
        curve->MakeDirty();
}

void DC_UpdatePegCommand::RestoreAllFunctions(AS_PegLevelBase& peg)
{
    delete peg.GetPegRotationAngle();
    peg.SetPegRotationAngle(m_data.rotationFn);
    delete peg.GetPegSkewingAngle();
    peg.SetPegSkewingAngle(m_data.skewFn);
    delete peg.GetPegScaleEW();
    peg.SetPegScaleEW(m_data.scaleEWFn);
    delete peg.GetPegScaleNS();
    peg.SetPegScaleNS(m_data.scaleNSFn);
    delete peg.GetPegVelocity();
    peg.SetPegVelocity(m_data.velocityFn);
    delete peg.GetPegMotionPath();
    peg.SetPegMotionPath(m_data.motionPathFn);
    delete peg.GetPegPivotPoint();
    peg.SetPegPivotPoint(m_data.pivotFn);
}

void DC_UpdatePegCommand::RestoreVeloFunction(AS_PegLevelBase& peg)
{
    delete peg.GetPegVelocity();
    peg.SetPegVelocity(m_data.velocityFn);
}

DC_UpdatePegCommand* DC_UpdatePegCommand::GetReverseCommand()
{
    return BuildReverse(dynamic_cast<AS_PegLevelBase*>(DC_ScenePlanning::FindLevel(m_project, m_levelId)));
}

DC_UpdatePegCommand* DC_UpdatePegCommand::BuildReverse(AS_PegLevelBase* peg)
{
    stPegData_t data;
    data.noSnap = m_data.noSnap;
    enPegDataType type = m_type;
    if (!peg)
        return new DC_UpdatePegCommand(m_project, m_levelId, PEG_NOTHING, data, m_context.GetSceneId());
    auto const timing = [&](bool withSet)
    {
        data.start = peg->GetFirstKeyframe();
        data.duration = peg->GetKeyframeDuration();
        data.flag3 = peg->GetLoopFlag();
        data.loopType = peg->GetLoopType();
        data.value = peg->GetLoopValue();
        data.flag = m_data.flag;
        data.flag2 = m_data.flag2;
        data.value2 = m_data.value2;
        if (withSet)
            BackupAllFunctions(data, peg);
    };
    switch (m_type)
    {
    case PEG_OFFSET:
        data.offsetEW = peg->GetOffsetEW();
        data.offsetNS = peg->GetOffsetNS();
        data.offsetFB = peg->GetOffsetFB();
        break;
    case PEG_LOOP:
        data.flag = peg->GetLoopFlag();
        break;
    case PEG_LOOP_TYPE:
        data.loopType = peg->GetLoopType();
        break;
    case PEG_LOOP_VALUE:
        data.value = peg->GetLoopValue();
        break;
    case PEG_EXTEND:
        type = PEG_EXTEND_RESTORE;
        data.duration = peg->GetKeyframeDuration();
        BackupAllFunctions(data, peg);
        break;
    case PEG_EXTEND_RESTORE:
        type = PEG_EXTEND;
        data.duration = peg->GetKeyframeDuration();
        break;
    case PEG_ROTATION_FN:
    case PEG_ROTATION_FN_RESTORE:
        type = PEG_ROTATION_FN_RESTORE;
        data.function = peg->GetPegRotationAngle();
        break;
    case PEG_SKEW_FN:
    case PEG_SKEW_FN_RESTORE:
        type = PEG_SKEW_FN_RESTORE;
        data.function = peg->GetPegSkewingAngle();
        break;
    case PEG_SCALE_NS_FN:
    case PEG_SCALE_NS_FN_RESTORE:
        type = PEG_SCALE_NS_FN_RESTORE;
        data.function = peg->GetPegScaleNS();
        BackupVeloFunction(data, peg);
        break;
    case PEG_SCALE_EW_FN:
    case PEG_SCALE_EW_FN_RESTORE:
        type = PEG_SCALE_EW_FN_RESTORE;
        data.function = peg->GetPegScaleEW();
        data.flag = peg->GetProportionalScaling();
        // A change that replaces the north-south function hands the replaced one to its inverse.
        if (m_data.flag || m_data.scaleNSFn)
            data.scaleNSFn = peg->GetPegScaleNS();
        BackupVeloFunction(data, peg);
        break;
    case PEG_VELOCITY_FN:
        data.function = peg->GetPegVelocity();
        break;
    case PEG_PIVOT_FN:
    case PEG_PIVOT_FN_RESTORE:
        type = PEG_PIVOT_FN_RESTORE;
        data.pathFunction = Undiscretized(peg->GetPegPivotPoint());
        break;
    case PEG_MOTION_FN:
    case PEG_MOTION_FN_RESTORE:
        type = PEG_MOTION_FN_RESTORE;
        data.pathFunction = Undiscretized(peg->GetPegMotionPath());
        BackupVeloFunction(data, peg);
        break;
    case PEG_TRANSFORM_FNS:
    case PEG_TRANSFORM_FNS_RESTORE:
        type = PEG_TRANSFORM_FNS_RESTORE;
        data.flag = peg->GetProportionalScaling();
        data.motionPathFn = Undiscretized(peg->GetPegMotionPath());
        data.rotationFn = peg->GetPegRotationAngle();
        data.skewFn = peg->GetPegSkewingAngle();
        data.scaleEWFn = peg->GetPegScaleEW();
        data.scaleNSFn = peg->GetPegScaleNS();
        BackupVeloFunction(data, peg);
        break;
    case PEG_STATIC_SCALE_EW:
        data.value = peg->GetPegStaticScaleEW();
        break;
    case PEG_STATIC_SCALE_NS:
        data.value = peg->GetPegStaticScaleNS();
        break;
    case PEG_STATIC_ROTATION:
        data.value = peg->GetPegStaticRotation();
        break;
    case PEG_STATIC_SKEW:
        data.value = peg->GetPegStaticSkewing();
        break;
    case PEG_PROPORTIONAL:
        // The inverse puts back exactly what the change touches: the switch, the static east-west scale and,
        // when the change replaces it, the north-south function itself (which a peg that already scales
        // proportionally may hold apart from the east-west one).
        data.flag2 = true;
        data.flag3 = peg->GetProportionalScaling();
        data.value = peg->GetPegStaticScaleEW();
        if ((!m_data.flag2 && m_data.flag) || (m_data.flag2 && m_data.scaleNSFn))
            data.scaleNSFn = peg->GetPegScaleNS();
        break;
    case PEG_TIMING:
        type = PEG_TIMING_RESTORE;
        timing(true);
        break;
    case PEG_TIMING_RESTORE:
        type = PEG_TIMING;
        timing(false);
        break;
    case PEG_START_DURATION:
        data.start = peg->GetFirstKeyframe();
        data.duration = peg->GetKeyframeDuration();
        break;
    case PEG_START_DURATION_LOOP:
        data.start = peg->GetFirstKeyframe();
        data.duration = peg->GetKeyframeDuration();
        data.flag3 = peg->GetLoopFlag();
        data.loopType = peg->GetLoopType();
        data.value = peg->GetLoopValue();
        break;
    case PEG_PIVOT_APPLIES_TO_SCALING:
        data.flag = peg->GetPivotAppliesToScaling();
        break;
    case PEG_RESET:
        type = PEG_RESET_RESTORE;
        data.value = peg->GetPegStaticRotation();
        data.value2 = peg->GetPegStaticSkewing();
        data.staticScaleEW = peg->GetPegStaticScaleEW();
        data.staticScaleNS = peg->GetPegStaticScaleNS();
        data.offsetEW = peg->GetOffsetEW();
        data.offsetNS = peg->GetOffsetNS();
        data.offsetFB = peg->GetOffsetFB();
        data.flag = peg->IsVelocityScalingLinked();
        data.flag2 = peg->GetPivotAppliesToScaling();
        data.duration = peg->GetProportionalScaling() ? 1 : 0;
        data.start = peg->GetKeyframeDuration();
        data.frame = peg->GetFirstKeyframe();
        // A loop does not outlive the empty keyframe range the reset leaves, so the restore brings it back.
        data.flag3 = peg->GetLoopFlag();
        BackupAllFunctions(data, peg);
        break;
    case PEG_RESET_RESTORE:
        type = PEG_RESET;
        break;
    case PEG_REMOVE_KEYFRAMES:
        type = PEG_REMOVE_KEYFRAMES_RESTORE;
        data.start = peg->GetKeyframeDuration();
        data.frame = peg->GetFirstKeyframe();
        data.flag3 = peg->GetLoopFlag();
        BackupAllFunctions(data, peg);
        break;
    case PEG_REMOVE_KEYFRAMES_RESTORE:
        type = PEG_REMOVE_KEYFRAMES;
        break;
    case PEG_CLEAR_KEYS:
    case PEG_RESTORE_FUNCTIONS:
        type = m_type == PEG_CLEAR_KEYS ? PEG_RESTORE_FUNCTIONS : PEG_CLEAR_KEYS;
        data.frame = m_data.frame;
        data.flag = m_data.flag;
        data.flag2 = m_data.flag2;
        data.flag3 = m_data.flag3;
        if (m_type == PEG_CLEAR_KEYS)
            BackupAllFunctions(data, peg);
        break;
    case PEG_GROUP_ON_EXPORT:
        data.flag = peg->GetGroupOnExport();
        break;
    case PEG_ADD_COMPOSITE:
        data.flag = peg->GetAddCompositeForGroup();
        break;
    case PEG_EXPOSURE:
    case PEG_EXPOSURE_RESTORE:
        type = PEG_EXPOSURE_RESTORE;
        data.duration = peg->GetFirstKeyframe();
        data.start = peg->GetKeyframeDuration();
        BackupAllFunctions(data, peg);
        break;
    case PEG_CONSTANT_Z:
    {
        auto const* curve = dynamic_cast<CCatmullCurve const*>(peg->GetPegMotionPath());
        data.flag = curve && curve->IsConstantZ();
        break;
    }
    case PEG_STRETCH:
    case PEG_STRETCH_RESTORE:
        type = PEG_STRETCH_RESTORE;
        timing(true);
        break;
    case PEG_ORIENT_TO_PATH:
        data.flag = peg->IsRotationOrientedToPath();
        break;
    default:
        break;
    }
    return new DC_UpdatePegCommand(m_project, m_levelId, type, data, m_context.GetSceneId());
}

UT_Command* DC_UpdatePegCommand::Execute()
{
    m_executed = true;
    AS_DopeSheetLevelObj* level = DC_ScenePlanning::FindLevel(m_project, m_levelId);
    auto* peg = dynamic_cast<AS_PegLevelBase*>(level);
    DC_UpdatePegCommand* inverse = BuildReverse(peg);
    if (!peg)
    {
        // Nothing to change: the record's functions stay this command's to destroy.
        m_executed = false;
        return inverse;
    }
    Apply(*peg);
    int kind = AS_DopeSheetUpdateData::ePegChanged;
    if (m_type == PEG_PIVOT_FN || m_type == PEG_PIVOT_APPLIES_TO_SCALING)
        kind = 35;
    else if (m_type == PEG_MOTION_FN)
        kind = AS_DopeSheetUpdateData::eSplinePoint;
    DC_ScenePlanning::Notify(m_project, level, kind);
    return inverse;
}

void DC_UpdatePegCommand::Apply(AS_PegLevelBase& peg)
{
    stPegData_t const& d = m_data;
    auto const setSnapped = [&](enSPFunctionType kind, auto&& set, bool adjust)
    {
        bool const snap = peg.ShouldSnapLastFrame(kind);
        set();
        if (adjust)
            AdjustVelocity(peg);
        if (snap && !d.noSnap)
            peg.SnapLastFrame(kind);
    };
    // The north-south function an east-west change replaces went to the inverse (BuildReverse).
    auto const copyEWToNS = [&]
    {
        if (d.scaleNSFn)
            peg.SetPegScaleNS(d.scaleNSFn);
        else if (d.flag)
            peg.SetPegScaleNS(Duplicate(peg.GetPegScaleEW()));
    };
    switch (m_type)
    {
    case PEG_OFFSET:
        peg.SetOffsetEW(d.offsetEW);
        peg.SetOffsetNS(d.offsetNS);
        peg.SetOffsetFB(d.offsetFB);
        break;
    case PEG_LOOP:
        peg.SetLoopFlag(d.flag);
        break;
    case PEG_LOOP_TYPE:
        peg.SetLoopType(d.loopType);
        break;
    case PEG_LOOP_VALUE:
        peg.SetLoopValue(Trunc(d.value));
        break;
    case PEG_EXTEND:
        Extend(peg);
        break;
    case PEG_EXTEND_RESTORE:
        peg.SetKeyframeDuration(d.duration);
        RestoreAllFunctions(peg);
        break;
    case PEG_ROTATION_FN:
        setSnapped(
            SPFunctionRotation, [&] { peg.SetPegRotationAngle(d.function); }, false);
        break;
    case PEG_SKEW_FN:
        setSnapped(
            SPFunctionSkew, [&] { peg.SetPegSkewingAngle(d.function); }, false);
        break;
    case PEG_SCALE_NS_FN:
        setSnapped(
            SPFunctionScaleNS, [&] { peg.SetPegScaleNS(d.function); }, true);
        break;
    case PEG_SCALE_EW_FN:
        setSnapped(
            SPFunctionScaleEW, [&] { peg.SetPegScaleEW(d.function); }, true);
        copyEWToNS();
        break;
    case PEG_VELOCITY_FN:
        peg.SetPegVelocity(d.function);
        AdjustVelocity(peg);
        if (C3DFunction* path = peg.GetPegMotionPath())
            path->MakeDirty();
        break;
    case PEG_PIVOT_FN:
        setSnapped(
            SPFunctionPivot, [&] { peg.SetPegPivotPoint(d.pathFunction); }, false);
        break;
    case PEG_ROTATION_FN_RESTORE:
        peg.SetPegRotationAngle(d.function);
        break;
    case PEG_SKEW_FN_RESTORE:
        peg.SetPegSkewingAngle(d.function);
        break;
    case PEG_SCALE_NS_FN_RESTORE:
        RestoreVeloFunction(peg);
        peg.SetPegScaleNS(d.function);
        break;
    case PEG_SCALE_EW_FN_RESTORE:
        RestoreVeloFunction(peg);
        peg.SetPegScaleEW(d.function);
        copyEWToNS();
        break;
    case PEG_PIVOT_FN_RESTORE:
        peg.SetPegPivotPoint(d.pathFunction);
        break;
    case PEG_MOTION_FN:
        setSnapped(
            SPFunctionMotionPath, [&] { peg.SetPegMotionPath(d.pathFunction); }, true);
        break;
    case PEG_MOTION_FN_RESTORE:
        RestoreVeloFunction(peg);
        peg.SetPegMotionPath(d.pathFunction);
        break;
    case PEG_TRANSFORM_FNS:
    {
        peg.SetProportionalScaling(d.flag);
        enSPFunctionType const kinds[] = {SPFunctionMotionPath, SPFunctionRotation, SPFunctionSkew,
                                          SPFunctionScaleNS, SPFunctionScaleEW};
        bool snap[5];
        for (int i = 0; i < 5; ++i)
            snap[i] = peg.ShouldSnapLastFrame(kinds[i]);
        peg.SetPegMotionPath(d.motionPathFn);
        peg.SetPegRotationAngle(d.rotationFn);
        peg.SetPegSkewingAngle(d.skewFn);
        peg.SetPegScaleEW(d.scaleEWFn);
        peg.SetPegScaleNS(d.scaleNSFn);
        if (!d.noSnap)
            for (int i = 0; i < 5; ++i)
                if (snap[i])
                    peg.SnapLastFrame(kinds[i]);
        AdjustVelocity(peg);
        break;
    }
    case PEG_TRANSFORM_FNS_RESTORE:
    {
        peg.SetProportionalScaling(d.flag);
        peg.SetPegMotionPath(d.motionPathFn);
        peg.SetPegRotationAngle(d.rotationFn);
        peg.SetPegSkewingAngle(d.skewFn);
        peg.SetPegScaleEW(d.scaleEWFn);
        peg.SetPegScaleNS(d.scaleNSFn);
        RestoreVeloFunction(peg);
        break;
    }
    case PEG_STATIC_SCALE_EW:
        peg.SetPegStaticScaleEW(d.value);
        if (peg.GetProportionalScaling())
            peg.SetPegStaticScaleNS(d.value);
        break;
    case PEG_STATIC_SCALE_NS:
        peg.SetPegStaticScaleNS(d.value);
        if (peg.GetProportionalScaling())
            peg.SetPegStaticScaleEW(d.value);
        break;
    case PEG_STATIC_ROTATION:
        peg.SetPegStaticRotation(d.value);
        break;
    case PEG_STATIC_SKEW:
        peg.SetPegStaticSkewing(d.value);
        break;
    case PEG_PROPORTIONAL:
        if (d.flag2)
        {
            // An inverse: the switch, the static scale and the north-south function as they were.
            peg.SetProportionalScaling(d.flag3);
            peg.SetPegStaticScaleEW(d.value);
            if (d.scaleNSFn && d.scaleNSFn != peg.GetPegScaleNS())
                peg.SetPegScaleNS(d.scaleNSFn);
            break;
        }
        peg.SetProportionalScaling(d.flag);
        if (d.flag)
        {
            peg.SetPegStaticScaleEW(peg.GetPegStaticScaleNS());
            // The replaced function went to the inverse.
            peg.SetPegScaleNS(Duplicate(peg.GetPegScaleEW()));
        }
        else
            peg.SetPegStaticScaleEW(d.value);
        break;
    case PEG_TIMING:
        Timing(peg);
        break;
    case PEG_TIMING_RESTORE:
    case PEG_STRETCH_RESTORE:
        RestoreTiming(peg);
        break;
    case PEG_START_DURATION:
        peg.SetFirstkeyframe(d.start);
        peg.SetKeyframeDuration(d.duration);
        break;
    case PEG_START_DURATION_LOOP:
        peg.SetFirstkeyframe(d.start);
        peg.SetKeyframeDuration(d.duration);
        peg.SetLoopFlag(d.flag3);
        peg.SetLoopType(d.loopType);
        peg.SetLoopValue(Trunc(d.value));
        break;
    case PEG_PIVOT_APPLIES_TO_SCALING:
        peg.SetPivotAppliesToScaling(d.flag);
        break;
    case PEG_RESET:
        Reset(peg);
        break;
    case PEG_RESET_RESTORE:
        RestoreReset(peg);
        break;
    case PEG_REMOVE_KEYFRAMES:
        DestroyAllFunctions(peg);
        if (AS_CommonPegLevel* common = Common(peg))
            common->InitializePegCommon(0, true, false);
        peg.SetFirstkeyframe(0);
        break;
    case PEG_REMOVE_KEYFRAMES_RESTORE:
        if (AS_CommonPegLevel* common = Common(peg))
            common->InitializePegCommon(d.start, false, false);
        peg.SetFirstkeyframe(d.frame);
        RestoreAllFunctions(peg);
        if (d.flag3)
            peg.SetLoopFlag(true);
        break;
    case PEG_CLEAR_KEYS:
        ClearKeys(peg);
        break;
    case PEG_RESTORE_FUNCTIONS:
        RestoreAllFunctions(peg);
        break;
    case PEG_GROUP_ON_EXPORT:
        peg.SetGroupOnExport(d.flag);
        break;
    case PEG_ADD_COMPOSITE:
        peg.SetAddCompositeForGroup(d.flag);
        break;
    case PEG_EXPOSURE:
        Exposure(peg);
        break;
    case PEG_EXPOSURE_RESTORE:
        RestoreAllFunctions(peg);
        peg.SetFirstkeyframe(d.duration);
        peg.SetKeyframeDuration(d.start);
        break;
    case PEG_CONSTANT_Z:
        if (auto* curve = dynamic_cast<CCatmullCurve*>(peg.GetPegMotionPath()))
            curve->SetConstantZ(d.flag);
        break;
    case PEG_STRETCH:
        Stretch(peg);
        break;
    case PEG_ORIENT_TO_PATH:
        peg.SetRotationOrientedToPath(d.flag);
        break;
    default:
        break;
    }
}

void DC_UpdatePegCommand::Extend(AS_PegLevelBase& peg)
{
    int const d = m_data.duration;
    if (peg.GetLoopFlag())
    {
        peg.ChangeLoopTypeToFixedLength();
        peg.SetLoopValue(d);
        return;
    }
    peg.SetKeyframeDuration(d);
    for (CFunctionBase* f :
         {peg.GetPegRotationAngle(), peg.GetPegSkewingAngle(), peg.GetPegScaleEW(), peg.GetPegScaleNS()})
        if (f)
            f->ExtendDuration(Short(d), false);
    if (CFunctionBase* velocity = peg.GetPegVelocity())
        velocity->ExtendDurationAndScale(Short(d), false);
    for (C3DFunction* f : {peg.GetPegMotionPath(), peg.GetPegPivotPoint()})
        if (f)
            f->ExtendDuration(Short(d), false);
}

void DC_UpdatePegCommand::Timing(AS_PegLevelBase& peg)
{
    stPegData_t const& d = m_data;
    DC_LevelTiming::ApplyTiming(
        peg, TimingChange(d),
        [&](int shift)
        {
            if (AS_CommonPegLevel* common = Common(peg))
                common->shiftAllKeyFrames(shift);
        },
        [&](int frames)
        {
            short const duration = Short(frames);
            for (CFunctionBase* f : {peg.GetPegRotationAngle(), peg.GetPegSkewingAngle(), peg.GetPegScaleEW(),
                                     peg.GetPegScaleNS()})
                if (f)
                    f->ChangeDuration(duration, false, d.flag, d.flag2);
            if (CFunctionBase* velocity = peg.GetPegVelocity())
                velocity->ChangeDuration(duration, true, d.flag, d.flag2);
            for (C3DFunction* f : {peg.GetPegMotionPath(), peg.GetPegPivotPoint()})
                if (f)
                    f->ChangeDuration(duration, d.flag, d.flag2);
        });
    makePegDirty(peg);
}

void DC_UpdatePegCommand::RestoreTiming(AS_PegLevelBase& peg)
{
    stPegData_t const& d = m_data;
    peg.SetLoopFlag(false);
    peg.SetFirstkeyframe(d.start);
    peg.SetKeyframeDuration(d.duration);
    RestoreAllFunctions(peg);
    peg.SetLoopType(d.loopType);
    peg.SetLoopValue(Trunc(d.value));
    peg.SetLoopFlag(d.flag3);
}

void DC_UpdatePegCommand::Exposure(AS_PegLevelBase& peg)
{
    int const f = m_data.frame;
    int d = m_data.duration;
    int rel = f - peg.GetFirstKeyframe();
    bool const atLast = peg.GetLastKeyframe() == f;
    if (rel < 0)
    {
        peg.SetFirstkeyframe(std::max(peg.GetFirstKeyframe() + d, f));
        if (d < 0)
        {
            int const oldD = d;
            int const oldRel = rel;
            d = std::min(oldD - oldRel, 0);
            rel = std::min(oldRel - oldD, 0);
        }
    }
    if (rel < 0 || d == 0)
        return;
    int const duration = peg.GetKeyframeDuration();
    if (duration > rel)
    {
        auto const step = [&](auto* function)
        {
            if (!function)
                return;
            int k = d > 0 ? 1 : 0;
            if (!atLast && function->IsKeyPoint(rel) && !function->IsKeyPoint(rel + 1))
                k = 1;
            function->OffsetPoints(rel + k, d);
        };
        step(peg.GetPegMotionPath());
        step(peg.GetPegPivotPoint());
        step(peg.GetPegScaleEW());
        step(peg.GetPegScaleNS());
        step(peg.GetPegSkewingAngle());
        step(peg.GetPegRotationAngle());
        step(peg.GetPegVelocity());
        int const newDuration = std::max(duration + d, rel);
        if (peg.GetLoopFlag())
        {
            peg.ChangeLoopTypeToFixedLength();
            peg.SetLoopValue(peg.GetLoopValue() + newDuration - duration);
        }
        peg.SetKeyframeDuration(newDuration);
        if (AS_CommonPegLevel* common = Common(peg))
            common->ResequenceFunctions(newDuration, true);
    }
    else if (peg.GetKeyframeRange() > rel && peg.GetLoopFlag())
    {
        peg.ChangeLoopTypeToFixedLength();
        peg.SetLoopValue(std::max(d + peg.GetLoopValue(), peg.GetKeyframeDuration()));
    }
}

void DC_UpdatePegCommand::Stretch(AS_PegLevelBase& peg)
{
    DC_LevelTiming::ApplyStretch(peg, TimingChange(m_data),
                                 [&](double factor, int relative)
                                 {
                                     for (CFunctionBase* f :
                                          {peg.GetPegRotationAngle(), peg.GetPegSkewingAngle(),
                                           peg.GetPegScaleEW(), peg.GetPegScaleNS(), peg.GetPegVelocity()})
                                         if (f && f->GetPointList() && !f->GetPointList()->empty())
                                             f->StretchDuration(factor, relative);
                                     for (C3DFunction* f : {peg.GetPegMotionPath(), peg.GetPegPivotPoint()})
                                         if (f && !f->GetPointList().empty())
                                             f->StretchDuration(factor, relative);
                                 });
    makePegDirty(peg);
}

void DC_UpdatePegCommand::ClearKeys(AS_PegLevelBase& peg)
{
    double const x = m_data.frame - peg.GetFirstKeyframe();
    if (m_data.flag)
        if (C3DFunction* path = peg.GetPegMotionPath())
            path->ClearKeyPoint(x);
    if (m_data.flag2)
        for (CFunctionBase* f : {peg.GetPegRotationAngle(), peg.GetPegSkewingAngle()})
            if (f)
                f->ClearKeyPoint(x);
    if (m_data.flag3)
        for (CFunctionBase* f : {peg.GetPegScaleEW(), peg.GetPegScaleNS()})
            if (f)
                f->ClearKeyPoint(x);
}

void DC_UpdatePegCommand::Reset(AS_PegLevelBase& peg)
{
    DestroyAllFunctions(peg);
    if (AS_CommonPegLevel* common = Common(peg))
        common->InitializePegCommon(0, true, true);
    peg.SetFirstkeyframe(0);
    peg.SetPegStaticRotation(0.0);
    peg.SetPegStaticSkewing(0.0);
    peg.SetPegStaticScaleEW(1.0);
    peg.SetPegStaticScaleNS(1.0);
    peg.SetOffsetEW(0.0);
    peg.SetOffsetNS(0.0);
    peg.SetOffsetFB(0.0);
    peg.SetVelocityScalingLink(false);
    peg.SetPivotAppliesToScaling(false);
    peg.SetProportionalScaling(false);
}

void DC_UpdatePegCommand::RestoreReset(AS_PegLevelBase& peg)
{
    stPegData_t const& d = m_data;
    if (AS_CommonPegLevel* common = Common(peg))
        common->InitializePegCommon(d.start, false, true);
    peg.SetFirstkeyframe(d.frame);
    RestoreAllFunctions(peg);
    peg.SetPegStaticRotation(d.value);
    peg.SetPegStaticSkewing(d.value2);
    peg.SetPegStaticScaleEW(d.staticScaleEW);
    peg.SetPegStaticScaleNS(d.staticScaleNS);
    peg.SetOffsetEW(d.offsetEW);
    peg.SetOffsetNS(d.offsetNS);
    peg.SetOffsetFB(d.offsetFB);
    peg.SetVelocityScalingLink(d.flag);
    peg.SetPivotAppliesToScaling(d.flag2);
    peg.SetProportionalScaling(d.duration != 0);
    if (d.flag3)
        peg.SetLoopFlag(true);
}

DC_UpdatePegCommand* DC_UpdatePegCommand::fixPegStartNDuration(AS_PegLevelBase* level, int f,
                                                               CAnimationSetObj* project)
{
    if (!level)
        return nullptr;
    int const D = level->GetKeyframeDuration();
    DC_LevelTiming::RangeFix const fix =
        DC_LevelTiming::PlanRangeFix(level->GetFirstKeyframe(), D, level->GetLoopFlag(), f);
    stPegData_t data;
    data.start = fix.start;
    data.duration = fix.duration;
    enPegDataType type;
    switch (fix.kind)
    {
    case DC_LevelTiming::RangeFix::eNone:
        return nullptr;
    case DC_LevelTiming::RangeFix::eTiming:
        type = PEG_TIMING;
        data.value = fix.duration;
        data.loopType = Keyframe::LoopFixedLength;
        data.value2 = fix.shift;
        data.flag = false;
        data.flag2 = true;
        break;
    case DC_LevelTiming::RangeFix::eStartDurationLoop:
        type = PEG_START_DURATION_LOOP;
        data.flag3 = false;
        data.loopType = Keyframe::LoopFixedLength;
        data.value = D;
        break;
    case DC_LevelTiming::RangeFix::eStartDuration:
    default:
        type = PEG_START_DURATION;
        break;
    }
    DC_UpdatePegCommand command(project, level->GetLevelId(), type, data,
                                DC_ScenePlanning::CurrentSceneId(project));
    return static_cast<DC_UpdatePegCommand*>(command.Execute());
}
