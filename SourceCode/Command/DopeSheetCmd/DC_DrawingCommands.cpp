#include "DC_DrawingCommands.h"

#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetNotif.h"
#include "AS_DrawingLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "DB_RegisterObjList.h"
#include "DC_DrawingSelection.h"
#include "DC_SceneLookup.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DrawingLevelDrop.h"
#include "DD_DropMode.h"
#include "GR_DrawingObj.h"

#include <set>

namespace
{
// Snapshots stay in memory and hold the drawings themselves: nothing is written to the project's files.
std::unique_ptr<CPersistentStore> SnapshotStore(DB_MemFile& memory)
{
    auto store = std::make_unique<CPersistentStore>(&memory, true);
    store->SetFileVersion(CPersistentStore::kCurrentVersion);
    return store;
}

std::unique_ptr<DB_MemFile> WriteSelection(DC_DrawingSelection const& selection)
{
    auto memory = std::make_unique<DB_MemFile>();
    *SnapshotStore(*memory) << selection;
    return memory;
}

DC_DrawingSelection ReadSelection(CPersistentStore& store)
{
    DC_DrawingSelection selection;
    store >> selection;
    return selection;
}

// Restores the stream's colour context when it goes.
class ColorContextScope
{
public:
    ColorContextScope(CPersistentStore& store, CDopeSheetObj const& scene)
        : m_store(store), m_previousScene(store.GetDopeSheetId()),
          m_previous(store.SetColorContext(scene.GetPalList(), scene.GetDopeSheetId()))
    {
    }
    ~ColorContextScope() { m_store.SetColorContext(m_previous, m_previousScene); }
    ColorContextScope(ColorContextScope const&) = delete;
    ColorContextScope& operator=(ColorContextScope const&) = delete;

private:
    CPersistentStore& m_store;
    AS_DopeSheetId m_previousScene;
    DB_ColorContext* m_previous;
};

AS_DrawingLevelObj* DrawingLevelOf(CDopeSheetObj const* scene, AS_DrawingKey const& key)
{
    return scene ? dynamic_cast<AS_DrawingLevelObj*>(scene->GetLevelPtrByCommonId(key.m_level)) : nullptr;
}

// Empties cells in place, leaving the keys of the level's own transform functions but rotation alone.
DD_DropMode BlankCellsMode()
{
    DD_DropMode mode;
    mode.m_reverseMode = 1;
    mode.m_velocity = false;
    mode.m_motion = false;
    mode.m_scaling = false;
    mode.m_skew = false;
    mode.m_pivotPath = false;
    return mode;
}

void BlankCells(CDopeSheetObj const& scene, DC_DrawingSelection::DrawingInfo const& entry)
{
    DD_DropMode const mode = BlankCellsMode();
    for (DC_DrawingSelection::CellInfo const& cell : entry.m_cells)
        if (auto* level = dynamic_cast<AS_DrawingLevelObj*>(DC_FindLiveLevel(&scene, cell.m_level)))
            if (cell.m_frame >= 0 && cell.m_frame < level->GetCellCount())
                level->DeleteCells(cell.m_frame, 1, mode);
}

// The saved copy is a drag data store holding a drawing, as drops and templates write it.
bool SetDrawingFromDataStore(AS_DrawingLevelObj& level, AS_DopeSheetDrawingObj& drawing,
                             DC_DrawingPayload* copy, AS_DopeSheetId const& sceneId)
{
    auto* data = dynamic_cast<DD_DragDataStore*>(copy);
    if (!data)
        return false;
    DD_DragFrame const frame(data, false, UT_String(), UT_Id(0), UT_Id(0), UT_Id(0), UT_String());
    DB_RegisterObjList registers;
    std::set<UT_String> names;
    std::unique_ptr<CPersistentObjBase> object(
        DD_LoadDrawingFromDataStore(frame, registers, level.GetPalettes(), false, sceneId, names));
    auto* content = dynamic_cast<GR_DrawingObj*>(object.get());
    if (!content)
        return false;
    object.release();
    drawing.SetDrawingObj(content);
    return true;
}

class Notifier
{
public:
    explicit Notifier(DC_Command const& command)
        : m_proxy(command.IsNotify() && command.GetProject() ? command.GetProject()->GetDopeSheetNotifProxy()
                                                             : nullptr)
    {
    }
    void Drawing(int kind, AS_DrawingKey const& key, CDopeSheetObj& scene, AS_DopeSheetLevelObj* level,
                 AS_DopeSheetDrawingObj* drawing) const
    {
        if (m_proxy)
            m_proxy->NotifyDrawingLevel(nullptr, kind, key, scene, level, drawing);
    }
    void Timing(AS_CellIterator const& iterator) const
    {
        if (m_proxy)
            m_proxy->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTiming, iterator);
    }
    void CopySelection(AS_CellIterator const& iterator) const
    {
        if (m_proxy)
            AS_GlobalCellIteratorObservable.CopySelection(iterator);
    }
    explicit operator bool() const { return m_proxy != nullptr; }

private:
    AS_DopeSheetNotifProxy* m_proxy;
};
} // namespace

// --- clear ---

DC_ClearDrawingCommand::DC_ClearDrawingCommand(CAnimationSetObj* project, bool notify,
                                               AS_CellIterator const& iterator, AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_iterator(iterator)
{
    DC_DrawingSelection selection;
    selection.BuildSelectionFromIterator(m_iterator, false);
    m_snapshot = WriteSelection(selection);
}

DC_ClearDrawingCommand::DC_ClearDrawingCommand(CAnimationSetObj* project,
                                               DC_DrawingSelection const& selection, bool notify,
                                               AS_CellIterator const& iterator, AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_iterator(iterator), m_snapshot(WriteSelection(selection))
{
}

DC_ClearDrawingCommand::~DC_ClearDrawingCommand() = default;

UT_Command* DC_ClearDrawingCommand::Execute()
{
    CDopeSheetObj* scene = m_iterator.GetDopeSheet();
    if (!scene)
        return nullptr;
    m_snapshot->Reset();
    DC_DrawingSelection const selection = ReadSelection(*SnapshotStore(*m_snapshot));
    auto* inverse =
        new DC_UnClearDrawingCommand(GetProject(), selection, IsNotify(), m_iterator, GetSceneId());
    Notifier const notifier(*this);
    for (auto entry = selection.BeginDrawing(); entry != selection.EndDrawing(); ++entry)
    {
        AS_DrawingLevelObj* level = DrawingLevelOf(scene, entry->m_key);
        AS_DopeSheetDrawingObj* drawing = level ? level->GetDrawing(entry->m_key.m_drawing) : nullptr;
        if (!drawing)
            continue;
        notifier.Drawing(AS_DopeSheetUpdateData::eDrawingCleared, entry->m_key, *scene, level, drawing);
        drawing->DeleteDrawing();
    }
    notifier.CopySelection(m_iterator);
    notifier.Drawing(AS_DopeSheetUpdateData::eDrawingClearedDone, AS_DrawingKey(), *scene, nullptr, nullptr);
    return inverse;
}

int DC_ClearDrawingCommand::GetSize()
{
    return static_cast<int>(m_snapshot->GetLength() + sizeof(*this));
}

void DC_ClearDrawingCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_iterator);
}

// --- unclear ---

DC_UnClearDrawingCommand::DC_UnClearDrawingCommand(CAnimationSetObj* project,
                                                   DC_DrawingSelection const& selection, bool notify,
                                                   AS_CellIterator const& iterator,
                                                   AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_snapshot(std::make_unique<DB_MemFile>()), m_iterator(iterator)
{
    std::unique_ptr<CPersistentStore> const store = SnapshotStore(*m_snapshot);
    *store << selection;
    CDopeSheetObj* scene = m_iterator.GetDopeSheet();
    for (auto entry = selection.BeginDrawing(); entry != selection.EndDrawing(); ++entry)
    {
        AS_DrawingLevelObj* level = DrawingLevelOf(scene, entry->m_key);
        AS_DopeSheetDrawingObj* drawing = level ? level->GetDrawing(entry->m_key.m_drawing) : nullptr;
        GR_DrawingObj* content = drawing ? drawing->GetDrawingObj() : nullptr;
        if (!content)
        {
            *store << static_cast<int>(0);
            continue;
        }
        *store << static_cast<int>(1);
        // Colours are written against the scene's palette list, which the levels of the scene use.
        ColorContextScope const colours(*store, *scene);
        store->StoreObject(content);
    }
}

DC_UnClearDrawingCommand::~DC_UnClearDrawingCommand() = default;

UT_Command* DC_UnClearDrawingCommand::Execute()
{
    CDopeSheetObj* scene = m_iterator.GetDopeSheet();
    if (!scene)
        return nullptr;
    m_snapshot->Reset();
    std::unique_ptr<CPersistentStore> const store = SnapshotStore(*m_snapshot);
    ColorContextScope const colours(*store, *scene);
    DC_DrawingSelection const selection = ReadSelection(*store);
    Notifier const notifier(*this);
    for (auto entry = selection.BeginDrawing(); entry != selection.EndDrawing(); ++entry)
    {
        int flag = 0;
        *store >> flag;
        std::unique_ptr<CPersistentObjBase> object(flag ? store->LoadDynamic() : nullptr);
        auto* content = dynamic_cast<GR_DrawingObj*>(object.get());
        AS_DrawingLevelObj* level = DrawingLevelOf(scene, entry->m_key);
        AS_DopeSheetDrawingObj* drawing = level ? level->GetDrawing(entry->m_key.m_drawing) : nullptr;
        if (!drawing)
            continue;
        if (content)
            object.release();
        drawing->SetDrawingObj(content);
        notifier.Drawing(AS_DopeSheetUpdateData::eDrawingDuplicated, entry->m_key, *scene, level, nullptr);
    }
    m_snapshot->Reset();
    notifier.Drawing(AS_DopeSheetUpdateData::eDrawingRestored, AS_DrawingKey(), *scene, nullptr, nullptr);
    return new DC_ClearDrawingCommand(GetProject(), selection, IsNotify(), m_iterator, GetSceneId());
}

int DC_UnClearDrawingCommand::GetSize()
{
    return static_cast<int>(m_snapshot->GetLength() + sizeof(*this));
}

void DC_UnClearDrawingCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_iterator);
}

// --- remove ---

DC_RemoveDrawingCommand::DC_RemoveDrawingCommand(CAnimationSetObj* project, bool notify,
                                                 AS_CellIterator const& iterator,
                                                 AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_iterator(iterator)
{
    DC_DrawingSelection selection;
    selection.BuildSelectionFromIterator(m_iterator, true);
    m_snapshot = WriteSelection(selection);
    selection.StoreDrawings(*SnapshotStore(*m_snapshot));
}

DC_RemoveDrawingCommand::DC_RemoveDrawingCommand(CAnimationSetObj* project,
                                                 DC_DrawingSelection const& selection, bool notify,
                                                 AS_CellIterator const& iterator,
                                                 AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_iterator(iterator), m_snapshot(std::make_unique<DB_MemFile>())
{
    // One stream for both: the saved copies are shared objects of the stream that holds the selection.
    std::unique_ptr<CPersistentStore> const store = SnapshotStore(*m_snapshot);
    *store << selection;
    selection.StoreDrawings(*store);
}

DC_RemoveDrawingCommand::~DC_RemoveDrawingCommand() = default;

UT_Command* DC_RemoveDrawingCommand::Execute()
{
    m_snapshot->Reset();
    std::unique_ptr<CPersistentStore> const store = SnapshotStore(*m_snapshot);
    DC_DrawingSelection selection = ReadSelection(*store);
    selection.LoadDrawings(*store);
    m_snapshot->Reset();
    CAnimationSetObj* project = GetProject();
    if (!project)
        return nullptr;
    auto* inverse = new DC_UnRemoveDrawingCommand(project, selection, IsNotify(), m_iterator, GetSceneId());
    Notifier const notifier(*this);
    notifier.CopySelection(m_iterator);
    for (auto entry = selection.BeginDrawing(); entry != selection.EndDrawing(); ++entry)
    {
        CDopeSheetObj* scene = project->GetDopeSheet(entry->m_key.m_scene);
        AS_DrawingLevelObj* level = DrawingLevelOf(scene, entry->m_key);
        AS_DopeSheetDrawingObj* drawing = level ? level->GetDrawing(entry->m_key.m_drawing) : nullptr;
        // An entry whose scene or level has gone has nothing left to remove.
        if (!level)
            continue;
        notifier.Drawing(AS_DopeSheetUpdateData::eDrawingRemoved, entry->m_key, *scene, level, drawing);
        notifier.Drawing(AS_DopeSheetUpdateData::eDrawingCleared, entry->m_key, *scene, level, drawing);
        if (!drawing || !entry->GetPayload() ||
            !SetDrawingFromDataStore(*level, *drawing, entry->GetPayload(), GetSceneId()))
            level->DeleteDrawing(entry->m_key.m_drawing);
        BlankCells(*scene, *entry);
        notifier.Drawing(AS_DopeSheetUpdateData::eDrawingClearedDone, entry->m_key, *scene, level, nullptr);
    }
    notifier.Timing(m_iterator);
    return inverse;
}

int DC_RemoveDrawingCommand::GetSize()
{
    return static_cast<int>(m_snapshot->GetLength() + sizeof(*this));
}

void DC_RemoveDrawingCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_iterator);
}

// --- unremove ---

DC_UnRemoveDrawingCommand::DC_UnRemoveDrawingCommand(CAnimationSetObj* project,
                                                     DC_DrawingSelection const& selection, bool notify,
                                                     AS_CellIterator const& iterator,
                                                     AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_snapshot(std::make_unique<DB_MemFile>()), m_iterator(iterator)
{
    std::unique_ptr<CPersistentStore> const store = SnapshotStore(*m_snapshot);
    *store << selection;
    for (auto entry = selection.BeginDrawing(); entry != selection.EndDrawing(); ++entry)
    {
        CDopeSheetObj* scene = project ? project->GetDopeSheet(entry->m_key.m_scene) : nullptr;
        AS_DrawingLevelObj* level = DrawingLevelOf(scene, entry->m_key);
        if (!level)
        {
            *store << static_cast<unsigned short>(eUnresolved);
            continue;
        }
        if (!level->GetDrawing(entry->m_key.m_drawing))
        {
            *store << static_cast<unsigned short>(eMissingDrawing);
            continue;
        }
        *store << static_cast<unsigned short>(eDrawing);
        ColorContextScope const colours(*store, *scene);
        level->StoreDrawing(*store, entry->m_key.m_drawing);
        for (DC_DrawingSelection::CellInfo const& cell : entry->m_cells)
        {
            auto* cellLevel = dynamic_cast<AS_DrawingLevelObj*>(DC_FindLiveLevel(scene, cell.m_level));
            if (cellLevel)
                cellLevel->StoreCell(*store, cell.m_frame);
            else
                *store << CDopeSheetCellObj();
        }
    }
}

DC_UnRemoveDrawingCommand::~DC_UnRemoveDrawingCommand() = default;

UT_Command* DC_UnRemoveDrawingCommand::Execute()
{
    CAnimationSetObj* project = GetProject();
    if (!project)
        return nullptr;
    m_snapshot->Reset();
    std::unique_ptr<CPersistentStore> const store = SnapshotStore(*m_snapshot);
    DC_DrawingSelection const selection = ReadSelection(*store);
    Notifier const notifier(*this);
    notifier.CopySelection(m_iterator);
    auto* inverse = new DC_UnRemoveDrawingCommand(project, selection, IsNotify(), m_iterator, GetSceneId());
    for (auto entry = selection.BeginDrawing(); entry != selection.EndDrawing(); ++entry)
    {
        unsigned short marker = eUnresolved;
        *store >> marker;
        CDopeSheetObj* scene = project->GetDopeSheet(entry->m_key.m_scene);
        AS_DrawingLevelObj* level = DrawingLevelOf(scene, entry->m_key);
        if (marker == eDrawing)
        {
            std::unique_ptr<ColorContextScope> colours;
            if (scene)
                colours = std::make_unique<ColorContextScope>(*store, *scene);
            if (level)
                level->LoadDrawing(*store);
            else
            {
                // The level went after the snapshot: its bytes are read and dropped.
                AS_DopeSheetDrawingObj dropped;
                dropped.Load(*store);
            }
            for (DC_DrawingSelection::CellInfo const& cell : entry->m_cells)
            {
                auto* cellLevel = dynamic_cast<AS_DrawingLevelObj*>(DC_FindLiveLevel(scene, cell.m_level));
                if (cellLevel)
                    cellLevel->LoadCell(*store, cell.m_frame);
                else
                {
                    CDopeSheetCellObj dropped;
                    *store >> dropped;
                }
            }
            if (level)
                notifier.Drawing(AS_DopeSheetUpdateData::eDrawingDuplicated, entry->m_key, *scene, level,
                                 level->GetDrawing(entry->m_key.m_drawing));
        }
        else if (marker == eMissingDrawing && level)
        {
            AS_DopeSheetDrawingObj* drawing = level->GetDrawing(entry->m_key.m_drawing);
            notifier.Drawing(AS_DopeSheetUpdateData::eDrawingRemoved, entry->m_key, *scene, level, drawing);
            notifier.Drawing(AS_DopeSheetUpdateData::eDrawingCleared, entry->m_key, *scene, level, drawing);
            level->DeleteDrawing(entry->m_key.m_drawing);
            BlankCells(*scene, *entry);
            notifier.Drawing(AS_DopeSheetUpdateData::eDrawingClearedDone, entry->m_key, *scene, level,
                             nullptr);
        }
    }
    m_snapshot->Reset();
    if (notifier)
    {
        notifier.CopySelection(m_iterator);
        AS_CellIteratorObserverData const data(AS_CellIteratorObserverData::eSelectionChanged);
        AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, data);
    }
    notifier.Timing(m_iterator);
    return inverse;
}

int DC_UnRemoveDrawingCommand::GetSize()
{
    return static_cast<int>(m_snapshot->GetLength() + sizeof(*this));
}

void DC_UnRemoveDrawingCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_iterator);
}

// --- lock ---

DC_LockDrawingCommand::DC_LockDrawingCommand(CAnimationSetObj* project, bool notify, bool lock,
                                             AS_CellIterator iterator, AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_iterator(std::move(iterator)), m_lock(lock)
{
}

DC_LockDrawingCommand::DC_LockDrawingCommand(CAnimationSetObj* project, bool notify, bool lock,
                                             AS_CellIterator const& iterator, AS_DopeSheetId const& sceneId,
                                             StateList states)
    : DC_Command(project, notify, sceneId), m_iterator(iterator), m_lock(lock), m_states(std::move(states))
{
}

UT_Command* DC_LockDrawingCommand::Execute()
{
    CDopeSheetObj* scene = m_iterator.GetDopeSheet();
    if (!scene || !GetProject())
        return nullptr;
    StateList wanted = m_states;
    if (wanted.empty())
    {
        DC_DrawingSelection selection;
        selection.BuildSelectionFromIterator(m_iterator, false);
        for (auto entry = selection.BeginDrawing(); entry != selection.EndDrawing(); ++entry)
            wanted.emplace_back(entry->m_key, m_lock);
    }
    StateList previous;
    Notifier const notifier(*this);
    bool first = true;
    for (auto const& [key, locked] : wanted)
    {
        AS_DrawingLevelObj* level = DrawingLevelOf(GetProject()->GetDopeSheet(key.m_scene), key);
        AS_DopeSheetDrawingObj* drawing = level ? level->GetDrawing(key.m_drawing) : nullptr;
        if (!drawing)
            continue;
        previous.emplace_back(key, drawing->IsDrawingLocked());
        level->LockDrawing(key.m_drawing, locked);
        if (first)
        {
            notifier.CopySelection(m_iterator);
            notifier.Drawing(AS_DopeSheetUpdateData::eDrawingLock, key, *scene, level, drawing);
            first = false;
        }
    }
    return new DC_LockDrawingCommand(GetProject(), IsNotify(), !m_lock, m_iterator, GetSceneId(),
                                     std::move(previous));
}

void DC_LockDrawingCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_iterator);
}

// --- rename ---

DC_RenameDrawingCommand::DC_RenameDrawingCommand(CAnimationSetObj* project, bool notify,
                                                 AS_DopeSheetId const& drawingSceneId,
                                                 DopeSheetLevelId const& levelId,
                                                 DopeSheetDrawingId const& drawingId,
                                                 UT_String const& newName, AS_CellIterator const& iterator,
                                                 AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_iterator(iterator), m_newName(newName), m_drawingId(drawingId),
      m_levelId(levelId), m_drawingSceneId(drawingSceneId)
{
}

UT_Command* DC_RenameDrawingCommand::Execute()
{
    CDopeSheetObj* scene = GetProject() ? GetProject()->GetDopeSheet(m_drawingSceneId) : nullptr;
    auto* level = dynamic_cast<AS_DrawingLevelObj*>(DC_FindLiveLevel(scene, m_levelId));
    AS_DopeSheetDrawingObj* drawing = level ? level->GetDrawing(m_drawingId) : nullptr;
    if (!drawing)
        return nullptr;
    UT_String const oldName = drawing->GetNameSuffix();
    drawing->Rename(m_newName);
    auto* inverse = new DC_RenameDrawingCommand(GetProject(), IsNotify(), m_drawingSceneId, m_levelId,
                                                m_drawingId, oldName, m_iterator, GetSceneId());
    Notifier const notifier(*this);
    if (AS_GlobalCellIteratorObservable.GetDopeSheet() == scene)
        notifier.CopySelection(m_iterator);
    notifier.Drawing(AS_DopeSheetUpdateData::eDrawingName,
                     AS_DrawingKey(m_drawingSceneId, level->GetCommonLevelId(), m_drawingId), *scene, level,
                     drawing);
    return inverse;
}

void DC_RenameDrawingCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_iterator);
}

// --- media sequences ---

DC_MediaCommand::DC_MediaCommand(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator,
                                 AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_iterator(iterator)
{
    if (auto* level = dynamic_cast<AS_MediaLinkLevelObj*>(m_iterator.GetCurrentLevelPtr()))
        m_sequences = level->GetSequences();
}

UT_Command* DC_MediaCommand::Execute()
{
    auto* inverse = new DC_MediaCommand(GetProject(), IsNotify(), m_iterator, GetSceneId());
    auto* level = dynamic_cast<AS_MediaLinkLevelObj*>(m_iterator.GetCurrentLevelPtr());
    if (!level)
        return inverse;
    level->SetSequences(m_sequences);
    if (CDopeSheetObj* scene = m_iterator.GetDopeSheet())
        scene->InvalidateFrameRange();
    Notifier(*this).Timing(m_iterator);
    return inverse;
}

void DC_MediaCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_iterator);
}
