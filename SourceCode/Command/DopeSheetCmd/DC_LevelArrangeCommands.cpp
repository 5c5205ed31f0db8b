#include "DC_LevelArrangeCommands.h"

#include "AS_CellIteratorObservable.h"
#include "AS_ClonableLevel.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetNotif.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "DC_SceneLookup.h"

#include <algorithm>

// --- switch ---

DC_SwitchLevelCommand::DC_SwitchLevelCommand(CAnimationSetObj* project, bool notify,
                                             AS_CellIterator const& iterator,
                                             std::vector<DopeSheetLevelId> const& levelIds, int from, int to,
                                             AS_DopeSheetObserverInterface* originator,
                                             AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_originator(originator), m_levelIds(levelIds), m_from(from),
      m_to(to), m_iterator(iterator)
{
}

UT_Command* DC_SwitchLevelCommand::Execute()
{
    auto* inverse = new DC_ReSwitchLevelCommand(GetProject(), IsNotify(), m_iterator, GetSceneId());
    if (AS_SPCompositionOrder* order = m_iterator.GetCompOrder())
    {
        // The values stay the command's own, so that running it again moves the same nodes.
        int to = m_to;
        for (std::size_t i = 0; i < m_levelIds.size(); ++i)
        {
            if (m_from < to)
            {
                order->ReorderLevel(m_from, to, false);
                --to;
            }
            else
                order->ReorderLevel(m_from, to, true);
        }
    }
    AS_DopeSheetNotifProxy* proxy = GetProxy();
    if (IsNotify() && proxy && m_iterator.GetDopeSheet())
        proxy->NotifyCompositionOrder(m_originator, AS_DopeSheetUpdateData::eCompositionOrder,
                                      *m_iterator.GetDopeSheet());
    return inverse;
}

void DC_SwitchLevelCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_iterator);
}

// --- re-switch ---

DC_ReSwitchLevelCommand::DC_ReSwitchLevelCommand(CAnimationSetObj* project, bool notify,
                                                 AS_CellIterator iterator, AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_iterator(std::move(iterator)),
      m_snapshot(std::make_unique<DB_MemFile>())
{
    if (AS_SPCompositionOrder* order = m_iterator.GetCompOrder())
    {
        CPersistentStore store(m_snapshot.get(), false);
        store.SetFileVersion(CPersistentStore::kCurrentVersion);
        order->Store(store);
    }
    m_snapshot->Reset();
}

DC_ReSwitchLevelCommand::~DC_ReSwitchLevelCommand() = default;

UT_Command* DC_ReSwitchLevelCommand::Execute()
{
    auto* inverse = new DC_ReSwitchLevelCommand(GetProject(), IsNotify(), m_iterator, GetSceneId());
    AS_SPCompositionOrder* order = m_iterator.GetCompOrder();
    if (order && m_snapshot->GetLength() > 0)
    {
        m_snapshot->Reset();
        CPersistentStore store(m_snapshot.get(), false);
        store.SetFileVersion(CPersistentStore::kCurrentVersion);
        order->Update(store);
        m_snapshot->Reset();
        order->InvalidateFrameRange();
    }
    AS_DopeSheetNotifProxy* proxy = GetProxy();
    if (IsNotify() && proxy && m_iterator.GetDopeSheet())
        proxy->NotifyCompositionOrder(nullptr, AS_DopeSheetUpdateData::eCompositionOrder,
                                      *m_iterator.GetDopeSheet());
    return inverse;
}

int DC_ReSwitchLevelCommand::GetSize()
{
    return static_cast<int>(m_snapshot->GetLength() + sizeof(*this));
}

void DC_ReSwitchLevelCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_iterator);
}

// --- show and hide ---

DC_ShowLevelCommand::DC_ShowLevelCommand(CAnimationSetObj* project, bool notify,
                                         std::vector<DopeSheetLevelId> const& levelIds, bool visible,
                                         AS_CellIterator const& iterator, AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_iterator(iterator), m_levelIds(levelIds), m_visible(visible)
{
}

DC_ShowLevelCommand* DC_ShowLevelCommand::GetReverseCommand() const
{
    return new DC_ShowLevelCommand(GetProject(), IsNotify(), m_levelIds, !m_visible, m_iterator,
                                   GetSceneId());
}

UT_Command* DC_ShowLevelCommand::Execute()
{
    std::unique_ptr<DC_ShowLevelCommand> inverse(GetReverseCommand());
    CDopeSheetObj* current = GetProject() ? GetProject()->GetCurrentDopeSheet() : nullptr;
    AS_SPCompositionOrder* order = current ? current->GetSPCompositionOrder() : nullptr;
    if (!order)
        return inverse.release();
    constexpr AS_COVisIdx::eVisGroup kColumns = AS_COVisIdx::eExposureGroup;

    int target = -1;
    if (!m_visible && !m_levelIds.empty())
        target = std::max(0, order->GetVisIdxFromLevelId(kColumns, m_levelIds.front()).m_index - 1);
    AS_SPCompositionOrder* cellOrder = AS_GlobalCellIteratorObservable.GetCompOrder();
    if (!cellOrder)
        cellOrder = order;
    for (DopeSheetLevelId const& id : m_levelIds)
    {
        int const node = cellOrder->GetIdxFromLevelId(id);
        if (node >= 0)
            cellOrder->SetLevelVisible(node, m_visible);
    }
    if (m_visible && !m_levelIds.empty())
        target = order->GetVisIdxFromLevelId(kColumns, m_levelIds.front()).m_index;

    int column = 0;
    if (order->GetVisibleSize(kColumns) != 1)
    {
        if (m_visible)
            column = target;
        else
        {
            AS_CellIterator walker(m_iterator);
            walker.InitializeOnlyCompOrder(current, order);
            walker.SetCurrentPos(0, AS_COVisIdx(kColumns, target));
            column = walker.PreviousLevelUnbounded() ? walker.GetCurrentLevelIdx(kColumns).m_index : 0;
        }
    }
    if (column >= 0)
    {
        AS_GlobalCellIteratorObservable.SetSelection(kColumns, 0, column, 0, column);
        AS_GlobalCellIteratorObservable.SetCurrentPos(0, AS_COVisIdx(kColumns, column));
    }
    // The columns the user sees changed whatever the notify flag says.
    if (AS_DopeSheetNotifProxy* proxy = GetProxy())
        if (CDopeSheetObj* cellScene = AS_GlobalCellIteratorObservable.GetDopeSheet())
            proxy->NotifyCompositionOrder(nullptr, AS_DopeSheetUpdateData::eCompositionOrder, *cellScene);
    return inverse.release();
}

// --- rename ---

DC_RenameLevelCommand::DC_RenameLevelCommand(CAnimationSetObj* project, bool notify,
                                             DopeSheetLevelId const& levelId, UT_String const& name,
                                             AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_levelId(levelId), m_newName(name)
{
}

DC_RenameLevelCommand* DC_RenameLevelCommand::GetReverseCommand() const
{
    // The name the level has where the user sees it now; the command's own scene when it is not there.
    CDopeSheetObj* current = GetProject() ? GetProject()->GetCurrentDopeSheet() : nullptr;
    AS_DopeSheetLevelObj* level = DC_FindLiveLevel(current, m_levelId);
    if (!level)
        level = DC_FindLiveLevel(GetDopeSheet(), m_levelId);
    if (!level)
        return nullptr;
    return new DC_RenameLevelCommand(GetProject(), IsNotify(), m_levelId, level->GetLevelName(),
                                     GetSceneId());
}

UT_Command* DC_RenameLevelCommand::Execute()
{
    CDopeSheetObj* scene = GetDopeSheet();
    AS_DopeSheetLevelObj* level = DC_FindLiveLevel(scene, m_levelId);
    if (!level)
        return nullptr;
    std::unique_ptr<DC_RenameLevelCommand> inverse(GetReverseCommand());
    // A level's name names its files: a name that cannot is refused with the model's message.
    if (!inverse || !AS_RenameLevel(*level, m_newName))
        return nullptr;
    AS_DopeSheetNotifProxy* proxy = GetProxy();
    if (IsNotify() && proxy)
        proxy->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelName, *scene, level);
    return inverse.release();
}

// --- lock and note marks ---

namespace
{
// The entries of the map whose node still names a level of the current cell's order: what a node index named
// may have gone since the map was made.
DC_LevelStateMap LiveEntries(AS_CellIteratorObservable* cell, DC_LevelStateMap const& states)
{
    DC_LevelStateMap live;
    AS_SPCompositionOrder* order = cell ? cell->GetCompOrder() : nullptr;
    if (!order)
        return live;
    for (auto const& [node, state] : states)
        if (node >= 0 && node < order->GetSize() && order->GetLevelPtr(static_cast<unsigned int>(node)))
            live[node] = state;
    return live;
}

template <class Read>
DC_LevelStateMap ReadStates(AS_CellIteratorObservable* cell, DC_LevelStateMap const& states, Read read)
{
    DC_LevelStateMap present = LiveEntries(cell, states);
    for (auto& [node, state] : present)
        state = read(*cell->GetCompOrder(), node);
    return present;
}

template <class Write>
void WriteStates(DC_Command const& command, AS_CellIteratorObservable* cell, DC_LevelStateMap const& states,
                 int kind, Write write)
{
    DC_LevelStateMap const live = LiveEntries(cell, states);
    for (auto const& [node, state] : live)
        write(*cell->GetCompOrder(), node, state);
    AS_DopeSheetNotifProxy* proxy =
        command.GetProject() ? command.GetProject()->GetDopeSheetNotifProxy() : nullptr;
    CDopeSheetObj* scene =
        command.GetProject() ? command.GetProject()->GetDopeSheet(command.GetSceneId()) : nullptr;
    if (command.IsNotify() && proxy && scene && !live.empty())
        proxy->NotifyLevel(nullptr, kind, *scene,
                           cell->GetCompOrder()->GetLevelPtr(static_cast<unsigned int>(live.begin()->first)));
}

bool ReadLock(AS_SPCompositionOrder& order, int node)
{
    return order.GetLevelPtr(static_cast<unsigned int>(node))->IsScenePlanningLocked();
}

void WriteLock(AS_SPCompositionOrder& order, int node, bool state)
{
    order.GetLevelPtr(static_cast<unsigned int>(node))->SetScenePlanningLock(state);
}

bool ReadNote(AS_SPCompositionOrder& order, int node)
{
    return order.IsNoteLevel(node);
}

void WriteNote(AS_SPCompositionOrder& order, int node, bool state)
{
    order.SetNoteLevel(node, state);
}
} // namespace

DC_LockLayerCommand::DC_LockLayerCommand(CAnimationSetObj* project, bool notify,
                                         AS_CellIteratorObservable* currentCell,
                                         DC_LevelStateMap const& states, AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_states(states), m_currentCell(currentCell)
{
}

DC_LockLayerCommand* DC_LockLayerCommand::GetReverseCommand() const
{
    return new DC_LockLayerCommand(GetProject(), IsNotify(), m_currentCell,
                                   ReadStates(m_currentCell, m_states, ReadLock), GetSceneId());
}

UT_Command* DC_LockLayerCommand::Execute()
{
    DC_LockLayerCommand* inverse = GetReverseCommand();
    WriteStates(*this, m_currentCell, m_states, AS_DopeSheetUpdateData::eLevelLock, WriteLock);
    return inverse;
}

DC_SetLayerAsNoteCommand::DC_SetLayerAsNoteCommand(CAnimationSetObj* project, bool notify,
                                                   AS_CellIteratorObservable* currentCell,
                                                   DC_LevelStateMap const& states,
                                                   AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_states(states), m_currentCell(currentCell)
{
}

DC_SetLayerAsNoteCommand* DC_SetLayerAsNoteCommand::GetReverseCommand() const
{
    return new DC_SetLayerAsNoteCommand(GetProject(), IsNotify(), m_currentCell,
                                        ReadStates(m_currentCell, m_states, ReadNote), GetSceneId());
}

UT_Command* DC_SetLayerAsNoteCommand::Execute()
{
    DC_SetLayerAsNoteCommand* inverse = GetReverseCommand();
    WriteStates(*this, m_currentCell, m_states, AS_DopeSheetUpdateData::eLevelNoteOrVisibility, WriteNote);
    return inverse;
}
