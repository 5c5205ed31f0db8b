#pragma once
// Removes a palette, or only one of its styles (the inverse of a style clone).

#include "CUI_PaletteCommand.h"

class CUI_RemovePaletteCommand : public CUI_PaletteCommand
{
public:
    // With styleOnly the style removed is the palette's current style at construction: the clone just made.
    CUI_RemovePaletteCommand(CM_PaletteList* palettes, CM_ColorId_t const& paletteId, bool styleOnly,
                             AS_DopeSheetId const& scene);
    // Removes that style of the palette.
    CUI_RemovePaletteCommand(CM_PaletteList* palettes, CM_ColorId_t const& paletteId, CM_StyleId const& style,
                             AS_DopeSheetId const& scene);

    // A whole palette: records it (CUI_AddPaletteCommand), removes it with the list's kinds 9 and 10 and
    // answers that record. A style: records the palette (CUI_ClonePaletteCommand), removes the style (the
    // scenes that showed it show the palette's current style), tells kind 12 (style removed) and answers that
    // record. Null, changing nothing, when the palette is gone, or the style is gone or is the last one.
    UT_Command* Execute() override;

    bool IsStyleOnly() const { return m_styleOnly; }
    CM_StyleId const& GetStyle() const { return m_style; }

private:
    bool m_styleOnly;
    CM_StyleId m_style{0};
};
