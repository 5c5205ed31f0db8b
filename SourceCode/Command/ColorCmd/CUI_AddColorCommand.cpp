#include "CUI_AddColorCommand.h"

#include "CM_BaseColorObj.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CUI_RemoveColorCommand.h"

CUI_AddColorCommand::CUI_AddColorCommand(CM_PaletteList* palettes, CM_ColorId_t const& paletteId,
                                         CM_BaseColorObj const* colour, AS_DopeSheetId const& scene,
                                         bool notify)
    : CUI_PaletteCommand(palettes, paletteId, scene), m_colour(colour ? colour->Clone() : nullptr),
      m_notify(notify)
{
    if (CM_Palette const* palette = GetPalette(); palette && colour)
        m_index = palette->GetColorIndex(colour->GetColorId());
}

CUI_AddColorCommand::~CUI_AddColorCommand() = default;

CM_BaseColorObj* CUI_AddColorCommand::Insert()
{
    CM_Palette* palette = GetPalette();
    if (!palette || !m_colour || m_palettes->GetPaletteForColor(m_colour->GetColorId()))
        return nullptr;
    CM_BaseColorObj* colour = m_colour->Clone();
    palette->InsertColor(m_index < 0 ? palette->GetNumberOfColors() : m_index, colour);
    // A corrected colour finds its original through the list.
    palette->SetPaletteList(m_palettes);
    m_palettes->SetModified();
    return colour;
}

UT_Command* CUI_AddColorCommand::Execute()
{
    CM_BaseColorObj const* colour = Insert();
    if (!colour)
        return nullptr;
    if (m_notify)
        Notify(CM_PaletteListData::eColorAdded, colour->GetColorId());
    return new CUI_RemoveColorCommand(m_palettes, m_paletteId, colour->GetColorId(), m_scene, m_notify);
}

int CUI_AddColorCommand::GetSize()
{
    return kDefaultSize;
}
