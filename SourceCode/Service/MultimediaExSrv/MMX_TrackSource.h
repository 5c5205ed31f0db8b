#pragma once
// The data sources of movie export: the export component asks them for their track's properties (duration,
// size, compression settings) and for the sample at a time. MMX_VideoTrackSource renders the exported
// scenes frame by frame and keeps each frame in a cache file for a second encoding pass (not for a
// requester that says it makes a single pass, as the program's own component does);
// MMX_PanningVideoTrackSource pans a window across a strip of all frames laid side by side;
// MMX_AudioTrackSource delivers the mixed sound track.

#include "MMX_MovieExport.h"

#include <QMap>

#include <map>
#include <memory>
#include <vector>

class AS_SceneExportIterator;
class AS_SoundCol;
class MMX_BitmapExporter;
class MMX_CachedBitmap;
class MMX_QuickTimeCanvas;
class MMX_SoundTrackDataIterator;
class SR_BitMapCanvas;
class SR_BitMapRenderer;
class UT_Progress;
class VL_DrawingView;

class MMX_TrackSource
{
public:
    // Codes the sources answer with.
    static constexpr int kEndOfData = -39;
    static constexpr int kParameterError = -50;
    static constexpr int kMemoryFull = -108;
    static constexpr int kUserCanceled = -128;

    explicit MMX_TrackSource(ComponentInstance exporter);
    MMX_TrackSource(MMX_TrackSource const&) = delete;
    MMX_TrackSource& operator=(MMX_TrackSource const&) = delete;
    virtual ~MMX_TrackSource();

    virtual int GetProperty(OSType property, void* value) = 0;
    virtual int GetData(MovieExportGetDataParams* params) = 0;

    long& GetTrackID() { return m_trackID; }
    void SetProgress(UT_Progress* progress) { m_progress = progress; }
    UT_Progress* GetProgress() const { return m_progress; }
    MMX_CachedBitmap* GetCache() const { return m_cache.get(); }

    // The procedures to register with the component; refCon is the source.
    static int GetPropertyProc(void* source, long trackID, OSType property, void* value);
    static int GetDataProc(void* source, MovieExportGetDataParams* params);

protected:
    // The settings the table lists for a video or a sound track, read from the component's settings under
    // parent and turned to host order; kParameterError for another property or a missing atom.
    int GetSettingsProperty(OSType parent, OSType property, void* value, bool video);
    static void AnswerDuration(void* value, std::int64_t duration, std::int32_t scale);
    MMX_CachedBitmap& Cache(unsigned long frameSize);

    long m_trackID = 0;
    ComponentInstance m_exporter;
    UT_Progress* m_progress = nullptr;
    std::unique_ptr<MMX_CachedBitmap> m_cache;
};

class MMX_VideoTrackSource : public MMX_TrackSource
{
public:
    MMX_VideoTrackSource(ComponentInstance exporter, int width, int height, int depth,
                         AS_SceneExportIterator& scenes, VL_DrawingView* view);
    ~MMX_VideoTrackSource() override;

    int GetProperty(OSType property, void* value) override;
    int GetData(MovieExportGetDataParams* params) override;

    MMX_QuickTimeCanvas* GetCanvas() const { return m_canvas.get(); }
    // How many frames were rendered so far (cached frames are not rendered again, nor frames that show
    // what the canvas holds already).
    int GetRenderedFrames() const { return m_rendered; }

private:
    int Prepare();
    // Frame shows the very picture the canvas holds: the render's progress steps without rendering.
    int KeepPicture();

    AS_SceneExportIterator& m_scenes;
    VL_DrawingView* m_view;
    std::unique_ptr<SR_BitMapRenderer> m_renderer;
    std::unique_ptr<MMX_QuickTimeCanvas> m_canvas;
    std::unique_ptr<MMX_BitmapExporter> m_bitmapExporter;
    auto_handle m_description;
    int m_lastFrame = -1;
    // What decided the canvas's picture, and the frame it was rendered for; not keyed, it is never kept.
    std::vector<void const*> m_canvasKey;
    bool m_canvasKeyed = false;
    int m_canvasFrame = -1;
    // Whether the last answer was the canvas's pixels, which it still holds.
    bool m_answeredCanvas = false;
    int m_width;
    int m_height;
    int m_depth;
    int m_rendered = 0;
};

// One picture of the panning strip: a scene frame rendered at the picture size.
class MMX_PanningVideoImage
{
public:
    MMX_PanningVideoImage();
    MMX_PanningVideoImage(MMX_PanningVideoImage const&) = delete;
    MMX_PanningVideoImage& operator=(MMX_PanningVideoImage const&) = delete;
    ~MMX_PanningVideoImage();

    int LoadImageFromScene(int index, int pictureWidth, int pictureHeight, int outWidth, int outHeight,
                           int depth, AS_SceneExportIterator& scenes, VL_DrawingView* view);
    // The output picture: the images laid out as a strip, offset pixels of it already passed.
    int ComposePanningVideoImage(QMap<int, SR_BitMapCanvas*> const& images, int offset, int gap, int margin,
                                 int border, int outWidth, int outHeight);

    MMX_QuickTimeCanvas* GetCanvas() const { return m_canvas.get(); }
    QT_Handle GetDescription() const { return m_description.get(); }

private:
    AS_SceneExportIterator* m_scenes = nullptr;
    VL_DrawingView* m_view = nullptr;
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
    int m_outWidth = 0;
    int m_outHeight = 0;
    int m_depth = 0;
    int m_index = -1;
    std::unique_ptr<SR_BitMapRenderer> m_renderer;
    std::unique_ptr<MMX_QuickTimeCanvas> m_canvas;
    std::unique_ptr<MMX_BitmapExporter> m_exporter;
    auto_handle m_description;
};

class MMX_PanningVideoTrackSource : public MMX_TrackSource
{
public:
    // The strip's layout, in pixels.
    static constexpr int kMargin = 20;
    static constexpr int kGap = 50;
    static constexpr int kBorder = 10;

    MMX_PanningVideoTrackSource(ComponentInstance exporter, int sceneWidth, int sceneHeight, int outWidth,
                                int outHeight, int depth, int outFrames, AS_SceneExportIterator& scenes,
                                VL_DrawingView* view);
    ~MMX_PanningVideoTrackSource() override;

    int GetProperty(OSType property, void* value) override;
    int GetData(MovieExportGetDataParams* params) override;

    int GetPictureWidth() const { return m_pictureWidth; }
    int GetPictureHeight() const { return m_pictureHeight; }
    int GetPeriod() const { return m_pictureWidth + kGap + 2 * kBorder; }
    double GetPanStep() const { return m_panStep; }
    // The scene frames output frame f needs, ascending.
    std::vector<int> NeededImages(int f) const;
    std::vector<int> LoadedImages() const;
    MMX_PanningVideoImage* GetComposedImage() const { return m_composed.get(); }

private:
    int LoadImagesForComposition(int f);
    int ComposeImageForPanningVideo(int f);

    std::map<int, std::unique_ptr<MMX_PanningVideoImage>> m_images;
    std::vector<int> m_needed;
    std::unique_ptr<MMX_PanningVideoImage> m_composed;
    AS_SceneExportIterator& m_scenes;
    VL_DrawingView* m_view;
    double m_panStep = 0.0;
    int m_pictureWidth;
    int m_pictureHeight;
    int m_outWidth;
    int m_outHeight;
    int m_depth;
    int m_outFrames;
};

class MMX_AudioTrackSource : public MMX_TrackSource
{
public:
    // The sound is mixed at 44100 Hz, 16 bits, in stereo.
    static constexpr int kRate = 44100;
    static constexpr int kFramesPerRequest = 256;

    MMX_AudioTrackSource(ComponentInstance exporter, AS_SoundCol& track, int lastFrame, int frameRate);
    ~MMX_AudioTrackSource() override;

    int GetProperty(OSType property, void* value) override;
    int GetData(MovieExportGetDataParams* params) override;

    // The samples the track lasts: through the end of its last frame.
    std::int64_t GetDuration() const;

private:
    std::unique_ptr<MMX_SoundTrackDataIterator> m_iterator;
    unsigned long m_nextSample = 0;
    std::vector<unsigned char> m_buffer;
    auto_handle m_description;
    int m_lastFrame;
    int m_frameRate;
};

// The image description of a canvas's pixels, in a new handle.
QT_Handle MMX_MakeImageDescription(MMX_QuickTimeCanvas const& canvas);
