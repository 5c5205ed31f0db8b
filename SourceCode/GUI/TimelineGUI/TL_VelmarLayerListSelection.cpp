// The bound list's selection: read and written in row indexes at the interface, kept in internal indexes,
// shared with the global cell iterator, widened to descendants for the edits, and moved between levels.

#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_EffectLevel.h"
#include "SP_LevelUtils.h"
#include "TL_LayerKinds.h"
#include "TL_VelmarLayerList.h"
#include "TL_Window.h"

#include <algorithm>
#include <climits>

namespace
{

AS_COVisIdx All(int index)
{
    return AS_COVisIdx(AS_COVisIdx::eAllGroup, index);
}

} // namespace

TL_Selection TL_VelmarLayerList::GetSelection() const
{
    TL_Selection rows;
    for (int i = 0; i < m_selection.GetNumberOfLayers(); ++i)
    {
        int const row = GetRowOfInternalIndex(m_selection.GetLayerAt(i));
        if (row != -1)
            rows.AddLayer(row, m_selection.GetCellsAt(i));
    }
    int const current = m_selection.GetCurrentSelectedLayer();
    rows.SetCurrentSelectedLayer(current >= 0 ? GetRowOfInternalIndex(current) : -1);
    return rows;
}

void TL_VelmarLayerList::SetSelection(TL_Selection const& rows)
{
    TL_Selection internal;
    for (int i = 0; i < rows.GetNumberOfLayers(); ++i)
    {
        int const index = GetInternalIndex(rows.GetLayerAt(i));
        if (index == -1)
            continue;
        internal.AddLayer(index, rows.GetCellsAt(i));
        if (internal.GetNumberOfLayers() == 1)
            internal.SetCurrentSelectedLayer(index);
    }
    SetInternalSelection(internal);
}

void TL_VelmarLayerList::SetInternalSelection(TL_Selection const& selection)
{
    for (int i = 0; i < GetNumberOfInternalLayers(); ++i)
    {
        TL_Layer* layer = m_layers[static_cast<std::size_t>(i)];
        layer->SetCurrentMode(i == selection.GetCurrentSelectedLayer());
        bool const selected = selection.IsLayerIncluded(i);
        if (layer->IsSelected() != selected)
        {
            layer->SetSelectedMode(selected);
            layer->Refresh();
        }
    }
    m_selection = selection;
}

void TL_VelmarLayerList::NotifySelectionListeners()
{
    TL_LayerList::NotifySelectionListeners();
    if (m_cellIterator == nullptr)
        return;
    SetSelectionOnIterator(m_selection, *m_cellIterator, false, true, false);
    TellCellIteratorObservers(AS_CellIteratorObserverData::eSelectionChanged, false);
    TellCellIteratorObservers(AS_CellIteratorObserverData::ePositionMoved, true);
}

void TL_VelmarLayerList::AddChildsToSelection(TL_Selection& selection) const
{
    TL_Selection const original(selection);
    for (int i = 0; i < original.GetNumberOfLayers(); ++i)
    {
        int const index = original.GetLayerAt(i);
        TL_Layer const* layer = GetInternalLayer(index);
        if (layer == nullptr)
            continue;
        for (int j = index + 1;
             j < GetNumberOfInternalLayers() && m_layers[j]->GetDepth() > layer->GetDepth(); ++j)
            selection.AddLayer(j);
    }
}

void TL_VelmarLayerList::SetSelectionWithChilds(TL_Selection const& rows)
{
    SetSelection(rows);
    TL_Selection widened(m_selection);
    AddChildsToSelection(widened);
    m_selection = widened;
}

void TL_VelmarLayerList::SelectChildren()
{
    TL_Selection widened(m_selection);
    AddChildsToSelection(widened);
    m_selection = widened;
    NotifySelectionListeners();
    NotifyListeners(0);
}

void TL_VelmarLayerList::SelectAll()
{
    TL_Selection all;
    AS_CompositionOrder* order = Order();
    int const n = order != nullptr ? order->GetSize() : 0;
    for (int i = 0; i < n; ++i)
        all.AddLayer(i);
    all.SetCurrentSelectedLayer(0);
    m_selection = all;
    NotifySelectionListeners();
    NotifyListeners(0);
}

void TL_VelmarLayerList::DeselectAll()
{
    m_selection = TL_Selection();
    NotifySelectionListeners();
    NotifyListeners(0);
}

bool TL_VelmarLayerList::ChildIsSelected(int row) const
{
    int const index = GetInternalIndex(row);
    TL_Layer const* layer = GetInternalLayer(index);
    if (layer == nullptr)
        return false;
    for (int j = index + 1; j < GetNumberOfInternalLayers() && m_layers[j]->GetDepth() > layer->GetDepth();
         ++j)
        if (m_selection.IsLayerIncluded(j) && GetRowOfInternalIndex(j) == -1)
            return true;
    return false;
}

bool TL_VelmarLayerList::IsOneCellSelected() const
{
    return m_selection.GetNumberOfLayers() == 0 || m_selection.GetCellsAt(0).GetNumberOfCells() < 2;
}

bool TL_VelmarLayerList::IsLayerParentOfGroup(TL_Layer const* layer, TL_GroupLayer const* group) const
{
    if (layer == nullptr || group == nullptr)
        return false;
    switch (group->GetGroupType())
    {
    case 2:
        return dynamic_cast<TL_EffectLayer const*>(layer) != nullptr;
    case 0:
    case 1:
        return dynamic_cast<TL_SkeletonLayer const*>(layer) != nullptr;
    default:
        return false;
    }
}

bool TL_VelmarLayerList::IsSelectionComplete() const
{
    for (int i = 0; i < m_selection.GetNumberOfLayers(); ++i)
    {
        int const index = m_selection.GetLayerAt(i);
        auto const* group = dynamic_cast<TL_GroupLayer const*>(GetInternalLayer(index));
        if (group == nullptr || group->GetGroupType() < 0 || group->GetGroupType() > 2)
            continue;
        int owner = -1;
        for (int j = index - 1; j >= 0; --j)
            if (IsLayerParentOfGroup(GetInternalLayer(j), group))
            {
                owner = j;
                break;
            }
        if (owner == -1 || !m_selection.IsLayerIncluded(owner))
            return false;
    }
    return true;
}

void TL_VelmarLayerList::ReflectCellIteratorSelection()
{
    TL_Selection selection;
    if (m_cellIterator != nullptr && !m_cellIterator->IsEmptySelection())
    {
        AS_CellIterator copy(AS_GlobalCellIteratorObservable);
        selection.SetCurrentSelectedLayer(copy.GetCurrentLevelIdx(AS_COVisIdx::eAllGroup).m_index);
        bool const whole = m_cellIterator->IsByLevel();
        int const top = m_cellIterator->GetTopFrame();
        int const bottom = m_cellIterator->GetBottomFrame();
        if (copy.FirstLevel())
            do
            {
                int const index = copy.GetCurrentLevelIdx(AS_COVisIdx::eAllGroup).m_index;
                if (whole)
                    selection.AddLayer(index);
                else
                    selection.AddLayer(index, TL_CellsSelection(top, bottom - top + 1));
            } while (copy.NextLevel());
    }
    m_selection = selection;
}

void TL_VelmarLayerList::SetSelectionOnIterator(TL_Selection const& selection, AS_CellIterator& iterator,
                                                bool trackSpans, bool selectedLayersOnly,
                                                bool fromFrameZero) const
{
    if (selection.GetNumberOfLayers() == 0)
    {
        iterator.SetEmptySelection();
        return;
    }
    if (selectedLayersOnly)
    {
        AS_COVisIdxCol levels;
        for (int i = 0; i < selection.GetNumberOfLayers(); ++i)
            levels.push_back(All(selection.GetLayerAt(i)));
        std::sort(levels.begin(), levels.end(),
                  [](AS_COVisIdx const& a, AS_COVisIdx const& b) { return a.m_index < b.m_index; });
        int first = 0;
        int last = 0;
        bool whole = true;
        if (selection.GetCellsAt(0).IsCell() || trackSpans)
        {
            first = INT_MAX;
            last = INT_MIN;
            for (int i = 0; i < selection.GetNumberOfLayers(); ++i)
            {
                TL_CellsSelection const& cells = selection.GetCellsAt(i);
                int from = 0;
                int to = 0;
                if (cells.IsCell())
                {
                    from = cells.GetStartCell();
                    to = cells.GetStartCell() + cells.GetNumberOfCells() - 1;
                    whole = false;
                }
                else
                {
                    TL_Layer const* layer = GetInternalLayer(selection.GetLayerAt(i));
                    from = layer != nullptr ? layer->GetTrack().GetStartFrame() : 0;
                    to = layer != nullptr ? from + layer->GetTrack().GetNumberOfFrames() - 1 : 0;
                    whole = true;
                }
                first = std::min(first, from);
                last = std::max(last, to);
            }
        }
        else
        {
            first = last = iterator.GetCurrentFrame();
        }
        if (fromFrameZero)
            first = 0;
        iterator.SetSelection(levels, first, last);
        iterator.SetByLevel(whole);
    }
    else
    {
        AS_COVisIdxCol levels;
        GetSelectedLayerRange(levels, true, false, false, false);
        std::sort(levels.begin(), levels.end(),
                  [](AS_COVisIdx const& a, AS_COVisIdx const& b) { return a.m_index < b.m_index; });
        TL_CellsSelection const& cells = selection.GetCellsAt(0);
        int const n = cells.GetNumberOfCells();
        int const s = fromFrameZero ? 0 : cells.GetStartCell();
        if (n > 0)
            iterator.SetSelection(levels, s, s + n - 1);
        else
            iterator.SetSelection(levels);
    }
    iterator.SetCurrentPos(iterator.GetCurrentFrame(), All(selection.GetCurrentSelectedLayer()));
}

bool TL_VelmarLayerList::GetSelectedLayerRange(AS_COVisIdxCol& columns, bool hiddenChildrenOfLastRow,
                                               bool currentWhenNone, bool topmostOnly,
                                               bool allDescendants) const
{
    AS_CompositionOrder* order = Order();
    AS_COVisIdxCol list;
    for (int i = 0; i < m_selection.GetNumberOfLayers(); ++i)
        list.push_back(All(m_selection.GetLayerAt(i)));
    if (list.empty() && currentWhenNone)
        list.push_back(AS_GlobalCellIteratorObservable.GetCurrentPos().m_idx);
    if (list.empty() || order == nullptr)
        return false;
    std::sort(list.begin(), list.end(),
              [](AS_COVisIdx const& a, AS_COVisIdx const& b) { return a.m_index < b.m_index; });
    std::vector<int> added;
    auto isAdded = [&](int index) { return std::find(added.begin(), added.end(), index) != added.end(); };
    int const lastIndex = list.back().m_index;
    for (std::size_t cursor = 0; cursor < list.size();)
    {
        AS_COVisIdx const entry = list[cursor];
        if (!isAdded(entry.m_index))
        {
            columns.push_back(entry);
            added.push_back(entry.m_index);
        }
        if (topmostOnly)
        {
            ++cursor;
            while (cursor < list.size() && order->IsAncestorOf(entry.m_index, list[cursor].m_index))
                ++cursor;
            continue;
        }
        if (order->IsCollapsed(entry.m_index) || allDescendants)
            for (int d = entry.m_index + 1; d <= lastIndex; ++d)
                if (order->IsAncestorOf(entry.m_index, d) && !isAdded(d))
                {
                    columns.push_back(All(d));
                    added.push_back(d);
                }
        ++cursor;
    }
    if (!topmostOnly)
    {
        int const b = lastIndex;
        int const size = order->GetSize();
        if (order->IsCollapsed(b) || allDescendants)
        {
            for (int d = b + 1; d < size && order->IsAncestorOf(b, d); ++d)
                if (!isAdded(d))
                {
                    columns.push_back(All(d));
                    added.push_back(d);
                }
        }
        else if (hiddenChildrenOfLastRow)
        {
            for (int d = b + 1; d < size && order->IsAncestorOf(b, d); ++d)
                if (!order->IsTimelineVisible(d) && order->IsParentOf(b, d) && !isAdded(d))
                {
                    columns.push_back(All(d));
                    added.push_back(d);
                }
        }
    }
    return true;
}

bool TL_VelmarLayerList::GetSelectedIterator(AS_CellIterator& result) const
{
    AS_COVisIdxCol levels;
    if (!GetSelectedLayerRange(levels, true, false, false, false) || levels.empty() ||
        m_cellIterator == nullptr)
        return false;
    std::size_t end = 1;
    while (end < levels.size() && levels[end].m_index <= levels[end - 1].m_index + 1)
        ++end;
    AS_CellIterator copy(*m_cellIterator);
    copy.SetSelection(copy.GetTopFrame(), levels.front(), copy.GetBottomFrame(), levels[end - 1]);
    result = copy;
    return true;
}

int TL_VelmarLayerList::GetSelectionStartFrame() const
{
    AS_CellIterator copy(AS_GlobalCellIteratorObservable);
    SetSelectionOnIterator(m_selection, copy, false, false, false);
    return copy.GetTopFrame();
}

int TL_VelmarLayerList::GetSelectionNumberOfFrames() const
{
    int first = INT_MAX;
    int last = INT_MIN;
    for (int i = 0; i < m_selection.GetNumberOfLayers(); ++i)
    {
        TL_CellsSelection const& cells = m_selection.GetCellsAt(i);
        TL_Layer const* layer = GetInternalLayer(m_selection.GetLayerAt(i));
        if (cells.IsCell())
        {
            first = std::min(first, cells.GetStartCell());
            last = std::max(last, cells.GetStartCell() + cells.GetNumberOfCells() - 1);
        }
        else if (layer != nullptr && layer->GetTrack().GetNumberOfFrames() > 0)
        {
            first = std::min(first, layer->GetTrack().GetStartFrame());
            last =
                std::max(last, layer->GetTrack().GetStartFrame() + layer->GetTrack().GetNumberOfFrames() - 1);
        }
    }
    return first == INT_MAX ? 0 : last - first + 1;
}

bool TL_VelmarLayerList::HasAtLeastOneLevelSelectedOfType(int a, int b, int c) const
{
    AS_CompositionOrder* order = Order();
    AS_COVisIdxCol levels;
    if (order == nullptr || !GetSelectedLayerRange(levels, true, true, false, false))
        return false;
    for (AS_COVisIdx const& index : levels)
        if (AS_DopeSheetLevelObj* level =
                order->GetLevelPtr(static_cast<unsigned int>(std::max(index.m_index, 0))))
        {
            int const type = level->GetLevelType().GetType();
            if (type == a || type == b || type == c)
                return true;
        }
    return false;
}

bool TL_VelmarLayerList::CanSelectNextLevel() const
{
    TL_Selection const rows = GetSelection();
    int const count = GetNumberOfLayers();
    return (rows.GetNumberOfLayers() == 0 && count > 0) ||
           (rows.GetNumberOfLayers() == 1 && rows.GetLayerAt(0) < count - 1);
}

bool TL_VelmarLayerList::CanSelectPreviousLevel() const
{
    TL_Selection const rows = GetSelection();
    int const count = GetNumberOfLayers();
    return (rows.GetNumberOfLayers() == 0 && count > 0) ||
           (rows.GetNumberOfLayers() == 1 && rows.GetLayerAt(0) > 0);
}

void TL_VelmarLayerList::NextLevel()
{
    TL_Selection const rows = GetSelection();
    int const count = GetNumberOfLayers();
    if (rows.GetNumberOfLayers() == 0 && count > 0)
        SetSelection(TL_Selection(0));
    else if (rows.GetNumberOfLayers() == 1 && rows.GetLayerAt(0) < count - 1)
        SetSelection(TL_Selection(rows.GetLayerAt(0) + 1));
    else
        return;
    NotifySelectionListeners();
}

void TL_VelmarLayerList::PreviousLevel()
{
    TL_Selection const rows = GetSelection();
    int const count = GetNumberOfLayers();
    if (rows.GetNumberOfLayers() == 0 && count > 0)
        SetSelection(TL_Selection(count - 1));
    else if (rows.GetNumberOfLayers() == 1 && rows.GetLayerAt(0) > 0)
        SetSelection(TL_Selection(rows.GetLayerAt(0) - 1));
    else
        return;
    NotifySelectionListeners();
}

int TL_VelmarLayerList::CurrentLevelIndex(AS_CompositionOrder const& order) const
{
    AS_DopeSheetLevelObj* level = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
    return level != nullptr ? order.GetIdxFromLevelId(level->GetLevelId()) : -1;
}

void TL_VelmarLayerList::SelectAlone(int index)
{
    TL_Selection selection(index);
    selection.SetCurrentSelectedLayer(index);
    SetInternalSelection(selection);
    NotifySelectionListeners();
    NotifyListeners(0);
}

void TL_VelmarLayerList::SelectParent()
{
    AS_CompositionOrder* order = Order();
    if (order == nullptr)
        return;
    int const current = CurrentLevelIndex(*order);
    if (current < 0)
        return;
    int const parent = order->GetParentIdx(current);
    if (parent < 0)
        return;
    m_rememberedChildren[order->GetLevelId(parent)] = order->GetLevelId(current);
    SelectAlone(parent);
}

void TL_VelmarLayerList::SelectChild()
{
    AS_CompositionOrder* order = Order();
    if (order == nullptr)
        return;
    int const current = CurrentLevelIndex(*order);
    if (current < 0)
        return;
    int target = -1;
    auto const remembered = m_rememberedChildren.find(order->GetLevelId(current));
    if (remembered != m_rememberedChildren.end())
    {
        int const child = order->GetIdxFromLevelId(remembered->second);
        if (child >= 0 && order->IsAncestorOf(current, child))
            target = child;
    }
    if (target < 0)
        target = order->GetChildIndex(current, 0, true);
    if (target >= 0)
        SelectAlone(target);
}

namespace
{

// The children of a parent in order; the top-level entries for no parent.
std::vector<int> Siblings(AS_CompositionOrder const& order, int parent)
{
    std::vector<int> result;
    if (parent < 0)
    {
        for (int i = 0; i < order.GetSize(); ++i)
            if (order.GetParentIdx(i) < 0)
                result.push_back(i);
        return result;
    }
    for (int n = 0;; ++n)
    {
        int const child = order.GetChildIndex(parent, n, true);
        if (child < 0)
            break;
        result.push_back(child);
    }
    return result;
}

} // namespace

void TL_VelmarLayerList::SelectNextChild()
{
    AS_CompositionOrder* order = Order();
    if (order == nullptr)
        return;
    int const current = CurrentLevelIndex(*order);
    if (current < 0)
        return;
    std::vector<int> const siblings = Siblings(*order, order->GetParentIdx(current));
    auto const it = std::find(siblings.begin(), siblings.end(), current);
    if (it != siblings.end() && it + 1 != siblings.end())
        SelectAlone(*(it + 1));
}

void TL_VelmarLayerList::SelectPreviousChild()
{
    AS_CompositionOrder* order = Order();
    if (order == nullptr)
        return;
    int const current = CurrentLevelIndex(*order);
    if (current < 0)
        return;
    std::vector<int> const siblings = Siblings(*order, order->GetParentIdx(current));
    auto const it = std::find(siblings.begin(), siblings.end(), current);
    if (it != siblings.end() && it != siblings.begin())
        SelectAlone(*(it - 1));
}

int TL_VelmarLayerList::SkeletonBoneGroupIndex() const
{
    AS_CompositionOrder* order = Order();
    int const current = m_selection.GetCurrentSelectedLayer();
    if (order == nullptr || current < 0 || current >= order->GetSize())
        return -1;
    AS_DopeSheetLevelObj* level = order->GetLevelPtr(static_cast<unsigned int>(current));
    AS_DopeSheetLevelObj* skeleton =
        level != nullptr
            ? SP_Utils::getFirstParentOfType(order, level,
                                             AS_DopeSheetLevelType(AS_DopeSheetLevelType::eSkeleton),
                                             AS_DopeSheetLevelType(-1), true)
            : nullptr;
    if (skeleton == nullptr)
        return -1;
    int const node = order->GetIdxFromLevelId(skeleton->GetLevelId());
    ImmediateChildScanner scanner(order, node);
    for (int child = order->GetNextChild(scanner); !scanner.IsScanComplete();
         child = order->GetNextChild(scanner))
    {
        auto* group = dynamic_cast<AS_ParamGroupLevel*>(order->GetLevelPtr(static_cast<unsigned int>(child)));
        if (group != nullptr && group->GetGroupType() == 1)
            return child;
    }
    return -1;
}

void TL_VelmarLayerList::SelectSkeletonBoneGroup()
{
    int const child = SkeletonBoneGroupIndex();
    if (child < 0)
        return;
    TL_Selection selection(child);
    selection.SetCurrentSelectedLayer(child);
    SetInternalSelection(selection);
    NotifySelectionListeners();
}

void TL_VelmarLayerList::CenterOnSelectedLevel()
{
    AS_CompositionOrder* order = Order();
    if (order == nullptr)
        return;
    int index = CurrentLevelIndex(*order);
    while (index >= 0 && !order->IsTimelineVisible(index))
        index = order->GetParentIdx(index);
    int const row = index >= 0 ? GetRowOfInternalIndex(index) : -1;
    if (row < 0)
        return;
    for (TL_BasicWindow* view : {GetLayersView(), GetTracksView()})
        if (auto* target = dynamic_cast<TL_VerticalScrollTarget*>(view))
            target->SetYScrollPosition(row * TL_Layer::GetLayerHeight(), true);
}

void TL_VelmarLayerList::CollapseExpand()
{
    AS_CompositionOrder* order = Order();
    AS_COVisIdxCol levels;
    if (order == nullptr || !GetSelectedLayerRange(levels, true, false, false, false) || levels.empty())
        return;
    bool const collapse = !order->IsCollapsedVisible(levels.front());
    for (AS_COVisIdx const& index : levels)
        order->SetCollapsedVisible(index, collapse);
    MarkForUpdate(true);
    Update(false);
    NotifyListeners(0);
}

int TL_VelmarLayerList::FindInternalSameLevelPreviousLayerIndex(int index) const
{
    TL_Layer const* layer = GetInternalLayer(index);
    if (layer == nullptr)
        return -1;
    for (int j = index - 1; j >= 0; --j)
    {
        int const depth = m_layers[j]->GetDepth();
        if (depth < layer->GetDepth())
            return -1;
        if (depth == layer->GetDepth())
            return j;
    }
    return -1;
}

int TL_VelmarLayerList::FindInternalSameLevelNextLayerIndex(int index) const
{
    TL_Layer const* layer = GetInternalLayer(index);
    if (layer == nullptr)
        return -1;
    for (int j = index + 1; j < GetNumberOfInternalLayers(); ++j)
    {
        int const depth = m_layers[j]->GetDepth();
        if (depth < layer->GetDepth())
            return -1;
        if (depth == layer->GetDepth())
            return j;
    }
    return -1;
}

bool TL_VelmarLayerList::IsMoveableParentSelected(int index) const
{
    AS_CompositionOrder* order = Order();
    if (order == nullptr)
        return false;
    for (int parent = order->GetParentIdx(index); parent >= 0; parent = order->GetParentIdx(parent))
    {
        TL_Layer const* layer = GetInternalLayer(parent);
        if (layer == nullptr)
            return false;
        if (m_selection.IsLayerIncluded(parent) && !layer->IsMoveable())
            continue;
        return layer->IsMoveable();
    }
    return false;
}

int TL_VelmarLayerList::GetChildsStartFrame(int row) const
{
    int const index = GetInternalIndex(row);
    TL_Layer const* layer = GetInternalLayer(index);
    if (layer == nullptr)
        return 0;
    int result = INT_MAX;
    for (int j = index;
         j < GetNumberOfInternalLayers() && (j == index || m_layers[j]->GetDepth() > layer->GetDepth()); ++j)
        if (m_layers[j]->GetTrack().GetNumberOfFrames() > 0)
            result = std::min(result, m_layers[j]->GetTrack().GetStartFrame());
    return result == INT_MAX ? 0 : result;
}

int TL_VelmarLayerList::GetChildsEndFrame(int row) const
{
    int const index = GetInternalIndex(row);
    TL_Layer const* layer = GetInternalLayer(index);
    if (layer == nullptr)
        return 0;
    int result = layer->GetTrack().GetStartFrame() + layer->GetTrack().GetNumberOfFrames() - 1;
    for (int j = index + 1; j < GetNumberOfInternalLayers() && m_layers[j]->GetDepth() > layer->GetDepth();
         ++j)
    {
        TL_Track const& track = m_layers[j]->GetTrack();
        if (track.GetNumberOfFrames() > 0)
            result = std::max(result, track.GetStartFrame() + track.GetNumberOfFrames() - 1);
    }
    return result;
}
