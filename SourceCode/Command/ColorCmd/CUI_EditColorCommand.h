#pragma once
// Gives a palette colour back the value it had before an edit (its markers and type, or its texture, tiling
// and flag, and its name): recorded, before the edit, as a copy of the colour with the style it was shown in.

#include "CM_StylizedColor.h"
#include "CUI_PaletteCommand.h"

#include <memory>

class CM_BaseColorObj;

class CUI_EditColorCommand : public CUI_PaletteCommand
{
public:
    CUI_EditColorCommand(CM_PaletteList* palettes, CM_ColorId_t const& paletteId,
                         CM_StylizedColor const& before, AS_DopeSheetId const& scene);
    ~CUI_EditColorCommand() override;

    // Records the present value in the inverse, restores the recorded one and tells kind 2 (colour edited)
    // with the colour's id. A colour keeps its object (and its registration with the canvas); other colour
    // objects are replaced in place by a copy of the record. Null when the palette or the colour is gone.
    UT_Command* Execute() override;

private:
    std::unique_ptr<CM_BaseColorObj> m_value;
    CM_StyleId m_style;
};
