#pragma once
// The drawing back end of a graphic context: what turns vector layers, bitmap drawings and text layers into
// geometry on the attached canvas, and brackets clip masks and flattened groups. The default back end draws
// through the layer and image renderers into whatever canvas is attached; the software renderer is another.

#include "VS_RGBA.h"

class BM_ZVTBitmap;
class CGraphicOps;
class GR_Layer;
class GR_TextLayer;
class UT_Progress;
class VS_Canvas;

class GR_RendererAdaptor
{
public:
    GR_RendererAdaptor() = default;
    GR_RendererAdaptor(GR_RendererAdaptor const&) = delete;
    GR_RendererAdaptor& operator=(GR_RendererAdaptor const&) = delete;
    virtual ~GR_RendererAdaptor();

    // Called once before a frame is drawn.
    virtual void StartNewImage() {}
    // Called once after all levels of a frame; true when the image is complete, false when it was not
    // produced or the progress asked to cancel.
    virtual bool FinishImage(UT_Progress*) { return false; }
    virtual void DrawVector(CGraphicOps& ops, GR_Layer const* layer) = 0;
    virtual void DrawImage(CGraphicOps& ops, BM_ZVTBitmap* bitmap) = 0;
    virtual void DrawImageBoundingBox(CGraphicOps& ops, BM_ZVTBitmap* bitmap, VS_RGBA colour) = 0;
    virtual void DrawText(CGraphicOps& ops, GR_TextLayer const* textLayer) = 0;
    // A clip mask: what is drawn between BeginStencil and EndStencil forms the mask (drawn visibly as well
    // when invisible is false); ClearStencil removes the innermost mask. Without a canvas they do nothing.
    virtual void BeginStencil(bool invisible);
    virtual void EndStencil();
    virtual void ClearStencil();
    // A group of levels drawn into one layer and composited at EndFlatten.
    virtual void BeginFlatten(CGraphicOps& ops, bool flag);
    virtual void EndFlatten(CGraphicOps& ops, bool flag, VS_RGBA const& colour);

    void Attach(VS_Canvas* canvas) { m_canvas = canvas; }
    VS_Canvas* GetCanvas() const { return m_canvas; }

protected:
    VS_Canvas* m_canvas = nullptr;
};

// The default back end over a layer renderer and an image renderer (neither owned).
template <class LayerRenderer, class ImageRenderer> class GR_RendererAdaptorObj : public GR_RendererAdaptor
{
public:
    GR_RendererAdaptorObj(LayerRenderer* layerRenderer, ImageRenderer* imageRenderer)
        : m_layerRenderer(layerRenderer), m_imageRenderer(imageRenderer)
    {
    }

    void DrawVector(CGraphicOps& ops, GR_Layer const* layer) override
    {
        m_layerRenderer->DrawVector(ops, layer);
    }
    void DrawImage(CGraphicOps& ops, BM_ZVTBitmap* bitmap) override { m_imageRenderer->Draw(ops, bitmap); }
    void DrawImageBoundingBox(CGraphicOps& ops, BM_ZVTBitmap* bitmap, VS_RGBA colour) override
    {
        m_imageRenderer->DrawBoundingDox(ops, bitmap, colour);
    }
    void DrawText(CGraphicOps& ops, GR_TextLayer const* textLayer) override
    {
        m_layerRenderer->DrawString(ops, textLayer);
    }

    LayerRenderer* GetLayerRenderer() const { return m_layerRenderer; }
    ImageRenderer* GetImageRenderer() const { return m_imageRenderer; }

private:
    LayerRenderer* m_layerRenderer;
    ImageRenderer* m_imageRenderer;
};
