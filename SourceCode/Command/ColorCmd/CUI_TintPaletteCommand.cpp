#include "CUI_TintPaletteCommand.h"

#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CUI_PaletteSnapshot.h"
#include "DB_StoreTemplates.h"

CUI_TintPaletteCommand::CUI_TintPaletteCommand(CM_PaletteList* palettes, CM_ColorId_t const& paletteId,
                                               CM_Palette const* source, AS_DopeSheetId const& scene)
    : CUI_PaletteCommand(palettes, paletteId, scene)
{
    if (!source)
        source = GetPalette();
    CM_Palette* copy = nullptr;
    DB_CopyObject<CM_Palette>(source, copy, palettes, scene);
    m_values.reset(copy);
}

CUI_TintPaletteCommand::~CUI_TintPaletteCommand() = default;

UT_Command* CUI_TintPaletteCommand::Execute()
{
    CM_Palette* palette = GetPalette();
    if (!palette || !m_values)
        return nullptr;
    auto* inverse = new CUI_TintPaletteCommand(m_palettes, m_paletteId, palette, m_scene);
    palette->TintWith(*m_values, [](CM_Rgba const& value) { return value; });
    m_palettes->SetModified();
    Notify(CM_PaletteListData::ePaletteTinted);
    return inverse;
}

int CUI_TintPaletteCommand::GetSize()
{
    return kDefaultSize + CUI_PaletteSnapshot::GetPaletteSize(m_values.get());
}
