// The exposure sheet, end to end, in the whole program on the test's own X server with real pointer input:
// the sheet opens from the Window menu; dragging a run's bottom edge three rows down is reported as one
// exposure drag to that row; dragging a level's header one place right moves the level one place in the
// composition order as one undo step; the window then looks as the reference image; Ctrl+Z puts the order
// back and Ctrl+Shift+Z does it again; Save As, Close and Open keep the order. Regenerate the reference after
// an intended change with
//   ZVS_WRITE_SCREENSHOT_REFERENCES=1 build/tests/ZVSApp/ZVSAppTest --gtest_filter='ExposureSheet*'
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CDopeSheetView.h"
#include "DS_DopeSheetGrid.h"
#include "DS_DopeSheetViewImpl.h"
#include "MainApplication.h"
#include "ScopedTempRoot.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"
#include "ZVSDocument.h"
#include "ZVS_Window.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace exposure_sheet_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_EXPOSURE_SHEET";
char const* const kReference = "exposure_sheet_after_gestures.png";
// The share of pixels that may differ, and by how much a channel may move before a pixel counts.
constexpr double kMaxDifferingShare = 0.01;
constexpr int kChannelFuzz = 24;

CDopeSheetView* Sheet(MainApplication const& application)
{
    return qobject_cast<CDopeSheetView*>(application.GetPanel(ZVS_Window::kDopeSheetWindow));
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

// The names of the sheet's columns, left to right.
std::vector<std::string> Columns(CDopeSheetObj const& scene)
{
    std::vector<std::string> names;
    AS_SPCompositionOrder const* const order = scene.GetSPCompositionOrder();
    for (int i = 0; i < order->GetVisibleSize(AS_COVisIdx::eExposureGroup); ++i)
        if (AS_DopeSheetLevelObj const* const level =
                order->GetLevelVisiblePtr(AS_COVisIdx::eExposureGroup, i))
            names.push_back(level->GetLevelName().utf8());
    return names;
}

// The same, empty while no project is open.
std::vector<std::string> Columns(CDopeSheetObj const* scene)
{
    return scene ? Columns(*scene) : std::vector<std::string>();
}

// The columns left to right, each with its cells' drawing names ("." for an empty cell): "A:1 1 1 1|B:1 1".
std::string Describe(CDopeSheetObj const* scene)
{
    if (!scene)
        return "no scene";
    std::string text;
    AS_SPCompositionOrder const* const order = scene->GetSPCompositionOrder();
    for (int i = 0; i < order->GetVisibleSize(AS_COVisIdx::eExposureGroup); ++i)
    {
        auto const* level = dynamic_cast<AS_DrawingLevelObj const*>(
            order->GetLevelVisiblePtr(AS_COVisIdx::eExposureGroup, i));
        if (!level)
            continue;
        text += (text.empty() ? "" : "|") + level->GetLevelName().utf8() + ":";
        for (int frame = 0; frame < level->GetCellCount(); ++frame)
        {
            AS_DopeSheetDrawingObj const* const drawing = level->GetDrawing(frame);
            text += (frame ? " " : "") + (drawing ? drawing->GetNameSuffix().utf8() : std::string("."));
        }
    }
    return text;
}

int ColumnOf(CDopeSheetObj const& scene, char const* name)
{
    std::vector<std::string> const names = Columns(scene);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<int>(i);
    return -1;
}

// A vector level exposing one drawing on the first frames, as an earlier session would have left it.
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

// Records the grid's notifications.
class GridRecorder : public DS_VelmarGridObserverInterface
{
public:
    void OnUpdateVelmarGrid(DS_VelmarGridUpdateData const& data) override
    {
        if (data.m_kind == DS_VelmarGridUpdateData::eGridReOrder)
            reorders.push_back({data.m_first, data.m_second});
        if (data.m_kind == DS_VelmarGridUpdateData::eUpdateDragExposure)
            exposureDrags.push_back(
                {data.m_thirdPos.m_index, data.m_thirdPosValue, data.m_target.m_index, data.m_targetValue});
    }
    std::vector<std::vector<int>> exposureDrags;
    std::vector<std::vector<int>> reorders;
};

// Counts the mouse presses a widget receives.
class PressCounter : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        if (event->type() == QEvent::MouseMove)
            ++moves;
        return false;
    }
    int presses = 0;
    int moves = 0;
};

QString Reference()
{
    return QStringLiteral(ZVS_TEST_DATA_DIR "/") + QString::fromLatin1(kReference);
}

} // namespace

TEST(ExposureSheetOnTheDisplay, GesturesEndToEnd)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::optional<test_support::ScopedTempRoot> temp;
    GridRecorder recorder;
    PressCounter cells;
    PressCounter headers;

    bool opened = false;
    // The steps reached, for the failure messages.
    std::string progress;
    std::vector<std::string> before;
    std::vector<std::string> afterMove;
    std::size_t stepsBefore = 0;
    std::size_t stepsAfterDrag = 0;
    std::size_t stepsAfterMove = 0;
    std::string afterDrag;
    QString moveLabel;
    QImage shot;
    std::string beforeGestures;
    std::string afterGestures;
    std::string undoneOnce;
    std::string undoneTwice;
    std::string redone;
    std::string reopened;
    bool savedAs = false;
    bool askedToSave = false;
    QString const base = sandbox.Folder() + QStringLiteral("/gestures");
    QString const projectFile = base + QStringLiteral(".zvpd/gestures.zvp");
    // Ctrl+Z twice takes both gestures back, Ctrl+Shift+Z twice brings them again; then Save As, Close and
    // Open. Each key waits for the scene to change before the next.
    std::function<void(ZVSApplication&)> UndoRedoSaveReopen;
    auto tapUntilChanged = [&input](ZVSApplication& application, Qt::KeyboardModifiers modifiers,
                                    std::string& into, std::function<void()> next)
    {
        std::string const was = Describe(CurrentScene(application));
        QWidget* const window = application.GetMainWindow();
        window->activateWindow();
        When([window] { return window->isActiveWindow(); },
             [&input, &application, modifiers, &into, next, was]
             {
                 input.Tap(Qt::Key_Z, modifiers);
                 When([&application, was] { return Describe(CurrentScene(application)) != was; },
                      [&application, &into, next]
                      {
                          into = Describe(CurrentScene(application));
                          next();
                      });
             });
    };
    UndoRedoSaveReopen = [&](ZVSApplication& application)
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
                                        When([&application]
                                             { return application.GetWorkingDoc() == nullptr; },
                                             [&]
                                             {
                                                 AnswerFileDialog(projectFile);
                                                 application.OnFileOpen();
                                                 When([&application]
                                                      { return CurrentScene(application) != nullptr; },
                                                      [&]
                                                      {
                                                          reopened = Describe(CurrentScene(application));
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
            // Whatever goes wrong, the program ends, without waiting on a question.
            QTimer::singleShot(90000, &application,
                               [&application, &askedToSave]
                               {
                                   AnswerSaveQuestion(askedToSave);
                                   PressQuit(application);
                               });
            When([&application] { return CurrentScene(application) != nullptr; },
                 [&]
                 {
                     CDopeSheetObj& first = *CurrentScene(application);
                     CAnimationSetObj& project = *application.GetWorkingDoc()->GetAnimationSet();
                     AddLevel(project, first, "A", 1);
                     AddLevel(project, first, "B", 2);
                     // Open the sheet from the Window menu, unless the workspace shows it already.
                     if (!Sheet(application) || !Sheet(application)->isVisible())
                         for (QAction* const item : application.GetMenuBar()->actions())
                             if (item->menu() && item->text() == QStringLiteral("&Window"))
                             {
                                 emit item->menu()->aboutToShow();
                                 for (QAction* const entry : item->menu()->actions())
                                     if (entry->text() == QStringLiteral("Exposure Sheet"))
                                         entry->trigger();
                             }
                     // The workspace files the sheet and lays it out in several passes: the pointer goes to
                     // it once its place has held still for a moment.
                     auto settled = std::make_shared<std::pair<QRect, QElapsedTimer>>();
                     When(
                         [&application, settled]
                         {
                             CDopeSheetView* const view = Sheet(application);
                             DS_DopeSheetGrid* const grid =
                                 view && view->GetController() ? view->GetController()->GetGrid() : nullptr;
                             if (!view || !view->isVisible() || !grid || !grid->isVisible() ||
                                 grid->numLevels() < 2 || grid->viewport()->height() < 90)
                                 return false;
                             QRect const place(grid->viewport()->mapToGlobal(QPoint(0, 0)),
                                               grid->viewport()->size());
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
                             progress += "sheet open; ";
                             CDopeSheetView& view = *Sheet(application);
                             view.activateWindow();
                             view.raise();
                             // The sheet shares its dock area with the timeline: its tab comes to the front.
                             for (QWidget* w = &view; w; w = w->parentWidget())
                                 if (auto* const dock = qobject_cast<QDockWidget*>(w))
                                 {
                                     dock->raise();
                                     break;
                                 }
                             DS_DopeSheetGrid& grid = *view.GetController()->GetGrid();
                             grid.AddObserver(&recorder);
                             grid.viewport()->installEventFilter(&cells);
                             grid.horizontalHeader()->viewport()->installEventFilter(&headers);
                             CDopeSheetObj& scene = *CurrentScene(application);
                             before = Columns(scene);
                             beforeGestures = Describe(&scene);
                             stepsBefore = Undo(application).GetUndoCount();
                             // The bottom edge of A's run (frame 0 alone), three rows down.
                             int const a = ColumnOf(scene, "A");
                             QRect const last = grid.frameCellGeometry(0, a);
                             QPoint const edge =
                                 grid.ContentsToViewport(QPoint(last.center().x(), last.bottom() - 1));
                             QRect const target = grid.frameCellGeometry(3, a);
                             QPoint const below = grid.ContentsToViewport(target.center());
                             input.Drag(grid.viewport()->mapToGlobal(edge),
                                        grid.viewport()->mapToGlobal(below), 8);
                             When(
                                 [&] {
                                     return cells.presses > 0 &&
                                            QApplication::mouseButtons() == Qt::NoButton &&
                                            !grid.IsDragExposureActive();
                                 },
                                 [&, edge]
                                 {
                                     progress +=
                                         "current cell " + std::to_string(grid.currentRow()) + "," +
                                         std::to_string(grid.currentColumn()) + " pointer " +
                                         std::to_string(QCursor::pos().x()) + "," +
                                         std::to_string(QCursor::pos().y()) + " edge " +
                                         std::to_string(grid.viewport()->mapToGlobal(edge).x()) + "," +
                                         std::to_string(grid.viewport()->mapToGlobal(edge).y()) + "; ";
                                     progress += "presses " + std::to_string(cells.presses) + " moves " +
                                                 std::to_string(cells.moves) + "; ";
                                     progress += "exposure drags reported: " +
                                                 std::to_string(recorder.exposureDrags.size()) + "; ";
                                     stepsAfterDrag = Undo(application).GetUndoCount();
                                     afterDrag = Describe(CurrentScene(application));
                                     // A's header one place right, past the middle of B's.
                                     CDopeSheetObj& now = *CurrentScene(application);
                                     int const from = ColumnOf(now, "A");
                                     QHeaderView& header = *grid.horizontalHeader();
                                     int const y = header.height() / 2;
                                     QPoint const start(header.sectionViewportPosition(from) +
                                                            header.sectionSize(from) / 2,
                                                        y);
                                     QPoint const end(header.sectionViewportPosition(from + 1) +
                                                          header.sectionSize(from + 1) * 3 / 4 + 2,
                                                      y);
                                     input.Drag(header.viewport()->mapToGlobal(start),
                                                header.viewport()->mapToGlobal(end), 10);
                                     progress += "header drag of column " + std::to_string(from) +
                                                 " from x " + std::to_string(start.x()) + " to " +
                                                 std::to_string(end.x()) + " of " +
                                                 std::to_string(header.count()) + " sections; ";
                                     When(
                                         [&]
                                         {
                                             return QApplication::mouseButtons() == Qt::NoButton &&
                                                    CurrentScene(application) &&
                                                    Columns(CurrentScene(application)) != before;
                                         },
                                         [&]
                                         {
                                             afterMove = Columns(CurrentScene(application));
                                             stepsAfterMove = Undo(application).GetUndoCount();
                                             moveLabel = Undo(application).GetUndoLabel().ToQString();
                                             afterGestures = Describe(CurrentScene(application));
                                             grid.clearSelection(true);
                                             shot = SettledGrab(Sheet(application));
                                             UndoRedoSaveReopen(application);
                                         });
                                 });
                         });
                 });
        });
    temp.reset();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(opened) << run.err;
    // The exposure drag went from A's run start to the row three below its end.
    EXPECT_EQ(1u, recorder.exposureDrags.size()) << progress;
    if (recorder.exposureDrags.empty())
        recorder.exposureDrags.emplace_back();
    int const a = static_cast<int>(std::find(before.begin(), before.end(), "A") - before.begin());
    EXPECT_EQ((std::vector<int>{a, 0, a, 3}), recorder.exposureDrags.front());
    // The header drag moved A one place right, as one step.
    ASSERT_FALSE(afterMove.empty()) << progress << " header presses " << headers.presses << " moves "
                                    << headers.moves << " reorders " << recorder.reorders.size() << " "
                                    << (recorder.reorders.empty() ? -9 : recorder.reorders[0][0]) << "->"
                                    << (recorder.reorders.empty() ? -9 : recorder.reorders[0][1]);
    std::vector<std::string> expected = before;
    std::swap(expected[static_cast<std::size_t>(a)], expected[static_cast<std::size_t>(a) + 1]);
    EXPECT_EQ(expected, afterMove);
    // Each gesture is one undo step.
    EXPECT_EQ(stepsBefore + 1, stepsAfterDrag) << afterDrag;
    EXPECT_EQ(stepsAfterDrag + 1, stepsAfterMove);
    EXPECT_EQ(QStringLiteral("Reorder Element"), moveLabel);

    // A's run grew by three frames and moved one place right; two undos give the scene back, two redos the
    // gestures again, and the saved project keeps them.
    // The other columns keep their cells.
    std::string expectedAfter;
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        std::string column = expected[i] + ":";
        std::size_t const at = ("|" + beforeGestures).find("|" + column);
        std::string const kept =
            at == std::string::npos ? "?"
                                    : beforeGestures.substr(at + column.size(), beforeGestures.find('|', at) -
                                                                                    at - column.size());
        expectedAfter += (i ? "|" : "") + column + (expected[i] == "A" ? "1 1 1 1" : kept);
    }
    EXPECT_EQ(expectedAfter, afterGestures) << "before: " << beforeGestures;
    EXPECT_NE(undoneOnce, afterGestures);
    EXPECT_EQ(beforeGestures, undoneTwice);
    EXPECT_EQ(afterGestures, redone);
    EXPECT_TRUE(savedAs);
    EXPECT_EQ(afterGestures, reopened);

    ASSERT_FALSE(shot.isNull());
    if (!qEnvironmentVariableIsEmpty("ZVS_WRITE_SCREENSHOT_REFERENCES"))
    {
        ASSERT_TRUE(shot.save(Reference()));
    }
    QImage const reference(Reference());
    ASSERT_FALSE(reference.isNull()) << "no reference image " << Reference().toStdString();
    long const differing = DifferingPixels(shot, reference, kChannelFuzz);
    ASSERT_GE(differing, 0) << "the sheet is " << shot.width() << " x " << shot.height();
    EXPECT_LE(differing, static_cast<long>(kMaxDifferingShare * shot.width() * shot.height()));
}

TEST(ExposureSheet, GesturesEndToEndOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "ExposureSheetOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace exposure_sheet_app_test
