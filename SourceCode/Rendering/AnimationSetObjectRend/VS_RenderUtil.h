#pragma once
// Pictures of single things: one drawing fitted into a canvas (template and drawing thumbnails), or the scene
// a media object stands for (media-link thumbnails, exposure-sheet previews).

#include "GR_Box2d.h"
#include "VS_RGBA.h"

class AS_DopeSheetDrawingObj;
class AS_DrawingDrawIntrf;
class AS_MediaObj;
class CDopeSheetObj;
class GR_DrawingObj;
class GR_RendererAdaptor;
class VS_Canvas;
class VS_FrameRenderer;

class VS_RenderUtil
{
public:
    // The world region a drawing is shown in and the visible size that shows it. With fitCamera (and the
    // product's thumbnail switch on) the picture of the scene's current camera, else its default camera, in
    // a 5000-unit square; otherwise the drawing's box, 100 larger on every side with margin.
    struct Region
    {
        GR_Box2d m_box;
        int m_visibleSize = 0;
    };
    static Region DrawingRegion(GR_DrawingObj const& drawing, CDopeSheetObj const* scene, bool fitCamera,
                                bool margin);

    // Draws the drawing fitted into the canvas on the background; a null drawing only clears the canvas.
    // Drawings are drawn through drawer (not owned; without one, through the decorators the scenes draw
    // with).
    static void RenderDrawing(GR_DrawingObj* drawing, CDopeSheetObj* scene, VS_Canvas* canvas,
                              VS_RGBA const& background, GR_RendererAdaptor* adaptor, bool fitCamera,
                              bool margin, AS_DrawingDrawIntrf* drawer = nullptr);
    static void RenderDrawing(AS_DopeSheetDrawingObj* drawing, CDopeSheetObj* scene, VS_Canvas* canvas,
                              VS_RGBA const& background, GR_RendererAdaptor* adaptor, bool fitCamera,
                              bool margin, AS_DrawingDrawIntrf* drawer = nullptr);
    // The media object's scene at the frame, seen through its default camera sized as the renderer's canvas
    // for the call; false without a scene.
    static bool RenderMedia(VS_FrameRenderer& renderer, AS_MediaObj* media, unsigned frame);
    // A media object that shows exactly one drawing level is drawn as that level's drawing; any other as its
    // scene.
    static bool RenderMediaAsSceneOrDrawing(VS_Canvas* canvas, VS_RGBA const& background,
                                            GR_RendererAdaptor* adaptor, VS_FrameRenderer& renderer,
                                            AS_MediaObj* media, unsigned frame, bool fitCamera, bool margin);
};
