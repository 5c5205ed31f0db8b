#include "CUI_PaletteCommand.h"

#include "CM_PaletteList.h"

CUI_PaletteCommand::CUI_PaletteCommand(CM_PaletteList* palettes, CM_ColorId_t const& paletteId,
                                       AS_DopeSheetId const& scene)
    : m_palettes(palettes), m_paletteId(paletteId), m_scene(scene)
{
}

CM_Palette* CUI_PaletteCommand::GetPalette() const
{
    return m_palettes ? m_palettes->GetPalette(m_paletteId) : nullptr;
}

void CUI_PaletteCommand::Notify(int kind, CM_ColorId_t const& colourId, int row) const
{
    if (!m_palettes)
        return;
    CM_PaletteListData const data(row, kind, colourId, m_paletteId);
    m_palettes->UpdateAllObserver(nullptr, data);
}
