#pragma once
// Brings a tinted palette's colours back to their values before the tint: the tint dialog's untinted copy of
// the palette is what the command records.

#include "CUI_PaletteCommand.h"

#include <memory>

class CUI_TintPaletteCommand : public CUI_PaletteCommand
{
public:
    // Records a copy of source (the palette as it was); a null source records the palette as it is now.
    CUI_TintPaletteCommand(CM_PaletteList* palettes, CM_ColorId_t const& paletteId, CM_Palette const* source,
                           AS_DopeSheetId const& scene);
    ~CUI_TintPaletteCommand() override;

    // Records the present values in the inverse, gives every colour of the palette that the record holds the
    // recorded values in each recorded style, and tells kind 14 (palette tinted). Null when the palette is
    // gone or nothing was recorded.
    UT_Command* Execute() override;
    int GetSize() override;

private:
    std::unique_ptr<CM_Palette> m_values;
};
