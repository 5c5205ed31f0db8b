// Turning, scaling and skewing by hand in the camera view of the running program, on the test's own X server
// with a window manager, as a user does it: a rectangle drawn in the camera view under a peg; the peg chosen;
// the Rotate tool (Shift+O) shows its cue, and the button pressed on the cue's handle and swung a twelfth of
// a turn about the pivot turns the peg in one "Rotate Peg" step, the angle keyed at the frame (the Properties
// panel's Rotation field shows it). The transform tool (Shift+T) acts on the
// drawing element itself the same way: its corner handle scales the element and its top side skews it, each
// drag one "Transform" step.
//
// Pointer and keys are real X input (XTEST).
#include "AS_BaseLevelElement.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_DrawingLevelObj.h"
#include "AS_PegLevelBase.h"
#include "AS_PegLevelObj.h"
#include "AppTestSupport.h"
#include "C3DFunction.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CElementTabDlg.h"
#include "CGraphicOps.h"
#include "CPegTabDlg.h"
#include "CPropertyBar.h"
#include "CPropertyTabsWindow.h"
#include "CSceneView.h"
#include "CScrollDrawView.h"
#include "CUI_ColorDlg.h"
#include "CUI_ColorListBox.h"
#include "DC_InteractiveRotateCommands.h"
#include "DT_DrawingToolManager.h"
#include "GR_Box2d.h"
#include "GUT_ProgressWnd.h"
#include "MainApplication.h"
#include "PegJourneySupport.h"
#include "SP_CanvasRotateTool.h"
#include "SP_CanvasTransformTool.h"
#include "SP_ScenePlanningToolManager.h"
#include "ScopedTempRoot.h"
#include "TL_Layer.h"
#include "TL_TimelineViews.h"
#include "TL_VelmarTimeline.h"
#include "UT_UndoRedoManager.h"
#include "VS_Canvas.h"
#include "WUI_DocumentInterface.h"
#include "ZVSCanvasGL.h"
#include "ZVSEditorEnvironment.h"
#include "ZVS_Window.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointF>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace staging_handles_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_STAGING_HANDLES";
double const kPi = 3.141592653589793;

CAnimationSetObj* Project(MainApplication const& application)
{
    WUI_DocumentInterface* const document = application.GetWorkingDoc();
    return document ? document->GetAnimationSet() : nullptr;
}

template <typename Page> Page* ShownPage()
{
    for (QWidget* const widget : QApplication::allWidgets())
        if (auto* const page = qobject_cast<Page*>(widget); page && page->isVisible())
            return page;
    return nullptr;
}

// The number a field of the shown page of that kind shows; NaN without the field.
template <typename Page> double FieldValue(char const* name)
{
    Page* const page = ShownPage<Page>();
    QLineEdit* const field = page ? page->template findChild<QLineEdit*>(QString::fromLatin1(name)) : nullptr;
    // The number the field shows, before its unit.
    QRegularExpressionMatch const number = QRegularExpression(QStringLiteral("^\\s*([-+]?[0-9]*\\.?[0-9]+)"))
                                               .match(field ? field->text() : QString());
    return number.hasMatch() ? number.captured(1).toDouble() : std::nan("");
}

void ShowFromWindowMenu(MainApplication& application, QString const& title)
{
    for (QAction* const item : application.GetMenuBar()->actions())
        if (item->menu() && item->text() == QStringLiteral("&Window"))
        {
            emit item->menu()->aboutToShow();
            for (QAction* const entry : item->menu()->actions())
                if (entry->text() == title)
                    entry->trigger();
        }
}

void RaiseDock(QWidget* widget)
{
    for (QWidget* parent = widget; parent; parent = parent->parentWidget())
        if (auto* const dock = qobject_cast<QDockWidget*>(parent))
        {
            dock->show();
            dock->raise();
            return;
        }
}

struct Step
{
    std::function<bool()> ready;
    std::function<void()> act;
};

std::size_t g_stepsRun = 0;

void RunSteps(std::shared_ptr<std::vector<Step>> const& steps, std::size_t next = 0)
{
    if (next >= steps->size())
        return;
    When((*steps)[next].ready,
         [steps, next]
         {
             g_stepsRun = next + 1;
             (*steps)[next].act();
             RunSteps(steps, next + 1);
         });
}

// What a drag did, read once it was over.
struct Dragged
{
    bool done = false;
    std::size_t steps = 0;
    QString label;
    double field = std::nan("");
    double model = std::nan("");
    double second = std::nan("");
};

// The program and the pieces of its window the session uses.
class Session
{
public:
    ZVSApplication* program = nullptr;
    test_support::ZvsXInput input;
    std::vector<Step> steps;
    AS_PegLevelObj* peg = nullptr;
    AS_DopeSheetLevelObj* drawing = nullptr;
    std::size_t stepsBefore = 0;
    bool ready = false;

    UT_UndoRedoManager& Undo() { return *Project(*program)->GetUndoRedoManager(); }
    CUI_ColorDlg* PalettePanel()
    {
        return qobject_cast<CUI_ColorDlg*>(program->GetPanel(ZVS_Window::kColorWindow));
    }
    std::size_t UndoSteps() { return Project(*program) ? Undo().GetUndoCount() : 0; }
    CScrollDrawView* Editor() { return program->GetCameraEnvironment()->GetCurrentWindow(); }
    CSceneView* View() { return dynamic_cast<CSceneView*>(program->GetCameraEnvironment()->GetCanvasView()); }
    ZVSCanvasGL* Canvas() { return dynamic_cast<ZVSCanvasGL*>(Editor()->GetCanvasWidget()); }
    QPoint At(double x, double y)
    {
        return Canvas()->mapToGlobal(QPoint(int(Canvas()->width() * x), int(Canvas()->height() * y)));
    }
    SP_ScenePlanningToolManager* SceneTools()
    {
        return dynamic_cast<SP_ScenePlanningToolManager*>(program->GetScenePlanningToolManager());
    }
    bool SceneToolIs(SP_ScenePlanningToolManager::ToolEnum id)
    {
        SP_ScenePlanningToolManager* const tools = SceneTools();
        return tools && tools->IsCurrentToolManager() && tools->GetCurrentTool() &&
               tools->GetCurrentTool() == tools->GetTool(id);
    }
    unsigned Draws() { return Editor()->GetVisualCanvas()->GetDrawCounter(); }
    std::function<bool()> Settled(int quietMs = 300)
    {
        auto const since = std::make_shared<QElapsedTimer>();
        auto const last = std::make_shared<unsigned>(0);
        return [this, since, last, quietMs]
        {
            unsigned const now = Draws();
            if (!since->isValid() || now != *last)
            {
                *last = now;
                since->start();
                return false;
            }
            return since->elapsed() > quietMs && QApplication::mouseButtons() == Qt::NoButton;
        };
    }
    // A world point as a global pointer position.
    QPoint OnScreen(VS_Vector const& world)
    {
        VS_Vector device;
        View()->GetGrOps().WorldToDevice(world, device);
        return Canvas()->mapToGlobal(QPoint(int(std::lround(device.x)), int(std::lround(device.y))));
    }
    void Choose(AS_DopeSheetLevelObj* level)
    {
        AS_SPCompositionOrder* const order =
            Project(*program)->GetCurrentDopeSheet()->GetSPCompositionOrder();
        AS_GlobalCellIteratorObservable.SetSelection(level);
        AS_GlobalCellIteratorObservable.SetCurrentPos(
            0, order->GetVisIdxFromLevelId(AS_GlobalCellIteratorObservable.GetSelectionGroup(),
                                           level->GetLevelId()));
        AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, AS_CellIteratorObserverData());
    }

    // A peg over the drawing element, a rectangle drawn in the camera view with the rectangle tool, the
    // Properties panel shown, and the scene tools chosen.
    void Stage()
    {
        steps.push_back({[this]
                         {
                             return program->GetWorkingDoc() && program->GetEditors().size() == 4 &&
                                    program->GetDrawingToolManager() && SceneTools() && Editor() && View() &&
                                    Canvas() && Canvas()->isVisible() && Canvas()->isValid() &&
                                    Editor()->GetVisualCanvas() &&
                                    AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() && PalettePanel() &&
                                    PalettePanel()->isVisible() &&
                                    PalettePanel()->GetColorList()->GetPalette();
                         },
                         [this]
                         {
                             CAnimationSetObj& project = *Project(*program);
                             CDopeSheetObj& scene = *project.GetCurrentDopeSheet();
                             drawing = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
                             peg = AS_PegLevelObj::BuildPeg(UT_String("Peg"), scene.GetNextLevelId(), 24);
                             scene.AddLevel(peg, false);
                             AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
                             if (order->GetIdxFromLevelId(peg->GetLevelId()) < 0)
                                 order->AddLevel(peg->GetLevelId(), true);
                             order->ChangeParent(order->GetIdxFromLevelId(peg->GetLevelId()), -1);
                             order->ChangeParent(order->GetIdxFromLevelId(drawing->GetLevelId()),
                                                 order->GetIdxFromLevelId(peg->GetLevelId()));
                             project.GetDopeSheetNotifProxy()->NotifyLevel(
                                 nullptr, AS_DopeSheetUpdateData::eLevelsAdded, scene, nullptr);
                             Choose(drawing);
                             program->GetMainWindow()->activateWindow();
                             Editor()->giveFocus2ChildWidget();
                         }});
        steps.push_back({[this] { return Canvas()->window()->isActiveWindow() && Canvas()->hasFocus(); },
                         [this]
                         {
                             input.MoveTo(At(0.05, 0.05));
                             input.Tap(Qt::Key_R, Qt::ShiftModifier);
                         }});
        steps.push_back({[this]
                         {
                             DT_DrawingToolManager& tools = *program->GetDrawingToolManager();
                             CDrawTool* const rectangle =
                                 tools.GetTool(tools.GetToolType(), DT_DrawingToolManager::eRectangleTool);
                             return rectangle && tools.GetDrawingTool() == rectangle &&
                                    tools.IsCurrentToolManager();
                         },
                         [] {}});
        steps.push_back({Settled(), [this]
                         {
                             stepsBefore = UndoSteps();
                             input.Drag(At(0.42, 0.40), At(0.58, 0.60), 20);
                         }});
        steps.push_back(
            {[this] { return QApplication::mouseButtons() == Qt::NoButton && UndoSteps() != stepsBefore; },
             [this] { input.Tap(Qt::Key_C, Qt::ShiftModifier); }});
        steps.push_back({[this] { return SceneToolIs(SP_ScenePlanningToolManager::eSelectTool); },
                         [this]
                         {
                             QWidget* const properties =
                                 program->GetPropertiesWnd()
                                     ? static_cast<QWidget*>(program->GetPropertiesWnd())
                                     : program->GetPropertyTabsWindow();
                             if (!properties || !properties->isVisible())
                                 ShowFromWindowMenu(*program, QStringLiteral("Properties"));
                             ready = true;
                         }});
    }

    // The menu bar's item under a title, clicked as a user does: the title, then the item once the menu is
    // up.
    void FromMenu(QString const& title, QString const& item)
    {
        steps.push_back({[this, title]
                         { return !MenuTitleOnScreen(title).isNull() && !QApplication::activePopupWidget(); },
                         [this, title] { input.Click(MenuTitleOnScreen(title)); }});
        steps.push_back({[item] { return OpenMenuItem(item) != nullptr; },
                         [this, item]
                         {
                             auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                             input.Click(
                                 menu->mapToGlobal(menu->actionGeometry(OpenMenuItem(item)).center()));
                         }});
    }
    QPoint MenuTitleOnScreen(QString const& title)
    {
        QMenuBar* const bar = program->GetMenuBar();
        if (!bar || !bar->isVisible())
            return QPoint();
        for (QAction* const action : bar->actions())
            if (action->text().remove(QLatin1Char('&')) == title)
                return bar->mapToGlobal(bar->actionGeometry(action).center());
        return QPoint();
    }
    static QAction* OpenMenuItem(QString const& text)
    {
        auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return nullptr;
        for (QAction* const action : menu->actions())
            if (action->text().remove(QLatin1Char('&')) == text && action->isEnabled())
                return action;
        return nullptr;
    }

    // A rectangle 200 pixels wide drawn left of the camera view's middle, away from the element's pivot, then
    // a parent peg made over it from the Element menu, and the Properties panel shown.
    void StageOffCentreUnderAParentPeg(int frames = 1)
    {
        steps.push_back({[this]
                         {
                             return program->GetWorkingDoc() && program->GetEditors().size() == 4 &&
                                    program->GetDrawingToolManager() && SceneTools() && Editor() && View() &&
                                    Canvas() && Canvas()->isVisible() && Canvas()->isValid() &&
                                    Editor()->GetVisualCanvas() &&
                                    AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() && PalettePanel() &&
                                    PalettePanel()->isVisible() &&
                                    PalettePanel()->GetColorList()->GetPalette();
                         },
                         [this]
                         {
                             drawing = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
                             program->GetMainWindow()->activateWindow();
                             Editor()->giveFocus2ChildWidget();
                         }});
        steps.push_back({[this] { return Canvas()->window()->isActiveWindow() && Canvas()->hasFocus(); },
                         [this]
                         {
                             input.MoveTo(At(0.05, 0.05));
                             input.Tap(Qt::Key_R, Qt::ShiftModifier);
                         }});
        steps.push_back({[this]
                         {
                             DT_DrawingToolManager& tools = *program->GetDrawingToolManager();
                             CDrawTool* const rectangle =
                                 tools.GetTool(tools.GetToolType(), DT_DrawingToolManager::eRectangleTool);
                             return rectangle && tools.GetDrawingTool() == rectangle &&
                                    tools.IsCurrentToolManager();
                         },
                         [] {}});
        steps.push_back({Settled(), [this]
                         {
                             stepsBefore = UndoSteps();
                             QPoint const middle = Canvas()->mapToGlobal(Canvas()->rect().center());
                             input.Drag(middle + QPoint(-260, -70), middle + QPoint(-60, 50), 20);
                         }});
        steps.push_back(
            {[this] { return QApplication::mouseButtons() == Qt::NoButton && UndoSteps() != stepsBefore; },
             [this, frames]
             {
                 if (frames > 1)
                 {
                     // The figure held over the frames, as the exposure sheet's Set Exposure... leaves it.
                     auto* const cells = dynamic_cast<AS_DrawingLevelObj*>(drawing);
                     cells->SetCellDrawingId(cells->GetCellDrawingId(0), 0, frames);
                     Project(*program)->GetDopeSheetNotifProxy()->NotifyLevel(
                         nullptr, AS_DopeSheetUpdateData::eLevelsAdded,
                         *Project(*program)->GetCurrentDopeSheet(), nullptr);
                 }
                 stepsBefore = UndoSteps();
                 QWidget* const properties = program->GetPropertiesWnd()
                                                 ? static_cast<QWidget*>(program->GetPropertiesWnd())
                                                 : program->GetPropertyTabsWindow();
                 if (!properties || !properties->isVisible())
                     ShowFromWindowMenu(*program, QStringLiteral("Properties"));
             }});
        FromMenu(QStringLiteral("Element"), QStringLiteral("New Parent Peg"));
        steps.push_back(
            {[this]
             {
                 peg = dynamic_cast<AS_PegLevelObj*>(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr());
                 return peg && UndoSteps() == stepsBefore + 1 && !QApplication::activePopupWidget();
             },
             [this] { ready = true; }});
    }

    // Presses at `from`, moves along `path` (global positions), lets go at its end; then waits for the undo
    // step and reads the result.
    void DragThrough(std::function<QPoint()> from, std::function<std::vector<QPoint>(QPoint)> path,
                     std::function<void(Dragged&)> read, Dragged& into)
    {
        auto const points = std::make_shared<std::vector<QPoint>>();
        steps.push_back({Settled(), [this, from, path, points]
                         {
                             stepsBefore = UndoSteps();
                             QPoint const start = from();
                             // The whole way is worked out before the button goes down, from what shows.
                             *points = path(start);
                             input.MoveTo(start);
                             input.Press();
                             input.Sync();
                         }});
        steps.push_back({[] { return bool(QApplication::mouseButtons() & Qt::LeftButton); },
                         [this, points]
                         {
                             for (QPoint const& point : *points)
                                 input.MoveTo(point);
                             input.Sync();
                             input.Release();
                         }});
        // The release has been handled, and with it the tool's end of the drag, once the program no longer
        // holds the button down and no work is under way (work that reports its progress processes events
        // as it goes): a drag that changes nothing has nothing else to wait for.
        steps.push_back(
            {[] { return QApplication::mouseButtons() == Qt::NoButton && !GUT_ProgressWnd::AnyAtWork(); },
             [] {}});
        steps.push_back({Settled(), [this, read, &into]
                         {
                             into.done = true;
                             into.steps = Undo().GetUndoCount() - stepsBefore;
                             into.label = Undo().GetUndoLabel().ToQString();
                             read(into);
                         }});
    }

    // Saved as a new project in the folder, closed and opened again from its file; `reopened` then reads what
    // the file kept.
    void SaveCloseAndReopen(QString const& base, std::function<void()> reopened)
    {
        steps.push_back({Settled(), [this, base]
                         {
                             AnswerFileDialog(base);
                             program->GetWorkingDoc()->saveAs();
                             program->OnFileClose();
                         }});
        steps.push_back({[this] { return program->GetWorkingDoc() == nullptr; },
                         [this, base]
                         {
                             peg = nullptr;
                             drawing = nullptr;
                             QString const name = base.section(QLatin1Char('/'), -1);
                             AnswerFileDialog(base + QStringLiteral(".zvpd/") + name +
                                              QStringLiteral(".zvp"));
                             program->OnFileOpen();
                         }});
        steps.push_back({[this]
                         {
                             return Project(*program) && peg_journey_support::ThePeg(*program) &&
                                    peg_journey_support::Timeline(*program) &&
                                    peg_journey_support::Timeline(*program)->isVisible();
                         },
                         [] {}});
        steps.push_back({Settled(500), [this, reopened]
                         {
                             peg = peg_journey_support::ThePeg(*program);
                             drawing = peg_journey_support::TheFigure(*program);
                             reopened();
                         }});
    }

    void Run(int seconds)
    {
        g_stepsRun = 0;
        auto const shared = std::make_shared<std::vector<Step>>(std::move(steps));
        run = RunProgram({},
                         [&, shared, seconds](ZVSApplication& application)
                         {
                             program = &application;
                             temp.emplace();
                             // A session still waiting at its bound drops its waits before the quit, so that
                             // no step reads the project the quit is closing.
                             GiveUpAfter(application, seconds * 1000,
                                         [] { LiveMark(std::to_string(g_stepsRun) + " steps had run"); });
                             RunSteps(shared);
                         });
        temp.reset();
        std::printf("%zu steps of the session ran\n", g_stepsRun);
    }

    void Quit()
    {
        steps.push_back({Settled(), [this]
                         {
                             AnswerSaveQuestion();
                             PressQuit(*program);
                         }});
    }

    RunResult run;
    std::optional<test_support::ScopedTempRoot> temp;
};

// The points of a swing about a centre, from a start point, by a turn (radians, counter-clockwise on screen),
// in twelve moves.
std::vector<QPoint> Swing(QPoint const& centre, QPoint const& from, double turn)
{
    std::vector<QPoint> points;
    QPoint const arm = from - centre;
    for (int step = 1; step <= 12; ++step)
    {
        // Screen y grows downwards: a counter-clockwise turn on screen is a negative angle there.
        double const a = -turn * step / 12.0;
        points.push_back(centre + QPoint(int(std::lround(arm.x() * std::cos(a) - arm.y() * std::sin(a))),
                                         int(std::lround(arm.x() * std::sin(a) + arm.y() * std::cos(a)))));
    }
    return points;
}

void RunOnDisplay(char const* filter)
{
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    if (!server.StartWindowManager())
        GTEST_SKIP() << "no window manager: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, filter);
    std::printf("%s\n", run.output.c_str());
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}
} // namespace

TEST(StagingHandlesOnTheDisplay, TheRotateToolsHandleTurnsThePeg)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    Session session;
    ASSERT_TRUE(session.input.Connected());
    session.Stage();
    double before = std::nan("");
    auto const rotate = [&session]
    {
        return dynamic_cast<SP_CanvasRotateTool*>(
            session.SceneTools()->GetTool(SP_ScenePlanningToolManager::eRotateTool));
    };
    // The peg chosen, as a click on its timeline row leaves it, and the Rotate tool from its key.
    session.steps.push_back({[] { return true; },
                             [&]
                             {
                                 session.Choose(session.peg);
                                 session.Editor()->giveFocus2ChildWidget();
                                 session.input.MoveTo(session.At(0.05, 0.95));
                                 session.input.Tap(Qt::Key_O, Qt::ShiftModifier);
                             }});
    session.steps.push_back({[&]
                             {
                                 return session.SceneToolIs(SP_ScenePlanningToolManager::eRotateTool) &&
                                        ShownPage<CPegTabDlg>() && rotate() && rotate()->RotateCommand();
                             },
                             [&]
                             {
                                 RaiseDock(ShownPage<CPegTabDlg>());
                                 before = FieldValue<CPegTabDlg>("rotation");
                             }});
    Dragged turned;
    session.DragThrough(
        [&] { return session.OnScreen(rotate()->RotateCommand()->GetHandlePosition()); },
        [&](QPoint from)
        {
            QPoint const pivot = session.OnScreen(rotate()->RotateCommand()->GetPivotPosition());
            return Swing(pivot, from, kPi / 6.0);
        },
        [&](Dragged& into)
        {
            into.field = FieldValue<CPegTabDlg>("rotation");
            into.model = session.peg->GetPegRotationAngleValueAt(0) + session.peg->GetPegStaticRotation();
            into.second = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() == session.peg ? 1 : 0;
        },
        turned);
    session.Quit();
    session.Run(90);
    EXPECT_EQ(session.run.exitCode, 0) << session.run.err;
    ASSERT_TRUE(session.ready) << session.run.err;
    ASSERT_TRUE(turned.done) << session.run.err;
    EXPECT_NEAR(before, 0.0, 1e-6);
    // A twelfth of a turn counter-clockwise on the screen, in one step named after it, the peg still the one
    // chosen: a negative angle, as the peg's rotation turns clockwise for positive values.
    EXPECT_EQ(turned.steps, 1u);
    EXPECT_EQ(turned.label, QStringLiteral("Rotate Peg"));
    EXPECT_NEAR(turned.model, -30.0, 3.0);
    EXPECT_EQ(turned.second, 1.0) << "the drag left the peg selected";
    // The drag keys the rotation at the frame; the Rotation field of Properties shows the peg's rotation at
    // the frame, the keyed one with the static one.
    EXPECT_NEAR(turned.field, turned.model, 0.01);
}

TEST(StagingHandles, TheRotateToolsHandleTurnsThePegOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    RunOnDisplay("StagingHandlesOnTheDisplay.TheRotateToolsHandleTurnsThePeg");
}

// The transform tool on the drawing element itself: a drag of the box's top right corner away from the
// pivot scales the element, and a drag along the top side skews it, each one "Transform" step, the element
// still the one chosen.
TEST(StagingHandlesOnTheDisplay, TheTransformToolsCornerScalesAndItsSideSkewsTheElement)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    Session session;
    ASSERT_TRUE(session.input.Connected());
    session.Stage();
    auto const tool = [&session]
    {
        return dynamic_cast<SP_CanvasTransformTool*>(
            session.SceneTools()->GetTool(SP_ScenePlanningToolManager::eTransformTool));
    };
    auto const element = [&session] { return dynamic_cast<AS_PegLevelBase*>(session.drawing); };
    session.steps.push_back({[] { return true; },
                             [&]
                             {
                                 session.Choose(session.drawing);
                                 session.Editor()->giveFocus2ChildWidget();
                                 session.input.MoveTo(session.At(0.05, 0.95));
                                 session.input.Tap(Qt::Key_T, Qt::ShiftModifier);
                             }});
    session.steps.push_back({[&]
                             {
                                 return session.SceneToolIs(SP_ScenePlanningToolManager::eTransformTool) &&
                                        tool() && !tool()->GetBoundingBox().IsEmpty();
                             },
                             [] {}});
    auto const corner = std::make_shared<QPoint>();
    Dragged scaled;
    session.DragThrough(
        [&]
        {
            GR_Box2d const box = tool()->GetBoundingBox();
            *corner = session.OnScreen(VS_Vector(float(box.GetMax().x), float(box.GetMax().y), 0.0f));
            return *corner;
        },
        [&](QPoint from)
        {
            // Away from the pivot to twice the corner's distance from it, in ten moves.
            VS_Vector const pivot = tool()->GetWorldPivot();
            QPoint const centre = session.OnScreen(VS_Vector(pivot.x, pivot.y, 0.0f));
            std::vector<QPoint> points;
            for (int step = 1; step <= 10; ++step)
                points.push_back(from + (from - centre) * step / 10);
            return points;
        },
        [&](Dragged& into)
        {
            into.model = element()->GetPegScaleEWValueAt(0) * element()->GetPegStaticScaleEW();
            into.second = element()->GetPegScaleNSValueAt(0) * element()->GetPegStaticScaleNS();
            into.field = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() == session.drawing ? 1 : 0;
        },
        scaled);
    Dragged skewed;
    session.DragThrough(
        [&]
        {
            // On the top side, a quarter of the way from its left end: the strip that leans the box.
            GR_Box2d const box = tool()->GetBoundingBox();
            double const x = box.GetMin().x + 0.25 * box.GetWidth();
            return session.OnScreen(VS_Vector(float(x), float(box.GetMax().y), 0.0f));
        },
        [&](QPoint from)
        {
            std::vector<QPoint> points;
            for (int step = 1; step <= 10; ++step)
                points.push_back(from + QPoint(6 * step, 0));
            return points;
        },
        [&](Dragged& into)
        {
            into.model = element()->GetPegSkewingAngleValueAt(0) + element()->GetPegStaticSkewing();
            into.field = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() == session.drawing ? 1 : 0;
        },
        skewed);
    session.Quit();
    session.Run(90);
    EXPECT_EQ(session.run.exitCode, 0) << session.run.err;
    ASSERT_TRUE(session.ready) << session.run.err;
    ASSERT_TRUE(scaled.done && skewed.done) << session.run.err;
    EXPECT_EQ(scaled.steps, 1u);
    EXPECT_EQ(scaled.label, QStringLiteral("Transform"));
    EXPECT_NEAR(scaled.model, 2.0, 0.15) << "east-west scale";
    EXPECT_NEAR(scaled.second, 2.0, 0.15) << "north-south scale";
    EXPECT_EQ(scaled.field, 1.0) << "the drag left the element selected";
    EXPECT_EQ(skewed.steps, 1u);
    EXPECT_EQ(skewed.label, QStringLiteral("Transform"));
    EXPECT_GT(std::fabs(skewed.model), 5.0) << "the element leans";
    EXPECT_EQ(skewed.field, 1.0);
}

TEST(StagingHandles, TheTransformToolsCornerScalesAndItsSideSkewsTheElementOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    RunOnDisplay("StagingHandlesOnTheDisplay.TheTransformToolsCornerScalesAndItsSideSkewsTheElement");
}

// The transform tool's handles on a figure drawn away from the middle and hung under a parent peg from the
// Element menu, the peg current as New Parent Peg leaves it, as they show: a corner dragged 50 pixels away
// from the pivot scales by the ratio of its distances from the pivot, the circle at the end of the rotation
// stalk swung through 30 degrees about the pivot turns the figure by 30 degrees, the top side dragged along
// leans it; each is one "Transform" step and the Properties panel shows each new value at once. A press and
// release on a handle that moves nothing records nothing.
TEST(StagingHandlesOnTheDisplay, TheTransformHandlesOnAFigureUnderAParentPegActAsTheyLook)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    Session session;
    ASSERT_TRUE(session.input.Connected());
    session.StageOffCentreUnderAParentPeg();
    auto const tool = [&session]
    {
        return dynamic_cast<SP_CanvasTransformTool*>(
            session.SceneTools()->GetTool(SP_ScenePlanningToolManager::eTransformTool));
    };
    // The new parent peg is the current level, as New Parent Peg leaves it: the handles act on it.
    auto const element = [&session] { return dynamic_cast<AS_PegLevelBase*>(session.peg); };
    auto const pivotOnScreen = [&]
    {
        VS_Vector const pivot = tool()->GetWorldPivot();
        return session.OnScreen(pivot);
    };
    double width = 0;
    session.steps.push_back({[] { return true; },
                             [&]
                             {
                                 session.Editor()->giveFocus2ChildWidget();
                                 session.input.MoveTo(session.At(0.05, 0.95));
                                 session.input.Tap(Qt::Key_T, Qt::ShiftModifier);
                             }});
    session.steps.push_back({[&]
                             {
                                 return session.SceneToolIs(SP_ScenePlanningToolManager::eTransformTool) &&
                                        tool() && !tool()->GetBoundingBox().IsEmpty() &&
                                        ShownPage<CPegTabDlg>();
                             },
                             [&]
                             {
                                 RaiseDock(ShownPage<CPegTabDlg>());
                                 GR_Box2d const box = tool()->GetBoundingBox();
                                 width = session.OnScreen(VS_Vector(float(box.GetMax().x), 0.0f, 0.0f)).x() -
                                         session.OnScreen(VS_Vector(float(box.GetMin().x), 0.0f, 0.0f)).x();
                             }});
    // Pressed on the top right corner, moved out and back, let go where it was pressed: nothing to record.
    Dragged still;
    session.DragThrough(
        [&]
        {
            GR_Box2d const box = tool()->GetBoundingBox();
            return session.OnScreen(VS_Vector(float(box.GetMax().x), float(box.GetMax().y), 0.0f));
        },
        [](QPoint from) {
            return std::vector<QPoint>{from + QPoint(6, -6), from + QPoint(12, -12), from + QPoint(6, -6),
                                       from};
        },
        [](Dragged&) {}, still);
    double distance = 0;
    Dragged scaled;
    session.DragThrough(
        [&]
        {
            GR_Box2d const box = tool()->GetBoundingBox();
            return session.OnScreen(VS_Vector(float(box.GetMax().x), float(box.GetMax().y), 0.0f));
        },
        [&](QPoint from)
        {
            // 50 pixels further from the pivot, along the line from it, in ten moves.
            QPoint const centre = pivotOnScreen();
            QPointF const away = QPointF(from - centre);
            distance = std::hypot(away.x(), away.y());
            std::vector<QPoint> points;
            for (int step = 1; step <= 10; ++step)
                points.push_back(from + (away * (50.0 * step / 10.0 / distance)).toPoint());
            return points;
        },
        [&](Dragged& into)
        {
            into.model = element()->GetPegScaleEWValueAt(0) * element()->GetPegStaticScaleEW();
            into.second = element()->GetPegScaleNSValueAt(0) * element()->GetPegStaticScaleNS();
            into.field = FieldValue<CPegTabDlg>("scaleEW");
        },
        scaled);
    double rotationBefore = std::nan("");
    Dragged turned;
    session.DragThrough(
        [&]
        {
            rotationBefore = element()->GetPegRotationAngleValueAt(0) + element()->GetPegStaticRotation();
            // The circle at the end of the stalk, 40 pixels right of the middle of the box's right side.
            GR_Box2d const box = tool()->GetBoundingBox();
            return session.OnScreen(VS_Vector(float(box.GetMax().x), float(box.GetCenter().y), 0.0f)) +
                   QPoint(40, 0);
        },
        [&](QPoint from) { return Swing(pivotOnScreen(), from, kPi / 6.0); },
        [&](Dragged& into)
        {
            into.model = element()->GetPegRotationAngleValueAt(0) + element()->GetPegStaticRotation();
            into.field = FieldValue<CPegTabDlg>("rotation");
        },
        turned);
    Dragged skewed;
    double scalesBeforeSkew[2] = {std::nan(""), std::nan("")};
    double scalesAfterSkew[2] = {std::nan(""), std::nan("")};
    auto const scales = [&](double* into)
    {
        into[0] = element()->GetPegScaleEWValueAt(0) * element()->GetPegStaticScaleEW();
        into[1] = element()->GetPegScaleNSValueAt(0) * element()->GetPegStaticScaleNS();
    };
    session.DragThrough(
        [&]
        {
            scales(scalesBeforeSkew);
            GR_Box2d const box = tool()->GetBoundingBox();
            double const x = box.GetMin().x + 0.25 * box.GetWidth();
            return session.OnScreen(VS_Vector(float(x), float(box.GetMax().y), 0.0f));
        },
        [&](QPoint from)
        {
            std::vector<QPoint> points;
            for (int step = 1; step <= 10; ++step)
                points.push_back(from + QPoint(6 * step, 0));
            return points;
        },
        [&](Dragged& into)
        {
            into.model = element()->GetPegSkewingAngleValueAt(0) + element()->GetPegStaticSkewing();
            into.field = FieldValue<CPegTabDlg>("skewing");
            scales(scalesAfterSkew);
        },
        skewed);
    session.Quit();
    session.Run(120);
    EXPECT_EQ(session.run.exitCode, 0) << session.run.err;
    ASSERT_TRUE(session.ready) << session.run.err;
    ASSERT_TRUE(still.done && scaled.done && turned.done && skewed.done) << session.run.err;
    std::printf(
        "width %.1f distance %.1f scale %.4f %.4f (field %.3f) turn %.2f (field %.2f) skew %.2f (field %.2f) "
        "steps %zu %zu %zu %zu\n",
        width, distance, scaled.model, scaled.second, scaled.field, turned.model - rotationBefore,
        turned.field, skewed.model, skewed.field, still.steps, scaled.steps, turned.steps, skewed.steps);
    EXPECT_NEAR(width, 200.0, 4.0) << "the figure's width on the screen";
    EXPECT_EQ(still.steps, 0u) << "a press that moved nothing recorded " << still.label.toStdString();
    // The corner's distances from the pivot, before and after: their ratio is the scale, on both axes.
    double const expected = (distance + 50.0) / distance;
    EXPECT_EQ(scaled.steps, 1u);
    EXPECT_EQ(scaled.label, QStringLiteral("Transform"));
    EXPECT_NEAR(scaled.model, expected, expected * 0.02) << "east-west scale";
    EXPECT_NEAR(scaled.second, expected, expected * 0.02) << "north-south scale";
    EXPECT_NEAR(scaled.field, scaled.model, 0.01) << "the Properties panel's scale";
    EXPECT_EQ(turned.steps, 1u);
    EXPECT_EQ(turned.label, QStringLiteral("Transform"));
    // Counter-clockwise on the screen: a negative angle, as rotations turn clockwise for positive values.
    EXPECT_NEAR(turned.model - rotationBefore, -30.0, 1.0);
    EXPECT_NEAR(turned.field, turned.model, 0.01) << "the Properties panel's rotation";
    EXPECT_EQ(skewed.steps, 1u);
    EXPECT_EQ(skewed.label, QStringLiteral("Transform"));
    EXPECT_GT(std::fabs(skewed.model), 5.0) << "the figure leans";
    EXPECT_NEAR(skewed.field, skewed.model, 0.01) << "the Properties panel's skew";
    // The lean stretches nothing: the turned, scaled figure keeps both its scales.
    std::printf("scales before the skew %.4f %.4f, after %.4f %.4f\n", scalesBeforeSkew[0],
                scalesBeforeSkew[1], scalesAfterSkew[0], scalesAfterSkew[1]);
    EXPECT_NEAR(scalesAfterSkew[0], scalesBeforeSkew[0], scalesBeforeSkew[0] * 0.005) << "east-west scale";
    EXPECT_NEAR(scalesAfterSkew[1], scalesBeforeSkew[1], scalesBeforeSkew[1] * 0.005) << "north-south scale";
}

TEST(StagingHandles, TheTransformHandlesOnAFigureUnderAParentPegActAsTheyLookOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    RunOnDisplay("StagingHandlesOnTheDisplay.TheTransformHandlesOnAFigureUnderAParentPegActAsTheyLook");
}

namespace
{
// The box around the figure's dark outline in a picture of the camera view, away from its edges.
QRect FigureOutline(QImage const& shot)
{
    QRect box;
    for (int y = shot.height() / 8; y < shot.height() * 7 / 8; ++y)
        for (int x = shot.width() / 8; x < shot.width() * 7 / 8; ++x)
            if (peg_journey_support::Figure(shot.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// What the screen shows of a frame's cell in a level's row of the timeline's tracks view.
QImage CellPicture(MainApplication const& application, AS_DopeSheetLevelObj const* level, int frame)
{
    TL_VelmarTimeline* const timeline = peg_journey_support::Timeline(application);
    int const width = timeline->GetTracksView().GetControl().GetCellWidth();
    int const height = TL_Layer::GetLayerHeight();
    QPoint const centre = peg_journey_support::CellOnScreen(application, level, frame);
    QWidget* const tracks = timeline->GetTracksView().GetWidget();
    return tracks->screen()
        ->grabWindow(0, centre.x() - width / 2 + 1, centre.y() - height / 2 + 1, width - 2, height - 2)
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

C3DPoint PathAt(AS_PegLevelObj* peg, int frame)
{
    return peg->GetPegMotionPathValueAt(frame);
}
} // namespace

// Keys made by hand on a figure held over 24 frames under a parent peg made from the Element menu, whose
// first key (the rest pose) is at frame 1: the timeline's cell menu's Add Keyframe at frame 12 of the peg's
// row draws a key mark there at once (the cell then looks as the key's cell at frame 1 does, and no longer as
// the frames between) and the peg holds a key at 12; the transform tool (Shift+T) dragging the figure at
// frame 24 moves frame 24 only: frame 1 keeps its place and the peg holds a key at 24.
TEST(StagingHandlesOnTheDisplay, KeysMadeByHandShowInTheTimelineAndHold)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    Session session;
    ASSERT_TRUE(session.input.Connected());
    session.StageOffCentreUnderAParentPeg(24);
    auto const app = [&session]() -> MainApplication const& { return *session.program; };
    long keyLikeBefore = -1;
    long betweenLikeBefore = -1;
    long keyLikeAfter = -1;
    long betweenLikeAfter = -1;
    std::string keysAdded;
    std::string shownAdded;
    std::size_t addSteps = 0;
    QString addLabel;
    session.steps.push_back(
        {session.Settled(), [&]
         {
             QImage const key = CellPicture(app(), session.peg, 0);
             keyLikeBefore = DifferingPixels(CellPicture(app(), session.peg, 11), key, 40);
             betweenLikeBefore = DifferingPixels(CellPicture(app(), session.peg, 11),
                                                 CellPicture(app(), session.peg, 12), 40);
             session.input.Click(peg_journey_support::CellOnScreen(app(), session.peg, 11), Qt::RightButton);
         }});
    session.steps.push_back(
        {[] { return Session::OpenMenuItem(QStringLiteral("Add Keyframe")) != nullptr; },
         [&]
         {
             session.stepsBefore = session.UndoSteps();
             auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
             session.input.Click(menu->mapToGlobal(
                 menu->actionGeometry(Session::OpenMenuItem(QStringLiteral("Add Keyframe"))).center()));
         }});
    session.steps.push_back(
        {[&] { return !QApplication::activePopupWidget() && session.UndoSteps() != session.stepsBefore; },
         [] {}});
    session.steps.push_back({session.Settled(500), [&]
                             {
                                 addSteps = session.UndoSteps() - session.stepsBefore;
                                 addLabel = session.Undo().GetUndoLabel().ToQString();
                                 keysAdded = peg_journey_support::PathKeys(session.peg);
                                 shownAdded = peg_journey_support::ShownKeys(app(), session.peg);
                                 QImage const key = CellPicture(app(), session.peg, 0);
                                 keyLikeAfter = DifferingPixels(CellPicture(app(), session.peg, 11), key, 40);
                                 betweenLikeAfter = DifferingPixels(CellPicture(app(), session.peg, 11),
                                                                    CellPicture(app(), session.peg, 12), 40);
                                 // Frame 24, clicked in the peg's row.
                                 session.input.Click(
                                     peg_journey_support::CellOnScreen(app(), session.peg, 23));
                             }});
    session.steps.push_back({[] { return AS_GlobalCellIteratorObservable.GetCurrentFrame() == 23; },
                             [&]
                             {
                                 session.Editor()->giveFocus2ChildWidget();
                                 session.input.MoveTo(session.At(0.05, 0.95));
                                 session.input.Tap(Qt::Key_T, Qt::ShiftModifier);
                             }});
    C3DPoint firstBefore;
    C3DPoint lastBefore;
    C3DPoint firstAfter;
    C3DPoint lastAfter;
    QPoint const move(120, 0);
    Dragged moved;
    std::string keysMoved;
    std::string shownMoved;
    session.steps.push_back(
        {[&] { return session.SceneToolIs(SP_ScenePlanningToolManager::eTransformTool); }, [] {}});
    session.DragThrough(
        [&]
        {
            firstBefore = PathAt(session.peg, 0);
            lastBefore = PathAt(session.peg, 23);
            QRect const box =
                FigureOutline(session.Canvas()->grabFramebuffer().convertToFormat(QImage::Format_RGB32));
            // Inside the figure's outline, where a user takes hold of what the box shows.
            return session.Canvas()->mapToGlobal(QPoint(box.left() + box.width() / 3, box.center().y()));
        },
        [&](QPoint from)
        {
            std::vector<QPoint> points;
            for (int step = 1; step <= 12; ++step)
                points.push_back(from + move * step / 12);
            return points;
        },
        [&](Dragged& into)
        {
            firstAfter = PathAt(session.peg, 0);
            lastAfter = PathAt(session.peg, 23);
            keysMoved = peg_journey_support::PathKeys(session.peg);
            shownMoved = peg_journey_support::ShownKeys(app(), session.peg);
            into.field = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() == session.peg ? 1 : 0;
        },
        moved);
    std::string keysReopened;
    std::string shownReopened;
    C3DPoint lastReopened;
    session.SaveCloseAndReopen(sandbox.Folder() + QStringLiteral("/keys"),
                               [&]
                               {
                                   keysReopened = peg_journey_support::PathKeys(session.peg);
                                   shownReopened = peg_journey_support::ShownKeys(app(), session.peg);
                                   lastReopened = PathAt(session.peg, 23);
                               });
    session.Quit();
    session.Run(120);
    EXPECT_EQ(session.run.exitCode, 0) << session.run.err;
    ASSERT_TRUE(session.ready) << session.run.err;
    std::printf("key cell like frame 1's: %ld -> %ld pixels apart; like frame 13's: %ld -> %ld\n",
                keyLikeBefore, keyLikeAfter, betweenLikeBefore, betweenLikeAfter);
    std::printf("keys %s shown %s; moved keys %s shown %s; first (%.1f,%.1f)->(%.1f,%.1f) last "
                "(%.1f,%.1f)->(%.1f,%.1f)\n",
                keysAdded.c_str(), shownAdded.c_str(), keysMoved.c_str(), shownMoved.c_str(), firstBefore.x,
                firstBefore.y, firstAfter.x, firstAfter.y, lastBefore.x, lastBefore.y, lastAfter.x,
                lastAfter.y);
    EXPECT_EQ(addSteps, 1u);
    EXPECT_EQ(addLabel, QStringLiteral("Add Keyframe"));
    EXPECT_EQ(keysAdded, "0 11");
    EXPECT_EQ(shownAdded, "0 11");
    EXPECT_GT(keyLikeBefore, 0) << "frame 12 showed no key before";
    // Frame 1's cell also shows where the bar starts, and frame 12's the current frame: nearly alike.
    EXPECT_LT(keyLikeAfter * 4, keyLikeBefore) << "frame 12's cell shows a key as frame 1's does";
    EXPECT_EQ(betweenLikeBefore, 0) << "frame 12 looked as frame 13 did, between keys";
    EXPECT_GT(betweenLikeAfter, 0) << "frame 12's cell no longer looks as the frames between keys";
    ASSERT_TRUE(moved.done) << session.run.err;
    EXPECT_EQ(moved.steps, 1u);
    EXPECT_EQ(moved.label, QStringLiteral("Transform"));
    EXPECT_EQ(moved.field, 1.0) << "the peg stays the current element";
    EXPECT_EQ(keysMoved, "0 11 23");
    EXPECT_EQ(shownMoved, "0 11 23");
    EXPECT_NEAR(firstAfter.x, firstBefore.x, 1e-3) << "frame 1 keeps its place";
    EXPECT_NEAR(firstAfter.y, firstBefore.y, 1e-3);
    EXPECT_GT(lastAfter.x - lastBefore.x, 50.0) << "frame 24 moved right";
    // What the file kept, and what the timeline shows of it.
    EXPECT_EQ(keysReopened, "0 11 23");
    EXPECT_EQ(shownReopened, "0 11 23");
    EXPECT_NEAR(lastReopened.x, lastAfter.x, 1e-3);
}

TEST(StagingHandles, KeysMadeByHandShowInTheTimelineAndHoldOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    // The same steps give the same keys and the same move, run after run.
    std::vector<std::string> moves;
    for (int run = 0; run < 5 && !HasFailure(); ++run)
    {
        test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
        if (!server.Running())
            GTEST_SKIP() << "no X server: " << server.Error();
        if (!server.StartWindowManager())
            GTEST_SKIP() << "no window manager: " << server.Error();
        test_support::ZvsXvfb::ChildRun const child =
            server.RunChild(kOnDisplay, "StagingHandlesOnTheDisplay.KeysMadeByHandShowInTheTimelineAndHold");
        ASSERT_TRUE(child.finished) << child.output;
        EXPECT_EQ(child.exitCode, 0) << child.output;
        EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
        std::size_t const at = child.output.find("moved keys");
        moves.push_back(at == std::string::npos ? std::string()
                                                : child.output.substr(at, child.output.find('\n', at) - at));
    }
    for (std::string const& move : moves)
        EXPECT_EQ(move, moves.front()) << "run after run";
    if (!moves.empty())
        std::printf("%zu runs: %s\n", moves.size(), moves.front().c_str());
}

} // namespace staging_handles_app_test
