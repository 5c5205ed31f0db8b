#pragma once
// Base of the colour commands that act on one palette of a palette list: the list (not owned; it outlives
// the undo history that holds the commands), the palette's id, the scene in which the user worked, and the
// notification of the list's observers.

#include "AS_DopeSheetId.h"
#include "CM_ColorId.h"
#include "UT_Command.h"

class CM_Palette;
class CM_PaletteList;

class CUI_PaletteCommand : public UT_Command
{
public:
    CM_PaletteList* GetPaletteList() const { return m_palettes; }
    CM_ColorId_t const& GetPaletteId() const { return m_paletteId; }
    AS_DopeSheetId const& GetScene() const { return m_scene; }

protected:
    CUI_PaletteCommand(CM_PaletteList* palettes, CM_ColorId_t const& paletteId, AS_DopeSheetId const& scene);

    // The palette of the id in the list; null when there is no list or the list lacks it.
    CM_Palette* GetPalette() const;
    // Tells the list's observers: the kind, this command's palette and the colour and row it concerns.
    void Notify(int kind, CM_ColorId_t const& colourId = CM_ColorId_t(0), int row = 0) const;

    CM_PaletteList* m_palettes;
    CM_ColorId_t m_paletteId;
    AS_DopeSheetId m_scene;
};
