// Every item of the main window's menus, in a scene with one drawing, as a user who tries each one: an
// enabled item changes the document, the view, the selection, a window or the status bar's message, or opens
// a dialog, unless it is listed below with the reason it shows nothing here; no two items of one menu read
// the same. The Edit menu is walked again in the drawing view and in the camera view, each holding the focus.
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CCanvasView.h"
#include "CDopeSheetObj.h"
#include "CInteractivePlaybackControl.h"
#include "CPenStyle.h"
#include "CScrollDrawView.h"
#include "DT_DrawingToolManager.h"
#include "DT_Selection.h"
#include "GR_GlobalPenStyleObservable.h"
#include "GUT_Action.h"
#include "GUT_NullTarget.h"
#include "MainApplication.h"
#include "MenuWalkSupport.h"
#include "SceneFixtures.h"
#include "TL_Selection.h"
#include "TL_VelmarTimeline.h"
#include "UI_Accelerators.h"
#include "UT_UndoRedoManager.h"
#include "VL_View.h"
#include "WUI_DocumentInterface.h"
#include "ZVSEditorEnvironment.h"
#include "ZVS_Window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSet>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QWhatsThis>
#include <QWidget>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace menu_walk_test
{

using namespace app_test;
using namespace menu_walk;

namespace
{
// Items that show no change here, each with its reason. Items that end or replace the session are not tried.
struct Reason
{
    char const* action;
    char const* reason;
};

// clang-format off
Reason const kNotTried[] = {
    {"fileQuit",                 "ends the program"},
    {"appQuit",                  "ends the program"},
    {"fileClose",                "closes the project the walk works in"},
    {"CloseActiveWindow",        "closes the project's window, which has the focus back once the menu closes"},
    {"fileNew",                  "replaces the project the walk works in"},
    {"fileNewWizard",            "replaces the project the walk works in"},
    {"fileOpen",                 "replaces the project the walk works in"},
    {"fileRevert",               "replaces the project the walk works in"},
};

Reason const kNoVisibleChange[] = {
    {"jpgExport",                "exports the frame of the drawing view, which this walk's layout keeps hidden"},
    {"resetCanvasZoom",          "resets the view under use, whose zoom the walk finds unchanged on this platform"},
    {"resetCanvasRotation",      "resets the view under use, whose rotation the walk finds unchanged on this platform"},
    {"resetCanvasCenter",        "the views are centred already: nothing in the walk pans them"},
    {"resetCanvasTransform",     "resets the view under use, whose transform the walk finds unchanged on this platform"},
    {"ipStop",                   "stops a playback the walk has not started"},
    {"interactivePlaybackStop",  "stops a playback the walk has not started"},
    {"ipCurrentFPS",             "plays at the scene's rate, which is the rate already in use"},
    {"grabberTool",              "chooses the hand in both tool managers; the current manager keeps the tool it shows"},
    {"globalPrevFrame",          "the walk stands on the first frame"},
    {"ipGoToStart",              "the walk stands on the first frame"},
    {"ipPrevFrame",              "the walk stands on the first frame"},
};

// The Edit menu is walked again in each canvas view, the view holding the focus: its items act on what that
// view shows. Items listed here show nothing in that view, with the reason; a new row is one line.
struct ViewReason
{
    char const* view;
    char const* action;
    char const* reason;
};

// Every Edit item shows what it did in both views today.
std::vector<ViewReason> const kEditNoVisibleChange = {
};
// clang-format on

char const* ReasonInView(char const* view, QString const& id)
{
    for (ViewReason const& row : kEditNoVisibleChange)
        if (QLatin1String(row.view) == QLatin1String(view) && id == QLatin1String(row.action))
            return row.reason;
    return nullptr;
}

char const* ReasonFor(Reason const* table, std::size_t count, QString const& id)
{
    for (std::size_t i = 0; i < count; ++i)
        if (id == QLatin1String(table[i].action))
            return table[i].reason;
    return nullptr;
}

// The user works on the drawing's first cell, as after clicking it in the sheet.
void MakeCurrent(CDopeSheetObj& scene, AS_DrawingLevelObj* level)
{
    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
    AS_GlobalCellIteratorObservable.SetSelection(level);
    AS_GlobalCellIteratorObservable.SetCurrentPos(
        0, order->GetVisIdxFromLevelId(AS_GlobalCellIteratorObservable.GetSelectionGroup(),
                                       level->GetLevelId()));
    AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, AS_CellIteratorObserverData());
}

} // namespace

TEST(MenuWalk, EveryEnabledItemDoesWhatItSaysOrIsListedAndNoMenuRepeatsAText)
{
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    std::vector<std::string> repeated;
    std::vector<std::string> noEffect;
    std::vector<std::string> staleReasons;
    std::size_t tried = 0;
    std::size_t editTried = 0;
    std::vector<std::string> missingViews;
    // The Edit items found enabled in each view, by action id.
    std::map<std::string, std::set<std::string>> enabledInView;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            QTimer::singleShot(240000, &application, [] { QCoreApplication::exit(99); });
            When([&application]
                 { return application.GetWorkingDoc() && application.GetMainWindow()->isVisible(); },
                 [&]
                 {
                     CAnimationSetObj* const project = application.GetWorkingDoc()->GetAnimationSet();
                     AS_DopeSheetId const walkScene = project->GetCurrentDopeSheet()->GetDopeSheetId();
                     AS_DrawingLevelObj* const ball =
                         AddStrokeLevel(*project, *project->GetCurrentDopeSheet(), 4);
                     std::map<QAction*, QString> const ids = ActionIds(application);
                     std::vector<Item> items;
                     for (QAction* const top : application.GetMenuBar()->actions())
                         if (QMenu* const menu = top->menu())
                             Collect(menu, Plain(top->text()), items, repeated, ids);
                     auto closer = std::make_unique<Closer>(nullptr);
                     bool opened_whats_this = false;
                     // Each reset item finds something to reset: the step before it changes the view.
                     std::map<QString, QString> const preparations = {
                         {QStringLiteral("resetCanvasZoom"), QStringLiteral("canvasZoomIn")},
                         {QStringLiteral("resetCanvasRotation"), QStringLiteral("canvasRotateClockwise")},
                         {QStringLiteral("resetCanvasTransform"), QStringLiteral("canvasZoomIn")},
                     };
                     // One item, tried as the user would; `view` names the canvas view holding the focus when
                     // the item is walked again there.
                     auto const tryItem = [&](Item const& item, char const* view)
                     {
                         if (!item.id.isEmpty() &&
                             ReasonFor(kNotTried, std::size(kNotTried), item.id) != nullptr)
                             return;
                         if (GUT_Action* const command = application.GetAccelerators().GetAction(item.id))
                             command->validateAction();
                         if (!item.action->isEnabled())
                             return;
                         ++tried;
                         ClearStatusMessage(application);
                         std::string const was = State(application, item.action);
                         closer->Arm();
                         item.action->trigger();
                         QTest::qWait(60);
                         if (QWhatsThis::inWhatsThisMode())
                         {
                             std::string const during = State(application, item.action);
                             QWhatsThis::leaveWhatsThisMode();
                             if (during != was)
                                 opened_whats_this = true;
                         }
                         if (GUT_Action* const command = application.GetAccelerators().GetAction(item.id))
                             command->validateAction();
                         bool const opened = closer->TakeOpened() || std::exchange(opened_whats_this, false);
                         std::string const after = State(application, item.action);
                         // A playback an item started would move the frame under the next items.
                         if (CInteractivePlaybackControl* const playback =
                                 application.GetInteractivePlaybackControl();
                             playback &&
                             (playback->IsPlaying() || playback->IsRestarting() || playback->IsAutoLooping()))
                         {
                             playback->OnStop();
                             QTest::qWait(30);
                         }
                         bool const listed =
                             !item.id.isEmpty() &&
                             (ReasonFor(kNoVisibleChange, std::size(kNoVisibleChange), item.id) != nullptr ||
                              (view && ReasonInView(view, item.id) != nullptr));
                         bool const changed = opened || was != after;
                         QString const where =
                             view ? QStringLiteral(" in the ") + QLatin1String(view) : QString();
                         if (!changed && !listed)
                             noEffect.push_back((item.menu + QStringLiteral(" > ") + item.text +
                                                 QStringLiteral(" (") + item.id + QStringLiteral(")") + where)
                                                    .toStdString());
                         if (changed && listed)
                             staleReasons.push_back((item.id + where).toStdString());
                     };
                     for (Item const& item : items)
                     {
                         UT_UndoRedoManager* const undo = project->GetUndoRedoManager();
                         std::size_t const steps = undo->GetUndoCount();
                         tryItem(item, nullptr);
                         // An element an Element item made goes again, so that the items after it find the
                         // walk's scene with its drawing first, as the Edit walk below expects it.
                         if (item.menu == QStringLiteral("Element") && undo->GetUndoCount() > steps)
                         {
                             undo->Undo();
                             QTest::qWait(30);
                         }
                     }
                     // The Edit menu again in each canvas view, that view holding the focus.
                     QSet<QString> const kOnASelection = {
                         QStringLiteral("editCut"), QStringLiteral("editCopy"), QStringLiteral("editClear"),
                         QStringLiteral("editDeselect")};
                     CScrollDrawView* const editor =
                         application.GetCameraEnvironment()
                             ? application.GetCameraEnvironment()->GetCurrentWindow()
                             : nullptr;
                     for (char const* const view : {"drawing view", "camera view"})
                     {
                         bool const drawing = view == std::string("drawing view");
                         if (editor && drawing)
                             application.switchToDrawing(editor);
                         ZVSEditorEnvironment* const environment = drawing
                                                                       ? application.GetDrawingEnvironment()
                                                                       : application.GetCameraEnvironment();
                         CScrollDrawView* const window =
                             environment ? environment->GetCurrentWindow() : nullptr;
                         QWidget* const canvas = window ? window->GetCanvasWidget() : nullptr;
                         if (!canvas)
                         {
                             missingViews.push_back(view);
                             continue;
                         }
                         // Back in the walk's scene (the items above made others), on the drawing's cell.
                         CDopeSheetObj* const scene = project->GetDopeSheet(walkScene);
                         if (!scene)
                         {
                             missingViews.push_back(view);
                             continue;
                         }
                         if (scene != project->GetCurrentDopeSheet())
                         {
                             project->SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
                             project->GetDopeSheetNotifProxy()->NotifyDopeSheet(
                                 nullptr, AS_DopeSheetUpdateData::eCurrentSceneChanged, *scene);
                         }
                         QTest::qWait(100);
                         // The user clicks the drawing's cell and chooses the Select tool: in the camera view
                         // too the Edit items then act on the drawing's strokes, as in the drawing view.
                         auto const onTheDrawing = [&]
                         {
                             MakeCurrent(*scene, ball);
                             if (GUT_Action* const select =
                                     application.GetAccelerators().GetAction(QStringLiteral("selectTool")))
                             {
                                 select->validateAction();
                                 if (select->GetQAction()->isEnabled())
                                     select->GetQAction()->trigger();
                             }
                         };
                         onTheDrawing();
                         canvas->setFocus(Qt::OtherFocusReason);
                         QTest::qWait(30);
                         // The chain of command starts at the focus; the offscreen platform may give no
                         // window the keyboard, so the chain is told where the user's focus is.
                         if (QApplication::focusWidget() != canvas)
                             FocusSniffer::s_focusWidget = canvas;
                         for (Item const& item : items)
                             if (item.menu == QStringLiteral("Edit"))
                             {
                                 // Undo and Redo replay the elements the walk made and took away above:
                                 // Undo brings back the cell that was current when one was made, Redo makes
                                 // it again, and while an element that is no drawing is current the staging
                                 // tools take the camera view and keep it. The user, back to the drawing,
                                 // clicks its cell again and chooses the Select tool.
                                 DT_DrawingToolManager* const tools = environment->GetDrawingToolManager();
                                 if (AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() != ball ||
                                     (tools && !tools->IsCurrentToolManager()))
                                 {
                                     onTheDrawing();
                                     QTest::qWait(30);
                                 }
                                 // The items that act on a selection find one: the user selects all first.
                                 // What an item changed in the scene is undone after it, so that each finds
                                 // the scene as it was.
                                 if (kOnASelection.contains(item.id))
                                     if (GUT_Action* const all = application.GetAccelerators().GetAction(
                                             QStringLiteral("editSelectAll")))
                                     {
                                         all->validateAction();
                                         if (all->GetQAction()->isEnabled())
                                             all->GetQAction()->trigger();
                                         QTest::qWait(30);
                                     }
                                 // Select All shows by what it selects: nothing is selected first.
                                 if (item.id == QStringLiteral("editSelectAll"))
                                     if (GUT_Action* const none = application.GetAccelerators().GetAction(
                                             QStringLiteral("editDeselect")))
                                     {
                                         none->validateAction();
                                         if (none->GetQAction()->isEnabled())
                                             none->GetQAction()->trigger();
                                         QTest::qWait(30);
                                     }
                                 // Copy shows by what it puts on the clipboard: something else is there
                                 // first.
                                 if (item.id == QStringLiteral("editCopy"))
                                     QApplication::clipboard()->setText(QStringLiteral("before the copy"));
                                 UT_UndoRedoManager* const undo =
                                     application.GetWorkingDoc()->GetAnimationSet()->GetUndoRedoManager();
                                 std::size_t const steps = undo->GetUndoCount();
                                 ++editTried;
                                 if (GUT_Action* const command =
                                         application.GetAccelerators().GetAction(item.id))
                                 {
                                     command->validateAction();
                                     if (item.action->isEnabled())
                                         enabledInView[view].insert(item.id.toStdString());
                                 }
                                 tryItem(item, view);
                                 if (item.id != QStringLiteral("editRedo") && undo->GetUndoCount() > steps)
                                 {
                                     undo->Undo();
                                     QTest::qWait(30);
                                 }
                             }
                         if (drawing)
                             application.switchToCamera(window);
                     }
                     // The closer goes with the walk: it cancels any dialog that comes up, and the question
                     // to save that the quit asks is the test's to answer.
                     closer.reset();
                     FocusSniffer::s_focusWidget = nullptr;
                     When([] { return QApplication::activeModalWidget() == nullptr; },
                          [&application]
                          {
                              AnswerSaveQuestion();
                              PressQuit(application);
                          });
                 });
        });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_GT(tried, 100u);
    EXPECT_TRUE(missingViews.empty()) << "views the Edit menu could not be walked in:" << missingViews.size();
    EXPECT_GT(editTried, 10u) << "Edit items walked in the two views";
    // With the drawing's stroke before them, the commands on the selection reach the drawing tools in both
    // views, the camera view included.
    for (char const* const view : {"drawing view", "camera view"})
        for (char const* const id :
             {"editCut", "editCopy", "editPaste", "editClear", "editSelectAll", "editDeselect"})
            EXPECT_TRUE(enabledInView[view].count(id)) << id << " disabled in the " << view;
    auto const lines = [](std::vector<std::string> const& list)
    {
        std::string text;
        for (std::string const& line : list)
            text += "\n  " + line;
        return text;
    };
    EXPECT_TRUE(repeated.empty()) << "texts repeated in one menu:" << lines(repeated);
    EXPECT_TRUE(noEffect.empty()) << "enabled items with no effect and no reason:" << lines(noEffect);
    EXPECT_TRUE(staleReasons.empty()) << "listed items that do change something:" << lines(staleReasons);
}

} // namespace menu_walk_test
