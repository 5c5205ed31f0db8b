#include "CThumbnailDrawingMgr.h"

#include "AS_DopeSheetDrawingObj.h"
#include "CAnimationSetObj.h"
#include "DS_DopeSheetConfig.h"
#include "DS_DopeSheetGrid.h"
#include "GR_DrawingObj.h"
#include "SR_BitMapCanvas.h"
#include "SR_BitMapRenderer.h"
#include "VS_RGBA.h"
#include "VS_RenderUtil.h"

#include <QImage>

namespace
{

// Drawings are rendered this many times larger and reduced, for smooth edges.
constexpr int kSupersampling = 3;

} // namespace

CThumbnailDrawingMgr::ModifiedDrawing::ModifiedDrawing() : m_stamp(GR_DrawingObjModif::GetNewStamp()) {}

CThumbnailDrawingMgr::ModifiedDrawing::ModifiedDrawing(ModifiedDrawing const& other) : m_stamp(other.m_stamp)
{
}

CThumbnailDrawingMgr::ModifiedDrawing&
CThumbnailDrawingMgr::ModifiedDrawing::operator=(ModifiedDrawing const& other)
{
    m_stamp = other.m_stamp;
    m_picture = CThumbnail();
    return *this;
}

void CThumbnail::CreateThumbnail(SR_BitMapCanvasQImage& canvas, SR_BitMapRenderer& renderer,
                                 AS_DopeSheetDrawingObj* drawing, QColor const& background, int width,
                                 int height, CM_PaletteList*)
{
    int const bigWidth = kSupersampling * width;
    int const bigHeight = kSupersampling * height;
    canvas.Create(unsigned(bigWidth), unsigned(bigHeight), 32);
    canvas.SetWindowPos(0, 0, unsigned(bigWidth), unsigned(bigHeight));
    renderer.FreeTextureMemory();
    CDopeSheetObj* const scene =
        CAnimationSetObj::s_pAS ? CAnimationSetObj::s_pAS->GetCurrentDopeSheet() : nullptr;
    VS_RGBA const colour(static_cast<unsigned char>(background.red()),
                         static_cast<unsigned char>(background.green()),
                         static_cast<unsigned char>(background.blue()), 255);
    VS_RenderUtil::RenderDrawing(drawing, scene, &canvas, colour, &renderer, true, true);
    QImage const* const big = canvas.GetImage();
    if (!big)
    {
        *this = CThumbnail();
        return;
    }
    QImage const small = big->scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_ARGB32);
    QPixmap::operator=(QPixmap::fromImage(small));
}

CThumbnailDrawingMgr::CThumbnailDrawingMgr()
    : m_canvas(std::make_unique<SR_BitMapCanvasQImage>()),
      m_renderer(std::make_unique<SR_BitMapRenderer>(false, false, false, false, true, true, false))
{
    m_canvas->SetBackground(VS_RGBA(255, 255, 255, 255));
}

CThumbnailDrawingMgr::~CThumbnailDrawingMgr() = default;

bool CThumbnailDrawingMgr::IsSynchronizedThumbnail(AS_DopeSheetId const& scene, DopeSheetLevelId const& level,
                                                   AS_DopeSheetDrawingObj* drawing) const
{
    if (!drawing)
        return true;
    auto const found = m_cache.find(AS_DrawingKey(scene, level, drawing->GetDrawingId()));
    if (found == m_cache.end())
        return true;
    GR_DrawingObj* const object = drawing->GetDrawingObj();
    std::uint64_t const stamp = object ? object->GetModificationStamp() : GR_DrawingObjModif::GetNewStamp();
    return found->second.m_stamp == stamp;
}

void CThumbnailDrawingMgr::UnSynchronizeThumbnail(AS_DopeSheetId const& scene, DopeSheetLevelId const& level,
                                                  AS_DopeSheetDrawingObj* drawing)
{
    if (!drawing)
        return;
    auto const found = m_cache.find(AS_DrawingKey(scene, level, drawing->GetDrawingId()));
    if (found != m_cache.end())
        found->second.m_stamp = GR_DrawingObjModif::GetNewStamp();
}

QPixmap CThumbnailDrawingMgr::UpdateThumbnail(AS_DopeSheetId const& scene, DopeSheetLevelId const& level,
                                              AS_DopeSheetDrawingObj* drawing, CM_PaletteList* palettes)
{
    if (!drawing)
        return QPixmap();
    AS_DrawingKey const key(scene, level, drawing->GetDrawingId());
    auto found = m_cache.find(key);
    GR_DrawingObj* const object = drawing->GetDrawingObj();
    if (found == m_cache.end())
    {
        found = m_cache.emplace(key, ModifiedDrawing()).first;
        if (!object)
            return QPixmap();
        return Render(found->second, drawing, palettes);
    }
    if (!object)
    {
        std::uint64_t const stamp = found->second.m_stamp;
        QPixmap const picture = Render(found->second, drawing, palettes);
        found->second.m_stamp = stamp;
        return picture;
    }
    if (found->second.m_stamp == object->GetModificationStamp())
        return found->second.m_picture;
    return Render(found->second, drawing, palettes);
}

QPixmap CThumbnailDrawingMgr::Render(ModifiedDrawing& entry, AS_DopeSheetDrawingObj* drawing,
                                     CM_PaletteList* palettes)
{
    QColor const background = m_grid ? m_grid->palette().color(QPalette::Base) : QColor(Qt::white);
    int width = 50;
    int height = 50;
    if (DS_Config::Core(DS_Config::kConfiguredThumbnailSize))
    {
        width = DS_Config::Gui(DS_Config::kThumbnailWidth);
        height = DS_Config::Gui(DS_Config::kThumbnailHeight);
    }
    entry.m_picture.CreateThumbnail(*m_canvas, *m_renderer, drawing, background, width, height, palettes);
    GR_DrawingObj* const object = drawing->GetDrawingObj();
    if (object)
        entry.m_stamp = object->GetModificationStamp();
    return entry.m_picture;
}

void CThumbnailDrawingMgr::DestroyThumbnailsForLevel(AS_DopeSheetId const& scene,
                                                     DopeSheetLevelId const& level)
{
    for (auto entry = m_cache.begin(); entry != m_cache.end();)
        if (entry->first.m_scene == scene && entry->first.m_level == level)
            entry = m_cache.erase(entry);
        else
            ++entry;
}
