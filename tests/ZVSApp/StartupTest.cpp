// Start-up and shutdown of the whole program: the steps it reports, the main window and its menus, the
// first document action, quitting and what quitting writes.
#include "AppTestSupport.h"
#include "MainApplication.h"
#include "PL_FileSpec.h"
#include "TraceCapture.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <gtest/gtest.h>

namespace startup_test
{

using namespace app_test;

namespace
{
std::vector<QString> MenuBarTitles(MainApplication const& application)
{
    std::vector<QString> titles;
    if (QMenuBar* const bar = application.GetMenuBar())
        for (QAction* const action : bar->actions())
            if (action->menu())
                titles.push_back(action->text());
    return titles;
}

void WriteFile(QString const& path, QByteArray const& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

TEST(Startup, ReportsItsStepsInOrderShowsTheMenusAndQuitsWithCtrlQ)
{
    AppSandbox sandbox;
    QString title;
    std::vector<QString> menus;
    bool finished = false;
    // The start-up steps are traced, in the shell's category.
    test_support::TraceCapture const traces(QStringLiteral("zvs.ShellGUI.debug=true"));
    RunResult const run = RunProgram({},
                                     [&](ZVSApplication& application)
                                     {
                                         finished = application.IsStartupFinished();
                                         // The first document action (the start page) builds the menus; then
                                         // the user quits.
                                         When([&application] { return !application.GetMenus().empty(); },
                                              [&]
                                              {
                                                  title = application.GetMainWindow()->windowTitle();
                                                  menus = MenuBarTitles(application);
                                                  PressQuit(application);
                                              });
                                     });

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(finished);
    std::size_t position = 0;
    for (char const* step : {"Start ManageStartup", "Loaded preferences", "Start Init application",
                             "Finish init application", "Load Actions"})
    {
        std::string const traced = traces.Text().toStdString();
        std::size_t const found = traced.find(step, position);
        ASSERT_NE(found, std::string::npos) << step << " missing or out of order in:\n" << traced;
        position = found;
    }
    EXPECT_EQ(title, UT_Config<UT_ConfigCore>::GetInstance()->BuildProductNameTextForDisplay().ToQString());
    EXPECT_FALSE(title.contains(QStringLiteral(" - ")));
    std::vector<QString> expected;
    for (char const* menu : MainApplication::kMenuTitles)
        expected.push_back(QString::fromUtf8(menu));
    EXPECT_EQ(menus, expected);

    // Quitting wrote the preferences and the shortcuts.
    QString const settings = sandbox.ReadUserSettings();
    EXPECT_TRUE(settings.contains(QStringLiteral("General")));
    EXPECT_TRUE(settings.contains(QStringLiteral("Shortcut")));
}

TEST(Startup, AMalformedActionsFileEndsTheProgramWithMinusOne)
{
    AppSandbox sandbox;
    QDir(sandbox.Folder()).mkpath(QStringLiteral("res"));
    WriteFile(sandbox.Folder() + QStringLiteral("/res/actions.xml"), "<action-def><mode id=\"global\">");
    sandbox.UseResources(sandbox.Folder() + QStringLiteral("/res"));
    bool loopReached = false;
    test_support::TraceCapture const traces(QStringLiteral("zvs.ShellGUI.debug=true"));
    RunResult const run = RunProgram({}, [&](ZVSApplication&) { loopReached = true; });
    EXPECT_EQ(run.exitCode, -1);
    EXPECT_FALSE(loopReached);
    std::string const traced = traces.Text().toStdString();
    EXPECT_NE(traced.find("error while parsing action definition file"), std::string::npos) << traced;
    EXPECT_NE(traced.find("Load Actions"), std::string::npos) << traced;
}

TEST(Startup, TheLayoutArgumentMustBeExactAndTheFirstOtherArgumentIsTheDocument)
{
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 7);
    struct Case
    {
        std::vector<std::string> arguments;
        bool editLayout;
        char const* document; // the file the system hands over, relative to the working folder
    };
    Case const cases[] = {{{"layout"}, true, ""},
                          {{"layout", "walk.zvpd", "run.zvpd"}, true, "walk.zvpd"},
                          {{"layouts"}, false, "layouts"},
                          {{"Layout"}, false, "Layout"},
                          {{}, false, ""}};
    for (Case const& c : cases)
    {
        bool editLayout = !c.editLayout;
        QString document = QStringLiteral("unset");
        RunResult const run = RunProgram(c.arguments,
                                         [&](ZVSApplication& application)
                                         {
                                             editLayout = application.IsEditLayoutMode();
                                             document = application.GetFileToOpen().GetFilePath().ToQString();
                                             // Nothing of these exists: the test is about the arguments, not
                                             // about opening.
                                             application.SetFileToOpen(PL_FileSpec());
                                             QTimer::singleShot(0, &application, &MainApplication::OnQuit);
                                         });
        std::string const label = c.arguments.empty() ? std::string("(none)") : c.arguments.front();
        EXPECT_EQ(run.exitCode, 0) << label;
        EXPECT_EQ(editLayout, c.editLayout) << label;
        QString const expected =
            *c.document ? QDir::current().absoluteFilePath(QString::fromUtf8(c.document)) : QString();
        EXPECT_EQ(document, expected) << label;
    }
}

TEST(Startup, WithoutADocumentActionTheMainWindowStaysEmptyAndNoMenusAreBuilt)
{
    // Start-up choice 7 is none of the five: nothing is posted.
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 7);
    bool menusBuilt = true;
    bool windowShown = false;
    RunResult const run =
        RunProgram({},
                   [&](ZVSApplication& application)
                   {
                       // Two passes of the loop: the posted first action (if any) would have run by then.
                       QTimer::singleShot(0, &application,
                                          [&application, &menusBuilt, &windowShown]
                                          {
                                              QTimer::singleShot(
                                                  0, &application,
                                                  [&application, &menusBuilt, &windowShown]
                                                  {
                                                      menusBuilt = !application.GetMenus().empty();
                                                      windowShown = application.GetMainWindow() &&
                                                                    application.GetMainWindow()->isVisible();
                                                      application.OnQuit();
                                                  });
                                          });
                   });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(menusBuilt);
    EXPECT_TRUE(windowShown);
}

TEST(Menus, MissingMenusAreSkippedSubmenusAreSearchedAndRebuildsKeepOneOfEach)
{
    AppSandbox sandbox;
    QDir(sandbox.Folder()).mkpath(QStringLiteral("res"));
    QString const resources = sandbox.Folder() + QStringLiteral("/res");
    QFile::copy(QStringLiteral(ZVS_SOURCE_DIR "/Resources/actions.xml"),
                resources + QStringLiteral("/actions.xml"));
    // No "Goodies"; "Language" inside "&Edit"; "&Help" before "&File" in the file.
    WriteFile(resources + QStringLiteral("/default_menu_bar.xml"),
              "<menu-def>"
              "<menu text=\"&amp;Help\"><element action=\"appQuit\"/></menu>"
              "<menu text=\"&amp;File\"><element action=\"fileNew\"/><menu text=\"Open &amp;Recent\"/></menu>"
              "<menu text=\"&amp;Edit\"><menu text=\"Language\"/></menu>"
              "<menu text=\"Not a menu bar title\"><element action=\"fileOpen\"/></menu>"
              "</menu-def>");
    sandbox.UseResources(resources);
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 7);

    std::vector<QString> menus;
    int handlers = -1;
    bool languageBound = false;
    int recentLists = -1;
    RunResult const run = RunProgram({},
                                     [&](ZVSApplication& application)
                                     {
                                         application.BuildMenus();
                                         application.BuildMenus();
                                         menus = MenuBarTitles(application);
                                         handlers = MainApplication::SpecialMenuHandlerCount();
                                         languageBound = MainApplication::HasSpecialMenuHandler(5);
                                         recentLists = 0;
                                         for (QObject* const child : application.children())
                                             if (child->inherits("ZVS_RecentFileList"))
                                                 ++recentLists;
                                         QTimer::singleShot(0, &application, &MainApplication::OnQuit);
                                     });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(menus, (std::vector<QString>{QStringLiteral("&File"), QStringLiteral("&Edit"),
                                           QStringLiteral("&Help")}));
    // Only the language menu of the four self-filling ones exists, found inside "&Edit".
    EXPECT_EQ(handlers, 1);
    EXPECT_TRUE(languageBound);
    EXPECT_EQ(recentLists, 1);
}

} // namespace startup_test
