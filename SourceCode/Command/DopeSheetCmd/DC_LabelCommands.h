#pragma once
// Commands that change which drawing the cells of a column show without inserting or removing frames:
// putting back a stored copy of cells (the inverse of the other two and of the cell drops).

#include "DC_Command.h"
#include "DD_DropMode.h"

#include <memory>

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
