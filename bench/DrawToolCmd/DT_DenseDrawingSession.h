#pragma once
// The world of the drawing tool benchmarks: a project whose vector level holds, at frame 0, the dense
// drawing of the vector-edit benchmark (10,000 short brush arcs over 1920 x 1080 model units in one layer,
// every fourth filled), shown in a 1440 x 900 OpenGL view (y up) through the drawing view's canvas object
// for the current cell, with a drawing tool manager on it. The
// arcs keep the 200-unit square of the top right corner free. Needs a display: null without one.

#include "CCanvas.h"
#include "CCanvasViewInterface.h"
#include "CGraphicOps.h"
#include "GR_BezierPath2d.h"
#include "PL_Window.h"

#include <memory>
#include <random>

class CAnimationSetObj;
class CDopeSheetObj;
class DT_DrawingToolManager;
class GR_VectorDrawingObj;
class VS_CanvasGLQt;
class ZVSCanvasGL;

namespace dense_drawing
{
constexpr int kViewWidth = 1440;
constexpr int kViewHeight = 900;
constexpr double kWidth = 1920.0;
constexpr double kHeight = 1080.0;
constexpr int kStrokes = 10000;

// A short arc of three quadratic pieces, outside the free corner.
GR_BezierPath2d Arc(std::mt19937& random);

class View : public CCanvasViewInterface
{
public:
    VL_View* GetViewParameters() override { return nullptr; }
    void InvalidateCanvas() override {}
    CCanvas* GetCanvas() override { return &canvas; }
    CGraphicOps& GetGrOps() override { return ops; }
    VS_Canvas* GetVisualPickingCanvas() override { return picking; }
    PL_Window GetWindow() override { return PL_Window(); }
    DT_OverlayWindow* CreateOverlayWindow() override { return nullptr; }
    DT_OverlayWindow* GetOverlayWindow() override { return nullptr; }
    DT_OverlayWindow* CreateTemporaryOverlayWindow() override { return nullptr; }
    void ReleaseOverlayWindow() override {}
    void HandlePaintEvent() override {}

    CGraphicOps ops;
    CCanvas canvas;
    // The surface the tools pick on, as the program's views make it.
    VS_Canvas* picking = nullptr;
};

struct Session
{
    ZVSCanvasGL* widget = nullptr;
    std::unique_ptr<VS_CanvasGLQt> gl;
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    GR_VectorDrawingObj* drawing = nullptr;
    std::unique_ptr<View> view;
    std::unique_ptr<DT_DrawingToolManager> tools;

    // Waits until the OpenGL view has drawn everything asked of it.
    void Finish();
};

// Made on the first call and kept to the end of the process (its OpenGL objects and tools would otherwise go
// after the application); null without a display.
Session* TheSession();
} // namespace dense_drawing
