#include "CUI_TypeChangePaletteCommand.h"

#include "CM_Palette.h"
#include "CM_PaletteList.h"

CUI_TypeChangePaletteCommand::CUI_TypeChangePaletteCommand(CM_PaletteList* palettes,
                                                           CM_ColorId_t const& paletteId,
                                                           AS_DopeSheetId const& scene)
    : CUI_PaletteCommand(palettes, paletteId, scene)
{
    if (CM_Palette const* palette = GetPalette())
    {
        m_current = palette->GetCurrentStyleId();
        m_sceneStyle = palettes->GetPaletteStyleFor(scene, paletteId);
    }
}

UT_Command* CUI_TypeChangePaletteCommand::Execute()
{
    CM_Palette* palette = GetPalette();
    if (!palette)
        return nullptr;
    auto* inverse = new CUI_TypeChangePaletteCommand(m_palettes, m_paletteId, m_scene);
    // Styles are followed by id: a style removed meanwhile leaves the choice as it is.
    int const current = palette->GetStyleNdx(m_current);
    if (current >= 0)
        palette->SetCurrentType(current);
    if (palette->GetStyleNdx(m_sceneStyle) >= 0)
        m_palettes->SetPaletteStyleFor(m_scene, m_paletteId, m_sceneStyle);
    m_palettes->SetModified();
    Notify(CM_PaletteListData::ePaletteStyleChanged);
    return inverse;
}
