#pragma once
// How the scene renderer has one drawing drawn: the drawing decorators of the drawing renderers implement
// it, and whoever sets up a scene renderer hands it one. Without it drawings are not drawn (gizmos, effects
// and linked scenes still are).

class CGraphicOps;
class GR_DrawingObj;

class AS_DrawingDrawIntrf
{
public:
    virtual ~AS_DrawingDrawIntrf();
    // outline: draw the drawing as an outline in the context's colour for colour id 0.
    virtual void DrawDrawing(CGraphicOps& ops, GR_DrawingObj& drawing, bool outline) = 0;
};

// A drawing view's canvas whose retained objects can be replayed into the scene (the level being edited is
// shown from them instead of being drawn again).
class AS_RetainedCanvasIntrf
{
public:
    virtual ~AS_RetainedCanvasIntrf();
    virtual void ReplayAll(CGraphicOps& ops) = 0;
};
