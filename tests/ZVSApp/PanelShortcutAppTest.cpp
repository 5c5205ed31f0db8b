// A panel's key shows the panel or brings it forward, and never hides it, in the whole program on the test's
// own X server with a window manager and real keys: Ctrl+6 pressed twice leaves the library shown at its
// size, Ctrl+8 pressed twice the function editor; hidden with its Window-menu item, the library comes back
// with Ctrl+6 at the size it had (or what its dock's other tabs leave it), without widening its dock area
// over the views.
#include "AppTestSupport.h"
#include "GUT_Action.h"
#include "MainApplication.h"
#include "UI_Accelerators.h"
#include "WUI_LayoutManagerInterface.h"
#include "WUI_Window.h"
#include "ZVS_Window.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace panel_shortcut_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_PANEL_SHORTCUT";

QDockWidget* DockOf(ZVSApplication& application, int id)
{
    WUI_Window* const window = application.GetLayoutManager()->GetWindow(id);
    return window ? qobject_cast<QDockWidget*>(window->window()) : nullptr;
}

int CentralWidth(ZVSApplication& application)
{
    auto* const window = qobject_cast<QMainWindow*>(application.GetMainWindow());
    return window && window->centralWidget() ? window->centralWidget()->width() : 0;
}

// Shown and in sight: not hidden, and not a tab behind another of its dock.
bool InSight(QDockWidget* dock)
{
    return dock && dock->isVisible() && !dock->visibleRegion().isEmpty();
}

struct Seen
{
    bool docked = false;
    bool inSightAfterFirst = false;
    bool inSightAfterSecond = false;
    QSize afterFirst;
    QSize afterSecond;
};
} // namespace

TEST(PanelShortcutOnTheDisplay, APanelsKeyPressedTwiceLeavesItShownAtItsSize)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());

    std::vector<int> const ids = {ZVS_Window::kTemplateBrowserWindow, ZVS_Window::kFunctionEditorWindow};
    std::vector<Qt::Key> const keys = {Qt::Key_6, Qt::Key_8};
    std::vector<Seen> seen(ids.size());
    bool hiddenByMenu = false;
    bool backInSight = false;
    QSize beforeHiding;
    QSize shownAgain;
    int centralBefore = 0;
    int centralAfter = 0;
    std::string stage = "waiting for the project";
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            QTimer::singleShot(60000, &application, [&application] { PressQuit(application); });
            auto const settle = [](int ms) -> std::function<void()> { return [ms] { QTest::qWait(ms); }; };
            auto journey = std::make_shared<Journey>();
            QWidget* const main = application.GetMainWindow();
            journey->Then(
                "the project",
                [&application]
                {
                    return application.GetWorkingDoc() && application.GetLayoutManager() &&
                           application.GetMainWindow()->isVisible() &&
                           DockOf(application, ZVS_Window::kTemplateBrowserWindow);
                },
                [main] { main->activateWindow(); });
            journey->Then(
                "the main window active", [main] { return main->isActiveWindow(); }, settle(500));
            for (std::size_t i = 0; i < ids.size(); ++i)
            {
                journey->Then(
                    "first press", [] { return true; },
                    [&, i]
                    {
                        seen[i].docked =
                            DockOf(application, ids[i]) && !DockOf(application, ids[i])->isFloating();
                        input.Tap(keys[i], Qt::ControlModifier);
                    });
                journey->Then(
                    "shown after the first press", [&, i] { return InSight(DockOf(application, ids[i])); },
                    settle(600));
                journey->Then(
                    "second press", [] { return true; },
                    [&, i]
                    {
                        QDockWidget* const dock = DockOf(application, ids[i]);
                        seen[i].inSightAfterFirst = InSight(dock);
                        seen[i].afterFirst = dock->size();
                        input.Tap(keys[i], Qt::ControlModifier);
                        QTest::qWait(800);
                        seen[i].inSightAfterSecond = InSight(dock);
                        seen[i].afterSecond = dock->size();
                    });
            }
            journey->Then(
                "hidden from the Window menu", [] { return true; },
                [&]
                {
                    QDockWidget* const dock = DockOf(application, ZVS_Window::kTemplateBrowserWindow);
                    input.Tap(Qt::Key_6, Qt::ControlModifier);
                    QTest::qWait(500);
                    beforeHiding = dock->size();
                    centralBefore = CentralWidth(application);
                    if (GUT_Action* const item = application.GetAccelerators().GetAction(
                            QStringLiteral("TemplateBrowserWindowShowHide")))
                        item->GetQAction()->trigger();
                    QTest::qWait(500);
                    hiddenByMenu = dock->isHidden();
                    application.GetMainWindow()->activateWindow();
                });
            journey->Then(
                "shown again", [main] { return main->isActiveWindow(); },
                [&] { input.Tap(Qt::Key_6, Qt::ControlModifier); });
            journey->Then(
                "measured",
                [&application] { return InSight(DockOf(application, ZVS_Window::kTemplateBrowserWindow)); },
                [&]
                {
                    QTest::qWait(800);
                    QDockWidget* const dock = DockOf(application, ZVS_Window::kTemplateBrowserWindow);
                    backInSight = InSight(dock);
                    shownAgain = dock->size();
                    centralAfter = CentralWidth(application);
                    stage = "quitting";
                    PressQuit(application);
                });
            journey->Start();
            QTimer::singleShot(59000, &application,
                               [&stage, journey]
                               {
                                   if (stage != "quitting")
                                       stage = journey->Stage();
                                   journey->Stop();
                               });
        });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(stage, "quitting");
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        std::string const name = i == 0 ? "library (Ctrl+6)" : "function editor (Ctrl+8)";
        EXPECT_TRUE(seen[i].inSightAfterFirst) << name;
        EXPECT_TRUE(seen[i].inSightAfterSecond) << name << ": the second press hid it";
        EXPECT_LE(std::abs(seen[i].afterSecond.width() - seen[i].afterFirst.width()), 2) << name;
        EXPECT_LE(std::abs(seen[i].afterSecond.height() - seen[i].afterFirst.height()), 2) << name;
    }
    EXPECT_TRUE(hiddenByMenu) << "the Window-menu item still hides the panel";
    EXPECT_TRUE(backInSight);
    if (seen[0].docked)
    {
        // Back at the size it had, or at what the other tabs of its dock leave it: never wider, never smaller
        // than it can be used at, and the views keep their room.
        QSize const least = WUI_Window::GetWindowMinSizeHint(ZVS_Window::kTemplateBrowserWindow);
        EXPECT_LE(shownAgain.width(), beforeHiding.width() + 8)
            << shownAgain.width() << " was " << beforeHiding.width();
        EXPECT_GE(shownAgain.width(), least.width()) << shownAgain.width();
        EXPECT_LE(std::abs(shownAgain.height() - beforeHiding.height()), 8)
            << shownAgain.height() << " was " << beforeHiding.height();
        EXPECT_GE(centralAfter, centralBefore - 8) << "the central views were squeezed";
    }
}

TEST(PanelShortcut, OnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "PanelShortcutOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace panel_shortcut_app_test
