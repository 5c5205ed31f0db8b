#pragma once
// Draws an element level (drawing, bitmap, page or media link) as the outline of its bounding rectangle: a
// selection box in the camera view, its edge-on footprint in the top and side views.

#include "GR_Rect2d.h"
#include "SP_DrawingObj.h"

class AS_BaseLevelElement;
class CAnimationSetObj;
class CGraphicOps;

class SP_ElementDrawingObj : public SP_DrawingObj
{
public:
    // rect: the element's box at the frame in its own plane.
    SP_ElementDrawingObj(AS_BaseLevelElement* element, GR_Rect2d const& rect)
        : m_element(element), m_rect(rect)
    {
    }

    void DrawSelectionBox(CGraphicOps& ops, int frame, bool alternate);
    void DrawOnSideView(CAnimationSetObj* project, CGraphicOps& ops, int frame);
    void DrawOnTopView(CAnimationSetObj* project, CGraphicOps& ops, int frame);

    AS_BaseLevelElement* m_element;
    GR_Rect2d m_rect;

private:
    bool IsExposed(int frame) const;
    void DrawEdgeOn(CAnimationSetObj* project, CGraphicOps& ops, int frame);
};
