#pragma once
// Writes movies (and numbered image files) through the movie export components: the component pulls the
// frames and the sound from the program's track sources while it writes the file. The settings of each
// format are kept in the preferences as the bytes of the component's settings, under "ExportQuickTime" and
// the format code's four characters reversed ("VooM" for 'MooV'). After a movie the HTML page may follow it;
// an export for the media library hands the movie on.

#include "EX_ExportComponents.h"
#include "EX_ExporterBase.h"

#include "AS_SceneExportIterator.h"
#include "AS_SoundLevel.h"
#include "PL_FileSpec.h"
#include "UT_Size.h"

class MMX_TrackSource;

class EX_QuickTimeExporter : public EX_ExporterBase
{
public:
    EX_QuickTimeExporter();
    EX_QuickTimeExporter(EX_QuickTimeExporter const&) = delete;
    EX_QuickTimeExporter& operator=(EX_QuickTimeExporter const&) = delete;
    ~EX_QuickTimeExporter() override;

    void GetFormatsInfo(std::vector<FormatInfo>& formats) const override;
    int GetSpportedPostExportOperations() const override { return 3; }
    // dialog is not used: the component brings its own settings window. False when cancelled or failed
    // (a failure shows "Unknown error.\n[E1236]").
    bool PrepareExport(unsigned long format, PL_FileSpec const& file, AS_SceneExportIterator const& iterator,
                       VL_DrawingView* view, Settings settings, UT_Dialog* dialog, int postExportOperations,
                       VideoType videoType) override;
    bool DoExport(UT_Progress* progress, UT_String* report, int const& postExportOperations,
                  VideoType videoType) override;
    using EX_ExporterBase::DoExport;

    // With a movie size imposed (0 in either part: none).
    bool PrepareExport(unsigned long format, PL_FileSpec const& file, AS_SceneExportIterator const& iterator,
                       VL_DrawingView* view, Settings settings, int postExportOperations, VideoType videoType,
                       UT_Size size);

    // The export dialog's customise button: settles the settings (running the settings window for 2),
    // saves them unless settings is 0, and closes the component again.
    bool configureExport(unsigned long format, PL_FileSpec const& file,
                         AS_SceneExportIterator const& iterator, VL_DrawingView* view, Settings settings,
                         int postExportOperations);
    bool configureExport(unsigned long format, Settings settings, ComponentDescription& description,
                         bool video, bool sound);
    // Opens the component of the format and copies the request; throws QT_Exception.
    void preparePlainExport(unsigned long format, PL_FileSpec const& file,
                            AS_SceneExportIterator const& iterator, VL_DrawingView* view,
                            ComponentDescription& description, bool& video, bool& sound);

    bool LoadSettings(unsigned long format);
    void SaveSettings(unsigned long format);
    void SetDefaultSettings(ComponentDescription* description);
    void DisableSounds();
    bool RunCustomizationDialog(bool& video, bool& sound);
    // The one-frame movie the settings window previews; data receives its sound bytes. Throws QT_Exception.
    void CreatePreviewMovie(Movie& movie, auto_handle& data) const;

    static void InitGraphicsExporter(ComponentInstance& component);
    static int TryGetDepth(QT_AtomContainer const& settings, int defaultDepth);
    static void TrySetDepth(QT_AtomContainer& settings, int depth);
    static OSType TryGetCodecType(QT_AtomContainer const& settings);
    static void TrySetFrameRate(QT_AtomContainer& settings, int fps);
    UT_Size TryGetVideoSize(QT_AtomContainer const& settings, UT_Size const& defaultSize) const;
    void TrySetVideoSize(QT_AtomContainer& settings, UT_Size const& size) const;

    static int GetDataProc(void* source, MovieExportGetDataParams* params);
    static int GetPropertyProc(void* source, long trackID, OSType property, void* value);

    // The preference key of a format: its four bytes from the least significant one up.
    static UT_String SettingsKey(unsigned long format);
    static constexpr char const* kSettingsSection = "ExportQuickTime";

    // What the exporter holds after a preparation, for its callers and tests.
    ComponentInstance GetComponent() const { return m_component; }
    MMX_TrackSource* GetVideoSource() const { return m_videoSource; }
    MMX_TrackSource* GetSoundSource() const { return m_soundSource; }
    unsigned long GetFormat() const { return m_format; }
    // The depth the video source renders at, as the last preparation settled it.
    int GetVideoDepth() const { return m_videoDepth; }

private:
    void CloseExportComponent();
    void DeleteSources();
    UT_Size DefaultSize() const;

    ComponentInstance m_component = nullptr;
    PL_FileSpec m_file;
    AS_SceneExportIterator m_iterator;
    VL_DrawingView* m_view = nullptr;
    AS_SoundCol m_soundColumns;
    MMX_TrackSource* m_videoSource = nullptr;
    MMX_TrackSource* m_soundSource = nullptr;
    unsigned long m_format = 0;
    int m_forcedWidth = 0;
    int m_forcedHeight = 0;
    int m_postExportOperations = 0;
    int m_videoDepth = 0;
    // The size of the movie being written, for the page beside it.
    UT_Size m_movieSize;
};
