// Keys set from the timeline on the selected rows' transforms over the selected frames: the functions the
// current scene-planning tool works on, all four without one; one undo step of the inverses.

#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObj.h"
#include "CAnimationSetObj.h"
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
