#pragma once
// A scene view (camera, top or side) as the scene-planning tools hold it: the canvas view with the picking of
// scene objects and the control of what it decorates.

#include "CCanvasViewInterface.h"

class SP_PickableObject;
class UT_Point;

class CSceneViewInterface : public virtual CCanvasViewInterface
{
public:
    // Draws the picking picture when the one kept is out of date; false when it cannot be drawn.
    virtual bool BuildPickingCanvas() = 0;
    // The scene object under the point, or null; `extended` also looks at the neighbouring pixels.
    virtual SP_PickableObject* PerformPicking(UT_Point const& point, bool extended) = 0;
    virtual void SetDrawSelectionAndDecorationNow(bool on) = 0;
    // Keeps the scrolled position inside the world.
    virtual void ValidatePosition() = 0;
    virtual void Repaint() = 0;
};
