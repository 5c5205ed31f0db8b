#include "AS_CellIteratorObservable.h"

#include "AS_CompositionOrder.h"

#include <algorithm>

AS_CellIteratorObservable AS_GlobalCellIteratorObservable;

void AS_CommonCellIteratorOb::OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data)
{
    if (data.m_category == AS_DopeSheetUpdateData::eLevel)
        UpdateSel();
}

void AS_CommonCellIteratorOb::UpdateSel()
{
    if (!GetCompOrder())
        return;
    AS_COVisIdx::eVisGroup const group = GetSelectionGroup();
    int const count = GetCompOrder()->GetVisibleSize(group);
    if (GetCurrentPos().m_idx.m_index < count && GetAbsoluteSelection().GetMaxLevel() < count)
        return;
    int index = GetAbsoluteSelection().GetMinLevel();
    if (index == -1 || index >= count)
        index = count - 1;
    SetEmptySelection();
    int const frame = std::max(0, GetTopFrame());
    SetSelection(group, frame, index, frame, index);
    SetCurrentPos(frame, AS_COVisIdx(group, index));
}
