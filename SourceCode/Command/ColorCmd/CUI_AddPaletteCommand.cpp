#include "CUI_AddPaletteCommand.h"

#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CUI_RemovePaletteCommand.h"

CUI_AddPaletteCommand::CUI_AddPaletteCommand(CM_PaletteList* palettes, CM_ColorId_t const& paletteId,
                                             AS_DopeSheetId const& scene)
    : CUI_PaletteCommand(palettes, paletteId, scene), m_snapshot(palettes, paletteId)
{
}

UT_Command* CUI_AddPaletteCommand::Execute()
{
    if (!m_palettes || m_snapshot.IsEmpty() || GetPalette())
        return nullptr;
    int const index = m_snapshot.GetIndex();
    bool const wasCurrent = m_snapshot.WasCurrent();
    m_palettes->InsertPalette(m_snapshot.TakePalette(), index);
    // Undoing the removal of the palette the user worked in makes it that palette again.
    if (wasCurrent)
        m_palettes->SetCurrentPalette(m_palettes->GetPaletteIndex(m_paletteId));
    m_snapshot.RestoreSceneStyles(*m_palettes, m_paletteId);
    Notify(CM_PaletteListData::ePaletteAdded);
    return new CUI_RemovePaletteCommand(m_palettes, m_paletteId, false, m_scene);
}

int CUI_AddPaletteCommand::GetSize()
{
    return kDefaultSize + m_snapshot.GetSize();
}
