#pragma once
// Puts back a corrected colour that was removed from a palette, and registers it again in the correction
// table of the colour it derives from.

#include "CUI_AddColorCommand.h"

class CUI_AddCorrectionColorCommand : public CUI_AddColorCommand
{
public:
    CUI_AddCorrectionColorCommand(CM_PaletteList* palettes, CM_ColorId_t const& paletteId,
                                  CM_BaseColorObj const* colour, AS_DopeSheetId const& scene, bool notify);

    // As CUI_AddColorCommand (kind 7 when notify is set); answers CUI_RemoveCorrectionColorCommand.
    UT_Command* Execute() override;
};
