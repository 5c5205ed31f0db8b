#pragma once
// The drawing surface of an editor window: an ordered list of drawable objects painted onto a canvas bound
// to a window, with full redraws, redraws from a given object on, and the overlay drawing tools use for
// rubber bands, previews and manipulators (the scene, then one extra object through a second context).
// Every draw brackets its work with the canvas's BeginDraw and EndDraw(true); a canvas that refuses
// BeginDraw makes the call do nothing.
//
// A view may name its first objects its artwork (SetBackdropObjectCount). A full draw then keeps a copy of
// the artwork's picture, the backdrop, and later draws show the backdrop again and draw only the objects
// above it; a change of the model that its maker confines to a box (AddDirtyRegion) draws the artwork again
// inside that box only, its retained shapes outside the box skipped. The backdrop is trusted only while the
// view's matrices, window and background stay, every artwork object gives the same key, and every drawing
// change since the copy (the drawings' global modification stamp) was told with its box; anything else draws
// it all. A draw from the backdrop gives back only the part of the window that the last one drew over,
// when the canvas could bound what it drew. A change that only added a layer on top of the drawing shown
// (AddTopLayerRegion) lets the last artwork object draw just that layer over the kept picture inside the box,
// when that object can tell the result is the artwork drawn again (DrawTopLayer); the same change may also
// have changed the drawing inside other boxes (strokes moved from under to the new top layer), which are
// drawn again whole after the layer's box, so that where they overlap it the whole artwork wins. When that
// change took the layer that was on top away, wholly, a picture of the artwork without that layer kept aside
// earlier (KeepArtworkWithoutTopLayer, as a selection starts to move) is copied back into those boxes
// instead.

#include "GR_Box2d.h"

#include <cstdint>
#include <memory>
#include <vector>

class CGraphicOps;
class GR_Layer;
class VS_Canvas;
struct VS_PixelRect;

// Something drawn on an editor canvas: a tool, an overlay, a grid, a layer, a light table.
class CCanvasObj
{
public:
    virtual ~CCanvasObj();
    virtual void Draw(CGraphicOps& ops) = 0;
    // For an object of a view's artwork: a key that changes whenever what the object draws changes without
    // a drawing change or an invalidation of the backdrop telling it; false when its picture may not be kept.
    virtual bool GetBackdropKey(std::uint64_t& key)
    {
        key = 0;
        return true;
    }
    // For the last object of a view's artwork, over its kept picture in the current scissor: when the layer
    // is the last thing this object draws, drawn after everything under it with nothing of its own over it
    // and in the state and transform everything else is drawn in, draws that layer alone (exactly what a
    // whole draw would add) and answers true; otherwise draws nothing and answers false. The layer is only
    // compared with what the object would draw, never followed, so it may be stale.
    virtual bool DrawTopLayer(CGraphicOps& ops, GR_Layer const* layer)
    {
        (void)ops;
        (void)layer;
        return false;
    }
    // For the last object of a view's artwork, in the current scissor over a cleared picture: when the layer
    // is the last thing this object draws (as for DrawTopLayer), draws everything else it draws, which is
    // what a whole draw gives once that layer is gone, and answers true; otherwise draws nothing and answers
    // false.
    virtual bool DrawWithoutTopLayer(CGraphicOps& ops, GR_Layer const* layer)
    {
        (void)ops;
        (void)layer;
        return false;
    }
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

    // The first count objects are the artwork the backdrop keeps (0, the default: no backdrop).
    void SetBackdropObjectCount(unsigned count);
    unsigned GetBackdropObjectCount() const { return m_backdropCount; }
    // The next draw draws the artwork in full.
    void InvalidateBackdrop();
    // The drawing changes made from the stamp before on (GR_DrawingObjModif) are confined to the box, in the
    // model coordinates of the view's operations; a change the chain of stamps does not account for makes
    // the next draw a full one.
    void AddDirtyRegion(GR_Box2d const& box, std::uint64_t before);
    void AddDirtyRegion(std::vector<GR_Box2d> const& boxes, std::uint64_t before);
    // As AddDirtyRegion, for changes that added the layer on top of its drawing, its shapes inside the box,
    // and changed nothing else outside the redrawn boxes. While nothing else is pending, the next draw asks
    // the last artwork object to draw that layer alone over the backdrop inside the box, and draws the
    // artwork there again when it cannot; the redrawn boxes are drawn again whole in any case.
    // When gone names the layer the change took away wholly, the redrawn boxes being where it was, and the
    // artwork without it was kept aside since the stamp before, those boxes copy that picture back instead.
    void AddTopLayerRegion(GR_Box2d const& box, std::uint64_t before, GR_Layer const* layer,
                           std::vector<GR_Box2d> const& redrawn = {}, GR_Layer const* gone = nullptr);
    // The next draw from the backdrop also keeps aside the artwork inside the box as it is without the
    // layer, the one on top of the drawing shown (when the last artwork object can draw it so): what a
    // release shows where a selection of that whole layer was, once it has moved away.
    void KeepArtworkWithoutTopLayer(GR_Box2d const& box, GR_Layer const* layer);
    // Whether a picture of the artwork without a layer is kept aside, and how many boxes the last draw
    // copied back from it (tests and benchmarks).
    bool HasArtworkAside() const { return m_asideKept; }
    int GetLastAsideCopies() const { return m_lastAsideCopies; }
    // A picture drawn straight into the canvas, outside the canvas's own draws (a tool's trail while it
    // moves), reached at most the window rectangle given (null: anywhere): the next draw from the backdrop
    // still gives back only where the window may differ. Only right after the picture, on the same canvas.
    void NoteDrawnOver(VS_Canvas const* canvas, VS_PixelRect const* extent);
    // Whether the next draw with these operations may start from the backdrop (tests and benchmarks).
    bool CanUseBackdrop(CGraphicOps& ops);
    // How the last scene draw went: 0 without a backdrop, 1 in full, 2 from the backdrop, 3 a dirty region,
    // 4 a dirty region where only the added top layer was drawn, 5 dirty regions where the added top layer
    // was drawn alone in its box and the artwork again in the others.
    int GetLastDrawKind() const { return m_lastDrawKind; }
    // Whether the last draw from the backdrop gave back only part of the window (tests and benchmarks).
    bool GetLastGaveBackInPart() const { return m_lastInPart; }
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
    // What the backdrop was made under; equal states draw equal artwork.
    struct BackdropState
    {
        float projection[16] = {};
        float model[16] = {};
        int window[4] = {};
        int viewport[4] = {};
        unsigned char background[4] = {};
        bool smoothing = false;
        bool transparency = false;
        std::vector<std::uint64_t> keys;
        bool operator==(BackdropState const& other) const;
    };
    bool MakeBackdropState(CGraphicOps& ops, BackdropState& state);
    // Joins the box to the dirty boxes, merging those it meets.
    void MergeDirty(GR_Box2d const& box);
    // The whole scene with sceneOps, then the extra object (if any) with extraOps: from the backdrop when it
    // may be trusted, else in full (keeping a new backdrop when the view has one).
    void DrawScene(CGraphicOps& sceneOps, CCanvasObj* extra, CGraphicOps* extraOps);
    void DrawRange(CGraphicOps& ops, std::size_t first, std::size_t end);
    // Draws the artwork without the layer asked for inside the rectangle, from a clear in the draw state kept
    // at the start, and keeps it aside; leaves that drawing in the window and the start state applied.
    void KeepAside(CGraphicOps& sceneOps, std::size_t artwork, BackdropState const& state,
                   VS_PixelRect const& rect);

    std::vector<CCanvasObj*> m_objects;
    std::shared_ptr<CCanvasWindow const> m_window;
    VS_Canvas* m_canvas = nullptr;
    bool m_overlay = false;
    unsigned m_backdropCount = 0;
    bool m_backdropValid = false;
    BackdropState m_backdropState;
    // The drawings' stamp the backdrop and the dirty box together account for.
    std::uint64_t m_coveredStamp = 0;
    // Disjoint boxes: two that meet are one.
    std::vector<GR_Box2d> m_dirty;
    // The layer the one pending change added on top, its box (apart from the dirty boxes) and the stamp that
    // change ended at; null when the pending changes are anything else.
    GR_Layer const* m_addedLayer = nullptr;
    GR_Box2d m_addedBox;
    std::uint64_t m_addedStamp = 0;
    // Where the window may differ from the backdrop: the window rectangle (left, top, right, bottom) that
    // the objects above the artwork reached in the last picture drawn from the backdrop, and the canvas's
    // picture count then; known only while no other picture was drawn since.
    bool m_shownKnown = false;
    int m_shownExtent[4] = {};
    unsigned m_shownCount = 0;
    int m_lastDrawKind = 0;
    bool m_lastInPart = false;
    // The artwork without the layer on top, kept aside by the canvas inside the window rectangle: asked for
    // (wanted) until a draw from the backdrop keeps it, trusted under the state and stamp it was kept at;
    // usable by the next draw once a change told that it took that layer away.
    GR_Layer const* m_asideLayer = nullptr;
    GR_Box2d m_asideBox;
    bool m_asideWanted = false;
    bool m_asideKept = false;
    bool m_asideUsable = false;
    int m_asideRect[4] = {};
    std::uint64_t m_asideStamp = 0;
    BackdropState m_asideState;
    int m_lastAsideCopies = 0;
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
