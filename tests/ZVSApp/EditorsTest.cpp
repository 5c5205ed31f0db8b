// A new document's editors in the running program: the four environments and their editor windows in their
// workspace windows, the tool manager that receives tool commands, switching an editor window to another
// environment, the drop-down menus the GUI switches allow, and the take-down when the document closes.
#include "AppTestSupport.h"
#include "CDrawingView.h"
#include "CInteractivePlaybackControl.h"
#include "CSceneView.h"
#include "CScrollDrawView.h"
#include "DT_DrawingToolManager.h"
#include "GUT_ConfigGUI.h"
#include "TraceCapture.h"
#include "UI_DropDownMenu.h"
#include "UT_Config.h"
#include "WUI_DocumentInterface.h"
#include "WUI_Window.h"
#include "ZVSEditorEnvironment.h"

#include <QApplication>
#include <QPointer>
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace editors_test
{

using namespace app_test;

namespace
{
// Sets the GUI switches of the camera, scene and workspace drop-down menus. The switch table outlives a run
// of the program, so a test that changes them puts them back.
class DropDownSwitches : public GUT_ConfigGUI
{
public:
    explicit DropDownSwitches(std::map<int, bool> values) : m_values(std::move(values)) {}
    void Init(std::map<BoolConfig_t, bool>& bools, std::map<IntConfig_t, int>&,
              std::map<StringConfig_t, UT_String>&) override
    {
        for (auto const& [id, on] : m_values)
            bools[static_cast<BoolConfig_t>(id)] = on;
    }

private:
    std::map<int, bool> m_values;
};

// Which environment each workspace window's editor shows, by window id.
std::map<int, ZVSEditorEnvironment*> ShownByWindow(ZVSApplication& application)
{
    std::map<int, ZVSEditorEnvironment*> shown;
    for (auto const& [window, editor] : application.GetEditorWindows())
        shown[window->windowId()] = editor->GetEditorEnvironment();
    return shown;
}

WUI_Window* WindowOf(ZVSApplication& application, CScrollDrawView* editor)
{
    for (auto const& [window, shown] : application.GetEditorWindows())
        if (shown == editor)
            return window;
    return nullptr;
}

void NewDocumentThen(ZVSApplication& application, std::function<void()> step)
{
    When([&application] { return application.GetWorkingDoc() && application.GetEditors().size() == 4; },
         std::move(step));
}
} // namespace

TEST(Editors, ANewDocumentGetsFourEditorsInWindowsOfTheirOwnAndLosesThemOnClose)
{
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    std::vector<QString> names;
    std::map<int, ZVSEditorEnvironment*> windows;
    std::map<int, ZVSEditorEnvironment*> expected;
    bool drawingToolsCurrent = false;
    DT_ToolManager* toolsWithoutDrawingTool = nullptr;
    DT_ToolManager* toolsWithDrawingTool = nullptr;
    DT_ToolManager* expectedWithBrush = nullptr;
    DT_ToolManager* toolsWithDrawingViewFocused = nullptr;
    std::pair<DT_ToolManager*, DT_ToolManager*> expectedTools;
    bool playbackTarget = false;
    bool popupMenus = false;
    QPointer<CScrollDrawView> anEditor;
    bool closedClean = false;
    // The document's set-up steps are traced, in the shell's category.
    test_support::TraceCapture const traces(QStringLiteral("zvs.ShellGUI.debug=true"));
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            NewDocumentThen(
                application,
                [&]
                {
                    for (ZVSEditorEnvironment* const environment :
                         {application.GetDrawingEnvironment(), application.GetCameraEnvironment(),
                          application.GetTopEnvironment(), application.GetSideEnvironment()})
                        names.push_back(environment->GetName());
                    windows = ShownByWindow(application);
                    expected = {{2, application.GetDrawingEnvironment()},
                                {3, application.GetCameraEnvironment()},
                                {4, application.GetTopEnvironment()},
                                {5, application.GetSideEnvironment()}};
                    DT_DrawingToolManager* const drawingTools = application.GetDrawingToolManager();
                    drawingToolsCurrent = drawingTools && drawingTools->IsCurrentToolManager();
                    DT_ToolManager* const cameraTools =
                        application.GetCameraEnvironment()->GetScenePlanningToolManager();
                    // A new docking workspace shows the camera view in the middle and keeps the drawing
                    // view hidden; the user works in the camera view. With no drawing tool selected the
                    // camera view's tools take the commands although the drawing tools are current; with
                    // one, the drawing tools do.
                    application.GetMainWindow()->activateWindow();
                    QApplication::processEvents();
                    application.GetCameraEnvironment()->GetCurrentWindow()->giveFocus2ChildWidget();
                    QApplication::processEvents();
                    if (drawingTools)
                        drawingTools->SelectTool(0);
                    toolsWithoutDrawingTool = application.GetCurrentToolManager();
                    // Choosing the brush as its command does makes the drawing tools current again, when the
                    // current level is one the brush works on; otherwise they hand over to their twin.
                    if (drawingTools)
                        drawingTools->OnBrushTool();
                    toolsWithDrawingTool = application.GetCurrentToolManager();
                    expectedTools = {cameraTools, drawingTools};
                    expectedWithBrush =
                        drawingTools && drawingTools->GetDrawingTool() ? drawingTools : cameraTools;
                    // The drawing view shown and given the focus takes them whatever the tool.
                    CScrollDrawView* const drawingEditor =
                        application.GetDrawingEnvironment()->GetCurrentWindow();
                    if (WUI_Window* const window = WindowOf(application, drawingEditor))
                        window->Show();
                    drawingEditor->giveFocus2ChildWidget();
                    QApplication::processEvents();
                    if (drawingTools)
                        drawingTools->SelectTool(0);
                    toolsWithDrawingViewFocused = application.GetCurrentToolManager();
                    auto* const drawingView =
                        dynamic_cast<CDrawingView*>(application.GetDrawingEnvironment()->GetCanvasView());
                    auto* const cameraView =
                        dynamic_cast<CMainSceneView*>(application.GetCameraEnvironment()->GetCanvasView());
                    popupMenus = drawingView && drawingView->GetPopupMenu() && cameraView &&
                                 cameraView->GetCameraMenu() && cameraView->GetDrawingMenu();
                    playbackTarget = application.GetInteractivePlaybackControl() &&
                                     application.GetInteractivePlaybackControl()->objectName() ==
                                         QStringLiteral("InteractivePlaybackControl");
                    anEditor = application.GetEditors().front();
                    application.OnFileClose();
                    When([&application] { return application.GetWorkingDoc() == nullptr; },
                         [&]
                         {
                             closedClean = application.GetEditors().empty() &&
                                           application.GetEditorWindows().empty() &&
                                           !application.GetDrawingEnvironment() &&
                                           !application.GetInteractivePlaybackControl() && !anEditor;
                             PressQuit(application);
                         });
                });
        });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("Drawing View"), QStringLiteral("Camera View"),
                                           QStringLiteral("Top View"), QStringLiteral("Side View")}));
    EXPECT_EQ(windows, expected);
    EXPECT_TRUE(drawingToolsCurrent);
    ASSERT_NE(expectedTools.first, nullptr);
    ASSERT_NE(expectedTools.second, nullptr);
    EXPECT_EQ(toolsWithoutDrawingTool, expectedTools.first);
    EXPECT_EQ(toolsWithDrawingTool, expectedWithBrush);
    EXPECT_EQ(toolsWithDrawingViewFocused, expectedTools.second);
    EXPECT_TRUE(playbackTarget);
    // The views found their context menus by the names they ask for.
    EXPECT_TRUE(popupMenus);
    EXPECT_TRUE(closedClean);
    // The set-up reports its steps in order.
    std::vector<std::string> const steps{
        "Set Active doc",        "Hide Wizard",      "new DT_DrawingToolManager", "CreateCommonCtrl",
        "CreateApplicationCrtl", "Create Windows",   "Setup observers",           "Update Layout",
        "Build Menus",           "Done new document"};
    std::string const traced = traces.Text().toStdString();
    std::size_t at = 0;
    for (std::string const& step : steps)
    {
        std::size_t const found = traced.find(step, at);
        ASSERT_NE(found, std::string::npos) << step;
        at = found + step.size();
    }
}

TEST(Editors, SwitchingReachesTheEnvironmentWhereItIsOrExchangesItWithAHiddenWindow)
{
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    bool sameUnchanged = false;
    bool exchanged = false;
    bool idsFollow = false;
    bool visibleRaisedOnly = false;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            NewDocumentThen(application,
                            [&]
                            {
                                ZVSEditorEnvironment* const drawing = application.GetDrawingEnvironment();
                                ZVSEditorEnvironment* const camera = application.GetCameraEnvironment();
                                ZVSEditorEnvironment* const top = application.GetTopEnvironment();
                                CScrollDrawView* const drawingEditor = drawing->GetCurrentWindow();
                                CScrollDrawView* const cameraEditor = camera->GetCurrentWindow();
                                CScrollDrawView* const topEditor = top->GetCurrentWindow();

                                auto const before = ShownByWindow(application);
                                application.switchToDrawing(drawingEditor);
                                sameUnchanged = ShownByWindow(application) == before &&
                                                drawingEditor->GetEditorEnvironment() == drawing;

                                // A hidden window's environment is exchanged with the asking editor's.
                                WindowOf(application, cameraEditor)->window()->hide();
                                application.switchToCamera(drawingEditor);
                                exchanged = drawingEditor->GetEditorEnvironment() == camera &&
                                            cameraEditor->GetEditorEnvironment() == drawing &&
                                            camera->GetCurrentWindow() == drawingEditor &&
                                            drawing->GetCurrentWindow() == cameraEditor;
                                idsFollow = WindowOf(application, drawingEditor)->windowId() == 3 &&
                                            WindowOf(application, cameraEditor)->windowId() == 2;

                                // A visible window keeps its environment: it is only brought forward.
                                QWidget* const topWindow = WindowOf(application, topEditor)->window();
                                topWindow->show();
                                application.switchToTop(drawingEditor);
                                visibleRaisedOnly = topEditor->GetEditorEnvironment() == top &&
                                                    drawingEditor->GetEditorEnvironment() == camera;
                                PressQuit(application);
                            });
        });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(sameUnchanged);
    EXPECT_TRUE(exchanged);
    EXPECT_TRUE(idsFollow);
    EXPECT_TRUE(visibleRaisedOnly);
}

TEST(Editors, TheDropDownMenusAreThoseTheGuiSwitchesAllow)
{
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    // The product leaves the camera (61), scene (62) and workspace (63) switches on: three menus. Then each
    // switch alone, and none.
    std::vector<std::map<int, bool>> const settings = {{{61, false}, {62, true}, {63, false}},
                                                       {{61, true}, {62, false}, {63, false}},
                                                       {{61, false}, {62, false}, {63, true}},
                                                       {{61, false}, {62, false}, {63, false}}};
    std::vector<std::vector<QString>> menus;
    std::size_t next = 0;
    std::function<void(ZVSApplication&)> record;
    record = [&](ZVSApplication& application)
    {
        NewDocumentThen(application,
                        [&]
                        {
                            std::vector<QString> names;
                            for (UI_DropDownMenu const* const menu : application.GetDropDownMenus())
                                names.push_back(menu->objectName());
                            menus.push_back(names);
                            if (next == settings.size())
                            {
                                PressQuit(application);
                                return;
                            }
                            UT_Config<GUT_ConfigGUI>::Register(new DropDownSwitches(settings[next++]));
                            application.OnFileClose();
                            When([&application] { return application.GetWorkingDoc() == nullptr; },
                                 [&]
                                 {
                                     application.OnFileNew();
                                     record(application);
                                 });
                        });
    };
    RunResult const run = RunProgram({}, record);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    using Names = std::vector<QString>;
    EXPECT_EQ(menus, (std::vector<Names>{{"cameraDropDown", "sceneDropDown", "workspaceDropDown"},
                                         {"sceneDropDown"},
                                         {"cameraDropDown"},
                                         {"workspaceDropDown"},
                                         {}}));
    UT_Config<GUT_ConfigGUI>::Register(new DropDownSwitches({{61, true}, {62, true}, {63, true}}));
}

} // namespace editors_test
