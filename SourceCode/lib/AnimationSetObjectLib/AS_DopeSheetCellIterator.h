#pragma once
// A cell iterator in the exposure sheet's own column numbering: its selection and current cell are always
// indexes of the columns the sheet shows.

#include "AS_CellIterator.h"

class AS_DopeSheetCellIterator : public AS_CellIterator
{
public:
    AS_DopeSheetCellIterator() = default;
    explicit AS_DopeSheetCellIterator(AS_CellIterator const& other);
    AS_DopeSheetCellIterator(AS_DopeSheetCellIterator const& other);
    AS_DopeSheetCellIterator& operator=(AS_CellIterator const& other);
    AS_DopeSheetCellIterator& operator=(AS_DopeSheetCellIterator const& other);

    // The name of the cell at the current frame of a drawing level, else "NoLevel".
    UT_String GetCellName() const;
    // Whether some selected level holds something between the selection's top and bottom frames.
    bool SelectionWithCells() const;

private:
    void Assign(AS_CellIterator const& other);
};
