#include "DT_VectorDrawingCommand.h"

#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "AS_PageLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CPersistentStore.h"
#include "DB_Exception.h"
#include "DT_CommandContext.h"
#include "DT_DrawingToolManager.h"
#include "DT_ToolContext.h"
#include "DrawToolCmdLogging.h"
#include "GR_Layer.h"
#include "GR_LayerNode.h"
#include "GR_PageElementObj.h"
#include "GR_PageObj.h"
#include "GR_Utilities.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "UT_ComplexCommand.h"
#include "UT_Node.h"
#include "UT_UndoRedoManager.h"
#include "ZVSAppCommandInterface.h"

#include <QDebug>

#include <map>
#include <stdexcept>

namespace
{
// The stored share of one record besides its snapshot, counted for the undo manager's budget.
constexpr int kRecordSize = 92;
constexpr unsigned short kMemFileTypeId = 600;

DT_DrawingToolManager* AppToolManager()
{
    ZVSAppCommandInterface* const app = ZVSAppCommandInterface::_instance;
    return app ? app->GetDrawingToolManager() : nullptr;
}

AS_DopeSheetId CurrentSceneId()
{
    if (CAnimationSetObj* const project = DT_CurrentProject())
        if (CDopeSheetObj* const scene = project->GetCurrentDopeSheet())
            return scene->GetDopeSheetId();
    CDopeSheetObj* const scene = AS_GlobalCellIteratorObservable.GetDopeSheet();
    return scene ? scene->GetDopeSheetId() : AS_DopeSheetId();
}

void WritePosition(CPersistentStore& store, UT_NodePosition const& position)
{
    store << static_cast<unsigned int>(position.size());
    for (unsigned int index : position.GetIndices())
        store << index;
}

UT_NodePosition ReadPosition(CPersistentStore& store)
{
    unsigned int const count = store.ReadCount(4);
    UT_NodePosition position;
    for (unsigned int i = 0; i < count; ++i)
    {
        unsigned int index = 0;
        store >> index;
        position.Append(index);
    }
    return position;
}

bool IsFound(AS_DrawingKey const& key)
{
    return key.m_scene.GetId() != -1 && key.m_level.GetId() != -1 && key.m_drawing.GetId() != -1;
}

// Finds the drawing exposed in a drawing level's cells, and the page element that holds it on a page.
bool FindInLevel(AS_DopeSheetLevelObj* level, GR_VectorDrawingObj const* drawing, AS_DopeSheetId const& scene,
                 AS_DrawingKey& key)
{
    auto* const drawings = dynamic_cast<AS_DrawingLevelObj*>(level);
    if (!drawings)
        return false;
    bool const vector = dynamic_cast<AS_VectorGraphicLevelObj*>(level) != nullptr;
    bool const page = dynamic_cast<AS_PageLevelObj*>(level) != nullptr;
    if (!vector && !page)
        return false;
    int const last = drawings->ComputeMaxRange();
    for (int frame = 0; frame <= last; ++frame)
    {
        AS_DopeSheetDrawingObj* const cell = drawings->GetDrawing(frame);
        if (!cell)
            continue;
        GR_DrawingObj* const object = cell->GetLoadedDrawingObj();
        if (!object)
            continue;
        if (object == drawing)
        {
            key = AS_DrawingKey(scene, level->GetCommonLevelId(), cell->GetDrawingId(), UT_Id(-1));
            return true;
        }
        auto* const pageObj = dynamic_cast<GR_PageObj*>(object);
        if (page && pageObj && pageObj->ContainsDrawing(drawing))
        {
            UT_Id element;
            for (UT_Id const& id : pageObj->GetOrderList())
            {
                GR_PageElementObj* const candidate = pageObj->GetPageElementByID(id);
                if (candidate && candidate->GetDrawing() == drawing)
                {
                    element = id;
                    break;
                }
            }
            key = AS_DrawingKey(scene, level->GetCommonLevelId(), cell->GetDrawingId(), element);
            return true;
        }
    }
    return false;
}
} // namespace

DT_VectorDrawingCommand::Info::Info()
    : event(0, UT_NodePosition()), currentCell(0, AS_COVisIdx(static_cast<AS_COVisIdx::eVisGroup>(1), 0))
{
    event.kind = 0;
    key = AS_DrawingKey(AS_DopeSheetId(-1), DopeSheetLevelId(-1), DopeSheetDrawingId(-1), UT_Id(-1));
}

DT_VectorDrawingCommand::DT_VectorDrawingCommand(std::unique_ptr<DB_MemFile> toolSelection,
                                                 AS_DopeSheetId const& scene, bool toolAware)
    : m_toolAware(toolAware), m_toolSelection(std::move(toolSelection)), m_context(scene)
{
}

DT_VectorDrawingCommand::DT_VectorDrawingCommand() : m_context(CurrentSceneId()) {}

DT_VectorDrawingCommand::~DT_VectorDrawingCommand() = default;

AS_DrawingKey DT_VectorDrawingCommand::GetDrawingId(GR_VectorDrawingObj const* drawing)
{
    AS_DrawingKey key(AS_DopeSheetId(-1), DopeSheetLevelId(-1), DopeSheetDrawingId(-1), UT_Id(-1));
    CDopeSheetObj* const scene = AS_GlobalCellIteratorObservable.GetDopeSheet();
    if (!scene || !drawing)
        return key;
    AS_DopeSheetId const sceneId = scene->GetDopeSheetId();
    AS_DopeSheetLevelObj* const current = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
    if (current && FindInLevel(current, drawing, sceneId, key))
        return key;
    AS_SPCompositionOrder const* const order = scene->GetSPCompositionOrder();
    if (!order)
        return key;
    for (int i = 0; i < order->GetSize(); ++i)
    {
        AS_DopeSheetLevelObj* const level = scene->GetLevelPtr(order->GetLevelId(i));
        if (level && level != current && FindInLevel(level, drawing, sceneId, key))
            return key;
    }
    return key;
}

UT_SharedPtr<DB_MemFile> DT_VectorDrawingCommand::StoreNode(UT_Node const* node,
                                                            GR_VectorDrawingObj const& drawing)
{
    UT_SharedPtr<DB_MemFile> memory(new DB_MemFile());
    {
        CPersistentStore store(memory.get(), true);
        drawing.StoreNode(store, node);
    }
    memory->Reset();
    return memory;
}

UT_Node* DT_VectorDrawingCommand::LoadNode(DB_MemFile& snapshot, GR_VectorDrawingObj& drawing)
{
    snapshot.Reset();
    std::vector<GR_VectorStroke*> leftovers;
    UT_Node* node = nullptr;
    {
        CPersistentStore store(&snapshot, true);
        node = drawing.LoadNode(store, leftovers);
    }
    snapshot.Reset();
    return node;
}

namespace
{
template <typename Visit> void ForEachStroke(UT_Node const* node, Visit const& visit)
{
    if (!node)
        return;
    if (auto const* const leaf = dynamic_cast<GR_LayerNode const*>(node))
        if (GR_Layer const* const layer = leaf->GetLayer())
            for (GR_VectorStroke* const stroke : layer->GetStrokes())
                visit(stroke);
    for (UT_Node const* child = node->GetFirstChild(); child; child = child->GetNext())
        ForEachStroke(child, visit);
}
} // namespace

DT_VectorDrawingCommand::Paths DT_VectorDrawingCommand::PathsOf(UT_Node const* node)
{
    Paths paths;
    ForEachStroke(node, [&paths](GR_VectorStroke* stroke) { paths.push_back(stroke->GetSharedPath()); });
    return paths;
}

void DT_VectorDrawingCommand::SharePaths(UT_Node* node, Paths const& paths)
{
    std::size_t next = 0;
    ForEachStroke(node,
                  [&](GR_VectorStroke* stroke)
                  {
                      if (next < paths.size())
                          stroke->ShareWith(paths[next]);
                      ++next;
                  });
}

void DT_VectorDrawingCommand::Append(AS_DrawingKey const& key, Event const& event,
                                     UT_SharedPtr<DB_MemFile> const& snapshot, Paths const& paths)
{
    Info record;
    record.key = key;
    record.event = event;
    record.snapshot = snapshot;
    record.paths = paths;
    record.levelsSelection = AS_GlobalCellIteratorObservable.GetAbsoluteSelection();
    record.currentCell = AS_GlobalCellIteratorObservable.GetCurrentPos();
    m_records.push_back(record);
}

void DT_VectorDrawingCommand::AddEvent(GR_VectorDrawingObj* drawing, UT_Node* node, Event const& event)
{
    if (!drawing)
        return;
    AS_DrawingKey key = GetDrawingId(drawing);
    if (!IsFound(key))
    {
        // A drawing no cell exposes (a cell being created, a cleared exposure) is named by the drawing the
        // tools are editing; a record that no drawing can ever be found for would only fail at undo.
        DT_DrawingToolManager* const manager = AppToolManager();
        if (manager && manager->GetDrawingObj() == drawing)
            key = manager->GetCurrentDrawingId();
        if (!IsFound(key))
        {
            qCWarning(lcDrawToolCmd)
                << "DT_VectorDrawingCommand: change to a drawing outside the scene not recorded";
            return;
        }
    }
    if (event.kind == GR_DrawingAccess::GR_Listener::eMoved ||
        event.kind == GR_DrawingAccess::GR_Listener::eInserted)
    {
        Append(key, event, nullptr);
        return;
    }
    auto const previous = GetPreviousEvent(key, event.pos1);
    if (previous == m_records.end())
    {
        Append(key, event, StoreNode(node, *drawing), PathsOf(node));
        return;
    }
    if (event.kind == GR_DrawingAccess::GR_Listener::eModified)
        return;
    Info record;
    record.key = key;
    record.event = event;
    AdjustEvents(previous, record, drawing, node);
}

void DT_VectorDrawingCommand::AdjustEvents(Records::iterator previous, Info record,
                                           GR_VectorDrawingObj* drawing, UT_Node* node)
{
    if (previous->event.kind == GR_DrawingAccess::GR_Listener::eModified)
    {
        UT_SharedPtr<DB_MemFile> const snapshot = previous->snapshot;
        Paths const paths = previous->paths;
        EraseEvent(previous);
        Append(record.key, record.event, snapshot, paths);
        return;
    }
    if (previous->event.kind == GR_DrawingAccess::GR_Listener::eInserted &&
        drawing->GetLayerAt(record.event.pos1))
    {
        EraseEvent(previous);
        return;
    }
    Append(record.key, record.event, StoreNode(node, *drawing), PathsOf(node));
}

DT_VectorDrawingCommand::Records::iterator
DT_VectorDrawingCommand::GetPreviousEvent(AS_DrawingKey const& key, UT_NodePosition const& position)
{
    UT_NodePosition tracked = position;
    for (auto it = m_records.end(); it != m_records.begin();)
    {
        --it;
        if (!(it->key == key))
            continue;
        if (it->event.kind == GR_DrawingAccess::GR_Listener::eInserted)
        {
            if (it->event.pos1 == tracked)
                return it;
            tracked = GR_Utilities::TransformBackwardWithEvent(it->event, tracked);
        }
        else
        {
            tracked = GR_Utilities::TransformBackwardWithEvent(it->event, tracked);
            if (it->event.pos1 == tracked)
                return it;
        }
        if (tracked.empty())
            break;
    }
    return m_records.end();
}

void DT_VectorDrawingCommand::EraseEvent(Records::iterator record)
{
    Event removed = record->event;
    for (auto it = std::next(record); it != m_records.end(); ++it)
    {
        if (!(it->key == record->key))
            continue;
        UT_NodePosition const carried = GR_Utilities::TransformForwardWithEvent(it->event, removed.pos1);
        it->event.pos1 = GR_Utilities::TransformBackwardWithEvent(removed, it->event.pos1);
        if (it->event.kind == GR_DrawingAccess::GR_Listener::eMoved)
            it->event.pos2 = GR_Utilities::TransformBackwardWithEvent(removed, it->event.pos2);
        removed.pos1 = carried;
    }
    m_records.erase(record);
}

GR_VectorDrawingObj* DT_VectorDrawingCommand::FindDrawing(AS_DrawingKey const& key) const
{
    CDopeSheetObj* const scene = AS_GlobalCellIteratorObservable.GetDopeSheet();
    auto* const level =
        scene ? dynamic_cast<AS_DrawingLevelObj*>(scene->GetLevelPtrByCommonId(key.m_level)) : nullptr;
    if (!level)
        throw std::runtime_error("DT_VectorDrawingCommand::GetDrawingWithInfo invalid level");
    AS_DopeSheetDrawingObj* const cell = level->GetDrawing(key.m_drawing);
    if (!cell)
        throw std::runtime_error("DT_VectorDrawingCommand::GetDrawingWithInfo invalid drawing");
    GR_DrawingObj* const object = cell->GetDrawingObj();
    if (auto* const vector = dynamic_cast<GR_VectorDrawingObj*>(object))
        return vector;
    if (auto* const page = dynamic_cast<GR_PageObj*>(object))
    {
        // A page whose element is gone is not replaced by a new drawing: that would lose the page.
        GR_PageElementObj* const element = page->GetPageElementByID(key.m_id);
        if (element && element->GetDrawing())
            return element->GetDrawing();
        throw std::runtime_error("DT_VectorDrawingCommand::GetDrawingWithInfo invalid retval");
    }
    auto* const created = dynamic_cast<GR_VectorDrawingObj*>(object ? object : cell->CreateDrawing());
    if (!created)
        throw std::runtime_error("DT_VectorDrawingCommand::GetDrawingWithInfo invalid retval");
    return created;
}

GR_VectorDrawingObj* DT_VectorDrawingCommand::GetDrawingWithInfo(Info const& record, bool first) const
{
    GR_VectorDrawingObj* const drawing = FindDrawing(record.key);
    if (first)
    {
        if (!(record.levelsSelection == AS_GlobalCellIteratorObservable.GetAbsoluteSelection()))
            AS_GlobalCellIteratorObservable.SetAbsoluteSelection(record.levelsSelection);
        CSelection const& now = AS_GlobalCellIteratorObservable.GetCurrentPos();
        if (record.currentCell.m_frame != now.m_frame ||
            record.currentCell.m_idx.m_index != now.m_idx.m_index)
            AS_GlobalCellIteratorObservable.SetCurrentPos(record.currentCell.m_frame,
                                                          record.currentCell.m_idx);
    }
    return drawing;
}

UT_Command* DT_VectorDrawingCommand::Execute()
{
    if (m_records.empty())
        return nullptr;
    // Every drawing is found before anything changes, so that a failure leaves the drawings as they were.
    std::map<AS_DrawingKey, GR_VectorDrawingObj*> drawings;
    for (Info const& record : m_records)
        if (drawings.find(record.key) == drawings.end())
            drawings[record.key] = FindDrawing(record.key);

    DT_DrawingToolManager* const manager = GetToolManager();
    std::unique_ptr<DB_MemFile> snapshot = manager ? StoreCurrentToolSelection(manager) : nullptr;
    auto inverse =
        std::make_unique<DT_VectorDrawingCommand>(std::move(snapshot), m_context.GetSceneId(), m_toolAware);
    bool first = true;
    for (auto it = m_records.rbegin(); it != m_records.rend(); ++it)
    {
        Info const& record = *it;
        GR_VectorDrawingObj* const drawing = GetDrawingWithInfo(record, first);
        first = false;
        switch (record.event.kind)
        {
        case GR_DrawingAccess::GR_Listener::eInserted:
            if (UT_Node* const node = drawing->GetNodeAt(record.event.pos1))
            {
                inverse->AddEvent(drawing, node,
                                  Event(GR_DrawingAccess::GR_Listener::eErased, record.event.pos1));
                drawing->Erase(node);
            }
            break;
        case GR_DrawingAccess::GR_Listener::eModified:
            if (UT_Node* const node = drawing->GetNodeAt(record.event.pos1))
            {
                if (!record.snapshot)
                    break;
                inverse->AddEvent(drawing, node,
                                  Event(GR_DrawingAccess::GR_Listener::eModified, record.event.pos1));
                UT_Node* const old = LoadNode(*record.snapshot, *drawing);
                SharePaths(old, record.paths);
                node->AddBefore(*old);
                drawing->Erase(node);
            }
            break;
        case GR_DrawingAccess::GR_Listener::eErased:
        {
            UT_Node* const node = record.snapshot ? LoadNode(*record.snapshot, *drawing) : new UT_Node();
            SharePaths(node, record.paths);
            if (drawing->InsertNodeAt(record.event.pos1, *node))
                inverse->AddEvent(drawing, node,
                                  Event(GR_DrawingAccess::GR_Listener::eInserted, record.event.pos1));
            else
                delete node;
            break;
        }
        case GR_DrawingAccess::GR_Listener::eMoved:
            if (UT_Node* const node = drawing->GetNodeAt(record.event.pos2))
            {
                node->DetachFromGraph();
                if (drawing->InsertNodeAt(record.event.pos1, *node))
                    inverse->AddEvent(
                        drawing, node,
                        Event(GR_DrawingAccess::GR_Listener::eMoved, record.event.pos2, record.event.pos1));
                else
                    delete node;
            }
            break;
        default:
            break;
        }
        drawing->UpdateModificationFlags();
    }
    if (manager)
    {
        manager->ResetCurrentTool();
        AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
        data.m_value = -1;
        AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, data);
        if (m_toolSelection)
            RestoreCurrentToolSelection(manager, *m_toolSelection);
    }
    return inverse.release();
}

int DT_VectorDrawingCommand::GetSize()
{
    int size = 0;
    for (Info const& record : m_records)
        size += kRecordSize + (record.snapshot ? static_cast<int>(record.snapshot->GetLength()) : 0);
    return size;
}

void DT_VectorDrawingCommand::RestoreContext()
{
    DT_RestoreSceneContext(m_context.GetSceneId());
}

DT_DrawingToolManager* DT_VectorDrawingCommand::GetToolManager() const
{
    return m_toolAware ? AppToolManager() : nullptr;
}

std::unique_ptr<DB_MemFile> DT_VectorDrawingCommand::StoreCurrentToolSelection(DT_DrawingToolManager* manager)
{
    if (!manager || !manager->GetDrawingTool() || !manager->IsCurrentToolManager())
        return nullptr;
    auto memory = std::make_unique<DB_MemFile>();
    {
        CPersistentStore store(memory.get(), true);
        manager->StoreSelection(store);
    }
    memory->Reset();
    return memory;
}

void DT_VectorDrawingCommand::RestoreCurrentToolSelection(DT_DrawingToolManager* manager,
                                                          DB_MemFile& snapshot)
{
    if (!manager || !manager->GetDrawingTool() || !manager->IsCurrentToolManager())
        return;
    snapshot.Reset();
    {
        CPersistentStore store(&snapshot, true);
        manager->RestoreSelection(store);
    }
    snapshot.Reset();
}

void DT_VectorDrawingCommand::Store(CPersistentStore& store) const
{
    store << m_toolAware;
    store << (m_toolSelection != nullptr);
    if (m_toolSelection)
        m_toolSelection->Store(store);
    store << m_context.GetSceneId().GetId();
    store << static_cast<unsigned int>(m_records.size());
    for (Info const& record : m_records)
    {
        store << record.key;
        store << static_cast<unsigned int>(record.event.kind);
        WritePosition(store, record.event.pos1);
        WritePosition(store, record.event.pos2);
        if (record.snapshot)
        {
            if (store.BeginStoreShared(record.snapshot.get()))
            {
                record.snapshot->Store(store);
                store.EndStoreShared(record.snapshot.get());
            }
        }
        else
            store.BeginStoreShared(nullptr);
        record.levelsSelection.Store(store);
        store << record.currentCell;
        if (store.GetFileVersion() > 63)
            store << int(0);
    }
}

void DT_VectorDrawingCommand::Load(CPersistentStore& store)
{
    bool toolAware = false;
    store >> toolAware;
    bool hasSelection = false;
    store >> hasSelection;
    std::unique_ptr<DB_MemFile> selection;
    if (hasSelection)
    {
        selection = std::make_unique<DB_MemFile>();
        selection->Load(store);
    }
    int scene = -1;
    store >> scene;
    // A record takes at least its key, kind, two position counts and snapshot marker.
    unsigned int const count = store.ReadCount(34);
    Records records;
    for (unsigned int i = 0; i < count; ++i)
    {
        Info record;
        store >> record.key;
        unsigned int kind = 0;
        store >> kind;
        if (kind > 3)
            throw DB_Exception("DT_VectorDrawingCommand: unknown event kind");
        record.event.kind = static_cast<int>(kind);
        record.event.pos1 = ReadPosition(store);
        record.event.pos2 = ReadPosition(store);
        CPersistentObjBase* existing = nullptr;
        if (store.BeginLoadShared(existing))
        {
            auto* const memory = new DB_MemFile();
            record.snapshot = memory;
            memory->Load(store);
            store.EndLoadShared(memory);
        }
        else if (existing)
        {
            auto* const memory = dynamic_cast<DB_MemFile*>(existing);
            if (!memory)
                throw DB_Exception("DT_VectorDrawingCommand: snapshot of another type");
            record.snapshot = memory;
        }
        record.levelsSelection.Load(store);
        store >> record.currentCell;
        if (store.GetFileVersion() > 63)
        {
            int reserved = 0;
            store >> reserved;
        }
        records.push_back(record);
    }
    m_toolAware = toolAware;
    m_toolSelection = std::move(selection);
    m_context = GUT_CommandContext(AS_DopeSheetId(scene));
    m_records = std::move(records);
}

DT_UndoListener::DT_UndoListener(UT_String const& label, DT_DrawingToolManager* manager,
                                 UT_UndoRedoManager* undo)
    : DT_UndoListener(label, manager, undo, DT_VectorDrawingCommand::StoreCurrentToolSelection(manager))
{
}

DT_UndoListener::DT_UndoListener(UT_String const& label, DT_DrawingToolManager* manager,
                                 UT_UndoRedoManager* undo, std::unique_ptr<DB_MemFile> snapshot)
    : m_label(label), m_snapshot(std::move(snapshot)), m_manager(manager), m_undo(undo)
{
}

DT_UndoListener::~DT_UndoListener()
{
    if (m_command && !m_command->GetRecords().empty() && m_undo)
        m_undo->AddUndo(m_command.release(), m_label);
}

void DT_UndoListener::Notify(GR_VectorDrawingObj* drawing, UT_Node* node, Event const& event)
{
    if (!m_command)
    {
        AS_DopeSheetId scene = CurrentSceneId();
        if (m_manager && m_manager->GetProject() && m_manager->GetProject()->GetCurrentDopeSheet())
            scene = m_manager->GetProject()->GetCurrentDopeSheet()->GetDopeSheetId();
        m_command = std::make_unique<DT_VectorDrawingCommand>(std::move(m_snapshot), scene, true);
    }
    m_command->AddEvent(drawing, node, event);
}

DT_UndoRedo::~DT_UndoRedo()
{
    EndUndo();
}

void DT_UndoRedo::BeginUndo(UT_String const& label)
{
    BeginUndo(label, DT_VectorDrawingCommand::StoreCurrentToolSelection(m_manager));
}

void DT_UndoRedo::BeginUndo(UT_String const& label, std::unique_ptr<DB_MemFile> snapshot)
{
    EndUndo();
    DT_ToolContext* const context = m_manager ? m_manager->GetCurrentToolContext() : nullptr;
    UT_UndoRedoManager* const undo = context ? context->GetUndoRedoManager() : nullptr;
    m_listener = std::make_unique<DT_UndoListener>(label, m_manager, undo, std::move(snapshot));
    m_recordingAccess = m_access;
    if (m_recordingAccess)
        m_recordingAccess->AddListener(m_listener.get());
}

void DT_UndoRedo::EndUndo()
{
    if (!m_listener)
        return;
    if (m_recordingAccess)
        m_recordingAccess->RemoveListener(m_listener.get());
    m_recordingAccess = nullptr;
    m_listener.reset();
}

namespace DT_Util
{

UndoListener::UndoListener(std::unique_ptr<DB_MemFile> snapshot, AS_DopeSheetId const& scene, bool toolAware)
    : m_withArguments(true), m_snapshot(std::move(snapshot)), m_scene(scene), m_toolAware(toolAware)
{
}

UndoListener::~UndoListener() = default;

void UndoListener::Notify(GR_VectorDrawingObj* drawing, UT_Node* node, Event const& event)
{
    if (!m_command)
    {
        if (m_withArguments)
            m_command =
                std::make_unique<DT_VectorDrawingCommand>(std::move(m_snapshot), m_scene, m_toolAware);
        else
            m_command = std::make_unique<DT_VectorDrawingCommand>();
    }
    m_command->AddEvent(drawing, node, event);
}

void CommandGroup::Add(UT_Command* command)
{
    if (!command)
        return;
    AddCommand(command);
    m_parts.push_back(command);
}

void StoreCommand(CPersistentStore& store, UT_Command* command)
{
    if (auto* const vector = dynamic_cast<DT_VectorDrawingCommand*>(command))
    {
        store << static_cast<unsigned int>(1);
        vector->Store(store);
        return;
    }
    auto* const group = dynamic_cast<CommandGroup*>(command);
    if (!group || group->GetParts().empty())
    {
        store << static_cast<unsigned int>(0);
        return;
    }
    // A group of one is written as its only command: the tag 1 already means one command.
    if (group->GetParts().size() == 1)
    {
        StoreCommand(store, group->GetParts().front());
        return;
    }
    store << static_cast<unsigned int>(group->GetParts().size());
    for (UT_Command* const part : group->GetParts())
        StoreCommand(store, part);
}

UT_Command* LoadCommand(CPersistentStore& store)
{
    // Each sub-command takes at least its own tag.
    unsigned int const tag = store.ReadCount(4);
    if (tag == 0)
        return nullptr;
    if (tag == 1)
    {
        auto command = std::make_unique<DT_VectorDrawingCommand>(nullptr, AS_DopeSheetId(), false);
        command->Load(store);
        return command.release();
    }
    auto group = std::make_unique<CommandGroup>();
    for (unsigned int i = 0; i < tag; ++i)
        group->Add(LoadCommand(store));
    return group.release();
}

} // namespace DT_Util
