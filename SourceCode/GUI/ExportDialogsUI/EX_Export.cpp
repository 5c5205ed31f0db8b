#include "EX_Export.h"

#include "AS_SceneExportIterator.h"
#include "CAnimationSetObj.h"
#include "EX_FlashExporter.h"
#include "EX_FlashSettingsDialog.h"
#include "EX_QuickTimeExporter.h"
#include "ExportDialogsTr.h"
#include "GUT_ProgressWnd.h"
#include "PL_FileSpec.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_MessageHandler.h"
#include "UT_Size.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QString>

#include <exception>
#include <memory>

namespace
{
EX_Export::Application* g_application = nullptr;

// The progress window as the exporters see it. Exporters of images advance it once per rendered line, and a
// modal progress window runs the event loop and repaints at each new value: the window is brought up to
// date a few dozen times a second instead, which is what the user can see anyway.
class PacedProgress : public UT_Progress
{
public:
    explicit PacedProgress(GUT_ProgressWnd& window) : m_window(window) { m_clock.start(); }

    void SetRange(unsigned lower, unsigned upper, unsigned step) override
    {
        m_window.SetRange(lower, upper, step);
        m_pos = lower;
        m_step = step;
    }
    unsigned GetLower() const override { return m_window.GetLower(); }
    unsigned GetUpper() const override { return m_window.GetUpper(); }
    unsigned GetStep() const override { return m_step; }
    void NextStep() override
    {
        m_pos += m_step;
        Update(false);
    }
    bool Cancelled() const override { return m_window.Cancelled(); }
    void SetPos(unsigned pos) override
    {
        m_pos = pos;
        Update(false);
    }
    unsigned GetPos() const override { return m_pos; }
    void PeekAndPump() override { Update(false); }
    void SetMsg(UT_String const& message) override { m_window.SetMsg(message); }
    void setCaption(UT_String const& caption) override { m_window.setCaption(caption); }
    void Show() override
    {
        m_window.Show();
        Update(true);
    }
    void Hide() override { m_window.Hide(); }

private:
    void Update(bool now)
    {
        static constexpr qint64 kIntervalMs = 40;
        if (!now && m_clock.elapsed() < kIntervalMs)
            return;
        m_clock.restart();
        m_window.SetPos(m_pos);
        m_window.PeekAndPump();
    }

    GUT_ProgressWnd& m_window;
    QElapsedTimer m_clock;
    unsigned m_pos = 0;
    unsigned m_step = 1;
};
} // namespace

void EX_Export::SetApplication(Application* application)
{
    g_application = application;
}

EX_Export::Application* EX_Export::GetApplication()
{
    return g_application;
}

bool EX_Export::IsFlashExporter(EX_ExporterBase const* exporter)
{
    return dynamic_cast<EX_FlashExporter const*>(exporter) != nullptr;
}

bool EX_Export::PrepareFixedSizeMovie(EX_ExporterBase* exporter, EX_ExportDialogInterface* dialog,
                                      PL_FileSpec const& file, AS_SceneExportIterator const& iterator,
                                      VL_DrawingView* view, bool& prepared)
{
    auto* const movie = dynamic_cast<EX_QuickTimeExporter*>(exporter);
    if (!movie || !UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::QuickTimeFixedSize))
        return false;
    UT_Size const size(UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::QuickTimeWidth),
                       UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::QuickTimeHeight));
    prepared = movie->PrepareExport(dialog->GetFormat(), file, iterator, view, dialog->GetExporterSettings(),
                                    dialog->GetPostExportationOp(), dialog->GetVideoType(), size);
    return true;
}

UT_String EX_Export::CheckYouTube(int total, unsigned fps, std::uint32_t size)
{
    double const duration = fps ? static_cast<double>(total) / fps : 0.0;
    int const seconds = static_cast<int>(duration + 0.5);
    if (size > EX_ExporterBase::YouTubeMovieSize)
        return UT_FormatMessage(
            ExportDialogsTr::EX_Export::tr(
                "Your movie file is too large for YouTube. The limit is 1GB in size.  Your "
                "movie is currently %1 MB.\n[E1082]")
                .replace(QStringLiteral("%1"), QString::number(size / 1000000u)));
    if (duration > EX_ExporterBase::YouTubeMovieDuration)
        return UT_String(
            ExportDialogsTr::EX_Export::tr(
                "Your movie is too long for YouTube. The limit is 10 minutes long.  Your movie is "
                "%1 min, %2 s long.\n[E1083]")
                .arg(seconds / 60)
                .arg(seconds % 60));
    if (duration < 5)
        return UT_String(
            ExportDialogsTr::EX_Export::tr(
                "Your movie is too short for YouTube. The minimum is 5 seconds long.  Your movie is "
                "%1 seconds long.\n[E1084]")
                .arg(seconds));
    return UT_String();
}

UT_String EX_Export::CheckFacebook(int total, unsigned fps)
{
    if (fps == 0)
        return UT_String();
    double const duration = static_cast<double>(total) / fps;
    QString const frames = QString::number(static_cast<double>(total), 'g', 6);
    if (fps <= 5)
    {
        if (duration < 10)
            return UT_String(
                ExportDialogsTr::EX_Export::tr(
                    "Your movie is too short. At this frame rate it has to be at least 10 frames "
                    "long.  Your movie is %1 frames long.\n[E1085]")
                    .arg(frames));
    }
    else if (fps <= 11)
    {
        if (duration < 6)
            return UT_String(
                ExportDialogsTr::EX_Export::tr(
                    "Your movie is too short. At this frame rate it has to be at least 36 frames "
                    "long.  Your movie is %1 frames long.\n[E1086]")
                    .arg(frames));
    }
    else if (duration < (fps <= 23 ? 4 : 2))
        return UT_String(ExportDialogsTr::EX_Export::tr(
                             "Your movie is too short. At this frame rate it has to be at least 48 frames "
                             "long.  Your movie is %1 frames long.\n[E1087]")
                             .arg(frames));
    return UT_String();
}

void EX_Export::ExecuteExport(AS_SceneExportIterator const& iterator, EX_ExportDialogInterface* dialog,
                              QWidget* parent, CAnimationSetObj* project, VL_DrawingView* view,
                              PL_FileSpec& file, bool& launchPlayer, UT_String& report,
                              EX_WebExporter*& webExporter)
{
    UT_SharedPtr<EX_ExporterBase> exporter = dialog->GetExporter();
    // A dialog whose format matched no exporter leaves nothing to prepare.
    if (!exporter)
        return;
    bool const flash = IsFlashExporter(exporter.get());
    bool prepared = false;
    try
    {
        if (!PrepareFixedSizeMovie(exporter.get(), dialog, file, iterator, view, prepared))
        {
            // The settings window of the Flash exporter; the other exporters do not use it.
            EX_FlashSettingsDialog settingsWindow(parent);
            prepared = exporter->PrepareExport(dialog->GetFormat(), file, iterator, view,
                                               dialog->GetExporterSettings(), &settingsWindow,
                                               dialog->GetPostExportationOp(), dialog->GetVideoType());
        }
    }
    catch (...)
    {
        // The exporter reports what it can of its own failures; anything that still escapes is unknown.
        UT_ErrorMessage(UT_String(ExportDialogsTr::EX_Export::tr("Unknown error.\n[E1236]")));
        prepared = false;
    }
    if (!prepared)
        return;

    UT_String* const reportTarget = dialog->GetLaunchPlayer() ? &report : nullptr;
    int const total = dialog->GetVideoType() == EX_ExporterBase::PanningVideo
                          ? UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::PanningFrames)
                          : iterator.GetTotalNbOfFrames();

    auto window = std::make_unique<GUT_ProgressWnd>(parent, nullptr, true);
    auto progress = std::make_unique<PacedProgress>(*window);
    progress->setCaption(UT_String(ExportDialogsTr::EX_Export::tr("Exporting")));
    unsigned const frames = static_cast<unsigned>(std::max(0, total));
    if (flash)
    {
        progress->SetMsg(UT_String(ExportDialogsTr::EX_Export::tr("Exporting and compositing Images...")));
        progress->SetRange(0, frames, 1);
    }
    else
    {
        unsigned const height = project ? static_cast<unsigned>(std::max(0, project->GetCameraHeight())) : 0;
        progress->SetRange(0, height * frames, 1);
    }
    progress->SetPos(0);
    progress->Show();
    progress->PeekAndPump();

    bool done = false;
    try
    {
        done = exporter->DoExport(progress.get(), reportTarget, dialog->GetPostExportationOp(),
                                  dialog->GetVideoType(), dialog->GetAuthor(), dialog->GetTitle());
        if (!done)
            done = exporter->DoExport(progress.get(), reportTarget, dialog->GetPostExportationOp(),
                                      dialog->GetVideoType());
    }
    catch (...)
    {
        progress->Hide();
        UT_ErrorMessage(UT_String(ExportDialogsTr::EX_Export::tr("Unknown error.\n[E1236]")));
        done = false;
    }
    if (!done)
    {
        progress->Hide();
        launchPlayer = false;
        return;
    }

    if (flash && (!reportTarget || reportTarget->empty()))
    {
        progress->Hide();
        UT_MessageBox(UT_MessageHandler::eInfo,
                      UT_String(ExportDialogsTr::EX_Export::tr("Flash Export Complete")),
                      UT_String(ExportDialogsTr::EX_Export::tr(
                          "Your export was successful.\nYou can now open the SWF file in a Flash player.")));
        launchPlayer = false;
    }
    else
        launchPlayer = dialog->GetLaunchPlayer();

    int const operations = dialog->GetPostExportationOp();
    unsigned const fps = project ? static_cast<unsigned>(project->GetFrameRate()) : 0;
    if (operations & EX_ExporterBase::PostExportYouTube)
    {
        UT_String const warning = CheckYouTube(total, fps, file.GetFileLength());
        if (!warning.empty())
            UT_WarningMessage(warning);
        else
        {
            progress->Hide();
            webExporter = NewUploader(EX_ExporterBase::PostExportYouTube, file,
                                      fps ? static_cast<double>(total) / fps : 0.0);
        }
    }
    if (operations & EX_ExporterBase::PostExportFacebook)
    {
        progress->Hide();
        UT_String const warning = CheckFacebook(total, fps);
        if (!warning.empty())
            UT_WarningMessage(warning);
        else
            webExporter = NewUploader(EX_ExporterBase::PostExportFacebook, file,
                                      fps ? static_cast<double>(total) / fps : 0.0);
    }
}

void EX_Export::DoUserExport(CAnimationSetObj* project, VL_DrawingView* view, PL_FileSpec& file,
                             bool& launchPlayer, UT_String& report, QWidget* parent,
                             EX_WebExporter*& webExporter)
{
    file.IFileSpec();
    launchPlayer = false;
    report.clear();
    if (!g_application)
        return;
    ExporterList list;
    g_application->GetExporterList(list);
    std::unique_ptr<EX_ExportDialogInterface> dialog(
        g_application->CreateExportDialog(list, project, parent));
    if (!dialog)
        return;
    dialog->Show();
    dialog->SetResult(3);
    for (;;)
    {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        int const result = dialog->GetResult();
        if (result == 0 || (result != 1 && dialog->IsHidden()))
            break;
        if (result != 1)
            continue;
        AS_SceneExportIterator iterator;
        dialog->GetFileSpec(file);
        dialog->GetIterator(iterator);
        if (iterator.GetTotalNbOfFrames() == 0)
        {
            UT_InfoMessage(UT_String(ExportDialogsTr::EX_Export::tr("No frame to export.\n[E1081]")));
            break;
        }
        if (!dialog->FileAccessChecked() && file.TestAccess(false) == 0)
        {
            UT_String const question = UT_FormatMessage(
                ExportDialogsTr::EX_Export::tr("%1$S already exists.  Do you want to replace it?"),
                file.GetName(true));
            if (UT_MessageBox(UT_MessageHandler::eInfo, UT_String(ExportDialogsTr::EX_Export::tr("Save As")),
                              question, UT_String(ExportDialogsTr::EX_Export::tr("Yes")),
                              UT_String(ExportDialogsTr::EX_Export::tr("No"))) != 1)
            {
                dialog->Show();
                dialog->SetResult(3);
                continue;
            }
        }
        ExecuteExport(iterator, dialog.get(), parent, project, view, file, launchPlayer, report, webExporter);
        break;
    }
    dialog.reset();
    list.clear();
}
