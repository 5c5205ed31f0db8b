#include "MMX_TrackSource.h"

#include "AS_SceneExportIterator.h"
#include "AS_SoundLevel.h"
#include "CAnimationSetObj.h"
#include "MMX_BitmapExporter.h"
#include "MMX_CachedBitmap.h"
#include "MMX_QuickTimeCanvas.h"
#include "MMX_SoundTrackDataIterator.h"
#include "MMX_SoundTrackExporter.h"
#include "MultimediaExSrvLogging.h"
#include "QT_Exception.h"
#include "SR_BitMapRenderer.h"
#include "UT_Progress.h"
#include "VL_View.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>
#include <cstring>

namespace
{
constexpr OSType kDuration = MMX_FourCC("dura");
constexpr OSType kUseConfiguredSettings = MMX_FourCC("ucfg");
constexpr OSType kVideo = MMX_FourCC("vide");
constexpr OSType kSound = MMX_FourCC("soun");
constexpr OSType kWidth = MMX_FourCC("wdth");
constexpr OSType kHeight = MMX_FourCC("hegt");
// 16-bit signed little-endian PCM.
constexpr OSType kSowt = MMX_FourCC("sowt");

// The samples of one time-unit tick of a video track: the video track's time scale is 100 per frame.
constexpr int kTicksPerFrame = 100;
constexpr int kPanningScale = 2400;

// One setting of the table: its bytes and the offsets of its 32- and 16-bit fields; handle settings hand
// back a new block with the atom's bytes.
struct Setting
{
    OSType property;
    bool video;
    bool handle;
    std::size_t size;
    std::vector<std::size_t> longs;
    std::vector<std::size_t> shorts;
};

std::vector<Setting> const& Settings()
{
    static std::vector<Setting> const table = {
        {MMX_FourCC("sptl"), true, false, 14, {0, 10}, {8}},
        {MMX_FourCC("tprl"), true, false, 12, {0, 4, 8}, {}},
        {MMX_FourCC("drat"), true, false, 16, {0, 4, 8, 12}, {}},
        {MMX_FourCC("xprc"), true, false, 44, {8}, {}},
        {MMX_FourCC("sequ"), true, false, 4, {0}, {}},
        {MMX_FourCC("wndw"), true, false, 4, {}, {0, 2}},
        {MMX_FourCC("cflg"), true, false, 2, {}, {0}},
        {MMX_FourCC("cmfr"), true, false, 4, {0}, {}},
        {MMX_FourCC("ksim"), true, false, 4, {0}, {}},
        {MMX_FourCC("pref"), true, false, 4, {0}, {}},
        {MMX_FourCC("clut"), true, true, 0, {}, {}},
        {MMX_FourCC("cdec"), true, true, 0, {}, {}},
        {MMX_FourCC("ctyl"), true, true, 0, {}, {}},
        {MMX_FourCC("iflt"), true, true, 0, {}, {}},
        {MMX_FourCC("ssta"), true, true, 0, {}, {}},
        {MMX_FourCC("ssct"), false, false, 4, {0}, {}},
        {MMX_FourCC("ssrt"), false, false, 4, {0}, {}},
        {MMX_FourCC("sscc"), false, false, 2, {}, {0}},
        {MMX_FourCC("ssss"), false, false, 2, {}, {0}},
        {MMX_FourCC("cdec"), false, true, 0, {}, {}},
    };
    return table;
}

void AnswerFixed(void* value, int integer)
{
    auto const fixed = static_cast<std::int32_t>(static_cast<std::uint32_t>(integer) << 16);
    std::memcpy(value, &fixed, sizeof fixed);
}

bool CheckCancel(UT_Progress* progress)
{
    if (!progress)
        return false;
    progress->PeekAndPump();
    return progress->Cancelled();
}

// The first six options on, keep-alpha only for 32-bit pictures.
std::unique_ptr<SR_BitMapRenderer> MakeRenderer(int depth)
{
    return std::make_unique<SR_BitMapRenderer>(true, true, true, true, true, true, depth == 32);
}

void AnswerVideoSample(MovieExportGetDataParams* params, std::int64_t time, void const* data,
                       QT_Handle description)
{
    auto const* image = description && description->bytes.size() >= sizeof(MMX_ImageDescription)
                            ? reinterpret_cast<MMX_ImageDescription const*>(description->bytes.data())
                            : nullptr;
    params->actualTime = time;
    params->dataPtr = data;
    params->dataSize = image ? image->dataSize : 0;
    params->desc = description;
    params->descType = kVideo;
    params->descSeed = 1;
    params->actualSampleCount = 1;
    params->durationPerSample = kTicksPerFrame;
    params->sampleFlags = 0;
}

unsigned char const* PixelsOf(MMX_QuickTimeCanvas const& canvas)
{
    QImage const* image = canvas.GetPixMap();
    return image ? image->constBits() : nullptr;
}
} // namespace

QT_Handle MMX_MakeImageDescription(MMX_QuickTimeCanvas const& canvas)
{
    MMX_ImageDescription description;
    if (QT_GWorld const* world = canvas.GetGWorld())
    {
        QImage const& image = world->GetImage();
        int bytes = 4, red = 0, green = 0, blue = 0, alpha = 0;
        world->GetPixelFormat(bytes, red, green, blue, alpha);
        QT_GraphicsPort const* port = const_cast<QT_GWorld*>(world)->GetPort();
        description.cType = port->pixelFormat ? port->pixelFormat : static_cast<OSType>(world->GetPixDepth());
        description.width = image.width();
        description.height = image.height();
        description.depth = world->GetPixDepth();
        description.rowBytes = static_cast<std::int32_t>(image.bytesPerLine());
        description.dataSize = static_cast<std::int32_t>(image.sizeInBytes());
    }
    auto_handle handle(&description, sizeof description);
    return handle.release();
}

// ---- MMX_TrackSource
// ----------------------------------------------------------------------------------------

MMX_TrackSource::MMX_TrackSource(ComponentInstance exporter) : m_exporter(exporter) {}

MMX_TrackSource::~MMX_TrackSource() = default;

int MMX_TrackSource::GetPropertyProc(void* source, long, OSType property, void* value)
{
    return static_cast<MMX_TrackSource*>(source)->GetProperty(property, value);
}

int MMX_TrackSource::GetDataProc(void* source, MovieExportGetDataParams* params)
{
    return static_cast<MMX_TrackSource*>(source)->GetData(params);
}

void MMX_TrackSource::AnswerDuration(void* value, std::int64_t duration, std::int32_t scale)
{
    auto* record = static_cast<MMX_TimeRecord*>(value);
    record->value = duration;
    record->scale = scale;
    record->base = nullptr;
}

MMX_CachedBitmap& MMX_TrackSource::Cache(unsigned long frameSize)
{
    if (!m_cache)
        m_cache = std::make_unique<MMX_CachedBitmap>(frameSize);
    return *m_cache;
}

int MMX_TrackSource::GetSettingsProperty(OSType parent, OSType property, void* value, bool video)
{
    try
    {
        QT_AtomContainer settings;
        if (int const error = MovieExportGetSettingsAsAtomContainer(m_exporter, settings))
            return error;
        for (Setting const& setting : Settings())
        {
            if (setting.property != property || setting.video != video)
                continue;
            if (setting.handle)
            {
                auto_handle data;
                if (!QT_AtomContainerGetParameter(settings, parent, property, data))
                    return kParameterError;
                *static_cast<QT_Handle*>(value) = data.release();
                return 0;
            }
            std::vector<unsigned char> bytes(setting.size);
            if (!QT_AtomContainerGetParameter(settings, parent, property, setting.size, bytes.data()))
                return kParameterError;
            for (std::size_t at : setting.longs)
            {
                std::uint32_t const host = MMX_ReadBig32(bytes.data() + at);
                std::memcpy(bytes.data() + at, &host, 4);
            }
            for (std::size_t at : setting.shorts)
            {
                std::uint16_t const host = MMX_ReadBig16(bytes.data() + at);
                std::memcpy(bytes.data() + at, &host, 2);
            }
            std::memcpy(value, bytes.data(), bytes.size());
            return 0;
        }
        return kParameterError;
    }
    catch (QT_Exception const& error)
    {
        return error.GetCode();
    }
}

// ---- MMX_VideoTrackSource
// -----------------------------------------------------------------------------------

MMX_VideoTrackSource::MMX_VideoTrackSource(ComponentInstance exporter, int width, int height, int depth,
                                           AS_SceneExportIterator& scenes, VL_DrawingView* view)
    : MMX_TrackSource(exporter), m_scenes(scenes), m_view(view), m_width(width), m_height(height),
      m_depth(depth)
{
}

MMX_VideoTrackSource::~MMX_VideoTrackSource()
{
    // The exporter draws with the renderer into the canvas: it goes first.
    m_bitmapExporter.reset();
}

int MMX_VideoTrackSource::GetProperty(OSType property, void* value)
{
    if (property == kDuration)
    {
        CAnimationSetObj* project = m_scenes.GetAnimationSet();
        int const rate = project ? project->GetFrameRate() : 24;
        AnswerDuration(value, static_cast<std::int64_t>(m_scenes.GetTotalNbOfFrames()) * kTicksPerFrame - 1,
                       rate * kTicksPerFrame);
        return 0;
    }
    if (property == kUseConfiguredSettings)
    {
        *static_cast<bool*>(value) = true;
        return 0;
    }
    if (property == kWidth || property == kHeight)
    {
        AnswerFixed(value, property == kWidth ? m_width : m_height);
        return 0;
    }
    return GetSettingsProperty(kVideo, property, value, true);
}

int MMX_VideoTrackSource::Prepare()
{
    m_canvas = std::make_unique<MMX_QuickTimeCanvas>();
    if (!m_canvas->Create(static_cast<unsigned>(m_width), static_cast<unsigned>(m_height), 32))
    {
        m_canvas.reset();
        return kMemoryFull;
    }
    m_renderer = MakeRenderer(m_depth);
    m_bitmapExporter =
        std::make_unique<MMX_BitmapExporter>(m_renderer.get(), m_canvas.get(), m_scenes, m_view);
    m_description.reset(MMX_MakeImageDescription(*m_canvas));
    return 0;
}

int MMX_VideoTrackSource::GetData(MovieExportGetDataParams* params)
{
    if (CheckCancel(m_progress))
        return kUserCanceled;
    params->trackID = m_trackID;
    if (!m_canvas)
        if (int const error = Prepare())
            return error;
    auto const* description =
        reinterpret_cast<MMX_ImageDescription const*>(m_description.get()->bytes.data());
    int const frame = static_cast<int>(params->requestedTime / kTicksPerFrame);
    unsigned char const* cached = nullptr;
    // The canvas still shows the last frame only when that frame was answered from it, not from the cache.
    bool const again = frame == m_lastFrame && m_answeredCanvas;
    // Whether the answer's bytes are the very bytes of the last answer.
    bool repeated = again;
    if (!again)
    {
        if (m_cache && frame >= 0)
            cached = m_cache->GetBitmap(static_cast<unsigned>(frame));
        if (!cached)
        {
            // The cache serves a requester that may come back for a frame; for one that asks for each
            // frame once it would be written and never read, and none is made.
            bool const keep = frame >= 0 && !(params->requestFlags & kMMX_RequestSinglePass);
            // Held drawings make runs of frames that show the same picture: it is rendered once.
            std::vector<void const*> key;
            bool const keyed = frame >= 0 && m_bitmapExporter->GetContentKey(frame, key);
            bool const kept = keyed && m_canvasKeyed && key == m_canvasKey;
            if (kept)
            {
                if (int const error = KeepPicture())
                    return error;
                repeated = m_answeredCanvas;
            }
            else
            {
                m_canvasKeyed = false;
                m_answeredCanvas = false;
                // A render cancelled through the progress ends the export as cancelled and a failed one as
                // failed, never as a shorter movie.
                if (int const rendered = m_bitmapExporter->RenderFrame(frame, m_progress); rendered != 0)
                {
                    if (rendered == MMX_BitmapExporter::kEndOfFile)
                        return kEndOfData;
                    return CheckCancel(m_progress) ? kUserCanceled : kParameterError;
                }
                ++m_rendered;
                m_canvasKey = std::move(key);
                m_canvasKeyed = keyed;
                m_canvasFrame = frame;
            }
            if (keep)
            {
                MMX_CachedBitmap& cache = Cache(static_cast<unsigned long>(description->dataSize));
                auto const at = static_cast<unsigned>(frame);
                bool const written = (kept && cache.ShareBitmap(at, static_cast<unsigned>(m_canvasFrame))) ||
                                     cache.SetBitmap(at, PixelsOf(*m_canvas));
                if (!written)
                    qCWarning(lcMultimediaExSrv)
                        << "Error! Cached bitmap for export was not written in file.";
            }
        }
    }
    if (cached && m_progress)
    {
        m_progress->SetMsg(
            UT_String(QCoreApplication::translate("QObject", "Applying multi-pass encoding...")));
        if (frame == 0)
        {
            m_progress->SetRange(0, static_cast<unsigned>(std::max(0, m_lastFrame)), 1);
            m_progress->SetPos(0);
        }
        m_progress->NextStep();
        if (CheckCancel(m_progress))
            return kUserCanceled;
    }
    AnswerVideoSample(params, static_cast<std::int64_t>(frame) * kTicksPerFrame,
                      cached ? cached : PixelsOf(*m_canvas), m_description.get());
    if (repeated && !cached)
        params->sampleFlags |= kMMX_SampleRepeatsLast;
    m_answeredCanvas = !cached;
    m_lastFrame = frame;
    return 0;
}

int MMX_VideoTrackSource::KeepPicture()
{
    if (!m_progress)
        return 0;
    // The render steps the progress once a row.
    m_progress->SetMsg(
        UT_String(QCoreApplication::translate("QObject", "Exporting and compositing Images...")));
    for (int row = 0; row < m_height; ++row)
        m_progress->NextStep();
    return CheckCancel(m_progress) ? kUserCanceled : 0;
}

// ---- MMX_PanningVideoImage
// ----------------------------------------------------------------------------------

MMX_PanningVideoImage::MMX_PanningVideoImage() = default;

MMX_PanningVideoImage::~MMX_PanningVideoImage()
{
    m_exporter.reset();
}

int MMX_PanningVideoImage::LoadImageFromScene(int index, int pictureWidth, int pictureHeight, int outWidth,
                                              int outHeight, int depth, AS_SceneExportIterator& scenes,
                                              VL_DrawingView* view)
{
    if (index >= scenes.GetTotalNbOfFrames() || m_canvas)
        return 0;
    m_index = index;
    m_pictureWidth = pictureWidth;
    m_pictureHeight = pictureHeight;
    m_outWidth = outWidth;
    m_outHeight = outHeight;
    m_depth = depth;
    m_scenes = &scenes;
    m_view = view;
    m_canvas = std::make_unique<MMX_QuickTimeCanvas>();
    if (pictureWidth <= 0 || pictureHeight <= 0 ||
        !m_canvas->Create(static_cast<unsigned>(pictureWidth), static_cast<unsigned>(pictureHeight), 32))
    {
        m_canvas.reset();
        return MMX_TrackSource::kMemoryFull;
    }
    m_renderer = MakeRenderer(depth);
    m_exporter = std::make_unique<MMX_BitmapExporter>(m_renderer.get(), m_canvas.get(), scenes, view);
    m_description.reset(MMX_MakeImageDescription(*m_canvas));
    return m_exporter->RenderFrame(index, nullptr) != 0 ? MMX_TrackSource::kEndOfData : 0;
}

int MMX_PanningVideoImage::ComposePanningVideoImage(QMap<int, SR_BitMapCanvas*> const& images, int offset,
                                                    int gap, int margin, int border, int outWidth,
                                                    int outHeight)
{
    m_outWidth = outWidth;
    m_outHeight = outHeight;
    m_canvas = std::make_unique<MMX_QuickTimeCanvas>();
    if (outWidth <= 0 || outHeight <= 0 ||
        !m_canvas->Create(static_cast<unsigned>(outWidth), static_cast<unsigned>(outHeight), 32))
    {
        m_canvas.reset();
        return MMX_TrackSource::kMemoryFull;
    }
    m_canvas->ComposePanningImage(images, offset, gap, margin, border);
    m_description.reset(MMX_MakeImageDescription(*m_canvas));
    return 0;
}

// ---- MMX_PanningVideoTrackSource
// ----------------------------------------------------------------------------

MMX_PanningVideoTrackSource::MMX_PanningVideoTrackSource(ComponentInstance exporter, int sceneWidth,
                                                         int sceneHeight, int outWidth, int outHeight,
                                                         int depth, int outFrames,
                                                         AS_SceneExportIterator& scenes, VL_DrawingView* view)
    : MMX_TrackSource(exporter), m_scenes(scenes), m_view(view),
      m_pictureWidth(sceneHeight ? sceneWidth * outHeight / sceneHeight - 20 : 0),
      m_pictureHeight(outHeight - 60), m_outWidth(outWidth), m_outHeight(outHeight), m_depth(depth),
      m_outFrames(outFrames)
{
    if (outFrames > 0)
        m_panStep = (static_cast<double>(scenes.GetTotalNbOfFrames()) * GetPeriod() - outWidth) / outFrames;
}

MMX_PanningVideoTrackSource::~MMX_PanningVideoTrackSource() = default;

int MMX_PanningVideoTrackSource::GetProperty(OSType property, void* value)
{
    if (property == kDuration)
    {
        AnswerDuration(value, static_cast<std::int64_t>(m_outFrames) * kTicksPerFrame - 1, kPanningScale);
        return 0;
    }
    if (property == kUseConfiguredSettings)
    {
        *static_cast<bool*>(value) = true;
        return 0;
    }
    if (property == kWidth || property == kHeight)
    {
        AnswerFixed(value, property == kWidth ? m_outWidth : m_outHeight);
        return 0;
    }
    return GetSettingsProperty(kVideo, property, value, true);
}

std::vector<int> MMX_PanningVideoTrackSource::NeededImages(int f) const
{
    std::vector<int> needed;
    int const period = GetPeriod();
    if (period <= 0)
        return needed;
    int const start = static_cast<int>(f * m_panStep);
    for (int k = 0; start + k * period < start + m_outWidth; ++k)
        needed.push_back((start + k * period) / period);
    if (!needed.empty() && start % period != 0)
        needed.push_back(needed.back() + 1);
    return needed;
}

std::vector<int> MMX_PanningVideoTrackSource::LoadedImages() const
{
    std::vector<int> loaded;
    for (auto const& [index, image] : m_images)
        loaded.push_back(index);
    return loaded;
}

int MMX_PanningVideoTrackSource::LoadImagesForComposition(int f)
{
    m_needed = NeededImages(f);
    if (m_needed.empty())
        return 0;
    m_images.erase(m_images.begin(), m_images.lower_bound(m_needed.front()));
    int result = 0;
    for (int index : m_needed)
    {
        if (m_images.count(index))
            continue;
        auto image = std::make_unique<MMX_PanningVideoImage>();
        result = image->LoadImageFromScene(index, m_pictureWidth, m_pictureHeight, m_outWidth, m_outHeight,
                                           m_depth, m_scenes, m_view);
        if (image->GetCanvas())
            m_images[index] = std::move(image);
    }
    return result;
}

int MMX_PanningVideoTrackSource::ComposeImageForPanningVideo(int f)
{
    m_composed.reset();
    QMap<int, SR_BitMapCanvas*> canvases;
    for (auto const& [index, image] : m_images)
        if (image->GetCanvas())
            canvases.insert(index, image->GetCanvas());
    m_composed = std::make_unique<MMX_PanningVideoImage>();
    int const period = GetPeriod();
    int const offset = period > 0 ? static_cast<int>(f * m_panStep) % period : 0;
    return m_composed->ComposePanningVideoImage(canvases, offset, kGap, kMargin, kBorder, m_outWidth,
                                                m_outHeight);
}

int MMX_PanningVideoTrackSource::GetData(MovieExportGetDataParams* params)
{
    int const f = static_cast<int>(params->requestedTime / kTicksPerFrame);
    if (f >= m_outFrames || f < 0)
        return kEndOfData;
    if (int const error = LoadImagesForComposition(f))
        return error;
    params->trackID = m_trackID;
    int const composed = ComposeImageForPanningVideo(f);
    MMX_QuickTimeCanvas* canvas = m_composed->GetCanvas();
    if (!canvas)
        return composed ? composed : kMemoryFull;
    AnswerVideoSample(params, static_cast<std::int64_t>(f) * kTicksPerFrame, PixelsOf(*canvas),
                      m_composed->GetDescription());
    return composed;
}

// ---- MMX_AudioTrackSource
// -----------------------------------------------------------------------------------

MMX_AudioTrackSource::MMX_AudioTrackSource(ComponentInstance exporter, AS_SoundCol& track, int lastFrame,
                                           int frameRate)
    : MMX_TrackSource(exporter), m_iterator(std::make_unique<MMX_SoundTrackDataIterator>(
                                     true, kRate, 16, 2, frameRate > 0 ? frameRate : 24)),
      m_buffer(kFramesPerRequest * 4), m_lastFrame(lastFrame), m_frameRate(frameRate > 0 ? frameRate : 24)
{
    m_iterator->AddBuffers(MMX_ToSoundClips(track));
    // The mix runs through the end of the last frame, so that its sound is not cut.
    m_iterator->SetStopFrame(std::max(m_lastFrame + 1, 0));
    m_iterator->Begin(kRate, 16, 2);
    MMX_SoundDescription description;
    description.dataFormat = kSowt;
    description.numChannels = 2;
    description.sampleSize = 16;
    description.sampleRate = 0xAC440000u; // 44100 as 16.16 fixed point
    try
    {
        m_description.reset(auto_handle(&description, sizeof description).release());
    }
    catch (QT_Exception const&)
    {
        throw QT_Exception(QT_Exception::kNilPointer);
    }
}

MMX_AudioTrackSource::~MMX_AudioTrackSource() = default;

std::int64_t MMX_AudioTrackSource::GetDuration() const
{
    return static_cast<std::int64_t>(m_lastFrame + 1) * kRate / m_frameRate;
}

int MMX_AudioTrackSource::GetProperty(OSType property, void* value)
{
    if (property == kDuration)
    {
        AnswerDuration(value, GetDuration(), kRate);
        return 0;
    }
    if (property == kUseConfiguredSettings)
    {
        *static_cast<bool*>(value) = true;
        return 0;
    }
    return GetSettingsProperty(kSound, property, value, false);
}

int MMX_AudioTrackSource::GetData(MovieExportGetDataParams* params)
{
    // The whole duration is served, with silence where no clip plays: the last frame's sound included.
    std::int64_t const t = params->requestedTime;
    std::int64_t const duration = GetDuration();
    if (t < 0 || t >= duration)
        return kEndOfData;
    params->trackID = m_trackID;
    try
    {
        if (static_cast<unsigned long>(t) != m_nextSample)
        {
            m_iterator->Seek(static_cast<unsigned long>(t));
            m_nextSample = static_cast<unsigned long>(t);
        }
        unsigned long const wanted =
            static_cast<unsigned long>(std::min<std::int64_t>(kFramesPerRequest, duration - t));
        std::fill(m_buffer.begin(), m_buffer.end(), 0);
        unsigned long frames = wanted;
        if (!m_iterator->FillNextBuffer(m_buffer.data(), frames))
            frames = 0;
        // Where the mix stands now; past its own end the rest of the request is silence.
        m_nextSample += std::min(frames, wanted);
        frames = wanted;
        params->actualTime = t;
        params->dataPtr = m_buffer.data();
        params->dataSize = static_cast<long>(frames * 4);
        params->desc = m_description.get();
        params->descType = kSound;
        params->descSeed = 1;
        params->actualSampleCount = static_cast<long>(frames);
        params->durationPerSample = 1;
        params->sampleFlags = 0;
        return 0;
    }
    catch (QT_Exception const& error)
    {
        return error.GetCode();
    }
    catch (...)
    {
        return kMemoryFull;
    }
}
