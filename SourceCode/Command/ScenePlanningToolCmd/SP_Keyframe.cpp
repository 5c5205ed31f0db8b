#include "SP_Keyframe.h"

#include "AS_CellIteratorObservable.h"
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
} // namespace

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
