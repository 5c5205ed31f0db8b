#pragma once
// The droppers: a click takes the colour (or, for the pen dropper, the pen) of what lies under the pointer
// into the current pen style, found by drawing the current drawing into a picking canvas. They work on
// locked drawings too: they only read them.

#include "CDrawTool.h"
#include "CM_ColorId.h"

class CGraphicOps;
class GR_ManipulableObj;
struct GR_PenAttributes;

class DT_PickTool : public CDrawTool
{
public:
    DT_PickTool(DT_ToolContext& context, bool penDropper) : CDrawTool(context), m_penDropper(penDropper) {}

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void ResetTool() override {}
    void Draw(CGraphicOps&) override {}
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const& point) override;
    bool LockedDrawingAware() override { return true; }

    // What a pick gives: the picked object's colour id (a corrected colour gives the id of the colour it
    // corrects; -1 when none), and for a filled region its pen. Applies it to the current pen style as the
    // dropper's kind says; true when the pen changed.
    bool TakeFrom(GR_ManipulableObj const& picked, CGraphicOps const& ops);
    // The id a colour dropper takes for an id: the corrected colour's original, else the id itself.
    static CM_ColorId_t BaseColorId(CM_ColorId_t const& id, CGraphicOps const& ops);

private:
    bool m_penDropper;
};
