#pragma once
// The product's export services for the shell's export commands: the general export with the export dialog
// through the export driver, the movie and Flash exporters for the previews, and the players. The services
// also give the export driver the product's exporter list and its export dialog.
#include "EX_Export.h"
#include "VL_View.h"
#include "ZVS_ExportCommands.h"

#include <memory>

class EX_FlashExporter;
class EX_QuickTimeExporter;
class EX_WebExporter;
class MainApplication;

class ZVSExportServices : public ZVS_ExportCommands::Services, public EX_Export::Application
{
public:
    explicit ZVSExportServices(MainApplication* application);
    ~ZVSExportServices() override;
    ZVSExportServices(ZVSExportServices const&) = delete;
    ZVSExportServices& operator=(ZVSExportServices const&) = delete;

    // ZVS_ExportCommands::Services
    void DoUserExport(ZVS_ExportCommands::Context const& context, PL_FileSpec& file, bool& preview,
                      UT_String& title) override;
    void DoSnapshotExport(ZVS_ExportCommands::Context const& context, PL_FileSpec& file,
                          UT_String& title) override;
    void DoJpgExport(ZVS_ExportCommands::Context const& context, PL_FileSpec& file) override;
    bool CanExportCurrentFrame() const override;
    void DoPdfExport(ZVS_ExportCommands::Context const& context, PL_FileSpec& file, bool& preview,
                     UT_String& title) override;
    void DoPrinterExport(ZVS_ExportCommands::Context const& context, UT_String& title) override;
    void DoDefaultPrinterExport(ZVS_ExportCommands::Context const& context, UT_String& title) override;
    bool PrepareMovie(ZVS_ExportCommands::Context const& context, unsigned fileType, PL_FileSpec const& file,
                      AS_SceneExportIterator const& frames) override;
    bool WriteMovie(UT_Progress* progress) override;
    PL_FileSpec GetFlashPreviewFile() override;
    bool PrepareFlash(ZVS_ExportCommands::Context const& context, PL_FileSpec const& file,
                      AS_SceneExportIterator const& frames) override;
    bool WriteFlash(UT_Progress* progress, UT_String& title) override;
    int PlayMovie(PL_FileSpec const& file, UT_String const* title, QWidget* parent) override;

    UT_String PrepareFlashPlayback(PL_FileSpec const& file, UT_String const* title) override;

    // EX_Export::Application
    void GetExporterList(EX_Export::ExporterList& list) override;
    EX_ExportDialogInterface* CreateExportDialog(EX_Export::ExporterList const& list,
                                                 CAnimationSetObj* project, QWidget* parent) override;

    // The uploader the last general export left, kept until the next export.
    EX_WebExporter* GetWebExporter() const { return m_webExporter; }

private:
    // The drawing editor's view settings for an exporter; null for the defaults.
    VL_DrawingView* TakeView(ZVS_ExportCommands::Context const& context);

    MainApplication* m_application;
    VL_DrawingView m_view;
    std::unique_ptr<EX_QuickTimeExporter> m_movie;
    std::unique_ptr<EX_FlashExporter> m_flash;
    EX_WebExporter* m_webExporter = nullptr;
};
