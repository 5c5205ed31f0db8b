#pragma once
// Takes a colour out of a palette. The palette panel, told of the removal first, may take the colour out
// itself (it reselects a neighbour as it does); whatever is still there afterwards is removed here, so that
// the command removes the colour with or without a panel listening.

#include "CUI_PaletteCommand.h"

class CM_BaseColorObj;

class CUI_RemoveColorCommand : public CUI_PaletteCommand
{
public:
    CUI_RemoveColorCommand(CM_PaletteList* palettes, CM_ColorId_t const& paletteId,
                           CM_ColorId_t const& colourId, AS_DopeSheetId const& scene, bool notify);

    // Records the colour for the inverse (CUI_AddColorCommand), tells kind 3 (colour removed) with the
    // palette and colour ids when notify is set, then removes the colour if the palette still holds it. Null,
    // changing nothing, when the palette or the colour is gone.
    UT_Command* Execute() override;

    CM_ColorId_t const& GetColorId() const { return m_colourId; }

protected:
    // What differs for corrected colours: the kind told, the inverse, and what goes with the removal.
    virtual int GetNotificationKind() const;
    virtual UT_Command* MakeInverse(CM_BaseColorObj const& colour) const;
    virtual void BeforeRemoval(CM_BaseColorObj& colour);

    CM_ColorId_t m_colourId;
    bool m_notify;
};
