// Quitting: the system's quit request becomes the application's own decision, which a modal dialog or a
// refusing document holds back; closing the main window without a start page to come back to quits.
#include "AppTestSupport.h"
#include "MainApplication.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UserSettings.h"
#include "ZVSMain.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace quit_test
{

using namespace app_test;

namespace
{
// Ends a run that would otherwise never end, with an exit code no test expects.
void Watchdog(ZVSApplication& application)
{
    QTimer::singleShot(60000, &application, [] { QCoreApplication::exit(99); });
}
} // namespace

TEST(Quit, TheSystemsQuitRequestIsIgnoredThenDecidedByTheApplication)
{
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 7);
    bool accepted = true;
    RunResult const run =
        RunProgram({},
                   [&](ZVSApplication& application)
                   {
                       Watchdog(application);
                       QTimer::singleShot(0, &application,
                                          [&application, &accepted]
                                          {
                                              QCloseEvent request;
                                              request.setAccepted(true);
                                              QCoreApplication::sendEvent(&application, &request);
                                              accepted = request.isAccepted();
                                          });
                   });
    EXPECT_FALSE(accepted);
    // The posted decision, with no document to refuse, quits normally.
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST(Quit, NothingHappensWhileAModalDialogIsUp)
{
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 7);
    bool runningAfterRefusedQuit = false;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            Watchdog(application);
            QTimer::singleShot(0, &application,
                               [&application, &runningAfterRefusedQuit]
                               {
                                   QDialog dialog(application.GetMainWindow());
                                   When([&dialog] { return QApplication::activeModalWidget() == &dialog; },
                                        [&application, &dialog]
                                        {
                                            application.OnQuit(); // refused: the dialog is up
                                            dialog.accept();
                                        });
                                   dialog.exec();
                                   // Still running: the loop of the dialog ended, not the application's.
                                   runningAfterRefusedQuit = true;
                                   PressQuit(application);
                               });
        });
    EXPECT_TRUE(runningAfterRefusedQuit);
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST(Quit, ClosingTheMainWindowWithoutADocumentQuits)
{
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 7);
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            Watchdog(application);
            QTimer::singleShot(0, &application, [&application] { application.GetMainWindow()->close(); });
        });
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

// The program itself, as a user starts it: Ctrl+Q over a new project ends its process soon after the goodbye
// message, with everything the program keeps written. Its process ends without the rest of the teardown
// once that is written; the tests above run the program inside their own process, destroyed whole.
TEST(Quit, TheProgramsProcessEndsAfterCtrlQWithWhatItKeepsWrittenOnTheDisplay)
{
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Its settings as a user's would be, with a new project at start and no message server to ask.
    if (!UT_Config<UT_ConfigCore>::GetInstance())
        ZVSRegisterConfigurations();
    QString const settings = home.filePath(QStringLiteral(".config/Zorvane Animation/")) +
                             UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::ApplicationName).ToQString() +
                             QStringLiteral(".conf");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settings).path()));
    {
        AppSandbox sandbox;
        sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
        ASSERT_TRUE(QFile::copy(sandbox.UserSettingsFile(), settings));
    }
    QByteArray const before = [&settings]
    {
        QFile file(settings);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(before.contains("ShortcutBin")) << "the shortcuts are not written before the program ends";

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    server.PrepareChild(environment);
    environment.remove(QStringLiteral("ZVS_TEST_ON_XVFB"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    environment.insert(QStringLiteral("TMPDIR"), home.path());
    environment.insert(QStringLiteral("JACK_NO_START_SERVER"), QStringLiteral("1"));
    environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + home.filePath("no-pulse"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(ZVS_PROGRAM_DIR "/Zorvane Studio"), {});
    ASSERT_TRUE(program.waitForStarted(kStateWaitMs)) << program.errorString().toStdString();

    test_support::ZvsXInput input(server.Display());
    ASSERT_TRUE(input.Connected());
    auto const projectWindow = [&input, &program]() -> unsigned long
    {
        for (test_support::ZvsXInput::ShownWindow const& window : input.ShownWindowsOf(program.processId()))
            if (window.title.find("Untitled") != std::string::npos)
                return window.id;
        return 0;
    };
    QDeadlineTimer const shown(kStateWaitMs);
    unsigned long window = 0;
    while (!(window = projectWindow()) && !shown.hasExpired() && program.state() == QProcess::Running)
        QThread::msleep(50);
    ASSERT_NE(window, 0u) << "the new project's window never showed\n" << program.readAll().toStdString();
    // The key goes to the window once the window manager has given it the focus.
    QDeadlineTimer const focused(kStateWaitMs);
    for (int looks = 0; input.FocusWindow() != window && !focused.hasExpired(); ++looks)
    {
        if (looks % 20 == 0)
            input.BringToFront(window);
        QThread::msleep(50);
    }
    ASSERT_EQ(input.FocusWindow(), window) << "the project's window never had the focus";
    input.Tap(Qt::Key_Q, Qt::ControlModifier);
    input.Sync();
    ASSERT_TRUE(program.waitForFinished(kStateWaitMs)) << "the program did not end after Ctrl+Q";
    std::string const output = program.readAll().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(program.exitCode(), 0) << output;

    // What the program keeps at quitting is on the disk: its shortcuts and its main window's place.
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray const after = file.readAll();
    EXPECT_TRUE(after.contains("ShortcutBin")) << "the shortcuts were not written";
    EXPECT_TRUE(after.contains("UserPosition")) << "the main window's place was not written";
}

} // namespace quit_test
