#include "CUI_AddCorrectionColorCommand.h"

#include "CM_Color.h"
#include "CM_CorrectedColor.h"
#include "CM_PaletteList.h"
#include "CUI_RemoveCorrectionColorCommand.h"

CUI_AddCorrectionColorCommand::CUI_AddCorrectionColorCommand(CM_PaletteList* palettes,
                                                             CM_ColorId_t const& paletteId,
                                                             CM_BaseColorObj const* colour,
                                                             AS_DopeSheetId const& scene, bool notify)
    : CUI_AddColorCommand(palettes, paletteId, colour, scene, notify)
{
}

UT_Command* CUI_AddCorrectionColorCommand::Execute()
{
    CM_BaseColorObj* colour = Insert();
    if (!colour)
        return nullptr;
    if (auto const* corrected = dynamic_cast<CM_CorrectedColor const*>(colour))
    {
        bool found = false;
        CM_StyleId style(0);
        // The correction table is keyed by the alpha factor, the one that tells corrections of a colour
        // apart.
        if (CM_Color* original = corrected->GetOriginalColor(found, style))
            original->AddCorrection(corrected->GetCorrection(3), corrected->GetColorId());
    }
    if (m_notify)
        Notify(CM_PaletteListData::eColorAdded, colour->GetColorId());
    return new CUI_RemoveCorrectionColorCommand(m_palettes, m_paletteId, colour->GetColorId(), m_scene,
                                                m_notify);
}
