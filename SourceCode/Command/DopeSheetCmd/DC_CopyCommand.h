#pragma once
// Copy and Cut of the exposure sheet and the timeline: the selected cells go to the clipboard as a payload;
// Cut then removes them (with the drawing at the current cell when cut mode 0 closes the gap).

#include "AS_CellIterator.h"
#include "DC_Command.h"
#include "DD_DropMode.h"

class DC_CopyCommand : public DC_Command
{
public:
    DC_CopyCommand(CAnimationSetObj* project, bool notify, AS_CellIterator const& selection,
                   DD_DropMode const& dropMode, AS_DopeSheetId const& sceneId);
    ~DC_CopyCommand() override;

    // Puts the selection on the clipboard; always null: nothing changes and nothing is undone. Run it
    // directly, not through the undo manager.
    UT_Command* Execute() override;
    void RestoreContext() override;

    AS_CellIterator const& GetSelection() const { return m_selection; }
    DD_DropMode const& GetDropMode() const { return m_dropMode; }

protected:
    // Whether the selection reached the clipboard.
    bool Copy();

    AS_CellIterator m_selection;
    DD_DropMode m_dropMode;
};

class DC_CutCommand : public DC_CopyCommand
{
public:
    DC_CutCommand(CAnimationSetObj* project, bool notify, AS_CellIterator const& selection,
                  DD_DropMode const& dropMode, AS_DopeSheetId const& sceneId);
    ~DC_CutCommand() override;

    // The inverse of the removal; the caller runs the cut through the undo manager under its own label.
    UT_Command* Execute() override;
    int GetSize() override;
};
