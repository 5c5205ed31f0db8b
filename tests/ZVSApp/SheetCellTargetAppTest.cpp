// The exposure sheet chooses the element the user draws into, in the running program on the test's own X
// server with a window manager beside it. A second drawing element made with Element > New Drawing Element
// (which makes it current) and the sheet opened with Ctrl+5: a click on the cell of frame 1 in the second
// column makes that element current for the views, the tools and the status bar, and a brush stroke in the
// drawing view lands in its drawing, not the first element's; a click on the first column's cell shows the
// first element's empty drawing, and a click on the second column's header gives the second element back,
// where a second stroke lands. Save As, Close and Open keep both strokes in the second element and none in
// the first.
//
// Pointer and keys are real X input (XTEST).
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetNotif.h"
#include "AS_DrawingLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CDopeSheetView.h"
#include "CScrollDrawView.h"
#include "DS_DopeSheetGrid.h"
#include "DS_DopeSheetViewImpl.h"
#include "DT_DrawingToolManager.h"
#include "GR_Layer.h"
#include "GR_VectorDrawingObj.h"
#include "GUT_Action.h"
#include "MainApplication.h"
#include "ScopedTempRoot.h"
#include "UI_Accelerators.h"
#include "WUI_DocumentInterface.h"
#include "ZVSCanvasGL.h"
#include "ZVSEditorEnvironment.h"
#include "ZVS_StatusBar.h"
#include "ZVS_Window.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace sheet_cell_target_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_SHEET_CELL_TARGET";
// A pixel counts as different when a channel moves by more than this. Two pictures of the view show the
// same drawing when at most kSame pixels differ (antialiased edges), and another when more than kOther do
// (a thin brush stroke across a third of the view moves several hundred).
constexpr int kChannelTolerance = 24;
constexpr long kSame = 40;
constexpr long kOther = 150;

CDopeSheetObj* CurrentScene(MainApplication const& application)
{
    WUI_DocumentInterface* const document = application.GetWorkingDoc();
    return document ? document->GetAnimationSet()->GetCurrentDopeSheet() : nullptr;
}

CDopeSheetView* Sheet(MainApplication const& application)
{
    return qobject_cast<CDopeSheetView*>(application.GetPanel(ZVS_Window::kDopeSheetWindow));
}

DS_DopeSheetGrid* Grid(MainApplication const& application)
{
    CDopeSheetView* const view = Sheet(application);
    return view && view->GetController() ? view->GetController()->GetGrid() : nullptr;
}

// The column of the sheet that shows the level named `name`, or -1.
int ColumnNamed(CDopeSheetObj const* scene, std::string const& name)
{
    if (!scene)
        return -1;
    AS_SPCompositionOrder const* const order = scene->GetSPCompositionOrder();
    for (int i = 0; i < order->GetVisibleSize(AS_COVisIdx::eExposureGroup); ++i)
        if (AS_DopeSheetLevelObj const* const level =
                order->GetLevelVisiblePtr(AS_COVisIdx::eExposureGroup, i))
            if (level->GetLevelName().utf8() == name)
                return i;
    return -1;
}

AS_DrawingLevelObj* LevelNamed(CDopeSheetObj const* scene, std::string const& name)
{
    int const column = ColumnNamed(scene, name);
    if (column < 0)
        return nullptr;
    return dynamic_cast<AS_DrawingLevelObj*>(
        scene->GetSPCompositionOrder()->GetLevelVisiblePtr(AS_COVisIdx::eExposureGroup, column));
}

// The strokes of the level's drawing at the first frame; -1 when the cell shows no drawing.
int StrokesAtFirstFrame(AS_DrawingLevelObj const* level)
{
    AS_DopeSheetDrawingObj* const cell = level && level->GetCellCount() > 0 ? level->GetDrawing(0) : nullptr;
    auto const* const drawing = cell ? dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj()) : nullptr;
    if (!drawing)
        return -1;
    int count = 0;
    for (GR_Layer* const layer : drawing->GetLayers())
        for (auto it = layer->StrokeBegin(); it != layer->StrokeEnd(); ++it)
            ++count;
    return count;
}

// Counts the mouse releases a widget receives: a click has landed.
class PressCounter : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            ++releases;
        return false;
    }
    int releases = 0;
};

// Counts the pointer motions the drawing view's canvas receives.
class MoveCounter : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove)
            ++moves;
        return false;
    }
    int moves = 0;
};

// A stroke as a hand draws it: each motion waits until the canvas has seen the one before, so that a
// program busy with the click before does not fold the whole stroke into one motion. `done` runs once the
// button is up.
void PacedStroke(test_support::ZvsXInput& input, MoveCounter& counter, QPoint from, QPoint to, int steps,
                 std::function<void()> done)
{
    input.MoveTo(from);
    input.Press();
    auto const next = std::make_shared<std::function<void(int)>>();
    *next =
        [&input, &counter, from, to, steps, done, weak = std::weak_ptr<std::function<void(int)>>(next)](int i)
    {
        auto const self = weak.lock();
        if (i > steps)
        {
            input.Release();
            done();
            return;
        }
        int const seen = counter.moves;
        double const t = static_cast<double>(i) / steps;
        input.MoveTo(QPoint(static_cast<int>(from.x() + (to.x() - from.x()) * t),
                            static_cast<int>(from.y() + (to.y() - from.y()) * t)));
        When([&counter, seen] { return counter.moves > seen; }, [self, i] { (*self)(i + 1); });
    };
    (*next)(1);
}

long Differing(QImage const& a, QImage const& b)
{
    if (a.isNull() || a.size() != b.size())
        return -1;
    return DifferingPixels(a, b, kChannelTolerance);
}

// What the program made current after a click in the sheet.
struct Current
{
    std::string level;
    int frame = -1;
    QString status;
};

struct Seen
{
    std::string first;
    std::string second;
    Current onSecondCell;
    Current onFirstCell;
    Current onSecondHeader;
    int secondAfterStroke = -9;
    int firstAfterStroke = -9;
    int secondAfterHeaderStroke = -9;
    int firstAfterHeaderStroke = -9;
    QImage empty;
    QImage stroked;
    QImage firstShown;
    QImage secondShownAgain;
    bool savedAs = false;
    bool reopened = false;
    int secondReopened = -9;
    int firstReopened = -9;
};
} // namespace

TEST(SheetCellTargetOnTheDisplay, ACellOrAHeaderChoosesTheElementDrawnInto)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::optional<test_support::ScopedTempRoot> temp;
    Seen seen;
    PressCounter cells;
    PressCounter headers;
    MoveCounter motions;
    bool stroked = false;
    QString const base = sandbox.Folder() + QStringLiteral("/two");
    QString const projectFile = base + QStringLiteral(".zvpd/two.zvp");

    ZVSApplication* program = nullptr;
    auto const tools = [&]() -> DT_DrawingToolManager& { return *program->GetDrawingToolManager(); };
    auto const editor = [&]() -> CScrollDrawView*
    {
        ZVSEditorEnvironment* const environment = program->GetDrawingEnvironment();
        return environment ? environment->GetCurrentWindow() : nullptr;
    };
    auto const canvas = [&]() -> ZVSCanvasGL*
    { return editor() ? dynamic_cast<ZVSCanvasGL*>(editor()->GetCanvasWidget()) : nullptr; };
    auto const at = [&](double x, double y)
    { return canvas()->mapToGlobal(QPoint(int(canvas()->width() * x), int(canvas()->height() * y))); };
    auto const idle = [&] { return QApplication::mouseButtons() == Qt::NoButton && !tools().ToolInUse(); };
    auto const grab = [&] { return canvas()->grabFramebuffer().convertToFormat(QImage::Format_RGB32); };
    // The view's picture once two grabs in a row agree, so that a deferred redraw is not missed.
    auto const last = std::make_shared<QImage>();
    auto const settles = [&, last]
    {
        QImage const now = grab();
        bool const same = !last->isNull() && DifferingPixels(*last, now, 0) == 0;
        *last = now;
        return same;
    };
    auto const current = [&]
    {
        Current now;
        if (AS_DopeSheetLevelObj* const level = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr())
            now.level = level->GetLevelName().utf8();
        now.frame = AS_GlobalCellIteratorObservable.GetCurrentFrame();
        if (ZVS_StatusBar* const bar = program->GetStatusBarItems())
            now.status = bar->GetLongLabel()->text();
        return now;
    };
    auto const cellOf = [&](std::string const& name)
    {
        DS_DopeSheetGrid& grid = *Grid(*program);
        QRect const cell = grid.frameCellGeometry(0, ColumnNamed(CurrentScene(*program), name));
        return grid.viewport()->mapToGlobal(grid.ContentsToViewport(cell.center()));
    };
    auto const headerOf = [&](std::string const& name)
    {
        QHeaderView& header = *Grid(*program)->horizontalHeader();
        int const section = ColumnNamed(CurrentScene(*program), name);
        return header.viewport()->mapToGlobal(QPoint(
            header.sectionViewportPosition(section) + header.sectionSize(section) / 2, header.height() / 2));
    };
    auto const second = [&] { return LevelNamed(CurrentScene(*program), seen.second); };
    auto const first = [&] { return LevelNamed(CurrentScene(*program), seen.first); };
    int releasesBefore = 0;
    auto const clicked = [&](PressCounter const& counter)
    { return counter.releases > releasesBefore && QApplication::mouseButtons() == Qt::NoButton; };
    auto const click = [&](PressCounter const& counter, QPoint where)
    {
        releasesBefore = counter.releases;
        input.Click(where);
    };
    auto const sheetPlace = std::make_shared<std::pair<QRect, QElapsedTimer>>();

    Journey journey;
    journey.Then(
        "document",
        [&]
        {
            return CurrentScene(*program) && program->GetEditors().size() == 4 && editor() &&
                   AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
        },
        [&]
        {
            seen.first = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr()->GetLevelName().utf8();
            program->GetAccelerators().GetAction(QStringLiteral("addVectorElement"))->activateAction();
            program->switchToDrawing(program->GetCameraEnvironment()->GetCurrentWindow());
            program->GetMainWindow()->activateWindow();
        });
    journey.Then(
        "added",
        [&]
        {
            CDopeSheetObj* const scene = CurrentScene(*program);
            return scene && scene->GetSPCompositionOrder()->GetVisibleSize(AS_COVisIdx::eExposureGroup) >= 2;
        },
        [&]
        {
            AS_SPCompositionOrder const* const order = CurrentScene(*program)->GetSPCompositionOrder();
            for (int i = 0; i < order->GetVisibleSize(AS_COVisIdx::eExposureGroup); ++i)
                if (AS_DopeSheetLevelObj const* const level =
                        order->GetLevelVisiblePtr(AS_COVisIdx::eExposureGroup, i))
                    if (level->GetLevelName().utf8() != seen.first && seen.second.empty())
                        seen.second = level->GetLevelName().utf8();
        });
    journey.Then(
        "canvas shown",
        [&]
        {
            return canvas() && canvas()->isVisible() && canvas()->isValid() &&
                   program->GetMainWindow()->isActiveWindow();
        },
        [&]
        {
            editor()->giveFocus2ChildWidget();
            input.MoveTo(at(0.9, 0.1));
            input.Tap(Qt::Key_B);
            input.Tap(Qt::Key_5, Qt::ControlModifier);
        });
    // The workspace files the sheet and lays it out in several passes: the pointer goes to it once its place
    // has held still for a moment.
    journey.Then(
        "sheet open",
        [&]
        {
            DS_DopeSheetGrid* const grid = Grid(*program);
            if (!grid || !grid->isVisible() || grid->numLevels() < 2 || grid->viewport()->height() < 60 ||
                !canvas()->isVisible())
                return false;
            QRect const place(grid->viewport()->mapToGlobal(QPoint(0, 0)), grid->viewport()->size());
            if (place != sheetPlace->first || !sheetPlace->second.isValid())
            {
                sheetPlace->first = place;
                sheetPlace->second.start();
                return false;
            }
            return sheetPlace->second.elapsed() > 500 && settles();
        },
        [&]
        {
            DS_DopeSheetGrid& grid = *Grid(*program);
            grid.viewport()->installEventFilter(&cells);
            grid.horizontalHeader()->viewport()->installEventFilter(&headers);
            canvas()->installEventFilter(&motions);
            seen.empty = grab();
            click(cells, cellOf(seen.second));
        });
    journey.Then(
        "second cell clicked", [&] { return clicked(cells); },
        [&]
        {
            seen.onSecondCell = current();
            stroked = false;
            PacedStroke(input, motions, at(0.35, 0.35), at(0.65, 0.45), 20, [&stroked] { stroked = true; });
        });
    journey.Then(
        "stroke",
        [&] {
            return stroked && idle() &&
                   (StrokesAtFirstFrame(second()) > 0 || StrokesAtFirstFrame(first()) > 0);
        },
        [&]
        {
            seen.secondAfterStroke = StrokesAtFirstFrame(second());
            seen.firstAfterStroke = StrokesAtFirstFrame(first());
        });
    journey.Then(
        "stroke shown", [&] { return settles(); },
        [&]
        {
            seen.stroked = grab();
            click(cells, cellOf(seen.first));
        });
    journey.Then(
        "first cell clicked", [&] { return clicked(cells); }, [&] { seen.onFirstCell = current(); });
    journey.Then(
        "first shown", [&] { return settles(); },
        [&]
        {
            seen.firstShown = grab();
            click(headers, headerOf(seen.second));
        });
    journey.Then(
        "second header clicked", [&] { return clicked(headers); }, [&] { seen.onSecondHeader = current(); });
    journey.Then(
        "second shown again", [&] { return settles(); },
        [&]
        {
            seen.secondShownAgain = grab();
            stroked = false;
            PacedStroke(input, motions, at(0.35, 0.6), at(0.65, 0.7), 20, [&stroked] { stroked = true; });
        });
    journey.Then(
        "second stroke",
        [&]
        {
            return stroked && idle() &&
                   (StrokesAtFirstFrame(second()) > seen.secondAfterStroke ||
                    StrokesAtFirstFrame(first()) > seen.firstAfterStroke);
        },
        [&]
        {
            seen.secondAfterHeaderStroke = StrokesAtFirstFrame(second());
            seen.firstAfterHeaderStroke = StrokesAtFirstFrame(first());
            AnswerFileDialog(base);
            seen.savedAs = program->GetWorkingDoc()->saveAs();
            AnswerSaveQuestion();
            program->OnFileClose();
        });
    journey.Then(
        "closed", [&] { return program->GetWorkingDoc() == nullptr; },
        [&]
        {
            AnswerFileDialog(projectFile);
            program->OnFileOpen();
        });
    journey.Then(
        "reopened", [&] { return CurrentScene(*program) && second(); },
        [&]
        {
            seen.reopened = true;
            seen.secondReopened = StrokesAtFirstFrame(second());
            seen.firstReopened = StrokesAtFirstFrame(first());
            PressQuit(*program);
        });

    RunResult const run = RunProgram({},
                                     [&](ZVSApplication& application)
                                     {
                                         program = &application;
                                         temp.emplace();
                                         QTimer::singleShot(90000, &application,
                                                            [&application, &journey]
                                                            {
                                                                journey.Stop();
                                                                AnswerSaveQuestion();
                                                                PressQuit(application);
                                                            });
                                         journey.Start();
                                     });
    temp.reset();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(journey.Done()) << "stopped waiting for: " << journey.Stage();

    // The cell of the second column: its element and frame current, named in the status bar.
    EXPECT_EQ(seen.onSecondCell.level, seen.second);
    EXPECT_EQ(seen.onSecondCell.frame, 0);
    EXPECT_TRUE(seen.onSecondCell.status.contains(QString::fromStdString(seen.second)))
        << seen.onSecondCell.status.toStdString();
    // The stroke went into the second element's drawing, and the view shows it.
    EXPECT_GT(seen.secondAfterStroke, 0);
    EXPECT_LE(seen.firstAfterStroke, 0) << "the first element's drawing was drawn into";
    EXPECT_GT(Differing(seen.empty, seen.stroked), kOther);
    // The first column's cell: the first element, whose drawing shows nothing.
    EXPECT_EQ(seen.onFirstCell.level, seen.first);
    EXPECT_TRUE(seen.onFirstCell.status.contains(QString::fromStdString(seen.first)))
        << seen.onFirstCell.status.toStdString();
    long const firstShown = Differing(seen.empty, seen.firstShown);
    EXPECT_TRUE(firstShown >= 0 && firstShown <= kSame) << firstShown << " pixels differ";
    // The second column's header: the second element again, where the next stroke goes.
    EXPECT_EQ(seen.onSecondHeader.level, seen.second);
    EXPECT_TRUE(seen.onSecondHeader.status.contains(QString::fromStdString(seen.second)))
        << seen.onSecondHeader.status.toStdString();
    long const secondShown = Differing(seen.stroked, seen.secondShownAgain);
    EXPECT_TRUE(secondShown >= 0 && secondShown <= kSame) << secondShown << " pixels differ";
    EXPECT_GT(seen.secondAfterHeaderStroke, seen.secondAfterStroke);
    EXPECT_LE(seen.firstAfterHeaderStroke, 0) << "the first element's drawing was drawn into";
    // What was stored.
    EXPECT_TRUE(seen.savedAs);
    ASSERT_TRUE(seen.reopened);
    EXPECT_EQ(seen.secondReopened, seen.secondAfterHeaderStroke);
    EXPECT_LE(seen.firstReopened, 0);
}

TEST(SheetCellTarget, ACellOrAHeaderChoosesTheElementDrawnIntoOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "SheetCellTargetOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace sheet_cell_target_app_test
