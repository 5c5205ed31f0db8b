#pragma once
// Brings a palette back to a recorded state: its styles, the colours' values in each and the styles the
// scenes showed. Recorded before a style is deleted, it gives the style back; as the inverse of removing a
// cloned style, it brings the clone back.

#include "CUI_PaletteCommand.h"
#include "CUI_PaletteSnapshot.h"

class CUI_ClonePaletteCommand : public CUI_PaletteCommand
{
public:
    CUI_ClonePaletteCommand(CM_PaletteList* palettes, CM_ColorId_t const& paletteId,
                            AS_DopeSheetId const& scene);

    // Tells kind 9 (the colour lists are about to change), puts the recorded palette in place of the present
    // one, tells kind 6 (style added) and answers the CUI_RemovePaletteCommand of the style that came back
    // (a record of the present state when no style came back). The recorded palette goes into the list: a
    // second Execute answers null, as does one when nothing was recorded or the palette is gone.
    UT_Command* Execute() override;
    int GetSize() override;

private:
    CUI_PaletteSnapshot m_snapshot;
};
