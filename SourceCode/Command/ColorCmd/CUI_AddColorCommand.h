#pragma once
// Puts back a colour that was removed from a palette: recorded, before the removal, as a copy of the colour
// and its place in the palette.

#include "CUI_PaletteCommand.h"

#include <memory>

class CM_BaseColorObj;

class CUI_AddColorCommand : public CUI_PaletteCommand
{
public:
    // Records a copy of the colour (same id) and its place in the palette; the end when the palette lacks it.
    CUI_AddColorCommand(CM_PaletteList* palettes, CM_ColorId_t const& paletteId,
                        CM_BaseColorObj const* colour, AS_DopeSheetId const& scene, bool notify);
    ~CUI_AddColorCommand() override;

    // Inserts a copy of the recorded colour at its place, tells kind 7 (colour added) when notify is set and
    // answers the CUI_RemoveColorCommand that takes it out again. Null, changing nothing, when the palette is
    // gone, no colour was recorded, or a palette of the list holds the id already.
    UT_Command* Execute() override;
    int GetSize() override;

protected:
    // The insertion Execute makes; the inserted colour, or null.
    CM_BaseColorObj* Insert();

    std::unique_ptr<CM_BaseColorObj> m_colour;
    int m_index = -1;
    bool m_notify;
};
