// A docked view hidden and shown again with its shortcut gets its room back, in the whole program on the
// test's own X server with a window manager and real keys: the top view and the side view are hidden with
// their Window-menu items and shown again with their keys (Ctrl+3, Ctrl+4), and each then takes across its
// dock area at least the share of the main window that the default docking layout gives it (at most half the
// window, so the central view keeps room), and has room along it to draw in - not the sliver a hidden dock
// keeps.
#include "AppTestSupport.h"
#include "GUT_Action.h"
#include "MainApplication.h"
#include "UI_Accelerators.h"
#include "WUI_Layout.h"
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
#include <QTimer>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dock_room_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_DOCK_ROOM";
// What a view along its dock area needs at the least to show anything of the scene.
constexpr int kLeastAlong = 120;

struct Room
{
    std::string name;
    bool docked = false;
    bool shownAgain = false;
    int across = 0;         // the dock's size across its area, after it is shown again
    int along = 0;          // and along it
    int expectedAcross = 0; // the default layout's share, at most half the main window
};

QDockWidget* DockOf(WUI_LayoutManagerInterface& manager, int id)
{
    WUI_Window* const window = manager.GetWindow(id);
    return window ? qobject_cast<QDockWidget*>(window->window()) : nullptr;
}

bool IsSide(QMainWindow const& main, QDockWidget* dock)
{
    Qt::DockWidgetArea const area = main.dockWidgetArea(dock);
    return area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
}

} // namespace

TEST(DockRoomOnTheDisplay, AViewHiddenAndShownAgainGetsItsRoom)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());

    int const console = ::dup(STDOUT_FILENO);
    std::string stage = "waiting for the project";
    bool docking = false;
    std::vector<Room> rooms = {{"Top View"}, {"Side View"}};
    std::vector<int> const ids = {ZVS_Window::kTopViewWindow, ZVS_Window::kSideViewWindow};
    std::vector<Qt::Key> const keys = {Qt::Key_3, Qt::Key_4};
    std::vector<QString> const menuItems = {QStringLiteral("TopViewWindowShowHide"),
                                            QStringLiteral("SideViewWindowShowHide")};
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            QTimer::singleShot(60000, &application,
                               [&stage, console]
                               {
                                   std::string const text = "stopped while " + stage + "\n";
                                   if (::write(console, text.data(), text.size()) < 0)
                                       std::_Exit(97);
                                   std::_Exit(98);
                               });
            // Taps the view's shortcut in the main window until the dock is shown or hidden as wanted (a tab
            // behind another of its dock counts as shown; it comes forward at the first tap and hides at the
            // next). Each tap is waited for before the state is read, so that two never cross.
            auto toggleUntil =
                std::make_shared<std::function<void(std::size_t, bool, std::function<void()>)>>();
            *toggleUntil = [&, toggleUntil](std::size_t index, bool shown, std::function<void()> next)
            {
                WUI_LayoutManagerInterface& manager = *application.GetLayoutManager();
                QDockWidget* const dock = DockOf(manager, ids[index]);
                QWidget* const main = application.GetMainWindow();
                main->activateWindow();
                When([main] { return main->isActiveWindow(); },
                     [&, index, shown, next, dock, toggleUntil]
                     {
                         stage = "toggling " + rooms[index].name + (shown ? " on" : " off");
                         if (!dock->isHidden() == shown)
                         {
                             next();
                             return;
                         }
                         // The tap has landed when the dock changes (a covered tab that comes forward does
                         // not, and is tapped again after a while). The shortcut shows the view; the user
                         // hides it with its Window-menu item, as the key never hides a shown panel.
                         bool const before = !dock->isHidden();
                         if (shown)
                             input.Tap(keys[index], Qt::ControlModifier);
                         else if (GUT_Action* const item =
                                      application.GetAccelerators().GetAction(menuItems[index]))
                             item->GetQAction()->trigger();
                         auto const since = std::make_shared<QElapsedTimer>();
                         since->start();
                         When([dock, before, since]
                              { return !dock->isHidden() != before || since->elapsed() > 2000; },
                              [&, index, shown, next, dock, toggleUntil]
                              {
                                  if (!dock->isHidden() == shown)
                                      next();
                                  else
                                      (*toggleUntil)(index, shown, next);
                              });
                     });
            };
            // Hides and shows each view in turn, then measures it once its place has held still.
            auto measure = std::make_shared<std::function<void(std::size_t)>>();
            *measure = [&, toggleUntil, measure](std::size_t index)
            {
                if (index == rooms.size())
                {
                    stage = "quitting";
                    PressQuit(application);
                    return;
                }
                WUI_LayoutManagerInterface& manager = *application.GetLayoutManager();
                QDockWidget* const dock = DockOf(manager, ids[index]);
                rooms[index].docked = dock && !dock->isFloating();
                if (!rooms[index].docked)
                {
                    (*measure)(index + 1);
                    return;
                }
                (*toggleUntil)(
                    index, false,
                    [&, index, dock, toggleUntil, measure]
                    {
                        (*toggleUntil)(
                            index, true,
                            [&, index, dock, measure]
                            {
                                stage = "waiting for " + rooms[index].name + " to settle";
                                auto settled = std::make_shared<std::pair<QRect, QElapsedTimer>>();
                                When(
                                    [dock, settled]
                                    {
                                        if (dock->geometry() != settled->first || !settled->second.isValid())
                                        {
                                            settled->first = dock->geometry();
                                            settled->second.start();
                                            return false;
                                        }
                                        return settled->second.elapsed() > 500;
                                    },
                                    [&, index, dock, measure]
                                    {
                                        auto* const main = qobject_cast<QMainWindow*>(dock->parentWidget());
                                        Room& room = rooms[index];
                                        room.shownAgain = !dock->isHidden();
                                        bool const side = main && IsSide(*main, dock);
                                        room.across = side ? dock->width() : dock->height();
                                        room.along = side ? dock->height() : dock->width();
                                        UI_WindowState::WindowInfo_t defaults;
                                        defaults.windowID = ids[index];
                                        if (main &&
                                            WUI_Layout::DefaultLayout(WUI_Layout::kDocking)
                                                .GetWindowInfo(ids[index], defaults) &&
                                            defaults.relative)
                                        {
                                            int const size = side ? main->width() : main->height();
                                            int const share =
                                                size *
                                                (side ? defaults.rect.width() : defaults.rect.height()) / 100;
                                            room.expectedAcross = std::min(share, size / 2);
                                        }
                                        (*measure)(index + 1);
                                    });
                            });
                    });
            };
            When(
                [&application]
                {
                    return application.GetWorkingDoc() && application.GetLayoutManager() &&
                           application.GetMainWindow() && application.GetMainWindow()->isVisible();
                },
                [&, measure]
                {
                    docking = application.GetLayoutManager()->IsDockingMode();
                    if (!docking)
                    {
                        PressQuit(application);
                        return;
                    }
                    (*measure)(0);
                });
        });
    ::close(console);
    EXPECT_EQ(run.exitCode, 0) << stage << "\n" << run.err;
    EXPECT_EQ(stage, "quitting");
    ASSERT_TRUE(docking) << "the program starts in a docking workspace";
    for (Room const& room : rooms)
    {
        if (!room.docked)
            continue;
        EXPECT_TRUE(room.shownAgain) << room.name;
        EXPECT_GT(room.expectedAcross, 0) << room.name << ": the default layout gives it no room";
        // A few pixels go to the splitter between the docks.
        EXPECT_GE(room.across, room.expectedAcross - 8) << room.name;
        EXPECT_GE(room.along, kLeastAlong) << room.name;
    }
    EXPECT_TRUE(rooms[0].docked || rooms[1].docked) << "neither view is docked";
}

// The library's key (Ctrl+6) pressed once in a new project: the library comes forward in the right dock at
// the room the default layout gives that dock, and the camera view keeps most of the window.
TEST(DockRoomOnTheDisplay, TheLibrarysKeyLeavesTheCameraViewItsRoom)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    Journey journey;
    ZVSApplication* program = nullptr;
    QWidget* camera = nullptr;
    QDockWidget* library = nullptr;
    int cameraBefore = 0;
    int cameraAfter = 0;
    int windowWidth = 0;
    bool libraryShown = false;
    auto const settled = [&](QWidget* widget)
    { return widget && widget->isVisible() && !widget->visibleRegion().isEmpty(); };
    journey.ThenMarked("project",
                       Held(
                           [&]
                           {
                               WUI_Window* const window =
                                   program->GetLayoutManager()
                                       ? program->GetLayoutManager()->GetWindow(ZVS_Window::kCameraViewWindow)
                                       : nullptr;
                               camera = window ? window->window() : nullptr;
                               library =
                                   DockOf(*program->GetLayoutManager(), ZVS_Window::kTemplateBrowserWindow);
                               return program->GetWorkingDoc() && settled(camera) && library &&
                                      program->GetMainWindow()->isActiveWindow();
                           },
                           800),
                       [&]
                       {
                           cameraBefore = camera->width();
                           input.Tap(Qt::Key_6, Qt::ControlModifier);
                       });
    journey.ThenMarked("library", Held([&] { return settled(library) && settled(camera); }, 800),
                       [&]
                       {
                           libraryShown = !library->isHidden() && !library->visibleRegion().isEmpty();
                           cameraAfter = camera->width();
                           windowWidth = program->GetMainWindow()->width();
                           AnswerSaveQuestion();
                           PressQuit(*program);
                       });
    RunResult const run =
        RunProgram({},
                   [&](ZVSApplication& application)
                   {
                       program = &application;
                       QTimer::singleShot(40000, &application,
                                          [&]
                                          {
                                              journey.Stop();
                                              AnswerSaveQuestion();
                                              PressQuit(application);
                                          });
                       QTimer::singleShot(50000, &application, [] { QCoreApplication::exit(98); });
                       journey.Start();
                   });
    ASSERT_EQ(run.exitCode, 0) << journey.Stage() << "\n" << run.err;
    ASSERT_TRUE(journey.Done()) << "stopped at " << journey.Stage();
    EXPECT_TRUE(libraryShown);
    ASSERT_GT(windowWidth, 0);
    EXPECT_GE(cameraAfter, windowWidth * 55 / 100)
        << "the camera view " << cameraAfter << " of " << windowWidth << " (before: " << cameraBefore << ")";
}

TEST(DockRoomApp, TheLibrarysKeyLeavesTheCameraViewItsRoomOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run =
        server.RunChild(kOnDisplay, "DockRoomOnTheDisplay.TheLibrarysKeyLeavesTheCameraViewItsRoom");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

TEST(DockRoomApp, AViewHiddenAndShownAgainGetsItsRoomOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run =
        server.RunChild(kOnDisplay, "DockRoomOnTheDisplay.AViewHiddenAndShownAgainGetsItsRoom");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace dock_room_app_test
