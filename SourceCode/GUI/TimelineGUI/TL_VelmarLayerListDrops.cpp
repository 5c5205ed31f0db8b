// The selection dragged out of the tracks, and drops on the tracks. Whole layers dragged along their own
// tracks move their bars by the drag's frame offset; the window's drag mark makes the whole gesture one undo
// step.

#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DD_DropMode.h"
#include "TL_DDDragObject.h"
#include "TL_Layer.h"
#include "TL_VelmarLayerList.h"

#include <algorithm>
#include <climits>

namespace
{

bool HasCellsSelected(TL_Selection const& selection)
{
    for (int i = 0; i < selection.GetNumberOfLayers(); ++i)
        if (selection.GetCellsAt(i).IsCell())
            return true;
    return false;
}

} // namespace

TL_DragObject* TL_VelmarLayerList::CreateSelectionDragObject(bool allColumns, bool fromFrameZero,
                                                             bool allDrawings)
{
    AS_CompositionOrder* order = Order();
    if (m_cellIterator == nullptr || order == nullptr || m_cellIterator->GetDopeSheet() == nullptr)
        return nullptr;
    AS_CellIterator iterator(*m_cellIterator);
    TL_Selection selection(m_selection);
    selection.AscendOrder();
    if (allColumns)
        AddChildsToSelection(selection);
    SetSelectionOnIterator(selection, iterator, true, false, fromFrameZero);
    AS_COVisIdxCol columns;
    if (allColumns)
    {
        for (int i = iterator.GetLeftIdx().m_index; i <= iterator.GetRightIdx().m_index; ++i)
            columns.push_back(AS_COVisIdx(iterator.GetSelectionGroup(), i));
    }
    else
    {
        GetSelectedLayerRange(columns, true, false, false, false);
    }
    int first = -1;
    int last = -1;
    if (HasCellsSelected(selection))
    {
        first = iterator.GetTopFrame();
        last = iterator.GetBottomFrame();
    }
    else
    {
        int low = INT_MAX;
        int high = INT_MIN;
        for (AS_COVisIdx const& column : columns)
        {
            AS_DopeSheetLevelObj* level = order->GetLevelPtr(static_cast<unsigned int>(column.m_index));
            if (level == nullptr || level->Range() <= 0)
                continue;
            low = std::min(low, level->FirstFrame());
            high = std::max(high, level->FirstFrame() + level->Range() - 1);
        }
        if (low <= high)
        {
            first = low;
            last = high;
        }
    }
    return new TL_DDDragObject(*iterator.GetDopeSheet(), *iterator.GetCompOrder(), columns, first, last,
                               m_set, allDrawings);
}

bool TL_VelmarLayerList::TestExternalMoveOnTrack(TL_DragObject&, DD_DropMode& mode, int row,
                                                 PL_Keyboard::Flags, int, bool fromHere) const
{
    mode.m_copy = false;
    mode.m_link = false;
    mode.m_move = fromHere;
    // Whole layers dragged along their own tracks only move their bars. Cell payloads and drops from other
    // panels are not offered here.
    return fromHere && row >= 0 && row < GetNumberOfLayers() && m_selection.GetNumberOfLayers() > 0 &&
           !HasCellsSelected(m_selection);
}

void TL_VelmarLayerList::ExternalMoveOnTrack(TL_DragObject&, DD_DropMode&, int, PL_Keyboard::Flags, int,
                                             int frameOffset, bool fromHere)
{
    if (!fromHere || m_selection.GetNumberOfLayers() == 0 || HasCellsSelected(m_selection))
        return;
    AS_COVisIdxCol columns;
    GetSelectedLayerRange(columns, true, false, false, false);
    // The level ids survive the rebuilds each move's notifications cause; the indexes are read again.
    std::vector<DopeSheetLevelId> ids;
    AS_CompositionOrder* order = Order();
    if (order == nullptr)
        return;
    for (AS_COVisIdx const& column : columns)
        ids.push_back(order->GetLevelId(column.m_index));
    for (DopeSheetLevelId const& id : ids)
    {
        int const index = order->GetIdxFromLevelId(id);
        TL_Layer* layer = GetInternalLayer(index);
        if (layer == nullptr || layer->GetTrack().GetNumberOfFrames() <= 0)
            continue;
        layer->GetTrack().SetStartFrame(layer->GetTrack().GetStartFrame() + frameOffset, true);
        UpdateInternalBarFirstFrame(index, nullptr);
    }
    NotifyListeners(0);
}
