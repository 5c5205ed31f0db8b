// Keys set from the timeline on the selected rows' transforms over the selected frames: the functions the
// current scene-planning tool works on, all four without one; one undo step of the inverses.

#include "AS_BaseLevelElement.h"
#include "AS_BoneLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_EffectLevel.h"
#include "AS_PegLevelBase.h"
#include "AS_PegLevelObj.h"
#include "C3DFunction.h"
#include "CAnimationSetObj.h"
#include "CCatmullCurve.h"
#include "CDopeSheetObj.h"
#include "CFunctionBase.h"
#include "DC_EffectCommands.h"
#include "DC_UpdateBoneCommand.h"
#include "DC_UpdateElementCommand.h"
#include "DC_UpdatePegCommand.h"
#include "FX_Effects.h"
#include "PR_Preferences.h"
#include "SP_Keyframe.h"
#include "SP_ScenePlanningToolManager.h"
#include "TL_VelmarLayerList.h"
#include "UT_ComplexCommand.h"
#include "UT_UndoRedoManager.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace
{
// Copies of a bone's four functions, which the keyframe operations change and hand to the bone.
std::map<enSPFunctionType, CFunctionBase*> BoneFunctions(AS_BoneLevelObj* bone)
{
    std::map<enSPFunctionType, CFunctionBase*> functions;
    auto add = [&functions](int kind, CFunctionBase* function)
    {
        if (function != nullptr)
            functions[static_cast<enSPFunctionType>(kind)] = function->Duplicate(true);
    };
    add(SPFunctionRotation, bone->GetRotationAngle());
    add(9, bone->GetPositionX());
    add(10, bone->GetPositionY());
    add(11, bone->GetLength());
    return functions;
}

// The copies nobody took: the operation gave up before handing them over.
void Discard(std::map<enSPFunctionType, CFunctionBase*>& functions)
{
    for (auto& entry : functions)
        delete entry.second;
    functions.clear();
}

// Keys or unkeys a colour-transform effect at each frame from first to last, its inverses into the group.
// The effect's first and last frames always hold a key, so they are never touched. Any other effect has
// nothing keyed from here; answers whether the level was an effect at all.
template <class Command>
bool KeyColourTransform(CAnimationSetObj* set, SPO_SettingsMgr* settings, AS_DopeSheetLevelObj* level,
                        int first, int last, UT_ComplexCommand& group)
{
    auto* effect = dynamic_cast<AS_EffectLevel*>(level);
    if (effect == nullptr)
        return false;
    if (dynamic_cast<FX_ColorTransform*>(effect->GetEffect()) == nullptr || set == nullptr ||
        set->GetCurrentDopeSheet() == nullptr)
        return true;
    int const start = effect->FirstFrame();
    int const end = start + effect->GetFunctionDuration() - 1;
    AS_DopeSheetId const scene = set->GetCurrentDopeSheet()->GetDopeSheetId();
    for (int frame = std::max(first, start + 1); frame <= last && frame < end; ++frame)
    {
        Command command(set, settings, level->GetLevelId(), frame - start, scene);
        if (UT_Command* inverse = command.Execute())
            group.AddCommand(inverse);
    }
    return true;
}
} // namespace

void TL_VelmarLayerList::GetFunctionFlags(bool& motion, bool& rotation, bool& scale, bool& skew) const
{
    motion = rotation = scale = skew = true;
    if (m_toolManager != nullptr)
        m_toolManager->HintApplyOnFunction(motion, scale, rotation, skew);
}

void TL_VelmarLayerList::AddKeyframe()
{
    AS_CompositionOrder* order = Order();
    std::vector<int> const rows = ListedIndexes(true, true, false, false);
    if (EditedScene() == nullptr || order == nullptr || rows.empty())
        return;
    bool motion = true;
    bool rotation = true;
    bool scale = true;
    bool skew = true;
    GetFunctionFlags(motion, rotation, scale, skew);
    TL_Selection const saved = GetSelection();
    auto group = std::make_unique<UT_ComplexCommand>();
    bool const byLevel = m_cellIterator->IsByLevel();
    int const first = byLevel ? m_cellIterator->GetCurrentFrame() : m_cellIterator->GetTopFrame();
    int const last = byLevel ? m_cellIterator->GetCurrentFrame() : m_cellIterator->GetBottomFrame();
    bool const constant = PR_Preferences::GetInstance()->m_createConstantKeyFrame;
    for (int index : rows)
    {
        if (index >= order->GetSize() || order->GetLevelPtr(static_cast<unsigned int>(index)) == nullptr)
            continue;
        if (KeyColourTransform<DC_AddColorTransformPointCommand>(
                m_set, m_settings, order->GetLevelPtr(static_cast<unsigned int>(index)), first, last, *group))
            continue;
        if (auto* bone = dynamic_cast<AS_BoneLevelObj*>(order->GetLevelPtr(static_cast<unsigned int>(index))))
        {
            std::map<enSPFunctionType, CFunctionBase*> functions = BoneFunctions(bone);
            if (UT_ComplexCommand* keys =
                    SP_Keyframe::AddKeyFrame(first, last, index, true, false, false, functions, constant))
                group->AddCommand(keys);
            else
                Discard(functions);
            continue;
        }
        // A level without a transform gives nothing to record.
        if (UT_ComplexCommand* keys = SP_Keyframe::AddKeyFrame(first, last, index, true, false, false, motion,
                                                               rotation, scale, skew, false, false, constant))
            group->AddCommand(keys);
    }
    if (!group->IsEmpty())
        m_set->GetUndoRedoManager()->AddUndo(group.release(), UT_String(tr("Add Keyframe")));
    SetSelection(saved);
    MarkForUpdate(true);
}

namespace
{
bool HasKeyedTransform(AS_DopeSheetLevelObj const* level)
{
    switch (level != nullptr ? level->GetLevelType().GetType() : AS_DopeSheetLevelType::eUnused6)
    {
    case AS_DopeSheetLevelType::ePeg:
    case AS_DopeSheetLevelType::eSkeleton:
    case AS_DopeSheetLevelType::eBone:
    case AS_DopeSheetLevelType::eVectorDrawing:
    case AS_DopeSheetLevelType::eBitmapDrawing:
    case AS_DopeSheetLevelType::eMedia:
        return true;
    default:
        return false;
    }
}
} // namespace

bool TL_VelmarLayerList::CanKeyListedRows(bool removing) const
{
    AS_CompositionOrder* order = Order();
    if (EditedScene() == nullptr || order == nullptr)
        return false;
    for (int index : ListedIndexes(!removing, true, false, false))
    {
        AS_DopeSheetLevelObj* level =
            index < order->GetSize() ? order->GetLevelPtr(static_cast<unsigned int>(index)) : nullptr;
        if (HasKeyedTransform(level))
            return true;
        if (auto* effect = dynamic_cast<AS_EffectLevel*>(level))
            if (dynamic_cast<FX_ColorTransform*>(effect->GetEffect()) != nullptr)
                return true;
    }
    return false;
}

void TL_VelmarLayerList::RunOnListedTransforms(UT_String const& label, bool reset)
{
    AS_CompositionOrder* order = Order();
    CDopeSheetObj* scene = EditedScene();
    if (order == nullptr || scene == nullptr)
        return;
    TL_Selection const saved = GetSelection();
    UT_ComplexCommand group;
    AS_DopeSheetId const sceneId = scene->GetDopeSheetId();
    for (int index : ListedIndexes(true, true, false, false))
    {
        AS_DopeSheetLevelObj* level =
            index < order->GetSize() ? order->GetLevelPtr(static_cast<unsigned int>(index)) : nullptr;
        if (!HasKeyedTransform(level))
            continue;
        DopeSheetLevelId const id = level->GetLevelId();
        if (reset && dynamic_cast<AS_BaseLevelElement*>(level) != nullptr)
        {
            group.AddCommand(new DC_UpdatePegCommand(m_set, id, DC_UpdatePegCommand::PEG_RESET,
                                                     DC_UpdatePegCommand::stPegData_t(), sceneId));
            group.AddCommand(
                new DC_UpdateElementCommand(m_set, id, DC_UpdateElementCommand::ELEMENT_ROTATION_PIVOT,
                                            DC_UpdateElementCommand::stElementData_t(), sceneId));
            group.AddCommand(
                new DC_UpdateElementCommand(m_set, id, DC_UpdateElementCommand::ELEMENT_SCALING_PIVOT,
                                            DC_UpdateElementCommand::stElementData_t(), sceneId));
        }
        else if (dynamic_cast<AS_PegLevelBase*>(level) != nullptr)
            group.AddCommand(new DC_UpdatePegCommand(
                m_set, id, reset ? DC_UpdatePegCommand::PEG_RESET : DC_UpdatePegCommand::PEG_REMOVE_KEYFRAMES,
                DC_UpdatePegCommand::stPegData_t(), sceneId));
        else if (dynamic_cast<AS_BoneLevelObj*>(level) != nullptr)
            group.AddCommand(new DC_UpdateBoneCommand(m_set, id,
                                                      reset ? DC_UpdateBoneCommand::BONE_RESET
                                                            : DC_UpdateBoneCommand::BONE_REMOVE_KEYFRAMES,
                                                      DC_UpdateBoneCommand::stBoneData_t(), sceneId));
    }
    Execute(group, label);
    SetSelection(saved);
    MarkForUpdate(true);
}

void TL_VelmarLayerList::RemoveAllKeyframes()
{
    RunOnListedTransforms(UT_String(tr("Remove All Keyframes")), false);
}

void TL_VelmarLayerList::ResetSelectedElement()
{
    RunOnListedTransforms(UT_String(tr("Reset")), true);
}

void TL_VelmarLayerList::RemoveKeyframe()
{
    AS_CompositionOrder* order = Order();
    std::vector<int> const rows = ListedIndexes(false, true, false, false);
    if (EditedScene() == nullptr || order == nullptr || rows.empty())
        return;
    bool motion = true;
    bool rotation = true;
    bool scale = true;
    bool skew = true;
    GetFunctionFlags(motion, rotation, scale, skew);
    TL_Selection const saved = GetSelection();
    auto group = std::make_unique<UT_ComplexCommand>();
    // A whole-level selection covers the levels' whole range here, so every key of the rows can go at once.
    int const first = m_cellIterator->GetTopFrame();
    int const last = m_cellIterator->GetBottomFrame();
    for (int index : rows)
    {
        if (index >= order->GetSize() || order->GetLevelPtr(static_cast<unsigned int>(index)) == nullptr)
            continue;
        // An effect's keys are its own frames: a whole-level selection means the current frame for them.
        int const current = m_cellIterator->GetCurrentFrame();
        bool const byLevel = m_cellIterator->IsByLevel();
        if (KeyColourTransform<DC_DeleteColorTransformPointCommand>(
                m_set, m_settings, order->GetLevelPtr(static_cast<unsigned int>(index)),
                byLevel ? current : first, byLevel ? current : last, *group))
            continue;
        if (auto* bone = dynamic_cast<AS_BoneLevelObj*>(order->GetLevelPtr(static_cast<unsigned int>(index))))
        {
            std::map<enSPFunctionType, CFunctionBase*> functions = BoneFunctions(bone);
            if (UT_ComplexCommand* keys = SP_Keyframe::DeleteKeyframe(first, last, index, functions))
                group->AddCommand(keys);
            else
                Discard(functions);
            continue;
        }
        if (UT_ComplexCommand* keys =
                SP_Keyframe::DeleteKeyframe(first, last, index, motion, rotation, scale, skew, true, true))
            group->AddCommand(keys);
    }
    if (!group->IsEmpty())
        m_set->GetUndoRedoManager()->AddUndo(group.release(), UT_String("Remove Keyframe"));
    SetSelection(saved);
    MarkForUpdate(true);
}

void TL_VelmarLayerList::UniformKeyframe(bool before, bool after)
{
    AS_CompositionOrder* order = Order();
    std::vector<int> const rows = ListedIndexes(false, true, false, false);
    if (EditedScene() == nullptr || order == nullptr || rows.empty())
        return;
    auto group = std::make_unique<UT_ComplexCommand>();
    bool motion = true;
    bool rotation = true;
    bool scale = true;
    bool skew = true;
    GetFunctionFlags(motion, rotation, scale, skew);
    TL_Selection const saved = GetSelection();
    int const frame = m_cellIterator->GetCurrentFrame();
    for (int index : rows)
        if (UT_ComplexCommand* keys =
                SP_Keyframe::UniformKeyframe(frame, index, before, after, motion, rotation, scale))
            group->AddCommand(keys);
    if (!group->IsEmpty())
        m_set->GetUndoRedoManager()->AddUndo(group.release(), UT_String("Uniform Keyframe"));
    SetSelection(saved);
    MarkForUpdate(true);
}

void TL_VelmarLayerList::OnSetConstantKeyframe(bool constant)
{
    AS_CompositionOrder* order = Order();
    std::vector<int> const rows = ListedIndexes(true, true, false, false);
    if (EditedScene() == nullptr || order == nullptr || rows.empty())
        return;
    TL_Selection const saved = GetSelection();
    UT_ComplexCommand group;
    for (int index : rows)
    {
        AS_DopeSheetLevelObj* level =
            index < order->GetSize() ? order->GetLevelPtr(static_cast<unsigned int>(index)) : nullptr;
        if (HasKeyedTransform(level))
            SetConstantKeyframe(level->GetLevelId(), constant, group);
    }
    Execute(group, UT_String(tr("Toggle constant interval")));
    SetSelection(saved);
    MarkForUpdate(true);
}

void TL_VelmarLayerList::SetConstantKeyframe(DopeSheetLevelId const& id, bool constant,
                                             UT_ComplexCommand& group)
{
    AS_CompositionOrder* order = Order();
    int const index = order != nullptr ? order->GetIdxFromLevelId(id) : -1;
    if (index < 0)
        return;
    AS_DopeSheetLevelObj* level = order->GetLevelPtr(static_cast<unsigned int>(index));
    auto* peg = dynamic_cast<AS_PegLevelBase*>(level);
    if (peg == nullptr)
    {
        if (auto* bone = dynamic_cast<AS_BoneLevelObj*>(level))
            SP_Keyframe::SetConstantInterval(bone,
                                             m_cellIterator->GetCurrentFrame() - bone->GetFirstKeyframe(),
                                             constant, true, true, true, true, &group);
        return;
    }
    bool motion = true;
    bool rotation = true;
    bool scale = true;
    bool skew = true;
    GetFunctionFlags(motion, rotation, scale, skew);
    int const frame = m_cellIterator->GetCurrentFrame() - peg->GetFirstKeyframe();
    SP_Keyframe::SetConstantInterval(peg, frame, constant, motion, rotation, scale, skew, &group);
}

namespace
{
// The velocity of a level's transform when it has a segment to shape, else null.
CFunctionBase* EasedVelocity(AS_DopeSheetLevelObj* level)
{
    auto* peg = dynamic_cast<AS_PegLevelBase*>(level);
    CFunctionBase* velocity = peg != nullptr ? peg->GetPegVelocity() : nullptr;
    CFunctionBase::PointList const* points = velocity != nullptr ? velocity->GetPointList() : nullptr;
    return points != nullptr && points->size() >= 2 && velocity->AllowReshape() ? velocity : nullptr;
}

// The number of the key that starts the segment holding a frame (counted from the first keyframe); before the
// first key it is the first segment, from the last key on the last one.
short SegmentAt(CFunctionBase::PointList const& points, double frame)
{
    std::size_t index = 0;
    while (index + 2 < points.size() && points[index + 1]->Frame() <= frame)
        ++index;
    return points[index]->m_pointNumber;
}

// The function editor's Ease In/Out preset.
constexpr short kEaseInOut = 1;
} // namespace

bool TL_VelmarLayerList::CanEaseListedRows() const
{
    AS_CompositionOrder* order = Order();
    if (EditedScene() == nullptr || order == nullptr)
        return false;
    for (int index : ListedIndexes(true, true, false, false))
        if (index < order->GetSize() && EasedVelocity(order->GetLevelPtr(static_cast<unsigned int>(index))))
            return true;
    return false;
}

void TL_VelmarLayerList::EaseKeyframe()
{
    AS_CompositionOrder* order = Order();
    CDopeSheetObj* scene = EditedScene();
    std::vector<int> const rows = ListedIndexes(true, true, false, false);
    if (order == nullptr || scene == nullptr || rows.empty())
        return;
    TL_Selection const saved = GetSelection();
    auto group = std::make_unique<UT_ComplexCommand>();
    for (int index : rows)
    {
        AS_DopeSheetLevelObj* level =
            index < order->GetSize() ? order->GetLevelPtr(static_cast<unsigned int>(index)) : nullptr;
        CFunctionBase* velocity = EasedVelocity(level);
        if (velocity == nullptr)
            continue;
        auto* peg = dynamic_cast<AS_PegLevelBase*>(level);
        DC_UpdatePegCommand::stPegData_t data;
        data.function = velocity->Duplicate(true);
        double const frame = m_cellIterator->GetCurrentFrame() - peg->GetFirstKeyframe();
        data.function->ReshapeOneSegment(SegmentAt(*data.function->GetPointList(), frame), kEaseInOut);
        DC_UpdatePegCommand command(m_set, level->GetLevelId(), DC_UpdatePegCommand::PEG_VELOCITY_FN, data,
                                    scene->GetDopeSheetId());
        if (UT_Command* inverse = command.Execute())
            group->AddCommand(inverse);
    }
    if (!group->IsEmpty())
        m_set->GetUndoRedoManager()->AddUndo(group.release(), UT_String(tr("Ease In/Out")));
    SetSelection(saved);
    MarkForUpdate(true);
}

void TL_VelmarLayerList::OnSetConstantZ(bool constantZ)
{
    AS_CompositionOrder* order = Order();
    CDopeSheetObj* scene = EditedScene();
    std::vector<int> const rows = ListedIndexes(true, false, false, false);
    if (order == nullptr || scene == nullptr || rows.empty())
        return;
    TL_Selection const saved = GetSelection();
    auto group = std::make_unique<UT_ComplexCommand>();
    auto pegAt = [order](int index)
    {
        return index < order->GetSize()
                   ? dynamic_cast<AS_PegLevelObj*>(order->GetLevelPtr(static_cast<unsigned int>(index)))
                   : nullptr;
    };
    // The action flips the first peg's state and gives that state to every listed peg.
    if (AS_PegLevelObj* first = pegAt(rows.front()))
        if (auto const* curve = dynamic_cast<CCatmullCurve const*>(first->GetPegMotionPath()))
            constantZ = !curve->IsConstantZ();
    for (int index : rows)
        if (AS_PegLevelObj* peg = pegAt(index))
        {
            DC_UpdatePegCommand::stPegData_t data;
            data.flag = constantZ;
            DC_UpdatePegCommand command(m_set, peg->GetLevelId(), DC_UpdatePegCommand::PEG_CONSTANT_Z, data,
                                        scene->GetDopeSheetId());
            if (UT_Command* inverse = command.Execute())
                group->AddCommand(inverse);
        }
    if (group->IsEmpty())
        return;
    m_set->GetUndoRedoManager()->AddUndo(group.release(), UT_String("Set Constant Z"));
    SetSelection(saved);
}

void TL_VelmarLayerList::AddDefaultKeyframe()
{
    UT_ComplexCommand group;
    std::vector<int> visited;
    AS_CellIterator walk(*m_cellIterator);
    for (bool more = walk.FirstLevel(); more; more = walk.NextLevel())
        if (auto* peg = dynamic_cast<AS_PegLevelObj*>(walk.GetCurrentLevelPtr()))
            AddDefaultKeyframe(group, peg, visited);
    Execute(group, UT_String(tr("Add Default Keyframe")));
}

void TL_VelmarLayerList::AddDefaultKeyframe(UT_ComplexCommand& group, AS_PegLevelObj* peg,
                                            std::vector<int>& visited)
{
    AS_CompositionOrder* order = Order();
    int const index = order != nullptr && peg != nullptr ? order->GetIdxFromLevelId(peg->GetLevelId()) : -1;
    if (index < 0 || std::find(visited.begin(), visited.end(), index) != visited.end())
        return;
    visited.push_back(index);
    AddDefaultKeyframeToPeg(group, peg);
    // Pegs nested under a selected peg take the rest pose too.
    for (int n = 0;; ++n)
    {
        int const child = order->GetChildIndex(index, n, true);
        if (child < 0)
            break;
        if (auto* childPeg =
                dynamic_cast<AS_PegLevelObj*>(order->GetLevelPtr(static_cast<unsigned int>(child))))
            AddDefaultKeyframe(group, childPeg, visited);
    }
}

void TL_VelmarLayerList::AddDefaultKeyframeToPeg(UT_ComplexCommand& group, AS_PegLevelObj* peg)
{
    CDopeSheetObj* scene = EditedScene();
    if (peg == nullptr || scene == nullptr)
        return;
    int const frame = m_cellIterator->GetCurrentFrame();
    int const r = frame - peg->GetFirstKeyframe();
    DC_UpdatePegCommand::stPegData_t data;
    // The record's flag is the peg's proportional scaling for this update, so it keeps its own; a key at the
    // peg's last frame must not be snapped away.
    data.flag = peg->GetProportionalScaling();
    data.noSnap = frame == peg->GetFirstKeyframe() + peg->GetKeyframeDuration() - 1;
    auto keyed = [r](CFunctionBase* source, double value) -> CFunctionBase*
    {
        if (source == nullptr)
            return nullptr;
        CFunctionBase* copy = source->Duplicate(true);
        copy->MakeKeyPoint(r, value, false, 0.0, true);
        return copy;
    };
    if (C3DFunction* path = peg->GetPegMotionPath())
    {
        data.motionPathFn = path->Duplicate(true);
        short number = -1;
        data.motionPathFn->MakeKeyPoint(C3DPoint(0.0f, 0.0f, 0.0f), r, number, true, false, 0.0);
    }
    data.rotationFn = keyed(peg->GetPegRotationAngle(), 0.0);
    data.scaleEWFn = keyed(peg->GetPegScaleEW(), 1.0);
    data.scaleNSFn = keyed(peg->GetPegScaleNS(), 1.0);
    data.skewFn = keyed(peg->GetPegSkewingAngle(), 0.0);
    group.AddCommand(new DC_UpdatePegCommand(m_set, peg->GetLevelId(), DC_UpdatePegCommand::PEG_TRANSFORM_FNS,
                                             data, scene->GetDopeSheetId()));
}
