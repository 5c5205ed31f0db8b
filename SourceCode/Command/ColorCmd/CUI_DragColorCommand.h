#pragma once
// Undoes a move of a colour within a palette made by dragging it in the colour list: the user dragged the
// colour of row `from` before row `to` (the row count: after the last row), so it now sits at row to - 1
// when from < to, else at row to. Rows are turned into colour ids through the colour list (through the
// palette's own order without one).

#include "CUI_PaletteCommand.h"

class CU_ColorListBoxIntrf;

class CUI_DragColorCommand : public CUI_PaletteCommand
{
public:
    CUI_DragColorCommand(CM_PaletteList* palettes, CM_ColorId_t const& paletteId, int from, int to,
                         AS_DopeSheetId const& scene, CU_ColorListBoxIntrf* colourList);

    // Moves the colour back to row `from`, tells kind 0 (colour dragged) with that row and answers the
    // command that makes the move again. Null when the palette is gone or a row is out of range.
    UT_Command* Execute() override;

    int GetFrom() const { return m_from; }
    int GetTo() const { return m_to; }

private:
    CM_ColorId_t IdAt(CM_Palette const& palette, int row) const;

    int m_from;
    int m_to;
    CU_ColorListBoxIntrf* m_colourList; // not owned
};
