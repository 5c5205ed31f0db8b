#pragma once
// Inserting and removing cells in the columns of a scene. The commands are one another's inverses: inserted
// cells (and the drawings made for them) are removed again, inserted blank frames are removed, and removed
// cells come back from a copy taken just before they went. The per-level work is the levels' own.

#include "DC_Command.h"
#include "DD_DropMode.h"

#include <memory>
#include <utility>
#include <vector>

class DC_CellCopy;
class DC_DrawingSelection;

// Inserts count cells at the selection's top frame in each selected column, each with a new drawing when
// asked. Its inverse removes the cells, then the drawings; with sameNotify clear the inverse gets the
// opposite notify flag (a silent step whose undo notifies).
class DC_CreateCellsCommand : public DC_Command
{
public:
    DC_CreateCellsCommand(CAnimationSetObj* project, bool notify, unsigned int count, bool newDrawings,
                          AS_CellIterator const& iterator, DD_DropMode const& dropMode,
                          AS_DopeSheetId const& sceneId, bool sameNotify);
    ~DC_CreateCellsCommand() override;

    UT_Command* Execute() override;
    void RestoreContext() override;

    // The selection of the cells the last execution inserted.
    AS_CellIterator const& GetWorkingIterator() const { return m_working; }

private:
    AS_CellIterator m_working;
    AS_CellIterator m_selection;
    unsigned int m_count;
    bool m_newDrawings;
    DD_DropMode m_mode;
    bool m_sameNotify;
};

// Removes the selected cells of each column after the drop mode's cut mode: 0 removes them and closes the
// gap, 1 leaves blank cells, 2 leaves the cells; with them go the keys of the level's own functions that the
// mode names. Clones that share one peg or bone lose their cells once.
class DC_RemoveCellsCommand : public DC_Command
{
public:
    DC_RemoveCellsCommand(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator,
                          DD_DropMode const& dropMode, AS_DopeSheetId const& sceneId, int limitFrame);
    ~DC_RemoveCellsCommand() override;

    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

    // A new command that puts back the cells Execute is about to remove, copied now.
    UT_Command* GetReverseCommand() const;
    DD_DropMode const& GetDropMode() const { return m_mode; }
    AS_CellIterator const& GetCellIterator() const { return m_iterator; }

private:
    AS_CellIterator m_iterator;
    DD_DropMode m_mode;
    int m_limitFrame;
};

// Pastes back, at its iterator, the cells of the iterator's selection as they were when the command was
// built. Its inverse takes the paste back.
class DC_AddCellsCommand : public DC_Command
{
public:
    DC_AddCellsCommand(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator,
                       DD_DropMode const& dropMode, DD_DragMode const& dragMode,
                       AS_DopeSheetId const& sceneId);
    ~DC_AddCellsCommand() override;

    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

    DD_DropMode const& GetDropMode() const { return m_mode; }
    AS_CellIterator const& GetCellIterator() const { return m_iterator; }

private:
    std::unique_ptr<DC_CellCopy> m_cells;
    AS_CellIterator m_iterator;
    DD_DropMode m_mode;
};

// Inserts count blank frames at a frame in every column of the selection, from the iterator's current
// column on. Callers give a selection whose top frame is that frame.
class DC_AddFramesCommand : public DC_Command
{
public:
    DC_AddFramesCommand(CAnimationSetObj* project, bool notify, unsigned int count, unsigned int frame,
                        AS_CellIterator const& iterator, bool flag, DD_DropMode dropMode,
                        AS_DopeSheetId const& sceneId);
    ~DC_AddFramesCommand() override;

    UT_Command* Execute() override;
    void RestoreContext() override;

    // A new command that removes the frames Execute inserts.
    UT_Command* GetReverseCommand() const;

private:
    unsigned int m_count;
    unsigned int m_frame;
    AS_CellIterator m_iterator;
    bool m_flag;
    DD_DropMode m_mode;
};

// The cell count of each drawing level of the iterator's columns, taken before cells are inserted there.
using DC_LevelLengths = std::vector<std::pair<DopeSheetLevelId, int>>;
DC_LevelLengths DC_DrawingLevelLengths(AS_CellIterator const& iterator);

// A new command (the caller owns it) that removes the iterator's cells and, when the selection holds any,
// the drawings in it (cells first, then drawings). Cells inserted past a level's end made the level reach
// them with blank cells: given the lengths the levels had before, the command takes those blank cells out
// too, so that the level gets its earlier length back (and its redo pads it again).
UT_Command* DC_CreateRemoveCellsAndDrawingsCommand(CAnimationSetObj* project, bool notify,
                                                   AS_CellIterator const& iterator,
                                                   DD_DropMode const& dropMode,
                                                   DC_DrawingSelection const& drawings,
                                                   AS_DopeSheetId const& sceneId,
                                                   DC_LevelLengths const& lengthsBefore = {});
