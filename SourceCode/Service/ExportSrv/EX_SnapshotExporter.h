#pragma once
// Writes the current frame as one image file through the image-sequence export component ('grex'), with the
// component's own image-format settings (PNG by default), which are kept in the preferences as the movie
// exporter keeps its own: "ExportQuickTime"/"xerg". The image has the camera size of the project.

#include "EX_ExportComponents.h"
#include "EX_ExporterBase.h"
#include "EX_WorkFolder.h"

#include "AS_SceneExportIterator.h"
#include "PL_FileSpec.h"

class MMX_TrackSource;

class EX_SnapshotExporter : public EX_ExporterBase
{
public:
    EX_SnapshotExporter();
    EX_SnapshotExporter(EX_SnapshotExporter const&) = delete;
    EX_SnapshotExporter& operator=(EX_SnapshotExporter const&) = delete;
    ~EX_SnapshotExporter() override;

    void GetFormatsInfo(std::vector<FormatInfo>& formats) const override;
    int GetSpportedPostExportOperations() const override { return 0; }
    // Opens the component with the stored (or the PNG default) settings and registers the frame's source.
    // Throws QT_Exception when the component cannot be had or refuses the source.
    bool PrepareExport(unsigned long format, PL_FileSpec const& file, AS_SceneExportIterator const& iterator,
                       VL_DrawingView* view, Settings settings, UT_Dialog* dialog, int postExportOperations,
                       VideoType videoType) override;
    bool DoExport(UT_Progress* progress, UT_String* report, int const& postExportOperations,
                  VideoType videoType) override;
    using EX_ExporterBase::DoExport;

    // The settings window of the snapshot dialog: the component's settings, stored whether the window was
    // confirmed or cancelled; the component is closed again.
    void configureExport(unsigned long format, PL_FileSpec const& file,
                         AS_SceneExportIterator const& iterator, VL_DrawingView* view);
    // Opens the export component of the stored format; throws QT_Exception('nilp') when there is none.
    ComponentInstance SetupExporterComponent(ComponentInstance& component);
    bool LoadSettings(unsigned long format);
    void SaveSettings(unsigned long format);

    // Whether a snapshot can be written under the name: its extension names an image format the snapshot
    // writes (PNG, JPEG, TGA, BMP, TIFF), or it has none (a PNG is written).
    static bool IsImageFileName(PL_FileSpec const& file);

    static int GetDataProc(void* source, MovieExportGetDataParams* params);
    static int GetPropertyProc(void* source, long trackID, OSType property, void* value);

    ComponentInstance GetComponent() const { return m_component; }
    MMX_TrackSource* GetVideoSource() const { return m_videoSource; }

private:
    void CloseExportComponent();

    ComponentInstance m_component = nullptr;
    PL_FileSpec m_file;
    // Where the image is written before it takes the chosen file's place.
    EX_WorkFolder m_workFolder{QStringLiteral("TempSnapshotFolder")};
    AS_SceneExportIterator m_iterator;
    VL_DrawingView* m_view = nullptr;
    MMX_TrackSource* m_videoSource = nullptr;
    std::uint32_t m_format = EX_FourCC("grex");
    Settings m_settings = StoredSettings;
};
