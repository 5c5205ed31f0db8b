#include "CUI_RenameFlavourCommand.h"

#include "CM_Palette.h"
#include "CM_PaletteList.h"

CUI_RenameFlavourCommand::CUI_RenameFlavourCommand(CM_PaletteList* palettes, CM_ColorId_t const& paletteId,
                                                   AS_DopeSheetId const& scene)
    : CUI_PaletteCommand(palettes, paletteId, scene)
{
    if (CM_Palette const* palette = GetPalette())
    {
        m_style = palette->GetCurrentStyleId();
        m_name = palette->GetStyleName(palette->GetCurrentType());
    }
}

CUI_RenameFlavourCommand::CUI_RenameFlavourCommand(CM_PaletteList* palettes, CM_ColorId_t const& paletteId,
                                                   AS_DopeSheetId const& scene, CM_StyleId const& style,
                                                   UT_String const& name)
    : CUI_PaletteCommand(palettes, paletteId, scene), m_style(style), m_name(name)
{
}

UT_Command* CUI_RenameFlavourCommand::Execute()
{
    CM_Palette* palette = GetPalette();
    int const index = palette ? palette->GetStyleNdx(m_style) : -1;
    if (index < 0)
        return nullptr;
    auto* inverse =
        new CUI_RenameFlavourCommand(m_palettes, m_paletteId, m_scene, m_style, palette->GetStyleName(index));
    palette->SetStyleName(index, m_name);
    m_palettes->SetModified();
    Notify(CM_PaletteListData::eStyleRenamed);
    return inverse;
}
