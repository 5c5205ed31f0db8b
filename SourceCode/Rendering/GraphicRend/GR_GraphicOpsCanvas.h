#pragma once
// Attaches a graphic context to a canvas for a scope: the canvas attached before comes back at Detach or at
// the end of the binding.

class CGraphicOps;
class VS_Canvas;

class GR_GraphicOpsCanvas
{
public:
    GR_GraphicOpsCanvas() = default;
    GR_GraphicOpsCanvas(CGraphicOps& ops, VS_Canvas* canvas);
    GR_GraphicOpsCanvas(GR_GraphicOpsCanvas const&) = delete;
    GR_GraphicOpsCanvas& operator=(GR_GraphicOpsCanvas const&) = delete;
    ~GR_GraphicOpsCanvas();

    // Nothing happens while a canvas is attached through this binding.
    void Attach(CGraphicOps& ops, VS_Canvas* canvas);
    // Gives the context back its previous canvas; nothing without a context.
    void Detach();

    CGraphicOps* GetOps() const { return m_ops; }
    VS_Canvas* GetCanvas() const { return m_canvas; }
    VS_Canvas* GetPrevious() const { return m_previous; }

private:
    CGraphicOps* m_ops = nullptr;
    VS_Canvas* m_canvas = nullptr;
    VS_Canvas* m_previous = nullptr;
};
