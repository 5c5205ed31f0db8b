#include "TL_LayerList.h"

#include "TL_Layer.h"

#include <algorithm>
#include <cstdlib>

TL_LayerList::~TL_LayerList() = default;
TL_VerticalScrollTarget::~TL_VerticalScrollTarget() = default;

void TL_LayerList::NotifySelectionListeners()
{
    m_selectionNotifier.NotifyListeners(0);
}

void TL_LayerList::SetFramesSelection(int firstRow, int firstFrame, int lastRow, int lastFrame)
{
    int const start = std::min(firstFrame, lastFrame);
    int const cells = std::abs(lastFrame - firstFrame) + 1;
    int const rows = std::abs(lastRow - firstRow) + 1;
    int const step = lastRow < firstRow ? -1 : 1;
    TL_Selection selection;
    for (int i = 0, row = firstRow; i < rows; ++i, row += step)
    {
        if (row < 0 || row >= GetNumberOfLayers())
            break;
        TL_Layer* layer = GetLayer(row);
        if (layer == nullptr || !layer->DoCellsSelection())
            break;
        selection.AddLayer(row, TL_CellsSelection(start, cells));
    }
    SetSelection(selection);
}

void TL_LayerList::UpdateBarFirstFrame(int, int) {}

void TL_LayerList::CancelGhostSelection()
{
    TL_Selection selection = GetSelection();
    for (int row = selection.GetFirstLayer(); row != -1; row = selection.GetNextLayer())
        if (row >= 0 && row < GetNumberOfLayers())
            if (TL_Layer* layer = GetLayer(row))
                layer->CancelGhostSelection();
}

int TL_LayerList::GetIndexForLayer(TL_Layer const& layer) const
{
    int const count = GetNumberOfLayers();
    for (int row = 0; row < count; ++row)
        if (GetLayer(row) == &layer)
            return row;
    return -1;
}
