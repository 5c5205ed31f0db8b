#pragma once
// The undo step of vector edits. While a gesture runs, a listener on the drawing access hears every change to
// a node of a drawing's layer tree and records just enough to reverse it: where the node is, and a snapshot
// of its stored form where the change destroys information. Executing the command replays the records
// backwards and returns the inverse, recorded by the same rules, so undo and redo are one operation. The
// command also keeps the current tool's selection as it was before the gesture and the exposure-sheet
// selection and current cell of each change, and puts them back when it runs.
//
// Records are written only into memory streams (tool selections, clipboard), never into project files.

#include "AS_COVisIdx.h"
#include "AS_DrawingKey.h"
#include "AS_LevelsSelection.h"
#include "DB_MemFile.h"
#include "GR_DrawingAccess.h"
#include "GR_SharedPath.h"
#include "GUT_CommandContext.h"
#include "UT_Command.h"
#include "UT_ComplexCommand.h"
#include "UT_SharedPtr.h"
#include "UT_String.h"

#include <list>
#include <memory>
#include <vector>

class AS_DopeSheetDrawingObj;
class CPersistentStore;
class DT_DrawingToolManager;
class GR_VectorDrawingObj;
class UT_Node;
class UT_UndoRedoManager;

class DT_VectorDrawingCommand : public UT_Command
{
public:
    using Event = GR_DrawingAccess::GR_Listener::Event;
    // The path data of a node's strokes, in the order of its layers and their strokes.
    using Paths = std::vector<UT_SharedPtr<GR_SharedPath>>;

    struct Info
    {
        Info();
        AS_DrawingKey key;
        Event event;
        UT_SharedPtr<DB_MemFile> snapshot;
        // The path data the snapshot's strokes stood on, kept so that strokes read back from it stand on
        // them again and share them with the strokes of other layers as before (a paint layer's outline and
        // the line it follows); empty for a record read from a stream.
        Paths paths;
        AS_LevelsSelection levelsSelection;
        CSelection currentCell;
    };
    using Records = std::list<Info>;

    // Takes the tool-selection snapshot (may be null).
    DT_VectorDrawingCommand(std::unique_ptr<DB_MemFile> toolSelection, AS_DopeSheetId const& scene,
                            bool toolAware);
    // Not tool-aware, in the current scene.
    DT_VectorDrawingCommand();
    ~DT_VectorDrawingCommand() override;

    void AddEvent(GR_VectorDrawingObj* drawing, UT_Node* node, Event const& event);
    // Null without records. On a drawing that cannot be found it throws before changing anything.
    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

    void Store(CPersistentStore& store) const;
    void Load(CPersistentStore& store);

    Records const& GetRecords() const { return m_records; }
    bool IsToolAware() const { return m_toolAware; }
    DB_MemFile const* GetToolSelection() const { return m_toolSelection.get(); }
    AS_DopeSheetId const& GetSceneId() const { return m_context.GetSceneId(); }

    static std::unique_ptr<DB_MemFile> StoreCurrentToolSelection(DT_DrawingToolManager* manager);
    static void RestoreCurrentToolSelection(DT_DrawingToolManager* manager, DB_MemFile& snapshot);
    static UT_SharedPtr<DB_MemFile> StoreNode(UT_Node const* node, GR_VectorDrawingObj const& drawing);
    static UT_Node* LoadNode(DB_MemFile& snapshot, GR_VectorDrawingObj& drawing);
    static Paths PathsOf(UT_Node const* node);
    // Stands the strokes of a node read back from a snapshot on the path data they stood on when it was
    // taken, where the paths are still the same.
    static void SharePaths(UT_Node* node, Paths const& paths);
    // The key of a drawing exposed in the current scene; the all -1 key when no cell shows it.
    static AS_DrawingKey GetDrawingId(GR_VectorDrawingObj const* drawing);

private:
    GR_VectorDrawingObj* GetDrawingWithInfo(Info const& record, bool first) const;
    // Resolves every record's drawing, so that a failure comes before any change.
    GR_VectorDrawingObj* FindDrawing(AS_DrawingKey const& key) const;
    Records::iterator GetPreviousEvent(AS_DrawingKey const& key, UT_NodePosition const& position);
    void AdjustEvents(Records::iterator previous, Info record, GR_VectorDrawingObj* drawing, UT_Node* node);
    void EraseEvent(Records::iterator record);
    void Append(AS_DrawingKey const& key, Event const& event, UT_SharedPtr<DB_MemFile> const& snapshot,
                Paths const& paths = Paths());
    DT_DrawingToolManager* GetToolManager() const;

    bool m_toolAware = false;
    Records m_records;
    std::unique_ptr<DB_MemFile> m_toolSelection;
    GUT_CommandContext m_context;
};

// Records one tool gesture for the drawing tool manager and files it at its end.
class DT_UndoListener : public GR_DrawingAccess::GR_Listener
{
public:
    DT_UndoListener(UT_String const& label, DT_DrawingToolManager* manager, UT_UndoRedoManager* undo);
    DT_UndoListener(UT_String const& label, DT_DrawingToolManager* manager, UT_UndoRedoManager* undo,
                    std::unique_ptr<DB_MemFile> snapshot);
    // Files a command with records under the label; drops an empty one.
    ~DT_UndoListener() override;

    void Notify(GR_VectorDrawingObj* drawing, UT_Node* node, Event const& event) override;

private:
    UT_String m_label;
    std::unique_ptr<DT_VectorDrawingCommand> m_command;
    std::unique_ptr<DB_MemFile> m_snapshot;
    DT_DrawingToolManager* m_manager;
    UT_UndoRedoManager* m_undo;
};

// The drawing tool manager's recorder: one gesture at a time on the drawing access it was last given.
class DT_UndoRedo
{
public:
    explicit DT_UndoRedo(DT_DrawingToolManager* manager) : m_manager(manager) {}
    ~DT_UndoRedo();

    void SetDrawingAccess(GR_DrawingAccess* access) { m_access = access; }
    GR_DrawingAccess* GetDrawingAccess() const { return m_access; }
    void BeginUndo(UT_String const& label);
    void BeginUndo(UT_String const& label, std::unique_ptr<DB_MemFile> snapshot);
    void EndUndo();
    bool IsRecording() const { return m_listener != nullptr; }

private:
    DT_DrawingToolManager* m_manager;
    std::unique_ptr<DT_UndoListener> m_listener;
    GR_DrawingAccess* m_access = nullptr;
    GR_DrawingAccess* m_recordingAccess = nullptr;
};

namespace DT_Util
{

// Records the edits of code with a drawing access of its own; the caller takes the command.
class UndoListener : public GR_DrawingAccess::GR_Listener
{
public:
    UndoListener() = default;
    UndoListener(std::unique_ptr<DB_MemFile> snapshot, AS_DopeSheetId const& scene, bool toolAware);
    ~UndoListener() override;

    void Notify(GR_VectorDrawingObj* drawing, UT_Node* node, Event const& event) override;
    // The command (null when nothing was heard); the listener forgets it.
    DT_VectorDrawingCommand* Retrieve() { return m_command.release(); }

private:
    std::unique_ptr<DT_VectorDrawingCommand> m_command;
    bool m_withArguments = false;
    std::unique_ptr<DB_MemFile> m_snapshot;
    AS_DopeSheetId m_scene;
    bool m_toolAware = false;
};

// A compound of vector edit commands that knows its parts, so that it can be written.
class CommandGroup : public UT_ComplexCommand
{
public:
    // Appends and takes ownership; null is ignored.
    void Add(UT_Command* command);
    std::vector<UT_Command*> const& GetParts() const { return m_parts; }

private:
    std::vector<UT_Command*> m_parts;
};

// Writes null, a vector edit command or a group of them; any other command is written as none.
void StoreCommand(CPersistentStore& store, UT_Command* command);
// Null for tag 0; throws on damaged data.
UT_Command* LoadCommand(CPersistentStore& store);

} // namespace DT_Util
