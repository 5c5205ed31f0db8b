// The tool bar's play button through the whole window: it shows Play's icon on a new project, after the loop
// is switched on from the Playback menu, while the scene plays and after it stops; never the flip loop's,
// which shares the button. Then the Playback menu's Interactive Playback, enabled with the project open,
// plays the scene: the camera view as the X server shows it goes from one frame's drawing to the other's, and
// the status bar shows the measured frame rate; its Stop Interactive Playback, enabled too, stops it and
// hides the rate again.
#include "AS_CellIteratorObservable.h"
#include "AppTestSupport.h"
#include "CInteractivePlaybackControl.h"
#include "CScrollDrawView.h"
#include "DT_DrawingToolManager.h"
#include "GUT_Action.h"
#include "MainApplication.h"
#include "PegJourneySupport.h"
#include "UI_CarbonToolBar.h"
#include "UT_UndoRedoManager.h"
#include "WM_WebMessageWidgets.h"
#include "WUI_DocumentInterface.h"
#include "ZVSCanvasGL.h"
#include "ZVSEditorEnvironment.h"
#include "ZVS_StatusBar.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace play_button_app_test
{

using namespace app_test;
using namespace peg_journey_support;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_PLAY_BUTTON";

TToolbarItem* PlayItem()
{
    for (UI_CarbonToolBar* bar : UI_CarbonToolBar::s_carbonToolBarList)
        for (TToolbarItem* item : bar->Items())
            if (item->GetName() == "playGroup")
                return item;
    return nullptr;
}

QImage IconImage(QIcon const& icon)
{
    return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The icon the play button shows now.
QImage Shown()
{
    TToolbarItem* const item = PlayItem();
    return item && item->GetButton() ? IconImage(item->GetButton()->icon()) : QImage();
}

QPoint MenuTitleAt(MainApplication const& application, QString const& title)
{
    QMenuBar* const bar = application.GetMenuBar();
    for (QAction* const action : bar->actions())
        if (action->text() == title)
            return bar->mapToGlobal(bar->actionGeometry(action).center());
    return {};
}

} // namespace

TEST(PlayButtonOnTheDisplay, ShowsPlayAfterLoopPlayAndStop)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 0);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    ZVSApplication* program = nullptr;
    bool asked = false;
    // Play's icon and the flip loop's, as the tool bar loads them; read once the program runs.
    QImage play;
    QImage flipLoop;
    // What the button showed at each moment, by name.
    std::vector<std::pair<std::string, QImage>> seen;
    auto const look = [&](std::string const& when) { seen.emplace_back(when, Shown()); };
    auto const idle = []
    { return QApplication::mouseButtons() == Qt::NoButton && !QApplication::activePopupWidget(); };
    auto const editor = [&] { return program->GetCameraEnvironment()->GetCurrentWindow(); };
    auto const canvas = [&] { return dynamic_cast<ZVSCanvasGL*>(editor()->GetCanvasWidget()); };
    auto const at = [&](double x, double y)
    { return canvas()->mapToGlobal(QPoint(int(canvas()->width() * x), int(canvas()->height() * y))); };
    std::size_t stepsBefore = 0;
    auto const undoCount = [&] { return Project(*program)->GetUndoRedoManager()->GetUndoCount(); };
    std::pair<bool, bool> interactiveEnabled{false, false};
    std::map<int, QImage> pictures;
    std::map<int, int> samples;
    bool rateShownWhilePlaying = false;
    std::string rateText;
    auto const playing = [&]
    {
        CInteractivePlaybackControl* const playback = program->GetInteractivePlaybackControl();
        return playback && playback->IsPlaying();
    };

    Journey journey;
    auto const step =
        [&journey](std::string const& name, std::function<bool()> ready, std::function<void()> act)
    { journey.ThenMarked(name, std::move(ready), std::move(act)); };
    step("start page", Held([] { return StartPage() && StartPage()->isActiveWindow(); }, 500),
         [&] { input.Tap(Qt::Key_Return); });
    step("document",
         Held(
             [&]
             {
                 return program->GetWorkingDoc() && !StartPage() && PlayItem() && PlayItem()->GetButton() &&
                        PlayItem()->GetButton()->isVisible() && program->GetMainWindow()->isActiveWindow();
             },
             500),
         [&]
         {
             play = IconImage(UI_CarbonToolBar::LoadIconRef(UT_String("icons/play.png"), false));
             flipLoop = IconImage(UI_CarbonToolBar::LoadIconRef(UT_String("icons/flip_loop.png"), false));
             look("on a new project");
             // Something to play: a rectangle drawn in the camera view.
             input.Click(at(0.05, 0.05));
         });
    step(
        "focused", [&] { return canvas()->window()->isActiveWindow() && canvas()->hasFocus() && idle(); },
        [&] { input.Tap(Qt::Key_R, Qt::ShiftModifier); });
    step(
        "rectangle tool",
        [&]
        {
            DT_DrawingToolManager& tools = *program->GetDrawingToolManager();
            CDrawTool* const rectangle =
                tools.GetTool(tools.GetToolType(), DT_DrawingToolManager::eRectangleTool);
            return rectangle && tools.GetDrawingTool() == rectangle && tools.IsCurrentToolManager();
        },
        [&]
        {
            stepsBefore = undoCount();
            input.Drag(at(0.30, 0.42), at(0.40, 0.58), 20);
        });
    // A second frame (.), drawn too: a scene of several frames plays.
    step("drawn", Held([&] { return idle() && undoCount() != stepsBefore; }),
         [&] { input.Tap(Qt::Key_Period); });
    step("second frame",
         Held([&] { return idle() && AS_GlobalCellIteratorObservable.GetCurrentFrame() == 1; }),
         [&]
         {
             stepsBefore = undoCount();
             input.Drag(at(0.50, 0.42), at(0.60, 0.58), 20);
         });
    // And a third: each frame but the last of the range stays on the screen for a whole tick of the playback.
    step("drawn again", Held([&] { return idle() && undoCount() != stepsBefore; }),
         [&] { input.Tap(Qt::Key_Period); });
    step("third frame",
         Held([&] { return idle() && AS_GlobalCellIteratorObservable.GetCurrentFrame() == 2; }),
         [&]
         {
             stepsBefore = undoCount();
             input.Drag(at(0.70, 0.42), at(0.80, 0.58), 20);
         });
    step("drawn a third time", Held([&] { return idle() && undoCount() != stepsBefore; }),
         [&] { input.Click(MenuTitleAt(*program, QStringLiteral("&Playback"))); });
    step(
        "playback menu", [] { return PopupItem(QStringLiteral("Loop")) != nullptr; },
        [&] { input.Click(PopupItemAt(PopupItem(QStringLiteral("Loop")))); });
    step("loop on", Held([&] { return idle() && program->GetInteractivePlaybackControl()->IsLooping(); }),
         [&]
         {
             look("with the loop switched on");
             // The button itself pressed.
             QToolButton* const button = PlayItem()->GetButton();
             input.Click(button->mapToGlobal(button->rect().center()));
         });
    // A loaded X server with a window manager now and then loses a key pressed while the manager is busy
    // with the window: while it still plays three seconds after the last press, the user presses again.
    auto const stopPressed = std::make_shared<QElapsedTimer>();
    step("playing", Held([&] { return playing(); }, 100),
         [&, stopPressed]
         {
             look("while it plays");
             input.Tap(Qt::Key_Period, Qt::ControlModifier);
             stopPressed->start();
         });
    step("stopped",
         Held(
             [&, stopPressed]
             {
                 if (playing() && stopPressed->elapsed() > 3000)
                 {
                     input.Tap(Qt::Key_Period, Qt::ControlModifier);
                     stopPressed->start();
                 }
                 return !playing();
             },
             300),
         [&]
         {
             look("after Stop");
             input.Click(MenuTitleAt(*program, QStringLiteral("&Playback")));
         });
    // Playback > Interactive Playback, then Stop Interactive Playback, each from the menu as a user picks it.
    auto const frameRateShown = [&]
    {
        ZVS_StatusBar* const items = program->GetStatusBarItems();
        return items && !items->GetFrameRateLabel()->isHidden() &&
               items->GetFrameRateLabel()->text().startsWith(QStringLiteral("Frame Rate:"));
    };
    auto const shot = [&]
    {
        QWidget* const view = canvas();
        QPoint const origin = view->mapToGlobal(QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, origin.x(), origin.y(), view->width(), view->height())
            .toImage();
    };
    auto const grabber = std::make_shared<QTimer>();
    step(
        "playback menu with the project open",
        [] { return PopupItem(QStringLiteral("Interactive Playback")) != nullptr; },
        [&, grabber]
        {
            QAction* const start = PopupItem(QStringLiteral("Interactive Playback"));
            QAction* const stop = PopupItem(QStringLiteral("Stop Interactive Playback"));
            interactiveEnabled = {start->isEnabled(), stop && stop->isEnabled()};
            input.Click(PopupItemAt(start));
            // What the camera view shows, taken from the screen while it plays, with the frame it was at.
            grabber->setInterval(20);
            QObject::connect(grabber.get(), &QTimer::timeout,
                             [&]
                             {
                                 if (!playing())
                                     return;
                                 int const frame = AS_GlobalCellIteratorObservable.GetCurrentFrame();
                                 QImage const picture = shot();
                                 // The latest of each frame: the view has drawn it by then.
                                 pictures[frame] = picture;
                                 ++samples[frame];
                                 rateShownWhilePlaying = rateShownWhilePlaying || frameRateShown();
                                 if (ZVS_StatusBar* const items = program->GetStatusBarItems())
                                     rateText = items->GetFrameRateLabel()->text().toStdString() +
                                                (items->GetFrameRateLabel()->isHidden() ? " (hidden)" : "");
                             });
            grabber->start();
        });
    step(
        "interactive playback plays both frames",
        [&] { return playing() && frameRateShown() && samples[0] >= 5 && samples[1] >= 5; },
        [&] { input.Click(MenuTitleAt(*program, QStringLiteral("&Playback"))); });
    step(
        "playback menu while it plays",
        [] { return PopupItem(QStringLiteral("Stop Interactive Playback")) != nullptr; },
        [&] { input.Click(PopupItemAt(PopupItem(QStringLiteral("Stop Interactive Playback")))); });
    step("interactive playback stopped", Held([&] { return idle() && !playing() && !frameRateShown(); }, 300),
         [&, grabber]
         {
             grabber->stop();
             AnswerSaveQuestion(asked);
             PressQuit(*program);
         });

    RunResult const run =
        RunProgram({},
                   [&](ZVSApplication& application)
                   {
                       program = &application;
                       QTimer::singleShot(60000, &application,
                                          [&]
                                          {
                                              journey.Stop();
                                              if (QWidget* const popup = QApplication::activePopupWidget())
                                                  popup->close();
                                              AnswerSaveQuestion(asked);
                                              PressQuit(application);
                                          });
                       QTimer::singleShot(70000, &application, [] { QCoreApplication::exit(98); });
                       journey.Start();
                   });
    ASSERT_EQ(run.exitCode, 0) << journey.Stage() << "\n" << run.err;
    ASSERT_TRUE(journey.Done()) << "stopped at " << journey.Stage() << "; frames seen playing: " << samples[0]
                                << " and " << samples[1] << "; the frame rate's label: " << rateText;
    ASSERT_FALSE(play.isNull());
    ASSERT_NE(play, flipLoop) << "the two icons must tell apart";
    ASSERT_EQ(seen.size(), 4u);
    for (auto const& [when, shown] : seen)
    {
        EXPECT_EQ(DifferingPixels(shown, play, 8), 0) << "the button shows Play's icon " << when;
        EXPECT_NE(DifferingPixels(shown, flipLoop, 8), 0) << "the button shows the flip loop's icon " << when;
    }
    EXPECT_TRUE(interactiveEnabled.first) << "Interactive Playback is enabled with a project";
    EXPECT_TRUE(interactiveEnabled.second) << "Stop Interactive Playback is enabled with a project";
    EXPECT_TRUE(rateShownWhilePlaying);
    // The camera view showed each frame's own rectangle: the two pictures differ.
    ASSERT_TRUE(pictures.count(0) && pictures.count(1));
    EXPECT_GT(DifferingPixels(pictures[0], pictures[1], 8), 100);
}

TEST(PlayButton, ShowsPlayAfterLoopPlayAndStopOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "PlayButtonOnTheDisplay.*");
    std::printf("%s\n", run.output.c_str());
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace play_button_app_test
