#pragma once
// Base of the staging gizmos' drawing objects. A drawing object is made on the stack for one draw; in the
// picking pass its primitives are drawn in the colour of a pickable object so that a click maps back to
// what was under the mouse.

#include "GR_PickingColorTransform.h"
#include "VS_RGBA.h"

class CGraphicOps;
class GR_PickableObj;
class VS_CanvasObjBuilder;

class SP_DrawingObj
{
public:
    virtual ~SP_DrawingObj();

    // Null outside picking; otherwise begins the pickable object (owned by the picking transform from now
    // on), sets the pick colour and returns the visual builder.
    VS_CanvasObjBuilder* MakeBuilder(CGraphicOps& ops, GR_PickableObj* object);
    // Ends the pickable object begun by MakeBuilder.
    void EndBuilder(CGraphicOps& ops, VS_CanvasObjBuilder* builder);
    // Black through the colour transform, or the current pick colour while picking.
    void SetDefaultColor(VS_CanvasObjBuilder* builder, CGraphicOps& ops);
    void SetColor(VS_CanvasObjBuilder* builder, VS_RGBA const& colour);

    // Set by the caller when the graphic context is picking.
    bool m_picking = false;
    GR_PickingColorTransform::Context m_pickContext;
    bool m_pickBegun = false;
};
