// Quitting: the system's quit request becomes the application's own decision, which a modal dialog or a
// refusing document holds back; closing the main window without a start page to come back to quits.
#include "AppTestSupport.h"
#include "MainApplication.h"

#include <QCloseEvent>
#include <QDialog>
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

} // namespace quit_test
