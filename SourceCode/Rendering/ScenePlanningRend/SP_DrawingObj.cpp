#include "SP_DrawingObj.h"

#include "CGraphicOps.h"
#include "CM_ColorId.h"
#include "GR_PickableObj.h"
#include "VS_Canvas.h"
#include "VS_GraphicOpsRend.h"

SP_DrawingObj::~SP_DrawingObj() = default;

VS_CanvasObjBuilder* SP_DrawingObj::MakeBuilder(CGraphicOps& ops, GR_PickableObj* object)
{
    if (!m_picking)
        return nullptr;
    VS_GraphicOpsRend* part = VS_GetRendPart(ops);
    VS_CanvasObjBuilder* builder = part ? part->GetVisualBuilder() : nullptr;
    if (GR_PickingColorTransform* picking = ops.GetPickingTransform())
    {
        m_pickContext = picking->BeginPickableObj(object);
        m_pickBegun = true;
    }
    else
    {
        delete object;
    }
    if (builder)
        SetDefaultColor(builder, ops);
    return builder;
}

void SP_DrawingObj::EndBuilder(CGraphicOps& ops, VS_CanvasObjBuilder*)
{
    if (!m_picking || !m_pickBegun)
        return;
    if (GR_PickingColorTransform* picking = ops.GetPickingTransform())
        picking->EndPickableObj(m_pickContext);
    m_pickBegun = false;
}

void SP_DrawingObj::SetDefaultColor(VS_CanvasObjBuilder* builder, CGraphicOps& ops)
{
    if (!builder)
        return;
    if (!m_picking)
    {
        builder->AddColor(ops.ApplyColor(0ul));
        return;
    }
    // While picking the context answers the pick colour of the object being drawn for any colour.
    if (ops.GetPickingTransform())
        builder->AddColor(ops.ApplyColor(CM_ColorId_t(0)));
}

void SP_DrawingObj::SetColor(VS_CanvasObjBuilder* builder, VS_RGBA const& colour)
{
    if (builder)
        builder->AddColor(colour);
}
