#pragma once
// The cache of drawing thumbnails of the exposure sheet: one picture per drawing of a level in a scene, with
// the change stamp of the drawing it was made from, so that a picture is remade only after its drawing
// changed.
#include "AS_DrawingKey.h"

#include <QPixmap>

#include <cstdint>
#include <map>
#include <memory>

class AS_DopeSheetDrawingObj;
class CM_PaletteList;
class DS_DopeSheetGrid;
class SR_BitMapCanvasQImage;
class SR_BitMapRenderer;

// A drawing's picture.
class CThumbnail : public QPixmap
{
public:
    CThumbnail() = default;
    // Renders the drawing of the current scene, three times larger, reduced to width by height.
    void CreateThumbnail(SR_BitMapCanvasQImage& canvas, SR_BitMapRenderer& renderer,
                         AS_DopeSheetDrawingObj* drawing, QColor const& background, int width, int height,
                         CM_PaletteList* palettes);
};

class CThumbnailDrawingMgr
{
public:
    struct ModifiedDrawing
    {
        // A new entry never matches a drawing's stamp.
        ModifiedDrawing();
        ModifiedDrawing(ModifiedDrawing const& other);
        ModifiedDrawing& operator=(ModifiedDrawing const& other);
        std::uint64_t m_stamp;
        CThumbnail m_picture;
    };

    CThumbnailDrawingMgr();
    ~CThumbnailDrawingMgr();
    CThumbnailDrawingMgr(CThumbnailDrawingMgr const&) = delete;
    CThumbnailDrawingMgr& operator=(CThumbnailDrawingMgr const&) = delete;

    void Initialize(DS_DopeSheetGrid* grid) { m_grid = grid; }
    bool IsSynchronizedThumbnail(AS_DopeSheetId const& scene, DopeSheetLevelId const& level,
                                 AS_DopeSheetDrawingObj* drawing) const;
    void UnSynchronizeThumbnail(AS_DopeSheetId const& scene, DopeSheetLevelId const& level,
                                AS_DopeSheetDrawingObj* drawing);
    QPixmap UpdateThumbnail(AS_DopeSheetId const& scene, DopeSheetLevelId const& level,
                            AS_DopeSheetDrawingObj* drawing, CM_PaletteList* palettes);
    void DestroyThumbnailsForLevel(AS_DopeSheetId const& scene, DopeSheetLevelId const& level);
    void DestroyAllThumbnails() { m_cache.clear(); }
    std::size_t Count() const { return m_cache.size(); }

private:
    QPixmap Render(ModifiedDrawing& entry, AS_DopeSheetDrawingObj* drawing, CM_PaletteList* palettes);

    std::map<AS_DrawingKey, ModifiedDrawing> m_cache;
    DS_DopeSheetGrid* m_grid = nullptr;
    std::unique_ptr<SR_BitMapCanvasQImage> m_canvas;
    std::unique_ptr<SR_BitMapRenderer> m_renderer;
};
