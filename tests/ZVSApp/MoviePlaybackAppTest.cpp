// The playback window from the running program: the export commands' preview hands a movie to the export
// services, which open the window in one call; the form finds the movie frame class start-up registered, the
// window belongs to the main window, plays at once and returns when it is closed.
#include "AppTestSupport.h"
#include "MMX_QuickTimePlaybackDlg.h"
#include "MMX_QuickTimeWnd.h"
#include "MMX_SoundOutput.h"
#include "PL_FileSpec.h"
#include "QT_Exception.h"
#include "UT_String.h"
#include "WUI_DocumentInterface.h"
#include "ZVS_ExportCommands.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace movie_playback_app_test
{
using namespace app_test;

namespace
{
// Only the movie player is real.
class Playing : public ZVS_ExportCommands::Services
{
public:
    void DoUserExport(ZVS_ExportCommands::Context const&, PL_FileSpec&, bool&, UT_String&) override {}
    void DoSnapshotExport(ZVS_ExportCommands::Context const&, PL_FileSpec&, UT_String&) override {}
    void DoJpgExport(ZVS_ExportCommands::Context const&, PL_FileSpec&) override {}
    void DoPdfExport(ZVS_ExportCommands::Context const&, PL_FileSpec&, bool&, UT_String&) override {}
    void DoPrinterExport(ZVS_ExportCommands::Context const&, UT_String&) override {}
    void DoDefaultPrinterExport(ZVS_ExportCommands::Context const&, UT_String&) override {}
    bool PrepareMovie(ZVS_ExportCommands::Context const&, unsigned, PL_FileSpec const&,
                      AS_SceneExportIterator const&) override
    {
        return false;
    }
    bool WriteMovie(UT_Progress*) override { return false; }
    PL_FileSpec GetFlashPreviewFile() override { return PL_FileSpec(); }
    bool PrepareFlash(ZVS_ExportCommands::Context const&, PL_FileSpec const&,
                      AS_SceneExportIterator const&) override
    {
        return false;
    }
    bool WriteFlash(UT_Progress*, UT_String&) override { return false; }
    int PlayMovie(PL_FileSpec const& file, UT_String const* title, QWidget* parent) override
    {
        ++m_plays;
        MMX_QuickTimePlaybackDlg::DoPlayBack(file, true, true, title, parent);
        return 0;
    }
    UT_String PrepareFlashPlayback(PL_FileSpec const&, UT_String const*) override { return UT_String(); }

    int m_plays = 0;
};
} // namespace

TEST(MoviePlaybackApp, ThePreviewOpensThePlaybackWindowOverTheMainWindowAndReturnsWhenItCloses)
{
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QProcess ffmpeg;
    ffmpeg.setWorkingDirectory(sandbox.Folder());
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=24:duration=1", "-c:v",
                  "qtrle", "clip.mov"});
    ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0);
    PL_FileSpec const movie(UT_String(sandbox.Folder() + QStringLiteral("/clip.mov")));
    // No sound device here.
    MMX_SoundOutput::SetFactoryForTesting([]() -> std::unique_ptr<MMX_SoundOutput>
                                          { throw QT_Exception(QT_Exception::kNilPointer); });

    Playing playing;
    bool frameMade = false;
    bool playedAtOnce = false;
    bool overMainWindow = false;
    bool returned = false;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            QTimer::singleShot(60000, &application, [] { QCoreApplication::exit(99); });
            application.GetExportCommands().SetServices(&playing);
            When([&application] { return application.GetWorkingDoc() != nullptr; },
                 [&]
                 {
                     When(
                         []
                         {
                             auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                             return dialog && dialog->findChild<MMX_QuickTimeWnd*>() != nullptr;
                         },
                         [&]
                         {
                             QPointer<QDialog> const dialog =
                                 qobject_cast<QDialog*>(QApplication::activeModalWidget());
                             frameMade = dialog->findChild<MMX_QuickTimeWnd*>(
                                             QStringLiteral("m_quickTimeView")) != nullptr;
                             overMainWindow = dialog->parentWidget() == application.GetMainWindow();
                             When(
                                 [dialog]
                                 {
                                     auto* button = dialog ? dialog->findChild<QToolButton*>(
                                                                 QStringLiteral("m_btnPlayStop"))
                                                           : nullptr;
                                     return button && button->isChecked();
                                 },
                                 [&, dialog]
                                 {
                                     playedAtOnce = true;
                                     if (dialog)
                                         dialog->reject();
                                 });
                         });
                     QTimer::singleShot(0, &application,
                                        [&]
                                        {
                                            UT_String const title(QStringLiteral("Scene 1"));
                                            application.GetExportCommands().ShowPlayback(movie, &title);
                                            returned = true;
                                            application.GetExportCommands().SetServices(nullptr);
                                            PressQuit(application);
                                        });
                 });
        });
    MMX_SoundOutput::SetFactoryForTesting(nullptr);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(playing.m_plays, 1);
    EXPECT_TRUE(frameMade);
    EXPECT_TRUE(overMainWindow);
    EXPECT_TRUE(playedAtOnce);
    EXPECT_TRUE(returned);
}

} // namespace movie_playback_app_test
