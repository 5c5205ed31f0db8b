// Drags out of and drops onto the exposure-sheet grid with the real payload: the drag's bytes are written by
// the Qt drag source and read back by the grid's drop receiver from Qt drag events. The offscreen platform
// has no drag loop, so a drag source of the test's own delivers the events the loop would.
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "BM_System.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CDopeSheetView.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragPayload.h"
#include "DD_DragPayloadObjects.h"
#include "DD_QtDragSource.h"
#include "DS_DopeSheetGrid.h"
#include "DS_DopeSheetViewImpl.h"
#include "DS_SLTListBox.h"
#include "DS_StaticLightTableControl.h"
#include "PL_Keyboard.h"
#include "SheetFixture.h"
#include "UT_UndoRedoManager.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <memory>

namespace drag_drop_test
{

using sheet_test::Sheet;

class HeldKeys : public PL_KeyboardState
{
public:
    explicit HeldKeys(Qt::KeyboardModifiers modifiers) : m_modifiers(modifiers)
    {
        PL_Keyboard::SetKeyboardState(this);
    }
    ~HeldKeys() override { PL_Keyboard::SetKeyboardState(nullptr); }
    HeldKeys(HeldKeys const&) = delete;
    HeldKeys& operator=(HeldKeys const&) = delete;
    Qt::KeyboardModifiers CurrentModifiers() const override { return m_modifiers; }
    bool IsSpaceDown() const override { return false; }

private:
    Qt::KeyboardModifiers m_modifiers;
};

// What one step of a drag saw.
struct Seen
{
    bool accepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
    bool newLevel = false;
    bool autoScroll = false;
    QRect marker;
};

// A drag over a widget as the platform's loop would run it: enter and moves at the given points, then a drop
// at the last one, or a leave when `drop` is false.
struct DragPlan
{
    std::vector<QPoint> points;
    bool drop = true;
    std::vector<Seen> seen;
    DS_DopeSheetGrid* grid = nullptr;
    // The drag's bytes, as the drag source wrote them.
    QByteArray payload;
};

Seen Look(DS_DopeSheetGrid* grid, QDropEvent const& event)
{
    Seen seen;
    seen.accepted = event.isAccepted();
    seen.action = event.dropAction();
    if (grid)
    {
        seen.newLevel = grid->IsNewLevelDrop();
        seen.autoScroll = grid->IsAutoScrollRunning();
        seen.marker = grid->DropMarker();
    }
    return seen;
}

// Sends the plan's events to the widget with the mime data.
void RunPlan(QWidget& target, QMimeData const& data, DragPlan& plan, Qt::DropActions actions)
{
    DD_QtDragSource::m_actionTaken = 0;
    QDragEnterEvent enter(plan.points.front(), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    plan.seen.push_back(Look(plan.grid, enter));
    for (QPoint const& point : plan.points)
    {
        QDragMoveEvent move(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &move);
        plan.seen.push_back(Look(plan.grid, move));
    }
    if (plan.drop)
    {
        QDropEvent drop(QPointF(plan.points.back()), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &drop);
        plan.seen.push_back(Look(plan.grid, drop));
    }
    else
    {
        QDragLeaveEvent leave;
        QApplication::sendEvent(&target, &leave);
    }
}

// The platform half of the sheet's drags: writes the payload as the Qt drag does and delivers it to the grid.
class LoopDragSource : public DD_QtDragSource
{
public:
    LoopDragSource(DD_DragSource& source, QWidget* widget, QWidget* target, DragPlan& plan)
        : DD_QtDragSource(source, widget), m_target(target), m_plan(plan)
    {
    }
    DD_DropMode DoDragAndDrop(DD_DropMode const& mode, DD_DragObject const& object) override
    {
        std::unique_ptr<QMimeData> const data(CreateMimeData(mode, object));
        m_plan.payload = data->data(DD_QtDragSource::MimeType());
        RunPlan(*m_target, *data, m_plan, SupportedActions(mode));
        return ModeOfAction(m_actionTaken);
    }

private:
    QWidget* m_target;
    DragPlan& m_plan;
};

struct Window
{
    explicit Window(int levels) : sheet(levels), view(std::make_unique<CDopeSheetView>(nullptr))
    {
        view->resize(500, 600);
        view->show();
        QApplication::processEvents();
    }
    ~Window() { DS_DopeSheetViewImpl::SetDragSourceFactoryForTesting(nullptr); }
    Window(Window const&) = delete;
    Window& operator=(Window const&) = delete;

    DS_DopeSheetViewImpl& Controller() const { return *view->GetController(); }
    DS_DopeSheetGrid& Grid() const { return *Controller().GetGrid(); }
    UT_UndoRedoManager& Undo() const { return *sheet.project->GetUndoRedoManager(); }
    // The viewport point inside the cell, `dx` pixels right of its left edge.
    QPoint CellPoint(int frame, int level, int dx = 20) const
    {
        QRect const cell = Grid().frameCellGeometry(frame, level);
        return Grid().ContentsToViewport(QPoint(cell.left() + dx, cell.center().y()));
    }
    void Refresh() const
    {
        Controller().InternalUpdate();
        QApplication::processEvents();
    }
    // Selects the cells in the grid as the user does and starts the grid's drag from the first one.
    // The drag goes to `target`, the grid's viewport unless another is given.
    void DragSelection(int level, int firstFrame, int lastFrame, DragPlan& plan,
                       QWidget* target = nullptr) const
    {
        plan.grid = target ? nullptr : &Grid();
        QWidget* const viewport = Grid().viewport();
        QWidget* const to = target ? target : viewport;
        DS_DopeSheetViewImpl::SetDragSourceFactoryForTesting(
            [to, &plan](DD_DragSource& source, QWidget* widget) -> DD_NativeDragSource*
            { return new LoopDragSource(source, widget, to, plan); });
        sheet.Select(level, firstFrame, lastFrame);
        Controller().UpdateSelection(false);
        QPoint const press = CellPoint(firstFrame, level);
        QCursor::setPos(viewport->mapToGlobal(press));
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, press);
        // The table arms its drag on the first move with the button down and starts it on the next.
        QPoint const away = press + QPoint(0, QApplication::startDragDistance() + 4);
        for (QPoint const at : {press + QPoint(0, 1), away})
        {
            QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, away);
    }

    Sheet sheet;
    std::unique_ptr<CDopeSheetView> view;
};

std::string Cells(AS_DrawingLevelObj const& level, int frames)
{
    std::string text;
    for (int frame = 0; frame < frames; ++frame)
    {
        AS_DopeSheetDrawingObj const* const drawing =
            frame < level.GetCellCount() ? level.GetDrawing(frame) : nullptr;
        // Drawings are named after their level: "L0-a" shows as "a".
        std::string const name = drawing ? drawing->GetName().utf8() : std::string(".");
        text += name.substr(name.find('-') + 1);
        text += ' ';
    }
    return text;
}

TEST(DopeSheetDragDropTest, AMoveInOneColumnIsOneUndoStepAndSelectsTheDroppedBlock)
{
    Window w(1);
    Sheet::SetCells(*w.sheet.levels[0], "a b c d");
    w.Refresh();
    std::size_t const entries = w.Undo().GetUndoCount();
    DragPlan plan;
    plan.points = {w.CellPoint(1, 0), w.CellPoint(5, 0)};
    w.DragSelection(0, 0, 1, plan);

    ASSERT_EQ(4u, plan.seen.size());
    EXPECT_TRUE(plan.seen.back().accepted);
    EXPECT_EQ(Qt::MoveAction, plan.seen.back().action);
    EXPECT_EQ(". . c d . a b ", Cells(*w.sheet.levels[0], 7));
    ASSERT_EQ(entries + 1, w.Undo().GetUndoCount());
    EXPECT_EQ("Move", w.Undo().GetUndoLabel().utf8());
    EXPECT_FALSE(w.Undo().IsUndoMarkOpen());
    EXPECT_FALSE(w.Controller().IsDoDrag());
    // The dropped block is the selection, its first cell current.
    EXPECT_EQ(5, AS_GlobalCellIteratorObservable.GetTopFrame());
    EXPECT_EQ(6, AS_GlobalCellIteratorObservable.GetBottomFrame());
    EXPECT_EQ(5, w.Grid().currentFrame());
    EXPECT_TRUE(w.Grid().isSelected(6, 0));
    EXPECT_FALSE(w.Grid().isSelected(0, 0));
    // One undo puts both halves back.
    w.Undo().Undo();
    EXPECT_EQ("a b c d . . . ", Cells(*w.sheet.levels[0], 7));
}

// Cells dragged from the grid onto the light-table strip put the selection's drawings on the light table,
// change no cell and leave no undo entry; the same bytes offered when no grid drag runs are refused.
TEST(DopeSheetDragDropTest, CellsDraggedOntoTheLightTableStripAddTheSelectionAndChangeNoCell)
{
    DS_StaticLightTableControl control;
    Window w(1);
    Sheet::SetCells(*w.sheet.levels[0], "a b c d");
    w.Refresh();
    w.view->SetLightTableCtrl(&control);
    ASSERT_NE(w.Controller().GetLightTable(), nullptr);
    DS_SLTListBox& strip = *w.Controller().GetLightTable();
    EXPECT_EQ(strip.maximumHeight(), strip.horizontalScrollBar()->sizeHint().height() + 114);
    std::size_t const entries = w.Undo().GetUndoCount();
    DragPlan plan;
    plan.points = {QPoint(20, 40), QPoint(30, 40)};
    w.DragSelection(0, 0, 2, plan, strip.viewport());

    ASSERT_EQ(4u, plan.seen.size());
    EXPECT_TRUE(plan.seen.back().accepted);
    EXPECT_EQ(Qt::LinkAction, plan.seen.back().action);
    ASSERT_EQ(3, strip.count());
    EXPECT_EQ(3u, control.GetElements().size());
    EXPECT_EQ(QStringLiteral("L0-c"), strip.Tile(2)->GetElement()->GetName().ToQString());
    EXPECT_EQ("a b c d ", Cells(*w.sheet.levels[0], 4));
    EXPECT_EQ(entries, w.Undo().GetUndoCount());
    EXPECT_FALSE(w.Undo().IsUndoMarkOpen());
    EXPECT_FALSE(w.Controller().IsDoDrag());

    // A level or template dragged from elsewhere carries the same kind of payload: refused, nothing added.
    ASSERT_FALSE(plan.payload.isEmpty());
    QMimeData again;
    again.setData(DD_QtDragSource::MimeType(), plan.payload);
    DragPlan other;
    other.points = {QPoint(20, 40), QPoint(30, 40)};
    RunPlan(*strip.viewport(), again, other, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    EXPECT_FALSE(other.seen.back().accepted);
    EXPECT_EQ(3, strip.count());

    // The light table going away takes the tiles with it.
    w.view->SetLightTableCtrl(nullptr);
    EXPECT_EQ(0, strip.count());
}

TEST(DopeSheetDragDropTest, AnInsertingMoveClosesTheGapAndLandsThatMuchHigher)
{
    Window w(1);
    Sheet::SetCells(*w.sheet.levels[0], "a b c d");
    w.Refresh();
    HeldKeys const shift(Qt::ShiftModifier);
    DragPlan plan;
    plan.points = {w.CellPoint(2, 0), w.CellPoint(4, 0)};
    w.DragSelection(0, 0, 1, plan);
    ASSERT_EQ(4u, plan.seen.size());
    EXPECT_EQ(Qt::MoveAction, plan.seen.back().action);
    EXPECT_EQ("c d a b . ", Cells(*w.sheet.levels[0], 5));
    EXPECT_EQ("Move", w.Undo().GetUndoLabel().utf8());
    EXPECT_EQ(2, AS_GlobalCellIteratorObservable.GetTopFrame());
    w.Undo().Undo();
    EXPECT_EQ("a b c d . ", Cells(*w.sheet.levels[0], 5));
}

TEST(DopeSheetDragDropTest, ACancelledDragLeavesNoUndoEntry)
{
    Window w(1);
    Sheet::SetCells(*w.sheet.levels[0], "a b c d");
    w.Refresh();
    std::size_t const entries = w.Undo().GetUndoCount();
    DragPlan plan;
    plan.points = {w.CellPoint(5, 0)};
    plan.drop = false;
    w.DragSelection(0, 0, 1, plan);
    EXPECT_EQ(entries, w.Undo().GetUndoCount());
    EXPECT_FALSE(w.Undo().IsUndoMarkOpen());
    EXPECT_EQ("a b c d ", Cells(*w.sheet.levels[0], 4));
    // Leaving stops the auto-scroll and hides the marker.
    EXPECT_FALSE(w.Grid().IsAutoScrollRunning());
    EXPECT_FALSE(w.Grid().IsDropMarkerShown());
}

TEST(DopeSheetDragDropTest, CellsOnTheirOwnSelectionAreRefusedUnlessAtAColumnsLeftEdge)
{
    Window w(2);
    Sheet::SetCells(*w.sheet.levels[0], "a b c d");
    w.Refresh();
    DragPlan plan;
    // Inside the selection; then the same cell within 10 pixels of its left edge; then off the selection.
    plan.points = {w.CellPoint(1, 0, 30), w.CellPoint(1, 0, 4), w.CellPoint(3, 1, 30)};
    plan.drop = false;
    w.DragSelection(0, 0, 1, plan);
    ASSERT_EQ(4u, plan.seen.size());
    EXPECT_FALSE(plan.seen[1].accepted);
    EXPECT_TRUE(plan.seen[2].accepted);
    EXPECT_TRUE(plan.seen[2].newLevel);
    // The new-level marker is a 2-pixel line at the column's right edge.
    QRect const cell = w.Grid().frameCellGeometry(1, 0);
    EXPECT_EQ(cell.left() + cell.width(), plan.seen[2].marker.left());
    EXPECT_EQ(2, plan.seen[2].marker.right() - plan.seen[2].marker.left());
    EXPECT_TRUE(plan.seen[3].accepted);
    EXPECT_FALSE(plan.seen[3].newLevel);
    // Elsewhere the marker is a 4-pixel band along the top of the drop frame.
    QRect const target = w.Grid().frameCellGeometry(3, 1);
    EXPECT_EQ(target.top() - 2, plan.seen[3].marker.top());
    EXPECT_EQ(target.top() + 2, plan.seen[3].marker.bottom());
    EXPECT_EQ(target.left(), plan.seen[3].marker.left());
}

// A payload of one vector level written by another instance of the program, offering every action.
QByteArray LevelPayload(int writeMode)
{
    DD_DropMode offered;
    offered.m_copy = offered.m_move = offered.m_link = true;
    offered.m_writeMode = writeMode;
    auto* descriptors = new DD_DragLevelDescriptorList;
    auto* descriptor = new DD_DragVectorLevelDescriptor(1, true, false);
    descriptor->AddSequence(0, 1);
    descriptors->AddObjectDescriptor(descriptor, true);
    auto* levels = new DD_DragLevelList(UT_String("Walk"), AS_DopeSheetId(77));
    levels->AddLevel(new DD_DragLevel, true);
    DD_DragObject const object(levels, descriptors, nullptr);
    return DD_DragPayload::Write(offered, object, VS_Vector(), VS_Vector(), UT_Id(5));
}

TEST(DopeSheetDragDropTest, AMergingPayloadIsRefusedEverywhere)
{
    Window w(2);
    Sheet::SetCells(*w.sheet.levels[0], "a b c d");
    w.Refresh();
    std::size_t const entries = w.Undo().GetUndoCount();
    QMimeData data;
    data.setData(DD_QtDragSource::MimeType(), LevelPayload(DD_DropMode::eMerge));
    DragPlan plan;
    plan.grid = &w.Grid();
    int const past = w.Grid().frameCellGeometry(0, 1).right() + 30;
    plan.points = {w.CellPoint(0, 0), w.CellPoint(2, 1, 4), w.CellPoint(3, 1),
                   QPoint(past, w.CellPoint(1, 0).y())};
    RunPlan(*w.Grid().viewport(), data, plan, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    for (std::size_t step = 1; step < plan.seen.size(); ++step)
        EXPECT_FALSE(plan.seen[step].accepted) << step;
    EXPECT_EQ(entries, w.Undo().GetUndoCount());
    EXPECT_FALSE(w.Undo().IsUndoMarkOpen());
}

TEST(DopeSheetDragDropTest, AutoScrollRunsEvery100msNearAnEdgeAndStopsWhenTheDragLeaves)
{
    Window w(1);
    w.Grid().setNumFrames(400);
    w.Refresh();
    QWidget* const viewport = w.Grid().viewport();
    QMimeData data;
    data.setData(DD_QtDragSource::MimeType(), LevelPayload(DD_DropMode::eOverwrite));
    QPoint const nearBottom(30, viewport->height() - 4);
    QCursor::setPos(viewport->mapToGlobal(nearBottom));
    Qt::DropActions const actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(nearBottom, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(w.Grid().IsAutoScrollRunning());
    int const before = w.Grid().contentsY();
    QElapsedTimer scrolling;
    scrolling.start();
    QTest::qWait(450);
    // A loaded machine may run the timer's first tick late: wait for it rather than for a fixed time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.Grid().contentsY() > before; }, 10000));
    int const after = w.Grid().contentsY();
    qint64 const ticks = scrolling.elapsed() / 100 + 1;
    EXPECT_GT(after, before);
    // Roughly one row per tick of the time that really passed: far fewer than the rows a busy-looping
    // scroll would pass.
    EXPECT_LE(after - before, std::max<qint64>(6, ticks + 1) * w.Grid().rowHeight(0));
    QDragLeaveEvent leave;
    QApplication::sendEvent(viewport, &leave);
    EXPECT_FALSE(w.Grid().IsAutoScrollRunning());
    int const stopped = w.Grid().contentsY();
    QTest::qWait(250);
    EXPECT_EQ(stopped, w.Grid().contentsY());
}

TEST(DopeSheetDragDropTest, SystemFilesAreImportedOneLoopTurnAfterTheDropReturns)
{
    // The program's image readers, which decide which dropped files are taken.
    BM_System::InstallDefault();
    Window w(1);
    Sheet::SetCells(*w.sheet.levels[0], "a b");
    w.Refresh();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString const image = folder.filePath(QStringLiteral("tree.png"));
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(image));
    std::size_t const entries = w.Undo().GetUndoCount();

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(image)});
    DragPlan plan;
    plan.grid = &w.Grid();
    int const past = w.Grid().frameCellGeometry(0, 0).right() + 30;
    plan.points = {QPoint(past, w.CellPoint(1, 0).y())};
    RunPlan(*w.Grid().viewport(), data, plan, Qt::CopyAction);
    for (Seen const& seen : plan.seen)
        EXPECT_TRUE(seen.accepted);
    EXPECT_TRUE(plan.seen.back().newLevel);
    EXPECT_EQ(Qt::CopyAction, plan.seen.back().action);
    // The drop has returned to the platform with the import still to come, its undo mark open for it.
    EXPECT_EQ(entries, w.Undo().GetUndoCount());
    EXPECT_TRUE(w.Undo().IsUndoMarkOpen());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.Undo().IsUndoMarkOpen(); }, 10000));
    // The import ran from the event loop and closed the mark: the importer this program links takes no
    // system files yet, so nothing was recorded.
    EXPECT_FALSE(w.Undo().IsUndoMarkOpen());
    EXPECT_EQ(entries, w.Undo().GetUndoCount());
    EXPECT_EQ("a b ", Cells(*w.sheet.levels[0], 2));
}

} // namespace drag_drop_test
