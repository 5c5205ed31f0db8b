#pragma once
// Tells a palette list's observers that colours of a palette changed as a whole: the update command run
// after an undo group whose commands changed colours without telling anyone.

#include "CUI_PaletteCommand.h"

class CUI_UpdatePalettesCommand : public CUI_PaletteCommand
{
public:
    CUI_UpdatePalettesCommand(CM_PaletteList* palettes, CM_ColorId_t const& paletteId,
                              AS_DopeSheetId const& scene);

    // Tells kind 7 with the palette's id and answers a command that does the same. Null without a list.
    UT_Command* Execute() override;
};
