#include "DC_CycleCommands.h"

#include "AS_CellIteratorObservable.h"
#include "AS_CellLevelInterface.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "AS_PegLevelBase.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "DB_StoreTemplates.h"
#include "DC_CellCommands.h"
#include "DC_CellCopy.h"
#include "DC_TimingCommands.h"
#include "GR_DrawingObj.h"
#include "UT_ComplexCommand.h"

#include <algorithm>
#include <iterator>

namespace
{

AS_DopeSheetId CurrentSceneId(CAnimationSetObj* project)
{
    CDopeSheetObj const* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    return scene ? scene->GetDopeSheetId() : AS_DopeSheetId();
}

bool IsPegColumn(AS_DopeSheetLevelObj const* level)
{
    return level && level->GetLevelType().GetType() == AS_DopeSheetLevelType::ePeg;
}

// How far a level's cells reach: every cell of a drawing level (empty ones too), else its frames.
int Extent(AS_DopeSheetLevelObj* level)
{
    if (auto* drawing = dynamic_cast<AS_DrawingLevelObj*>(level))
        return drawing->GetCellCount();
    return level && level->Range() > 0 ? level->LastFrame() + 1 : 0;
}

bool ShowsDrawing(AS_NamedCellLevelInterface const& level, int frame)
{
    AS_MediaName name;
    level.GetCellName(frame, name);
    return !name.m_parts.empty() && !name.m_parts.back().empty();
}

} // namespace

// --- DC_ExtendLevels ---

DC_ExtendLevels::DC_ExtendLevels(CAnimationSetObj* project, AS_COVisIdxCol const& columns,
                                 AS_CellIterator const& iterator)
    : m_columns(columns), m_project(project), m_iterator(iterator)
{
}

DC_ExtendLevels::~DC_ExtendLevels() = default;

bool DC_ExtendLevels::getNewExposure(int& frame)
{
    int const p = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    AS_CompositionOrder const* order = AS_GlobalCellIteratorObservable.GetCompOrder();
    frame = p;
    auto* dialog = dynamic_cast<DS_ExtendExposureDlgInterface*>(getDialog());
    bool ask = false;
    for (AS_COVisIdx const& column : m_columns)
    {
        AS_DopeSheetLevelObj* level = order ? order->GetLevelVisiblePtr(column) : nullptr;
        if (IsPegColumn(level))
        {
            auto const* peg = dynamic_cast<AS_PegLevelBase const*>(level);
            int const current = m_iterator.GetCurrentFrame();
            int const first = peg ? peg->GetFirstKeyframe() : 0;
            if (peg && current >= first && current <= first + peg->GetKeyframeDuration() - 1)
            {
                if (dialog)
                {
                    dialog->setFirstFrame(first);
                    dialog->SetFrame(current + 1);
                }
                ask = true;
                break;
            }
            continue;
        }
        AS_CellIterator cell(AS_GlobalCellIteratorObservable);
        cell.SetSelection(p, column, p, column);
        cell.SetCurrentPos(p, column);
        AS_NamedCellLevelInterface* named = cell.GetNamedCellLevel();
        if (named && level && !level->IsEmpty(p, p) && cell.IsOneCellSelection())
        {
            if (dialog)
            {
                dialog->setFirstFrame(p);
                dialog->SetFrame(p + 1);
            }
            ask = true;
            break;
        }
    }
    if (!ask || !dialog)
        return true;
    if (dialog->Exec() == 1)
    {
        frame = dialog->GetFrame() - 1;
        return true;
    }
    frame = -1;
    return false;
}

UT_Command* DC_ExtendLevels::ExtendExposure(AS_COVisIdx const& column, int frame)
{
    int const p = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    AS_CellIterator copy(m_iterator);
    copy.SetSelection(p, column, p, column);
    copy.SetCurrentPos(p, column);
    AS_NamedCellLevelInterface* named = copy.GetNamedCellLevel();
    if (!named)
        return nullptr;
    int e = p;
    while (e >= 0 && !ShowsDrawing(*named, e))
        --e;
    if (e < 0)
        return nullptr;
    named->GetCurrentExposure(e);
    copy.SetSelection(e, column, p, column);
    copy.SetCurrentPos(e, column);
    std::vector<int> lengths;
    named->GetRangeTiming(e, e, lengths);
    DC_RestoreTimingCommand timing(m_project, false, true, frame - e + 1, lengths, 1, copy,
                                   CurrentSceneId(m_project));
    return timing.Execute();
}

UT_Command* DC_ExtendLevels::Execute()
{
    auto inverse = std::make_unique<DC_ExtendLevels>(m_project, m_columns, m_iterator);
    int const p = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    if (!m_steps.empty())
    {
        for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it)
        {
            (*it)->RestoreContext();
            if (UT_Command* done = (*it)->Execute())
                inverse->m_steps.emplace_back(done);
        }
    }
    else
    {
        int target = 0;
        if (getNewExposure(target))
        {
            AS_CompositionOrder const* order = m_iterator.GetCompOrder();
            for (AS_COVisIdx const& column : m_columns)
            {
                if (IsPegColumn(order ? order->GetLevelVisiblePtr(column) : nullptr))
                    continue;
                if (UT_Command* step = ExtendExposure(column, target))
                    inverse->m_steps.emplace_back(step);
            }
        }
    }
    if (!m_columns.empty())
    {
        AS_CellIterator changed(m_iterator);
        auto const [smallest, largest] = std::minmax_element(m_columns.begin(), m_columns.end(),
                                                             [](AS_COVisIdx const& a, AS_COVisIdx const& b)
                                                             { return a.m_index < b.m_index; });
        changed.SetSelection(p, *smallest, std::max(p, changed.GetBottomFrame()), *largest);
        if (AS_DopeSheetNotifProxy* proxy = m_project ? m_project->GetDopeSheetNotifProxy() : nullptr)
            proxy->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTiming, changed);
    }
    if (inverse->m_steps.empty())
        return nullptr;
    return inverse.release();
}

// --- DC_CycleCommand ---

DC_CycleCommand::DC_CycleCommand(CAnimationSetObj* project, AS_CellIterator const& iterator,
                                 AS_DopeSheetId const& sceneId, int cycles)
    : DC_Command(project, true, sceneId), m_repeat(cycles - 1), m_iterator(iterator)
{
}

DC_CycleCommand::~DC_CycleCommand() = default;

UT_Command* DC_CycleCommand::Execute()
{
    int const top = m_iterator.GetTopFrame();
    int const bottom = m_iterator.GetBottomFrame();
    AS_COVisIdx const left = m_iterator.GetLeftIdx();
    AS_COVisIdx const right = m_iterator.GetRightIdx();
    DC_CellCopy const copy(m_iterator, DD_DragMode(true));

    // Every copied column goes back into its own column, from the frame below the selection.
    AS_CellIterator working(m_iterator);
    working.SetSelection(bottom + 1, left, bottom + 1, right);
    working.SetCurrentPos(bottom + 1, left);
    DD_DropMode insert;
    insert.m_writeMode = DD_DropMode::eInsert;
    // What each column really took: a level kind whose drop cannot insert (a peg's keys) grows by less than
    // the copy, and undo must take out no more than came in.
    std::vector<std::pair<AS_COVisIdx, int>> extents;
    if (AS_SPCompositionOrder* order = m_iterator.GetCompOrder())
        for (int index = left.m_index; index <= right.m_index; ++index)
        {
            AS_COVisIdx const column(left.m_group, index);
            extents.emplace_back(column, Extent(order->GetLevelVisiblePtr(column)));
        }
    unsigned int columns = 0;
    unsigned int frames = copy.GetFrameCount();
    for (int i = 0; i < m_repeat; ++i)
        copy.Paste(GetProject(), working, insert, false, false, false, columns, frames);
    int const pasted = std::max(m_repeat, 0) * static_cast<int>(frames);

    AS_CellIterator selected(m_iterator);
    selected.SetSelection(top, left, bottom, right);
    selected.SetCurrentPos(top, right);
    AS_GlobalCellIteratorObservable.CopySelection(selected);
    NotifyTiming(working);

    DD_DropMode reversed;
    DD_DropMode().Reverse(reversed);
    reversed.m_createKeyframe = true;
    // One removal over every column when they all took the whole paste, as usual; else one a column.
    std::vector<std::pair<AS_COVisIdx, int>> grown;
    bool whole = true;
    AS_SPCompositionOrder* order = m_iterator.GetCompOrder();
    for (auto const& [column, before] : extents)
    {
        int const by =
            std::clamp(Extent(order ? order->GetLevelVisiblePtr(column) : nullptr) - before, 0, pasted);
        grown.emplace_back(column, by);
        whole = whole && by == pasted;
    }
    auto removal = [&](AS_COVisIdx const& from, AS_COVisIdx const& to, int count)
    {
        AS_CellIterator cells(m_iterator);
        if (count > 0)
            cells.SetSelection(bottom + 1, from, bottom + count, to);
        else
            cells.SetEmptySelection();
        cells.SetCurrentPos(bottom + 1, from);
        return new DC_RemoveCellsCommand(GetProject(), true, cells, reversed, GetSceneId(), -1);
    };
    if (whole || grown.empty())
        return removal(left, right, grown.empty() ? 0 : pasted);
    auto* group = new UT_ComplexCommand;
    for (auto const& [column, by] : grown)
        if (by > 0)
            group->AddCommand(removal(column, column, by));
    return group;
}

// --- DC_DuplicateFrames ---

DC_DuplicateFrames::DC_DuplicateFrames(CAnimationSetObj* project, bool notify, AS_DopeSheetId const& sceneId,
                                       AS_CellIterator const& iterator, AS_COVisIdxCol const& columns,
                                       int times)
    : DC_Command(project, notify, sceneId), m_iterator(iterator), m_columns(columns), m_times(times)
{
}

DC_DuplicateFrames::~DC_DuplicateFrames() = default;

UT_Command* DC_DuplicateFrames::Execute()
{
    int const top = m_iterator.GetTopFrame();
    int const bottom = m_iterator.GetBottomFrame();
    int const n = bottom - top + 1;
    AS_COVisIdx const left = m_iterator.GetLeftIdx();
    AS_COVisIdx const right = m_iterator.GetRightIdx();
    AS_COVisIdx const current = m_iterator.GetCurrentPos().m_idx;
    AS_CellIterator working(m_iterator);
    auto* group = new UT_ComplexCommand;
    AS_SPCompositionOrder* order = GetCompOrder();
    DD_DropMode mode;
    mode.m_writeMode = DD_DropMode::eInsert;
    mode.m_reverseMode = 1;
    for (int t = 0; t < m_times && n > 0; ++t)
    {
        working.SetCurrentPos(top + n, current);
        working.SetSelection(top + n, left, top + n, right);
        DC_CreateCellsCommand cells(GetProject(), false, static_cast<unsigned int>(n), false, working, mode,
                                    GetSceneId(), false);
        group->AddCommand(cells.Execute());
        for (AS_COVisIdx const& column : m_columns)
        {
            auto* level =
                dynamic_cast<AS_DrawingLevelObj*>(order ? order->GetLevelVisiblePtr(column) : nullptr);
            if (!level)
                continue;
            for (int j = 0; j < n; ++j)
            {
                AS_DopeSheetDrawingObj* old = level->GetDrawing(top + j);
                if (!old)
                    continue;
                AS_DopeSheetDrawingObj* made = level->CreateDopeSheetDrawingObj();
                if (!made)
                    continue;
                level->SetCellDrawingId(made->GetDrawingId(), top + n + j, 1);
                if (GR_DrawingObj* content = old->GetDrawingObj())
                {
                    GR_DrawingObj* copy = nullptr;
                    DB_CopyObject<GR_DrawingObj>(content, copy, level->GetPalettes(),
                                                 level->GetDopeSheetId());
                    made->SetDrawingObj(copy);
                }
            }
        }
    }
    if (IsNotify() && n > 0 && m_times > 0)
    {
        m_iterator.SetSelection(top + n, left, top + n + m_times * n - 1, right);
        m_iterator.SetCurrentPos(m_iterator.GetBottomFrame(), current);
        AS_GlobalCellIteratorObservable.CopySelection(m_iterator);
        AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
        data.m_value = -1;
        AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, data);
        NotifyTiming(m_iterator);
    }
    return group;
}

void DC_DuplicateFrames::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_iterator);
}

// --- DC_AdvancedColumnate ---

namespace
{

struct Position
{
    int item;
    int string;
    bool operator==(Position const&) const = default;
};

int StringCount(std::vector<AS_MediaName const*> const& items, int item)
{
    return item >= 0 && item < static_cast<int>(items.size())
               ? std::max(static_cast<int>(items[static_cast<std::size_t>(item)]->m_parts.size()), 1)
               : 1;
}

Position Step(std::vector<AS_MediaName const*> const& items, Position p, bool forward)
{
    int const size = static_cast<int>(items.size());
    if (forward)
    {
        if (p.string + 1 < StringCount(items, p.item))
            return {p.item, p.string + 1};
        return {size > 0 ? (p.item + 1) % size : 0, 0};
    }
    if (p.string > 0)
        return {p.item, p.string - 1};
    int const item = size > 0 ? (p.item - 1 + size) % size : 0;
    return {item, StringCount(items, item) - 1};
}

} // namespace

UT_Command* DC_AdvancedColumnate(CAnimationSetObj* project, AS_CellIterator const& iterator,
                                 std::list<AS_MediaName> const& names, int startItem, int startString,
                                 int endItem, int endString, int hold, int lastHold, int frameCount,
                                 bool backAndForth, bool insert, GUT_CommandContext const& context)
{
    AS_CellIterator copy(iterator);
    AS_NamedCellLevelInterface* level = copy.GetNamedCellLevel();
    if (!level)
        return nullptr;
    std::vector<AS_MediaName const*> items;
    for (AS_MediaName const& name : names)
        items.push_back(&name);
    Position const first{startItem, startString};
    Position const end{endItem, endString};
    hold = std::max(hold, 1);
    lastHold = std::max(lastHold, 0);
    auto const inside = [&items](int item, int string)
    {
        return item >= 0 && item < static_cast<int>(items.size()) && string >= 0 &&
               string < StringCount(items, item);
    };
    bool const valid = inside(startItem, startString) && inside(endItem, endString);
    // With one position held 0 frames no pass could ever place a frame: refuse before anything changes.
    if (!valid || frameCount <= 0 || (first == end && lastHold == 0))
        return nullptr;

    int const f = copy.GetCurrentFrame();
    AS_COVisIdx const column = copy.GetCurrentPos().m_idx;
    copy.SetSelection(f, column, f + frameCount - 1, column);
    copy.SetCurrentPos(f, column);
    UT_Command* inverse = nullptr;
    if (insert)
    {
        DD_DropMode remove;
        remove.m_reverseMode = 0;
        inverse = new DC_RemoveCellsCommand(project, true, copy, remove, context.GetSceneId(), -1);
        level->CreateCells(f, true, frameCount);
    }
    else
    {
        DD_DropMode overwrite;
        overwrite.m_writeMode = DD_DropMode::eOverwrite;
        inverse =
            new DC_AddCellsCommand(project, true, copy, overwrite, DD_DragMode(true), context.GetSceneId());
    }

    bool forward = startItem == endItem ? endString >= startString : startItem < endItem;
    if (first == end)
        backAndForth = false;
    Position p = first;
    int g = f;
    int remaining = frameCount;
    bool firstHalf = true;
    while (true)
    {
        bool const atEnd = p == end;
        int const n = std::min(remaining, atEnd ? lastHold : hold);
        if (n > 0)
            level->SetCellName(*items[static_cast<std::size_t>(p.item)], p.string, g, n);
        g += n;
        if (n == remaining)
            break;
        remaining -= n;
        if (firstHalf)
        {
            if (atEnd)
            {
                if (!backAndForth)
                {
                    p = first;
                    continue;
                }
                forward = !forward;
                firstHalf = false;
            }
        }
        else if (p == first)
        {
            forward = !forward;
            firstHalf = true;
        }
        p = Step(items, p, forward);
    }
    if (AS_DopeSheetNotifProxy* proxy = project ? project->GetDopeSheetNotifProxy() : nullptr)
        proxy->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTiming, copy);
    return inverse;
}
