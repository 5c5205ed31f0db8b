#pragma once
// Gives a palette style back the name it had when the command was made. The style is the palette's current
// one at that moment, and is followed by its id.

#include "CUI_PaletteCommand.h"
#include "UT_String.h"

class CUI_RenameFlavourCommand : public CUI_PaletteCommand
{
public:
    CUI_RenameFlavourCommand(CM_PaletteList* palettes, CM_ColorId_t const& paletteId,
                             AS_DopeSheetId const& scene);

    // Records the style's present name in the inverse, restores the recorded one and tells kind 11 (style
    // renamed). Null when the palette or the style is gone.
    UT_Command* Execute() override;

    CM_StyleId const& GetStyle() const { return m_style; }
    UT_String const& GetName() const { return m_name; }

private:
    CUI_RenameFlavourCommand(CM_PaletteList* palettes, CM_ColorId_t const& paletteId,
                             AS_DopeSheetId const& scene, CM_StyleId const& style, UT_String const& name);

    CM_StyleId m_style{0};
    UT_String m_name;
};
