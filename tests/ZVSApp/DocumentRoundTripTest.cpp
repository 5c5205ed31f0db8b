// The user's round trip through the application's own document commands: a new project at start-up, Save
// As, Close, Open, the recent files and a relaunch that names the project.
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "MainApplication.h"
#include "ScopedTempRoot.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "WUI_DocumentInterface.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

namespace document_round_trip_test
{

using namespace app_test;

namespace
{
// Answers the next file dialog, once it is the active modal widget, with a name typed into it.
QByteArray ReadAll(QString const& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString ProductTitle()
{
    return UT_Config<UT_ConfigCore>::GetInstance()->BuildProductNameTextForDisplay().ToQString();
}
} // namespace

TEST(DocumentCommands, NewSaveAsCloseOpenRecentAndRelaunch)
{
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QString const base = sandbox.Folder() + QStringLiteral("/x");
    QString const projectFile = base + QStringLiteral(".zvpd/x.zvp");
    std::optional<test_support::ScopedTempRoot> temp;

    bool savedAs = false;
    QByteArray savedBytes;
    QString titleAfterOpen;
    QString titleWhileClosed = QStringLiteral("unset");
    RunResult const first = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            temp.emplace();
            // Start-up choice 4 makes a new default project.
            When([&application] { return application.GetWorkingDoc() != nullptr; },
                 [&]
                 {
                     AnswerFileDialog(base);
                     savedAs = application.GetWorkingDoc()->saveAs();
                     savedBytes = ReadAll(projectFile);
                     application.OnFileClose();
                     When([&application] { return application.GetWorkingDoc() == nullptr; },
                          [&]
                          {
                              titleWhileClosed = application.GetMainWindow()->windowTitle();
                              AnswerFileDialog(projectFile);
                              application.OnFileOpen();
                              When([&application] { return application.GetWorkingDoc() != nullptr; },
                                   [&]
                                   {
                                       titleAfterOpen = application.GetMainWindow()->windowTitle();
                                       PressQuit(application);
                                   });
                          });
                 });
        });
    temp.reset();

    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_TRUE(savedAs);
    EXPECT_FALSE(savedBytes.isEmpty()) << projectFile.toStdString();
    EXPECT_EQ(titleWhileClosed, ProductTitle());
    EXPECT_EQ(titleAfterOpen, ProductTitle() + QStringLiteral(" - x"));
    // Opening and quitting changed nothing on disk.
    EXPECT_EQ(ReadAll(projectFile), savedBytes);
    // The recent files name the project first.
    EXPECT_EQ(sandbox.ReadPathPreference(QStringLiteral("Recent Files List"), QStringLiteral("File0")),
              projectFile);

    // A relaunch naming the project folder opens it instead of making a new project.
    QString titleOnRelaunch;
    RunResult const second =
        RunProgram({(base + QStringLiteral(".zvpd")).toStdString()},
                   [&](ZVSApplication& application)
                   {
                       temp.emplace();
                       When([&application] { return application.GetWorkingDoc() != nullptr; },
                            [&]
                            {
                                titleOnRelaunch = application.GetMainWindow()->windowTitle();
                                PressQuit(application);
                            });
                   });
    temp.reset();
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(titleOnRelaunch, ProductTitle() + QStringLiteral(" - x"));
}

} // namespace document_round_trip_test
