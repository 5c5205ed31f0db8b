// The application's export, print and preview commands, over the product's export services.
#include "CInteractivePlaybackControl.h"
#include "GUT_CmdUI.h"
#include "GUT_ProgressWnd.h"
#include "MainApplication.h"
#include "ZVS_StatusBar.h"
#include "ZVS_TimelinePanel.h"

#include <QLabel>

// The export commands' view of the application.
class MainApplication::ExportHost : public ZVS_ExportCommands::Host
{
public:
    explicit ExportHost(MainApplication& application) : m_application(application) {}
    WUI_DocumentInterface* GetWorkingDoc() const override { return m_application.GetWorkingDoc(); }
    // The drawing editor comes with the editors; until then exporters use the default view settings.
    VL_View const* GetDrawingView() const override { return nullptr; }
    QWidget* GetMainWindow() const override { return m_application.GetMainWindow(); }
    // The drawing tools come with the tool managers; until then no tool is ever in use.
    bool IsToolInUse() const override { return false; }
    void ShowURL(UT_String const& url, bool localFile) override { m_application.ShowURL(url, localFile); }
    void ShowStatus(UT_String const& text) override { m_application.ShowStatusBarHint(text); }
    UT_Progress* MakeProgress(UT_String const& caption) override
    {
        auto* progress = new GUT_ProgressWnd(m_application.GetMainWindow(), "exportProgress", true);
        progress->setCaption(caption);
        return progress;
    }

private:
    MainApplication& m_application;
};

ZVS_ExportCommands& MainApplication::GetExportCommands()
{
    if (!m_export)
    {
        m_exportHost = std::make_shared<ExportHost>(*this);
        m_export = std::make_unique<ZVS_ExportCommands>(*m_exportHost, GetExportServices());
    }
    return *m_export;
}

void MainApplication::PlayWithQuickTime(AS_SceneExportIterator const& frames)
{
    GetExportCommands().PlayWithQuickTime(frames);
}

PL_FileSpec MainApplication::ExportWithQuickTime(int fileType, QString const& extension)
{
    return GetExportCommands().ExportWithQuickTime(static_cast<unsigned>(fileType), UT_String(extension));
}

void MainApplication::ShowPlayback(PL_FileSpec const& file, UT_String const* title)
{
    GetExportCommands().ShowPlayback(file, title);
}

void MainApplication::OnAppExport()
{
    GetExportCommands().AppExport(GetMainWindow());
}

void MainApplication::OnAppExportPrintComicStrip()
{
    // A comic strip is printed: the printer export, whose layouts put several drawings on a page, not the
    // movie export its name never promised.
    GetExportCommands().PrinterExport();
}

void MainApplication::OnSnapshotExport()
{
    GetExportCommands().SnapshotExport();
}

void MainApplication::OnJpgExport()
{
    GetExportCommands().JpgExport();
}

void MainApplication::OnPdfDrawingExport()
{
    GetExportCommands().PdfDrawingExport();
}

void MainApplication::OnPrinterExport()
{
    GetExportCommands().PrinterExport();
}

void MainApplication::OnPrintCurrentFrame()
{
    GetExportCommands().PrinterExport();
}

void MainApplication::OnDefaultPrintCurrentFrame()
{
    GetExportCommands().DefaultPrinterExport();
}

void MainApplication::OnQuickFlashExport()
{
    GetExportCommands().QuickFlashExport();
}

void MainApplication::OnPlayMovie()
{
    GetExportCommands().PlayMovie();
}

void MainApplication::OnDMPlaySceneAll()
{
    GetExportCommands().PlaySceneAll();
}

void MainApplication::OnDMPlaySceneSelection()
{
    GetExportCommands().PlaySceneSelection();
}

void MainApplication::OnSPPlayScene()
{
    GetExportCommands().PlayScenePlanning();
}

void MainApplication::OnFlipLoopPlayStop()
{
    if (CInteractivePlaybackControl* const playback = GetInteractivePlaybackControl())
        playback->OnPlayStop();
}

void MainApplication::OnUpdateFlipLoopPlayStop(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    if (CInteractivePlaybackControl* const playback = GetInteractivePlaybackControl())
    {
        playback->OnUpdatePlayStop(cmdUI);
        // The flip loop keeps its own name beside the Play menu's "Play" and "Stop".
        cmdUI->SetText(UT_String(cmdUI->m_check ? tr("Stop &Flip Loop") : tr("&Flip Loop")));
        // It shares the tool bar's play button with Play, and that button shows the member that is on: were
        // the flip loop on whenever anything plays, Play pressed would turn the button into the loop's.
        cmdUI->SetCheck(false, false);
    }
    else
        cmdUI->SetEnabled(false);
}

void MainApplication::OnPlayForward()
{
    if (CInteractivePlaybackControl* const playback = GetInteractivePlaybackControl())
        playback->OnPlay();
}

void MainApplication::OnPlayStop()
{
    if (CInteractivePlaybackControl* const playback = GetInteractivePlaybackControl())
        playback->OnStop();
}

void MainApplication::OnStopPlayback()
{
    OnPlayStop();
}

void MainApplication::OnUpdatePlayForward(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    CInteractivePlaybackControl* const playback = GetWorkingDoc() ? GetInteractivePlaybackControl() : nullptr;
    if (playback)
        playback->OnUpdatePlay(cmdUI);
    else
        cmdUI->SetEnabled(false);
}

void MainApplication::OnUpdatePlayStop(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    CInteractivePlaybackControl* const playback = GetWorkingDoc() ? GetInteractivePlaybackControl() : nullptr;
    if (playback)
        playback->OnUpdateStop(cmdUI);
    else
        cmdUI->SetEnabled(false);
}

void MainApplication::OnUpdateStopPlayback(GUT_CmdUI* cmdUI)
{
    OnUpdatePlayStop(cmdUI);
}

void MainApplication::OnInteractivePlaybackStart()
{
    if (!GetWorkingDoc())
        return;
    // The playback tells of its start itself (InteractivePlaybackChanged); once it plays, nothing more.
    CInteractivePlaybackControl* const playback = GetInteractivePlaybackControl();
    if (playback && !playback->IsPlaying())
        playback->OnPlay();
}

void MainApplication::OnInteractivePlaybackStop()
{
    if (!GetWorkingDoc())
        return;
    // The playback tells of its stop itself; with nothing playing, the views and the status bar are put as
    // they are then.
    CInteractivePlaybackControl* const playback = GetInteractivePlaybackControl();
    if (playback && playback->IsPlaying())
        playback->OnStop();
    else
        InteractivePlaybackChanged(false);
}

void MainApplication::InteractivePlaybackChanged(bool started)
{
    if (!GetWorkingDoc())
        return;
    UpdateTimelineTitle();
    ZVS_TimelinePlaybackChanged(*this, started);
    TellToolsOfPlayback(started);
    if (ZVS_StatusBar* items = GetStatusBarItems())
    {
        items->GetFirstShortLabel()->setVisible(!started);
        items->GetSecondShortLabel()->setVisible(!started);
        items->GetFrameRateLabel()->setVisible(started);
    }
}

void MainApplication::OnUpdateInteractivePlaybackStart(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(GetWorkingDoc() != nullptr);
}

void MainApplication::OnUpdateInteractivePlaybackStop(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(GetWorkingDoc() != nullptr);
}

void MainApplication::OnUpdatePlayMovie(GUT_CmdUI* cmdUI)
{
    GetExportCommands().UpdatePreview(cmdUI);
}

void MainApplication::OnUpdateSPPlayScene(GUT_CmdUI* cmdUI)
{
    GetExportCommands().UpdatePreview(cmdUI);
}

void MainApplication::OnUpdateDMPlaySceneAll(GUT_CmdUI* cmdUI)
{
    GetExportCommands().UpdatePreview(cmdUI);
}

void MainApplication::OnUpdateSnapshotExport(GUT_CmdUI* cmdUI)
{
    GetExportCommands().UpdateWithDocument(cmdUI);
}

void MainApplication::OnUpdatePrinterExport(GUT_CmdUI* cmdUI)
{
    GetExportCommands().UpdateWithDocument(cmdUI);
}

void MainApplication::OnUpdateAppExport(GUT_CmdUI* cmdUI)
{
    GetExportCommands().UpdateWithScene(cmdUI);
}

void MainApplication::OnUpdatePdfDrawingExport(GUT_CmdUI* cmdUI)
{
    GetExportCommands().UpdateWithScene(cmdUI);
}

void MainApplication::OnUpdatePrintCurrentFrame(GUT_CmdUI* cmdUI)
{
    GetExportCommands().UpdateWithScene(cmdUI);
}

void MainApplication::OnUpdateDefaultPrintCurrentFrame(GUT_CmdUI* cmdUI)
{
    GetExportCommands().UpdateWithScene(cmdUI);
}

void MainApplication::OnUpdateDMPlaySceneSelection(GUT_CmdUI* cmdUI)
{
    GetExportCommands().UpdatePreviewSelection(cmdUI);
}

// The current frame goes out through an exporter of comic pages: without one installed the command could
// only do nothing, so it stays disabled.
void MainApplication::OnUpdateJpgExport(GUT_CmdUI* cmdUI)
{
    GetExportCommands().UpdateJpgExport(cmdUI);
}

// Without the export services this one would be enabled and do nothing; it follows the other commands that
// export the current scene.

void MainApplication::OnUpdateAppExportPrintComicStrip(GUT_CmdUI* cmdUI)
{
    GetExportCommands().UpdateWithScene(cmdUI);
}

void MainApplication::OnUpdateQuickFlashExport(GUT_CmdUI* cmdUI)
{
    GetExportCommands().UpdateQuickFlashExport(cmdUI);
}
