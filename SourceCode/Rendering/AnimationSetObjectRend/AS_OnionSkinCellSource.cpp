#include "AS_OnionSkinCellSource.h"

#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "GR_DrawingObjDecorator.h"

AS_OnionSkinCellSource::AS_OnionSkinCellSource() : m_iterator(AS_GlobalCellIteratorObservable)
{
    m_iterator.BeginVisibleFullIteration(true);
}

void AS_OnionSkinCellSource::SetCurrentPos()
{
    CSelection const& current = AS_GlobalCellIteratorObservable.GetCurrentPos();
    m_iterator.SetCurrentPos(current.m_frame, current.m_idx);
}

void AS_OnionSkinCellSource::DrawCurrent(CGraphicOps& ops, bool outline, VS_RGBA const& colour)
{
    AS_DopeSheetDrawingObj* const drawing = m_iterator.GetDrawing();
    GR_DrawingObj* const object = drawing ? drawing->GetDrawingObj() : nullptr;
    GR_DrawingObjDecoratorBase* const decorator = GR_DrawingObjDecoratorFactory::GetDecorator(object);
    if (!decorator)
        return;
    if (outline)
        decorator->DrawOutline(ops, colour);
    else
        decorator->Draw(ops);
}
