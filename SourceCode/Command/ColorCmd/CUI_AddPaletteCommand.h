#pragma once
// Puts back a palette that was removed: recorded, before the removal, as a snapshot of the palette, its place
// and the styles the scenes showed of it.

#include "CUI_PaletteCommand.h"
#include "CUI_PaletteSnapshot.h"

class CUI_AddPaletteCommand : public CUI_PaletteCommand
{
public:
    CUI_AddPaletteCommand(CM_PaletteList* palettes, CM_ColorId_t const& paletteId,
                          AS_DopeSheetId const& scene);

    // Inserts the recorded palette at its place (the list's current palette again when it was), gives the
    // scenes their styles of it back, tells kind 8
    // (palette added) and answers the CUI_RemovePaletteCommand that removes it again. The recorded palette
    // goes into the list: a second Execute answers null, as does one when nothing was recorded or the list
    // holds a palette of that id already.
    UT_Command* Execute() override;
    int GetSize() override;

private:
    CUI_PaletteSnapshot m_snapshot;
};
