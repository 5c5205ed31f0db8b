#pragma once
// The bitmap vectoriser: images become vector drawings, either in black and white (the dark parts become
// shapes filled with black) or with texture (the opaque part becomes shapes filled with the image itself).
// One palette of the project, made from "Vectorization Palette", receives the fill colour or the textures of
// a run; a run that makes nothing removes it again.

#include "AS_BmpVectorizer.h"
#include "AS_CellIterator.h"
#include "BM_PixelMap.h"
#include "CColorList.h"
#include "IM_ColorPalette.h"
#include "IM_Filter.h"
#include "PL_FileSpec.h"
#include "UT_Rect.h"

#include <list>
#include <memory>
#include <vector>

class CM_PaletteList;
class GR_BitmapDrawingObj;
class GR_StrokeData;
class GR_VectorDrawingObj;
class QPixmap;
class UT_ComplexCommand;

class IM_BmpVectorize : public AS_BmpVectorizer
{
public:
    // For the preview: black and white, threshold 127, no filter; the bitmap comes through Init.
    IM_BmpVectorize(AS_CellIterator const& iterator, CAnimationSetObj* project);
    // For a bitmap level's cells (which the caller lists) and the import provider: threshold 127.
    IM_BmpVectorize(AS_CellIterator const& iterator, CAnimationSetObj* project, eVectorizationType type,
                    bool hiddenPalette);
    // For a list of bitmaps (not owned) or image files; a textured run thresholds at 254.
    IM_BmpVectorize(AS_CellIterator const& iterator, CAnimationSetObj* project,
                    std::vector<BM_Bitmap*> const& bitmaps, unsigned char threshold, unsigned int filterFlags,
                    eVectorizationType type);
    IM_BmpVectorize(AS_CellIterator const& iterator, CAnimationSetObj* project,
                    std::vector<PL_FileSpec> const& files, unsigned char threshold, unsigned int filterFlags,
                    eVectorizationType type);
    ~IM_BmpVectorize() override;

    UT_ComplexCommand* VectorizeBmpCommand(UT_Progress* progress, bool intoPageElement,
                                           bool withUpdate) override;
    GR_VectorDrawingObj* VectorizeBitmapDrawingObj(GR_BitmapDrawingObj* drawing) override;
    GR_VectorDrawingObj* VectorizeBitmap(BM_Bitmap const* bitmap) override;
    GR_VectorDrawingObj* VectorizeAndCreateVectorDrawing(BM_Bitmap const* bitmap, bool& cancelled,
                                                         UT_Progress* progress, UT_ComplexCommand* command,
                                                         GR_VectorDrawingObj* target);

    // How the current bitmap (given through Init) looks vectorised with those settings, drawn into a white
    // image the size of the area; the vectorisation palette is gone again afterwards. False without a
    // bitmap; true otherwise, the pixmap untouched when the user cancelled or nothing could be processed.
    bool GetPreview(QPixmap& pixmap, UT_Rect const& area, unsigned char threshold, unsigned int filterFlags,
                    unsigned int type, UT_Progress* progress);

    // Filters (by the filter flags), thresholds and traces the bitmap as a run does, without making a
    // drawing: the strokes stay for GetStrokes. False when nothing was traced.
    bool TraceBitmap(BM_Bitmap const* bitmap);

    static void CreateFilterList(unsigned int flags, std::list<IM_FilterContainer::eFilter>& list);
    static void Convolution(IM_FilterContainer* filter, BM_PixelMap<BM_PixelGray8>* source,
                            BM_PixelMap<BM_PixelGray8>* target);

    // What a run left for the tests.
    double GetScale() const { return m_scale; }
    double GetOffsetX() const { return m_offsetX; }
    double GetOffsetY() const { return m_offsetY; }
    IM_ColorPalette* GetColorPalette() const { return m_palette.get(); }
    std::list<IM_FilterContainer::eFilter> const& GetFilterList() const { return m_filterList; }
    BM_PixelMap<BM_Pixel1> const* GetThresholdedImage() const { return m_thresholded.get(); }
    std::vector<GR_StrokeData*> const& GetStrokes() const { return m_strokes; }

private:
    void Construct();
    void RenewPalette();
    bool PrepareBwPalette(UT_ComplexCommand* command);
    bool PrepareTexturePalette(BM_Bitmap const& bitmap, UT_ComplexCommand* command);
    void AnnouncePalette(UT_ComplexCommand* command);
    void PlaceTexture(unsigned width, unsigned height, GR_Matrix2x3& matrix);
    bool IM_ProcessBwImage(BM_Bitmap const& bitmap);
    bool IM_ProcessAlphaImage(BM_Bitmap const& bitmap);
    void FilterAndThreshold(BM_PixelMap<BM_PixelGray8>& grey);
    void ApplyThreshold(BM_PixelMap<BM_PixelGray8>& grey);
    void Vectorize();
    GR_VectorDrawingObj* InsertIntoDrawing(GR_VectorDrawingObj* target);
    void ReleaseStrokes();
    bool HasPageElement() const;
    bool BuildPreview(QPixmap& pixmap, UT_Rect const& area, unsigned char threshold, unsigned int filterFlags,
                      unsigned int type, UT_Progress* progress);

    std::unique_ptr<IM_ColorPalette> m_palette;
    IM_Filter m_filters;
    std::unique_ptr<BM_PixelMap<BM_Pixel1>> m_thresholded;
    std::vector<GR_StrokeData*> m_strokes; // owned
    CColorList m_colours;
    CM_PaletteList* m_paletteList = nullptr; // not owned
    double m_scale = 0.0;
    double m_offsetX = 2500.0;
    double m_offsetY = 1875.0;
    std::list<IM_FilterContainer::eFilter> m_filterList;
    int m_vectorizedCount = 0;
    bool m_preview = false;
    bool m_hiddenPalette = false;
    GR_BitmapDrawingObj* m_sourceDrawing = nullptr; // not owned
    AS_CellIterator m_iterator;
    std::vector<std::unique_ptr<BM_Bitmap>> m_ownedBitmaps;
};
