// A normal run prints nothing. The first day of a new user, through the real window on the test's own X
// server with a window manager beside it and no sound device: the start page and Return, a brush stroke in
// the drawing view, the exposure sheet opened, the scene (with a sound) played and stopped, saved, and quit.
// Everything the program writes to its standard output and error, the sound back end's probing included,
// fails the test, but for Qt's own notices about the platform it runs on (ProgramLines).
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CInteractivePlaybackControl.h"
#include "CScrollDrawView.h"
#include "DT_DrawingToolManager.h"
#include "MMX_SoundProbe.h"
#include "MainApplication.h"
#include "SceneFixtures.h"
#include "UT_UndoRedoManager.h"
#include "WM_WebMessageWidgets.h"
#include "WUI_DocumentInterface.h"
#include "ZVSEditorEnvironment.h"
#include "ZVS_Window.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace quiet_run_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_QUIET_RUN";

WM_SideWebMessageDlg* StartPage()
{
    for (QWidget* const window : QApplication::topLevelWidgets())
        if (auto* const page = qobject_cast<WM_SideWebMessageDlg*>(window);
            page && page->objectName() == QLatin1String("startPage") && page->isVisible())
            return page;
    return nullptr;
}

QWidget* DrawingCanvas(ZVSApplication& application)
{
    ZVSEditorEnvironment* const environment = application.GetDrawingEnvironment();
    CScrollDrawView* const editor = environment ? environment->GetCurrentWindow() : nullptr;
    return editor ? editor->GetCanvasWidget() : nullptr;
}

std::string Listed(std::vector<std::string> const& lines)
{
    std::string text;
    for (std::string const& line : lines)
        text += "  " + line + "\n";
    return text;
}
} // namespace

TEST(QuietRunOnTheDisplay, TheFirstDayPrintsNothing)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 0);
    WithoutSoundDevice(sandbox);
    QString const base = sandbox.Folder() + QStringLiteral("/first");
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    ZVSApplication* program = nullptr;
    Journey journey;
    // Each step marks where the journey got to, for a child that hangs.
    auto const then =
        [&journey](std::string const& name, std::function<bool()> ready, std::function<void()> act)
    { journey.ThenMarked(name, std::move(ready), std::move(act)); };
    bool played = false;
    bool saved = false;
    unsigned strokes = 0;
    auto const project = [&program]
    { return program->GetWorkingDoc() ? program->GetWorkingDoc()->GetAnimationSet() : nullptr; };
    auto const playback = [&program] { return program->GetInteractivePlaybackControl(); };
    int firstFrame = -1;
    auto const statusHint = [&program]
    {
        auto* const main = qobject_cast<QMainWindow*>(program->GetMainWindow());
        return main ? main->statusBar()->currentMessage() : QString();
    };
    QString hint;

    then(
        "start page", [] { return StartPage() && StartPage()->isActiveWindow(); },
        [&] { input.Tap(Qt::Key_Return); });
    then(
        "new project",
        [&]
        {
            return project() && program->GetEditors().size() == 4 && DrawingCanvas(*program) && playback() &&
                   AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
        },
        [&]
        {
            ASSERT_TRUE(AddToneLevel(*project(), *project()->GetCurrentDopeSheet(), 1, 6000));
            program->switchToDrawing(program->GetCameraEnvironment()->GetCurrentWindow());
        });
    then(
        "drawing view", [&] { return DrawingCanvas(*program) && DrawingCanvas(*program)->isVisible(); },
        [&]
        {
            program->GetMainWindow()->activateWindow();
            program->GetDrawingEnvironment()->GetCurrentWindow()->giveFocus2ChildWidget();
            input.MoveTo(DrawingCanvas(*program)->mapToGlobal(DrawingCanvas(*program)->rect().center()));
        });
    then(
        "focus",
        [&]
        {
            program->GetDrawingEnvironment()->GetCurrentWindow()->giveFocus2ChildWidget();
            return DrawingCanvas(*program)->hasFocus() && program->GetMainWindow()->isActiveWindow();
        },
        [&] { input.Tap(Qt::Key_B); });
    then(
        "brush",
        [&]
        {
            DT_DrawingToolManager* const tools = program->GetDrawingToolManager();
            return tools && tools->GetDrawingTool() ==
                                tools->GetTool(tools->GetToolType(), DT_DrawingToolManager::eBrushTool);
        },
        [&]
        {
            strokes = project()->GetUndoRedoManager()->GetUndoCount();
            QWidget* const canvas = DrawingCanvas(*program);
            input.Drag(canvas->mapToGlobal(QPoint(canvas->width() * 3 / 10, canvas->height() / 2)),
                       canvas->mapToGlobal(QPoint(canvas->width() * 7 / 10, canvas->height() / 2 + 40)), 30);
        });
    then(
        "stroke",
        [&]
        {
            return QApplication::mouseButtons() == Qt::NoButton &&
                   project()->GetUndoRedoManager()->GetUndoCount() != strokes;
        },
        [&]
        {
            // The drawing held for a second, as a user extends its exposure: the scene then plays a while.
            if (auto* const cells =
                    dynamic_cast<AS_DrawingLevelObj*>(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr()))
                cells->SetCellDrawingId(cells->GetCellDrawingId(0), 0, project()->GetFrameRate());
            input.Tap(Qt::Key_5, Qt::ControlModifier);
        });
    then(
        "exposure sheet",
        [&]
        {
            QWidget* const sheet = program->GetPanel(ZVS_Window::kDopeSheetWindow);
            return sheet && sheet->isVisible();
        },
        [&]
        {
            program->GetMainWindow()->activateWindow();
            program->GetDrawingEnvironment()->GetCurrentWindow()->giveFocus2ChildWidget();
            input.Tap(Qt::Key_Return, Qt::ControlModifier);
        });
    then(
        "playing", [&] { return playback()->IsPlaying(); },
        [&]
        {
            played = true;
            firstFrame = playback()->GetPlaybackFrame();
        });
    // It has played a while once it has moved on from its first frame and, on a machine without a sound
    // card, the sound's player has said so in the status bar (it tells the window from its own thread).
    then(
        "played a while",
        [&]
        {
            return !playback()->IsPlaying() ||
                   (playback()->GetPlaybackFrame() != firstFrame &&
                    (QFileInfo::exists(QStringLiteral("/dev/snd")) || !statusHint().isEmpty()));
        },
        [&]
        {
            hint = statusHint();
            input.Tap(Qt::Key_Period, Qt::ControlModifier);
        });
    then(
        "stopped", [&] { return !playback()->IsPlaying(); },
        [&]
        {
            AnswerFileDialog(base);
            input.Tap(Qt::Key_S, Qt::ControlModifier);
        });
    then(
        "saved", [&] { return !program->GetWorkingDoc()->IsDocumentDirty(); },
        [&]
        {
            saved = true;
            AnswerSaveQuestion();
            PressQuit(*program);
        });

    RunResult const run =
        RunProgram({},
                   [&](ZVSApplication& application)
                   {
                       program = &application;
                       QTimer::singleShot(90000, &application,
                                          [&journey]
                                          {
                                              LiveMark("gave up waiting for " + journey.Stage());
                                              journey.Stop();
                                              QCoreApplication::exit(99);
                                          });
                       journey.Start();
                   });
    ASSERT_EQ(run.exitCode, 0) << journey.Stage() << "\n" << run.out << run.err;
    EXPECT_TRUE(journey.Done()) << journey.Stage();
    EXPECT_TRUE(played);
    EXPECT_TRUE(saved);
    // The tests' machines have no sound card: the program says so in its own words, once, in the status
    // bar, and what the sound back end wrote while it looked for one was kept from the console.
    if (!QFileInfo::exists(QStringLiteral("/dev/snd")))
    {
        EXPECT_EQ(hint, QStringLiteral("No sound device detected. Sound cannot be played."));
        EXPECT_FALSE(MMX_SoundProbe::WrittenForTesting().empty());
    }
    std::vector<std::string> const lines = ProgramLines(run);
    EXPECT_TRUE(lines.empty()) << "the program printed:\n" << Listed(lines);
}

TEST(QuietRun, TheFirstDayPrintsNothingOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "QuietRunOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace quiet_run_app_test
