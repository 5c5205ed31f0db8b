#include "CUI_RemovePaletteCommand.h"

#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CUI_AddPaletteCommand.h"
#include "CUI_ClonePaletteCommand.h"

#include <memory>

CUI_RemovePaletteCommand::CUI_RemovePaletteCommand(CM_PaletteList* palettes, CM_ColorId_t const& paletteId,
                                                   bool styleOnly, AS_DopeSheetId const& scene)
    : CUI_PaletteCommand(palettes, paletteId, scene), m_styleOnly(styleOnly)
{
    if (CM_Palette const* palette = GetPalette(); palette && styleOnly)
        m_style = palette->GetCurrentStyleId();
}

CUI_RemovePaletteCommand::CUI_RemovePaletteCommand(CM_PaletteList* palettes, CM_ColorId_t const& paletteId,
                                                   CM_StyleId const& style, AS_DopeSheetId const& scene)
    : CUI_PaletteCommand(palettes, paletteId, scene), m_styleOnly(true), m_style(style)
{
}

UT_Command* CUI_RemovePaletteCommand::Execute()
{
    CM_Palette* palette = GetPalette();
    if (!palette)
        return nullptr;
    if (!m_styleOnly)
    {
        std::unique_ptr<UT_Command> inverse =
            std::make_unique<CUI_AddPaletteCommand>(m_palettes, m_paletteId, m_scene);
        if (m_palettes->RemovePalette(m_paletteId) < 0)
            return nullptr;
        return inverse.release();
    }
    if (palette->GetStyleNdx(m_style) < 0 || palette->GetNumberOfStyles() < 2)
        return nullptr;
    std::unique_ptr<UT_Command> inverse =
        std::make_unique<CUI_ClonePaletteCommand>(m_palettes, m_paletteId, m_scene);
    m_palettes->RemovePaletteClone(palette, m_style);
    Notify(CM_PaletteListData::eStyleRemoved);
    return inverse.release();
}
