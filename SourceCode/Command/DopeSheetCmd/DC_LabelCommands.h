#pragma once
// Commands that change which drawing the cells of a column show without inserting or removing frames:
// relabelling cells with a drawing name, exposing the mouths of a lip-sync mapping, and putting back a stored
// copy of cells (the inverse of the other two and of the cell drops). Drawings a relabel or a mapping makes
// go again on undo.

#include "AS_CellLevelInterface.h"
#include "DC_Command.h"
#include "DD_DropMode.h"

#include <list>
#include <memory>
#include <utility>

class DC_CellCopy;

// Replaces the cells of its iterator's selection: clears or removes them after its cut mode, runs its
// embedded command, then pastes back the copy it took at construction. Its inverse is another replace that
// holds the cells this one replaced.
class DC_ReplaceCellsCommand : public DC_Command
{
public:
    // The cut mode follows from the write mode: 1 leaves the cells (2), 2 empties them (1), 3 removes them
    // (0), 4 leaves them to a merge (3). Unless the write mode is 3, the cells are copied now.
    DC_ReplaceCellsCommand(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator,
                           DD_DropMode dropMode, AS_DopeSheetId const& sceneId);
    ~DC_ReplaceCellsCommand() override;

    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

    // Takes the command, run together with this one (its result becomes the inverse's embedded command).
    void SetEmbeddedCommand(UT_Command* command);
    UT_Command* GetEmbeddedCommand() const { return m_embedded.get(); }
    DD_DropMode const& GetDropMode() const { return m_mode; }
    AS_CellIterator const& GetCellIterator() const { return m_iterator; }
    bool HoldsCells() const { return m_copy != nullptr; }

private:
    AS_CellIterator m_iterator;
    AS_CellIterator m_savedSelection;
    DD_DropMode m_mode;
    std::unique_ptr<DC_CellCopy> m_copy;
    std::unique_ptr<UT_Command> m_embedded;
};

// Exposes a drawing by name in the selected cells (or, with the exposure flag, in the rest of the exposure
// holding the current cell), creating the drawing when the level has none of that name; an empty name blanks
// the cells.
class DC_ReLabelCellCommand : public DC_Command
{
public:
    DC_ReLabelCellCommand(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator,
                          AS_MediaName const& name, AS_DopeSheetId const& sceneId);
    DC_ReLabelCellCommand(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator,
                          UT_String const& text, AS_DopeSheetId const& sceneId, bool exposureFlag);
    ~DC_ReLabelCellCommand() override;

    // Null when the current column has no named cells.
    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

private:
    bool m_exposure = false;
    AS_CellIterator m_iterator;
    AS_MediaName m_name;
};

// Exposes one mouth drawing a frame from frame 0 of the current column: for each pair, nothing when its flag
// is clear, a blank cell for an empty name, else the drawing of that name (made when missing).
class DC_ApplyLipsync : public DC_Command
{
public:
    using Mapping = std::list<std::pair<bool, UT_String>>;

    DC_ApplyLipsync(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator,
                    Mapping const& mapping, AS_DopeSheetId const& sceneId);
    ~DC_ApplyLipsync() override;

    // Null when the current column has no named cells.
    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

private:
    AS_CellIterator m_iterator;
    Mapping m_mapping;
};
