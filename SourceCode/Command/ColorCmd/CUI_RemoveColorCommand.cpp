#include "CUI_RemoveColorCommand.h"

#include "CM_BaseColorObj.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CUI_AddColorCommand.h"

#include <memory>

CUI_RemoveColorCommand::CUI_RemoveColorCommand(CM_PaletteList* palettes, CM_ColorId_t const& paletteId,
                                               CM_ColorId_t const& colourId, AS_DopeSheetId const& scene,
                                               bool notify)
    : CUI_PaletteCommand(palettes, paletteId, scene), m_colourId(colourId), m_notify(notify)
{
}

int CUI_RemoveColorCommand::GetNotificationKind() const
{
    return CM_PaletteListData::eColorRemoved;
}

UT_Command* CUI_RemoveColorCommand::MakeInverse(CM_BaseColorObj const& colour) const
{
    return new CUI_AddColorCommand(m_palettes, m_paletteId, &colour, m_scene, m_notify);
}

void CUI_RemoveColorCommand::BeforeRemoval(CM_BaseColorObj&) {}

UT_Command* CUI_RemoveColorCommand::Execute()
{
    CM_Palette const* palette = GetPalette();
    CM_BaseColorObj const* colour = palette ? palette->GetColor(m_colourId) : nullptr;
    if (!colour)
        return nullptr;
    std::unique_ptr<UT_Command> inverse(MakeInverse(*colour));
    if (m_notify)
        Notify(GetNotificationKind(), m_colourId);
    // An observer may have removed the colour, or more: look again.
    if (CM_Palette* still = GetPalette())
    {
        if (CM_BaseColorObj* present = still->GetColor(m_colourId))
        {
            BeforeRemoval(*present);
            still->RemoveColor(m_colourId);
        }
        m_palettes->SetModified();
    }
    return inverse.release();
}
