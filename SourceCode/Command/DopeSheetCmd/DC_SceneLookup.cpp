#include "DC_SceneLookup.h"

#include "AS_CellIteratorObservable.h"
#include "AS_ClonableLevel.h"
#include "AS_CompositionOrder.h"
#include "CDopeSheetObj.h"
#include "RM_CursorManagerInterface.h"

#include <algorithm>

AS_DopeSheetLevelObj* DC_FindLiveLevel(CDopeSheetObj const* scene, DopeSheetLevelId const& id)
{
    if (!scene || !id.IsValid())
        return nullptr;
    AS_DopeSheetLevelObj* level = scene->GetLevelPtr(id);
    if (!level)
        return nullptr;
    for (CDopeSheetObj::LevelListElem const& element : scene->GetLevelList())
        if (element.GetLevel() == level)
            return element.IsDeleted() ? nullptr : level;
    return nullptr;
}

AS_DopeSheetLevelObj* DC_FindCloneBrotherOutside(CDopeSheetObj const& scene, DopeSheetLevelId const& id,
                                                 std::vector<DopeSheetLevelId> const& excluded)
{
    auto* clonable = dynamic_cast<AS_ClonableLevel*>(DC_FindLiveLevel(&scene, id));
    if (!clonable)
        return nullptr;
    for (CDopeSheetObj::LevelListElem const& element : scene.GetLevelList())
    {
        AS_DopeSheetLevelObj* other = element.GetLevel();
        if (element.IsDeleted() || other == clonable || !clonable->IsCloneBrotherLevel(other))
            continue;
        if (std::find(excluded.begin(), excluded.end(), other->GetLevelId()) != excluded.end())
            continue;
        return other;
    }
    return nullptr;
}

void DC_DiscardLevels(CDopeSheetObj& scene, std::vector<DopeSheetLevelId> const& ids)
{
    // Children first: a group goes before the effect or skeleton that holds it.
    for (auto id = ids.rbegin(); id != ids.rend(); ++id)
        scene.TakeLevel(*id);
}

void DC_SelectFirstFrameOf(DopeSheetLevelId const& id, int group)
{
    AS_SPCompositionOrder* order = AS_GlobalCellIteratorObservable.GetCompOrder();
    if (!order)
        return;
    auto const visibleGroup = static_cast<AS_COVisIdx::eVisGroup>(group);
    AS_COVisIdx const column = order->GetVisIdxFromLevelId(visibleGroup, id);
    if (column.m_index < 0)
        return;
    AS_GlobalCellIteratorObservable.SetSelection(visibleGroup, 0, column.m_index, 0, column.m_index);
    AS_GlobalCellIteratorObservable.SetCurrentPos(0, column);
}

std::unique_ptr<GUT_WaitCursorInterface> DC_WaitCursor()
{
    RM_CursorManagerInterface* cursors = RM_CursorManagerInterface::m_instance;
    return cursors ? cursors->SetWaitCursor() : nullptr;
}
