#pragma once
// Renders the frames of a movie export one at a time, numbered across every exported scene, into a canvas
// its owner supplies; the movie-export sources pull frame after frame through it.

#include "AS_SceneExportIterator.h"
#include "VS_FrameRenderer.h"

#include <vector>

class AS_CellIterator;
class SR_BitMapRenderer;
class UT_Progress;
class VL_View;
class VS_Canvas;

class MMX_BitmapExporter
{
public:
    // Answers of RenderFrame, the movie toolbox's codes that the sources pass on unchanged.
    static constexpr int kUserCanceled = -128;
    static constexpr int kEndOfFile = -39;

    // In scene planning the exporter looks through its own camera view, whatever view is passed; otherwise
    // through the given view, or its own drawing view when none is given.
    MMX_BitmapExporter(SR_BitMapRenderer* renderer, VS_Canvas* canvas, AS_SceneExportIterator const& scenes,
                       VL_View* view);
    MMX_BitmapExporter(MMX_BitmapExporter const&) = delete;
    MMX_BitmapExporter& operator=(MMX_BitmapExporter const&) = delete;
    virtual ~MMX_BitmapExporter();

    // Renders frame index of the whole export: 0, kUserCanceled when rendering failed or was cancelled,
    // kEndOfFile past the last frame of the last scene.
    int RenderFrame(int index, UT_Progress* progress);
    // What decides the picture of frame index (see VS_FrameRenderer::GetContentKey); false past the end and
    // where the picture may change with the frame itself.
    bool GetContentKey(int index, std::vector<void const*>& key) const;

    // One sample image of the current scene, as the camera sees its frame 0, for the settings preview.
    static void GetSampleImage(AS_SceneExportIterator const& scenes, SR_BitMapRenderer* renderer,
                               VS_Canvas* canvas);

    VL_View* GetView() const { return m_view; }

private:
    // Positions iterator on the scene of frame index, frame receiving that scene's frame; false past the end.
    static bool Locate(int index, AS_SceneExportIterator& scenes, AS_CellIterator& iterator, int& frame);

    SR_BitMapRenderer* m_renderer;
    VS_Canvas* m_canvas;
    VL_View* m_view = nullptr;
    bool m_ownsView = false;
    AS_SceneExportIterator m_scenes;
    VS_FrameRenderer m_frameRenderer;
};
