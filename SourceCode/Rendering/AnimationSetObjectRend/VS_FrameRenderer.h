#pragma once
// Renders one frame of a scene, or the selected cells of a scene, into a canvas: previews, thumbnails and the
// exporters get pictures through it without knowing how frames are composed. Set up once per target size,
// then for each picture select the scene, render and release the scene; the picture is read from the canvas.
//
// Camera mode composes the frame as the scene's current camera sees it; drawing mode draws the drawings of
// the scene's visible levels flat, as the drawing view shows them.

#include <memory>
#include <utility>
#include <vector>

class AS_CellIterator;
class AS_CompositionOrder;
class AS_DrawingDrawIntrf;
class CDopeSheetObj;
class CGraphicOps;
class GR_RendererAdaptor;
class UT_Progress;
class VL_View;
class VS_Canvas;

class VS_FrameRenderer
{
public:
    VS_FrameRenderer();
    VS_FrameRenderer(VS_FrameRenderer const&) = delete;
    VS_FrameRenderer& operator=(VS_FrameRenderer const&) = delete;
    ~VS_FrameRenderer();

    // Prepares the renderer for a target: the canvas (not owned) is created at that size, the view (not
    // owned; null makes one of the mode's kind, owned) gets the target's aspect ratio. Without an adaptor
    // the default drawing back end draws.
    void Setup(bool camera, unsigned width, unsigned height, VS_Canvas* canvas, VL_View* view,
               GR_RendererAdaptor* adaptor, int depth);
    // Selects the scene (not owned; null releases it). Camera mode works on a copy of the scene's order
    // taken here, so changes to the order reach the renderer when the scene is selected again.
    void SetRenderScene(CDopeSheetObj const* scene);
    // Renders a frame of the selected scene; the adaptor's result (false when nothing was produced, the
    // canvas could not begin drawing or the progress was cancelled before anything was touched).
    bool Render(int frame, UT_Progress* progress);
    // Drawing mode: the iterator's levels at its frame; camera mode: the iterator's frame.
    bool Render(AS_CellIterator const& iterator, UT_Progress* progress);
    // What alone decides the picture Render(iterator, ...) draws: the scene, then each level with the drawing
    // it shows. Two frames with equal keys give the same picture, so an exporter may keep the last one.
    // False where the picture may depend on the frame itself (camera mode, a view other than the drawing
    // view, linked scenes, bones): such frames have no key and are rendered.
    bool GetContentKey(AS_CellIterator const& iterator, std::vector<void const*>& key) const;
    // The canvas's width and height, (0, 0) without a canvas.
    std::pair<unsigned, unsigned> GetCanvasSize() const;

    // Draws the drawings of drawing levels (not owned; without one only gizmo-free levels without drawings
    // show, i.e. linked scenes and effects).
    void SetDrawingDrawer(AS_DrawingDrawIntrf* drawer) { m_drawer = drawer; }
    AS_DrawingDrawIntrf* GetDrawingDrawer() const { return m_drawer; }

    VL_View* GetView() const { return m_view; }
    CGraphicOps* GetGraphicOps() const { return m_ops.get(); }
    VS_Canvas* GetCanvas() const { return m_canvas; }
    CDopeSheetObj const* GetRenderScene() const { return m_scene; }
    AS_CompositionOrder* GetCompositionOrder() const { return m_order.get(); }
    bool IsCameraMode() const { return m_camera; }

private:
    void ReleaseView();

    VL_View* m_view = nullptr;
    bool m_ownsView = false;
    std::unique_ptr<CGraphicOps> m_ops;
    VS_Canvas* m_canvas = nullptr;
    CDopeSheetObj const* m_scene = nullptr;
    std::unique_ptr<AS_CompositionOrder> m_order;
    bool m_camera = false;
    AS_DrawingDrawIntrf* m_drawer = nullptr;
};
