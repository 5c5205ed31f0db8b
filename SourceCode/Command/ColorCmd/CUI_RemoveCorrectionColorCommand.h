#pragma once
// Takes a corrected colour out of a palette and out of the correction table of the colour it derives from;
// as CUI_RemoveColorCommand, the panel told of it may do so first.

#include "CUI_RemoveColorCommand.h"

class CUI_RemoveCorrectionColorCommand : public CUI_RemoveColorCommand
{
public:
    CUI_RemoveCorrectionColorCommand(CM_PaletteList* palettes, CM_ColorId_t const& paletteId,
                                     CM_ColorId_t const& colourId, AS_DopeSheetId const& scene, bool notify);

    // Kind 4 (corrected colour removed); answers CUI_AddCorrectionColorCommand.

protected:
    int GetNotificationKind() const override;
    UT_Command* MakeInverse(CM_BaseColorObj const& colour) const override;
    void BeforeRemoval(CM_BaseColorObj& colour) override;
};
