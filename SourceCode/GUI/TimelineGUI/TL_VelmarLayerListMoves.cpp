// Reordering and reparenting levels by dragging layer headers. The composition order changes directly; one
// undo step that puts the previous order back is pushed first, so a whole drop undoes at once.

#include "AS_CompositionOrder.h"
#include "AS_DopeSheetNotif.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DC_LevelArrangeCommands.h"
#include "TL_Layer.h"
#include "TL_VelmarLayerList.h"
#include "UT_UndoRedoManager.h"

#include <QCoreApplication>

bool TL_VelmarLayerList::TestMoveSelectionOnLayer(int row, bool onto, bool below) const
{
    return TestInternalMoveSelectionOnLayer(row == -1 ? -1 : GetInternalIndex(row), onto, below);
}

void TL_VelmarLayerList::MoveSelectionOnLayer(int row, bool onto, bool below)
{
    MoveInternalSelectionOnLayer(UT_String(QCoreApplication::translate("TL_VelmarLayerList", "Move")),
                                 row == -1 ? -1 : GetInternalIndex(row), onto, below);
}

bool TL_VelmarLayerList::TestInternalMoveSelectionOnLayer(int target, bool onto, bool below) const
{
    for (int i = 0; i < m_selection.GetNumberOfLayers(); ++i)
        if (!TestInternalMoveLayerOnLayer(m_selection.GetLayerAt(i), target, onto, below))
            return false;
    return true;
}

bool TL_VelmarLayerList::TestInternalMoveLayerOnLayer(int a, int b, bool onto, bool below) const
{
    AS_CompositionOrder* order = Order();
    TL_Layer* moved = GetInternalLayer(a);
    if (order == nullptr || moved == nullptr)
        return false;
    if (!moved->IsMoveable() && !IsMoveableParentSelected(a))
        return false;
    if (onto)
    {
        if (b == -1)
            return true;
        TL_Layer* target = GetInternalLayer(b);
        if (target == nullptr || !moved->CanBeChild())
            return false;
        return moved->CanBeChildOf(target) && !m_selection.IsLayerIncluded(b) && target->CanBeParent() &&
               !order->IsAncestorOf(a, b);
    }
    TL_Layer* target = GetInternalLayer(b);
    if (target == nullptr || a == b)
        return false;
    if (b == a + 1 && b - 1 >= 0 && !below && moved->GetDepth() == target->GetDepth())
        return false;
    if (a == b + 1 && b + 1 < GetNumberOfInternalLayers() && below && moved->GetDepth() == target->GetDepth())
        return false;
    if (below ? target->IsNextLayerFixed() : target->IsPreviousLayerFixed())
        return false;
    int const parent = order->GetParentIdx(b);
    if (order->GetParentIdx(a) == parent)
        return true;
    if (!moved->CanBeChild() || !moved->CanBeChildOf(target))
        return false;
    if (parent >= 0)
    {
        TL_Layer* p = GetInternalLayer(parent);
        if (p == nullptr || !moved->CanBeChildOf(p) || !p->CanBeParent())
            return false;
    }
    return !order->IsAncestorOf(a, b);
}

void TL_VelmarLayerList::MoveInternalSelectionOnLayer(UT_String const& label, int target, bool onto,
                                                      bool below)
{
    AS_CompositionOrder* order = Order();
    CDopeSheetObj* scene = m_cellIterator != nullptr ? m_cellIterator->GetDopeSheet() : nullptr;
    if (m_set == nullptr || order == nullptr || scene == nullptr)
        return;
    m_set->GetUndoRedoManager()->AddUndo(
        new DC_ReSwitchLevelCommand(m_set, true, AS_CellIterator(*m_cellIterator), scene->GetDopeSheetId()),
        label);

    TL_Selection sorted(m_selection);
    sorted.AscendOrder();
    // Children travel with a selected parent and are not moved on their own.
    std::vector<DopeSheetLevelId> moving;
    for (int i = 0; i < sorted.GetNumberOfLayers();)
    {
        int const index = sorted.GetLayerAt(i);
        TL_Layer const* layer = GetInternalLayer(index);
        if (layer == nullptr || index >= order->GetSize())
        {
            ++i;
            continue;
        }
        moving.push_back(order->GetLevelId(index));
        int j = i + 1;
        while (j < sorted.GetNumberOfLayers() && GetInternalLayer(sorted.GetLayerAt(j)) != nullptr &&
               GetInternalLayer(sorted.GetLayerAt(j))->GetDepth() > layer->GetDepth())
            ++j;
        i = j;
    }
    bool const hasTarget = target >= 0 && target < order->GetSize();
    DopeSheetLevelId const targetId = hasTarget ? order->GetLevelId(target) : DopeSheetLevelId();
    for (DopeSheetLevelId const& id : moving)
    {
        int const a = order->GetIdxFromLevelId(id);
        int const b = hasTarget ? order->GetIdxFromLevelId(targetId) : -1;
        if (a >= 0)
            MoveInternalLayerOnLayer(a, b, onto || !hasTarget, below);
    }
}

void TL_VelmarLayerList::MoveInternalLayerOnLayer(int a, int b, bool onto, bool below)
{
    AS_CompositionOrder* order = Order();
    if (order == nullptr || a < 0)
        return;
    if (onto)
    {
        order->ChangeParent(a, b);
    }
    else
    {
        DopeSheetLevelId const movedId = order->GetLevelId(a);
        DopeSheetLevelId const targetId = order->GetLevelId(b);
        int const parent = order->GetParentIdx(b);
        if (order->GetParentIdx(a) != parent)
        {
            order->ChangeParent(a, parent);
            a = order->GetIdxFromLevelId(movedId);
            b = order->GetIdxFromLevelId(targetId);
        }
        if (a >= 0 && b >= 0)
            order->ReorderLevel(a, b, !below);
    }
    MarkForUpdate(true);
    Update(true);
    NotifySelectionListeners();
    NotifyListeners(0);
    CDopeSheetObj* scene = m_cellIterator != nullptr ? m_cellIterator->GetDopeSheet() : nullptr;
    if (scene != nullptr && m_set != nullptr && m_set->GetDopeSheetNotifProxy() != nullptr)
        m_set->GetDopeSheetNotifProxy()->NotifyCompositionOrder(
            this, AS_DopeSheetUpdateData::eCompositionOrder, *scene);
}
