#include "AS_DecoratorDrawingDrawer.h"

#include "CGraphicOps.h"
#include "GR_DrawingObjDecorator.h"

AS_DecoratorDrawingDrawer& AS_DecoratorDrawingDrawer::Instance()
{
    static AS_DecoratorDrawingDrawer drawer;
    return drawer;
}

void AS_DecoratorDrawingDrawer::DrawDrawing(CGraphicOps& ops, GR_DrawingObj& drawing, bool outline)
{
    GR_DrawingObjDecoratorBase* const decorator = GR_DrawingObjDecoratorFactory::GetDecorator(&drawing);
    if (!decorator)
        return;
    if (outline)
        decorator->DrawOutline(ops, ops.ApplyColor(0UL));
    else
        decorator->Draw(ops);
}
