#include "ZVS_ExportCommands.h"

#include "AS_CellIteratorObservable.h"
#include "AS_SceneExportIterator.h"
#include "CAnimationSetObj.h"
#include "GUT_CmdUI.h"
#include "SPO_SettingsMgr.h"
#include "UT_MessageHandler.h"
#include "UT_Progress.h"
#include "WUI_DocumentInterface.h"

#include <QCoreApplication>
#include <algorithm>
#include <exception>
#include <memory>

namespace
{
UT_String Translated(char const* text)
{
    return UT_String(QCoreApplication::translate("ZVS_ExportCommands", text));
}

// Restores a flag when the command ends, however it ends.
class FlagScope
{
public:
    explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(FlagScope const&) = delete;
    FlagScope& operator=(FlagScope const&) = delete;

private:
    bool& m_flag;
};

// A fresh temporary file name with that extension; invalid when none can be made.
PL_FileSpec TemporaryFile(UT_String const& extension)
{
    PL_FileSpec reserved;
    if (reserved.InitTempFile() != 0 || !reserved.IsValid())
        return PL_FileSpec();
    PL_FileSpec file(reserved);
    file.AddExtension(extension);
    // The name was taken by creating the file; the movie goes beside it under the extended name.
    reserved.Delete();
    if (file.EntryExists())
        return PL_FileSpec();
    return file;
}
} // namespace

ZVS_ExportCommands::ZVS_ExportCommands(Host& host, Services* services) : m_host(host), m_services(services) {}

ZVS_ExportCommands::Context ZVS_ExportCommands::MakeContext(QWidget* parent) const
{
    Context context;
    WUI_DocumentInterface* doc = m_host.GetWorkingDoc();
    context.project = doc ? doc->GetAnimationSet() : nullptr;
    context.view = m_host.GetDrawingView();
    context.parent = parent;
    return context;
}

bool ZVS_ExportCommands::Ready() const
{
    return m_services && m_host.GetWorkingDoc() && m_host.GetWorkingDoc()->GetAnimationSet();
}

void ZVS_ExportCommands::AppExport(QWidget* parent)
{
    if (!Ready())
        return;
    PL_FileSpec file;
    bool preview = false;
    UT_String title;
    m_services->DoUserExport(MakeContext(parent), file, preview, title);
    if (preview && file.IsValid() && file.EntryExists())
        ShowPlayback(file, &title);
}

void ZVS_ExportCommands::SnapshotExport()
{
    if (!Ready())
        return;
    PL_FileSpec file;
    UT_String title;
    m_services->DoSnapshotExport(MakeContext(m_host.GetMainWindow()), file, title);
}

void ZVS_ExportCommands::JpgExport()
{
    if (!Ready())
        return;
    PL_FileSpec file;
    m_services->DoJpgExport(MakeContext(m_host.GetMainWindow()), file);
}

void ZVS_ExportCommands::PdfDrawingExport()
{
    if (!Ready())
        return;
    PL_FileSpec file;
    bool preview = false;
    UT_String title;
    // The PDF is not previewed.
    m_services->DoPdfExport(MakeContext(m_host.GetMainWindow()), file, preview, title);
}

void ZVS_ExportCommands::PrinterExport()
{
    if (!Ready())
        return;
    UT_String title;
    m_services->DoPrinterExport(MakeContext(m_host.GetMainWindow()), title);
}

void ZVS_ExportCommands::DefaultPrinterExport()
{
    if (!Ready())
        return;
    UT_String title;
    m_services->DoDefaultPrinterExport(MakeContext(m_host.GetMainWindow()), title);
}

bool ZVS_ExportCommands::WriteMovieTo(PL_FileSpec const& file, unsigned fileType,
                                      AS_SceneExportIterator const& frames, UT_String const& caption)
{
    Context const context = MakeContext(m_host.GetMainWindow());
    if (!m_services->PrepareMovie(context, fileType, file, frames))
        return false;
    std::unique_ptr<UT_Progress> progress(m_host.MakeProgress(caption));
    if (progress)
    {
        long long const upper =
            static_cast<long long>(context.project->GetCameraHeight()) * frames.GetTotalNbOfFrames();
        progress->SetRange(0, static_cast<unsigned>(std::max(0LL, std::min(upper, 0xFFFFFFFFLL))), 1);
        progress->SetPos(0);
        progress->Show();
        progress->PeekAndPump();
    }
    return m_services->WriteMovie(progress.get());
}

void ZVS_ExportCommands::PlayWithQuickTime(AS_SceneExportIterator const& frames)
{
    if (!Ready() || m_exporting)
        return;
    PL_FileSpec const file = TemporaryFile(UT_String("mov"));
    if (!file.IsValid())
        return;
    FlagScope const exporting(m_exporting);
    bool const written = WriteMovieTo(file, kMovieType, frames, Translated("Exporting"));
    if (written)
        ShowPlayback(file, nullptr);
    // The preview movie is never kept, whether or not it was played.
    if (file.EntryExists())
        file.Delete();
}

PL_FileSpec ZVS_ExportCommands::ExportWithQuickTime(unsigned fileType, UT_String const& extension)
{
    if (!Ready())
        return PL_FileSpec();
    AS_SceneExportIterator frames;
    frames.InitIterator(m_host.GetWorkingDoc()->GetAnimationSet(), 0);
    PL_FileSpec const file = TemporaryFile(extension);
    if (!file.IsValid())
        return PL_FileSpec();
    if (WriteMovieTo(file, fileType, frames, Translated("Exporting")))
        return file;
    if (file.EntryExists())
        file.Delete();
    return PL_FileSpec();
}

void ZVS_ExportCommands::ShowPlayback(PL_FileSpec const& file, UT_String const* title)
{
    if (!m_services)
        return;
    if (file.GetExtension().ToQString().compare(QLatin1String("swf"), Qt::CaseInsensitive) == 0)
    {
        UT_String const page = m_services->PrepareFlashPlayback(file, title);
        if (!page.empty())
            m_host.ShowURL(page, true);
        return;
    }
    int error = 0;
    try
    {
        error = m_services->PlayMovie(file, title, m_host.GetMainWindow());
    }
    catch (std::exception const&)
    {
        error = -1;
    }
    catch (...)
    {
        // Reported like the player's own failures rather than lost.
        error = -1;
    }
    if (error != 0)
        UT_MessageBox(
            UT_MessageHandler::eWarning, UT_String(),
            Translated("Adobe Flash playback must be enabled in the QuickTime preferences for the preview "
                       "to work. Please refer to the readme file for more information.\n[E1255]"));
}

void ZVS_ExportCommands::QuickFlashExport()
{
    if (!Ready() || m_exporting)
        return;
    PL_FileSpec const preview = m_services->GetFlashPreviewFile();
    if (preview.IsValid() && preview.EntryExists())
        preview.Delete();

    int first = 0;
    int last = 0;
    if (SPO_SettingsMgr* settings = m_host.GetWorkingDoc()->GetSPOSettingMgr())
    {
        first = settings->GetPlaybackStartFrame() + 1;
        last = settings->GetPlaybackEndFrame() + 1;
    }
    if ((first == 0 && last == 0) || first > last)
    {
        UT_InfoMessage(Translated("Nothing to export"));
        return;
    }

    FlagScope const exporting(m_exporting);
    AS_SceneExportIterator frames;
    frames.InitIterator(m_host.GetWorkingDoc()->GetAnimationSet(), true, first, last);
    if (!m_services->PrepareFlash(MakeContext(m_host.GetMainWindow()), preview, frames))
        return;
    std::unique_ptr<UT_Progress> progress(m_host.MakeProgress(Translated("Exporting")));
    if (progress)
    {
        progress->SetMsg(Translated("Exporting and compositing Images..."));
        progress->SetRange(0, static_cast<unsigned>(std::max(0, frames.GetTotalNbOfFrames())), 1);
        progress->SetPos(0);
        progress->Show();
        progress->PeekAndPump();
    }
    UT_String title;
    if (m_services->WriteFlash(progress.get(), title) && preview.IsValid() && preview.EntryExists())
    {
        // The preview lives in a temporary folder: the user learns where, whether or not a browser shows it.
        m_host.ShowStatus(UT_String(
            Translated("Quick Flash Export wrote %1.").ToQString().arg(preview.GetFilePath().ToQString())));
        ShowPlayback(preview, &title);
    }
}

void ZVS_ExportCommands::PlayMovie()
{
    if (!Ready())
        return;
    AS_SceneExportIterator frames;
    frames.InitIterator(m_host.GetWorkingDoc()->GetAnimationSet(), 0);
    PlayWithQuickTime(frames);
}

void ZVS_ExportCommands::PlaySceneAll()
{
    if (!Ready())
        return;
    AS_SceneExportIterator frames;
    frames.InitIterator(m_host.GetWorkingDoc()->GetAnimationSet(), false, -1, -1);
    PlayWithQuickTime(frames);
}

void ZVS_ExportCommands::PlaySceneSelection()
{
    if (!Ready())
        return;
    AS_SceneExportIterator frames;
    frames.InitIterator(m_host.GetWorkingDoc()->GetAnimationSet(), false, 0, -1);
    PlayWithQuickTime(frames);
}

void ZVS_ExportCommands::PlayScenePlanning()
{
    if (!Ready())
        return;
    int start = 0;
    int end = 0;
    if (SPO_SettingsMgr* settings = m_host.GetWorkingDoc()->GetSPOSettingMgr())
    {
        start = settings->GetPlaybackStartFrame();
        end = settings->GetPlaybackEndFrame();
    }
    AS_SceneExportIterator frames;
    frames.InitIterator(m_host.GetWorkingDoc()->GetAnimationSet(), true, start + 1, end + 1);
    PlayWithQuickTime(frames);
}

void ZVS_ExportCommands::UpdateWithDocument(GUT_CmdUI* cmdUI) const
{
    cmdUI->SetEnabled(m_services && m_host.GetWorkingDoc());
}

void ZVS_ExportCommands::UpdateWithScene(GUT_CmdUI* cmdUI) const
{
    cmdUI->SetEnabled(m_services && m_host.GetWorkingDoc() && AS_GlobalCellIteratorObservable.GetDopeSheet());
}

void ZVS_ExportCommands::UpdateJpgExport(GUT_CmdUI* cmdUI) const
{
    cmdUI->SetEnabled(m_services && m_host.GetWorkingDoc() &&
                      AS_GlobalCellIteratorObservable.GetDopeSheet() && m_services->CanExportCurrentFrame());
}

void ZVS_ExportCommands::UpdateSceneSelection(GUT_CmdUI* cmdUI) const
{
    bool enabled = m_services && m_host.GetWorkingDoc() && AS_GlobalCellIteratorObservable.GetDopeSheet();
    if (enabled)
    {
        AS_CellIterator const copy(AS_GlobalCellIteratorObservable);
        enabled = !copy.IsEmptySelection();
    }
    cmdUI->SetEnabled(enabled);
}

void ZVS_ExportCommands::UpdatePreview(GUT_CmdUI* cmdUI) const
{
    UpdateWithDocument(cmdUI);
    if (m_services && !m_services->PlaysUntilClosed())
        cmdUI->SetEnabled(false);
}

void ZVS_ExportCommands::UpdatePreviewSelection(GUT_CmdUI* cmdUI) const
{
    UpdateSceneSelection(cmdUI);
    if (m_services && !m_services->PlaysUntilClosed())
        cmdUI->SetEnabled(false);
}

void ZVS_ExportCommands::UpdateQuickFlashExport(GUT_CmdUI* cmdUI) const
{
    cmdUI->SetEnabled(m_services && m_host.GetWorkingDoc() &&
                      AS_GlobalCellIteratorObservable.GetDopeSheet() && !m_host.IsToolInUse());
}
