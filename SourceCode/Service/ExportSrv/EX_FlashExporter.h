#pragma once
// Writes the exported frames as one SWF movie through the Flash export engine, with the options kept in the
// preferences (section "Export"), the HTML page beside it, the engine's warnings and, on request, the
// detailed size report.

#include "EX_ExporterBase.h"

#include "AS_SceneExportIterator.h"
#include "PL_FileSpec.h"

class FL_SizeReporter;

class EX_FlashExporter : public EX_ExporterBase
{
public:
    EX_FlashExporter() = default;
    EX_FlashExporter(EX_FlashExporter const&) = delete;
    EX_FlashExporter& operator=(EX_FlashExporter const&) = delete;
    ~EX_FlashExporter() override;

    void GetFormatsInfo(std::vector<FormatInfo>& formats) const override;
    int GetSpportedPostExportOperations() const override { return 0; }
    bool PrepareExport(unsigned long format, PL_FileSpec const& file, AS_SceneExportIterator const& iterator,
                       VL_DrawingView* view, Settings settings, UT_Dialog* dialog, int postExportOperations,
                       VideoType videoType) override;
    bool DoExport(UT_Progress* progress, UT_String* report, int const& postExportOperations,
                  VideoType videoType) override;
    using EX_ExporterBase::DoExport;

    void LoadSettings();
    void SaveSettings();
    // dialog is an EX_FlashSettingsDialogIntrf; false unless it was accepted.
    bool RunCustomizationDialog(UT_Dialog* dialog);

    // The size report's lines as they are appended to a report.
    static UT_String BuildSizeReport(FL_SizeReporter const& reporter);

    int GetJpegQuality() const { return m_jpegQuality; }
    bool GetProtectMovie() const { return m_protectMovie; }
    bool GetExportClip() const { return m_exportClip; }
    bool GetExportPalette() const { return m_exportPalette; }
    bool GetCompression() const { return m_compression; }
    bool GetIncludePreloader() const { return m_includePreloader; }

private:
    int m_jpegQuality = 80;
    bool m_protectMovie = false;
    bool m_exportClip = false;
    bool m_exportPalette = false;
    bool m_compression = false;
    bool m_includePreloader = false;
    PL_FileSpec m_file;
    AS_SceneExportIterator m_iterator;
    VL_DrawingView* m_view = nullptr;
};
