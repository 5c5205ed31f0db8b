// A figure staged on a new peg through the whole window, on the test's own X server with a window manager:
// the start page's Create makes the project; a rectangle drawn with the rectangle tool in the camera view is
// the figure, its new drawing exposed on the one frame it was drawn on; held for 24 frames, it is hung under
// a peg made with New Peg from the timeline's own menu, which carries no key of its own, by dragging its row
// onto the peg's. The peg's row clicked, the figure is dragged with the motion tool at frame 1 and, stepped
// to frame 24 with the keyboard, dragged again: the peg's row in the timeline shows keys at frames 1 and 24
// only. Stepped through the
// frames, the camera view shows the figure travel a straight line from the first place to the second, each
// frame further on; saved, closed and opened again, the keys and the pictures are the same.
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DrawingLevelObj.h"
#include "AS_PegLevelObj.h"
#include "AppTestSupport.h"
#include "C3DFunction.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CScrollDrawView.h"
#include "DT_DrawingToolManager.h"
#include "GR_QueuedCanvasOperationManager.h"
#include "MainApplication.h"
#include "PegJourneySupport.h"
#include "SP_ScenePlanningToolManager.h"
#include "ScopedTempRoot.h"
#include "TL_FrameSymbols.h"
#include "TL_Layer.h"
#include "TL_TimelineViews.h"
#include "TL_VelmarTimeline.h"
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
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace peg_journey_app_test
{

using namespace app_test;
using namespace peg_journey_support;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_PEG_JOURNEY";
constexpr int kLastFrame = 23;

struct Seen
{
    bool created = false;
    int exposure = -1;
    std::string keysOfNewPeg = "none";
    std::string shownOfNewPeg = "none";
    bool parented = false;
    std::string keysAfterFirst;
    std::string keysAfterSecond;
    std::string shownAfterSecond;
    std::vector<Centre> played;
    bool savedAs = false;
    std::string keysReopened;
    std::string shownReopened;
    std::vector<Centre> replayed;
    std::vector<std::string> marks;
};
} // namespace

TEST(PegJourneyOnTheDisplay, ANewPegKeyedAtOneAndTwentyFourCarriesTheFigureInAStraightLine)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 0);
    QString const base = sandbox.Folder() + QStringLiteral("/walk");
    QString const projectFile = base + QStringLiteral(".zvpd/walk.zvp");
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::optional<test_support::ScopedTempRoot> temp;
    Seen seen;
    QElapsedTimer clock;
    clock.start();
    auto const mark = [&](std::string const& what)
    { seen.marks.push_back(what + " " + std::to_string(clock.elapsed()) + " ms"); };

    ZVSApplication* program = nullptr;
    AS_DopeSheetLevelObj* drawing = nullptr;
    AS_PegLevelObj* peg = nullptr;
    std::size_t stepsBefore = 0;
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
        return tools && tools->IsCurrentToolManager() && tools->GetCurrentToolID() == id;
    };
    auto const idle = [] { return QApplication::mouseButtons() == Qt::NoButton; };
    auto const frame = [] { return AS_GlobalCellIteratorObservable.GetCurrentFrame(); };
    auto const shot = [&] { return canvas()->grabFramebuffer().convertToFormat(QImage::Format_RGB32); };
    auto const focusCanvas = [&]
    {
        program->GetMainWindow()->activateWindow();
        editor()->giveFocus2ChildWidget();
        canvas()->setFocus(Qt::OtherFocusReason);
    };
    // The camera view has the keyboard; asked again while it has not, since a click elsewhere just before
    // (the timeline's row) may take the focus back after the first request.
    auto const focusAsked = std::make_shared<QElapsedTimer>();
    auto const focused = [&, focusAsked]
    {
        if (canvas()->window()->isActiveWindow() && canvas()->hasFocus())
            return true;
        if (!focusAsked->isValid() || focusAsked->elapsed() > 300)
        {
            focusCanvas();
            focusAsked->start();
        }
        return false;
    };
    // Once the view has been drawn and left alone for a while.
    auto const settled = [&]
    {
        auto const since = std::make_shared<QElapsedTimer>();
        return [since]
        {
            if (!since->isValid())
                since->start();
            return since->elapsed() > 300;
        };
    };
    bool asked = false;
    auto const quit = [&]
    {
        AnswerSaveQuestion(asked);
        PressQuit(*program);
    };
    // The grip of the figure: its left side, which the pick's probe finds, as far as the drags moved it.
    QPoint grip;
    QPoint const firstMove(-40, 30);
    QPoint const secondMove(260, -150);

    Journey journey;
    journey.Then(
        "start page", [] { return StartPage() != nullptr; },
        [&]
        {
            QCursor::setPos(0, 0);
            StartPage()->activateWindow();
        });
    journey.Then(
        "start page active", [] { return StartPage() && StartPage()->isActiveWindow(); },
        [&]
        {
            // The page's defaults as it offers them: Return presses Create.
            input.Tap(Qt::Key_Return);
        });
    journey.Then(
        "document",
        [&]
        {
            return program->GetWorkingDoc() && program->GetEditors().size() == 4 && editor() && canvas() &&
                   canvas()->isVisible() && canvas()->isValid() && sceneTools() && Timeline(*program) &&
                   Timeline(*program)->isVisible() && AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() &&
                   !StartPage();
        },
        [&]
        {
            mark("document");
            seen.created = true;
            drawing = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
            focusCanvas();
        });
    journey.Then("focused", focused,
                 [&]
                 {
                     input.MoveTo(at(0.05, 0.05));
                     input.Tap(Qt::Key_R, Qt::ShiftModifier);
                 });
    journey.Then(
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
    journey.Then(
        "figure", [&] { return idle() && undo().GetUndoCount() != stepsBefore; },
        [&]
        {
            mark("figure");
            auto* const cells = dynamic_cast<AS_DrawingLevelObj*>(drawing);
            ASSERT_NE(cells, nullptr);
            seen.exposure = cells->Range();
            // The drawing held for the 24 frames of the walk, as the user stretches its exposure.
            cells->SetCellDrawingId(cells->GetCellDrawingId(0), 0, kLastFrame + 1);
            Project(*program)->GetDopeSheetNotifProxy()->NotifyLevel(
                nullptr, AS_DopeSheetUpdateData::eLevelsAdded, *Scene(*program), nullptr);
            // The timeline's own menu, over the free room below its rows.
            QWidget* const layers = Timeline(*program)->GetLayersView().GetWidget();
            input.Click(layers->mapToGlobal(QPoint(layers->width() / 2, layers->height() - 12)),
                        Qt::RightButton);
        });
    journey.Then(
        "timeline menu", [] { return PopupItem(QStringLiteral("New")) != nullptr; },
        [&]
        {
            QPoint const item = PopupItemAt(PopupItem(QStringLiteral("New")));
            input.MoveTo(item + QPoint(-6, 0));
            input.MoveTo(item);
        });
    journey.Then(
        "new menu", [] { return PopupItem(QStringLiteral("New Peg")) != nullptr; },
        [&]
        {
            QPoint const item = PopupItemAt(PopupItem(QStringLiteral("New Peg")));
            // Along the submenu's row first, so that the pointer stays inside it on the way down.
            input.MoveTo(QPoint(item.x(), QCursor::pos().y()));
            input.MoveTo(item);
            input.Click(item);
        });
    journey.Then(
        "new peg", [&] { return idle() && !QApplication::activePopupWidget() && ThePeg(*program); },
        [&]
        {
            mark("new peg");
            peg = ThePeg(*program);
            seen.keysOfNewPeg = PathKeys(peg);
            seen.shownOfNewPeg = ShownKeys(*program, peg);
            // The figure's row dragged onto the peg's row: the figure hangs under the peg.
            PacedDrag(input, program, RowOnScreen(*program, drawing), RowOnScreen(*program, peg), 10);
        });
    journey.Then(
        "parented",
        [&]
        {
            AS_SPCompositionOrder* const order = Scene(*program)->GetSPCompositionOrder();
            return idle() && !QGuiApplication::overrideCursor() &&
                   order->GetParentIdx(order->GetIdxFromLevelId(drawing->GetLevelId())) ==
                       order->GetIdxFromLevelId(peg->GetLevelId());
        },
        [&]
        {
            mark("parented");
            seen.parented = true;
            // The peg's row clicked in the timeline: the peg is the one the motion tool moves.
            input.Click(RowOnScreen(*program, peg));
        });
    journey.Then(
        "peg selected",
        [&] { return idle() && AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() == peg && frame() == 0; },
        [&]
        {
            mark("peg selected");
            focusCanvas();
        });
    journey.Then("refocused", focused,
                 [&]
                 {
                     mark("refocused");
                     input.MoveTo(at(0.05, 0.95));
                     input.Tap(Qt::Key_M, Qt::ShiftModifier);
                 });
    // One drag of the figure with the motion tool, held until the pointer is at its end and the view has
    // followed, then let go.
    // The stages outlive this call: they keep their own copy of the name and the place the keys go.
    auto const dragFigure = [&](std::string const& name, QPoint move, std::string& keys)
    {
        std::string* const keysOut = &keys;
        journey.Then(
            name, [&] { return sceneToolIs(SP_ScenePlanningToolManager::eMotionTool) && idle(); },
            [&, name, move]
            {
                mark(name + " begins");
                stepsBefore = undo().GetUndoCount();
                input.MoveTo(grip);
                input.Press();
                for (int step = 1; step <= 12; ++step)
                    input.MoveTo(grip + move * step / 12);
                input.Sync();
            });
        auto const still = std::make_shared<QElapsedTimer>();
        journey.Then(
            name + " held",
            [&, move, still]
            {
                if (QCursor::pos() != grip + move)
                    return false;
                if (!still->isValid())
                    still->start();
                return still->elapsed() > 300;
            },
            [&] { input.Release(); });
        journey.Then(
            name + " done", [&] { return idle() && undo().GetUndoCount() != stepsBefore; },
            [&, name, move, keysOut]
            {
                mark(name);
                grip += move;
                *keysOut = PathKeys(peg);
            });
    };
    dragFigure("first drag", firstMove, seen.keysAfterFirst);
    // Stepped to frame 24 with the next-frame key.
    for (int f = 1; f <= kLastFrame; ++f)
        journey.Then(
            "to frame " + std::to_string(f + 1), [&, f] { return frame() == f - 1; },
            [&]
            {
                focusCanvas();
                input.Tap(Qt::Key_Period);
            });
    dragFigure("second drag", secondMove, seen.keysAfterSecond);
    journey.Then("keys shown", settled(),
                 [&]
                 {
                     seen.shownAfterSecond = ShownKeys(*program, peg);
                     // The select tool again, which draws no motion path over the figure.
                     focusCanvas();
                     input.Tap(Qt::Key_C, Qt::ShiftModifier);
                 });
    journey.Then(
        "select tool", [&] { return sceneToolIs(SP_ScenePlanningToolManager::eSelectTool); }, [] {});

    // The scene stepped through from frame 1, the figure's place on every frame.
    auto const play = [&](std::vector<Centre>& into)
    {
        journey.Then(
            "back to frame 1", [] { return true; },
            [&]
            {
                AS_SPCompositionOrder* const order = Scene(*program)->GetSPCompositionOrder();
                AS_GlobalCellIteratorObservable.SetSelection(drawing);
                AS_GlobalCellIteratorObservable.SetCurrentPos(
                    0, order->GetVisIdxFromLevelId(AS_GlobalCellIteratorObservable.GetSelectionGroup(),
                                                   drawing->GetLevelId()));
                AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, AS_CellIteratorObserverData());
            });
        // The select tool, so that each run of the frames shows the figure with the same handles.
        journey.Then("select tool for playing", focused,
                     [&]
                     {
                         input.MoveTo(at(0.05, 0.95));
                         input.Tap(Qt::Key_C, Qt::ShiftModifier);
                     });
        journey.Then(
            "playing", [&] { return sceneToolIs(SP_ScenePlanningToolManager::eSelectTool); }, [] {});
        // The picture of a frame is drawn as it is taken, once no drawing waits in the renderer's queue to be
        // built.
        for (int f = 0; f <= kLastFrame; ++f)
        {
            journey.Then(
                "frame " + std::to_string(f + 1),
                [&, f] { return frame() == f && GR_QueuedCanvasOperationManager::GetInstance()->IsEmpty(); },
                [&, f]
                {
                    into.push_back(FigureCentre(shot()));
                    if (f < kLastFrame)
                    {
                        focusCanvas();
                        input.Tap(Qt::Key_Period);
                    }
                });
        }
    };
    play(seen.played);
    journey.Then(
        "save as", [] { return true; },
        [&]
        {
            mark("played");
            AnswerFileDialog(base);
            seen.savedAs = program->GetWorkingDoc()->saveAs();
            program->OnFileClose();
        });
    journey.Then(
        "closed", [&] { return program->GetWorkingDoc() == nullptr; },
        [&]
        {
            peg = nullptr;
            drawing = nullptr;
            AnswerFileDialog(projectFile);
            program->OnFileOpen();
        });
    journey.Then(
        "reopened",
        [&]
        {
            return Scene(*program) && ThePeg(*program) && editor() && canvas() && canvas()->isVisible() &&
                   Timeline(*program) && Timeline(*program)->isVisible();
        },
        [&]
        {
            mark("reopened");
            peg = ThePeg(*program);
            for (CDopeSheetObj::LevelListElem const& entry : Scene(*program)->GetLevelList())
                if (auto* const level = dynamic_cast<AS_DrawingLevelObj*>(entry.GetLevel()))
                    drawing = level;
            seen.keysReopened = PathKeys(peg);
        });
    journey.Then("reopened keys shown", settled(), [&] { seen.shownReopened = ShownKeys(*program, peg); });
    play(seen.replayed);
    journey.Then(
        "end", [] { return true; }, [&] { quit(); });

    RunResult const run = RunProgram({},
                                     [&](ZVSApplication& application)
                                     {
                                         program = &application;
                                         temp.emplace();
                                         QTimer::singleShot(150000, &application,
                                                            [&]
                                                            {
                                                                mark("timed out at " + journey.Stage());
                                                                quit();
                                                            });
                                         journey.Start();
                                     });
    temp.reset();
    for (std::string const& line : seen.marks)
        std::printf("%s\n", line.c_str());
    for (std::size_t f = 0; f < seen.played.size(); ++f)
        std::printf("frame %zu: %.1f, %.1f (%ld pixels)\n", f + 1, seen.played[f].x, seen.played[f].y,
                    seen.played[f].pixels);

    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(journey.Done()) << "stopped at " << journey.Stage();
    EXPECT_TRUE(seen.created);
    // A new drawing is exposed on the one frame it was drawn on.
    EXPECT_EQ(seen.exposure, 1);
    // A peg made from the timeline has no key of its own, so none hides at frame 20.
    EXPECT_EQ(seen.keysOfNewPeg, "");
    EXPECT_EQ(seen.shownOfNewPeg, "");
    EXPECT_TRUE(seen.parented);
    EXPECT_EQ(seen.keysAfterFirst, "0");
    EXPECT_EQ(seen.keysAfterSecond, "0 23");
    EXPECT_EQ(seen.shownAfterSecond, "0 23");
    // On a straight line from the frame-1 place to the frame-24 place, further on every frame; at frame 24
    // the figure is where the second drag left it: moved from its frame-1 place as far as the pointer moved.
    auto const expectStraight = [&](std::vector<Centre> const& centres, char const* when)
    {
        SCOPED_TRACE(when);
        ASSERT_EQ(centres.size(), static_cast<std::size_t>(kLastFrame + 1));
        Centre const first = centres.front();
        Centre const last = centres.back();
        ASSERT_GT(first.pixels, 20);
        ASSERT_GT(last.pixels, 20);
        EXPECT_NEAR(last.x - first.x, secondMove.x(), 2.0);
        EXPECT_NEAR(last.y - first.y, secondMove.y(), 2.0);
        double const dx = last.x - first.x;
        double const dy = last.y - first.y;
        double const length = std::hypot(dx, dy);
        ASSERT_GT(length, 100.0);
        double along = -1;
        for (std::size_t f = 0; f < centres.size(); ++f)
        {
            Centre const& c = centres[f];
            ASSERT_GT(c.pixels, 20) << "frame " << f + 1 << " shows no figure";
            double const across = ((c.x - first.x) * dy - (c.y - first.y) * dx) / length;
            EXPECT_LE(std::abs(across), 3.0) << "frame " << f + 1 << " leaves the line";
            double const now = ((c.x - first.x) * dx + (c.y - first.y) * dy) / length;
            if (f > 0)
            {
                EXPECT_GT(now, along) << "frame " << f + 1 << " is no further on";
            }
            along = now;
        }
    };
    expectStraight(seen.played, "played");
    // Saved, closed and opened again: the same keys and the same pictures.
    EXPECT_TRUE(seen.savedAs);
    EXPECT_EQ(seen.keysReopened, "0 23");
    EXPECT_EQ(seen.shownReopened, "0 23");
    expectStraight(seen.replayed, "reopened");
    ASSERT_EQ(seen.replayed.size(), seen.played.size());
    for (std::size_t f = 0; f < seen.played.size(); ++f)
    {
        EXPECT_NEAR(seen.replayed[f].x, seen.played[f].x, 1.0) << "frame " << f + 1;
        EXPECT_NEAR(seen.replayed[f].y, seen.played[f].y, 1.0) << "frame " << f + 1;
    }
}

TEST(PegJourney, ANewPegKeyedAtOneAndTwentyFourCarriesTheFigureInAStraightLineOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(
        kOnDisplay, "PegJourneyOnTheDisplay.ANewPegKeyedAtOneAndTwentyFourCarriesTheFigureInAStraightLine");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace peg_journey_app_test
