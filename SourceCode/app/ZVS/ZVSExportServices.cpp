#include "ZVSExportServices.h"

#include "MMX_QuickTimePlaybackDlg.h"
#include "QT_Exception.h"

#include "EX_ExportPrint.h"

#include "EX_ExportDialog.h"
#include "EX_FlashExporter.h"
#include "EX_QuickTimeExporter.h"
#include "GUT_ConfigGUI.h"
#include "MMX_SwfPlaybackDlg.h"
#include "MainApplication.h"
#include "UT_Config.h"
#include "ZVSGUIConfig.h"

#include <QApplication>

ZVSExportServices::ZVSExportServices(MainApplication* application) : m_application(application) {}

ZVSExportServices::~ZVSExportServices()
{
    EX_Export::DeleteWebExporter(m_webExporter);
}

VL_DrawingView* ZVSExportServices::TakeView(ZVS_ExportCommands::Context const& context)
{
    auto const* const view = dynamic_cast<VL_DrawingView const*>(context.view);
    if (!view)
        return nullptr;
    m_view = *view;
    return &m_view;
}

void ZVSExportServices::GetExporterList(EX_Export::ExporterList& list)
{
    if (auto* const config = dynamic_cast<ZVSGUIConfig*>(UT_Config<GUT_ConfigGUI>::GetInstance()))
        config->GetExporterList(list);
    else
        ZVSGUIConfig().GetExporterList(list);
}

EX_ExportDialogInterface* ZVSExportServices::CreateExportDialog(EX_Export::ExporterList const& list,
                                                                CAnimationSetObj* project, QWidget*)
{
    // The dialog has no parent widget: it is shown modelessly while the driver polls it.
    return new EX_ExportDialog(list, project, nullptr);
}

void ZVSExportServices::DoUserExport(ZVS_ExportCommands::Context const& context, PL_FileSpec& file,
                                     bool& preview, UT_String& title)
{
    // The uploader of the previous export goes before the next one starts.
    EX_Export::DeleteWebExporter(m_webExporter);
    m_webExporter = nullptr;
    EX_Export::DoUserExport(context.project, TakeView(context), file, preview, title, context.parent,
                            m_webExporter);
}

void ZVSExportServices::DoSnapshotExport(ZVS_ExportCommands::Context const& context, PL_FileSpec& file,
                                         UT_String& title)
{
    EX_ExportPrint::DoSnapshotExport(context.project, TakeView(context), file, title, context.parent);
}

void ZVSExportServices::DoJpgExport(ZVS_ExportCommands::Context const& context, PL_FileSpec& file)
{
    EX_ExportPrint::DoJpgExport(context.project, TakeView(context), file, context.parent);
}

bool ZVSExportServices::CanExportCurrentFrame() const
{
    EX_Export::ExporterList list;
    EX_ExportPrint::GetExporterList(list);
    UT_SharedPtr<EX_ExporterBase> exporter;
    EX_ExporterBase::FormatInfo info;
    return FindComicStripExporter(list, EX_ExporterBase::ComicJpegPagesFormat, exporter, info);
}

void ZVSExportServices::DoPdfExport(ZVS_ExportCommands::Context const& context, PL_FileSpec& file,
                                    bool& preview, UT_String& title)
{
    EX_ExportPrint::DoPdfExport(context.project, TakeView(context), file, preview, title, context.parent);
}

void ZVSExportServices::DoPrinterExport(ZVS_ExportCommands::Context const& context, UT_String& title)
{
    EX_ExportPrint::DoPrinterExport(context.project, TakeView(context), title, context.parent);
}

void ZVSExportServices::DoDefaultPrinterExport(ZVS_ExportCommands::Context const& context, UT_String& title)
{
    EX_ExportPrint::DoDefaultPrinterExport(context.project, TakeView(context), title, context.parent);
}

bool ZVSExportServices::PrepareMovie(ZVS_ExportCommands::Context const& context, unsigned fileType,
                                     PL_FileSpec const& file, AS_SceneExportIterator const& frames)
{
    m_movie = std::make_unique<EX_QuickTimeExporter>();
    return m_movie->PrepareExport(fileType, file, frames, TakeView(context), EX_ExporterBase::DefaultSettings,
                                  nullptr, 0, EX_ExporterBase::OrdinaryVideo);
}

bool ZVSExportServices::WriteMovie(UT_Progress* progress)
{
    if (!m_movie)
        return false;
    bool const written = m_movie->DoExport(progress, nullptr, 0, EX_ExporterBase::OrdinaryVideo);
    m_movie.reset();
    return written;
}

PL_FileSpec ZVSExportServices::GetFlashPreviewFile()
{
    return MMX_SwfPlaybackDlg::GetPreviewFileSpec();
}

bool ZVSExportServices::PrepareFlash(ZVS_ExportCommands::Context const& context, PL_FileSpec const& file,
                                     AS_SceneExportIterator const& frames)
{
    m_flash = std::make_unique<EX_FlashExporter>();
    return m_flash->PrepareExport(EX_ExporterBase::FlashFormat, file, frames, TakeView(context),
                                  EX_ExporterBase::DefaultSettings, nullptr, 0,
                                  EX_ExporterBase::OrdinaryVideo);
}

bool ZVSExportServices::WriteFlash(UT_Progress* progress, UT_String& title)
{
    if (!m_flash)
        return false;
    bool const written = m_flash->DoExport(progress, &title, 0, EX_ExporterBase::OrdinaryVideo);
    m_flash.reset();
    return written;
}

int ZVSExportServices::PlayMovie(PL_FileSpec const& file, UT_String const* title, QWidget* parent)
{
    // The movie plays in the program's own window, which returns when the user closes it, so a preview's
    // temporary movie is deleted only after it was seen.
    try
    {
        MMX_QuickTimePlaybackDlg::DoPlayBack(file, true, true, title, parent);
    }
    catch (QT_Exception const& error)
    {
        return error.GetCode() != 0 ? error.GetCode() : -1;
    }
    return 0;
}

UT_String ZVSExportServices::PrepareFlashPlayback(PL_FileSpec const& file, UT_String const* title)
{
    return MMX_SwfPlaybackDlg::DoPlayback(file, title);
}
