#include "EX_SnapshotExporter.h"

#include "EX_QuickTimeExporter.h"
#include "ExportSrvTr.h"

#include "CAnimationSetObj.h"
#include "ExportSrvLogging.h"
#include "MMX_TrackSource.h"
#include "PR_Preferences.h"
#include "QT_Exception.h"
#include "UT_LoadString.h"
#include "UT_MessageHandler.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>
#include <string>

namespace
{
constexpr OSType kVideo = MMX_FourCC("vide");
constexpr OSType kImages = MMX_FourCC("grex");
constexpr OSType kSourcesResource = MMX_FourCC("src#");

void Check(int error)
{
    if (error != 0)
        throw QT_Exception(error);
}

// Whether the component's 'src#' resource lists video.
bool TakesVideo(Component component)
{
    auto_handle resource;
    if (GetComponentPublicResource(component, kSourcesResource, 1, resource) != 0)
        return false;
    QT_Handle handle = resource.get();
    if (!handle || handle->bytes.size() < 8)
        return false;
    auto const* bytes = reinterpret_cast<unsigned char const*>(handle->bytes.data());
    std::uint32_t const count = MMX_ReadBig32(bytes);
    for (std::uint32_t i = 0; i < count && 8 + 12 * std::size_t(i) + 4 <= handle->bytes.size(); ++i)
        if (MMX_ReadBig32(bytes + 8 + 12 * std::size_t(i)) == kVideo)
            return true;
    return false;
}
// The snapshot has the camera's size whatever the settings say; they say it too, so that the settings window
// shows the size written.
void ShowCameraSize(ComponentInstance component, AS_SceneExportIterator const& iterator)
{
    CAnimationSetObj const* project = iterator.GetAnimationSet();
    QT_AtomContainer settings;
    if (!project || !component || MovieExportGetSettingsAsAtomContainer(component, settings) != 0)
        return;
    std::vector<unsigned char>* const width = settings.Find(kVideo, MMX_FourCC("wdth"));
    std::vector<unsigned char>* const height = settings.Find(kVideo, MMX_FourCC("hegt"));
    if (!width || !height || width->size() < 4 || height->size() < 4)
        return;
    MMX_WriteBig32(width->data(), static_cast<std::uint32_t>(project->GetCameraWidth()) << 16);
    MMX_WriteBig32(height->data(), static_cast<std::uint32_t>(project->GetCameraHeight()) << 16);
    MovieExportSetSettingsFromAtomContainer(component, settings);
}

} // namespace

EX_SnapshotExporter::EX_SnapshotExporter() = default;

EX_SnapshotExporter::~EX_SnapshotExporter()
{
    // The source is registered with the component: the component goes first.
    CloseExportComponent();
    delete m_videoSource;
}

void EX_SnapshotExporter::CloseExportComponent()
{
    if (m_component)
        CloseComponent(m_component);
    m_component = nullptr;
}

void EX_SnapshotExporter::GetFormatsInfo(std::vector<FormatInfo>& formats) const
{
    ComponentDescription looking;
    looking.componentType = kMovieExportType;
    looking.componentFlags = canMovieExportFromProcedures;
    looking.componentFlagsMask = canMovieExportFromProcedures;
    for (Component c = FindNextComponent(nullptr, looking); c; c = FindNextComponent(c, looking))
    {
        if (!TakesVideo(c))
            continue;
        ComponentDescription description;
        std::string name;
        if (GetComponentInfo(c, description, name) != 0 || description.componentSubType != kImages)
            continue;
        ComponentInstance instance = nullptr;
        OSType extension = 0;
        if (OpenAComponent(c, instance) == 0)
        {
            MovieExportGetFileNameExtension(instance, &extension);
            CloseComponent(instance);
        }
        FormatInfo info;
        info.formatId = kImages;
        std::size_t const length =
            name.empty() ? 0 : std::min<std::size_t>(std::uint8_t(name[0]), name.size() - 1);
        QString const componentName =
            QString::fromLocal8Bit(name.data() + (name.empty() ? 0 : 1), static_cast<qsizetype>(length));
        info.displayName = UT_LoadString(UT_String(componentName));
        char const code[4] = {static_cast<char>(extension >> 24), static_cast<char>(extension >> 16),
                              static_cast<char>(extension >> 8), static_cast<char>(extension)};
        std::string text(code, 4);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\0' || text.back() == '\t'))
            text.pop_back();
        info.fileExtension = UT_String(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
        info.listed = false;
        info.hasSettingsWindow = (description.componentFlags & movieExportHasUserInterface) != 0;
        info.launchable = false;
        formats.push_back(info);
    }
}

ComponentInstance EX_SnapshotExporter::SetupExporterComponent(ComponentInstance& component)
{
    ComponentDescription looking;
    looking.componentType = kMovieExportType;
    looking.componentSubType = m_format;
    looking.componentFlags = canMovieExportFromProcedures;
    looking.componentFlagsMask = canMovieExportFromProcedures;
    Component const found = FindNextComponent(nullptr, looking);
    if (!found || OpenAComponent(found, component) != 0 || !component)
    {
        component = nullptr;
        throw QT_Exception(QT_Exception::kNilPointer);
    }
    return component;
}

bool EX_SnapshotExporter::LoadSettings(unsigned long format)
{
    std::string const bytes = PR_Preferences::LoadUserBinaryPref(
        UT_String(EX_QuickTimeExporter::kSettingsSection), EX_QuickTimeExporter::SettingsKey(format));
    bool applied = false;
    if (!bytes.empty() && m_component)
    {
        QT_AtomContainer settings;
        try
        {
            settings.FromBytes(std::vector<unsigned char>(bytes.begin(), bytes.end()));
            applied = MovieExportSetSettingsFromAtomContainer(m_component, settings) == 0;
        }
        catch (std::exception const&)
        {
            // Damaged stored settings are as none.
            applied = false;
        }
    }
    if (!applied)
        EX_QuickTimeExporter::InitGraphicsExporter(m_component);
    return applied;
}

void EX_SnapshotExporter::SaveSettings(unsigned long format)
{
    QT_AtomContainer settings;
    if (!m_component || MovieExportGetSettingsAsAtomContainer(m_component, settings) != 0)
        return;
    std::vector<unsigned char> const bytes = settings.ToBytes();
    PR_Preferences::StoreUserBinaryPref(UT_String(EX_QuickTimeExporter::kSettingsSection),
                                        EX_QuickTimeExporter::SettingsKey(format),
                                        std::string(bytes.begin(), bytes.end()));
}

bool EX_SnapshotExporter::PrepareExport(unsigned long format, PL_FileSpec const& file,
                                        AS_SceneExportIterator const& iterator, VL_DrawingView* view,
                                        Settings settings, UT_Dialog*, int, VideoType)
{
    // A new preparation replaces the previous one.
    CloseExportComponent();
    delete m_videoSource;
    m_videoSource = nullptr;

    m_format = std::uint32_t(format);
    m_file = file;
    m_iterator = iterator;
    m_view = view;
    m_settings = settings;
    SetupExporterComponent(m_component);
    LoadSettings(format);
    ShowCameraSize(m_component, m_iterator);

    QT_AtomContainer current;
    bool const hasSettings = MovieExportGetSettingsAsAtomContainer(m_component, current) == 0;
    int depth = hasSettings ? EX_QuickTimeExporter::TryGetDepth(current, 24) : 24;
    qCDebug(lcExportSrv) << "Selected Depth: " << depth;
    if (depth == 0)
    {
        OSType const codec = EX_QuickTimeExporter::TryGetCodecType(current);
        if (codec == MMX_FourCC("png "))
            qCDebug(lcExportSrv) << "kPNGCodecType";
        depth = codec == MMX_FourCC("jpeg") || codec == MMX_FourCC("WRLE") ? 24 : 32;
        EX_QuickTimeExporter::TrySetDepth(current, depth);
    }
    CAnimationSetObj const* project = m_iterator.GetAnimationSet();
    int const width = project ? project->GetCameraWidth() : 640;
    int const height = project ? project->GetCameraHeight() : 480;
    m_videoSource = new MMX_VideoTrackSource(m_component, width, height, depth, m_iterator, m_view);
    Check(MovieExportAddDataSource(m_component, kVideo, 60000, &m_videoSource->GetTrackID(), &GetPropertyProc,
                                   &GetDataProc, m_videoSource));
    SaveSettings(format);
    return true;
}

bool EX_SnapshotExporter::DoExport(UT_Progress* progress, UT_String*, int const&, VideoType)
{
    try
    {
        if (!m_component)
            throw QT_Exception(QT_Exception::kNilPointer);
        if (m_videoSource)
            m_videoSource->SetProgress(progress);
        // The name's extension chooses the image format; a name without one is a PNG. A name of another
        // format is refused rather than written with bytes that are not its format.
        QString extension = QFileInfo(m_file.GetFilePath().ToQString()).suffix();
        if (extension.isEmpty())
            extension = QStringLiteral("png");
        else if (!IsImageFileName(m_file))
        {
            UT_MessageBox(
                UT_MessageHandler::eWarning, UT_String(),
                UT_String(ExportSrvTr::EX_SnapshotExporter::tr("Invalid File Name parameter.\n[E1102]")));
            return false;
        }
        // The image-sequence component numbers its files after the name it is given ("frame0001.png"), so
        // it writes into a private folder and the one image then takes the chosen file's place: the name the
        // user chose is the name written, and an existing file goes only once the new one is there.
        QString const work = m_workFolder.Path();
        if (work.isEmpty())
            throw QT_Exception(QT_Exception::kNilPointer);
        PL_FileSpec const folder{UT_String(work)};
        QDir(folder.GetFilePath().ToQString()).removeRecursively();
        if (PL_FileSpec::CreatePrivateFolder(folder) != 0)
            throw QT_Exception(QT_Exception::kNilPointer);
        PL_FileSpec frame(folder);
        frame.Add(UT_String(QStringLiteral("frame.") + extension));
        int const error = MovieExportFromProceduresToDataRef(m_component, frame);
        QString const written = folder.GetFilePath().ToQString() + QStringLiteral("/frame0001.") + extension;
        bool placed = false;
        if (error == 0 && QFileInfo(written).isFile())
        {
            QString const target = m_file.GetFilePath().ToQString();
            if (QFileInfo(target).isFile())
                QFile::remove(target);
            placed = QFile::rename(written, target) || QFile::copy(written, target);
        }
        QDir(folder.GetFilePath().ToQString()).removeRecursively();
        Check(error);
        if (!placed)
            throw QT_Exception(QT_Exception::kNilPointer);
        return true;
    }
    catch (QT_Exception const&)
    {
        UT_MessageBox(UT_MessageHandler::eWarning, UT_String(),
                      UT_String(ExportSrvTr::EX_SnapshotExporter::tr(
                          "Adobe Flash playback must be enabled in the QuickTime preferences for the "
                          "preview to work. Please refer to the readme file for more information.")));
        return false;
    }
    catch (std::exception const&)
    {
        return false;
    }
}

void EX_SnapshotExporter::configureExport(unsigned long format, PL_FileSpec const& file,
                                          AS_SceneExportIterator const& iterator, VL_DrawingView* view)
{
    m_format = std::uint32_t(format);
    m_file = file;
    m_iterator = iterator;
    m_view = view;
    SetupExporterComponent(m_component);
    LoadSettings(format);
    ShowCameraSize(m_component, m_iterator);
    Movie const none;
    auto_handle const noData;
    bool canceled = false;
    MovieExportDoUserDialog(m_component, none, noData, canceled);
    SaveSettings(format);
    CloseExportComponent();
}

bool EX_SnapshotExporter::IsImageFileName(PL_FileSpec const& file)
{
    QString const extension = QFileInfo(file.GetFilePath().ToQString()).suffix();
    return extension.isEmpty() || MMX_IsImageFileExtension(extension.toStdString());
}

int EX_SnapshotExporter::GetDataProc(void* source, MovieExportGetDataParams* params)
{
    return source ? static_cast<MMX_TrackSource*>(source)->GetData(params) : -50;
}

int EX_SnapshotExporter::GetPropertyProc(void* source, long, OSType property, void* value)
{
    return source ? static_cast<MMX_TrackSource*>(source)->GetProperty(property, value) : -50;
}
