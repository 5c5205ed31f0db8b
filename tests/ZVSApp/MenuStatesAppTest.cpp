// The menus walked again in the states a user works in, on the test's own X server with a window manager:
// the drawing view holding the focus, a drawing with its strokes selected, the camera view with a new peg
// current, a skeleton current, a sound element current, and the library holding the focus. In each state
// every enabled item of the main menu bar, of the context menus of the timeline's row, of the exposure
// sheet's cell and of the views, and of the tool bars is tried: it changes the scene, the view, a panel, the
// status bar's message or a check mark, or opens a dialog, unless it is listed below with the reason it shows
// nothing in that state. After each item the state is set up again (what the item did to the scene undone),
// so that each item finds the state as the user left it.
//
// The context menus are opened with a real right click (XTEST) and the item is chosen in the open menu; the
// tool bars' and palettes' buttons are clicked. Each state prints a line of what its items did; with
// ZVS_MENU_STATES_TABLE naming a file, the whole table (state, item, what it did) is added to that file.
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "AS_PegLevelObj.h"
#include "AS_SkeletonLevelObj.h"
#include "AS_SoundLevel.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CCanvasView.h"
#include "CDopeSheetObj.h"
#include "CInteractivePlaybackControl.h"
#include "CScrollDrawView.h"
#include "DS_DopeSheetGrid.h"
#include "DS_DopeSheetGridItem.h"
#include "DT_DrawingToolManager.h"
#include "GUT_Action.h"
#include "GUT_NullTarget.h"
#include "MainApplication.h"
#include "MenuWalkSupport.h"
#include "PegJourneySupport.h"
#include "SP_ScenePlanningToolManager.h"
#include "SceneFixtures.h"
#include "ScopedTempRoot.h"
#include "TB_Frame.h"
#include "TB_RightListCtrl.h"
#include "TL_VelmarTimeline.h"
#include "UI_Accelerators.h"
#include "UI_CarbonToolBar.h"
#include "UT_UndoRedoManager.h"
#include "VL_View.h"
#include "WUI_DocumentInterface.h"
#include "ZVSEditorEnvironment.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWhatsThis>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace menu_states_app_test
{

using namespace app_test;
using namespace menu_walk;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_MENU_STATES";
// A walk tries a few hundred items, each given its moment to act: twice the cores busy or the sanitizers make
// a minute's walk take several.
constexpr int kWalkGiveUpMs = 420000;
// How long a click on a tool bar's button may take to reach it on a loaded machine.
constexpr int kClickHandledMs = 10000;
// How long an item that showed nothing at the first look, and that no reason lets change nothing, is given
// to show its effect: on a loaded machine or under the sanitizers a dialog can take longer to come.
constexpr int kLateEffectMs = 5000;

// Items not tried in any state: they end or replace the session the walk works in (the tool bar's two by
// their names there). Close Window closes the window of the focus, which in every state here is the main
// window: it closes the project.
char const* const kNotTried[] = {
    "fileQuit", "appQuit",    "fileClose",   "fileNew", "fileNewWizard",
    "fileOpen", "fileRevert", "New Project", "Open",    "CloseActiveWindow",
};

// Items that show nothing in a state, each with its reason; "*" is every state. An item is named by its
// command id, or by its text where it has none (the timeline's own commands).
struct Reason
{
    char const* state;
    char const* item;
    char const* reason;
    // A change is not a stale reason: the item shows something only now and then (on its first try in a run,
    // or after what an item before it left).
    bool mayChange = false;
};

// clang-format off
Reason const kNoVisibleChange[] = {
    {"*", "jpgExport",            "exports the frame of the drawing view into the scene's folder, asked for by no dialog here"},
    {"*", "ipStop",               "stops a playback the walk has not started"},
    {"*", "interactivePlaybackStop", "stops a playback the walk has not started"},
    {"*", "ipCurrentFPS",         "plays at the scene's rate, which is the rate already in use"},
    {"*", "globalPrevFrame",      "the walk stands on the first frame; a selection of several cells an item left is reduced to the cell", true},
    {"*", "ipGoToStart",          "the walk stands on the first frame"},
    {"*", "ipPrevFrame",          "the walk stands on the first frame"},
    {"*", "saveLayout",           "writes the workspace to the settings; the item names it once it is saved", true},
    {"*", "playSceneAll",         "renders the walk's short scene within a second, which shows no progress window", true},
};
// clang-format on

bool Skipped(QString const& id)
{
    for (char const* const skipped : kNotTried)
        if (id == QLatin1String(skipped))
            return true;
    return false;
}

Reason const* ReasonFor(std::string const& state, QString const& name)
{
    for (Reason const& row : kNoVisibleChange)
        if ((row.state == std::string("*") || row.state == state) && name == QLatin1String(row.item))
            return &row;
    return nullptr;
}

CAnimationSetObj* Project(ZVSApplication& application)
{
    WUI_DocumentInterface* const document = application.GetWorkingDoc();
    return document ? document->GetAnimationSet() : nullptr;
}

// The user works on the level's first cell, as after clicking it in the sheet.
void MakeCurrent(CDopeSheetObj& scene, AS_DopeSheetLevelObj* level)
{
    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
    AS_GlobalCellIteratorObservable.SetSelection(level);
    AS_GlobalCellIteratorObservable.SetCurrentPos(
        0, order->GetVisIdxFromLevelId(AS_GlobalCellIteratorObservable.GetSelectionGroup(),
                                       level->GetLevelId()));
    AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, AS_CellIteratorObserverData());
}

template <typename T> T* FirstLevel(CDopeSheetObj* scene)
{
    if (scene)
        for (CDopeSheetObj::LevelListElem const& entry : scene->GetLevelList())
            if (auto* const level = dynamic_cast<T*>(entry.GetLevel()); level && !entry.IsDeleted())
                return level;
    return nullptr;
}

void Trigger(ZVSApplication& application, char const* id)
{
    if (GUT_Action* const action = application.GetAccelerators().GetAction(QString::fromLatin1(id)))
    {
        action->validateAction();
        if (action->GetQAction()->isEnabled())
            action->GetQAction()->trigger();
    }
}

// Waits, turning the event loop, until `ready` holds or `ms` have passed.
bool WaitFor(std::function<bool()> const& ready, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!ready())
    {
        if (clock.elapsed() > ms)
            return false;
        QTest::qWait(20);
    }
    return true;
}

// One state of the walk: its name, how the user gets there, how it is set up again after an item, the places
// whose context menu the user opens in it.
struct Walk
{
    std::string state;
    // Once: the user's way into the state; false when it could not be reached.
    std::function<bool()> enter;
    // After each item: the current scene, level, selection and focus as the state has them.
    std::function<void()> again;
    // The context menus of the state: a name and where the right click goes.
    std::vector<std::pair<std::string, std::function<QPoint()>>> contextMenus;
};

struct Seen
{
    std::vector<std::string> table;
    std::vector<std::string> noEffect;
    std::vector<std::string> staleReasons;
    std::vector<std::string> missing;
    std::size_t tried = 0;
};

// Each of these items finds something to act on: the user changes the view with the item given first.
std::map<QString, char const*> const kPreparations = {
    {QStringLiteral("resetCanvasZoom"), "canvasZoomIn"},
    {QStringLiteral("resetCanvasRotation"), "canvasRotateClockwise"},
    {QStringLiteral("resetCanvasTransform"), "canvasZoomIn"},
    {QStringLiteral("switchView"), "canvasZoomIn"},
};

class Walker
{
public:
    Walker(ZVSApplication& application, test_support::ZvsXInput& input, Seen& seen)
        : m_application(application), m_input(input), m_seen(seen),
          m_closer(std::make_unique<Closer>(nullptr))
    {
        m_ids = ActionIds(application);
    }

    // The walk works in the project it started in: an item that replaced it ends the walk, and says so.
    bool SameProject(Walk const& walk)
    {
        if (Project(m_application) && Project(m_application) == m_project)
            return true;
        m_seen.missing.push_back(walk.state + ": an item replaced the project; the walk stopped after " +
                                 m_last);
        return false;
    }

    void Run(Walk const& walk)
    {
        m_project = Project(m_application);
        if (!walk.enter())
        {
            m_seen.missing.push_back(walk.state + ": the state could not be reached");
            return;
        }
        walk.again();
        KeepTools();
        ViewsAgain();
        QTest::qWait(100);
        if (!qEnvironmentVariableIsEmpty("ZVS_MENU_STATES_SHOT"))
            QGuiApplication::primaryScreen()->grabWindow(0).save(
                qEnvironmentVariable("ZVS_MENU_STATES_SHOT") + QString::fromStdString(walk.state) + ".png");
        for (auto const& [name, where] : walk.contextMenus)
            WalkContextMenu(walk, name, where);
        WalkToolBars(walk);
        if (!SameProject(walk))
            return;
        std::vector<Item> items;
        std::vector<std::string> repeated;
        for (QAction* const top : m_application.GetMenuBar()->actions())
            if (QMenu* const menu = top->menu())
                Collect(menu, Plain(top->text()), items, repeated, m_ids);
        for (Item const& item : items)
        {
            if (!SameProject(walk))
                return;
            Again(walk);
            TryAction(walk, item.menu, item.text, item.action, item.id);
        }
    }

private:
    UT_UndoRedoManager* Undo() { return Project(m_application)->GetUndoRedoManager(); }

    SP_ScenePlanningToolManager* StagingTools()
    {
        return dynamic_cast<SP_ScenePlanningToolManager*>(m_application.GetScenePlanningToolManager());
    }

    // Before each item: the state set up again, and nothing left in the status bar by the item before.
    void Again(Walk const& walk)
    {
        walk.again();
        ClearStatusMessage(m_application);
    }

    // The tools the state was entered with, chosen again after each item.
    void KeepTools()
    {
        DT_DrawingToolManager* const drawing = m_application.GetDrawingToolManager();
        SP_ScenePlanningToolManager* const staging = StagingTools();
        m_drawingTool = drawing ? drawing->GetDrawingToolID() : -1;
        m_stagingTool = staging ? staging->GetCurrentToolID() : -1;
        m_drawingCurrent = drawing && drawing->IsCurrentToolManager();
    }
    std::vector<VL_View*> Views()
    {
        std::vector<VL_View*> views;
        for (ZVSEditorEnvironment* const environment :
             {m_application.GetDrawingEnvironment(), m_application.GetCameraEnvironment()})
            if (CCanvasView* const view = environment ? environment->GetCanvasView() : nullptr)
                if (VL_View* const parameters = view->GetViewParameters())
                    views.push_back(parameters);
        return views;
    }
    // Both view points of each view as a new project has them: what an item did to the view does not carry
    // over to the next.
    void ViewsAgain()
    {
        for (VL_View* const view : Views())
            for (int side = 0; side < 2; ++side)
            {
                view->ResetViewPosition();
                view->ResetZoom();
                view->SetRotation(0.0);
                view->SwitchViews();
            }
    }

    void ToolsAgain()
    {
        DT_DrawingToolManager* const drawing = m_application.GetDrawingToolManager();
        SP_ScenePlanningToolManager* const staging = StagingTools();
        if (drawing && m_drawingTool >= 0 && drawing->GetDrawingToolID() != m_drawingTool)
            drawing->SelectTool(m_drawingTool);
        if (staging && m_stagingTool >= 0 && staging->GetCurrentToolID() != m_stagingTool)
            staging->SelectTool(static_cast<SP_ScenePlanningToolManager::ToolEnum>(m_stagingTool));
        if (m_drawingCurrent && drawing && !drawing->IsCurrentToolManager())
            drawing->SetCurrentToolManager(true);
        else if (!m_drawingCurrent && staging && !staging->IsCurrentToolManager())
            staging->SetCurrentToolManager(true);
    }

    // What the item did to the scene is taken back, a check mark it toggled is toggled back, a playback it
    // started is stopped.
    void TakeBack(std::size_t steps, std::size_t redos)
    {
        if (!Project(m_application))
            return;
        if (CInteractivePlaybackControl* const playback = m_application.GetInteractivePlaybackControl();
            playback && (playback->IsPlaying() || playback->IsRestarting() || playback->IsAutoLooping()))
        {
            playback->OnStop();
            QTest::qWait(30);
        }
        if (QWhatsThis::inWhatsThisMode())
            QWhatsThis::leaveWhatsThisMode();
        UT_UndoRedoManager* const undo = Undo();
        for (int guard = 0; undo->GetUndoCount() > steps && guard < 20; ++guard)
            undo->Undo();
        for (int guard = 0; undo->GetUndoCount() < steps && undo->GetRedoCount() > 0 && guard < 20; ++guard)
            undo->Redo();
        (void)redos;
        WaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 2000);
        ToolsAgain();
        ViewsAgain();
    }

    // Waits for `shown` where the item would otherwise be judged to change nothing without a reason.
    void AwaitEffect(Walk const& walk, QString const& name, std::function<bool()> const& shown)
    {
        if (ReasonFor(walk.state, name) == nullptr)
            WaitFor(shown, kLateEffectMs);
    }

    // `chosen`: a choice among several whose check mark showed it chosen already, as a radio button; choosing
    // it again changes nothing, as a user expects.
    void Judge(Walk const& walk, QString const& where, QString const& text, QString const& id, bool changed,
               bool chosen = false)
    {
        ++m_seen.tried;
        QString const name = id.isEmpty() ? text : id;
        m_last = name.toStdString();
        Reason const* const reason = ReasonFor(walk.state, name);
        std::string const line = walk.state + " | " + where.toStdString() + " > " + text.toStdString() +
                                 " (" + name.toStdString() + ")";
        m_seen.table.push_back(line + (changed  ? " | changes"
                                       : chosen ? " | chosen already"
                                       : reason ? " | listed"
                                                : " | NOTHING"));
        if (!changed && !reason && !chosen)
            m_seen.noEffect.push_back(line);
        if (changed && reason && !reason->mayChange)
            m_seen.staleReasons.push_back(line);
    }

    void TryAction(Walk const& walk, QString const& where, QString const& text, QAction* action,
                   QString const& id)
    {
        if (!id.isEmpty() && Skipped(id))
            return;
        if (GUT_Action* const command =
                id.isEmpty() ? nullptr : m_application.GetAccelerators().GetAction(id))
            command->validateAction();
        if (!action->isEnabled())
            return;
        Prepare(id);
        std::size_t const steps = Undo()->GetUndoCount();
        std::size_t const redos = Undo()->GetRedoCount();
        bool const checkable = action->isCheckable();
        bool const checked = action->isChecked();
        std::string const was = State(m_application, action);
        m_closer->Arm();
        action->trigger();
        QTest::qWait(60);
        Validate(id);
        bool const toggled = checkable && action->isChecked() != checked;
        bool const chosenAlready = checkable && checked && action->isChecked();
        if (!toggled && !chosenAlready)
            AwaitEffect(walk, id.isEmpty() ? text : id,
                        [&] {
                            return m_closer->Opened() || QWhatsThis::inWhatsThisMode() ||
                                   State(m_application, action) != was;
                        });
        bool const whatsThis = QWhatsThis::inWhatsThisMode();
        bool const opened = m_closer->TakeOpened();
        std::string const after = State(m_application, action);
        Judge(walk, where, text, id, opened || whatsThis || after != was,
              checkable && checked && action->isChecked());
        // A panel shown or hidden, a check mark toggled: the same item again puts it back.
        if ((checkable && action->isChecked() != checked) || (after != was && ShowsOrHides(id)))
        {
            action->trigger();
            QTest::qWait(30);
            Validate(id);
        }
        TakeBack(steps, redos);
    }

    void Prepare(QString const& id)
    {
        if (auto const found = kPreparations.find(id); found != kPreparations.end())
        {
            Trigger(m_application, found->second);
            QTest::qWait(30);
        }
        // Reset Pan finds the views panned, as by a drag of the hand.
        if (id == QStringLiteral("resetCanvasCenter"))
            for (VL_View* const view : Views())
                view->MoveViewPosition(40.0, 30.0);
        // Copy shows by what it puts on the clipboard: something else is there first.
        if (id == QStringLiteral("editCopy") || id == QStringLiteral("editCut"))
            QApplication::clipboard()->setText(QStringLiteral("before the copy"));
        // Select All shows by what it selects: nothing is selected first.
        if (id == QStringLiteral("editSelectAll"))
        {
            Trigger(m_application, "editDeselect");
            QTest::qWait(30);
        }
    }

    static bool ShowsOrHides(QString const& id)
    {
        return id.endsWith(QStringLiteral("ShowHide")) || id == QStringLiteral("switchView") ||
               id == QStringLiteral("showHideStatusBar") || id == QStringLiteral("toggleSideDockPriority");
    }

    void Validate(QString const& id)
    {
        if (GUT_Action* const command =
                id.isEmpty() ? nullptr : m_application.GetAccelerators().GetAction(id))
            command->validateAction();
    }

    TToolbarItem* ItemOf(QAction* action)
    {
        QList<TToolbarItem*> items = m_application.findChildren<TToolbarItem*>();
        for (QWidget* const window : QApplication::topLevelWidgets())
            items += window->findChildren<TToolbarItem*>();
        for (TToolbarItem* const item : items)
            if (item->GetItemAction() == action)
                return item;
        return nullptr;
    }

    // The program's command whose text is `name`.
    QAction* CommandNamed(QString const& name)
    {
        for (auto const& [action, id] : m_ids)
            if (Plain(action->text()) == name)
                return action;
        return nullptr;
    }

    // The command a tool bar's button stands for, by its id or the item's name.
    QString ButtonName(QAction* action)
    {
        if (auto const found = m_ids.find(action); found != m_ids.end())
            return found->second;
        QList<TToolbarItem*> items = m_application.findChildren<TToolbarItem*>();
        for (QWidget* const window : QApplication::topLevelWidgets())
            items += window->findChildren<TToolbarItem*>();
        for (TToolbarItem* const item : items)
            if (item->GetItemAction() == action)
                return QString::fromStdString(item->GetName());
        if (!action->toolTip().isEmpty())
            return action->toolTip();
        return action->objectName();
    }

    // The tool bars' buttons of the main window and of the palettes shown, each clicked as the user does.
    void WalkToolBars(Walk const& walk)
    {
        struct Button
        {
            QString bar;
            QAbstractButton* button;
            QAction* action;
        };
        std::vector<Button> buttons;
        for (QWidget* const window : QApplication::topLevelWidgets())
            if (window->isVisible())
            {
                for (QToolBar* const bar : window->findChildren<QToolBar*>())
                    if (bar->isVisible())
                        for (QAction* const action : bar->actions())
                            // Buttons only: a spacer or a label in a tool bar is no command.
                            if (auto* const button =
                                    qobject_cast<QAbstractButton*>(bar->widgetForAction(action));
                                button && !action->isSeparator() && action->isVisible())
                                buttons.push_back({bar->windowTitle().isEmpty()
                                                       ? QString::fromLatin1(bar->metaObject()->className())
                                                       : bar->windowTitle(),
                                                   button, action});
                // The tool palettes: windows of their own, of tool buttons.
                if (!window->inherits("QMainWindow") && !window->inherits("QDialog") &&
                    !window->inherits("QMenu"))
                    for (QToolButton* const button : window->findChildren<QToolButton*>())
                        if (button->isVisible())
                            buttons.push_back({QStringLiteral("palette"), button, button->defaultAction()});
            }
        for (auto const& [title, button, action] : buttons)
        {
            if (!SameProject(walk))
                return;
            Again(walk);
            if (!button->isVisible())
                continue;
            QString const name = action                         ? ButtonName(action)
                                 : !button->toolTip().isEmpty() ? Plain(button->toolTip())
                                                                : button->objectName();
            if (!name.isEmpty() && Skipped(name))
                continue;
            // The button as the tool bar's own validation shows it now.
            Validate(name);
            if (TToolbarItem* const item = ItemOf(action))
                item->validate();
            if (!button->isEnabled() || (action && !action->isEnabled()))
                continue;
            // The click goes where the user sees the button: its window in front of any other over it.
            QPoint const at = button->mapToGlobal(button->rect().center());
            if (!Shows(button, at) && !button->visibleRegion().isEmpty())
            {
                button->window()->raise();
                button->window()->activateWindow();
                WaitFor([&] { return Shows(button, at); }, 1000);
            }
            // A tool bar of a panel whose tab is behind another's is not seen: the user cannot click it.
            if (!Shows(button, at))
            {
                QWidget* const under = QApplication::widgetAt(at);
                m_seen.table.push_back(walk.state + " | tool bar " + name.toStdString() + " | covered by " +
                                       (under ? under->metaObject()->className() : "nothing") + " at " +
                                       std::to_string(at.x()) + "," + std::to_string(at.y()));
                continue;
            }
            std::size_t const steps = Undo()->GetUndoCount();
            std::size_t const redos = Undo()->GetRedoCount();
            // A palette's button stands for the command of its name, whose check mark tells the tool chosen.
            QAction* const command = action ? action : CommandNamed(name);
            bool const checkable = command ? command->isCheckable() : button->isCheckable();
            auto const isChecked = [&]
            {
                if (!command)
                    return button->isChecked();
                Validate(m_ids.count(command) ? m_ids[command] : QString());
                return command->isChecked();
            };
            bool const checked = isChecked();
            std::string const was =
                State(m_application, action) + (action ? "" : "button " + std::to_string(checked));
            // The click is judged once the button has had its release, or what the press opened is up (a
            // menu takes the release itself), then a moment on for what the click set going.
            QPointer<QAbstractButton> const clicked(button);
            bool released = false;
            QMetaObject::Connection const release =
                QObject::connect(button, &QAbstractButton::released, [&released] { released = true; });
            m_closer->Arm();
            m_input.Click(at);
            m_input.Sync();
            WaitFor(
                [&]
                {
                    return released || !clicked || m_closer->Opened() || QApplication::activePopupWidget() ||
                           QApplication::activeModalWidget();
                },
                kClickHandledMs);
            QObject::disconnect(release);
            QTest::qWait(150);
            Validate(name);
            bool const opened = m_closer->TakeOpened() || QWhatsThis::inWhatsThisMode();
            std::string const after =
                State(m_application, action) + (action ? "" : "button " + std::to_string(isChecked()));
            QString const text = action && !Plain(action->text()).isEmpty() ? Plain(action->text())
                                 : !button->text().isEmpty()
                                     ? Plain(button->text())
                                     : QStringLiteral("%1 at %2,%3")
                                           .arg(QString::fromLatin1(button->metaObject()->className()))
                                           .arg(at.x())
                                           .arg(at.y());
            Judge(walk, QStringLiteral("tool bar ") + title, text, name, opened || after != was,
                  checkable && checked && isChecked());
            if (checkable && isChecked() != checked)
            {
                m_input.Click(button->mapToGlobal(button->rect().center()));
                m_input.Sync();
                QTest::qWait(100);
            }
            TakeBack(steps, redos);
        }
    }

    static bool Shows(QWidget* widget, QPoint const& at)
    {
        QWidget* const under = QApplication::widgetAt(at);
        return under && (under == widget || widget->isAncestorOf(under));
    }

    // Opens the context menu with a right click at `where`; once it is up, `inMenu` runs inside the menu's
    // own loop. False when no menu came.
    bool WithMenu(std::function<QPoint()> const& where, std::function<void(QMenu*)> const& inMenu)
    {
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            // A click off the program's windows would open the window manager's own menu.
            QPoint const at = where();
            QWidget* const under = QApplication::widgetAt(at);
            if (at.isNull() || !under)
                return false;
            bool came = false;
            m_closer->KeepPopups(true);
            QTimer poll;
            poll.setInterval(20);
            QObject::connect(&poll, &QTimer::timeout,
                             [&]
                             {
                                 auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                                 if (came || !menu || !menu->isVisible())
                                     return;
                                 came = true;
                                 poll.stop();
                                 inMenu(menu);
                                 m_closer->KeepPopups(false);
                                 while (QWidget* const popup = QApplication::activePopupWidget())
                                     popup->close();
                             });
            poll.start();
            m_input.Click(at, Qt::RightButton);
            m_input.Sync();
            WaitFor([&came] { return came; }, 2500);
            poll.stop();
            m_closer->KeepPopups(false);
            WaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 1000);
            if (came)
                return true;
            while (QWidget* const popup = QApplication::activePopupWidget())
                popup->close();
        }
        return false;
    }

    // The items of an open menu and its submenus, by their place: the path of indices.
    static void Paths(QMenu* menu, std::vector<int> prefix, QString const& path,
                      std::vector<std::pair<std::vector<int>, QString>>& out)
    {
        QList<QAction*> const actions = menu->actions();
        for (int i = 0; i < actions.size(); ++i)
        {
            QAction* const action = actions[i];
            if (action->isSeparator() || !action->isVisible())
                continue;
            std::vector<int> here = prefix;
            here.push_back(i);
            QString const text =
                path.isEmpty() ? Plain(action->text()) : path + QStringLiteral(" > ") + Plain(action->text());
            if (QMenu* const sub = action->menu())
            {
                emit sub->aboutToShow();
                Paths(sub, here, text, out);
                continue;
            }
            out.emplace_back(here, text);
        }
    }

    static QAction* At(QMenu* menu, std::vector<int> const& path)
    {
        QAction* action = nullptr;
        for (int const index : path)
        {
            if (!menu)
                return nullptr;
            QList<QAction*> const actions = menu->actions();
            if (index >= actions.size())
                return nullptr;
            action = actions[index];
            menu = action->menu();
            if (menu)
                emit menu->aboutToShow();
        }
        return action;
    }

    void WalkContextMenu(Walk const& walk, std::string const& name, std::function<QPoint()> const& where)
    {
        std::vector<std::pair<std::vector<int>, QString>> items;
        walk.again();
        if (!WithMenu(where, [&items](QMenu* menu) { Paths(menu, {}, QString(), items); }))
        {
            QPoint const at = where();
            m_seen.missing.push_back(walk.state + ": no context menu came on the " + name + " at " +
                                     std::to_string(at.x()) + "," + std::to_string(at.y()));
            return;
        }
        QString const source = QString::fromStdString(name) + QStringLiteral(" menu");
        for (auto const& [path, text] : items)
        {
            if (!SameProject(walk))
                return;
            Again(walk);
            std::size_t const steps = Undo()->GetUndoCount();
            std::size_t const redos = Undo()->GetRedoCount();
            bool tried = false;
            bool changed = false;
            bool toggled = false;
            bool chosen = false;
            QString id;
            std::string was;
            WithMenu(where,
                     [&](QMenu* menu)
                     {
                         QAction* const action = At(menu, path);
                         if (!action || Plain(action->text()) != text.section(QStringLiteral(" > "), -1))
                             return;
                         auto const found = m_ids.find(action);
                         id = found == m_ids.end() ? QString() : found->second;
                         if (!id.isEmpty() && Skipped(id))
                             return;
                         if (!action->isEnabled())
                             return;
                         tried = true;
                         Prepare(id);
                         bool const checked = action->isChecked();
                         chosen = action->isCheckable() && checked;
                         was = State(m_application, nullptr);
                         m_closer->Arm();
                         action->trigger();
                         toggled = action->isCheckable() && action->isChecked() != checked;
                         chosen = chosen && action->isChecked();
                     });
            if (!tried)
                continue;
            QTest::qWait(60);
            if (!toggled && !chosen)
                AwaitEffect(walk, id.isEmpty() ? text : id,
                            [&] {
                                return m_closer->Opened() || QWhatsThis::inWhatsThisMode() ||
                                       State(m_application, nullptr) != was;
                            });
            bool const opened = m_closer->TakeOpened() || QWhatsThis::inWhatsThisMode();
            changed = opened || toggled || State(m_application, nullptr) != was;
            Judge(walk, source, text, id, changed, chosen);
            if (toggled)
            {
                walk.again();
                WithMenu(where,
                         [&](QMenu* menu)
                         {
                             if (QAction* const action = At(menu, path))
                                 action->trigger();
                         });
            }
            TakeBack(steps, redos);
        }
    }

    ZVSApplication& m_application;
    test_support::ZvsXInput& m_input;
    Seen& m_seen;
    // It goes with the walk: it cancels any dialog that comes up, and the question to save that the quit
    // after the walk asks is the test's to answer.
    std::unique_ptr<Closer> m_closer;
    std::map<QAction*, QString> m_ids;
    CAnimationSetObj* m_project = nullptr;
    std::string m_last;
    int m_drawingTool = -1;
    int m_stagingTool = -1;
    bool m_drawingCurrent = false;
};

// The places of the window the states use.
struct Places
{
    ZVSApplication& application;
    test_support::ZvsXInput& input;
    DopeSheetLevelId ball{};
    AS_DopeSheetId scene{};

    CDopeSheetObj* Scene() { return Project(application)->GetDopeSheet(scene); }
    // Levels are looked up by id each time: undoing their removal brings back another object.
    AS_DopeSheetLevelObj* Level(DopeSheetLevelId const& id)
    {
        CDopeSheetObj* const walkScene = Scene();
        return walkScene && walkScene->IsLevelIdExist(id) ? walkScene->GetLevelPtr(id) : nullptr;
    }
    CScrollDrawView* Editor(bool drawing)
    {
        ZVSEditorEnvironment* const environment =
            drawing ? application.GetDrawingEnvironment() : application.GetCameraEnvironment();
        return environment ? environment->GetCurrentWindow() : nullptr;
    }
    QWidget* Canvas(bool drawing)
    {
        CScrollDrawView* const editor = Editor(drawing);
        return editor ? editor->GetCanvasWidget() : nullptr;
    }
    QPoint Middle(QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }
    QPoint CanvasMiddle(bool drawing)
    {
        QWidget* const canvas = Canvas(drawing);
        return canvas ? canvas->mapToGlobal(QPoint(canvas->width() / 3, canvas->height() / 4)) : QPoint();
    }
    DS_DopeSheetGrid* Grid()
    {
        for (QWidget* const window : QApplication::topLevelWidgets())
            for (DS_DopeSheetGrid* const grid : window->findChildren<DS_DopeSheetGrid*>())
                if (grid->isVisible() && !grid->visibleRegion().isEmpty())
                    return grid;
        return nullptr;
    }
    // The exposure sheet's cell of the current level on the first frame.
    // A panel whose tab is behind another's is brought forward with its key, as the user does.
    void Forward(char const* key, std::function<bool()> const& shown)
    {
        if (shown())
            return;
        Trigger(application, key);
        WaitFor(shown, 2000);
        QTest::qWait(100);
    }
    QPoint CurrentCell()
    {
        Forward("DopeSheetWindowShowHide", [this] { return Grid() != nullptr; });
        DS_DopeSheetGrid* const grid = Grid();
        AS_DopeSheetLevelObj const* const level = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
        if (!grid || !level)
            return QPoint();
        for (int column = 0; column < 64; ++column)
            if (DS_DopeSheetGridItem::LevelAt(column) == level)
            {
                int const row = grid->RowOf(0, column);
                int const col = grid->ColumnOf(0, column);
                QRect const cell = grid->visualRect(grid->model()->index(row, col));
                return grid->viewport()->mapToGlobal(cell.center());
            }
        return QPoint();
    }
    QPoint TimelineRow()
    {
        Forward("TimeLineWindowShowHide",
                [this]
                {
                    QWidget* const timeline = peg_journey_support::Timeline(application);
                    return timeline && timeline->isVisible() && !timeline->visibleRegion().isEmpty();
                });
        AS_DopeSheetLevelObj const* const level = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
        return level ? peg_journey_support::RowOnScreen(application, level) : QPoint();
    }
    // The user works in the scene of the walk, on `level`'s first cell, with the focus in the view.
    void Again(DopeSheetLevelId const& id, QWidget* focus)
    {
        AS_DopeSheetLevelObj* const level = Level(id);
        CAnimationSetObj* const project = Project(application);
        CDopeSheetObj* const walkScene = Scene();
        if (walkScene && walkScene != project->GetCurrentDopeSheet())
        {
            project->SetCurrentDopeSheet(walkScene, CAnimationSetObj::eScene);
            project->GetDopeSheetNotifProxy()->NotifyDopeSheet(
                nullptr, AS_DopeSheetUpdateData::eCurrentSceneChanged, *walkScene);
            QTest::qWait(50);
        }
        if (walkScene && level && AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() != level)
            MakeCurrent(*walkScene, level);
        else if (AS_GlobalCellIteratorObservable.GetCurrentFrame() != 0 && walkScene && level)
            MakeCurrent(*walkScene, level);
        if (focus)
        {
            application.GetMainWindow()->activateWindow();
            focus->setFocus(Qt::OtherFocusReason);
            FocusSniffer::s_focusWidget = focus;
        }
    }
};

// A line per state with what its items did, for the parent's output; the whole table into the file that
// ZVS_MENU_STATES_TABLE names, when it names one.
void Print(Seen const& seen)
{
    std::map<std::string, std::map<std::string, int>> verdicts;
    for (std::string const& line : seen.table)
    {
        std::string const state = line.substr(0, line.find(" | "));
        std::string const verdict = line.substr(line.rfind(" | ") + 3);
        // Buttons of panels whose tab is behind another's, not clicked.
        verdicts[state][verdict.rfind("covered", 0) == 0 ? "not shown" : verdict] += 1;
    }
    for (auto const& [state, counts] : verdicts)
    {
        std::string text;
        for (auto const& [verdict, count] : counts)
            text += " " + std::to_string(count) + " " + verdict + ";";
        std::printf("menu states: %s:%s\n", state.c_str(), text.c_str());
    }
    QString const file = qEnvironmentVariable("ZVS_MENU_STATES_TABLE");
    if (file.isEmpty())
        return;
    if (FILE* const out = std::fopen(file.toLocal8Bit().constData(), "a"))
    {
        for (std::string const& line : seen.table)
            std::fprintf(out, "%s\n", line.c_str());
        std::fclose(out);
    }
}

std::string Lines(std::vector<std::string> const& list)
{
    std::string text;
    for (std::string const& line : list)
        text += "\n  " + line;
    return text;
}

// Runs the program, brings the walk's scene up (the drawing, the exposure sheet and the timeline shown) and
// walks the states `make` gives.
Seen WalkStates(std::function<std::vector<Walk>(Places&)> const& make)
{
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    WithoutSoundDevice(sandbox);
    test_support::ZvsXInput input;
    Seen seen;
    std::optional<test_support::ScopedTempRoot> temp;
    std::optional<Places> places;
    bool walked = false;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            temp.emplace();
            // A walk past its bound ends here: leaving the event loop would have the program ask, after the
            // loop, whether to save the walk's changes, which nothing could answer.
            QTimer::singleShot(
                kWalkGiveUpMs, &application,
                [&seen, &application, &walked]
                {
                    // Where it stood, for a walk that hangs only now and then.
                    LiveMark("the walk gave up after " + std::to_string(kWalkGiveUpMs / 1000) + " s, " +
                             std::to_string(seen.tried) + " items tried; the last one " +
                             (seen.table.empty() ? std::string("none") : seen.table.back()) + "; " +
                             (walked ? "the walk was over and the quit pressed" : "the walk was not over") +
                             "; buttons held " +
                             std::to_string(static_cast<int>(QApplication::mouseButtons())) + "; " +
                             WhatHoldsKeys(application));
                    std::fflush(nullptr);
                    std::_Exit(99);
                });
            When(
                [&application]
                {
                    return application.GetWorkingDoc() && application.GetMainWindow()->isVisible() &&
                           application.GetCameraEnvironment() &&
                           application.GetCameraEnvironment()->GetCurrentWindow();
                },
                [&]
                {
                    CAnimationSetObj* const project = Project(application);
                    places.emplace(Places{application, input});
                    places->scene = project->GetCurrentDopeSheet()->GetDopeSheetId();
                    places->ball = AddStrokeLevel(*project, *project->GetCurrentDopeSheet(), 4)->GetLevelId();
                    MakeCurrent(*places->Scene(), places->Level(places->ball));
                    // The exposure sheet beside the timeline, as the user opens it.
                    if (!places->Grid())
                        Trigger(application, "DopeSheetWindowShowHide");
                    WaitFor([&] { return places->Grid() != nullptr; }, 3000);
                    QTest::qWait(300);
                    if (!qEnvironmentVariableIsEmpty("ZVS_MENU_STATES_SHOT"))
                        QGuiApplication::primaryScreen()->grabWindow(0).save(
                            qEnvironmentVariable("ZVS_MENU_STATES_SHOT"));
                    Walker walker(application, input, seen);
                    for (Walk const& walk : make(*places))
                        walker.Run(walk);
                    FocusSniffer::s_focusWidget = nullptr;
                    When([] { return QApplication::activeModalWidget() == nullptr; },
                         [&application, &walked]
                         {
                             walked = true;
                             AnswerSaveQuestion();
                             PressQuit(application);
                         });
                });
        });
    temp.reset();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return seen;
}

void Expect(Seen const& seen, std::size_t atLeast)
{
    Print(seen);
    EXPECT_GT(seen.tried, atLeast);
    EXPECT_TRUE(seen.missing.empty()) << "not walked:" << Lines(seen.missing);
    EXPECT_TRUE(seen.noEffect.empty())
        << "enabled items with no effect and no reason:" << Lines(seen.noEffect);
    EXPECT_TRUE(seen.staleReasons.empty())
        << "listed items that do change something:" << Lines(seen.staleReasons);
}

void RunOnDisplay(char const* filter)
{
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    if (!server.StartWindowManager())
        GTEST_SKIP() << "no window manager: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, filter, kWalkGiveUpMs + 30000);
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
    // What the items of each state did.
    std::size_t from = 0;
    while ((from = run.output.find("menu states: ", from)) != std::string::npos)
    {
        std::size_t const end = run.output.find('\n', from);
        std::printf("%s\n", run.output.substr(from, end - from).c_str());
        from = end;
    }
}
} // namespace

// Drawing: the drawing view holding the focus on the drawing's cell, then the same with its strokes selected.
TEST(MenuStatesOnTheDisplay, TheDrawingViewAndADrawingWithASelection)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    Seen const seen = WalkStates(
        [](Places& places)
        {
            auto const drawingView = [&places]
            {
                if (!places.Canvas(true) || !places.Canvas(true)->isVisible())
                    if (CScrollDrawView* const editor = places.Editor(false))
                        places.application.switchToDrawing(editor);
                return WaitFor([&places] { return places.Canvas(true) && places.Canvas(true)->isVisible(); },
                               3000);
            };
            std::vector<std::pair<std::string, std::function<QPoint()>>> const menus = {
                {"drawing view", [&places] { return places.CanvasMiddle(true); }},
                {"exposure sheet cell", [&places] { return places.CurrentCell(); }},
                {"timeline row", [&places] { return places.TimelineRow(); }},
            };
            return std::vector<Walk>{
                {"drawing view", drawingView,
                 [&places, drawingView]
                 {
                     drawingView();
                     places.Again(places.ball, places.Canvas(true));
                 },
                 menus},
                {"drawing with a selection", drawingView,
                 [&places, drawingView]
                 {
                     drawingView();
                     places.Again(places.ball, places.Canvas(true));
                     Trigger(places.application, "selectTool");
                     Trigger(places.application, "editSelectAll");
                 },
                 menus},
            };
        });
    Expect(seen, 150);
}

TEST(MenuStatesOfTheDrawing, TheDrawingViewAndADrawingWithASelectionOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    RunOnDisplay("MenuStatesOnTheDisplay.TheDrawingViewAndADrawingWithASelection");
}

// The camera view holding the focus with a sound element current, with a new peg current (New Peg's
// shortcut), and with a new skeleton current (New Skeleton's shortcut). Each is a walk of its own and a test
// of its own, so that a slow machine walks them side by side within the walk's bound.
namespace
{
std::vector<std::pair<std::string, std::function<QPoint()>>> StagingMenus(Places& places, bool withSheet)
{
    std::vector<std::pair<std::string, std::function<QPoint()>>> menus = {
        {"camera view", [&places] { return places.CanvasMiddle(false); }},
        {"timeline row", [&places] { return places.TimelineRow(); }},
    };
    if (withSheet)
        menus.insert(menus.begin() + 1, {"exposure sheet cell", [&places] { return places.CurrentCell(); }});
    return menus;
}

// A new staging element made with its shortcut over the camera view, the drawing current before.
template <class Level> Walk MadeWithItsShortcut(Places& places, std::string const& state, Qt::Key key)
{
    auto made = std::make_shared<DopeSheetLevelId>();
    return Walk{state,
                [&places, made, key]
                {
                    places.Again(places.ball, places.Canvas(false));
                    places.input.MoveTo(places.CanvasMiddle(false));
                    places.input.Tap(key, Qt::ControlModifier | Qt::AltModifier);
                    WaitFor([&] { return FirstLevel<Level>(places.Scene()) != nullptr; }, 3000);
                    AS_DopeSheetLevelObj* const level = FirstLevel<Level>(places.Scene());
                    if (level)
                        *made = level->GetLevelId();
                    return level != nullptr;
                },
                [&places, made] { places.Again(*made, places.Canvas(false)); },
                // A peg and a skeleton have no column in the exposure sheet.
                StagingMenus(places, false)};
}

// Each walk tries about two hundred items.
constexpr std::size_t kStagingItemsAtLeast = 150;
} // namespace

TEST(MenuStatesOnTheDisplay, ASoundElementCurrent)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    Seen const seen = WalkStates(
        [](Places& places)
        {
            auto sound = std::make_shared<DopeSheetLevelId>();
            return std::vector<Walk>{{"sound current",
                                      [&places, sound]
                                      {
                                          AS_DopeSheetLevelObj* const made = AddToneLevel(
                                              *Project(places.application), *places.Scene(), 1, 1000);
                                          if (made)
                                              *sound = made->GetLevelId();
                                          return made != nullptr;
                                      },
                                      [&places, sound] { places.Again(*sound, places.Canvas(false)); },
                                      StagingMenus(places, true)}};
        });
    Expect(seen, kStagingItemsAtLeast);
}

TEST(MenuStatesOnTheDisplay, APegCurrent)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    Seen const seen = WalkStates(
        [](Places& places)
        { return std::vector<Walk>{MadeWithItsShortcut<AS_PegLevelObj>(places, "peg current", Qt::Key_G)}; });
    Expect(seen, kStagingItemsAtLeast);
}

TEST(MenuStatesOnTheDisplay, ASkeletonCurrent)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    Seen const seen = WalkStates(
        [](Places& places)
        {
            return std::vector<Walk>{
                MadeWithItsShortcut<AS_SkeletonLevelObj>(places, "skeleton current", Qt::Key_K)};
        });
    Expect(seen, kStagingItemsAtLeast);
}

TEST(MenuStatesOfTheSound, ASoundElementCurrentOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    RunOnDisplay("MenuStatesOnTheDisplay.ASoundElementCurrent");
}

TEST(MenuStatesOfThePeg, APegCurrentOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    RunOnDisplay("MenuStatesOnTheDisplay.APegCurrent");
}

TEST(MenuStatesOfTheSkeleton, ASkeletonCurrentOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    RunOnDisplay("MenuStatesOnTheDisplay.ASkeletonCurrent");
}

// The library shown with its key (Ctrl+6) and clicked into: the menus and the list's own context menu.
TEST(MenuStatesOnTheDisplay, TheLibraryHoldingTheFocus)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    Seen const seen = WalkStates(
        [](Places& places)
        {
            auto const list = [&places]() -> QWidget*
            {
                // The library's list as the window shows it.
                for (QWidget* const window : QApplication::topLevelWidgets())
                    for (TB_RightListCtrl* const right : window->findChildren<TB_RightListCtrl*>())
                        if (QWidget* const shown = right->isVisible() ? right->currentWidget() : nullptr)
                        {
                            auto* const area = qobject_cast<QAbstractScrollArea*>(shown);
                            QWidget* const room = area ? area->viewport() : shown;
                            if (room->isVisible() && !room->visibleRegion().isEmpty())
                                return room;
                        }
                return static_cast<QWidget*>(nullptr);
            };
            return std::vector<Walk>{
                {"library focused",
                 [&places, list]
                 {
                     places.application.GetMainWindow()->activateWindow();
                     places.input.Tap(Qt::Key_6, Qt::ControlModifier);
                     if (!WaitFor([&] { return list() != nullptr; }, 3000))
                         return false;
                     QTest::qWait(200);
                     // Inside the part of the list the dock shows: at the room the default layout gives
                     // the dock, the library's panes may reach past it.
                     places.input.Click(list()->mapToGlobal(
                         list()->visibleRegion().boundingRect().bottomRight() - QPoint(8, 8)));
                     places.input.Sync();
                     WaitFor([&] { return QApplication::focusWidget() != nullptr; }, 2000);
                     return true;
                 },
                 [&places, list]
                 {
                     places.Again(places.ball, nullptr);
                     if (QWidget* const shown = list())
                     {
                         QWidget* const focus = shown->parentWidget() ? shown->parentWidget() : shown;
                         focus->setFocus(Qt::OtherFocusReason);
                         FocusSniffer::s_focusWidget = focus;
                     }
                 },
                 {{"library list",
                   [list]
                   {
                       QWidget* const shown = list();
                       return shown ? shown->mapToGlobal(shown->visibleRegion().boundingRect().bottomRight() -
                                                         QPoint(8, 8))
                                    : QPoint();
                   }}}},
            };
        });
    Expect(seen, 100);
}

TEST(MenuStates, TheLibraryHoldingTheFocusOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    RunOnDisplay("MenuStatesOnTheDisplay.TheLibraryHoldingTheFocus");
}

} // namespace menu_states_app_test

namespace menu_states_app_test
{
namespace
{
bool Enabled(ZVSApplication& application, char const* id)
{
    GUT_Action* const action = application.GetAccelerators().GetAction(QString::fromLatin1(id));
    if (!action)
        return false;
    action->validateAction();
    return action->GetQAction()->isEnabled();
}

QWidget* CameraCanvas(ZVSApplication& application)
{
    ZVSEditorEnvironment* const camera = application.GetCameraEnvironment();
    CScrollDrawView* const editor = camera ? camera->GetCurrentWindow() : nullptr;
    return editor ? editor->GetCanvasWidget() : nullptr;
}

// What the step items show and do at one moment: enabled or not, and the frame.
struct Steps
{
    bool next = false;
    bool previous = false;
    int frame = -1;
    bool operator==(Steps const&) const = default;
};
} // namespace

// The drawing steps of the Frames menu: on a level whose first drawing is held two frames before a second
// one, Next Drawing is offered on the first and goes to the second, where only Previous Drawing is offered,
// and it comes back. The exposure sheet's column steps
// are offered towards the columns there are.
TEST(MenuStatesOnTheDisplay, TheStepsOfTheFramesMenuAreOfferedWhereTheyMove)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    WithoutSoundDevice(sandbox);
    std::vector<Steps> seen;
    std::vector<std::pair<bool, bool>> columns;
    Journey journey;
    DopeSheetLevelId ball{};
    ZVSApplication* program = nullptr;
    auto const canvas = [&program] { return CameraCanvas(*program); };
    auto const look = [&program, &seen]
    {
        seen.push_back({Enabled(*program, "globalNextDrawing"), Enabled(*program, "globalPrevDrawing"),
                        AS_GlobalCellIteratorObservable.GetCurrentFrame()});
    };
    auto const frameIs = [](int frame)
    { return [frame] { return AS_GlobalCellIteratorObservable.GetCurrentFrame() == frame; }; };
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            program = &application;
            QTimer::singleShot(60000, &application, [] { QCoreApplication::exit(99); });
            journey.Then(
                "the program is up",
                [&]
                {
                    return application.GetWorkingDoc() && canvas() && canvas()->isVisible() &&
                           application.GetMainWindow()->isVisible();
                },
                [&]
                {
                    CAnimationSetObj* const project = Project(application);
                    CDopeSheetObj* const scene = project->GetCurrentDopeSheet();
                    AS_DrawingLevelObj* const level = AddStrokeLevel(*project, *scene, 4);
                    ball = level->GetLevelId();
                    DopeSheetDrawingId const second = level->CreateDrawing(UT_String("2"));
                    level->GetDrawing(second)->CreateDrawing();
                    level->SetCellDrawingId(second, 2, 2);
                    MakeCurrent(*scene, level);
                    // The columns before and after the drawing's, as the exposure sheet has them.
                    columns.emplace_back(Enabled(application, "globalPrevDopeSheetLevel"),
                                         Enabled(application, "globalNextDopeSheetLevel"));
                    look();
                    Trigger(application, "globalNextDrawing");
                });
            journey.Then("Next Drawing moved", frameIs(2),
                         [&]
                         {
                             look();
                             Trigger(application, "globalPrevDrawing");
                         });
            journey.Then("Previous Drawing moved", frameIs(0),
                         [&]
                         {
                             look();
                             // The first column of the sheet current: only the next column is offered.
                             CDopeSheetObj* const scene = Project(application)->GetCurrentDopeSheet();
                             for (CDopeSheetObj::LevelListElem const& entry : scene->GetLevelList())
                                 if (auto* const drawing =
                                         dynamic_cast<AS_DrawingLevelObj*>(entry.GetLevel());
                                     drawing && drawing->GetLevelId() != ball && !entry.IsDeleted())
                                 {
                                     MakeCurrent(*scene, drawing);
                                     break;
                                 }
                             columns.emplace_back(Enabled(application, "globalPrevDopeSheetLevel"),
                                                  Enabled(application, "globalNextDopeSheetLevel"));
                             AnswerSaveQuestion();
                             PressQuit(application);
                         });
            journey.Start();
        });
    EXPECT_EQ(run.exitCode, 0) << journey.Stage() << "\n" << run.err;
    EXPECT_TRUE(journey.Done()) << journey.Stage();
    std::vector<Steps> const expected = {{true, false, 0}, {false, true, 2}, {true, false, 0}};
    EXPECT_EQ(seen, expected);
    // The walk's drawing is the sheet's last column, the project's own drawing its first.
    std::vector<std::pair<bool, bool>> const expectedColumns = {{true, false}, {false, true}};
    EXPECT_EQ(columns, expectedColumns);
}

TEST(MenuStates, TheStepsOfTheFramesMenuAreOfferedWhereTheyMoveOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    RunOnDisplay("MenuStatesOnTheDisplay.TheStepsOfTheFramesMenuAreOfferedWhereTheyMove");
}

// Paste Special in the camera view with a peg's cells copied: the timeline's paste-special dialog comes up,
// titled as the timeline's, and its OK goes on to the paste, which the program answers.
TEST(MenuStatesOnTheDisplay, PasteSpecialInTheCameraViewAsksWithTheTimelinesDialog)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    WithoutSoundDevice(sandbox);
    Journey journey;
    QString title;
    std::size_t stepsBefore = 0;
    std::size_t stepsAfter = 0;
    QString answer;
    ZVSApplication* program = nullptr;
    auto const canvas = [&program] { return CameraCanvas(*program); };
    auto const focusCanvas = [&program, canvas]
    {
        program->GetMainWindow()->activateWindow();
        canvas()->setFocus(Qt::OtherFocusReason);
        FocusSniffer::s_focusWidget = canvas();
    };
    auto const dialog = []() -> QDialog*
    {
        auto* const shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        return shown && shown->isVisible() ? shown : nullptr;
    };
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            program = &application;
            QTimer::singleShot(60000, &application, [] { QCoreApplication::exit(99); });
            journey.Then(
                "the program is up",
                [&] { return application.GetWorkingDoc() && canvas() && canvas()->isVisible(); },
                [&]
                {
                    CAnimationSetObj* const project = Project(application);
                    MakeCurrent(*project->GetCurrentDopeSheet(),
                                AddStrokeLevel(*project, *project->GetCurrentDopeSheet(), 4));
                    focusCanvas();
                    Trigger(application, "addPegElement");
                });
            journey.Then(
                "a peg is current",
                [&]
                {
                    AS_DopeSheetLevelObj const* const level =
                        AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
                    return level && dynamic_cast<AS_PegLevelObj const*>(level) != nullptr;
                },
                [&]
                {
                    focusCanvas();
                    Trigger(application, "editCopy");
                });
            journey.Then(
                "the peg's cells are copied", [&] { return Enabled(application, "editPasteSpecial"); },
                [&]
                {
                    stepsBefore = Project(application)->GetUndoRedoManager()->GetUndoCount();
                    // From the Edit menu, as the user chooses it; the dialog holds its own loop.
                    QTimer::singleShot(0, &application,
                                       [&application]
                                       {
                                           if (GUT_Action* const paste =
                                                   application.GetAccelerators().GetAction(
                                                       QStringLiteral("editPasteSpecial")))
                                               paste->GetQAction()->trigger();
                                       });
                });
            journey.Then(
                "the dialog is up", [&] { return dialog() != nullptr; },
                [&]
                {
                    title = dialog()->windowTitle();
                    // Its OK.
                    QDialog* const shown = dialog();
                    QAbstractButton* ok = nullptr;
                    for (QAbstractButton* const button : shown->findChildren<QAbstractButton*>())
                        if (Plain(button->text()) == QStringLiteral("OK"))
                            ok = button;
                    if (ok)
                        ok->click();
                    else
                        shown->accept();
                });
            journey.Then(
                "the paste is answered",
                [&]
                {
                    // The program's answer to the paste: a step, or its message, read and closed.
                    if (QDialog* const other = dialog())
                    {
                        for (QLabel* const label : other->findChildren<QLabel*>())
                            if (!label->text().isEmpty())
                                answer = label->text();
                        other->reject();
                        return false;
                    }
                    return !answer.isEmpty() ||
                           Project(application)->GetUndoRedoManager()->GetUndoCount() > stepsBefore;
                },
                [&]
                {
                    stepsAfter = Project(application)->GetUndoRedoManager()->GetUndoCount();
                    FocusSniffer::s_focusWidget = nullptr;
                    AnswerSaveQuestion();
                    PressQuit(application);
                });
            journey.Start();
        });
    EXPECT_EQ(run.exitCode, 0) << journey.Stage() << "\n" << run.err;
    EXPECT_TRUE(journey.Done()) << journey.Stage();
    EXPECT_EQ(title.toStdString(), "Timeline Paste Special Preferences");
    // The new peg's row is selected, as the element just made: its cells go back onto it as one step, with
    // no message.
    EXPECT_TRUE(answer.isEmpty()) << answer.toStdString();
    EXPECT_EQ(stepsAfter, stepsBefore + 1);
}

TEST(MenuStates, PasteSpecialInTheCameraViewAsksWithTheTimelinesDialogOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    RunOnDisplay("MenuStatesOnTheDisplay.PasteSpecialInTheCameraViewAsksWithTheTimelinesDialog");
}

} // namespace menu_states_app_test
