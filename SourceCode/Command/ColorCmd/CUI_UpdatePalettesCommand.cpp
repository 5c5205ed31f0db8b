#include "CUI_UpdatePalettesCommand.h"

#include "CM_PaletteList.h"

CUI_UpdatePalettesCommand::CUI_UpdatePalettesCommand(CM_PaletteList* palettes, CM_ColorId_t const& paletteId,
                                                     AS_DopeSheetId const& scene)
    : CUI_PaletteCommand(palettes, paletteId, scene)
{
}

UT_Command* CUI_UpdatePalettesCommand::Execute()
{
    if (!m_palettes)
        return nullptr;
    Notify(CM_PaletteListData::eColorAdded);
    return new CUI_UpdatePalettesCommand(m_palettes, m_paletteId, m_scene);
}
