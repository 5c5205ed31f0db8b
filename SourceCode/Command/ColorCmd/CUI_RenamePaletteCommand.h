#pragma once
// Gives a palette back the name it had when the command was made.

#include "CUI_PaletteCommand.h"
#include "UT_String.h"

class CUI_RenamePaletteCommand : public CUI_PaletteCommand
{
public:
    CUI_RenamePaletteCommand(CM_PaletteList* palettes, CM_ColorId_t const& paletteId,
                             AS_DopeSheetId const& scene);

    // Records the present name in the inverse, restores the recorded one and tells kind 5 (palette renamed).
    // Null when the palette is gone.
    UT_Command* Execute() override;

    UT_String const& GetName() const { return m_name; }

private:
    UT_String m_name;
};
