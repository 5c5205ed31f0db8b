// With a new peg current in the camera view, the commands that only the drawing tools have are off, and the
// view commands act on the camera view's own tools, through the whole window.
#include "AS_CellIteratorObservable.h"
#include "AS_PegLevelObj.h"
#include "AppTestSupport.h"
#include "CScrollDrawView.h"
#include "GUT_Action.h"
#include "MainApplication.h"
#include "PegJourneySupport.h"
#include "SP_ScenePlanningToolManager.h"
#include "UI_Accelerators.h"
#include "WM_WebMessageWidgets.h"
#include "WUI_DocumentInterface.h"
#include "ZVSCanvasGL.h"
#include "ZVSEditorEnvironment.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace peg_current_commands_app_test
{

using namespace app_test;
using namespace peg_journey_support;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_PEG_CURRENT_COMMANDS";

} // namespace

TEST(PegCurrentCommandsOnTheDisplay, DrawingOnlyCommandsAreOffAndViewCommandsActOnTheCameraView)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 0);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    ZVSApplication* program = nullptr;
    bool asked = false;
    std::vector<std::string> failures;
    auto const check = [&](bool holds, std::string const& what)
    {
        if (!holds)
            failures.push_back(what);
    };
    auto const editor = [&] { return program->GetCameraEnvironment()->GetCurrentWindow(); };
    auto const canvas = [&] { return dynamic_cast<ZVSCanvasGL*>(editor()->GetCanvasWidget()); };
    auto const at = [&](double x, double y)
    { return canvas()->mapToGlobal(QPoint(int(canvas()->width() * x), int(canvas()->height() * y))); };
    auto const action = [&](char const* id)
    {
        GUT_Action* const found = program->GetAccelerators().GetAction(QString::fromLatin1(id));
        if (found)
            found->validateAction();
        return found;
    };
    auto const enabled = [&](char const* id) { return action(id) && action(id)->isEnabled(); };
    auto const sceneTools = [&]
    { return dynamic_cast<SP_ScenePlanningToolManager*>(program->GetScenePlanningToolManager()); };
    auto const sceneTool = [&] { return sceneTools() ? int(sceneTools()->GetCurrentToolID()) : -1; };
    auto const current = [] { return AS_GlobalCellIteratorObservable.GetCurrentLevelPtr(); };
    AS_DopeSheetLevelObj* drawing = nullptr;

    Journey journey;
    auto const step =
        [&journey](std::string const& name, std::function<bool()> ready, std::function<void()> act)
    { journey.ThenMarked(name, std::move(ready), std::move(act)); };
    step("start page", Held([] { return StartPage() && StartPage()->isActiveWindow(); }, 500),
         [&] { input.Tap(Qt::Key_Return); });
    step("document",
         Held(
             [&] {
                 return program->GetWorkingDoc() && !StartPage() &&
                        program->GetMainWindow()->isActiveWindow();
             },
             500),
         [&]
         {
             drawing = current();
             input.Click(at(0.05, 0.05));
         });
    step("camera view", Held([&] { return canvas()->hasFocus(); }, 200),
         [&]
         {
             check(enabled("drawingDrawBehind") && enabled("canvasRotateTool"),
                   "with the drawing current, Draw Behind and the rotate-view tool are on");
             input.Tap(Qt::Key_G, Qt::ControlModifier | Qt::AltModifier);
         });
    step("new peg", Held([&] { return ThePeg(*program) && current() == ThePeg(*program); }, 300),
         [&]
         {
             check(!enabled("drawingDrawBehind"), "Draw Behind is off with the peg current");
             check(!enabled("canvasRotateTool"), "the rotate-view tool is off with the peg current");
             check(enabled("cycleZoom"), "Cycle Zoom Tools is on");
             check(enabled("globalNextDopeSheetLevel"), "Next Exposure Sheet Column is on");
             // Shift+Z: the camera view's zoom tool.
             input.Tap(Qt::Key_Z, Qt::ShiftModifier);
         });
    step("zoom", Held([&] { return sceneTool() == SP_ScenePlanningToolManager::eZoomTool; }, 200),
         [&]
         {
             check(action("spZoomTool") && action("spZoomTool")->isOn(), "the scene zoom tool shows chosen");
             check(current() == ThePeg(*program), "the peg is still current");
             input.Tap(Qt::Key_Z, Qt::ShiftModifier);
         });
    step("hand", Held([&] { return sceneTool() == SP_ScenePlanningToolManager::eGrabberTool; }, 200),
         [&]
         {
             check(action("spGrabberTool") && action("spGrabberTool")->isOn(),
                   "the scene hand tool shows chosen");
             // Ctrl+Shift+.: the next exposure-sheet column, the drawing's.
             input.Tap(Qt::Key_Period, Qt::ControlModifier | Qt::ShiftModifier);
         });
    step("next column", Held([&] { return current() == drawing; }, 200),
         [&]
         {
             check(enabled("drawingDrawBehind") && enabled("canvasRotateTool"),
                   "with the drawing current again, Draw Behind and the rotate-view tool are on");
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
                                              failures.push_back("timed out at " + journey.Stage());
                                              journey.Stop();
                                              AnswerSaveQuestion(asked);
                                              PressQuit(application);
                                          });
                       QTimer::singleShot(70000, &application, [] { QCoreApplication::exit(98); });
                       journey.Start();
                   });
    for (std::string const& what : failures)
        ADD_FAILURE() << what;
    ASSERT_EQ(run.exitCode, 0) << journey.Stage() << "\n" << run.err;
    EXPECT_TRUE(journey.Done()) << "stopped at " << journey.Stage();
}

TEST(PegCurrentCommands, DrawingOnlyCommandsAreOffAndViewCommandsActOnTheCameraViewOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run =
        server.RunChild(kOnDisplay, "PegCurrentCommandsOnTheDisplay.*");
    std::printf("%s\n", run.output.c_str());
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace peg_current_commands_app_test
