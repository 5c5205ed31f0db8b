#pragma once
// A copy of the cells of some columns over a range of frames, as the cell commands keep it so that undo and
// redo can put cells back, and the paste of such a copy into the columns of an iterator. The copy is taken
// through each level's own drag side (the form a drag or the cell clipboard carries; built for a command, so
// drawings travel by name and their contents stay in the levels) and written back through the levels' drops.

#include "AS_CellIterator.h"
#include "AS_LevelIds.h"

#include <memory>
#include <vector>

class CAnimationSetObj;
class DD_DragLevelDescriptorList;
class DD_DragLevelList;
class DD_DragMode;
class DD_DropMode;
class UT_Command;

class DC_CellCopy
{
public:
    // Copies the cells of the iterator's selection: its columns (from FirstLevel, each NextTopLevel) from its
    // top frame to its bottom frame.
    DC_CellCopy(AS_CellIterator const& iterator, DD_DragMode const& dragMode);
    DC_CellCopy(DC_CellCopy const&) = delete;
    DC_CellCopy& operator=(DC_CellCopy const&) = delete;
    ~DC_CellCopy();

    unsigned int GetColumnCount() const { return m_columns; }
    unsigned int GetFrameCount() const { return m_frames; }
    // The approximate number of bytes the copy keeps alive.
    int GetSize() const;

    // Writes the copy from the top frame of `at` into the columns it selects (from TopLeft, each NextLevel),
    // the first copied column into the first of them, in the mode (a mode that neither copies, moves nor
    // links copies). With undo set, the result is the command that takes the paste back (the cells it
    // overwrote or inserted), else null; with notify set, the pasted cells become the current selection and
    // the observers get their timing record. columnCount and frameCount give the extent of the copy.
    UT_Command* Paste(CAnimationSetObj* project, AS_CellIterator const& at, DD_DropMode const& mode,
                      bool sequenceFlag, bool undo, bool notify, unsigned int& columnCount,
                      unsigned int& frameCount) const;

private:
    std::unique_ptr<DD_DragLevelList> m_levels;
    std::unique_ptr<DD_DragLevelDescriptorList> m_descriptors;
    // The shared level id of each copied column, so that a paste into the same level finds its drawings.
    std::vector<AS_CommonLevelId> m_commonIds;
    unsigned int m_columns = 0;
    unsigned int m_frames = 0;
    int m_size = 0;
};
