#pragma once
// Brings back which style of a palette was current, and which one the command's scene showed, when the
// command was made.

#include "CUI_PaletteCommand.h"

class CUI_TypeChangePaletteCommand : public CUI_PaletteCommand
{
public:
    CUI_TypeChangePaletteCommand(CM_PaletteList* palettes, CM_ColorId_t const& paletteId,
                                 AS_DopeSheetId const& scene);

    // Records the present choice in the inverse, restores the recorded one and tells kind 13 (palette style
    // changed). Null when the palette is gone.
    UT_Command* Execute() override;

private:
    CM_StyleId m_current{0};
    CM_StyleId m_sceneStyle{0};
};
