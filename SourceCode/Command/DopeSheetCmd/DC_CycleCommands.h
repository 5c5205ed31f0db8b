#pragma once
// Commands that repeat or stretch existing timing: extending the last exposure of several columns to one
// frame (asking the user when needed), repeating the selected cells as a cycle, duplicating the selected
// frames with copies of their drawings, and the advanced columnate fill.

#include "AS_CellIterator.h"
#include "DC_Command.h"
#include "GUT_CommandContext.h"
#include "UT_Command.h"
#include "UT_Dialog.h"

#include <list>
#include <memory>
#include <vector>

class AS_MediaName;
class CAnimationSetObj;

// The extend-exposure dialog as the command asks it; frames in the dialog count from 1.
class DS_ExtendExposureDlgInterface : public UT_Dialog
{
public:
    virtual void setFirstFrame(int frame) = 0;
    virtual void SetFrame(int frame) = 0;
    virtual int GetFrame() const = 0;
};

// Makes the last exposure of every listed column that is not a peg reach one frame: the current frame, or the
// one the user gives in the dialog (set with setDialog) when a column already shows a drawing there.
class DC_ExtendLevels : public UT_Command
{
public:
    DC_ExtendLevels(CAnimationSetObj* project, AS_COVisIdxCol const& columns,
                    AS_CellIterator const& iterator);
    ~DC_ExtendLevels() override;

    // The inverse, or null when nothing was extended (also when the dialog was cancelled).
    UT_Command* Execute() override;

    // The frame to extend to; false when the user cancels.
    bool getNewExposure(int& frame);
    // Extends one column to the frame; the inverse step, or null.
    UT_Command* ExtendExposure(AS_COVisIdx const& column, int frame);

private:
    std::vector<std::unique_ptr<UT_Command>> m_steps;
    AS_COVisIdxCol m_columns;
    CAnimationSetObj* m_project;
    AS_CellIterator m_iterator;
};

// Repeats the selected cells after themselves, cycles - 1 times; always notifies.
class DC_CycleCommand : public DC_Command
{
public:
    DC_CycleCommand(CAnimationSetObj* project, AS_CellIterator const& iterator, AS_DopeSheetId const& sceneId,
                    int cycles);
    ~DC_CycleCommand() override;

    UT_Command* Execute() override;

private:
    int m_repeat;
    AS_CellIterator m_iterator;
};

// Inserts, times times, copies of the selected frames below them, each cell with a new drawing copied from
// the drawing it repeats.
class DC_DuplicateFrames : public DC_Command
{
public:
    DC_DuplicateFrames(CAnimationSetObj* project, bool notify, AS_DopeSheetId const& sceneId,
                       AS_CellIterator const& iterator, AS_COVisIdxCol const& columns, int times);
    ~DC_DuplicateFrames() override;

    UT_Command* Execute() override;
    void RestoreContext() override;

private:
    AS_CellIterator m_iterator;
    AS_COVisIdxCol m_columns;
    int m_times;
};

// Fills frameCount frames of the current column from the current frame with the column's items from a first
// to a last position, each held hold frames (the last one lastHold frames), looping or going back and forth;
// inserting new frames or writing over the old ones. The command that undoes the fill (the caller owns it),
// or null when the column has no named cells or the request could place no frame (the first and last
// position are one and its hold is 0).
UT_Command* DC_AdvancedColumnate(CAnimationSetObj* project, AS_CellIterator const& iterator,
                                 std::list<AS_MediaName> const& names, int startItem, int startString,
                                 int endItem, int endString, int hold, int lastHold, int frameCount,
                                 bool backAndForth, bool insert, GUT_CommandContext const& context);
