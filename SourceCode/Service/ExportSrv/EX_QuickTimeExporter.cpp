#include "EX_QuickTimeExporter.h"

#include "EX_HTMLExport.h"
#include "EX_MovieSettings.h"
#include "ExportSrvLogging.h"
#include "ExportSrvTr.h"

#include "AS_SceneExportIterator.h"
#include "CAnimationSetObj.h"
#include "MMX_BitmapExporter.h"
#include "MMX_QuickTimeCanvas.h"
#include "MMX_SoundTrackDataIterator.h"
#include "MMX_SoundTrackExporter.h"
#include "MMX_TrackSource.h"
#include "PR_Preferences.h"
#include "QT_Exception.h"
#include "SR_BitMapRenderer.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_ConfigStrings.h"
#include "UT_FormatMessage.h"
#include "UT_MessageHandler.h"
#include "UT_Progress.h"
#include "iTunesUtils.h"

#include <QDebug>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace
{
constexpr OSType kVideo = MMX_FourCC("vide");
constexpr OSType kSound = MMX_FourCC("soun");
constexpr OSType kSpatial = MMX_FourCC("sptl");
constexpr OSType kTemporal = MMX_FourCC("tprl");
constexpr OSType kWidth = MMX_FourCC("wdth");
constexpr OSType kHeight = MMX_FourCC("hegt");
constexpr OSType kSoundEnabled = MMX_FourCC("enso");
constexpr OSType kMovie = MMX_FourCC("MooV");
constexpr OSType kDv = MMX_FourCC("dvc!");
constexpr OSType kImages = MMX_FourCC("grex");
constexpr OSType kAvi = MMX_FourCC("VfW ");
constexpr OSType kMpeg4 = MMX_FourCC("M4V ");
constexpr OSType kCinepak = MMX_FourCC("cvid");
constexpr OSType kSourcesResource = MMX_FourCC("src#");
constexpr std::int32_t kNilPointer = QT_Exception::kNilPointer;

void Check(int error)
{
    if (error != 0)
        throw QT_Exception(error);
}

// The media types a component's 'src#' resource lists.
std::vector<OSType> SourceMedia(auto_handle const& resource)
{
    std::vector<OSType> media;
    QT_Handle handle = resource.get();
    if (!handle || handle->bytes.size() < 8)
        return media;
    auto const* bytes = reinterpret_cast<unsigned char const*>(handle->bytes.data());
    std::size_t const size = handle->bytes.size();
    std::uint32_t const count = MMX_ReadBig32(bytes);
    for (std::uint32_t i = 0; i < count && 8 + 12 * std::size_t(i) + 4 <= size; ++i)
        media.push_back(MMX_ReadBig32(bytes + 8 + 12 * std::size_t(i)));
    return media;
}

bool Lists(std::vector<OSType> const& media, OSType type)
{
    return std::find(media.begin(), media.end(), type) != media.end();
}

// The stand-in error of the spatial settings when they hold fewer bytes than the fields read.
std::vector<unsigned char> const* Spatial(QT_AtomContainer const& settings)
{
    std::vector<unsigned char> const* data = settings.Find(kVideo, kSpatial);
    return data && data->size() >= 14 ? data : nullptr;
}

std::vector<unsigned char>* Spatial(QT_AtomContainer& settings)
{
    std::vector<unsigned char>* data = settings.Find(kVideo, kSpatial);
    return data && data->size() >= 14 ? data : nullptr;
}

void Warn(QString const& text)
{
    UT_MessageBox(UT_MessageHandler::eWarning, UT_String(), UT_String(text));
}
} // namespace

EX_QuickTimeExporter::EX_QuickTimeExporter() = default;

EX_QuickTimeExporter::~EX_QuickTimeExporter()
{
    // The sources are registered with the component: it goes first.
    CloseExportComponent();
    DeleteSources();
}

void EX_QuickTimeExporter::CloseExportComponent()
{
    if (m_component)
        CloseComponent(m_component);
    m_component = nullptr;
}

void EX_QuickTimeExporter::DeleteSources()
{
    delete m_videoSource;
    m_videoSource = nullptr;
    delete m_soundSource;
    m_soundSource = nullptr;
}

UT_String EX_QuickTimeExporter::SettingsKey(unsigned long format)
{
    char key[5] = {static_cast<char>(format & 0xFF), static_cast<char>((format >> 8) & 0xFF),
                   static_cast<char>((format >> 16) & 0xFF), static_cast<char>((format >> 24) & 0xFF), 0};
    return UT_String(QString::fromLatin1(key, 4));
}

void EX_QuickTimeExporter::GetFormatsInfo(std::vector<FormatInfo>& formats) const
{
    ComponentDescription looking;
    looking.componentType = kMovieExportType;
    looking.componentFlags = canMovieExportFromProcedures;
    looking.componentFlagsMask = canMovieExportFromProcedures;
    for (Component c = FindNextComponent(nullptr, looking); c; c = FindNextComponent(c, looking))
    {
        auto_handle resource;
        if (GetComponentPublicResource(c, kSourcesResource, 1, resource) != 0 ||
            !Lists(SourceMedia(resource), kVideo))
            continue;
        ComponentDescription description;
        std::string name;
        if (GetComponentInfo(c, description, name) != 0)
            continue;
        bool listed = false;
        switch (description.componentSubType)
        {
        // The MPEG-4 movie is offered too: a file named .m4v is then written as what its name says.
        case kMovie:
        case kDv:
        case kImages:
        case kAvi:
        case kMpeg4:
            listed = true;
            break;
        default:
            continue;
        }
        ComponentInstance instance = nullptr;
        OSType extension = 0;
        if (OpenAComponent(c, instance) == 0)
        {
            MovieExportGetFileNameExtension(instance, &extension);
            CloseComponent(instance);
        }
        FormatInfo info;
        info.formatId = description.componentSubType;
        std::size_t const length =
            name.empty() ? 0 : std::min<std::size_t>(std::uint8_t(name[0]), name.size() - 1);
        info.displayName = UT_String(
            QString::fromLocal8Bit(name.data() + (name.empty() ? 0 : 1), static_cast<qsizetype>(length)));
        char code[4] = {static_cast<char>(extension >> 24), static_cast<char>(extension >> 16),
                        static_cast<char>(extension >> 8), static_cast<char>(extension)};
        std::string text(code, 4);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\0' || text.back() == '\t'))
            text.pop_back();
        info.fileExtension = UT_String(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
        info.listed = listed;
        info.hasSettingsWindow = (description.componentFlags & movieExportHasUserInterface) != 0;
        info.launchable = description.componentSubType != kImages;
        formats.push_back(info);
    }
}

bool EX_QuickTimeExporter::PrepareExport(unsigned long format, PL_FileSpec const& file,
                                         AS_SceneExportIterator const& iterator, VL_DrawingView* view,
                                         Settings settings, int postExportOperations, VideoType videoType,
                                         UT_Size size)
{
    m_forcedWidth = size.width;
    m_forcedHeight = size.height;
    return PrepareExport(format, file, iterator, view, settings, nullptr, postExportOperations, videoType);
}

UT_Size EX_QuickTimeExporter::DefaultSize() const
{
    if (m_forcedWidth != 0 && m_forcedHeight != 0)
        return UT_Size(m_forcedWidth, m_forcedHeight);
    CAnimationSetObj const* project = m_iterator.GetAnimationSet();
    return project ? UT_Size(project->GetCameraWidth(), project->GetCameraHeight()) : UT_Size(640, 480);
}

bool EX_QuickTimeExporter::PrepareExport(unsigned long format, PL_FileSpec const& file,
                                         AS_SceneExportIterator const& iterator, VL_DrawingView* view,
                                         Settings settings, UT_Dialog*, int postExportOperations,
                                         VideoType videoType)
{
    try
    {
        m_postExportOperations = postExportOperations;
        m_format = format;
        ComponentDescription description;
        bool video = false;
        bool sound = false;
        preparePlainExport(format, file, iterator, view, description, video, sound);
        if (!configureExport(format, settings, description, video, sound))
            return false;
        CAnimationSetObj const* project = m_iterator.GetAnimationSet();
        int const frameRate = project ? project->GetFrameRate() : 24;
        if (video)
        {
            QT_AtomContainer current;
            bool const hasSettings = MovieExportGetSettingsAsAtomContainer(m_component, current) == 0;
            UT_Size const defaultSize = DefaultSize();
            UT_Size movieSize = defaultSize;
            int depth = 24;
            if (hasSettings)
            {
                // A size imposed by the caller (the printer's frames) wins over the one the settings hold.
                if (m_forcedWidth == 0 || m_forcedHeight == 0)
                    movieSize = TryGetVideoSize(current, defaultSize);
                depth = TryGetDepth(current, 24);
            }
            // Stored settings are outside bytes: a size no movie has falls back to the default one.
            if (!EX_MovieSettings::IsMovieSize(movieSize.width, movieSize.height))
                movieSize = defaultSize;
            m_movieSize = movieSize;
            qCDebug(lcExportSrv) << "Depth:" << depth;
            if (depth == 0)
            {
                OSType const codec = TryGetCodecType(current);
                depth = codec == MMX_FourCC("jpeg") || codec == MMX_FourCC("WRLE") ? 24 : 32;
                TrySetDepth(current, depth);
            }
            // The renderer draws in millions of colours, with or without alpha.
            if (depth != 32)
                depth = 24;
            m_videoDepth = depth;
            if (videoType == PanningVideo)
            {
                int const frames = UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::PanningFrames);
                UT_Size const camera =
                    project ? UT_Size(project->GetCameraWidth(), project->GetCameraHeight()) : defaultSize;
                m_videoSource = new MMX_PanningVideoTrackSource(
                    m_component, camera.width, camera.height, movieSize.width, movieSize.height, depth,
                    frames > 0 ? frames : 480, m_iterator, m_view);
                Check(MovieExportAddDataSource(m_component, kVideo, 2400, &m_videoSource->GetTrackID(),
                                               &GetPropertyProc, &GetDataProc, m_videoSource));
            }
            else
            {
                m_videoSource = new MMX_VideoTrackSource(m_component, movieSize.width, movieSize.height,
                                                         depth, m_iterator, m_view);
                Check(MovieExportAddDataSource(m_component, kVideo, frameRate * 100,
                                               &m_videoSource->GetTrackID(), &GetPropertyProc, &GetDataProc,
                                               m_videoSource));
            }
            qCDebug(lcExportSrv) << "FPS: " << frameRate;
        }
        if (sound)
        {
            m_soundSource = new MMX_AudioTrackSource(m_component, m_soundColumns,
                                                     m_iterator.GetTotalNbOfFrames() - 1, frameRate);
            Check(MovieExportAddDataSource(m_component, kSound, 44100, &m_soundSource->GetTrackID(),
                                           &GetPropertyProc, &GetDataProc, m_soundSource));
        }
        if (settings != DefaultSettings)
            SaveSettings(format);
        return true;
    }
    catch (...)
    {
        Warn(ExportSrvTr::EX_QuickTimeExporter::tr("Unknown error.\n[E1236]"));
        return false;
    }
}

void EX_QuickTimeExporter::preparePlainExport(unsigned long format, PL_FileSpec const& file,
                                              AS_SceneExportIterator const& iterator, VL_DrawingView* view,
                                              ComponentDescription& description, bool& video, bool& sound)
{
    // A new preparation replaces the previous one.
    CloseExportComponent();
    DeleteSources();
    m_soundColumns.clear();
    description = ComponentDescription();
    description.componentType = kMovieExportType;
    description.componentSubType = static_cast<OSType>(format);
    description.componentFlags = canMovieExportFromProcedures;
    description.componentFlagsMask = canMovieExportFromProcedures;
    Component const component = FindNextComponent(nullptr, description);
    if (!component)
        throw QT_Exception(kNilPointer);
    auto_handle resource;
    int const error = GetComponentPublicResource(component, kSourcesResource, 1, resource);
    if (error == resNotFound || (error == 0 && !resource.get()))
        throw QT_Exception(kNilPointer);
    Check(error);
    std::vector<OSType> const media = SourceMedia(resource);
    video = Lists(media, kVideo);
    sound = Lists(media, kSound);
    if (OpenAComponent(component, m_component) != 0 || !m_component)
    {
        m_component = nullptr;
        throw QT_Exception(kNilPointer);
    }
    m_file = file;
    m_iterator = iterator;
    m_view = view;
    MMX_SoundTrackExporter::DoExport(m_iterator, m_soundColumns);
    if (m_soundColumns.empty())
    {
        DisableSounds();
        sound = false;
    }
}

bool EX_QuickTimeExporter::configureExport(unsigned long format, Settings settings,
                                           ComponentDescription& description, bool video, bool sound)
{
    switch (settings)
    {
    case DefaultSettings:
        SetDefaultSettings(&description);
        return true;
    case StoredSettings:
        if (!LoadSettings(format))
            SetDefaultSettings(&description);
        return true;
    case CustomSettings:
        if (!LoadSettings(format))
            SetDefaultSettings(&description);
        return RunCustomizationDialog(video, sound);
    }
    return true;
}

bool EX_QuickTimeExporter::configureExport(unsigned long format, PL_FileSpec const& file,
                                           AS_SceneExportIterator const& iterator, VL_DrawingView* view,
                                           Settings settings, int postExportOperations)
{
    m_postExportOperations = postExportOperations;
    bool result = false;
    try
    {
        ComponentDescription description;
        bool video = false;
        bool sound = false;
        preparePlainExport(format, file, iterator, view, description, video, sound);
        result = configureExport(format, settings, description, video, sound);
        if (result && settings != DefaultSettings)
            SaveSettings(format);
    }
    catch (...)
    {
        // The customise button runs this from the dialog: nothing may leave it.
        result = false;
        Warn(ExportSrvTr::EX_QuickTimeExporter::tr("Unknown error.\n[E1236]"));
    }
    CloseExportComponent();
    return result;
}

bool EX_QuickTimeExporter::LoadSettings(unsigned long format)
{
    std::string const bytes =
        PR_Preferences::LoadUserBinaryPref(UT_String(kSettingsSection), SettingsKey(format));
    if (bytes.empty() || !m_component)
        return false;
    QT_AtomContainer settings;
    try
    {
        settings.FromBytes(std::vector<unsigned char>(bytes.begin(), bytes.end()));
    }
    catch (...)
    {
        // Damaged stored settings are as none: the defaults apply.
        return false;
    }
    return MovieExportSetSettingsFromAtomContainer(m_component, settings) == 0;
}

void EX_QuickTimeExporter::SaveSettings(unsigned long format)
{
    QT_AtomContainer settings;
    if (!m_component || MovieExportGetSettingsAsAtomContainer(m_component, settings) != 0)
        return;
    std::vector<unsigned char> const bytes = settings.ToBytes();
    PR_Preferences::StoreUserBinaryPref(UT_String(kSettingsSection), SettingsKey(format),
                                        std::string(bytes.begin(), bytes.end()));
}

void EX_QuickTimeExporter::SetDefaultSettings(ComponentDescription* description)
{
    if (description && description->componentSubType == kImages)
    {
        InitGraphicsExporter(m_component);
        // The images are the camera's size unless the user chose another: the component's own default size
        // would letterbox every scene into it.
        QT_AtomContainer images;
        if (m_component && MovieExportGetSettingsAsAtomContainer(m_component, images) == 0)
        {
            TrySetVideoSize(images, DefaultSize());
            MovieExportSetSettingsFromAtomContainer(m_component, images);
        }
        return;
    }
    QT_AtomContainer settings;
    if (!m_component || MovieExportGetSettingsAsAtomContainer(m_component, settings) != 0)
        return;
    TrySetFrameRate(settings, 24);
    TrySetVideoSize(settings, DefaultSize());
    if (std::vector<unsigned char>* spatial = Spatial(settings))
    {
        OSType codec = MMX_FourCC("rle ");
        if (description && description->componentSubType == kAvi)
            // Cinepak stays on offer; MPEG-4 Part 2 encodes many times faster and looks far better.
            codec = MMX_FourCC("mp4v");
        else if (description && description->componentSubType == kMpeg4)
            // An MPEG-4 movie holds H.264, as its players expect (MPEG-4 Part 2 where no H.264 encoder is).
            codec = MMX_FourCC("avc1");
        else if (m_postExportOperations & (PostExportYouTube | PostExportFacebook))
            codec = MMX_FourCC("avc1");
        std::fill(spatial->begin(), spatial->begin() + 14, 0);
        MMX_WriteBig32(spatial->data(), codec);
        MMX_WriteBig32(spatial->data() + 4, 0);
        MMX_WriteBig16(spatial->data() + 8, 24);
        MMX_WriteBig32(spatial->data() + 10, 0x400);
    }
    MovieExportSetSettingsFromAtomContainer(m_component, settings);
}

void EX_QuickTimeExporter::InitGraphicsExporter(ComponentInstance& component)
{
    QT_AtomContainer settings;
    Check(component ? MovieExportGetSettingsAsAtomContainer(component, settings) : -50);
    if (settings.Find(kVideo, kSpatial))
        return;
    if (!settings.HasParent(kVideo))
        settings.InsertParent(kVideo);
    std::vector<unsigned char> spatial(14, 0);
    MMX_WriteBig32(spatial.data(), MMX_FourCC("png "));
    MMX_WriteBig16(spatial.data() + 8, 0);
    settings.InsertAtom(kVideo, kSpatial, spatial);
    Check(MovieExportSetSettingsFromAtomContainer(component, settings));
}

void EX_QuickTimeExporter::DisableSounds()
{
    QT_AtomContainer settings;
    if (!m_component || MovieExportGetSettingsAsAtomContainer(m_component, settings) != 0)
        return;
    std::vector<unsigned char>* enabled = settings.Find(0, kSoundEnabled);
    if (!enabled || enabled->empty())
        return;
    (*enabled)[0] = 0;
    MovieExportSetSettingsFromAtomContainer(m_component, settings);
}

int EX_QuickTimeExporter::TryGetDepth(QT_AtomContainer const& settings, int defaultDepth)
{
    std::vector<unsigned char> const* spatial = Spatial(settings);
    return spatial ? MMX_ReadBig16(spatial->data() + 8) : defaultDepth;
}

void EX_QuickTimeExporter::TrySetDepth(QT_AtomContainer& settings, int depth)
{
    if (std::vector<unsigned char>* spatial = Spatial(settings))
        MMX_WriteBig16(spatial->data() + 8, static_cast<std::uint16_t>(depth));
}

OSType EX_QuickTimeExporter::TryGetCodecType(QT_AtomContainer const& settings)
{
    std::vector<unsigned char> const* spatial = Spatial(settings);
    return spatial ? MMX_ReadBig32(spatial->data()) : 0;
}

void EX_QuickTimeExporter::TrySetFrameRate(QT_AtomContainer& settings, int fps)
{
    bool const cinepak = TryGetCodecType(settings) == kCinepak;
    std::vector<unsigned char>* temporal = settings.Find(kVideo, kTemporal);
    if (!temporal || temporal->size() < 12)
        return;
    unsigned char* t = temporal->data();
    MMX_WriteBig32(t + 4, static_cast<std::uint32_t>(fps) << 16);
    if (cinepak || MMX_ReadBig32(t) != 0)
        MMX_WriteBig32(t, 0x200);
    if (cinepak || MMX_ReadBig32(t + 8) != 0)
        MMX_WriteBig32(t + 8, static_cast<std::uint32_t>(2 * fps));
}

UT_Size EX_QuickTimeExporter::TryGetVideoSize(QT_AtomContainer const& settings,
                                              UT_Size const& defaultSize) const
{
    std::vector<unsigned char> const* width = settings.Find(kVideo, kWidth);
    std::vector<unsigned char> const* height = settings.Find(kVideo, kHeight);
    if (!width || !height || width->size() < 4 || height->size() < 4)
        return defaultSize;
    return UT_Size(static_cast<int>(MMX_ReadBig32(width->data()) >> 16),
                   static_cast<int>(MMX_ReadBig32(height->data()) >> 16));
}

void EX_QuickTimeExporter::TrySetVideoSize(QT_AtomContainer& settings, UT_Size const& size) const
{
    if (std::vector<unsigned char>* width = settings.Find(kVideo, kWidth); width && width->size() >= 4)
        MMX_WriteBig32(width->data(), static_cast<std::uint32_t>(size.width) << 16);
    if (std::vector<unsigned char>* height = settings.Find(kVideo, kHeight); height && height->size() >= 4)
        MMX_WriteBig32(height->data(), static_cast<std::uint32_t>(size.height) << 16);
}

bool EX_QuickTimeExporter::RunCustomizationDialog(bool&, bool&)
{
    Movie movie;
    auto_handle data;
    CreatePreviewMovie(movie, data);
    bool canceled = false;
    int const error = MovieExportDoUserDialog(m_component, movie, data, canceled);
    data.reset();
    return error == 0 && !canceled;
}

void EX_QuickTimeExporter::CreatePreviewMovie(Movie& movie, auto_handle& data) const
{
    UT_Size const size = DefaultSize();
    if (size.width <= 0 || size.height <= 0)
        throw QT_Exception(-50);
    MMX_QuickTimeCanvas canvas;
    if (!canvas.Create(static_cast<unsigned>(size.width), static_cast<unsigned>(size.height), 32))
        throw QT_Exception(QT_Exception::kMemoryFull);
    SR_BitMapRenderer renderer(true, true, true, true, true, true, false);
    MMX_BitmapExporter::GetSampleImage(m_iterator, &renderer, &canvas);
    QImage const* pixels = canvas.GetPixMap();
    if (!pixels)
        throw QT_Exception(QT_Exception::kMemoryFull);
    movie.frame = pixels->copy();
    movie.videoTimeScale = 600;
    movie.hasSound = false;
    data.reset();
    if (m_soundColumns.empty())
        return;
    // One second of the first sound column from sample 12 of its buffer, silence where it ends.
    constexpr unsigned long kFrames = 44100;
    std::vector<short> samples(kFrames * 2, 0);
    AS_SoundCol first;
    first.push_back(m_soundColumns.front());
    first.front().m_offset = 0;
    first.front().m_startFrame = 0;
    CAnimationSetObj const* project = m_iterator.GetAnimationSet();
    MMX_SoundTrackDataIterator iterator(true, kFrames, 16, 2, project ? project->GetFrameRate() : 24);
    iterator.AddBuffers(MMX_ToSoundClips(first));
    iterator.Begin(kFrames, 16, 2);
    iterator.Seek(12ul);
    unsigned long filled = 0;
    while (filled < kFrames)
    {
        unsigned long count = kFrames - filled;
        if (!iterator.FillNextBuffer(samples.data() + filled * 2, count) || count == 0)
            break;
        filled += count;
    }
    std::vector<unsigned char> bytes(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        MMX_WriteBig16(bytes.data() + i * 2, static_cast<std::uint16_t>(samples[i]));
    data.reset(auto_handle(bytes.data(), bytes.size()).release());
    movie.hasSound = true;
    movie.soundTimeScale = 44100;
    movie.soundDescription = MMX_SoundDescription();
    movie.soundDescription.dataFormat = MMX_FourCC("twos");
    movie.soundDescription.numChannels = 2;
    movie.soundDescription.sampleSize = 16;
    movie.soundDescription.sampleRate = 44100u << 16;
}

int EX_QuickTimeExporter::GetDataProc(void* source, MovieExportGetDataParams* params)
{
    return source ? static_cast<MMX_TrackSource*>(source)->GetData(params) : -50;
}

int EX_QuickTimeExporter::GetPropertyProc(void* source, long, OSType property, void* value)
{
    return source ? static_cast<MMX_TrackSource*>(source)->GetProperty(property, value) : -50;
}

bool EX_QuickTimeExporter::DoExport(UT_Progress* progress, UT_String*, int const& postExportOperations,
                                    VideoType)
{
    if (!m_component)
    {
        Warn(ExportSrvTr::EX_QuickTimeExporter::tr("Unknown error.\n[E1236]"));
        return false;
    }
    // Only a file is replaced: a folder of that name, or a file that cannot go, stays as it is. A link of
    // that name goes as a link, so that the movie is never written where it leads.
    QFileInfo const existing(m_file.GetFilePath().ToQString());
    bool const link = existing.isSymLink();
    if ((link || existing.exists()) && ((!link && !existing.isFile()) || m_file.Delete() != 0))
    {
        Warn(ExportSrvTr::EX_QuickTimeExporter::tr(
            "Export failed, the file might be in use by another application.\n[E1088]"));
        return false;
    }
    try
    {
        if (m_videoSource)
            m_videoSource->SetProgress(progress);
        Check(MovieExportFromProceduresToDataRef(m_component, m_file));
    }
    catch (QT_Exception const& error)
    {
        // A cancelled export is no failure: the component left no file and nothing is said.
        if (error.GetCode() != userCanceledErr)
            Warn(ExportSrvTr::EX_QuickTimeExporter::tr("Unknown error.\n[E1236]"));
        return false;
    }
    catch (...)
    {
        Warn(ExportSrvTr::EX_QuickTimeExporter::tr("Unknown error.\n[E1236]"));
        return false;
    }
    if (PR_Preferences::LoadUserPref(UT_String("Export"), UT_String("exportHTML"), 1) != 0)
    {
        EX_HTMLExport page;
        page.SetExportFormat(m_format);
        page.SetSceneIterator(m_iterator);
        page.SetMovieSize(m_movieSize.width, m_movieSize.height);
        page.DoExport(m_file);
    }
    if (postExportOperations == PostExportITunes)
    {
        if (iTunesUtils::ItunesInstalled())
        {
            if (progress)
                progress->Show();
            iTunesUtils::SendToItunes(m_file);
            UT_MessageBox(UT_MessageHandler::eInfo, UT_String(),
                          UT_String(ExportSrvTr::EX_QuickTimeExporter::tr(
                              "Your animation has been successfully saved to your iTunes library.  Use "
                              "iTunes to copy the animation to your iPod.")));
            return true;
        }
        UT_ConfigStrings* strings = UT_Config<UT_ConfigStrings>::GetInstance();
        UT_String const text =
            strings ? strings->GetTranslatedConfigString(UT_ConfigStrings::ITunesNotFound) : UT_String();
        UT_MessageBox(
            UT_MessageHandler::eInfo,
            UT_String(ExportSrvTr::EX_QuickTimeExporter::tr("Unable to locate iTunes")),
            UT_FormatMessage(text, UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::ApplicationName)));
        return false;
    }
    return true;
}
