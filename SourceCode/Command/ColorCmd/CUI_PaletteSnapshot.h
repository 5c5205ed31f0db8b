#pragma once
// A palette as it was: a deep copy with the same ids, its place in the palette list and the style each
// scene showed of it. The commands that bring back a removed palette or a palette's styles keep one.

#include "AS_DopeSheetId.h"
#include "CM_ColorId.h"

#include <memory>
#include <utility>
#include <vector>

class CM_Palette;
class CM_PaletteList;

class CUI_PaletteSnapshot
{
public:
    // Empty when there is no list or the list lacks the palette.
    CUI_PaletteSnapshot(CM_PaletteList* palettes, CM_ColorId_t const& paletteId);
    CUI_PaletteSnapshot(CUI_PaletteSnapshot const&) = delete;
    CUI_PaletteSnapshot& operator=(CUI_PaletteSnapshot const&) = delete;
    ~CUI_PaletteSnapshot();

    bool IsEmpty() const { return !m_palette; }
    CM_Palette const* GetPalette() const { return m_palette.get(); }
    int GetIndex() const { return m_index; }
    // Whether it was the palette the list recorded as the one the user last worked in.
    bool WasCurrent() const { return m_wasCurrent; }
    // Hands the copy to the caller, who owns it; the snapshot is empty afterwards.
    CM_Palette* TakePalette();
    // Each recorded scene shows its recorded style of the palette again, where the palette still has it.
    void RestoreSceneStyles(CM_PaletteList& palettes, CM_ColorId_t const& paletteId) const;
    // The approximate number of bytes the snapshot keeps alive.
    int GetSize() const;
    // The approximate number of bytes a copy of the palette keeps alive; 0 for none.
    static int GetPaletteSize(CM_Palette const* palette);

private:
    std::unique_ptr<CM_Palette> m_palette;
    int m_index = -1;
    bool m_wasCurrent = false;
    std::vector<std::pair<AS_DopeSheetId, CM_StyleId>> m_sceneStyles;
};
