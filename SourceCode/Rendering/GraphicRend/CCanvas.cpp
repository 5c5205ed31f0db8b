#include "CCanvas.h"

#include "CGraphicOps.h"
#include "CGraphicOpsRend.h"
#include "GR_DrawingObj.h"
#include "UT_Rect.h"
#include "VS_Canvas.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Attaches the canvas to the context; answers the canvas attached before (null without a render part).
VS_Canvas* AttachCanvas(CGraphicOps& ops, VS_Canvas* canvas)
{
    CGraphicOpsRend* const part = GR_GetRendPart(ops);
    return part ? part->SetVisualCanvas(canvas) : nullptr;
}

// A dirty box's pixels are widened by this much for the rounding of the box and the model-to-device map.
constexpr int kDirtyReach = 2;
// More dirty boxes than this are drawn as the one box around them all.
constexpr std::size_t kMostDirtyBoxes = 8;

bool Meet(GR_Box2d const& a, GR_Box2d const& b)
{
    return a.GetMin().x <= b.GetMax().x && b.GetMin().x <= a.GetMax().x && a.GetMin().y <= b.GetMax().y &&
           b.GetMin().y <= a.GetMax().y;
}

std::uint64_t DrawingStamp()
{
    return GR_DrawingObjModif::m_globalVal;
}

bool Overlap(VS_PixelRect const& a, VS_PixelRect const& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Within(VS_PixelRect const& inner, VS_PixelRect const& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The parts of a rectangle outside all the others, as rectangles that do not overlap.
std::vector<VS_PixelRect> Outside(VS_PixelRect const& rect, std::vector<VS_PixelRect> const& others)
{
    std::vector<VS_PixelRect> parts(1, rect);
    for (VS_PixelRect const& cut : others)
    {
        if (cut.IsEmpty())
            continue;
        std::vector<VS_PixelRect> kept;
        for (VS_PixelRect const& part : parts)
        {
            VS_PixelRect const inner{std::max(part.left, cut.left), std::max(part.top, cut.top),
                                     std::min(part.right, cut.right), std::min(part.bottom, cut.bottom)};
            if (inner.IsEmpty())
            {
                kept.push_back(part);
                continue;
            }
            // The bands above and below the cut, full width; left and right of it, its height.
            VS_PixelRect const pieces[4] = {{part.left, part.top, part.right, inner.top},
                                            {part.left, inner.bottom, part.right, part.bottom},
                                            {part.left, inner.top, inner.left, inner.bottom},
                                            {inner.right, inner.top, part.right, inner.bottom}};
            for (VS_PixelRect const& piece : pieces)
                if (!piece.IsEmpty())
                    kept.push_back(piece);
        }
        parts = std::move(kept);
    }
    return parts;
}
} // namespace

CCanvasObj::~CCanvasObj() = default;

CCanvasWindow::~CCanvasWindow() = default;

CCanvas::~CCanvas()
{
    for (CCanvasObj* object : m_objects)
        delete object;
}

VS_Canvas* CCanvas::SetWindow(std::shared_ptr<CCanvasWindow const> window, VS_Canvas* canvas)
{
    m_window = std::move(window);
    m_canvas = canvas;
    return m_canvas;
}

void CCanvas::Invalidate()
{
    if (m_window)
        m_window->Invalidate();
}

void CCanvas::SetViewport(unsigned x, unsigned y, unsigned width, unsigned height)
{
    if (m_canvas)
        m_canvas->SetWindowPos(static_cast<int>(x), static_cast<int>(y), width, height);
}

void CCanvas::AddCanvasObj(CCanvasObj* object)
{
    m_objects.push_back(object);
}

void CCanvas::DrawAllCanvasObj(CGraphicOps& ops, unsigned first)
{
    DrawRange(ops, first, m_objects.size());
}

void CCanvas::DrawRange(CGraphicOps& ops, std::size_t first, std::size_t end)
{
    for (std::size_t i = first; i < end && i < m_objects.size(); ++i)
        if (m_objects[i])
            m_objects[i]->Draw(ops);
}

void CCanvas::SetBackdropObjectCount(unsigned count)
{
    m_backdropCount = count;
    InvalidateBackdrop();
}

void CCanvas::InvalidateBackdrop()
{
    m_backdropValid = false;
    m_shownKnown = false;
    m_dirty.clear();
    m_addedLayer = nullptr;
    m_asideKept = false;
    m_asideUsable = false;
}

void CCanvas::AddDirtyRegion(std::vector<GR_Box2d> const& boxes, std::uint64_t before)
{
    if (boxes.empty())
    {
        AddDirtyRegion(GR_Box2d(), before);
        return;
    }
    for (GR_Box2d const& box : boxes)
    {
        AddDirtyRegion(box, before);
        before = m_coveredStamp;
    }
}

void CCanvas::AddDirtyRegion(GR_Box2d const& box, std::uint64_t before)
{
    // The picture kept aside stands for one change alone, told as such.
    m_asideUsable = false;
    // Whatever else changed may lie under or over the added layer: its box is drawn again whole.
    if (m_addedLayer)
    {
        m_addedLayer = nullptr;
        GR_Box2d const added = m_addedBox;
        MergeDirty(added);
    }
    if (!m_backdropValid || before != m_coveredStamp)
    {
        InvalidateBackdrop();
        return;
    }
    if (!box.IsEmpty())
        MergeDirty(box);
    m_coveredStamp = DrawingStamp();
}

void CCanvas::MergeDirty(GR_Box2d const& box)
{
    GR_Box2d merged = box;
    for (bool grew = true; grew;)
    {
        grew = false;
        for (auto it = m_dirty.begin(); it != m_dirty.end(); ++it)
            if (Meet(*it, merged))
            {
                merged.Add(*it);
                m_dirty.erase(it);
                grew = true;
                break;
            }
    }
    m_dirty.push_back(merged);
    if (m_dirty.size() > kMostDirtyBoxes)
    {
        GR_Box2d all;
        for (GR_Box2d const& each : m_dirty)
            all.Add(each);
        m_dirty.assign(1, all);
    }
}

void CCanvas::AddTopLayerRegion(GR_Box2d const& box, std::uint64_t before, GR_Layer const* layer,
                                std::vector<GR_Box2d> const& redrawn, GR_Layer const* gone)
{
    // Only a change alone on the backdrop is the layer alone: pending boxes hold other changes.
    bool const alone = m_dirty.empty() && !m_addedLayer;
    // The picture kept aside is the artwork after this change where the layer was, when the layer kept
    // aside is the one it took away and nothing else changed the drawings since it was kept.
    bool const aside = alone && gone && m_asideKept && gone == m_asideLayer && before == m_asideStamp &&
                       before == m_coveredStamp;
    AddDirtyRegion(redrawn, before);
    if (alone && layer && m_backdropValid && !box.IsEmpty())
    {
        m_addedLayer = layer;
        m_addedBox = box;
        m_addedStamp = m_coveredStamp;
        m_asideUsable = aside;
    }
    else
        AddDirtyRegion(box, m_coveredStamp);
}

void CCanvas::KeepArtworkWithoutTopLayer(GR_Box2d const& box, GR_Layer const* layer)
{
    m_asideKept = false;
    m_asideUsable = false;
    m_asideWanted = layer && !box.IsEmpty();
    m_asideLayer = layer;
    m_asideBox = box;
}

void CCanvas::NoteDrawnOver(VS_Canvas const* canvas, VS_PixelRect const* extent)
{
    if (!m_canvas || canvas != m_canvas)
        return;
    // Known still only when this picture came right after the last known one, and it could be bounded.
    if (!m_shownKnown || !extent || m_canvas->GetDrawCounter() != m_shownCount + 1)
    {
        m_shownKnown = false;
        return;
    }
    if (!extent->IsEmpty())
    {
        bool const none = m_shownExtent[0] >= m_shownExtent[2] || m_shownExtent[1] >= m_shownExtent[3];
        m_shownExtent[0] = none ? extent->left : std::min(m_shownExtent[0], extent->left);
        m_shownExtent[1] = none ? extent->top : std::min(m_shownExtent[1], extent->top);
        m_shownExtent[2] = none ? extent->right : std::max(m_shownExtent[2], extent->right);
        m_shownExtent[3] = none ? extent->bottom : std::max(m_shownExtent[3], extent->bottom);
    }
    m_shownCount = m_canvas->GetDrawCounter();
}

bool CCanvas::BackdropState::operator==(BackdropState const& other) const
{
    return std::memcmp(projection, other.projection, sizeof projection) == 0 &&
           std::memcmp(model, other.model, sizeof model) == 0 &&
           std::memcmp(window, other.window, sizeof window) == 0 &&
           std::memcmp(viewport, other.viewport, sizeof viewport) == 0 &&
           std::memcmp(background, other.background, sizeof background) == 0 &&
           smoothing == other.smoothing && transparency == other.transparency && keys == other.keys;
}

bool CCanvas::MakeBackdropState(CGraphicOps& ops, BackdropState& state)
{
    if (!m_canvas || m_backdropCount == 0)
        return false;
    std::memcpy(state.projection, ops.GetProjectionMatrix().m, sizeof state.projection);
    std::memcpy(state.model, ops.GetModelMatrix().m, sizeof state.model);
    UT_Rect const& window = ops.GetWindowCoord();
    state.window[0] = window.left;
    state.window[1] = window.top;
    state.window[2] = window.right;
    state.window[3] = window.bottom;
    unsigned width = 0;
    unsigned height = 0;
    m_canvas->GetWindowPos(state.viewport[0], state.viewport[1], width, height);
    state.viewport[2] = static_cast<int>(width);
    state.viewport[3] = static_cast<int>(height);
    VS_RGBA const background = m_canvas->GetBackground();
    state.background[0] = background.r;
    state.background[1] = background.g;
    state.background[2] = background.b;
    state.background[3] = background.a;
    state.smoothing = m_canvas->GetSmoothing();
    state.transparency = m_canvas->GetTransparency();
    state.keys.clear();
    for (std::size_t i = 0; i < m_backdropCount && i < m_objects.size(); ++i)
    {
        std::uint64_t key = 0;
        if (m_objects[i] && !m_objects[i]->GetBackdropKey(key))
            return false;
        state.keys.push_back(key);
    }
    return width > 0 && height > 0;
}

bool CCanvas::CanUseBackdrop(CGraphicOps& ops)
{
    BackdropState state;
    return m_backdropValid && m_coveredStamp == DrawingStamp() && MakeBackdropState(ops, state) &&
           state == m_backdropState;
}

void CCanvas::DrawScene(CGraphicOps& sceneOps, CCanvasObj* extra, CGraphicOps* extraOps)
{
    VS_Canvas* const previousScene = AttachCanvas(sceneOps, m_canvas);
    BackdropState state;
    bool const keep = MakeBackdropState(sceneOps, state);
    bool const trusted =
        keep && m_backdropValid && m_coveredStamp == DrawingStamp() && state == m_backdropState;
    std::size_t const artwork = keep ? std::min<std::size_t>(m_backdropCount, m_objects.size()) : 0;
    // The one pending change added a layer on top: its box may take the kept picture with that layer drawn
    // over it, when the last artwork object finds the layer is the last thing it draws.
    bool const hasAdded = trusted && m_addedLayer;
    GR_Layer const* const added =
        hasAdded && artwork > 0 && m_addedStamp == DrawingStamp() ? m_addedLayer : nullptr;
    m_addedLayer = nullptr;
    // The boxes the change left may take the picture kept aside, under the state it was kept in.
    bool const fromAside = added && m_asideUsable && m_asideKept && state == m_asideState;
    m_asideUsable = false;
    m_lastAsideCopies = 0;
    if (fromAside)
        m_asideKept = false;
    VS_PixelRect asideRect;
    asideRect.left = m_asideRect[0];
    asideRect.top = m_asideRect[1];
    asideRect.right = m_asideRect[2];
    asideRect.bottom = m_asideRect[3];
    auto const toDevice = [&sceneOps](GR_Box2d const& box)
    {
        UT_Rect device;
        sceneOps.ModelToDevice(box, device);
        VS_PixelRect rect;
        rect.left = device.left - kDirtyReach;
        rect.top = device.top - kDirtyReach;
        rect.right = device.right + kDirtyReach;
        rect.bottom = device.bottom + kDirtyReach;
        return rect;
    };
    // The added layer's box comes first: it starts from the kept picture, which the boxes drawn again whole
    // then overwrite where they overlap it.
    std::vector<VS_PixelRect> dirty;
    if (hasAdded)
        dirty.push_back(toDevice(m_addedBox));
    if (trusted)
        for (GR_Box2d const& box : m_dirty)
            dirty.push_back(toDevice(box));
    bool const partial = !dirty.empty();
    m_canvas->SetScissor(nullptr);
    // From the backdrop nothing is cleared (the backdrop covers it all); dirty boxes are cleared one by one.
    if (!m_canvas->BeginDraw(true, !trusted, false))
    {
        AttachCanvas(sceneOps, previousScene);
        return;
    }
    bool shown = false;
    bool onTopOnly = added != nullptr;
    bool redrawnWhole = false;
    m_lastInPart = false;
    if (trusted)
    {
        shown = true;
        bool const keepAside = m_asideWanted && !partial && artwork > 0 && m_objects[artwork - 1];
        if (partial || keepAside)
            m_canvas->KeepDrawState(VS_Canvas::eStateAtStart);
        if (keepAside)
        {
            // The window then takes the backdrop back there, depth and stencil cleared, as if nothing had
            // been drawn.
            VS_PixelRect const rect = toDevice(m_asideBox);
            KeepAside(sceneOps, artwork, state, rect);
            if (m_canvas->RestoreBackdropRects(std::vector<VS_PixelRect>(1, rect)))
                m_canvas->ApplyKeptDrawState(VS_Canvas::eStateAtStart);
            else
                shown = false;
        }
        for (std::size_t i = 0; i < dirty.size(); ++i)
        {
            VS_PixelRect const& rect = dirty[i];
            m_canvas->ApplyKeptDrawState(VS_Canvas::eStateAtStart);
            m_canvas->SetScissor(&rect);
            bool drawnOnTop = false;
            bool const addedBox = hasAdded && i == 0;
            if (added && addedBox && m_canvas->RestoreBackdropRects(std::vector<VS_PixelRect>(1, rect)))
            {
                // The window may show more than the backdrop there (the last picture's feedback): the kept
                // picture comes back first, without depth and stencil, as a whole draw leaves them.
                m_canvas->ApplyKeptDrawState(VS_Canvas::eStateAtStart);
                m_canvas->SetCullRect(&rect);
                drawnOnTop = m_objects[artwork - 1] && m_objects[artwork - 1]->DrawTopLayer(sceneOps, added);
                m_canvas->SetCullRect(nullptr);
                if (!drawnOnTop)
                    m_canvas->ApplyKeptDrawState(VS_Canvas::eStateAtStart);
            }
            // Where the layer the change took away was, away from the added layer's box, the artwork now is
            // the picture kept aside.
            if (!drawnOnTop && !addedBox && fromAside && Within(rect, asideRect) &&
                !Overlap(rect, dirty[0]) && m_canvas->RestoreAside(rect))
            {
                drawnOnTop = true;
                redrawnWhole = true;
                ++m_lastAsideCopies;
            }
            if (!drawnOnTop)
            {
                if (addedBox)
                    onTopOnly = false;
                else
                    redrawnWhole = true;
                m_canvas->ClearPicture();
                m_canvas->SetCullRect(&rect);
                DrawRange(sceneOps, 0, artwork);
                m_canvas->SetCullRect(nullptr);
            }
            m_canvas->SetScissor(nullptr);
        }
        // The boxes are kept once all are drawn: a box drawn later overwrites an earlier one where they
        // overlap, in the window as in the kept picture, and no box reads the kept picture after the first
        // has taken it back. One copy after all the boxes lets the canvas finish their pictures at once.
        for (VS_PixelRect const& rect : dirty)
            shown = shown && m_canvas->SaveBackdrop(&rect);
        if (partial)
            m_canvas->KeepDrawState(VS_Canvas::eStateAfterArtwork);
        // Only where the last picture drew over the backdrop, and where the artwork was just drawn again (its
        // depth and stencil), may the window differ from a whole restore; the window holds the last picture
        // only while nothing else was drawn into it since.
        bool given = false;
        if (shown && m_shownKnown && m_canvas->GetDrawCounter() == m_shownCount + 1)
        {
            VS_PixelRect last;
            last.left = m_shownExtent[0];
            last.top = m_shownExtent[1];
            last.right = m_shownExtent[2];
            last.bottom = m_shownExtent[3];
            // Each box was saved after it was drawn, so the window holds the backdrop's colours there
            // already: only their depth and stencil go. Colour comes back where the last picture drew outside
            // them.
            std::vector<VS_PixelRect> const over =
                last.IsEmpty() ? std::vector<VS_PixelRect>() : Outside(last, dirty);
            given = m_canvas->ClearDepthAndStencilRects(dirty) && m_canvas->RestoreBackdropRects(over);
            if (!given)
            {
                std::vector<VS_PixelRect> rects = dirty;
                if (!last.IsEmpty())
                    rects.push_back(last);
                given = m_canvas->RestoreBackdropRects(rects);
            }
        }
        shown = shown && (given || m_canvas->RestoreBackdrop(nullptr));
        m_lastInPart = given;
        if (shown)
            m_canvas->ApplyKeptDrawState(VS_Canvas::eStateAfterArtwork);
        if (shown)
            m_lastDrawKind = !partial ? 2 : !onTopOnly ? 3 : redrawnWhole ? 5 : 4;
        else
        {
            // The copy failed: the picture is drawn again as a whole, from a clear.
            m_canvas->EndDraw(false);
            if (!m_canvas->BeginDraw(true, true, false))
            {
                m_backdropValid = false;
                AttachCanvas(sceneOps, previousScene);
                return;
            }
        }
    }
    if (!shown)
    {
        if (m_asideWanted && keep && artwork > 0 && m_objects[artwork - 1])
        {
            // Kept aside first, then cleared again for the whole draw.
            VS_PixelRect const rect = toDevice(m_asideBox);
            m_canvas->KeepDrawState(VS_Canvas::eStateAtStart);
            KeepAside(sceneOps, artwork, state, rect);
            m_canvas->SetScissor(&rect);
            m_canvas->ClearPicture();
            m_canvas->SetScissor(nullptr);
            m_canvas->ApplyKeptDrawState(VS_Canvas::eStateAtStart);
        }
        DrawRange(sceneOps, 0, artwork);
        m_backdropValid = keep && m_canvas->SaveBackdrop(nullptr);
        if (m_backdropValid)
        {
            // What is drawn over the artwork starts as it does over the backdrop given back: without the
            // artwork's depth and stencil, so that both pictures are one and the next draw from the backdrop
            // need give back only what this one draws over.
            m_canvas->ClearDepthAndStencil();
            m_canvas->KeepDrawState(VS_Canvas::eStateAfterArtwork);
        }
        m_lastDrawKind = keep ? 1 : 0;
    }
    if (m_backdropValid)
    {
        m_backdropState = state;
        m_coveredStamp = DrawingStamp();
        m_dirty.clear();
    }
    // The window is the backdrop now, depth and stencil cleared: what it will differ by is what follows.
    bool const clean = m_backdropValid;
    m_canvas->WatchDrawnExtent(clean);
    DrawRange(sceneOps, artwork, m_objects.size());
    AttachCanvas(sceneOps, previousScene);
    if (extra && extraOps)
    {
        VS_Canvas* const previousExtra = AttachCanvas(*extraOps, m_canvas);
        extra->Draw(*extraOps);
        AttachCanvas(*extraOps, previousExtra);
    }
    VS_PixelRect extent;
    m_shownKnown = clean && m_canvas->GetDrawnExtent(extent);
    m_canvas->WatchDrawnExtent(false);
    if (m_shownKnown)
    {
        m_shownExtent[0] = extent.left;
        m_shownExtent[1] = extent.top;
        m_shownExtent[2] = extent.right;
        m_shownExtent[3] = extent.bottom;
        m_shownCount = m_canvas->GetDrawCounter();
    }
    m_canvas->EndDraw(true);
}

void CCanvas::KeepAside(CGraphicOps& sceneOps, std::size_t artwork, BackdropState const& state,
                        VS_PixelRect const& rect)
{
    // The artwork without the layer, drawn inside the rectangle from a clear, in the state at the start.
    m_asideWanted = false;
    m_canvas->SetScissor(&rect);
    m_canvas->ClearPicture();
    m_canvas->SetCullRect(&rect);
    DrawRange(sceneOps, 0, artwork - 1);
    bool const drawn = m_objects[artwork - 1]->DrawWithoutTopLayer(sceneOps, m_asideLayer);
    m_canvas->SetCullRect(nullptr);
    m_asideKept = drawn && m_canvas->SaveAside(rect);
    m_canvas->SetScissor(nullptr);
    m_canvas->ApplyKeptDrawState(VS_Canvas::eStateAtStart);
    if (m_asideKept)
    {
        m_asideStamp = DrawingStamp();
        m_asideState = state;
        m_asideRect[0] = rect.left;
        m_asideRect[1] = rect.top;
        m_asideRect[2] = rect.right;
        m_asideRect[3] = rect.bottom;
    }
}

void CCanvas::DrawFrom(CGraphicOps& ops, unsigned first)
{
    if (!m_canvas)
        return;
    if (first == 0)
    {
        DrawScene(ops, nullptr, nullptr);
        AttachCanvas(ops, m_canvas);
        return;
    }
    // Drawn over what is shown: the artwork drawn again this way would not be the artwork alone.
    if (first < m_backdropCount)
        InvalidateBackdrop();
    AttachCanvas(ops, m_canvas);
    if (!m_canvas->BeginDraw(true, false, false))
        return;
    DrawAllCanvasObj(ops, first);
    m_canvas->EndDraw(true);
}

void CCanvas::Draw(CGraphicOps& ops, CCanvasObj& object)
{
    if (!m_canvas)
        return;
    DrawScene(ops, &object, &ops);
    AttachCanvas(ops, m_canvas);
}

void CCanvas::DrawObject(CGraphicOps& ops, CCanvasObj& object, bool erase)
{
    if (!m_canvas)
        return;
    if (m_canvas->IsBackEqFront())
    {
        if (!m_canvas->BeginDraw(true, false, false))
            return;
        VS_Canvas* const previous = AttachCanvas(ops, m_canvas);
        object.Draw(ops);
        AttachCanvas(ops, previous);
        m_canvas->EndDraw(true);
        return;
    }
    VS_Canvas* const previous = AttachCanvas(ops, m_canvas);
    DrawScene(ops, erase ? nullptr : &object, &ops);
    AttachCanvas(ops, previous);
}

void CCanvas::DrawOverlay(CGraphicOps& sceneOps, CGraphicOps& overlayOps, CCanvasObj& object, bool erase)
{
    if (!m_canvas)
        return;
    DrawScene(sceneOps, erase ? nullptr : &object, &overlayOps);
}

GR_ComplexCanvasObj::~GR_ComplexCanvasObj()
{
    Clear();
}

void GR_ComplexCanvasObj::Append(CCanvasObj* object)
{
    m_objects.push_back(object);
}

void GR_ComplexCanvasObj::Draw(CGraphicOps& ops)
{
    for (CCanvasObj* object : m_objects)
        if (object)
            object->Draw(ops);
}

void GR_ComplexCanvasObj::Clear()
{
    for (CCanvasObj* object : m_objects)
        delete object;
    m_objects.clear();
}
