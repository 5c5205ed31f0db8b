#pragma once
// The drawing surface of an editor window: an ordered list of drawable objects painted onto a canvas bound
// to a window, with full redraws, redraws from a given object on, and the overlay drawing tools use for
// rubber bands, previews and manipulators (the scene, then one extra object through a second context).
// Every draw brackets its work with the canvas's BeginDraw and EndDraw(true); a canvas that refuses
// BeginDraw makes the call do nothing.

#include <memory>
#include <vector>

class CGraphicOps;
class VS_Canvas;

// Something drawn on an editor canvas: a tool, an overlay, a grid, a layer, a light table.
class CCanvasObj
{
public:
    virtual ~CCanvasObj();
    virtual void Draw(CGraphicOps& ops) = 0;
};

// The window an editor canvas shows, as the canvas needs it: asked to repaint. The GUI wraps its platform
// window in one.
class CCanvasWindow
{
public:
    virtual ~CCanvasWindow();
    virtual void Invalidate() const = 0;
};

class CCanvas
{
public:
    CCanvas() = default;
    CCanvas(CCanvas const&) = delete;
    CCanvas& operator=(CCanvas const&) = delete;
    ~CCanvas();

    // Keeps the window (shared) and the canvas (not owned); returns the canvas.
    VS_Canvas* SetWindow(std::shared_ptr<CCanvasWindow const> window, VS_Canvas* canvas);
    std::shared_ptr<CCanvasWindow const> const& GetWindow() const { return m_window; }
    VS_Canvas* GetCanvas() const { return m_canvas; }
    // Asks the window to repaint.
    void Invalidate();
    void InvalidateBuffers() {}
    void SetViewport(unsigned x, unsigned y, unsigned width, unsigned height);

    // Appends; the canvas owns the object from now on.
    void AddCanvasObj(CCanvasObj* object);
    std::size_t GetCanvasObjCount() const { return m_objects.size(); }
    // Every non-null object from index first on, in order.
    void DrawAllCanvasObj(CGraphicOps& ops, unsigned first);
    // The objects from first on; the canvas is cleared only when drawing from the first object.
    void DrawFrom(CGraphicOps& ops, unsigned first);
    void Draw(CGraphicOps& ops) { DrawFrom(ops, 0); }
    // All objects, then one more.
    void Draw(CGraphicOps& ops, CCanvasObj& object);
    // One object over the scene: alone over what is shown when the back buffer is the front buffer,
    // otherwise the scene redrawn with the object (without it when erase is set).
    void DrawObject(CGraphicOps& ops, CCanvasObj& object, bool erase);
    // The scene through the scene context, then the object through the overlay context unless erase.
    void DrawOverlay(CGraphicOps& sceneOps, CGraphicOps& overlayOps, CCanvasObj& object, bool erase);
    bool BeginOverlay() { return true; }
    bool EndOverlay() { return true; }

private:
    std::vector<CCanvasObj*> m_objects;
    std::shared_ptr<CCanvasWindow const> m_window;
    VS_Canvas* m_canvas = nullptr;
    bool m_overlay = false;
};

// Several objects drawn as one, in order; owns them.
class GR_ComplexCanvasObj : public CCanvasObj
{
public:
    GR_ComplexCanvasObj() = default;
    GR_ComplexCanvasObj(GR_ComplexCanvasObj const&) = delete;
    GR_ComplexCanvasObj& operator=(GR_ComplexCanvasObj const&) = delete;
    ~GR_ComplexCanvasObj() override;
    void Append(CCanvasObj* object);
    void Draw(CGraphicOps& ops) override;
    void Clear();
    std::size_t GetCount() const { return m_objects.size(); }

private:
    std::vector<CCanvasObj*> m_objects;
};
