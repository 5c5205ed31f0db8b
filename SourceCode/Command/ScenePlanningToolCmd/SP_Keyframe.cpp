#include "SP_Keyframe.h"

#include "AS_BoneLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CommonBoneLevel.h"
#include "AS_CommonPegLevel.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetNotif.h"
#include "AS_PegLevelBase.h"
#include "C3DFunction.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CFunctionBase.h"
#include "DC_UpdatePegCommand.h"
#include "PR_Preferences.h"
#include "UT_ComplexCommand.h"

#include <memory>

namespace
{
bool UseLinearSpline()
{
    PR_Preferences const* const prefs = PR_Preferences::GetInstance();
    return prefs && prefs->m_useLinearSpline;
}

bool CreateConstantKeyFrame()
{
    PR_Preferences const* const prefs = PR_Preferences::GetInstance();
    return prefs && prefs->m_createConstantKeyFrame;
}

// A handle that becomes its point: the curve leaves the point flat on that side.
void FlattenRight(CFunctionPoint* point)
{
    if (point)
        if (CUIControlPoint* const handle = point->GetRightControlPoint())
            handle->m_position = point->m_position;
}

void FlattenLeft(CFunctionPoint* point)
{
    if (point)
        if (CUIControlPoint* const handle = point->GetLeftControlPoint())
            handle->m_position = point->m_position;
}

AS_DopeSheetId CurrentSceneId(CAnimationSetObj* project)
{
    CDopeSheetObj* const scene = project ? project->GetCurrentDopeSheet() : nullptr;
    return scene ? scene->GetDopeSheetId() : AS_DopeSheetId();
}

// Runs one update of a peg function and keeps its inverse in the group.
void RunPegUpdate(AS_PegLevelBase* peg, DC_UpdatePegCommand::enPegDataType type,
                  DC_UpdatePegCommand::stPegData_t data, CAnimationSetObj* project, UT_ComplexCommand& group)
{
    auto* const level = dynamic_cast<AS_DopeSheetLevelObj*>(peg);
    if (!level)
        return;
    DC_UpdatePegCommand command(project, level->GetLevelId(), type, data, CurrentSceneId(project));
    if (UT_Command* const inverse = command.Execute())
        group.AddCommand(inverse);
}

void UpdateFunction(AS_PegLevelBase* peg, DC_UpdatePegCommand::enPegDataType type, CFunctionBase* function,
                    bool noSnap, CAnimationSetObj* project, UT_ComplexCommand& group)
{
    DC_UpdatePegCommand::stPegData_t data;
    data.function = function;
    data.flag = false;
    data.noSnap = noSnap;
    RunPegUpdate(peg, type, data, project, group);
}

void UpdatePath(AS_PegLevelBase* peg, DC_UpdatePegCommand::enPegDataType type, C3DFunction* function,
                bool noSnap, CAnimationSetObj* project, UT_ComplexCommand& group)
{
    DC_UpdatePegCommand::stPegData_t data;
    data.pathFunction = function;
    data.noSnap = noSnap;
    RunPegUpdate(peg, type, data, project, group);
}

void KeepInverse(DC_UpdatePegCommand* inverse, UT_ComplexCommand& group)
{
    if (inverse)
        group.AddCommand(inverse);
}

// The level of that kind at a composition index of the current scene; null for another kind or a bad index.
template <class Level> Level* LevelAt(int index)
{
    AS_CompositionOrder* const order = AS_GlobalCellIteratorObservable.GetCompOrder();
    if (!order || index < 0 || index >= order->GetSize())
        return nullptr;
    return dynamic_cast<Level*>(order->GetLevelPtr(static_cast<unsigned int>(index)));
}

// Tells the scene's views that a staged level changed, with the kind of change.
void NotifyLevelChanged(AS_DopeSheetLevelObj* level, AS_DopeSheetUpdateData::enNotifKind kind,
                        CAnimationSetObj* project)
{
    AS_DopeSheetUpdateData data;
    data.m_category = AS_DopeSheetUpdateData::eScenePlanning;
    data.m_kind = kind;
    data.m_level = level;
    if (AS_DopeSheetNotifProxy* const proxy = project->GetDopeSheetNotifProxy())
        proxy->UpdateAllObserver(nullptr, data);
}

AS_PegLevelBase* PegAt(int index)
{
    return LevelAt<AS_PegLevelBase>(index);
}

void NotifyPegChanged(AS_PegLevelBase* peg, CAnimationSetObj* project)
{
    NotifyLevelChanged(dynamic_cast<AS_DopeSheetLevelObj*>(peg), AS_DopeSheetUpdateData::ePegChanged,
                       project);
}

// A key takes a new value with its handles, so the curve's shape around it stays.
void SetKeyValue(CFunctionPoint* point, double value)
{
    double const delta = value - point->m_position.y;
    point->m_position.y = value;
    for (CUIControlPoint* handle : {point->GetLeftControlPoint(), point->GetRightControlPoint()})
        if (handle)
            handle->m_position.y += delta;
}

bool SamePosition(C3DPoint const& a, C3DPoint const& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

AS_BoneLevelObj* BoneAt(int index)
{
    return LevelAt<AS_BoneLevelObj>(index);
}

void NotifyBoneChanged(AS_BoneLevelObj* bone, CAnimationSetObj* project)
{
    NotifyLevelChanged(bone, AS_DopeSheetUpdateData::eFunctionKeys, project);
}

DC_UpdateBoneCommand::stBoneData_t BoneRecord(DC_UpdateBoneCommand::enBoneDataType type,
                                              CFunctionBase* function)
{
    DC_UpdateBoneCommand::stBoneData_t data;
    switch (type)
    {
    case DC_UpdateBoneCommand::BONE_LENGTH_FN:
        data.lengthFn = function;
        break;
    case DC_UpdateBoneCommand::BONE_POSITION_X_FN:
        data.positionXFn = function;
        break;
    case DC_UpdateBoneCommand::BONE_POSITION_Y_FN:
        data.positionYFn = function;
        break;
    default:
        data.rotationFn = function;
        break;
    }
    return data;
}

void RunBoneUpdate(AS_BoneLevelObj* bone, DC_UpdateBoneCommand::enBoneDataType type,
                   DC_UpdateBoneCommand::stBoneData_t const& data, CAnimationSetObj* project,
                   UT_ComplexCommand& group)
{
    DC_UpdateBoneCommand command(project, bone->GetLevelId(), type, data, CurrentSceneId(project));
    if (UT_Command* const inverse = command.Execute())
        group.AddCommand(inverse);
}

void RunTimingUpdate(AS_PegLevelBase* peg, DC_UpdatePegCommand::enPegDataType type,
                     DC_UpdatePegCommand::stPegData_t const& data, CAnimationSetObj* project,
                     UT_ComplexCommand& group)
{
    RunPegUpdate(peg, type, data, project, group);
}
} // namespace

void SP_Keyframe::UniformKeyframeToFunction(CFunctionBase* function, int frame, bool before, bool after)
{
    if (!function)
        return;
    if (!function->IsKeyPoint(frame))
        function->AddPoint(UseLinearSpline(), CreateConstantKeyFrame(), frame, function->ValueAt(frame),
                           true);
    short const k = function->GetKeyPointNumber(frame);
    if (k < 0)
        return;
    double const v = function->GetKeyPoint(k)->m_position.y;
    if (after)
        while (static_cast<std::size_t>(k) + 1 < function->Points().size())
        {
            CFunctionPoint* const next = function->GetKeyPoint(static_cast<short>(k + 1));
            if (next->m_position.y != v)
            {
                SetKeyValue(next, v);
                FlattenLeft(next);
                FlattenRight(function->GetKeyPoint(k));
                break;
            }
            if (static_cast<std::size_t>(k) + 2 == function->Points().size())
                break;
            function->RemovePoint(static_cast<short>(k + 1));
        }
    if (before)
        for (short n = static_cast<short>(function->GetKeyPointNumber(frame) - 1); n >= 0; --n)
        {
            CFunctionPoint* const previous = function->GetKeyPoint(n);
            if (previous->m_position.y != v)
            {
                SetKeyValue(previous, v);
                FlattenRight(previous);
                FlattenLeft(function->GetKeyPoint(static_cast<short>(n + 1)));
                break;
            }
            if (n == 0)
                break;
            function->RemovePoint(n);
        }
}

void SP_Keyframe::UniformKeyframeTo3DFunction(C3DFunction* function, int frame, bool before, bool after)
{
    if (!function)
        return;
    short number = -1;
    if (!function->IsKeyPoint(frame))
        function->AddPoint(false, function->ValueAt(frame, false, nullptr, nullptr), frame, number, true,
                           false, 0.0);
    short const k = function->GetKeyPointNumber(frame);
    C3DFunctionPoint* const key = function->GetFunctionPoint(k);
    if (k < 0 || !key)
        return;
    C3DPoint const v = key->m_position;
    auto const count = [&] { return static_cast<short>(function->GetPointList().size()); };
    if (after)
        while (k + 1 < count())
        {
            C3DFunctionPoint* const next = function->GetFunctionPoint(static_cast<short>(k + 1));
            if (!SamePosition(next->m_position, v))
            {
                // A key free in time only shapes the path: it goes rather than moving.
                if (next->m_lockedInTime)
                {
                    next->m_position = v;
                    function->MakeDirty();
                }
                else
                    function->RemovePoint(static_cast<short>(k + 1));
                break;
            }
            if (k + 2 == count())
                break;
            function->RemovePoint(static_cast<short>(k + 1));
        }
    if (before)
        for (short n = static_cast<short>(function->GetKeyPointNumber(frame) - 1); n >= 0; --n)
        {
            C3DFunctionPoint* const previous = function->GetFunctionPoint(n);
            if (!SamePosition(previous->m_position, v))
            {
                // A key free in time only shapes the path: it goes rather than moving.
                if (previous->m_lockedInTime)
                {
                    previous->m_position = v;
                    function->MakeDirty();
                }
                else
                    function->RemovePoint(n);
                break;
            }
            if (n == 0)
                break;
            function->RemovePoint(n);
        }
}

UT_ComplexCommand* SP_Keyframe::DeleteKeyframe(int from, int to, int index, bool motion, bool rotation,
                                               bool scale, bool skew, bool velocity, bool pivot)
{
    AS_PegLevelBase* const peg = PegAt(index);
    CAnimationSetObj* const project = CAnimationSetObj::s_pAS;
    if (!peg || !project)
        return nullptr;
    int const first = peg->GetFirstKeyframe();
    int const last = peg->GetLastKeyframe();
    if (to < first || last < from)
        return nullptr;
    bool const coversFirst = from <= first && first <= to;
    bool const coversLast = from <= last && last <= to;
    int const r0 = from - first;
    int const r1 = to - first;
    auto group = std::make_unique<UT_ComplexCommand>();

    auto cleared = [&](CFunctionBase* source, DC_UpdatePegCommand::enPegDataType type)
    {
        if (!source)
            return;
        CFunctionBase* const copy = source->Duplicate(true);
        for (int f = r0; f <= r1; ++f)
            copy->ClearKeyPoint(f);
        UpdateFunction(peg, type, copy, false, project, *group);
    };
    auto clearedPath = [&](C3DFunction* source, DC_UpdatePegCommand::enPegDataType type, bool loose)
    {
        if (!source)
            return;
        C3DFunction* const copy = source->Duplicate(true);
        for (int f = r0; f <= r1; ++f)
            copy->ClearKeyPoint(f);
        if (loose)
        {
            int out = 0;
            copy->fixMotionPathLooseKeys(out, first);
        }
        UpdatePath(peg, type, copy, false, project, *group);
    };
    if (motion)
        clearedPath(peg->GetPegMotionPath(), DC_UpdatePegCommand::PEG_MOTION_FN, true);
    if (rotation)
        cleared(peg->GetPegRotationAngle(), DC_UpdatePegCommand::PEG_ROTATION_FN);
    if (scale)
    {
        cleared(peg->GetPegScaleEW(), DC_UpdatePegCommand::PEG_SCALE_EW_FN);
        cleared(peg->GetPegScaleNS(), DC_UpdatePegCommand::PEG_SCALE_NS_FN);
    }
    if (skew)
        cleared(peg->GetPegSkewingAngle(), DC_UpdatePegCommand::PEG_SKEW_FN);
    if (velocity)
        cleared(peg->GetPegVelocity(), DC_UpdatePegCommand::PEG_VELOCITY_FN);
    if (pivot)
        clearedPath(peg->GetPegPivotPoint(), DC_UpdatePegCommand::PEG_PIVOT_FN, false);

    // The level's range follows the keys left: it starts at the first and ends at the last of them.
    auto* const common = dynamic_cast<AS_CommonPegLevel*>(peg->GetCommonPegLevel());
    if (common && (coversFirst || coversLast))
    {
        DC_UpdatePegCommand::stPegData_t data;
        if (coversFirst)
        {
            int const v = common->getRelativeFirstFrameWithKeyFrame(false);
            if (v == -1)
                RunTimingUpdate(peg, DC_UpdatePegCommand::PEG_START_DURATION, data, project, *group);
            else if (v > 0)
            {
                int const n = last - first - v + 1;
                data.start = first + v;
                data.duration = n;
                data.value = n;
                data.loopType = static_cast<Keyframe::LoopTypes_t>(2);
                data.value2 = -v;
                data.flag = false;
                data.flag2 = true;
                RunTimingUpdate(peg, DC_UpdatePegCommand::PEG_TIMING, data, project, *group);
            }
        }
        else
        {
            int const v = common->getRelativeLastFrameWithKeyFrame(false);
            if (v == -1)
                RunTimingUpdate(peg, DC_UpdatePegCommand::PEG_START_DURATION, data, project, *group);
            else if (first + v < last)
            {
                data.start = first;
                data.duration = v + 1;
                RunTimingUpdate(peg, DC_UpdatePegCommand::PEG_START_DURATION, data, project, *group);
            }
        }
    }
    NotifyPegChanged(peg, project);
    return group.release();
}

UT_ComplexCommand* SP_Keyframe::UniformKeyframe(int frame, int index, bool before, bool after, bool motion,
                                                bool rotation, bool scale)
{
    AS_PegLevelBase* const peg = PegAt(index);
    CAnimationSetObj* const project = CAnimationSetObj::s_pAS;
    if (!peg || !project)
        return nullptr;
    int const first = peg->GetFirstKeyframe();
    int const last = peg->GetLastKeyframe();
    if (frame < first || frame > last)
        return nullptr;
    before = before && first < frame;
    after = after && frame < last;
    if (!before && !after)
        return nullptr;
    bool const noSnap = first + peg->GetKeyframeDuration() == frame + 1;
    int const r = frame - first;
    auto group = std::make_unique<UT_ComplexCommand>();
    auto uniform = [&](CFunctionBase* source, DC_UpdatePegCommand::enPegDataType type)
    {
        if (!source)
            return;
        CFunctionBase* const copy = source->Duplicate(true);
        UniformKeyframeToFunction(copy, r, before, after);
        UpdateFunction(peg, type, copy, noSnap, project, *group);
    };
    if (rotation)
        uniform(peg->GetPegRotationAngle(), DC_UpdatePegCommand::PEG_ROTATION_FN);
    if (scale)
    {
        uniform(peg->GetPegScaleEW(), DC_UpdatePegCommand::PEG_SCALE_EW_FN);
        uniform(peg->GetPegScaleNS(), DC_UpdatePegCommand::PEG_SCALE_NS_FN);
    }
    if (motion)
    {
        if (C3DFunction* const path = peg->GetPegMotionPath())
        {
            C3DFunction* const copy = path->Duplicate(true);
            UniformKeyframeTo3DFunction(copy, r, before, after);
            UpdatePath(peg, DC_UpdatePegCommand::PEG_MOTION_FN, copy, noSnap, project, *group);
        }
        // Skew goes with the whole transform only.
        if (scale && rotation)
            uniform(peg->GetPegSkewingAngle(), DC_UpdatePegCommand::PEG_SKEW_FN);
    }
    NotifyPegChanged(peg, project);
    return group.release();
}

void SP_Keyframe::SetConstantInterval(AS_PegLevelBase* peg, int frame, bool constant, bool motion,
                                      bool rotation, bool scale, bool skew, UT_ComplexCommand* group)
{
    auto* const level = dynamic_cast<AS_DopeSheetLevelObj*>(peg);
    CAnimationSetObj* const project = CAnimationSetObj::s_pAS;
    if (!level || !group || !project || frame < 0)
        return;
    AS_DopeSheetId const scene = CurrentSceneId(project);
    auto flagged = [&](CFunctionBase* source, DC_UpdatePegCommand::enPegDataType type)
    {
        CFunctionPoint* const point = source ? source->GetSegmentKeyPoint(frame) : nullptr;
        if (!point || point->m_pointNumber < 0)
            return;
        CFunctionBase* const copy = source->Duplicate(true);
        copy->SetConstantKeyFrame(point->m_pointNumber, constant);
        DC_UpdatePegCommand::stPegData_t data;
        data.function = copy;
        group->AddCommand(new DC_UpdatePegCommand(project, level->GetLevelId(), type, data, scene));
    };
    if (motion)
        if (C3DFunction* const path = peg->GetPegMotionPath())
        {
            C3DFunctionPoint* const point = path->GetSegmentKeyPoint(frame);
            if (point && point->m_pointNumber >= 0)
            {
                C3DFunction* const copy = path->Duplicate(true);
                if (C3DFunctionPoint* const same = copy->GetFunctionPoint(point->m_pointNumber))
                    same->m_constantInterval = constant;
                copy->MakeDirty();
                DC_UpdatePegCommand::stPegData_t data;
                data.pathFunction = copy;
                group->AddCommand(new DC_UpdatePegCommand(project, level->GetLevelId(),
                                                          DC_UpdatePegCommand::PEG_MOTION_FN, data, scene));
            }
        }
    if (rotation)
        flagged(peg->GetPegRotationAngle(), DC_UpdatePegCommand::PEG_ROTATION_FN);
    if (scale)
    {
        flagged(peg->GetPegScaleNS(), DC_UpdatePegCommand::PEG_SCALE_NS_FN);
        flagged(peg->GetPegScaleEW(), DC_UpdatePegCommand::PEG_SCALE_EW_FN);
    }
    if (skew)
        flagged(peg->GetPegSkewingAngle(), DC_UpdatePegCommand::PEG_SKEW_FN);
}

void SP_Keyframe::AddKeyframeToFunction(CFunctionBase* function, int frame, bool left, bool right, bool)
{
    if (!function)
        return;
    bool const linear = UseLinearSpline();
    bool const constantKeys = CreateConstantKeyFrame();
    if (!function->IsKeyPoint(frame))
        function->AddPoint(linear, constantKeys, frame, function->ValueAt(frame), true);
    short const k = function->GetKeyPointNumber(frame);
    if (k < 0)
        return;
    if (right && static_cast<std::size_t>(k) + 1 < function->Points().size())
    {
        CFunctionPoint* const next = function->GetKeyPoint(static_cast<short>(k + 1));
        if (next && next->m_position.x > frame + 1)
        {
            FlattenRight(function->GetKeyPoint(k));
            FlattenLeft(next);
            function->AddPoint(linear, constantKeys, frame + 1, next->m_position.y, true);
            CFunctionPoint* const added = function->GetKeyPoint(static_cast<short>(k + 1));
            FlattenLeft(added);
            FlattenRight(added);
        }
    }
    if (left && k > 0)
    {
        CFunctionPoint* const previous = function->GetKeyPoint(static_cast<short>(k - 1));
        if (previous && previous->m_position.x < frame - 1)
        {
            FlattenLeft(function->GetKeyPoint(k));
            FlattenRight(previous);
            function->AddPoint(linear, constantKeys, frame - 1, previous->m_position.y, true);
            // The key that was k now comes one later; k is the new point.
            CFunctionPoint* const added = function->GetKeyPoint(k);
            FlattenLeft(added);
            FlattenRight(added);
        }
    }
}

void SP_Keyframe::AddKeyframeToFunction(C3DFunction* function, int frame, bool left, bool right,
                                        bool constant)
{
    if (!function)
        return;
    short number = -1;
    if (!function->IsKeyPoint(frame))
        function->AddPoint(constant, function->ValueAt(frame, false, nullptr, nullptr), frame, number, true,
                           false, 0.0);
    short const k = function->GetKeyPointNumber(frame);
    if (k < 0)
        return;
    if (right)
    {
        C3DFunctionPoint* const next = function->GetFunctionPoint(static_cast<short>(k + 1));
        if (next && next->m_frame > frame + 1)
        {
            C3DPoint const position = next->m_position;
            bool const nextConstant = next->m_constantInterval;
            function->AddPoint(nextConstant, position, frame + 1, number, true, false, 0.0);
        }
    }
    if (left && k >= 1)
    {
        C3DFunctionPoint* const previous = function->GetFunctionPoint(static_cast<short>(k - 1));
        if (previous && previous->m_frame < frame - 1)
        {
            C3DPoint const position = previous->m_position;
            bool const previousConstant = previous->m_constantInterval;
            function->AddPoint(previousConstant, position, frame - 1, number, true, false, 0.0);
        }
    }
}

UT_ComplexCommand* SP_Keyframe::AddKeyFrame(int from, int to, int column, bool always, bool left, bool right,
                                            bool motion, bool rotation, bool scale, bool skew, bool velocity,
                                            bool pivot, bool constant)
{
    AS_CellIterator iterator(AS_GlobalCellIteratorObservable);
    iterator.SetSelection(AS_COVisIdx::eAllGroup, from, column, to, column);
    iterator.SetCurrentPos(from, AS_COVisIdx(AS_COVisIdx::eAllGroup, column));
    AS_DopeSheetLevelObj* const level = iterator.GetCurrentLevelPtr();
    auto* const peg = dynamic_cast<AS_PegLevelBase*>(level);
    CAnimationSetObj* const project = CAnimationSetObj::s_pAS;
    if (!peg || !project)
        return nullptr;

    int const first = peg->GetFirstKeyframe();
    int const last = peg->GetLastKeyframe();
    int const end = first + peg->GetKeyframeDuration() - 1;
    bool ends = false;
    if (first >= from)
    {
        left = false;
        ends = true;
    }
    if (to >= last)
    {
        right = false;
        ends = true;
    }
    if (!left && !right && !always)
        return nullptr;

    bool const noSnap = from <= end && end <= to;
    int r0 = from - first;
    int r1 = to - first;
    auto group = std::make_unique<UT_ComplexCommand>();
    if (r0 < 0)
    {
        // The keys begin later: the level's range grows back to the first new key, its keys shifting with it.
        KeepInverse(DC_UpdatePegCommand::fixPegStartNDuration(peg, r0, project), *group);
        r1 -= r0;
        r0 = 0;
    }

    auto keyed = [&](CFunctionBase* source, DC_UpdatePegCommand::enPegDataType type)
    {
        if (!source)
            return;
        CFunctionBase* const copy = source->Duplicate(true);
        for (int f = r0; f <= r1; ++f)
            AddKeyframeToFunction(copy, f, left, right, constant);
        UpdateFunction(peg, type, copy, noSnap, project, *group);
    };
    auto keyedPath = [&](C3DFunction* source, DC_UpdatePegCommand::enPegDataType type)
    {
        if (!source)
            return;
        C3DFunction* const copy = source->Duplicate(true);
        for (int f = r0; f <= r1; ++f)
            AddKeyframeToFunction(copy, f, left, right, constant);
        UpdatePath(peg, type, copy, noSnap, project, *group);
    };
    if (rotation)
        keyed(peg->GetPegRotationAngle(), DC_UpdatePegCommand::PEG_ROTATION_FN);
    if (scale)
    {
        keyed(peg->GetPegScaleEW(), DC_UpdatePegCommand::PEG_SCALE_EW_FN);
        keyed(peg->GetPegScaleNS(), DC_UpdatePegCommand::PEG_SCALE_NS_FN);
    }
    if (motion)
        keyedPath(peg->GetPegMotionPath(), DC_UpdatePegCommand::PEG_MOTION_FN);
    if (skew)
        keyed(peg->GetPegSkewingAngle(), DC_UpdatePegCommand::PEG_SKEW_FN);
    if ((velocity || ends) && peg->GetPegVelocity())
    {
        CFunctionBase* const copy = peg->GetPegVelocity()->Duplicate(true);
        if (velocity)
            AddKeyframeToFunction(copy, r1, left, right, constant);
        if (ends && !UseLinearSpline() && copy->IsKeyPoint(r1))
        {
            short const n = copy->GetKeyPointNumber(r1);
            if (n >= 0)
                copy->ReshapeOneSegment(static_cast<short>(n < 2 ? 0 : n - 1), 1);
        }
        UpdateFunction(peg, DC_UpdatePegCommand::PEG_VELOCITY_FN, copy, noSnap, project, *group);
    }
    if (pivot)
        keyedPath(peg->GetPegPivotPoint(), DC_UpdatePegCommand::PEG_PIVOT_FN);

    KeepInverse(DC_UpdatePegCommand::fixPegStartNDuration(peg, r0, project), *group);
    if (from != to)
        KeepInverse(DC_UpdatePegCommand::fixPegStartNDuration(peg, to - first, project), *group);

    AS_DopeSheetUpdateData data;
    data.m_category = AS_DopeSheetUpdateData::eScenePlanning;
    data.m_kind = AS_DopeSheetUpdateData::ePegChanged;
    data.m_level = level;
    if (AS_DopeSheetNotifProxy* const proxy = project->GetDopeSheetNotifProxy())
        proxy->UpdateAllObserver(nullptr, data);
    return group.release();
}

DC_UpdateBoneCommand::enBoneDataType SP_Keyframe::ConvertBoneFunctionTypeToComandType(enSPFunctionType kind)
{
    switch (static_cast<int>(kind))
    {
    case 9:
        return DC_UpdateBoneCommand::BONE_POSITION_X_FN;
    case 10:
        return DC_UpdateBoneCommand::BONE_POSITION_Y_FN;
    case 11:
        return DC_UpdateBoneCommand::BONE_LENGTH_FN;
    default:
        return DC_UpdateBoneCommand::BONE_ROTATION_FN;
    }
}

UT_ComplexCommand* SP_Keyframe::AddKeyFrame(int from, int to, int index, bool always, bool left, bool right,
                                            std::map<enSPFunctionType, CFunctionBase*>& functions,
                                            bool constant)
{
    AS_BoneLevelObj* const bone = BoneAt(index);
    CAnimationSetObj* const project = CAnimationSetObj::s_pAS;
    if (!bone || !project)
        return nullptr;
    int const first = bone->GetFirstKeyframe();
    left = left && first < from;
    right = right && to < bone->LastFrame();
    if (!left && !right && !always)
        return nullptr;
    auto group = std::make_unique<UT_ComplexCommand>();
    for (auto const& [kind, function] : functions)
    {
        if (!function)
            continue;
        for (int f = from - first; f <= to - first; ++f)
            AddKeyframeToFunction(function, f, left, right, constant);
        DC_UpdateBoneCommand::enBoneDataType const type = ConvertBoneFunctionTypeToComandType(kind);
        RunBoneUpdate(bone, type, BoneRecord(type, function), project, *group);
    }
    if (DC_UpdateBoneCommand* inverse =
            DC_UpdateBoneCommand::fixBoneStartNDuration(bone, from - first, project))
        group->AddCommand(inverse);
    if (from != to)
        if (DC_UpdateBoneCommand* inverse =
                DC_UpdateBoneCommand::fixBoneStartNDuration(bone, to - first, project))
            group->AddCommand(inverse);
    NotifyBoneChanged(bone, project);
    return group.release();
}

UT_ComplexCommand* SP_Keyframe::DeleteKeyframe(int from, int to, int index,
                                               std::map<enSPFunctionType, CFunctionBase*>& functions)
{
    AS_BoneLevelObj* const bone = BoneAt(index);
    CAnimationSetObj* const project = CAnimationSetObj::s_pAS;
    if (!bone || !project)
        return nullptr;
    int const first = bone->GetFirstKeyframe();
    int const last = bone->GetLastKeyframe();
    if (to < first || last < from)
        return nullptr;
    bool const coversFirst = from <= first && first <= to;
    bool const coversLast = from <= last && last <= to;
    auto group = std::make_unique<UT_ComplexCommand>();
    for (auto const& [kind, function] : functions)
    {
        if (!function)
            continue;
        for (int f = from - first; f <= to - first; ++f)
            function->ClearKeyPoint(f);
        DC_UpdateBoneCommand::enBoneDataType const type = ConvertBoneFunctionTypeToComandType(kind);
        RunBoneUpdate(bone, type, BoneRecord(type, function), project, *group);
    }
    // As for pegs: the bone's range follows the keys left.
    AS_CommonBoneLevel* const common = bone->GetCommonBone();
    if (common && (coversFirst || coversLast))
    {
        DC_UpdateBoneCommand::stBoneData_t data;
        int const v = coversFirst ? common->getRelativeFirstFrameWithKeyFrame()
                                  : common->getRelativeLastFrameWithKeyFrame();
        if (v == -1)
            RunBoneUpdate(bone, DC_UpdateBoneCommand::BONE_START_DURATION, data, project, *group);
        else if (coversFirst && v > 0)
        {
            int const n = last - first - v + 1;
            data.start = first + v;
            data.duration = n;
            data.value = n;
            data.loopType = static_cast<Keyframe::LoopTypes_t>(2);
            data.value2 = -v;
            data.flag = false;
            data.flag2 = true;
            RunBoneUpdate(bone, DC_UpdateBoneCommand::BONE_TIMING, data, project, *group);
        }
        else if (!coversFirst && first + v < last)
        {
            data.start = first;
            data.duration = v + 1;
            RunBoneUpdate(bone, DC_UpdateBoneCommand::BONE_START_DURATION, data, project, *group);
        }
    }
    NotifyBoneChanged(bone, project);
    return group.release();
}

void SP_Keyframe::SetConstantInterval(AS_BoneLevelObj* bone, int frame, bool constant, bool positionX,
                                      bool positionY, bool rotation, bool length, UT_ComplexCommand* group)
{
    CAnimationSetObj* const project = CAnimationSetObj::s_pAS;
    if (!bone || !group || !project || frame < 0)
        return;
    auto flagged = [&](CFunctionBase* source, DC_UpdateBoneCommand::enBoneDataType type)
    {
        CFunctionPoint* const point = source ? source->GetSegmentKeyPoint(frame) : nullptr;
        if (!point || point->m_pointNumber < 0)
            return;
        CFunctionBase* const copy = source->Duplicate(true);
        copy->SetConstantKeyFrame(point->m_pointNumber, constant);
        group->AddCommand(new DC_UpdateBoneCommand(project, bone->GetLevelId(), type, BoneRecord(type, copy),
                                                   CurrentSceneId(project)));
    };
    if (positionX)
        flagged(bone->GetPositionX(), DC_UpdateBoneCommand::BONE_POSITION_X_FN);
    if (positionY)
        flagged(bone->GetPositionY(), DC_UpdateBoneCommand::BONE_POSITION_Y_FN);
    if (rotation)
        flagged(bone->GetRotationAngle(), DC_UpdateBoneCommand::BONE_ROTATION_FN);
    if (length)
        flagged(bone->GetLength(), DC_UpdateBoneCommand::BONE_LENGTH_FN);
}
