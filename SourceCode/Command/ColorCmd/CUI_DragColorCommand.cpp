#include "CUI_DragColorCommand.h"

#include "CM_BaseColorObj.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CU_ColorListBoxIntrf.h"

CUI_DragColorCommand::CUI_DragColorCommand(CM_PaletteList* palettes, CM_ColorId_t const& paletteId, int from,
                                           int to, AS_DopeSheetId const& scene,
                                           CU_ColorListBoxIntrf* colourList)
    : CUI_PaletteCommand(palettes, paletteId, scene), m_from(from), m_to(to), m_colourList(colourList)
{
}

CM_ColorId_t CUI_DragColorCommand::IdAt(CM_Palette const& palette, int row) const
{
    if (m_colourList)
        return m_colourList->GetColorID(row);
    CM_BaseColorObj const* colour = palette.GetColorAt(row);
    return colour ? colour->GetColorId() : CM_ColorId_t(CM_BuiltInColorId::kNoColor);
}

UT_Command* CUI_DragColorCommand::Execute()
{
    CM_Palette* palette = GetPalette();
    if (!palette)
        return nullptr;
    int const count = palette->GetNumberOfColors();
    int const now = m_from < m_to ? m_to - 1 : m_to;
    if (m_from < 0 || m_from >= count || now < 0 || now >= count)
        return nullptr;
    CM_ColorId_t const moved = IdAt(*palette, now);
    // Moving up it goes before the colour now at `from`; moving down, after it.
    CM_ColorId_t const before = IdAt(*palette, m_from < now ? m_from : m_from + 1);
    palette->Dropped(moved, before);
    m_palettes->SetModified();
    Notify(CM_PaletteListData::eColorDragged, moved, m_from);
    return new CUI_DragColorCommand(m_palettes, m_paletteId, now, m_from > now ? m_from + 1 : m_from, m_scene,
                                    m_colourList);
}
