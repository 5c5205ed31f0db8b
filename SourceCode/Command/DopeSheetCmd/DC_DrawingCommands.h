#pragma once
// Emptying, deleting, locking and renaming the drawings of drawing levels, and putting back a media link
// level's sequences. Clear and UnClear are each other's inverses, Remove is undone by an UnRemove whose own
// inverse is another UnRemove; each carries its own in-memory snapshot, so nothing is shared between a
// command and its inverse.

#include "AS_CellIterator.h"
#include "AS_DrawingKey.h"
#include "AS_LevelIds.h"
#include "AS_MediaLinkLevelObj.h"
#include "DC_Command.h"
#include "UT_String.h"

#include <memory>
#include <utility>
#include <vector>

class DB_MemFile;
class DC_DrawingSelection;

// Releases the content of each selected drawing; the drawing and the cells that show it stay.
class DC_ClearDrawingCommand : public DC_Command
{
public:
    // The drawings exposed in the iterator's selected cells, once each.
    DC_ClearDrawingCommand(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator,
                           AS_DopeSheetId const& sceneId);
    DC_ClearDrawingCommand(CAnimationSetObj* project, DC_DrawingSelection const& selection, bool notify,
                           AS_CellIterator const& iterator, AS_DopeSheetId const& sceneId);
    ~DC_ClearDrawingCommand() override;

    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

private:
    AS_CellIterator m_iterator;
    std::unique_ptr<DB_MemFile> m_snapshot;
};

// Gives each drawing of the selection the content it had when the command was built.
class DC_UnClearDrawingCommand : public DC_Command
{
public:
    DC_UnClearDrawingCommand(CAnimationSetObj* project, DC_DrawingSelection const& selection, bool notify,
                             AS_CellIterator const& iterator, AS_DopeSheetId const& sceneId);
    ~DC_UnClearDrawingCommand() override;

    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

private:
    std::unique_ptr<DB_MemFile> m_snapshot;
    AS_CellIterator m_iterator;
};

// Deletes each selected drawing from its bank and blanks every cell that showed it (later cells do not move);
// an entry that carries a saved copy instead gets that copy as its content and stays in the bank.
class DC_RemoveDrawingCommand : public DC_Command
{
public:
    // The drawings exposed in the iterator's selected cells, with every cell of the level and its clones that
    // shows each.
    DC_RemoveDrawingCommand(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator,
                            AS_DopeSheetId const& sceneId);
    // The saved copies of the selection's entries (drag data stores holding a drawing) are copied.
    DC_RemoveDrawingCommand(CAnimationSetObj* project, DC_DrawingSelection const& selection, bool notify,
                            AS_CellIterator const& iterator, AS_DopeSheetId const& sceneId);
    ~DC_RemoveDrawingCommand() override;

    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

private:
    AS_CellIterator m_iterator;
    std::unique_ptr<DB_MemFile> m_snapshot;
};

// Puts the selection's drawings and cells back as they were when it was built: a drawing that was there comes
// back with its cells, one that was not is removed again.
class DC_UnRemoveDrawingCommand : public DC_Command
{
public:
    DC_UnRemoveDrawingCommand(CAnimationSetObj* project, DC_DrawingSelection const& selection, bool notify,
                              AS_CellIterator const& iterator, AS_DopeSheetId const& sceneId);
    ~DC_UnRemoveDrawingCommand() override;

    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

    // What an entry of the snapshot starts with.
    enum Marker : unsigned short
    {
        eUnresolved = 0,
        eDrawing = 1,
        eMissingDrawing = 2
    };

private:
    std::unique_ptr<DB_MemFile> m_snapshot;
    AS_CellIterator m_iterator;
};

// Locks or unlocks the drawings exposed in the selected cells. Its inverse gives each drawing the lock state
// it had before, so undo leaves a drawing that was already locked locked.
class DC_LockDrawingCommand : public DC_Command
{
public:
    using StateList = std::vector<std::pair<AS_DrawingKey, bool>>;

    DC_LockDrawingCommand(CAnimationSetObj* project, bool notify, bool lock, AS_CellIterator iterator,
                          AS_DopeSheetId const& sceneId);

    UT_Command* Execute() override;
    void RestoreContext() override;

private:
    DC_LockDrawingCommand(CAnimationSetObj* project, bool notify, bool lock, AS_CellIterator const& iterator,
                          AS_DopeSheetId const& sceneId, StateList states);

    AS_CellIterator m_iterator;
    bool m_lock;
    // Per drawing, the state to give back; empty for a command built by the user, which applies m_lock.
    StateList m_states;
};

class DC_RenameDrawingCommand : public DC_Command
{
public:
    DC_RenameDrawingCommand(CAnimationSetObj* project, bool notify, AS_DopeSheetId const& drawingSceneId,
                            DopeSheetLevelId const& levelId, DopeSheetDrawingId const& drawingId,
                            UT_String const& newName, AS_CellIterator const& iterator,
                            AS_DopeSheetId const& sceneId);

    UT_Command* Execute() override;
    void RestoreContext() override;

private:
    AS_CellIterator m_iterator;
    UT_String m_newName;
    DopeSheetDrawingId m_drawingId;
    DopeSheetLevelId m_levelId;
    AS_DopeSheetId m_drawingSceneId;
};

// The sequences of the iterator's media link level as they are when it is built; executing it puts them back.
// The caller builds it before changing the sequences and records it as the undo step.
class DC_MediaCommand : public DC_Command
{
public:
    DC_MediaCommand(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator,
                    AS_DopeSheetId const& sceneId);

    UT_Command* Execute() override;
    void RestoreContext() override;

    AS_MediaLinkLevelObj::SequenceList const& GetSequences() const { return m_sequences; }

private:
    AS_CellIterator m_iterator;
    AS_MediaLinkLevelObj::SequenceList m_sequences;
};
