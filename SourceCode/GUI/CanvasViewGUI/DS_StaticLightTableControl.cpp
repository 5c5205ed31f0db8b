#include "DS_StaticLightTableControl.h"

#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "CAnimationSetObj.h"
#include "CCanvas.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "CGraphicOpsRend.h"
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

#include <cstring>
#include <vector>

namespace
{

// How strongly the light table's drawings are washed towards white.
constexpr double kWash = 0.7;
// Thumbnails are rendered this many times larger, then reduced.
constexpr int kSupersampling = 3;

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
      m_underlayPicture(std::make_unique<DS_LightTablePicture>())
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
}

unsigned DS_StaticLightTableControl::GetUnderlayPictureBuilds() const
{
    return m_underlayPicture->GetBuilds();
}

void DS_StaticLightTableControl::Refresh_Canvas()
{
    InvalidateUnderlayPicture();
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
        Refresh_Canvas();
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

void DS_StaticLightTableControl::DrawElements(CGraphicOps& ops, unsigned int overlay,
                                              std::vector<AS_DrawingKey>& gone)
{
    for (auto const& [key, element] : m_elements)
    {
        if (!element->m_visible || element->m_overlay != static_cast<int>(overlay))
            continue;
        AS_DopeSheetDrawingObj* const drawing = Resolve(key);
        if (!drawing)
        {
            gone.push_back(key);
            continue;
        }
        CDopeSheetObj* const scene = SceneOf(key);
        CM_PaletteList const* const before =
            ops.AttachPalettes(scene ? scene->GetPalList() : nullptr, ops.GetSceneId());
        if (GR_DrawingObj* const content = drawing->GetDrawingObj())
            if (GR_DrawingObjDecoratorBase* const decorator =
                    GR_DrawingObjDecoratorFactory::GetDecorator(content))
                decorator->Draw(ops);
        ops.AttachPalettes(before, ops.GetSceneId());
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
    // Everything the picture depends on that is not told through an invalidation.
    std::vector<std::uint64_t> key;
    key.push_back(AddressOf(canvas));
    key.push_back(canvas->GetSmoothing() ? 1 : 0);
    key.push_back(canvas->GetTransparency() ? 1 : 0);
    key.push_back(washed ? 1 : 0);
    key.push_back(washed ? 0 : AddressOf(ops.GetColorTransform()));
    AddBits(key, ops.GetProjectionMatrix());
    AddBits(key, ops.GetViewMatrix());
    AddBits(key, ops.GetModelMatrix());
    UT_Rect const& window = ops.GetWindowCoord();
    key.insert(key.end(),
               {std::uint64_t(std::int64_t(window.left)), std::uint64_t(std::int64_t(window.top)),
                std::uint64_t(std::int64_t(window.right)), std::uint64_t(std::int64_t(window.bottom))});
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
        key.insert(key.end(), {AddressOf(element.get()), AddressOf(drawing), AddressOf(content),
                               content ? content->GetModificationStamp() : 0,
                               AddressOf(scene ? scene->GetPalList() : nullptr)});
    }
    GR_GraphicOpsWashColorTransform wash(kWash);
    GR_GraphicOpsColorTransform* previous = nullptr;
    if (washed)
        previous = ops.SetColorTransform(&wash);
    std::vector<AS_DrawingKey> gone;
    bool const shown = m_underlayPicture->Show(key, [&] { DrawElements(ops, 0, gone); });
    if (washed)
        ops.SetColorTransform(previous);
    return shown;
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
