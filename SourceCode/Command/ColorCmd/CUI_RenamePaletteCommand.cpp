#include "CUI_RenamePaletteCommand.h"

#include "CM_Palette.h"
#include "CM_PaletteList.h"

CUI_RenamePaletteCommand::CUI_RenamePaletteCommand(CM_PaletteList* palettes, CM_ColorId_t const& paletteId,
                                                   AS_DopeSheetId const& scene)
    : CUI_PaletteCommand(palettes, paletteId, scene)
{
    if (CM_Palette const* palette = GetPalette())
        m_name = palette->GetName();
}

UT_Command* CUI_RenamePaletteCommand::Execute()
{
    CM_Palette* palette = GetPalette();
    if (!palette)
        return nullptr;
    auto* inverse = new CUI_RenamePaletteCommand(m_palettes, m_paletteId, m_scene);
    palette->SetName(m_name);
    m_palettes->SetModified();
    Notify(CM_PaletteListData::ePaletteRenamed);
    return inverse;
}
