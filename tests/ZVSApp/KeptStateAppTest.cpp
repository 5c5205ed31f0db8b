// What the user arranged is there again after a restart, through the real window on the test's own X server
// with a window manager beside it: the user gives the docks at the bottom and on the right more room, drags
// the timeline's splitter handle with the pointer, hides the pen panel and shows the scene manager,
// opens the drawing view, puts two drawings on the light table (one of them over the drawing, one hidden)
// and turns the onion skin on; saves, quits, starts the program again with the project and finds every one
// of them as it was left. The drawing view opens with the room the default workspace gives it.
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CDopeSheetView.h"
#include "CDrawingView.h"
#include "CScrollDrawView.h"
#include "DS_DopeSheetViewImpl.h"
#include "DS_SLTListBox.h"
#include "DS_StaticLightTableControl.h"
#include "GUT_Action.h"
#include "MainApplication.h"
#include "ScopedTempRoot.h"
#include "UI_Accelerators.h"
#include "WM_WebMessageWidgets.h"
#include "WUI_DocumentInterface.h"
#include "WUI_LayoutManagerInterface.h"
#include "WUI_Window.h"
#include "ZVSEditorEnvironment.h"
#include "ZVS_OnionSkinCommands.h"
#include "ZVS_Window.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace kept_state_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_KEPT_STATE";
// What a drag of a separator may be off by once it is laid out again: the docks snap to their minimum sizes
// and spacing, a pixel or two.
constexpr int kSizeTolerance = 4;

struct Step
{
    std::function<bool()> ready;
    std::function<void()> act;
};

void RunSteps(std::shared_ptr<std::vector<Step>> const& steps, std::size_t next = 0)
{
    if (next >= steps->size())
        return;
    When((*steps)[next].ready,
         [steps, next]
         {
             (*steps)[next].act();
             RunSteps(steps, next + 1);
         });
}

WM_SideWebMessageDlg* StartPage()
{
    for (QWidget* const window : QApplication::topLevelWidgets())
        if (auto* const page = qobject_cast<WM_SideWebMessageDlg*>(window);
            page && page->objectName() == QLatin1String("startPage") && page->isVisible())
            return page;
    return nullptr;
}

GUT_Action* Action(ZVSApplication& application, char const* id)
{
    return application.GetAccelerators().GetAction(QString::fromLatin1(id));
}

CDopeSheetView* Sheet(MainApplication const& application)
{
    return qobject_cast<CDopeSheetView*>(application.GetPanel(ZVS_Window::kDopeSheetWindow));
}

QWidget* Outer(MainApplication const& application, int id)
{
    WUI_LayoutManagerInterface* const layouts = application.GetLayoutManager();
    WUI_Window* const window = layouts ? layouts->GetWindow(id) : nullptr;
    return window ? window->window() : nullptr;
}

QDockWidget* Dock(MainApplication const& application, int id)
{
    return qobject_cast<QDockWidget*>(Outer(application, id));
}

QWidget* DrawingCanvas(ZVSApplication& application)
{
    ZVSEditorEnvironment* const environment = application.GetDrawingEnvironment();
    CScrollDrawView* const editor = environment ? environment->GetCurrentWindow() : nullptr;
    return editor ? editor->GetCanvasWidget() : nullptr;
}

// A vector level "A" exposing three drawings on frames 0 to 2.
void AddLevel(CDopeSheetObj& scene)
{
    auto* const level = dynamic_cast<AS_DrawingLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("A"), scene.GetNextLevelId()));
    scene.AddLevel(level, false);
    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
    order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()), -1);
    for (int frame = 0; frame < 3; ++frame)
    {
        DopeSheetDrawingId const drawing = level->CreateDrawing(UT_String(std::to_string(frame + 1).c_str()));
        level->GetDrawing(drawing)->CreateDrawing();
        level->SetCellDrawingId(drawing, frame);
    }
    CAnimationSetObj::s_pAS->GetDopeSheetNotifProxy()->NotifyLevel(
        nullptr, AS_DopeSheetUpdateData::eLevelsAdded, scene, nullptr);
}

AS_DrawingLevelObj* LevelA(CDopeSheetObj& scene)
{
    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
    for (int node = 0; node < order->GetSize(); ++node)
        if (auto* const level =
                dynamic_cast<AS_DrawingLevelObj*>(order->GetLevelPtr(static_cast<unsigned>(node))))
            if (level->GetLevelName().utf8() == "A")
                return level;
    return nullptr;
}

// What the user arranged, as the window shows it.
struct Arrangement
{
    std::map<int, bool> shown;
    int bottomHeight = -1;
    int rightWidth = -1;
    std::vector<int> timelineSplitter;
    int drawingViewWidth = -1;
    // Scene, level and drawing of each light-table drawing with its visibility and overlay.
    std::vector<std::tuple<int, int, int, bool, int>> lightTable;
    int lightTableTiles = -1;
    bool onionSkin = false;

    std::string Describe() const
    {
        std::ostringstream text;
        text << "bottom height " << bottomHeight << ", right width " << rightWidth << ", timeline splitter";
        for (int size : timelineSplitter)
            text << " " << size;
        text << ", drawing view width " << drawingViewWidth << ", onion skin " << onionSkin << ", tiles "
             << lightTableTiles << ", light table";
        for (auto const& [scene, level, drawing, visible, overlay] : lightTable)
            text << " (" << scene << " " << level << " " << drawing << " " << visible << " " << overlay
                 << ")";
        text << ", shown";
        for (auto const& [id, visible] : shown)
            if (visible)
                text << " " << id;
        return text.str();
    }
};

DS_StaticLightTableControl* LightTable(ZVSApplication& application)
{
    ZVSEditorEnvironment* const environment = application.GetDrawingEnvironment();
    auto* const view = environment ? dynamic_cast<CDrawingView*>(environment->GetCanvasView()) : nullptr;
    return view ? view->GetStaticLightTableControl() : nullptr;
}

// The timeline's splitter between its layer list and its frames.
QSplitter* TimelineSplitter(MainApplication const& application)
{
    QWidget* const timeline = Outer(application, ZVS_Window::kTimeLineWindow);
    return timeline ? timeline->findChild<QSplitter*>() : nullptr;
}

Arrangement Look(ZVSApplication& application)
{
    Arrangement seen;
    for (int id = ZVS_Window::kDrawingViewWindow; id <= ZVS_Window::kColorWindow; ++id)
        if (QWidget* const outer = Outer(application, id))
            seen.shown[id] = outer->isVisible();
    if (QDockWidget* const timeline = Dock(application, ZVS_Window::kTimeLineWindow))
        seen.bottomHeight = timeline->height();
    if (QDockWidget* const colours = Dock(application, ZVS_Window::kColorWindow))
        seen.rightWidth = colours->width();
    if (QSplitter* const splitter = TimelineSplitter(application))
        for (int size : splitter->sizes())
            seen.timelineSplitter.push_back(size);
    if (QWidget* const canvas = DrawingCanvas(application); canvas && canvas->isVisible())
        seen.drawingViewWidth = canvas->width();
    if (DS_SLTListBox* const strip =
            Sheet(application) ? Sheet(application)->GetController()->GetLightTable() : nullptr)
        seen.lightTableTiles = strip->count();
    if (DS_StaticLightTableControl const* const control = LightTable(application))
        for (auto const& [key, element] : control->GetElements())
            seen.lightTable.emplace_back(key.m_scene.GetId(), key.m_level.GetId(), key.m_drawing.GetId(),
                                         element->IsVisible(), element->GetOverlay());
    seen.onionSkin = application.GetOnionSkin().IsOnionSkinOn();
    return seen;
}

QMainWindow* Main(ZVSApplication& application)
{
    return qobject_cast<QMainWindow*>(application.GetMainWindow());
}

// Holds once `value` has kept the same answer for a quarter of a second.
std::function<bool()> Steady(std::function<int()> value)
{
    auto state = std::make_shared<std::pair<int, QElapsedTimer>>(-1, QElapsedTimer());
    return [value, state]
    {
        int const now = value();
        if (now != state->first || !state->second.isValid())
        {
            state->first = now;
            state->second.start();
            return false;
        }
        return state->second.elapsed() > 250;
    };
}
} // namespace

TEST(KeptStateOnTheDisplay, TheArrangementTheLightTableAndTheOnionSkinAreThereAfterARestart)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 0);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::optional<test_support::ScopedTempRoot> temp;
    QString const base = sandbox.Folder() + QStringLiteral("/kept");

    Arrangement defaults;
    Arrangement left;
    int mainWidth = 0;
    bool savedAs = false;
    std::string stage;
    RunResult const first = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            temp.emplace();
            QTimer::singleShot(90000, &application, [] { QCoreApplication::exit(99); });
            auto const steps = std::make_shared<std::vector<Step>>(std::vector<Step>{
                // The start page's defaults, taken with Return.
                {[] { return StartPage() && StartPage()->isActiveWindow(); },
                 [&] { input.Tap(Qt::Key_Return); }},
                {[&]
                 {
                     return application.GetWorkingDoc() && Sheet(application) && LightTable(application) &&
                            Dock(application, ZVS_Window::kTimeLineWindow) &&
                            Dock(application, ZVS_Window::kTimeLineWindow)->isVisible() &&
                            TimelineSplitter(application);
                 },
                 [&]
                 {
                     stage = "new project";
                     AddLevel(*application.GetWorkingDoc()->GetAnimationSet()->GetCurrentDopeSheet());
                 }},
                {Steady(
                     [&] {
                         return static_cast<int>(qHash(QString::fromStdString(Look(application).Describe())));
                     }),
                 [&]
                 {
                     stage = "default arrangement";
                     defaults = Look(application);
                     mainWidth = application.GetMainWindow()->width();
                     // The separator above the docked timeline and sheet moved 120 pixels up, and the one
                     // left of the panels on the right 80 pixels left, as the user drags them.
                     QMainWindow* const main = Main(application);
                     main->resizeDocks({Dock(application, ZVS_Window::kTimeLineWindow)},
                                       {defaults.bottomHeight + 120}, Qt::Vertical);
                     main->resizeDocks({Dock(application, ZVS_Window::kColorWindow)},
                                       {defaults.rightWidth + 80}, Qt::Horizontal);
                 }},
                {Steady([&] { return Dock(application, ZVS_Window::kColorWindow)->width(); }),
                 [&]
                 {
                     stage = "right dragged";
                     // The timeline's splitter handle after the layer list (the extra tracks view beside it
                     // is hidden, and its handle with it), dragged 90 pixels right: a wider layer list.
                     QSplitter* const splitter = TimelineSplitter(application);
                     QSplitterHandle* handle = splitter->handle(1);
                     for (int i = 1; i < splitter->count(); ++i)
                         if (!splitter->widget(i)->isHidden())
                         {
                             handle = splitter->handle(i);
                             break;
                         }
                     QPoint const from = handle->mapToGlobal(handle->rect().center());
                     input.Drag(from, from + QPoint(90, 0), 12);
                 }},
                {Steady([&] { return TimelineSplitter(application)->sizes().value(0); }),
                 [&]
                 {
                     stage = "timeline splitter dragged";
                     // The pen panel hidden, the scene manager shown, from the Window menu's commands.
                     Action(application, "PenWindowShowHide")->activateAction();
                     Action(application, "SceneListWindowShowHide")->activateAction();
                     Action(application, "turnOnOffOnion")->activateAction();
                     // The drawing view, as a double click on a cell opens it.
                     application.switchToDrawing(application.GetCameraEnvironment()->GetCurrentWindow());
                 }},
                {[&] { return DrawingCanvas(application) && DrawingCanvas(application)->isVisible(); },
                 [&]
                 {
                     stage = "drawing view";
                     CDopeSheetObj* const scene =
                         application.GetWorkingDoc()->GetAnimationSet()->GetCurrentDopeSheet();
                     AS_DrawingLevelObj* const level = LevelA(*scene);
                     ASSERT_NE(level, nullptr);
                     DS_SLTListBox* const strip = Sheet(application)->GetController()->GetLightTable();
                     std::vector<AS_DrawingKey> keys;
                     for (int frame : {0, 2})
                         keys.emplace_back(scene->GetDopeSheetId(), level->GetCommonLevelId(),
                                           level->GetCellDrawingId(frame));
                     for (AS_DrawingKey const& key : keys)
                         strip->AddDrawing(key);
                     DS_StaticLightTableControl* const control = LightTable(application);
                     control->Find(keys[0])->SetOverlay(1);
                     control->ShowHideCurrent(keys[1]);
                 }},
                {Steady(
                     [&] {
                         return static_cast<int>(qHash(QString::fromStdString(Look(application).Describe())));
                     }),
                 [&]
                 {
                     stage = "saving";
                     left = Look(application);
                     AnswerFileDialog(base);
                     savedAs = application.GetWorkingDoc()->saveAs();
                     AnswerSaveQuestion();
                     PressQuit(application);
                 }},
            });
            RunSteps(steps);
        });
    temp.reset();
    ASSERT_EQ(first.exitCode, 0) << stage << "\n" << first.err;
    ASSERT_TRUE(savedAs);
    std::printf("default: %s\nleft:    %s\n", defaults.Describe().c_str(), left.Describe().c_str());

    // What the user did took effect.
    EXPECT_GT(left.bottomHeight, defaults.bottomHeight + 60);
    EXPECT_GT(left.rightWidth, defaults.rightWidth + 40);
    ASSERT_GE(left.timelineSplitter.size(), 2u);
    EXPECT_GT(left.timelineSplitter[0], defaults.timelineSplitter[0] + 40);
    EXPECT_FALSE(left.shown[ZVS_Window::kPenWindow]);
    EXPECT_TRUE(left.shown[ZVS_Window::kSceneListWindow]);
    EXPECT_TRUE(left.onionSkin);
    EXPECT_EQ(left.lightTable.size(), 2u);
    // The drawing view opens with room to draw: the default workspace gives it more than half the main
    // window, the central view keeping its share.
    EXPECT_GT(left.drawingViewWidth, mainWidth * 2 / 5) << "main window " << mainWidth;

    Arrangement again;
    stage = "second run";
    RunResult const second = RunProgram(
        {(base + QStringLiteral(".zvpd")).toStdString()},
        [&](ZVSApplication& application)
        {
            temp.emplace();
            QTimer::singleShot(60000, &application, [] { QCoreApplication::exit(99); });
            When(
                [&] {
                    return application.GetWorkingDoc() && Sheet(application) && TimelineSplitter(application);
                },
                [&]
                {
                    When(Steady(
                             [&] {
                                 return static_cast<int>(
                                     qHash(QString::fromStdString(Look(application).Describe())));
                             }),
                         [&]
                         {
                             again = Look(application);
                             PressQuit(application);
                         });
                });
        });
    temp.reset();
    ASSERT_EQ(second.exitCode, 0) << second.err;
    std::printf("again:   %s\n", again.Describe().c_str());

    EXPECT_EQ(again.shown, left.shown);
    EXPECT_NEAR(again.bottomHeight, left.bottomHeight, kSizeTolerance);
    EXPECT_NEAR(again.rightWidth, left.rightWidth, kSizeTolerance);
    ASSERT_EQ(again.timelineSplitter.size(), left.timelineSplitter.size());
    EXPECT_NEAR(again.timelineSplitter[0], left.timelineSplitter[0], kSizeTolerance);
    EXPECT_NEAR(again.drawingViewWidth, left.drawingViewWidth, kSizeTolerance);
    EXPECT_EQ(again.lightTable, left.lightTable);
    EXPECT_EQ(again.lightTableTiles, 2);
    EXPECT_TRUE(again.onionSkin);
}

TEST(KeptState, TheArrangementTheLightTableAndTheOnionSkinAreThereAfterARestartOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "KeptStateOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace kept_state_app_test
