#pragma once
// The labelled undo and redo lists of a document, with grouping between undo
// marks, limits on the number and size of kept entries, and the markers that
// tell whether the project or the global templates differ from their last save.

#include "SmPtr.h"
#include "UT_Command.h"
#include "UT_String.h"

#include <cstdint>
#include <deque>
#include <memory>

class UT_ComplexCommand;

class UT_UndoRedoManager
{
public:
    // At most this many entries before the oldest fifth is dropped; an addition
    // that finds more than this many clips first, so up to one more is kept.
    static constexpr unsigned int kEntryLimit = 1000;
    // Sum of the commands' own size estimates above which the oldest entries
    // worth a fifth of it are dropped.
    static constexpr std::uint32_t kSizeLimit = 20000000;

    UT_UndoRedoManager() = default;
    UT_UndoRedoManager(UT_UndoRedoManager const&) = delete;
    UT_UndoRedoManager& operator=(UT_UndoRedoManager const&) = delete;
    // Deletes the open mark, then the redo list and the undo list.
    ~UT_UndoRedoManager();

    // Runs the command (which stays the caller's) and records its inverse under
    // the label. A command that fails discards all undo history; false then.
    bool ExecuteCommand(UT_Command* command, UT_String const& label);
    // Records an already executed change: into the open mark when there is one
    // (the label is then unused), else as a new undo entry. Takes ownership.
    void AddUndo(UT_Command* command, UT_String const& label);
    void AddUndo(std::unique_ptr<UT_Command> command, UT_String const& label);
    // Adds a new top entry to the undo list, applying the limits, and discards
    // the redo list.
    void AddUndoToList(UT_Command* command, UT_String const& label);

    // Starts gathering commands into one step; a mark already open is deleted
    // with what it gathered.
    void OpenUndoMark();
    // Records the gathered commands as one entry under the label, with the
    // update command run after them. Nothing is added when nothing was gathered
    // (the update command is then deleted unrun); ignored without an open mark
    // apart from deleting the update command.
    void CloseUndoMark(UT_String const& label, UT_Command* update = nullptr);
    // Drops the open mark and what it gathered; the changes stay applied.
    void CancelUndoMark();
    // Takes back what the open mark gathered, newest first, then drops the mark: for a batch that fails
    // midway and must leave nothing of itself behind.
    void RevertUndoMark();
    bool IsUndoMarkOpen() const { return m_openMark != nullptr; }

    // Run the top entry's command and move its inverse to the other list; false
    // only when the list is empty.
    bool Undo();
    bool Redo();

    // Removes the n oldest undo entries and lowers both saved markers by n.
    void ClipUndo(unsigned int n);
    // Empties the undo list; no saved state can be reached afterwards.
    void ClearUndoList();
    void ClearAll();

    bool IsUndoListEmpty() const { return m_undo.empty(); }
    bool IsRedoListEmpty() const { return m_redo.empty(); }
    UT_String GetUndoLabel() const;
    UT_String GetRedoLabel() const;
    std::size_t GetUndoCount() const { return m_undo.size(); }
    std::size_t GetRedoCount() const { return m_redo.size(); }
    // The running total of the kept commands' size estimates.
    std::uint32_t GetTotalSize() const { return m_totalSize; }

    void SetAnimationSetUnmodifiedMarker();
    void SetGlobalTemplatesUnmodifiedMarker();
    // templatesOnly: whether the global templates changed since their save;
    // otherwise whether the templates or the project did.
    bool IsModified(bool templatesOnly) const;

private:
    struct Entry
    {
        SmPtr<UT_Command> command;
        UT_String label;
    };
    using List = std::deque<Entry>;

    bool UndoRedo(List& from, List& to);
    // The running total recounted over the undo list.
    void Recount();

    // Undo-list lengths at the last saves; -1 when that state cannot come back.
    std::int32_t m_projectSavedMarker = 0;
    std::int32_t m_templatesSavedMarker = 0;
    std::uint32_t m_totalSize = 0;
    List m_undo; // oldest first; the back is the top
    List m_redo;
    UT_ComplexCommand* m_openMark = nullptr;
};
