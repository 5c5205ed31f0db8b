// Keys set from the timeline on the selected rows' transforms over the selected frames: the functions the
// current scene-planning tool works on, all four without one; one undo step of the inverses.

#include "AS_BaseLevelElement.h"
#include "AS_BoneLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_PegLevelBase.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DC_UpdateBoneCommand.h"
#include "DC_UpdateElementCommand.h"
#include "DC_UpdatePegCommand.h"
#include "PR_Preferences.h"
#include "SP_Keyframe.h"
#include "SP_ScenePlanningToolManager.h"
#include "TL_VelmarLayerList.h"
#include "UT_ComplexCommand.h"
#include "UT_UndoRedoManager.h"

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
