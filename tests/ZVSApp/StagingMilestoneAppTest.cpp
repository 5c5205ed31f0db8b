// The staging milestone of the first day through the whole window, its gestures counted: a figure moved
// along a path by a peg with two keys and an ease, seen on Play, then saved and opened again.
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DrawingLevelObj.h"
#include "AS_PegLevelObj.h"
#include "AppTestSupport.h"
#include "C3DFunction.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CDopeSheetView.h"
#include "CInteractivePlaybackControl.h"
#include "CScrollDrawView.h"
#include "DS_DopeSheetGrid.h"
#include "DS_DopeSheetViewImpl.h"
#include "DT_DrawingToolManager.h"
#include "MainApplication.h"
#include "PegJourneySupport.h"
#include "SP_ScenePlanningToolManager.h"
#include "SU_FileListWidget.h"
#include "ScopedTempRoot.h"
#include "TL_FrameSymbols.h"
#include "TL_Layer.h"
#include "TL_TimelineViews.h"
#include "TL_VelmarTimeline.h"
#include "UI_OKCancelButtons.h"
#include "UT_UndoRedoManager.h"
#include "WM_WebMessageWidgets.h"
#include "WUI_DocumentInterface.h"
#include "ZVSCanvasGL.h"
#include "ZVSEditorEnvironment.h"
#include "ZVS_Window.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace staging_milestone_app_test
{

using namespace app_test;
using namespace peg_journey_support;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_STAGING_MILESTONE";
constexpr int kLastFrame = 23;

// The box around the figure's pixels in the middle of the view, away from the camera frame at its edges.
QRect FigureBox(QImage const& shot)
{
    QRect box;
    for (int y = shot.height() / 5; y < shot.height() * 4 / 5; ++y)
        for (int x = shot.width() / 5; x < shot.width() * 4 / 5; ++x)
            if (Figure(shot.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Each gesture a user makes, counted as it is made.
class Hands
{
public:
    explicit Hands(test_support::ZvsXInput& input) : m_input(input) {}
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        ++m_count;
        m_input.Click(at, button);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        ++m_count;
        m_input.Tap(key, modifiers);
    }
    void Type(QString const& text)
    {
        ++m_count;
        m_input.Type(text);
    }
    // A drag the test paces itself counts here, once.
    void Dragged() { ++m_count; }
    void Launch() { ++m_count; }
    int Count() const { return m_count; }

private:
    test_support::ZvsXInput& m_input;
    int m_count = 0;
};

CDopeSheetView* Sheet(MainApplication const& application)
{
    return qobject_cast<CDopeSheetView*>(application.GetPanel(ZVS_Window::kDopeSheetWindow));
}

DS_DopeSheetGrid* Grid(MainApplication const& application)
{
    CDopeSheetView* const sheet = Sheet(application);
    return sheet && sheet->GetController() ? sheet->GetController()->GetGrid() : nullptr;
}

// The open menu's item whose text (without its '&') starts so: the Window menu names each view's scene.
QAction* PopupItemStarting(QString const& start)
{
    auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || !menu->isVisible())
        return nullptr;
    for (QAction* const action : menu->actions())
        if (action->text().remove(QLatin1Char('&')).startsWith(start))
            return action;
    return nullptr;
}

QDialog* ExposureDialog()
{
    auto* const dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    return dialog && dialog->findChild<QSpinBox*>(QStringLiteral("m_framesEdit")) ? dialog : nullptr;
}

} // namespace

// The staging milestone of a first day, walked through the whole window with its gestures counted, each as a
// first-time user finds it on the screen (menus and the menus of what is clicked; no key but Home, End,
// Return, the field's Ctrl+A and those the menus show for Ease In/Out and Play): a figure drawn in the camera
// view with the Tools menu's rectangle tool, held for 24 frames from the exposure sheet's cell menu (the
// sheet from the Window menu), hung under a peg made with the Element menu's New Parent Peg (its first key,
// the rest pose, at frame 1), moved with the motion tool (the Tools menu) at the last frame (End), eased with
// the key the timeline's key menu shows for Ease In/Out (Ctrl+Alt+E) and played from the first frame (Home,
// the Play menu). Synfig takes 29 gestures for the like; this takes no more.
// Then saved, quit, and opened again in a new run from the start page's recent files: the peg over the
// figure, its two keys, its ease and the figure's 24 frames are what the file kept. With
// ZVS_STAGING_REOPENED_SHOT naming a file, the reopened window is kept there as a picture.
TEST(StagingMilestoneOnTheDisplay, APegWithTwoKeysCarriesTheFigureOnPlayInFewGestures)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 0);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    Hands hands(input);
    std::optional<test_support::ScopedTempRoot> temp;
    ZVSApplication* program = nullptr;
    AS_DopeSheetLevelObj* drawing = nullptr;
    AS_PegLevelObj* peg = nullptr;
    std::size_t stepsBefore = 0;
    std::vector<std::string> failures;
    auto const check = [&](bool holds, std::string const& what)
    {
        if (!holds)
            failures.push_back(what);
    };
    auto const undo = [&]() -> UT_UndoRedoManager& { return *Project(*program)->GetUndoRedoManager(); };
    auto const editor = [&] { return program->GetCameraEnvironment()->GetCurrentWindow(); };
    auto const canvas = [&] { return dynamic_cast<ZVSCanvasGL*>(editor()->GetCanvasWidget()); };
    auto const at = [&](double x, double y)
    { return canvas()->mapToGlobal(QPoint(int(canvas()->width() * x), int(canvas()->height() * y))); };
    auto const sceneTools = [&]
    { return dynamic_cast<SP_ScenePlanningToolManager*>(program->GetScenePlanningToolManager()); };
    auto const sceneToolIs = [&](SP_ScenePlanningToolManager::ToolEnum id)
    {
        SP_ScenePlanningToolManager* const tools = sceneTools();
        return tools && tools->GetCurrentToolID() == id;
    };
    auto const idle = [] { return QApplication::mouseButtons() == Qt::NoButton; };
    auto const frame = [] { return AS_GlobalCellIteratorObservable.GetCurrentFrame(); };
    auto const active = [&] { return program->GetMainWindow()->isActiveWindow() && idle(); };
    bool asked = false;
    QPoint grip;
    // Within the middle of the view, where the pictures are looked at, however much room the docks leave it.
    QPoint const secondMove(160, -90);
    std::vector<Centre> played;
    // How far along its path the peg is a quarter of the way through the move, before and after the ease.
    double linearQuarter = -1;
    double easedQuarter = -1;
    auto const quarter = [&]
    {
        C3DPoint const from = peg->GetPegMotionPathValueAt(0);
        C3DPoint const to = peg->GetPegMotionPathValueAt(kLastFrame);
        C3DPoint const middle = peg->GetPegMotionPathValueAt(6);
        double const whole = std::hypot(to.x - from.x, to.y - from.y);
        return whole > 0 ? std::hypot(middle.x - from.x, middle.y - from.y) / whole : -1.0;
    };
    int gestures = -1;

    Journey journey;
    auto const step =
        [&journey](std::string const& name, std::function<bool()> ready, std::function<void()> act)
    { journey.ThenMarked(name, std::move(ready), std::move(act)); };
    step("start page", Held([] { return StartPage() && StartPage()->isActiveWindow(); }, 500),
         [&]
         {
             hands.Launch();
             // The page's defaults as it offers them: Return presses Create.
             hands.Key(Qt::Key_Return);
         });
    step("document",
         Held(
             [&]
             {
                 return program->GetWorkingDoc() && program->GetEditors().size() == 4 && editor() &&
                        canvas() && canvas()->isVisible() && canvas()->isValid() && sceneTools() &&
                        Timeline(*program) && Timeline(*program)->isVisible() &&
                        AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() && !StartPage();
             },
             500),
         [&] { drawing = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr(); });
    // The rectangle tool, from the Tools menu's Drawing Tools.
    step("tools menu",
         Held([&] { return active() && !MenuTitleAt(*program, QStringLiteral("Tools")).isNull(); }, 300),
         [&] { hands.Click(MenuTitleAt(*program, QStringLiteral("Tools"))); });
    step(
        "drawing tools", [] { return PopupItem(QStringLiteral("Drawing Tools")) != nullptr; },
        [&] { hands.Click(PopupItemAt(PopupItem(QStringLiteral("Drawing Tools")))); });
    step(
        "drawing tools menu", [] { return PopupItem(QStringLiteral("Rectangle Tool")) != nullptr; },
        [&] { hands.Click(PopupItemAt(PopupItem(QStringLiteral("Rectangle Tool")))); });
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
            stepsBefore = undo().GetUndoCount();
            grip = at(0.30, 0.50);
            hands.Dragged();
            input.Drag(at(0.30, 0.42), at(0.40, 0.58), 20);
        });
    // The figure held for the 24 frames of the walk: the exposure sheet from the Window menu, then Set
    // Exposure... of its cell menu.
    step("figure", Held([&] { return idle() && undo().GetUndoCount() != stepsBefore; }),
         [&] { hands.Click(MenuTitleAt(*program, QStringLiteral("Window"))); });
    step(
        "window menu", [] { return PopupItemStarting(QStringLiteral("Exposure Sheet")) != nullptr; },
        [&] { hands.Click(PopupItemAt(PopupItemStarting(QStringLiteral("Exposure Sheet")))); });
    step("sheet", Held([&] { return Grid(*program) && Grid(*program)->isVisible(); }, 500),
         [&]
         {
             DS_DopeSheetGrid* const grid = Grid(*program);
             int const column = grid->ColumnOf(0, 0);
             hands.Click(grid->viewport()->mapToGlobal(grid->frameCellGeometry(0, column).center()),
                         Qt::RightButton);
         });
    step(
        "cell menu", [] { return PopupItem(QStringLiteral("Set Exposure...")) != nullptr; },
        [&] { hands.Click(PopupItemAt(PopupItem(QStringLiteral("Set Exposure...")))); });
    step("exposure dialog", Held([] { return ExposureDialog() != nullptr; }, 300),
         [&]
         {
             hands.Key(Qt::Key_A, Qt::ControlModifier);
             hands.Type(QString::number(kLastFrame + 1));
         });
    step("frames typed",
         Held(
             []
             {
                 return ExposureDialog() &&
                        ExposureDialog()->findChild<QSpinBox*>(QStringLiteral("m_framesEdit"))->value() ==
                            kLastFrame + 1;
             },
             200),
         [&]
         {
             auto* const buttons =
                 ExposureDialog()->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"));
             hands.Click(buttons->getOKButton()->mapToGlobal(buttons->getOKButton()->rect().center()));
         });
    // The motion tool, from the Tools menu's Scene Tools.
    step("held", Held([&] { return !ExposureDialog() && drawing->Range() == kLastFrame + 1 && active(); }),
         [&] { hands.Click(MenuTitleAt(*program, QStringLiteral("Tools"))); });
    step(
        "tools menu again", [] { return PopupItem(QStringLiteral("Scene Tools")) != nullptr; },
        [&] { hands.Click(PopupItemAt(PopupItem(QStringLiteral("Scene Tools")))); });
    step(
        "scene tools menu", [] { return PopupItem(QStringLiteral("Motion Path Tool")) != nullptr; },
        [&] { hands.Click(PopupItemAt(PopupItem(QStringLiteral("Motion Path Tool")))); });
    // The peg above the figure, from the Element menu's New Parent Peg: it holds the figure's rest pose from
    // frame 1 on and is the current level, the one the motion tool moves.
    step("motion tool",
         Held([&] { return sceneToolIs(SP_ScenePlanningToolManager::eMotionTool) && active(); }, 200),
         [&] { hands.Click(MenuTitleAt(*program, QStringLiteral("Element"))); });
    step(
        "element menu", [] { return PopupItem(QStringLiteral("New Parent Peg")) != nullptr; },
        [&] { hands.Click(PopupItemAt(PopupItem(QStringLiteral("New Parent Peg")))); });
    step("parented",
         Held(
             [&]
             {
                 peg = ThePeg(*program);
                 if (!peg || !idle() || QApplication::activePopupWidget() ||
                     AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() != peg || frame() != 0)
                     return false;
                 AS_SPCompositionOrder* const order = Scene(*program)->GetSPCompositionOrder();
                 return order->GetParentIdx(order->GetIdxFromLevelId(drawing->GetLevelId())) ==
                        order->GetIdxFromLevelId(peg->GetLevelId());
             }),
         [&] { check(PathKeys(peg) == "0", "the new peg's first key is at frame 1, not " + PathKeys(peg)); });
    // The view may have shrunk since the figure was drawn (the sheet took its room): the grip is the
    // figure's left side where the view shows it now.
    step("figure found", Held([&] { return active(); }, 300),
         [&]
         {
             QRect const box = FigureBox(canvas()->grabFramebuffer().convertToFormat(QImage::Format_RGB32));
             check(!box.isEmpty(), "the figure shows in the camera view");
             grip = canvas()->mapToGlobal(QPoint(box.left() + 1, box.center().y()));
         });
    auto const dragFigure = [&](std::string const& name, QPoint move)
    {
        step(name,
             Held([&] { return sceneToolIs(SP_ScenePlanningToolManager::eMotionTool) && active(); }, 200),
             [&, move]
             {
                 stepsBefore = undo().GetUndoCount();
                 hands.Dragged();
                 input.MoveTo(grip);
                 input.Press();
                 for (int i = 1; i <= 12; ++i)
                     input.MoveTo(grip + move * i / 12);
                 input.Sync();
             });
        step(name + " held", Held([&, move] { return QCursor::pos() == grip + move; }, 300),
             [&] { input.Release(); });
        step(
            name + " done", [&] { return idle() && undo().GetUndoCount() != stepsBefore; },
            [&, move] { grip += move; });
    };
    // The last frame: End.
    step("to the last frame", active, [&] { hands.Key(Qt::Key_End); });
    step("at the last frame", Held([&] { return frame() == kLastFrame; }, 200), [] {});
    dragFigure("second drag", secondMove);
    // Ease In/Out with the key the timeline's key menu shows for it (Ctrl+Alt+E): the figure leaves slowly
    // and arrives slowly.
    step("eased", active,
         [&]
         {
             linearQuarter = quarter();
             stepsBefore = undo().GetUndoCount();
             hands.Key(Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
         });
    step("to the first frame", Held([&] { return active() && undo().GetUndoCount() != stepsBefore; }, 200),
         [&]
         {
             easedQuarter = quarter();
             hands.Key(Qt::Key_Home);
         });
    QTimer* recorder = nullptr;
    step("at the first frame", Held([&] { return frame() == 0 && active(); }, 300),
         [&]
         {
             recorder = new QTimer(program);
             recorder->setInterval(4);
             QObject::connect(recorder, &QTimer::timeout,
                              [&]
                              {
                                  CInteractivePlaybackControl* const playback =
                                      program->GetInteractivePlaybackControl();
                                  if (playback && playback->IsPlaying() &&
                                      (played.empty() || static_cast<int>(played.size()) <= frame()))
                                      played.push_back(FigureCentre(
                                          canvas()->grabFramebuffer().convertToFormat(QImage::Format_RGB32)));
                              });
             recorder->start();
             // Play, with the key the Play menu and the Play button show for it.
             hands.Key(Qt::Key_Return, Qt::ControlModifier);
         });
    step("played",
         Held([&] { return !played.empty() && !program->GetInteractivePlaybackControl()->IsPlaying(); }),
         [&]
         {
             recorder->stop();
             gestures = hands.Count();
             check(PathKeys(peg) == "0 23", "the peg's keys are at frames 1 and 24, not " + PathKeys(peg));
             check(ShownKeys(*program, peg) == "0 23",
                   "the timeline shows the keys at frames 1 and 24, not " + ShownKeys(*program, peg));
             // The path changes from key to key; the rest pose's rotation, keyed at frame 1 only, is shown
             // held over the frames after it, which it governs.
             check(RowMarks(*program, peg, false) == "K" + std::string(22, '_') + "K",
                   "the path's marks are " + RowMarks(*program, peg, false));
             check(RowMarks(*program, peg, true) == "K" + std::string(23, 'H'),
                   "the rotation's marks are " + RowMarks(*program, peg, true));
             // Saved (Ctrl+S, the new project's name given in the file dialog), then quit.
             program->GetMainWindow()->activateWindow();
             AnswerFileDialog(sandbox.Folder() + QStringLiteral("/staging"));
             hands.Key(Qt::Key_S, Qt::ControlModifier);
         });
    step("saved",
         Held([&]
              { return !program->GetWorkingDoc()->IsDocumentDirty() && !QApplication::activeModalWidget(); }),
         [&]
         {
             AnswerSaveQuestion(asked);
             PressQuit(*program);
         });

    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            program = &application;
            temp.emplace();
            QTimer::singleShot(
                100000, &application,
                [&]
                {
                    failures.push_back("timed out at " + journey.Stage());
                    LiveMark("tool " +
                             std::to_string(sceneTools() ? int(sceneTools()->GetCurrentToolID()) : -1) +
                             " motion " + std::to_string(int(SP_ScenePlanningToolManager::eMotionTool)) +
                             " active " + std::to_string(program->GetMainWindow()->isActiveWindow()) +
                             " current is peg " +
                             std::to_string(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() == peg) +
                             " current " +
                             (AS_GlobalCellIteratorObservable.GetCurrentLevelPtr()
                                  ? AS_GlobalCellIteratorObservable.GetCurrentLevelPtr()
                                        ->GetLevelName()
                                        .ToQString()
                                        .toStdString()
                                  : std::string("none")) +
                             " at " + std::to_string(frame()) + " peg " +
                             std::to_string(ThePeg(*program) != nullptr));
                    journey.Stop();
                    if (auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                    {
                        std::string items;
                        for (QAction* const action : menu->actions())
                            items += "[" + action->text().toStdString() +
                                     (action->isEnabled() ? "" : " (off)") + "]";
                        LiveMark("open menu " + menu->title().toStdString() + ": " + items);
                    }
                    else
                        LiveMark("no open menu");
                    if (QWidget* const popup = QApplication::activePopupWidget())
                        popup->close();
                    AnswerSaveQuestion(asked);
                    PressQuit(application);
                });
            QTimer::singleShot(110000, &application, [] { QCoreApplication::exit(98); });
            journey.Start();
        });
    temp.reset();
    for (std::string const& what : failures)
        ADD_FAILURE() << what;
    ASSERT_EQ(run.exitCode, 0) << journey.Stage() << "\n" << run.err;
    ASSERT_TRUE(journey.Done()) << "stopped at " << journey.Stage();
    std::printf(
        "gestures for a character moving along a path on Play (peg, two keys, ease): %d   Synfig 29\n",
        gestures);
    // Without the ease the peg is a quarter of the way at a quarter of the frames (6 of 23); eased it has
    // gone clearly less far, since it starts slowly.
    EXPECT_NEAR(linearQuarter, 6.0 / kLastFrame, 0.03);
    EXPECT_LT(easedQuarter, linearQuarter * 0.75) << "linear " << linearQuarter;
    EXPECT_GT(easedQuarter, 0.0);
    // No more than Synfig takes for the like.
    EXPECT_LE(gestures, 29);
    // The figure seen moving while it played: several places, the furthest well away from the first.
    ASSERT_GE(played.size(), 3u);
    // (looked at every few milliseconds while it plays: the frames the view shows, not each of the 24)
    std::string seenPath;
    for (Centre const& seen : played)
        seenPath += " (" + std::to_string(int(seen.x)) + "," + std::to_string(int(seen.y)) + ")";
    std::printf("the figure on Play:%s\n", seenPath.c_str());
    double travelled = 0;
    for (Centre const& seen : played)
        travelled = std::max(travelled, std::hypot(seen.x - played.front().x, seen.y - played.front().y));
    EXPECT_GT(travelled, 40.0);
    EXPECT_FALSE(asked) << "the project was saved before quitting";

    // The program started again and the project opened from the start page's recent files: what was stored
    // is what the walk made.
    failures.clear();
    asked = false;
    peg = nullptr;
    drawing = nullptr;
    double reopenedQuarter = -1;
    int held = -1;
    Journey again;
    again.ThenMarked("start page again",
                     Held([] { return StartPage() && StartPage()->isActiveWindow() && RecentEntry(); }, 500),
                     [&]
                     {
                         SU_FileLabelWidget* const recent = RecentEntry();
                         check(recent->caption().utf8().find("staging") != std::string::npos,
                               "the start page lists the project among its recent files");
                         input.Click(recent->mapToGlobal(recent->rect().center()));
                     });
    again.ThenMarked("reopened",
                     Held(
                         [&]
                         {
                             return program->GetWorkingDoc() && !StartPage() && ThePeg(*program) &&
                                    TheFigure(*program) && editor() && canvas() && canvas()->isValid() &&
                                    Timeline(*program) && Timeline(*program)->isVisible() && active();
                         },
                         800),
                     [&]
                     {
                         peg = ThePeg(*program);
                         drawing = TheFigure(*program);
                         AS_SPCompositionOrder* const order = Scene(*program)->GetSPCompositionOrder();
                         check(order->GetParentIdx(order->GetIdxFromLevelId(drawing->GetLevelId())) ==
                                   order->GetIdxFromLevelId(peg->GetLevelId()),
                               "the peg is still the figure's parent");
                         check(PathKeys(peg) == "0 23",
                               "the stored peg's keys are at frames 1 and 24, not " + PathKeys(peg));
                         check(ShownKeys(*program, peg) == "0 23",
                               "the timeline shows the stored keys at frames 1 and 24, not " +
                                   ShownKeys(*program, peg));
                         reopenedQuarter = quarter();
                         held = drawing->Range();
                         // The timeline in front of the sheet (Ctrl+9), to be looked at with the peg's row.
                         input.Tap(Qt::Key_9, Qt::ControlModifier);
                     });
    again.ThenMarked("timeline shown",
                     Held([&] { return Seen(*program, ZVS_Window::kTimeLineWindow) && active(); }, 500),
                     [&]
                     {
                         QString const shot = qEnvironmentVariable("ZVS_STAGING_REOPENED_SHOT");
                         if (!shot.isEmpty())
                             SettledGrab(program->GetMainWindow()).save(shot);
                         AnswerSaveQuestion(asked);
                         PressQuit(*program);
                     });
    RunResult const second =
        RunProgram({},
                   [&](ZVSApplication& application)
                   {
                       program = &application;
                       temp.emplace();
                       QTimer::singleShot(40000, &application,
                                          [&]
                                          {
                                              failures.push_back("timed out at " + again.Stage());
                                              again.Stop();
                                              AnswerSaveQuestion(asked);
                                              PressQuit(application);
                                          });
                       QTimer::singleShot(50000, &application, [] { QCoreApplication::exit(98); });
                       again.Start();
                   });
    temp.reset();
    for (std::string const& what : failures)
        ADD_FAILURE() << what;
    ASSERT_EQ(second.exitCode, 0) << again.Stage() << "\n" << second.err;
    ASSERT_TRUE(again.Done()) << "stopped at " << again.Stage();
    // The ease was stored: the middle of the move is as far behind the linear one as when it was made.
    EXPECT_LT(reopenedQuarter, linearQuarter * 0.75) << "linear " << linearQuarter;
    EXPECT_GT(reopenedQuarter, 0.0);
    EXPECT_NEAR(reopenedQuarter, easedQuarter, 0.01);
    EXPECT_EQ(held, kLastFrame + 1) << "the figure's exposure";
    EXPECT_FALSE(asked) << "opening the project changed nothing to save";
}

TEST(StagingMilestone, APegWithTwoKeysCarriesTheFigureOnPlayInFewGesturesOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(
        kOnDisplay, "StagingMilestoneOnTheDisplay.APegWithTwoKeysCarriesTheFigureOnPlayInFewGestures");
    std::printf("%s\n", run.output.c_str());
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

// A parent peg made from the Element menu while the user stands at frame 20 of a figure held over 24 frames
// starts where the figure does: its first key, the rest pose, is at frame 1, so that a drag at the last frame
// (End) makes a move over all 24 frames, and Play (Home, Ctrl+Return) shows the figure travelling from the
// first frame on, half way along at frame 12.
TEST(StagingMilestoneOnTheDisplay, AParentPegMadeAtALaterFrameMovesTheFigureOverAllItsFrames)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::optional<test_support::ScopedTempRoot> temp;
    ZVSApplication* program = nullptr;
    AS_DopeSheetLevelObj* drawing = nullptr;
    AS_PegLevelObj* peg = nullptr;
    std::size_t stepsBefore = 0;
    std::vector<std::string> failures;
    auto const undo = [&]() -> UT_UndoRedoManager& { return *Project(*program)->GetUndoRedoManager(); };
    auto const editor = [&] { return program->GetCameraEnvironment()->GetCurrentWindow(); };
    auto const canvas = [&] { return dynamic_cast<ZVSCanvasGL*>(editor()->GetCanvasWidget()); };
    auto const at = [&](double x, double y)
    { return canvas()->mapToGlobal(QPoint(int(canvas()->width() * x), int(canvas()->height() * y))); };
    auto const sceneTools = [&]
    { return dynamic_cast<SP_ScenePlanningToolManager*>(program->GetScenePlanningToolManager()); };
    auto const idle = [] { return QApplication::mouseButtons() == Qt::NoButton; };
    auto const frame = [] { return AS_GlobalCellIteratorObservable.GetCurrentFrame(); };
    auto const active = [&]
    { return program->GetMainWindow()->isActiveWindow() && idle() && !QApplication::activePopupWidget(); };
    std::string keysWhenMade;
    std::string keysPlayed;
    int madeAt = -1;
    QPoint grip;
    QPoint const move(260, -150);
    std::vector<Centre> played;
    C3DPoint first;
    C3DPoint middle;
    C3DPoint last;

    Journey journey;
    journey.ThenMarked("document",
                       Held(
                           [&]
                           {
                               return program->GetWorkingDoc() && editor() && canvas() &&
                                      canvas()->isVisible() && canvas()->isValid() && sceneTools() &&
                                      Timeline(*program) && Timeline(*program)->isVisible() &&
                                      AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
                           },
                           500),
                       [&]
                       {
                           drawing = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
                           program->GetMainWindow()->activateWindow();
                           editor()->giveFocus2ChildWidget();
                       });
    journey.ThenMarked(
        "focused", [&] { return canvas()->hasFocus() && active(); },
        [&]
        {
            input.MoveTo(at(0.05, 0.05));
            input.Tap(Qt::Key_R, Qt::ShiftModifier);
        });
    journey.ThenMarked(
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
            stepsBefore = undo().GetUndoCount();
            grip = at(0.30, 0.50);
            input.Drag(at(0.30, 0.42), at(0.40, 0.58), 20);
        });
    journey.ThenMarked("figure", Held([&] { return idle() && undo().GetUndoCount() != stepsBefore; }),
                       [&]
                       {
                           // The figure held for the 24 frames, as the sheet's Set Exposure... leaves it.
                           auto* const cells = dynamic_cast<AS_DrawingLevelObj*>(drawing);
                           ASSERT_NE(cells, nullptr);
                           cells->SetCellDrawingId(cells->GetCellDrawingId(0), 0, kLastFrame + 1);
                           Project(*program)->GetDopeSheetNotifProxy()->NotifyLevel(
                               nullptr, AS_DopeSheetUpdateData::eLevelsAdded, *Scene(*program), nullptr);
                       });
    // Frame 20 of the figure's row clicked in the timeline.
    journey.ThenMarked("held", Held([&] { return drawing->Range() == kLastFrame + 1 && active(); }, 300),
                       [&] { input.Click(CellOnScreen(*program, drawing, 19)); });
    journey.ThenMarked("at frame 20", Held([&] { return frame() == 19 && active(); }, 300),
                       [&]
                       {
                           madeAt = frame();
                           input.Click(MenuTitleAt(*program, QStringLiteral("Element")));
                       });
    journey.ThenMarked(
        "element menu", [] { return PopupItem(QStringLiteral("New Parent Peg")) != nullptr; },
        [&] { input.Click(PopupItemAt(PopupItem(QStringLiteral("New Parent Peg")))); });
    journey.ThenMarked("parented",
                       Held(
                           [&]
                           {
                               peg = ThePeg(*program);
                               return peg && active() &&
                                      AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() == peg;
                           },
                           300),
                       [&]
                       {
                           keysWhenMade = PathKeys(peg);
                           program->GetMainWindow()->activateWindow();
                           editor()->giveFocus2ChildWidget();
                       });
    journey.ThenMarked(
        "camera view", [&] { return canvas()->hasFocus() && active(); },
        [&]
        {
            input.MoveTo(at(0.05, 0.95));
            input.Tap(Qt::Key_M, Qt::ShiftModifier);
        });
    journey.ThenMarked("motion tool",
                       Held(
                           [&] {
                               return sceneTools()->GetCurrentToolID() ==
                                          SP_ScenePlanningToolManager::eMotionTool &&
                                      active();
                           },
                           200),
                       [&] { input.Tap(Qt::Key_End); });
    journey.ThenMarked("at the last frame", Held([&] { return frame() == kLastFrame && active(); }, 300),
                       [&]
                       {
                           QRect const box =
                               FigureBox(canvas()->grabFramebuffer().convertToFormat(QImage::Format_RGB32));
                           if (box.isEmpty())
                               failures.push_back("the figure does not show at the last frame");
                           grip = canvas()->mapToGlobal(QPoint(box.left() + 1, box.center().y()));
                           stepsBefore = undo().GetUndoCount();
                           input.MoveTo(grip);
                           input.Press();
                           for (int i = 1; i <= 12; ++i)
                               input.MoveTo(grip + move * i / 12);
                           input.Sync();
                       });
    journey.ThenMarked("dragged", Held([&] { return QCursor::pos() == grip + move; }, 300),
                       [&] { input.Release(); });
    journey.ThenMarked(
        "moved", [&] { return idle() && undo().GetUndoCount() != stepsBefore; },
        [&] { input.Tap(Qt::Key_Home); });
    QTimer* recorder = nullptr;
    journey.ThenMarked(
        "at the first frame", Held([&] { return frame() == 0 && active(); }, 300),
        [&]
        {
            first = peg->GetPegMotionPathValueAt(0);
            middle = peg->GetPegMotionPathValueAt(11);
            last = peg->GetPegMotionPathValueAt(kLastFrame);
            recorder = new QTimer(program);
            recorder->setInterval(4);
            QObject::connect(
                recorder, &QTimer::timeout,
                [&]
                {
                    CInteractivePlaybackControl* const playback = program->GetInteractivePlaybackControl();
                    if (playback && playback->IsPlaying() && static_cast<int>(played.size()) <= frame())
                    {
                        Centre const seen =
                            FigureCentre(canvas()->grabFramebuffer().convertToFormat(QImage::Format_RGB32));
                        while (static_cast<int>(played.size()) <= frame())
                            played.push_back(seen);
                    }
                });
            recorder->start();
            input.Tap(Qt::Key_Return, Qt::ControlModifier);
        });
    bool asked = false;
    journey.ThenMarked(
        "played",
        Held([&] { return !played.empty() && !program->GetInteractivePlaybackControl()->IsPlaying(); }),
        [&]
        {
            recorder->stop();
            keysPlayed = PathKeys(peg);
            AnswerSaveQuestion(asked);
            PressQuit(*program);
        });
    RunResult const run =
        RunProgram({},
                   [&](ZVSApplication& application)
                   {
                       program = &application;
                       temp.emplace();
                       QTimer::singleShot(90000, &application,
                                          [&]
                                          {
                                              failures.push_back("timed out at " + journey.Stage());
                                              journey.Stop();
                                              if (QWidget* const popup = QApplication::activePopupWidget())
                                                  popup->close();
                                              AnswerSaveQuestion(asked);
                                              PressQuit(application);
                                          });
                       QTimer::singleShot(100000, &application, [] { QCoreApplication::exit(98); });
                       journey.Start();
                   });
    temp.reset();
    for (std::string const& what : failures)
        ADD_FAILURE() << what;
    ASSERT_EQ(run.exitCode, 0) << journey.Stage() << "\n" << run.err;
    ASSERT_TRUE(journey.Done()) << "stopped at " << journey.Stage();
    EXPECT_EQ(madeAt, 19) << "the peg was made at frame 20";
    EXPECT_EQ(keysWhenMade, "0") << "the new peg's first key is where the figure starts, at frame 1";
    EXPECT_EQ(keysPlayed, "0 23");
    // Half way along the move at frame 12, give or take the frames' rounding.
    double const whole = last.x - first.x;
    ASSERT_GT(std::fabs(whole), 50.0);
    double const along = (middle.x - first.x) / whole;
    EXPECT_GT(along, 0.3);
    EXPECT_LT(along, 0.7);
    // On Play the figure is seen moving from the first frames on, not only after frame 20 (the pictures are
    // taken as the view shows them, every few milliseconds: the frames it shows, not each of the 24).
    ASSERT_GT(played.size(), 12u);
    EXPECT_GT(std::fabs(played[11].x - played[0].x), 20.0) << "the figure moved by frame 12";
}

TEST(StagingMilestone, AParentPegMadeAtALaterFrameMovesTheFigureOverAllItsFramesOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(
        kOnDisplay, "StagingMilestoneOnTheDisplay.AParentPegMadeAtALaterFrameMovesTheFigureOverAllItsFrames");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace staging_milestone_app_test
