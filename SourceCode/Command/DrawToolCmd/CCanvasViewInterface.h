#pragma once
// A canvas view as tools and tool managers hold it: its view parameters, canvas, graphic context, window and
// the overlay on which tools draw interactive feedback.

class CCanvas;
class CGraphicOps;
class DT_OverlayWindow;
class PL_Window;
class VL_View;
class VS_Canvas;

class CCanvasViewInterface
{
public:
    virtual ~CCanvasViewInterface() = default;

    virtual VL_View* GetViewParameters() = 0;
    virtual void InvalidateCanvas() = 0;
    virtual CCanvas* GetCanvas() = 0;
    virtual CGraphicOps& GetGrOps() = 0;
    virtual VS_Canvas* GetVisualPickingCanvas() = 0;
    virtual PL_Window GetWindow() = 0;
    // Lives until ReleaseOverlayWindow.
    virtual DT_OverlayWindow* CreateOverlayWindow() = 0;
    virtual DT_OverlayWindow* GetOverlayWindow() = 0;
    // Lives until the mouse button is released.
    virtual DT_OverlayWindow* CreateTemporaryOverlayWindow() = 0;
    virtual void ReleaseOverlayWindow() = 0;
    virtual void HandlePaintEvent() = 0;
};
