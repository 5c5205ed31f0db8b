#pragma once
// The Flash export: the scenes of a project as one SWF movie. The caller builds the optional preloader, runs
// a planning pass over every scene, begins the export (the streamed sound), runs the export pass over the
// same scenes and writes the file, then reads the warnings and the size report.

#include "AS_DopeSheetId.h"
#include "AS_DopeSheetRenderData.h"
#include "CGraphicOps.h"
#include "FL_ExportMatrix.h"
#include "FL_SizeReporter.h"
#include "UT_String.h"
#include "VL_View.h"
#include "VS_Matrix.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

class AS_CellIterator;
class AS_DopeSheetLevelObj;
class AS_DrawingLevelObj;
class AS_SoundLevel;
class CM_PaletteList;
class FL_ExportBitmap;
class FL_ExportDrawing;
class FL_ExportMedia;
class AS_MediaObj;
class AS_MediaLinkLevelObj;
class FL_ExportSound;
class FX_DropShadow;
class GR_VectorDrawingObj;
class PL_FileSpec;
class UT_Progress;
class flaFrame;
class flaMovie;

class FL_FlashExport
{
public:
    FL_FlashExport(bool scenePlanning, unsigned int frameRate, unsigned int width, unsigned int height,
                   bool protect, bool mediaAsSprites, bool paletteInformation, unsigned int jpegQuality,
                   bool compress, bool preloader, CM_PaletteList const& palettes,
                   AS_DopeSheetId const& sceneId, VL_DrawingView const* view, UT_Progress* progress);
    FL_FlashExport(FL_FlashExport const&) = delete;
    FL_FlashExport& operator=(FL_FlashExport const&) = delete;
    ~FL_FlashExport();

    // The two frames that show the loading bar until the whole movie has arrived; the scenes follow them.
    void ExportPreloader();
    void PrepareScene(AS_CellIterator const& iterator);
    // totalFrames: the frames of every scene, without the preloader's.
    void BeginExport(int totalFrames);
    void ExportScene(AS_CellIterator const& iterator);
    // Writes the file and the report header. A file that cannot be written is reported to the user and gets
    // no header; the compression flag then tells whether the file was written compressed.
    bool EndExport(PL_FileSpec const& file);

    std::vector<UT_String> GetWarnings() const { return m_warnings; }
    FL_SizeReporter const& GetSizeReporter() const { return *m_reporter; }
    bool IsCompressed() const { return m_compress; }

    void AddLevels(FL_Info::LevelList& list, AS_DopeSheetRenderData::RenderingList const& renderingList,
                   unsigned int frame, bool inGroup, AS_DopeSheetRenderData::LevelInfo const& parent,
                   FX_DropShadow* shadow);
    bool RenderLevels(flaFrame& frame, unsigned int f, FL_Info::LevelList const& list, unsigned int& depth,
                      unsigned int costCode) const;

    // One frame of a media object into a frame of its sprite, as a scene of its own: its palettes, no
    // scene planning, a square drawing view.
    void RenderMediaFrame(flaFrame& frame, AS_CellIterator const& iterator, AS_MediaObj& media,
                          unsigned int i, unsigned int costCode);

    // The movie being built (null once written); for the export's own tests and callers that inspect it.
    flaMovie* GetMovie() const { return m_movie.get(); }
    // The movie frame at which the next scene starts.
    unsigned int GetFrameOffset() const { return m_frameOffset; }

private:
    using FrameHandler = bool (FL_FlashExport::*)(AS_CellIterator const&, FL_Info::LevelList const&,
                                                  flaFrame&, unsigned int);

    void SceneLoop(AS_CellIterator const& iterator);
    bool PrepareLoopEndFrame(AS_CellIterator const& iterator, FL_Info::LevelList const& list, flaFrame& frame,
                             unsigned int i);
    bool ExportLoopEndFrame(AS_CellIterator const& iterator, FL_Info::LevelList const& list, flaFrame& frame,
                            unsigned int i);
    void NoteLevelScales(AS_CellIterator const& iterator, FL_Info::LevelList const& list);
    void InitIterator(AS_CellIterator const& iterator);
    bool AdvanceProgressBar(bool step) const;
    int ComputeNumberOfElementsToMask(AS_DopeSheetRenderData::RenderingList const& list, unsigned int frame,
                                      bool inGroup) const;
    flaMatrix* Placement(FL_Info const& info) const;
    unsigned int GetLevelCostCode(AS_DopeSheetLevelObj* level, unsigned int parent) const;
    bool ExportDrawingLevel(flaFrame& frame, FL_Info const& info, AS_DrawingLevelObj& level,
                            unsigned int& depth, unsigned int costCode) const;
    bool ExportFlattenedDrawingLevels(flaFrame& frame, FL_Info const& info, unsigned int f,
                                      AS_DopeSheetLevelObj* effectLevel, unsigned int& depth,
                                      unsigned int costCode) const;
    bool ExportBitmapLevel(flaFrame& frame, FL_Info const& info, AS_DrawingLevelObj& level,
                           unsigned int depth, unsigned int costCode) const;
    void ExportSoundLevel(flaFrame& frame, FL_Info const& info, AS_SoundLevel& level,
                          unsigned int costCode) const;
    unsigned int PreloaderFrames() const { return m_preloader ? 2u : 0u; }
    bool ShouldBeExportedAsSprite(AS_DopeSheetLevelObj* level, unsigned int f) const;
    bool IsPlanning() const { return m_handler == &FL_FlashExport::PrepareLoopEndFrame; }

    FrameHandler m_handler = nullptr;
    std::unique_ptr<FL_SizeReporter> m_reporter;
    std::vector<UT_String> m_warnings;
    mutable std::map<AS_DopeSheetLevelObj*, unsigned int> m_levelCostCodes;
    std::map<AS_DopeSheetLevelObj*, float> m_levelScales;
    // The vector drawings shown by levels that mask others (planning pass): they are merged directly.
    std::map<GR_VectorDrawingObj const*, bool> m_maskDrawings;
    // The context bone-deformed drawings are converted in: the level's model and view matrices.
    mutable CGraphicOps m_context;
    std::unique_ptr<flaMovie> m_movie;
    unsigned int m_width;
    unsigned int m_height;
    float m_aspect;
    bool m_mediaAsSprites;
    bool m_compress;
    bool m_preloader;
    unsigned int m_sceneCostCode = 0;
    UT_Progress* m_progress;
    bool m_scenePlanning;
    std::unique_ptr<AS_DopeSheetRenderData> m_renderData;
    unsigned int m_frameOffset = 0;
    CM_PaletteList const* m_palettes;
    AS_DopeSheetId m_sceneId;
    std::unique_ptr<FL_ExportBitmap> m_bitmaps;
    std::unique_ptr<FL_ExportDrawing> m_drawings;
    std::unique_ptr<FL_ExportMedia> m_media;
    // The level that holds the merged drawings of effect groups. It lives as long as the export, so that no
    // later drawing takes the address of one the drawing export has cached.
    mutable std::unique_ptr<AS_DopeSheetLevelObj> m_flattening;
    std::unique_ptr<FL_ExportSound> m_sounds;
    std::unique_ptr<FL_ExportMatrix> m_matrices;
    VL_DrawingView m_view;
    SP_Cube m_cube;
};
