#include "CUI_ClonePaletteCommand.h"

#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CUI_RemovePaletteCommand.h"

#include <memory>

CUI_ClonePaletteCommand::CUI_ClonePaletteCommand(CM_PaletteList* palettes, CM_ColorId_t const& paletteId,
                                                 AS_DopeSheetId const& scene)
    : CUI_PaletteCommand(palettes, paletteId, scene), m_snapshot(palettes, paletteId)
{
}

UT_Command* CUI_ClonePaletteCommand::Execute()
{
    CM_Palette const* present = GetPalette();
    CM_Palette const* recorded = m_snapshot.GetPalette();
    if (!present || !recorded)
        return nullptr;

    // The style the present palette lacks is the one this brings back.
    CM_StyleId returning(0);
    bool found = false;
    for (int i = 0; i < recorded->GetNumberOfStyles() && !found; ++i)
    {
        CM_StyleId const style = recorded->GetStyleFromNdx(i);
        if (present->GetStyleNdx(style) < 0)
        {
            returning = style;
            found = true;
        }
    }
    std::unique_ptr<UT_Command> inverse;
    if (found)
        inverse = std::make_unique<CUI_RemovePaletteCommand>(m_palettes, m_paletteId, returning, m_scene);
    else
        inverse = std::make_unique<CUI_ClonePaletteCommand>(m_palettes, m_paletteId, m_scene);

    Notify(CM_PaletteListData::ePalettesReset);
    delete m_palettes->ReplacePalette(m_snapshot.TakePalette());
    m_snapshot.RestoreSceneStyles(*m_palettes, m_paletteId);
    Notify(CM_PaletteListData::eStyleAdded);
    return inverse.release();
}

int CUI_ClonePaletteCommand::GetSize()
{
    return kDefaultSize + m_snapshot.GetSize();
}
