// The timeline, end to end, in the whole program on the test's own X server with real pointer input: the
// timeline opens from the Window menu; a rubber band over frames 5 to 9 sets the global cell iterator to
// those frames; a click on the level's header and a drag of its bar five frames later move its exposures five
// frames later as one undo step; the window then looks as the reference image; Ctrl+Z puts the bar back and
// Ctrl+Shift+Z moves it again; Save As, Close and Open keep the level's first drawing at frame 5, and so
// does a new run of the program after quitting. Regenerate the reference after an intended change with
//   ZVS_WRITE_SCREENSHOT_REFERENCES=1 build/tests/ZVSApp/ZVSAppTest --gtest_filter='Timeline*'
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "MainApplication.h"
#include "ScopedTempRoot.h"
#include "TL_Layer.h"
#include "TL_TimelineViews.h"
#include "TL_VelmarTimeline.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"
#include "ZVSDocument.h"
#include "ZVS_Window.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace timeline_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_TIMELINE";
char const* const kReference = "timeline_after_bar_drag.png";
constexpr double kMaxDifferingShare = 0.01;
constexpr int kChannelFuzz = 24;

TL_VelmarTimeline* Timeline(MainApplication const& application)
{
    return qobject_cast<TL_VelmarTimeline*>(application.GetPanel(ZVS_Window::kTimeLineWindow));
}

CDopeSheetObj* CurrentScene(MainApplication const& application)
{
    WUI_DocumentInterface* const document = application.GetWorkingDoc();
    return document ? document->GetAnimationSet()->GetCurrentDopeSheet() : nullptr;
}

UT_UndoRedoManager& Undo(MainApplication const& application)
{
    return *application.GetWorkingDoc()->GetAnimationSet()->GetUndoRedoManager();
}

AS_DrawingLevelObj const* LevelA(CDopeSheetObj const* scene)
{
    if (!scene)
        return nullptr;
    AS_SPCompositionOrder const* const order = scene->GetSPCompositionOrder();
    for (int i = 0; i < order->GetSize(); ++i)
        if (auto const* level = dynamic_cast<AS_DrawingLevelObj const*>(order->GetLevelPtr(i)))
            if (level->GetLevelName().utf8() == "A")
                return level;
    return nullptr;
}

// The cells of level A, "." for an empty cell: ". . 1 1".
std::string Describe(CDopeSheetObj const* scene)
{
    AS_DrawingLevelObj const* const level = LevelA(scene);
    if (!level)
        return "no level";
    std::string text;
    for (int frame = 0; frame < level->GetCellCount(); ++frame)
    {
        AS_DopeSheetDrawingObj const* const drawing = level->GetDrawing(frame);
        text += (frame ? " " : "") + (drawing ? drawing->GetNameSuffix().utf8() : std::string("."));
    }
    return text;
}

// The levels of the composition order, top first: "Drawing,Camera,A".
std::string Order(CDopeSheetObj const* scene)
{
    std::string text;
    AS_SPCompositionOrder const* const order = scene ? scene->GetSPCompositionOrder() : nullptr;
    for (int i = 0; order && i < order->GetSize(); ++i)
        if (AS_DopeSheetLevelObj const* const level = order->GetLevelPtr(i))
            text += (i ? "," : "") + level->GetLevelName().utf8();
    return text;
}

// What the gestures change: the order and level A's cells.
std::string State(CDopeSheetObj const* scene)
{
    return Order(scene) + "|" + Describe(scene);
}

// The first frame that shows a drawing of level A, -1 without one.
int FirstDrawingFrame(CDopeSheetObj const* scene)
{
    AS_DrawingLevelObj const* const level = LevelA(scene);
    for (int frame = 0; level && frame < level->GetCellCount(); ++frame)
        if (level->GetDrawing(frame))
            return frame;
    return -1;
}

// A vector level exposing one drawing on its first frames, as an earlier session would have left it.
void AddLevel(CAnimationSetObj& project, CDopeSheetObj& scene, char const* name, int frames)
{
    auto* const level = dynamic_cast<AS_DrawingLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String(name), scene.GetNextLevelId()));
    scene.AddLevel(level, false);
    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
    order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()), -1);
    DopeSheetDrawingId const drawing = level->CreateDrawing(UT_String("1"));
    level->GetDrawing(drawing)->CreateDrawing();
    for (int frame = 0; frame < frames; ++frame)
        level->SetCellDrawingId(drawing, frame);
    project.GetDopeSheetNotifProxy()->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelsAdded, scene,
                                                  nullptr);
}

// The row of level A in the timeline.
int RowOfA(MainApplication const& application)
{
    TL_VelmarTimeline* const timeline = Timeline(application);
    AS_DrawingLevelObj const* const level = LevelA(CurrentScene(application));
    if (!timeline || !level)
        return -1;
    AS_SPCompositionOrder const* const order = CurrentScene(application)->GetSPCompositionOrder();
    return timeline->GetLayerList().GetRowOfInternalIndex(order->GetIdxFromLevelId(level->GetLevelId()));
}

// The middle of a row in a view, at x, on the screen.
QPoint RowOnScreen(TL_TimelineViewBase const& view, int x, int row)
{
    return view.GetWidget()->mapToGlobal(QPoint(
        x, TL_TimelineViewBase::kTop + row * TL_Layer::GetLayerHeight() + TL_Layer::GetLayerHeight() / 2));
}

// The middle of a frame's cell in a row of the tracks view, on the screen.
QPoint CellOnScreen(TL_TracksView& view, int frame, int row)
{
    int const cell = view.GetControl().GetCellWidth();
    return RowOnScreen(view, view.GetControl().GetPositionX() + frame * cell + cell / 2, row);
}

// A press, moves in steps a few milliseconds apart, and a release: a drag the program's own drag loop
// follows.
void SlowDrag(test_support::ZvsXInput& input, QPoint from, QPoint to, int steps, std::function<void()> done)
{
    input.MoveTo(from);
    input.Press();
    input.Sync();
    auto step = std::make_shared<std::function<void(int)>>();
    *step = [&input, from, to, steps, done, step](int i)
    {
        if (i > steps)
        {
            input.Release();
            input.Sync();
            done();
            return;
        }
        input.MoveTo(from + (to - from) * i / steps);
        input.Sync();
        QTimer::singleShot(40, qApp, [step, i] { (*step)(i + 1); });
    };
    QTimer::singleShot(60, qApp, [step] { (*step)(1); });
}

QString Reference()
{
    return QStringLiteral(ZVS_TEST_DATA_DIR "/") + QString::fromLatin1(kReference);
}

} // namespace

TEST(TimelineOnTheDisplay, BarDragEndToEnd)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::optional<test_support::ScopedTempRoot> temp;

    bool opened = false;
    std::string progress;
    int bandTop = -1;
    int bandBottom = -1;
    std::string beforeDrag;
    std::string afterDrag;
    std::size_t stepsBefore = 0;
    std::size_t stepsAfter = 0;
    QImage shot;
    std::string undoneOnce;
    std::string undoneTwice;
    std::string redone;
    std::string orderBefore;
    std::string afterMove;
    std::size_t stepsAfterMove = 0;
    std::string moveLabel;
    int reopenedFirst = -1;
    std::string reopened;
    bool savedAs = false;
    bool askedToSave = false;
    QString const base = sandbox.Folder() + QStringLiteral("/timeline");
    QString const projectFile = base + QStringLiteral(".zvpd/timeline.zvp");

    auto tapUntilChanged = [&input](ZVSApplication& application, Qt::KeyboardModifiers modifiers,
                                    std::string& into, std::function<void()> next)
    {
        std::string const was = State(CurrentScene(application));
        QWidget* const window = application.GetMainWindow();
        window->activateWindow();
        When([window] { return window->isActiveWindow(); },
             [&input, &application, modifiers, &into, next, was]
             {
                 input.Tap(Qt::Key_Z, modifiers);
                 When([&application, was] { return State(CurrentScene(application)) != was; },
                      [&application, &into, next]
                      {
                          into = State(CurrentScene(application));
                          next();
                      });
             });
    };
    std::function<void(ZVSApplication&)> undoRedoSaveReopen = [&](ZVSApplication& application)
    {
        Qt::KeyboardModifiers const redo = Qt::ControlModifier | Qt::ShiftModifier;
        tapUntilChanged(
            application, Qt::ControlModifier, undoneOnce,
            [&, redo]
            {
                tapUntilChanged(
                    application, Qt::ControlModifier, undoneTwice,
                    [&, redo]
                    {
                        tapUntilChanged(
                            application, redo, redone,
                            [&, redo]
                            {
                                tapUntilChanged(
                                    application, redo, redone,
                                    [&]
                                    {
                                        AnswerFileDialog(base);
                                        savedAs = application.GetWorkingDoc()->saveAs();
                                        AnswerSaveQuestion(askedToSave);
                                        application.OnFileClose();
                                        When(
                                            [&application] { return application.GetWorkingDoc() == nullptr; },
                                            [&]
                                            {
                                                AnswerFileDialog(projectFile);
                                                application.OnFileOpen();
                                                When([&application]
                                                     { return LevelA(CurrentScene(application)) != nullptr; },
                                                     [&]
                                                     {
                                                         reopened = State(CurrentScene(application));
                                                         reopenedFirst =
                                                             FirstDrawingFrame(CurrentScene(application));
                                                         PressQuit(application);
                                                     });
                                            });
                                    });
                            });
                    });
            });
    };

    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            temp.emplace();
            QTimer::singleShot(90000, &application,
                               [&application, &askedToSave]
                               {
                                   AnswerSaveQuestion(askedToSave);
                                   PressQuit(application);
                               });
            When([&application] { return CurrentScene(application) != nullptr; },
                 [&]
                 {
                     CAnimationSetObj& project = *application.GetWorkingDoc()->GetAnimationSet();
                     AddLevel(project, *CurrentScene(application), "A", 4);
                     // Open the timeline from the Window menu, unless the workspace shows it already.
                     if (!Timeline(application) || !Timeline(application)->isVisible())
                         for (QAction* const item : application.GetMenuBar()->actions())
                             if (item->menu() && item->text() == QStringLiteral("&Window"))
                             {
                                 emit item->menu()->aboutToShow();
                                 for (QAction* const entry : item->menu()->actions())
                                     if (entry->text() == QStringLiteral("Timeline"))
                                         entry->trigger();
                             }
                     auto settled = std::make_shared<std::pair<QRect, QElapsedTimer>>();
                     When(
                         [&application, settled]
                         {
                             TL_VelmarTimeline* const timeline = Timeline(application);
                             if (!timeline || !timeline->isVisible() ||
                                 timeline->GetLayerList().GetNumberOfLayers() < 1)
                                 return false;
                             QWidget* const tracks = timeline->GetTracksView().GetWidget();
                             if (!tracks->isVisible() || tracks->width() < 200 || tracks->height() < 60)
                                 return false;
                             QRect const place(tracks->mapToGlobal(QPoint(0, 0)), tracks->size());
                             if (place != settled->first || !settled->second.isValid())
                             {
                                 settled->first = place;
                                 settled->second.start();
                                 return false;
                             }
                             return settled->second.elapsed() > 500;
                         },
                         [&]
                         {
                             opened = true;
                             TL_VelmarTimeline& timeline = *Timeline(application);
                             timeline.activateWindow();
                             timeline.raise();
                             TL_TracksView& tracks = timeline.GetTracksView();
                             // A rubber band over frames 5 to 9 of the level's row.
                             int const row = RowOfA(application);
                             progress += "row of A " + std::to_string(row) + "; ";
                             input.Drag(CellOnScreen(tracks, 5, row), CellOnScreen(tracks, 9, row), 8);
                             When(
                                 [&]
                                 {
                                     return QApplication::mouseButtons() == Qt::NoButton &&
                                            AS_GlobalCellIteratorObservable.GetBottomFrame() == 9;
                                 },
                                 [&]
                                 {
                                     bandTop = AS_GlobalCellIteratorObservable.GetTopFrame();
                                     bandBottom = AS_GlobalCellIteratorObservable.GetBottomFrame();
                                     progress += "band; ";
                                     // The level's header selects it whole.
                                     QWidget* const layers =
                                         Timeline(application)->GetLayersView().GetWidget();
                                     input.Click(RowOnScreen(Timeline(application)->GetLayersView(),
                                                             layers->width() / 2, RowOfA(application)));
                                     When(
                                         [&]
                                         {
                                             TL_Selection const selection =
                                                 Timeline(application)->GetLayerList().GetSelection();
                                             return QApplication::mouseButtons() == Qt::NoButton &&
                                                    selection.GetNumberOfLayers() == 1 &&
                                                    !selection.HasCellSelected();
                                         },
                                         [&]
                                         {
                                             progress += "layer selected; ";
                                             beforeDrag = Describe(CurrentScene(application));
                                             stepsBefore = Undo(application).GetUndoCount();
                                             TL_TracksView& view = Timeline(application)->GetTracksView();
                                             SlowDrag(
                                                 input, CellOnScreen(view, 1, RowOfA(application)),
                                                 CellOnScreen(view, 6, RowOfA(application)), 10,
                                                 [&]
                                                 {
                                                     When(
                                                         [&] {
                                                             return QApplication::mouseButtons() ==
                                                                        Qt::NoButton &&
                                                                    FirstDrawingFrame(
                                                                        CurrentScene(application)) == 5;
                                                         },
                                                         [&]
                                                         {
                                                             progress += "bar moved; ";
                                                             afterDrag = Describe(CurrentScene(application));
                                                             stepsAfter = Undo(application).GetUndoCount();
                                                             TL_VelmarTimeline& t = *Timeline(application);
                                                             // A's header to the top edge of the
                                                             // first row: A goes first.
                                                             orderBefore = Order(CurrentScene(application));
                                                             QWidget* const header =
                                                                 t.GetLayersView().GetWidget();
                                                             QPoint const from = RowOnScreen(
                                                                 t.GetLayersView(), header->width() / 2,
                                                                 RowOfA(application));
                                                             QPoint const to = header->mapToGlobal(
                                                                 QPoint(header->width() / 2,
                                                                        TL_TimelineViewBase::kTop + 2));
                                                             SlowDrag(
                                                                 input, from, to, 10,
                                                                 [&]
                                                                 {
                                                                     When(
                                                                         [&] {
                                                                             return QApplication::
                                                                                            mouseButtons() ==
                                                                                        Qt::NoButton &&
                                                                                    Order(CurrentScene(
                                                                                        application)) !=
                                                                                        orderBefore;
                                                                         },
                                                                         [&]
                                                                         {
                                                                             progress += "layer moved; ";
                                                                             afterMove = State(
                                                                                 CurrentScene(application));
                                                                             stepsAfterMove =
                                                                                 Undo(application)
                                                                                     .GetUndoCount();
                                                                             moveLabel = Undo(application)
                                                                                             .GetUndoLabel()
                                                                                             .utf8();
                                                                             TL_VelmarTimeline& w =
                                                                                 *Timeline(application);
                                                                             w.GetLayerList().SetSelection(
                                                                                 TL_Selection());
                                                                             w.UpdateViews();
                                                                             shot = SettledGrab(&w);
                                                                             undoRedoSaveReopen(application);
                                                                         });
                                                                 });
                                                         });
                                                 });
                                         });
                                 });
                         });
                 });
        });
    temp.reset();

    // A new run of the program opening the saved project: the level's first drawing still stands at frame 5.
    int relaunchedFirst = -1;
    std::string relaunched;
    RunResult const relaunch =
        RunProgram({(base + QStringLiteral(".zvpd")).toStdString()},
                   [&](ZVSApplication& application)
                   {
                       temp.emplace();
                       When([&application] { return LevelA(CurrentScene(application)) != nullptr; },
                            [&]
                            {
                                relaunched = State(CurrentScene(application));
                                relaunchedFirst = FirstDrawingFrame(CurrentScene(application));
                                PressQuit(application);
                            });
                   });
    temp.reset();
    EXPECT_EQ(relaunch.exitCode, 0) << relaunch.err;
    EXPECT_EQ(relaunchedFirst, 5) << relaunched;

    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(opened) << run.err;
    EXPECT_EQ(bandTop, 5) << progress;
    EXPECT_EQ(bandBottom, 9) << progress;
    EXPECT_EQ(beforeDrag, "1 1 1 1") << progress;
    EXPECT_EQ(afterDrag, ". . . . . 1 1 1 1") << progress;
    EXPECT_EQ(stepsBefore + 1, stepsAfter) << "the bar drag is one undo step";
    // The header drag put A first, as one step "Move".
    EXPECT_EQ(orderBefore, "Drawing,Camera,A");
    EXPECT_EQ(afterMove, "A,Drawing,Camera|. . . . . 1 1 1 1") << progress;
    EXPECT_EQ(stepsAfter + 1, stepsAfterMove);
    EXPECT_EQ(moveLabel, "Move");
    // Two undos give the scene back, two redos the gestures again, and the saved project keeps them.
    EXPECT_EQ(undoneOnce, "Drawing,Camera,A|. . . . . 1 1 1 1");
    EXPECT_EQ(undoneTwice.rfind("Drawing,Camera,A|1 1 1 1", 0), 0u) << undoneTwice;
    EXPECT_EQ(redone, afterMove);
    EXPECT_TRUE(savedAs);
    EXPECT_EQ(reopened, afterMove);
    EXPECT_EQ(reopenedFirst, 5) << reopened;

    ASSERT_FALSE(shot.isNull());
    if (!qEnvironmentVariableIsEmpty("ZVS_WRITE_SCREENSHOT_REFERENCES"))
    {
        ASSERT_TRUE(shot.save(Reference()));
    }
    QImage const reference(Reference());
    ASSERT_FALSE(reference.isNull()) << "no reference image " << Reference().toStdString();
    long const differing = DifferingPixels(shot, reference, kChannelFuzz);
    ASSERT_GE(differing, 0) << "the timeline is " << shot.width() << " x " << shot.height();
    EXPECT_LE(differing, static_cast<long>(kMaxDifferingShare * shot.width() * shot.height()));
}

TEST(Timeline, BarDragEndToEndOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "TimelineOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace timeline_app_test
