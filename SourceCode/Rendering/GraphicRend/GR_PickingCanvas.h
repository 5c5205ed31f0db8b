#pragma once
// Finds which drawing element lies under a pixel by colour picking. A pass draws the scene on a canvas with
// a picking colour transform installed on the context: every pickable item (region, stroke, text layer) is
// drawn in a flat colour that numbers it, on black, without smoothing or transparency. Reading a pixel back
// and decoding its colour gives the item; an empty pixel widens the search in square rings around it. One
// pass serves many picks while the canvas has not been drawn again (IsValid).
//
// Idle -> drawing (BeginDrawForPicking) -> picking (EndDraw) -> idle (EndPicking); or idle -> picking
// (BeginPicking, from an image drawn before) -> idle.

#include "GR_GraphicOpsCanvas.h"
#include "GR_PickingColorTransform.h"
#include "VS_RGBA.h"

class CGraphicOps;
class GR_GraphicOpsColorTransform;
class GR_PickableObj;
class VS_Canvas;

class GR_PickingCanvas
{
public:
    GR_PickingCanvas() = default;
    GR_PickingCanvas(GR_PickingCanvas const&) = delete;
    GR_PickingCanvas& operator=(GR_PickingCanvas const&) = delete;
    ~GR_PickingCanvas();

    // Starts a pass: false, changing nothing, when the canvas refuses to draw.
    bool BeginDrawForPicking(VS_Canvas* canvas, CGraphicOps& ops);
    // Ends the pass; the context stays attached to the canvas until EndPicking.
    void EndDraw();
    // Picks again from the image already on the canvas.
    bool BeginPicking(VS_Canvas* canvas, CGraphicOps& ops);
    void EndPicking();
    // The item under (x, y), searching rings up to radius around it when the pixel is empty; null for none.
    GR_PickableObj* PickAt(int x, int y, int radius);
    // Whether the canvas still shows the image of the last pass.
    bool IsValid(VS_Canvas* canvas) const;
    // Ties the image of the last pass to another canvas's draw counter: a view keeps its picking image while
    // the canvas on screen has not been drawn again.
    void SetDrawStamp(unsigned stamp) { m_drawStamp = static_cast<int>(stamp); }

    GR_PickingColorTransform& GetPickingTransform() { return m_transform; }
    bool IsPicking() const { return m_picking; }
    bool IsDrawing() const { return m_drawing; }

private:
    GR_PickableObj* PickPixel(int x, int y);

    GR_PickingColorTransform m_transform;
    GR_GraphicOpsColorTransform* m_previousTransform = nullptr;
    VS_Canvas* m_canvas = nullptr;
    CGraphicOps* m_ops = nullptr;
    GR_GraphicOpsCanvas m_binding;
    VS_RGBA m_savedBackground{0, 0, 0, 255};
    bool m_savedSmoothing = false;
    bool m_savedTransparency = true;
    int m_height = 0;
    int m_width = 0;
    int m_drawStamp = -1;
    bool m_picking = false;
    bool m_drawing = false;
};
