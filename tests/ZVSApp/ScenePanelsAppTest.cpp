// The scene panels, end to end, in the whole program on the test's own X server with real pointer and key
// input: on a project with a peg and three scenes, a click in the peg page's north-south scale, 12000 typed
// and Tab commits one "Scale Peg" of 9999; scene row 0 dragged below row 2 in the scene manager is one
// "Reorder Scene"; a click on row 1's visibility box is one "Hide Scene". Save As, Close and Open keep the
// scale, the order and the hidden scene.
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_PegLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CPegTabDlg.h"
#include "CPropertyBar.h"
#include "CPropertyTabsWindow.h"
#include "MainApplication.h"
#include "SQ_SceneListDlg.h"
#include "ScopedTempRoot.h"
#include "UI_DragListBox.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"
#include "ZVS_Window.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QDrag>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace scene_panels_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_SCENE_PANELS";

CAnimationSetObj* Project(MainApplication const& application)
{
    WUI_DocumentInterface* const document = application.GetWorkingDoc();
    return document ? document->GetAnimationSet() : nullptr;
}

UT_UndoRedoManager& Undo(MainApplication const& application)
{
    return *Project(application)->GetUndoRedoManager();
}

// The number of steps in the project's history, for a wait: none while there is no project (it may be
// closing as the program quits).
std::optional<std::size_t> UndoSteps(MainApplication const& application)
{
    CAnimationSetObj* const project = Project(application);
    if (!project)
        return std::nullopt;
    return project->GetUndoRedoManager()->GetUndoCount();
}

// The scenes in their order, each "name" or "(name)" when hidden.
std::vector<std::string> Scenes(CAnimationSetObj const* project)
{
    std::vector<std::string> scenes;
    if (project)
        for (CDopeSheetObj const* scene : project->GetDopeSheetOrder())
        {
            std::string const name = scene->GetName().utf8();
            scenes.push_back(scene->IsVisible() ? name : "(" + name + ")");
        }
    return scenes;
}

// The level named so in the scene named so; null when there is none.
AS_PegLevelObj* PegNamed(CAnimationSetObj const* project, char const* sceneName, char const* pegName)
{
    if (!project)
        return nullptr;
    for (CDopeSheetObj* scene : project->GetDopeSheetOrder())
        if (scene->GetName().utf8() == sceneName)
            for (CDopeSheetObj::LevelListElem const& entry : scene->GetLevelList())
                if (auto* const peg = dynamic_cast<AS_PegLevelObj*>(entry.GetLevel()))
                    if (peg->GetLevelName().utf8() == pegName)
                        return peg;
    return nullptr;
}

// The peg page the program shows, in whichever properties window the workspace has.
CPegTabDlg* ShownPegPage()
{
    for (QWidget* const widget : QApplication::allWidgets())
        if (auto* const page = qobject_cast<CPegTabDlg*>(widget); page && page->isVisible())
            return page;
    return nullptr;
}

// Shows the Window menu's entry of that title unless its panel is up already.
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

// A place that has held still for half a second.
class Settled
{
public:
    bool Holds(QRect const& place)
    {
        if (place != m_place || !m_since.isValid())
        {
            m_place = place;
            m_since.start();
            return false;
        }
        return m_since.elapsed() > 500;
    }

private:
    QRect m_place;
    QElapsedTimer m_since;
};

// Brings the dock holding the widget to the front of its tab group, where the workspace tabbed it.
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

QRect GlobalRect(QWidget const* widget)
{
    return widget ? QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()) : QRect();
}
} // namespace

TEST(ScenePanelsOnTheDisplay, PegScaleAndSceneManagerEndToEnd)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::optional<test_support::ScopedTempRoot> temp;

    std::string progress;
    bool ready = false;
    std::size_t stepsBefore = 0;
    std::size_t stepsAfterScale = 0;
    std::size_t stepsAfterDrag = 0;
    std::size_t stepsAfterHide = 0;
    QString scaleLabel;
    QString dragLabel;
    QString hideLabel;
    double scaleAfterTyping = 0;
    std::vector<std::string> scenesBefore;
    std::vector<std::string> scenesAfterDrag;
    std::vector<std::string> scenesAfterHide;
    std::vector<std::string> scenesReopened;
    double scaleReopened = 0;
    bool pegReopened = false;
    bool savedAs = false;
    bool askedToSave = false;
    QString const base = sandbox.Folder() + QStringLiteral("/panels");
    QString const projectFile = base + QStringLiteral(".zvpd/panels.zvp");
    auto pageSettled = std::make_shared<Settled>();
    auto listSettled = std::make_shared<Settled>();
    auto waiting = std::make_shared<std::string>();

    auto saveCloseOpen = [&](ZVSApplication& application)
    {
        AnswerFileDialog(base);
        savedAs = application.GetWorkingDoc()->saveAs();
        AnswerSaveQuestion(askedToSave);
        application.OnFileClose();
        When([&application] { return application.GetWorkingDoc() == nullptr; },
             [&]
             {
                 AnswerFileDialog(projectFile);
                 application.OnFileOpen();
                 When([&application]
                      { return Project(application) && Project(application)->GetCurrentDopeSheet(); },
                      [&]
                      {
                          scenesReopened = Scenes(Project(application));
                          if (AS_PegLevelObj* const peg = PegNamed(Project(application), "Scene-1", "Peg"))
                          {
                              pegReopened = true;
                              scaleReopened = peg->GetPegStaticScaleNS();
                          }
                          PressQuit(application);
                      });
             });
    };

    // Scene row 0 dragged below the last row, then row 1's visibility box clicked.
    auto sceneGestures = [&](ZVSApplication& application)
    {
        SQ_SceneListDlg& manager = *application.GetSceneListDlg();
        UI_DragListBox& list = *manager.SceneList();
        QWidget& viewport = *list.viewport();
        QRect const first = list.visualItemRect(list.item(0));
        QRect const last = list.visualItemRect(list.item(2));
        QPoint const below(last.center().x(), last.bottom() + (viewport.height() - last.bottom()) / 2);
        progress += "rows " + std::to_string(first.height()) + " px, drop at y " + std::to_string(below.y()) +
                    " of " + std::to_string(viewport.height()) + "; ";
        manager.window()->raise();
        manager.activateWindow();
        // The list starts a window-system drag once the pointer has moved: the rest of the gesture goes to
        // the drag's own loop, so it is sent once that loop runs.
        QPoint const from = viewport.mapToGlobal(first.center());
        QPoint const to = viewport.mapToGlobal(below);
        input.MoveTo(from);
        input.Press();
        for (int step = 1; step <= 4; ++step)
            input.MoveTo(from + QPoint(0, 3 * step));
        When([&list] { return list.findChild<QDrag*>() != nullptr; },
             [&input, &list, &viewport, to]
             {
                 // On the test's server the window system's drag loses the list as its target as soon as
                 // the pointer moves (no window manager), so the drop point's move and drop go to the list
                 // itself while the real drag runs, from the real drag's data; the button is then let go.
                 QDrag* const drag = list.findChild<QDrag*>();
                 QPoint const local = viewport.mapFromGlobal(to);
                 input.MoveTo(to);
                 input.Sync();
                 QDragMoveEvent move(local, Qt::MoveAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
                 QApplication::sendEvent(&viewport, &move);
                 QDropEvent drop(QPointF(local), Qt::MoveAction, drag->mimeData(), Qt::LeftButton,
                                 Qt::NoModifier);
                 QApplication::sendEvent(&viewport, &drop);
                 QTimer::singleShot(100, [&input] { input.Release(); });
             });
        When(
            [&]
            {
                // A project gone (closing as the program quits) has no scenes, which is no change.
                return QApplication::mouseButtons() == Qt::NoButton && Project(application) &&
                       Scenes(Project(application)) != scenesBefore;
            },
            [&]
            {
                scenesAfterDrag = Scenes(Project(application));
                stepsAfterDrag = Undo(application).GetUndoCount();
                dragLabel = Undo(application).GetUndoLabel().ToQString();
                progress += "dragged; ";
                SQ_SceneListDlg& panel = *application.GetSceneListDlg();
                QRect const box = panel.VisibilityRect(1);
                input.Click(panel.SceneList()->viewport()->mapToGlobal(box.center()));
                When([&] { return Project(application) && Scenes(Project(application)) != scenesAfterDrag; },
                     [&]
                     {
                         scenesAfterHide = Scenes(Project(application));
                         stepsAfterHide = Undo(application).GetUndoCount();
                         hideLabel = Undo(application).GetUndoLabel().ToQString();
                         progress += "hidden; ";
                         saveCloseOpen(application);
                     });
            });
    };

    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            temp.emplace();
            // Whatever goes wrong, the program ends, without waiting on a question.
            GiveUpAfter(application, kRunGiveUpMs, [&progress] { LiveMark("progress: " + progress); });
            When(
                [&application]
                {
                    return Project(application) && Project(application)->GetCurrentDopeSheet() &&
                           application.GetSceneListDlg();
                },
                [&]
                {
                    CAnimationSetObj& project = *Project(application);
                    CDopeSheetObj& scene = *project.GetCurrentDopeSheet();
                    scene.Rename(UT_String("Scene-1"));
                    // A peg, as an earlier session would have left it.
                    AS_PegLevelObj* const peg =
                        AS_PegLevelObj::BuildPeg(UT_String("Peg"), scene.GetNextLevelId(), 24);
                    scene.AddLevel(peg, false);
                    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
                    if (order->GetIdxFromLevelId(peg->GetLevelId()) < 0)
                        order->AddLevel(peg->GetLevelId(), true);
                    order->ChangeParent(order->GetIdxFromLevelId(peg->GetLevelId()), -1);
                    project.GetDopeSheetNotifProxy()->NotifyLevel(
                        nullptr, AS_DopeSheetUpdateData::eLevelsAdded, scene, nullptr);
                    auto note = [&](char const* step)
                    {
                        progress += std::string(step) + (application.GetSceneListDlg() ? "+" : "-") +
                                    (application.GetWorkingDoc() ? "d" : "n") + "; ";
                    };
                    note("peg");
                    if (!application.GetSceneListDlg() || !application.GetSceneListDlg()->isVisible())
                        ShowFromWindowMenu(application, QStringLiteral("Scene Manager"));
                    note("manager");
                    QWidget* const properties = application.GetPropertiesWnd()
                                                    ? static_cast<QWidget*>(application.GetPropertiesWnd())
                                                    : application.GetPropertyTabsWindow();
                    if (!properties || !properties->isVisible())
                        ShowFromWindowMenu(application, QStringLiteral("Properties"));
                    note("properties");
                    // Two more scenes through the manager, then the peg made the current level.
                    if (SQ_SceneListDlg* const manager = application.GetSceneListDlg())
                    {
                        manager->OnNewScene();
                        manager->OnNewScene();
                    }
                    note("scenes");
                    project.SetCurrentDopeSheet(&scene, CAnimationSetObj::eScene);
                    project.GetDopeSheetNotifProxy()->NotifyDopeSheet(
                        nullptr, AS_DopeSheetUpdateData::eCurrentSceneChanged, scene);
                    AS_GlobalCellIteratorObservable.SetSelection(peg);
                    AS_GlobalCellIteratorObservable.SetCurrentPos(
                        0, order->GetVisIdxFromLevelId(AS_GlobalCellIteratorObservable.GetSelectionGroup(),
                                                       peg->GetLevelId()));
                    AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, AS_CellIteratorObserverData());
                    note("selected");
                    RaiseDock(properties ? properties : application.GetPropertiesWnd());
                    RaiseDock(application.GetSceneListDlg());
                    When(
                        [&application, pageSettled, listSettled, waiting]
                        {
                            CPegTabDlg* const page = ShownPegPage();
                            SQ_SceneListDlg* const manager = application.GetSceneListDlg();
                            QLineEdit* const field =
                                page ? page->findChild<QLineEdit*>(QStringLiteral("scaleNS")) : nullptr;
                            if (!application.GetWorkingDoc())
                                return false;
                            auto place = [](QWidget const* widget)
                            {
                                QRect const r = GlobalRect(widget);
                                return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
                                       std::to_string(r.width()) + "x" + std::to_string(r.height());
                            };
                            std::string state =
                                std::string("page ") + (page ? "yes" : "no") + ", field " +
                                (field ? place(field) : std::string("none")) + ", list " +
                                (manager ? place(manager->SceneList()->viewport()) + " rows " +
                                               std::to_string(manager->SceneList()->count())
                                         : std::string("none"));
                            for (QWidget const* parent = field; parent; parent = parent->parentWidget())
                                state += std::string(" < ") + parent->metaObject()->className() +
                                         (parent->isVisible() ? "" : "(hidden)");
                            *waiting = state;
                            if (!field || !field->isVisible() || !manager || !manager->isVisible() ||
                                manager->SceneList()->count() != 3 ||
                                manager->SceneList()->viewport()->height() <
                                    manager->SceneList()
                                            ->visualItemRect(manager->SceneList()->item(2))
                                            .bottom() +
                                        12)
                                return false;
                            QRect const screen = QGuiApplication::primaryScreen()->geometry();
                            if (!screen.contains(GlobalRect(field)) ||
                                !screen.contains(GlobalRect(manager->SceneList()->viewport())))
                                return false;
                            // Both are polled each pass, so neither settles alone.
                            bool const fieldStill = pageSettled->Holds(GlobalRect(field));
                            bool const listStill =
                                listSettled->Holds(GlobalRect(manager->SceneList()->viewport()));
                            return fieldStill && listStill;
                        },
                        [&]
                        {
                            ready = true;
                            progress += "panels up; ";
                            scenesBefore = Scenes(Project(application));
                            stepsBefore = Undo(application).GetUndoCount();
                            QLineEdit* const field =
                                ShownPegPage()->findChild<QLineEdit*>(QStringLiteral("scaleNS"));
                            field->window()->raise();
                            field->window()->activateWindow();
                            QPoint const at = field->mapToGlobal(field->rect().center());
                            QWidget const* const under = QApplication::widgetAt(at);
                            progress +=
                                "under the pointer: " +
                                (under ? under->objectName().toStdString() + " " +
                                             under->metaObject()->className()
                                       : std::string("nothing")) +
                                " at " + std::to_string(at.x()) + "," + std::to_string(at.y()) + " screen " +
                                std::to_string(QGuiApplication::primaryScreen()->geometry().width()) + "x" +
                                std::to_string(QGuiApplication::primaryScreen()->geometry().height()) +
                                " window " + field->window()->metaObject()->className() + " " +
                                std::to_string(field->window()->geometry().x()) + "," +
                                std::to_string(field->window()->geometry().y()) + " " +
                                std::to_string(field->window()->geometry().width()) + "x" +
                                std::to_string(field->window()->geometry().height()) + "; ";
                            input.Click(at);
                            When([field] { return QApplication::focusWidget() == field; },
                                 [&, field]
                                 {
                                     progress += "field focused; ";
                                     input.Tap(Qt::Key_A, Qt::ControlModifier);
                                     input.Type(QStringLiteral("12000"));
                                     input.Tap(Qt::Key_Tab);
                                     When(
                                         [&, field]
                                         {
                                             std::optional<std::size_t> const steps = UndoSteps(application);
                                             return !field->hasFocus() && steps && *steps != stepsBefore;
                                         },
                                         [&]
                                         {
                                             stepsAfterScale = Undo(application).GetUndoCount();
                                             scaleLabel = Undo(application).GetUndoLabel().ToQString();
                                             if (AS_PegLevelObj* const scaled =
                                                     PegNamed(Project(application), "Scene-1", "Peg"))
                                                 scaleAfterTyping = scaled->GetPegStaticScaleNS();
                                             progress += "scaled; ";
                                             sceneGestures(application);
                                         });
                                 });
                        });
                });
        });
    temp.reset();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(ready) << progress << " waiting: " << *waiting << run.err;

    // The typed scale is clamped to the largest the page takes, as one step.
    EXPECT_EQ(stepsBefore + 1, stepsAfterScale) << progress;
    EXPECT_EQ(QStringLiteral("Scale Peg"), scaleLabel);
    EXPECT_DOUBLE_EQ(9999.0, scaleAfterTyping);

    // Row 0 went below the last row; the box of the new row 1 hid that scene; each one step.
    EXPECT_EQ((std::vector<std::string>{"Scene-1", "Scene-2", "Scene-3"}), scenesBefore) << progress;
    EXPECT_EQ((std::vector<std::string>{"Scene-2", "Scene-3", "Scene-1"}), scenesAfterDrag) << progress;
    EXPECT_EQ(stepsAfterScale + 1, stepsAfterDrag);
    EXPECT_EQ(QStringLiteral("Reorder Scene"), dragLabel);
    EXPECT_EQ((std::vector<std::string>{"Scene-2", "(Scene-3)", "Scene-1"}), scenesAfterHide);
    EXPECT_EQ(stepsAfterDrag + 1, stepsAfterHide);
    EXPECT_EQ(QStringLiteral("Hide Scene"), hideLabel);

    // The saved project keeps all three.
    EXPECT_TRUE(savedAs);
    EXPECT_EQ(scenesAfterHide, scenesReopened);
    ASSERT_TRUE(pegReopened) << progress;
    EXPECT_DOUBLE_EQ(9999.0, scaleReopened);
}

TEST(ScenePanels, PegScaleAndSceneManagerEndToEndOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "ScenePanelsOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace scene_panels_app_test
