#include "CUI_RemoveCorrectionColorCommand.h"

#include "CM_Color.h"
#include "CM_CorrectedColor.h"
#include "CM_PaletteList.h"
#include "CUI_AddCorrectionColorCommand.h"

CUI_RemoveCorrectionColorCommand::CUI_RemoveCorrectionColorCommand(CM_PaletteList* palettes,
                                                                   CM_ColorId_t const& paletteId,
                                                                   CM_ColorId_t const& colourId,
                                                                   AS_DopeSheetId const& scene, bool notify)
    : CUI_RemoveColorCommand(palettes, paletteId, colourId, scene, notify)
{
}

int CUI_RemoveCorrectionColorCommand::GetNotificationKind() const
{
    return CM_PaletteListData::eCorrectionRemoved;
}

UT_Command* CUI_RemoveCorrectionColorCommand::MakeInverse(CM_BaseColorObj const& colour) const
{
    return new CUI_AddCorrectionColorCommand(m_palettes, m_paletteId, &colour, m_scene, m_notify);
}

void CUI_RemoveCorrectionColorCommand::BeforeRemoval(CM_BaseColorObj& colour)
{
    auto const* corrected = dynamic_cast<CM_CorrectedColor const*>(&colour);
    if (!corrected)
        return;
    bool found = false;
    CM_StyleId style(0);
    if (CM_Color* original = corrected->GetOriginalColor(found, style))
        original->RemoveCorrection(corrected->GetColorId());
}
