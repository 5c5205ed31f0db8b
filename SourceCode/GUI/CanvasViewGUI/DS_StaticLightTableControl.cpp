#include "DS_StaticLightTableControl.h"

#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "CAnimationSetObj.h"
#include "CCanvas.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "CGraphicOpsRend.h"
#include "DS_LightTableKeptView.h"
#include "DS_LightTablePicture.h"
#include "GR_DrawingObj.h"
#include "GR_DrawingObjDecorator.h"
#include "GR_GraphicOpsColorTransform.h"
#include "PR_Preferences.h"
#include "SR_BitMapCanvas.h"
#include "SR_BitMapRenderer.h"
#include "VS_CanvasGL.h"
#include "VS_RGBA.h"
#include "VS_RenderUtil.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{

// How strongly the light table's drawings are washed towards white.
constexpr double kWash = 0.7;
// Thumbnails are rendered this many times larger, then reduced.
constexpr int kSupersampling = 3;
// A drawing edited on the light table is drawn apart from the kept pictures of the others until this many
// pictures were shown without another edit; then all are kept as one picture again.
constexpr int kFramesBeforeJoining = 2;

CDopeSheetObj* SceneOf(AS_DrawingKey const& key)
{
    CAnimationSetObj* const project = CAnimationSetObj::s_pAS;
    return project ? project->GetDopeSheet(key.m_scene) : nullptr;
}

AS_DrawingLevelObj* LevelOf(AS_DrawingKey const& key)
{
    CDopeSheetObj* const scene = SceneOf(key);
    if (!scene)
        return nullptr;
    AS_DopeSheetLevelObj* level = scene->GetLevelPtrByCommonId(key.m_level);
    if (!level)
        level = scene->GetLevelPtr(key.m_level);
    return dynamic_cast<AS_DrawingLevelObj*>(level);
}

void AddBits(std::vector<std::uint64_t>& key, VS_Matrix const& matrix)
{
    for (float const value : matrix.m)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        key.push_back(bits);
    }
}

std::uint64_t AddressOf(void const* pointer)
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

std::uint64_t StampOf(AS_DopeSheetDrawingObj* drawing)
{
    GR_DrawingObj* const content = drawing ? drawing->GetDrawingObj() : nullptr;
    return content ? content->GetModificationStamp() : GR_DrawingObjModif::GetNewStamp();
}

} // namespace

DS_StaticLightTableElement::DS_StaticLightTableElement(AS_DrawingKey const& key, UT_String const& name,
                                                       unsigned long background, bool visible)
    : m_key(key), m_name(name), m_background(background), m_visible(visible)
{
}

DS_StaticLightTableControl::DS_StaticLightTableControl()
    : m_thumbnailCanvas(std::make_unique<SR_BitMapCanvasQImage>()),
      m_thumbnailRenderer(std::make_unique<SR_BitMapRenderer>(false, false, false, false, true, true, false)),
      m_underlayPicture(std::make_unique<DS_LightTablePicture>()),
      m_belowPicture(std::make_unique<DS_LightTablePicture>()),
      m_abovePicture(std::make_unique<DS_LightTablePicture>()),
      m_keptView(std::make_unique<DS_LightTableKeptView>()),
      m_underView(std::make_unique<DS_LightTablePicture>())
{
    m_thumbnailCanvas->SetBackground(VS_RGBA(255, 255, 255, 255));
}

DS_StaticLightTableControl::~DS_StaticLightTableControl()
{
    m_elements.clear();
    m_canvas = nullptr;
}

void DS_StaticLightTableControl::SetCanvas(CCanvas* canvas)
{
    m_canvas = canvas;
}

void DS_StaticLightTableControl::InvalidateUnderlayPicture()
{
    m_underlayPicture->Invalidate();
    m_belowPicture->Invalidate();
    m_abovePicture->Invalidate();
    m_keptView->Invalidate();
    m_pictureValid = false;
}

unsigned DS_StaticLightTableControl::GetUnderlayPictureBuilds() const
{
    return m_retiredBuilds + m_underlayPicture->GetBuilds() + m_belowPicture->GetBuilds() +
           m_abovePicture->GetBuilds();
}

unsigned DS_StaticLightTableControl::GetUnderlayPictureDirectBuilds() const
{
    return m_underlayPicture->GetDirectBuilds();
}

unsigned DS_StaticLightTableControl::GetUnderlayDrawingDraws() const
{
    return m_drawingDraws;
}

unsigned DS_StaticLightTableControl::GetUnderlayPictureBlends() const
{
    return m_retiredBlends + m_underlayPicture->GetBlends() + m_belowPicture->GetBlends() +
           m_abovePicture->GetBlends();
}

unsigned DS_StaticLightTableControl::GetUnderlayPictureCopies() const
{
    return m_retiredCopies + m_underlayPicture->GetCopies() + m_belowPicture->GetCopies() +
           m_abovePicture->GetCopies();
}

void DS_StaticLightTableControl::Refresh_Canvas()
{
    // The kept picture follows the elements, their sides and visibility by itself: a change of them draws
    // no drawing again.
    if (m_canvas)
    {
        // The underlays are part of the view's backdrop.
        m_canvas->InvalidateBackdrop();
        m_canvas->Invalidate();
    }
}

void DS_StaticLightTableControl::SetRemovalListener(std::function<void(AS_DrawingKey const&)> listener)
{
    m_removalListener = std::move(listener);
}

AS_DopeSheetDrawingObj* DS_StaticLightTableControl::Resolve(AS_DrawingKey const& key)
{
    AS_DrawingLevelObj* const level = LevelOf(key);
    return level ? level->GetDrawing(key.m_drawing) : nullptr;
}

DS_StaticLightTableElement* DS_StaticLightTableControl::Find(AS_DrawingKey const& key) const
{
    auto const found = m_elements.find(key);
    return found != m_elements.end() && found->first == key ? found->second.get() : nullptr;
}

void DS_StaticLightTableControl::MakeThumbnail(DS_StaticLightTableElement& element,
                                               AS_DopeSheetDrawingObj* drawing)
{
    int const width = kSupersampling * DS_StaticLightTableElement::kThumbnailWidth;
    int const height = kSupersampling * DS_StaticLightTableElement::kThumbnailHeight;
    m_thumbnailCanvas->Create(unsigned(width), unsigned(height), 32);
    m_thumbnailCanvas->SetWindowPos(0, 0, unsigned(width), unsigned(height));
    m_thumbnailRenderer->FreeTextureMemory();
    QColor const background = VS_RGBA::COLORREFToQColor(element.m_background);
    VS_RGBA const colour(static_cast<unsigned char>(background.red()),
                         static_cast<unsigned char>(background.green()),
                         static_cast<unsigned char>(background.blue()), 255);
    VS_RenderUtil::RenderDrawing(drawing, SceneOf(element.m_key), m_thumbnailCanvas.get(), colour,
                                 m_thumbnailRenderer.get(), true, true);
    QImage const* const big = m_thumbnailCanvas->GetImage();
    element.m_thumbnail =
        big ? QPixmap::fromImage(big->scaled(DS_StaticLightTableElement::kThumbnailWidth,
                                             DS_StaticLightTableElement::kThumbnailHeight,
                                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation))
            : QPixmap();
    element.m_stamp = StampOf(drawing);
}

DS_StaticLightTableElement* DS_StaticLightTableControl::Add_Element(AS_DopeSheetDrawingObj* drawing,
                                                                    AS_DrawingKey const& key,
                                                                    UT_String const& name,
                                                                    unsigned long background,
                                                                    CM_PaletteList const*, bool visible)
{
    if (!drawing)
        return nullptr;
    DS_StaticLightTableElement* added = nullptr;
    if (m_elements.find(key) == m_elements.end())
    {
        auto element = std::make_unique<DS_StaticLightTableElement>(key, name, background, visible);
        MakeThumbnail(*element, drawing);
        added = element.get();
        m_elements.emplace(key, std::move(element));
    }
    Refresh_Canvas();
    return added;
}

DS_StaticLightTableElement* DS_StaticLightTableControl::Add_Element(AS_DrawingKey const& key,
                                                                    unsigned long background)
{
    AS_DopeSheetDrawingObj* const drawing = Resolve(key);
    if (!drawing)
        return nullptr;
    CDopeSheetObj* const scene = SceneOf(key);
    return Add_Element(drawing, key, drawing->GetName(), background, scene ? scene->GetPalList() : nullptr,
                       true);
}

bool DS_StaticLightTableControl::Remove_Element(AS_DrawingKey const& key)
{
    auto const found = m_elements.find(key);
    if (found == m_elements.end())
        return false;
    m_elements.erase(found);
    Refresh_Canvas();
    return true;
}

void DS_StaticLightTableControl::RemoveAll()
{
    m_elements.clear();
    Refresh_Canvas();
}

void DS_StaticLightTableControl::AttachDetach_Drawing(DS_StaticLightTableElement* element,
                                                      CM_PaletteList const*)
{
    if (!element || m_elements.find(element->m_key) == m_elements.end())
        return;
    if (AS_DopeSheetDrawingObj* const drawing = Resolve(element->m_key))
        MakeThumbnail(*element, drawing);
    InvalidateUnderlayPicture();
    Refresh_Canvas();
}

void DS_StaticLightTableControl::OverUnderLayAll(bool overlay)
{
    for (auto& [key, element] : m_elements)
        element->m_overlay = overlay ? 1 : 0;
    Refresh_Canvas();
}

void DS_StaticLightTableControl::ShowHideAll(bool visible)
{
    for (auto& [key, element] : m_elements)
        element->m_visible = visible;
    Refresh_Canvas();
}

void DS_StaticLightTableControl::ShowHideCurrent(AS_DrawingKey const& key)
{
    if (DS_StaticLightTableElement* const element = Find(key))
        element->m_visible = !element->m_visible;
    Refresh_Canvas();
}

void DS_StaticLightTableControl::HideAllOthers(AS_DrawingKey const& key)
{
    for (auto& [elementKey, element] : m_elements)
        element->m_visible = elementKey == key;
    Refresh_Canvas();
}

void DS_StaticLightTableControl::DropGone()
{
    std::vector<AS_DrawingKey> gone;
    for (auto const& [key, element] : m_elements)
        if (!Resolve(key))
            gone.push_back(key);
    for (AS_DrawingKey const& key : gone)
    {
        if (m_removalListener)
            m_removalListener(key);
        m_elements.erase(key);
    }
}

bool DS_StaticLightTableControl::CheckDrawingUpdate()
{
    std::size_t const before = m_elements.size();
    DropGone();
    bool remade = m_elements.size() != before;
    if (remade)
        InvalidateUnderlayPicture();
    for (auto& [key, element] : m_elements)
    {
        AS_DopeSheetDrawingObj* const drawing = Resolve(key);
        GR_DrawingObj* const content = drawing ? drawing->GetDrawingObj() : nullptr;
        if (content && content->GetModificationStamp() != element->m_stamp)
        {
            MakeThumbnail(*element, drawing);
            InvalidateUnderlayPicture();
            remade = true;
        }
    }
    return remade;
}

bool DS_StaticLightTableControl::CheckColorUpdate(UT_Id const&)
{
    // Any colour may be used by any drawing: every thumbnail is remade, and the view shows the colour.
    if (!m_elements.empty())
    {
        InvalidateUnderlayPicture();
        Refresh_Canvas();
    }
    DropGone();
    bool remade = false;
    for (auto& [key, element] : m_elements)
    {
        AS_DopeSheetDrawingObj* const drawing = Resolve(key);
        if (drawing && drawing->GetDrawingObj())
        {
            MakeThumbnail(*element, drawing);
            remade = true;
        }
    }
    return remade;
}

void DS_StaticLightTableControl::DrawOverlay(CGraphicOps& ops)
{
    InternalDraw(ops, 1);
}

void DS_StaticLightTableControl::DrawUnderlay(CGraphicOps& ops)
{
    InternalDraw(ops, 0);
}

bool DS_StaticLightTableControl::DrawElement(CGraphicOps& ops, AS_DrawingKey const& key)
{
    AS_DopeSheetDrawingObj* const drawing = Resolve(key);
    if (!drawing)
        return false;
    ++m_drawingDraws;
    CDopeSheetObj* const scene = SceneOf(key);
    CM_PaletteList const* const before =
        ops.AttachPalettes(scene ? scene->GetPalList() : nullptr, ops.GetSceneId());
    if (GR_DrawingObj* const content = drawing->GetDrawingObj())
        if (GR_DrawingObjDecoratorBase* const decorator =
                GR_DrawingObjDecoratorFactory::GetDecorator(content))
            decorator->Draw(ops);
    ops.AttachPalettes(before, ops.GetSceneId());
    return true;
}

void DS_StaticLightTableControl::DrawElements(CGraphicOps& ops, unsigned int overlay,
                                              std::vector<AS_DrawingKey>& gone)
{
    for (auto const& [key, element] : m_elements)
    {
        if (!element->m_visible || element->m_overlay != static_cast<int>(overlay))
            continue;
        if (!DrawElement(ops, key))
            gone.push_back(key);
    }
}

bool DS_StaticLightTableControl::DrawUnderlayPicture(CGraphicOps& ops)
{
    CGraphicOpsRend* const part = GR_GetRendPart(ops);
    auto* const canvas = part ? dynamic_cast<VS_CanvasGL*>(part->GetVisualCanvas()) : nullptr;
    if (!canvas || !canvas->IsDrawing() || !DS_LightTablePicture::CanServe())
        return false;
    PR_Preferences const* const preferences = PR_Preferences::GetInstance();
    bool const washed = !preferences || preferences->m_enableSLTShade;
    // Everything the pictures depend on that is not told through an invalidation: the view's part, then
    // each drawing's (its element, drawing, content and palettes), and apart from them the drawings' stamps.
    std::vector<std::uint64_t> shape;
    shape.push_back(AddressOf(canvas));
    shape.push_back(canvas->GetSmoothing() ? 1 : 0);
    shape.push_back(canvas->GetTransparency() ? 1 : 0);
    shape.push_back(washed ? 1 : 0);
    shape.push_back(washed ? 0 : AddressOf(ops.GetColorTransform()));
    AddBits(shape, ops.GetProjectionMatrix());
    AddBits(shape, ops.GetViewMatrix());
    AddBits(shape, ops.GetModelMatrix());
    UT_Rect const& window = ops.GetWindowCoord();
    shape.insert(shape.end(),
                 {std::uint64_t(std::int64_t(window.left)), std::uint64_t(std::int64_t(window.top)),
                  std::uint64_t(std::int64_t(window.right)), std::uint64_t(std::int64_t(window.bottom))});
    std::size_t const common = shape.size();
    constexpr std::size_t kPerDrawing = 4;
    std::vector<AS_DrawingKey> shown;
    std::vector<std::uint64_t> stamps;
    for (auto const& [elementKey, element] : m_elements)
    {
        if (!element->m_visible || element->m_overlay != 0)
            continue;
        AS_DopeSheetDrawingObj* const drawing = Resolve(elementKey);
        // A drawing gone is dropped by the direct draw.
        if (!drawing)
            return false;
        GR_DrawingObj* const content = drawing->GetDrawingObj();
        CDopeSheetObj* const scene = SceneOf(elementKey);
        shape.insert(shape.end(), {AddressOf(element.get()), AddressOf(drawing), AddressOf(content),
                                   AddressOf(scene ? scene->GetPalList() : nullptr)});
        stamps.push_back(content ? content->GetModificationStamp() : 0);
        shown.push_back(elementKey);
    }
    // The key of a picture of the drawings from first up to last, a marker telling the three apart.
    auto const keyOf = [&](std::uint64_t marker, std::size_t first, std::size_t last)
    {
        std::vector<std::uint64_t> key(shape.begin(), shape.begin() + std::ptrdiff_t(common));
        key.push_back(marker);
        for (std::size_t i = first; i < last; ++i)
        {
            auto const own = shape.begin() + std::ptrdiff_t(common + kPerDrawing * i);
            key.insert(key.end(), own, own + std::ptrdiff_t(kPerDrawing));
            key.push_back(stamps[i]);
        }
        return key;
    };
    auto const drawOf = [&](std::size_t first, std::size_t last)
    {
        return [&, first, last]
        {
            for (std::size_t i = first; i < last; ++i)
                DrawElement(ops, shown[i]);
        };
    };

    // What changed since the pictures were made: nothing, one drawing's stamp, or more.
    bool const sameShape =
        m_pictureValid && shape == m_pictureShape && stamps.size() == m_pictureStamps.size();
    std::vector<std::size_t> edited;
    if (sameShape)
        for (std::size_t i = 0; i < stamps.size(); ++i)
            if (stamps[i] != m_pictureStamps[i])
                edited.push_back(i);
    bool split = false;
    if (m_splitPicture && sameShape &&
        (edited.empty() || (edited.size() == 1 && edited.front() == m_splitAt)))
    {
        // The drawing being edited stays apart until the pictures have been shown unchanged for a while.
        m_framesUnedited = edited.empty() ? m_framesUnedited + 1 : 0;
        split = m_framesUnedited < kFramesBeforeJoining;
    }
    else if (!m_splitPicture && sameShape && edited.size() == 1 && stamps.size() > 1)
    {
        // One drawing edited: it is drawn alone between a picture of those under it and one of those over
        // it, so that its next edits draw it alone again.
        m_splitAt = edited.front();
        m_framesUnedited = 0;
        split = true;
    }
    if (!split && m_splitPicture)
    {
        // Joined again: the pictures of the parts go, with what they hold.
        m_retiredBuilds += m_belowPicture->GetBuilds() + m_abovePicture->GetBuilds();
        m_retiredBlends += m_belowPicture->GetBlends() + m_abovePicture->GetBlends();
        m_retiredCopies += m_belowPicture->GetCopies() + m_abovePicture->GetCopies();
        m_belowPicture = std::make_unique<DS_LightTablePicture>();
        m_abovePicture = std::make_unique<DS_LightTablePicture>();
        m_keptView = std::make_unique<DS_LightTableKeptView>();
        m_underView = std::make_unique<DS_LightTablePicture>();
        m_keptFootprint.Clear();
    }
    m_splitPicture = split;

    GR_GraphicOpsWashColorTransform wash(kWash);
    GR_GraphicOpsColorTransform* previous = nullptr;
    if (washed)
        previous = ops.SetColorTransform(&wash);
    bool done = false;
    if (split)
    {
        std::size_t const at = m_splitAt;
        std::vector<std::uint64_t> const below = keyOf(1, 0, at);
        std::vector<std::uint64_t> const above = keyOf(2, at + 1, shown.size());
        // What the kept view was made of but the edited drawing's content: its footprint tells that.
        std::vector<std::uint64_t> viewKey = keyOf(3, 0, shown.size());
        viewKey[common + 1 + (kPerDrawing + 1) * at + kPerDrawing] = 0;
        viewKey.push_back(at);
        if (DrawEditBox(ops, shown[at], at > 0 ? &below : nullptr, at + 1 < shown.size() ? &above : nullptr,
                        viewKey))
            done = true;
        else
        {
            m_keptView->Invalidate();
            done = at == 0 || m_belowPicture->Show(below, drawOf(0, at), canvas);
            if (done)
            {
                // The view the next edit's box is drawn into is kept when the drawing has a footprint and
                // the pictures serve; with nothing under the drawing, the pixels under it are kept first.
                AS_DopeSheetDrawingObj* const drawing = Resolve(shown[at]);
                bool keep = drawing && m_keptFootprint.Read(drawing->GetDrawingObj());
                if (keep && at == 0)
                    keep = m_underView->KeepUnder();
                DrawElement(ops, shown[at]);
                // Once anything is drawn, the rest follows whatever happens.
                bool const aboveShown = at + 1 >= shown.size() ||
                                        m_abovePicture->Show(above, drawOf(at + 1, shown.size()), canvas);
                if (!aboveShown)
                    drawOf(at + 1, shown.size())();
                if (keep && aboveShown && m_keptView->Keep())
                    m_keptViewKey = viewKey;
                GLint viewport[4] = {};
                if (QOpenGLContext* const context = QOpenGLContext::currentContext())
                    context->functions()->glGetIntegerv(GL_VIEWPORT, viewport);
                m_redrawnArea = long(viewport[2]) * long(viewport[3]);
            }
            else
                m_splitPicture = false;
        }
    }
    else
        done = m_underlayPicture->Show(keyOf(0, 0, shown.size()), drawOf(0, shown.size()), canvas, true);
    if (washed)
        ops.SetColorTransform(previous);
    m_pictureValid = done;
    m_pictureShape = std::move(shape);
    m_pictureStamps = std::move(stamps);
    return done;
}

bool DS_StaticLightTableControl::DrawEditBox(CGraphicOps& ops, AS_DrawingKey const& edited,
                                             std::vector<std::uint64_t> const* below,
                                             std::vector<std::uint64_t> const* above,
                                             std::vector<std::uint64_t> const& viewKey)
{
    QOpenGLContext* const context = QOpenGLContext::currentContext();
    AS_DopeSheetDrawingObj* const drawing = Resolve(edited);
    // A bent or flattened drawing is not drawn where its items lie.
    if (!context || !drawing || ops.m_deformation || ops.m_flatten || !m_keptView->IsKept() ||
        m_keptViewKey != viewKey || (below && !m_belowPicture->Holds(*below)) ||
        (above && !m_abovePicture->Holds(*above)))
        return false;
    DS_LightTableFootprint now;
    GR_Box2d changed;
    if (!now.Read(drawing->GetDrawingObj(), &m_keptFootprint) ||
        !DS_LightTableFootprint::ChangedBox(m_keptFootprint, now, changed))
        return false;
    QOpenGLFunctions* const gl = context->functions();
    GLint viewport[4] = {};
    gl->glGetIntegerv(GL_VIEWPORT, viewport);
    DS_LightTablePicture::Span box{0, 0, 0, 0};
    if (!changed.IsEmpty())
    {
        GR_Box2d device;
        ops.ModelToDevice(changed, device);
        if (device.IsEmpty())
            return false;
        // Device pixels run down from the window's top left corner, the viewport's up from its lower left,
        // and may be fewer than the viewport's (a screen of more pixels a point); a margin takes in the
        // smoothed edges.
        UT_Rect const& window = ops.GetWindowCoord();
        if (window.Width() <= 0 || window.Height() <= 0)
            return false;
        double const across = double(viewport[2]) / window.Width();
        double const down = double(viewport[3]) / window.Height();
        constexpr double kMargin = 4.0;
        double const left = std::floor((device.GetMin().x - window.left) * across - kMargin);
        double const right = std::ceil((device.GetMax().x - window.left) * across + kMargin);
        double const top = std::floor((device.GetMin().y - window.top) * down - kMargin);
        double const bottom = std::ceil((device.GetMax().y - window.top) * down + kMargin);
        double const height = viewport[3];
        auto const clamp = [](double value, int most)
        { return int(std::max(0.0, std::min(double(most), value))); };
        box = DS_LightTablePicture::Span{clamp(left, viewport[2]), clamp(height - bottom, viewport[3]),
                                         clamp(right, viewport[2]), clamp(height - top, viewport[3])};
        if (box.IsEmpty())
            box = DS_LightTablePicture::Span{0, 0, 0, 0};
    }
    // The pixels under the light table: where they changed, the box takes them in.
    if (below ? !m_belowPicture->ShowWithin(*below, box) : !m_underView->ChangedUnder(box))
        return false;
    m_keptView->CopyBackAround(box);
    if (!box.IsEmpty())
    {
        GLint scissor[4] = {};
        gl->glGetIntegerv(GL_SCISSOR_BOX, scissor);
        // The view may already clip to a box of its own: it gets its clipping back as it was.
        GLboolean const scissored = gl->glIsEnabled(GL_SCISSOR_TEST);
        gl->glEnable(GL_SCISSOR_TEST);
        gl->glScissor(viewport[0] + box.x0, viewport[1] + box.y0, box.x1 - box.x0, box.y1 - box.y0);
        DrawElement(ops, edited);
        if (!scissored)
            gl->glDisable(GL_SCISSOR_TEST);
        gl->glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
        if (above)
            m_abovePicture->ComposeWithin(*above, box);
        m_keptView->Keep(&box);
    }
    m_keptFootprint = std::move(now);
    ++m_boxedFrames;
    m_redrawnArea = long(box.x1 - box.x0) * long(box.y1 - box.y0);
    return true;
}

void DS_StaticLightTableControl::InternalDraw(CGraphicOps& ops, unsigned int overlay)
{
    if (m_elements.empty())
        return;
    // The underlays change rarely: their picture is kept.
    if (overlay == 0 && DrawUnderlayPicture(ops))
        return;
    PR_Preferences const* const preferences = PR_Preferences::GetInstance();
    bool const washed = !preferences || preferences->m_enableSLTShade;
    GR_GraphicOpsWashColorTransform wash(kWash);
    GR_GraphicOpsColorTransform* previous = nullptr;
    if (washed)
        previous = ops.SetColorTransform(&wash);
    std::vector<AS_DrawingKey> gone;
    DrawElements(ops, overlay, gone);
    if (washed)
        ops.SetColorTransform(previous);
    for (AS_DrawingKey const& key : gone)
    {
        if (m_removalListener)
            m_removalListener(key);
        m_elements.erase(key);
    }
}
