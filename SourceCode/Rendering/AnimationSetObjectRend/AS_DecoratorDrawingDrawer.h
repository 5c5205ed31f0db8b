#pragma once
// The drawing drawer every scene renderer starts with: it hands each drawing to the drawing decorators of the
// drawing renderers, which draw vector drawings (bent by the context's bones when it carries some), bitmap
// drawings and pages.

#include "AS_DrawingDrawIntrf.h"

class AS_DecoratorDrawingDrawer : public AS_DrawingDrawIntrf
{
public:
    // The one drawer, made on first use and kept until exit.
    static AS_DecoratorDrawingDrawer& Instance();

    // An outline is drawn in the context's colour for colour id 0.
    void DrawDrawing(CGraphicOps& ops, GR_DrawingObj& drawing, bool outline) override;
};
