// The drawing thumbnails: the cache's stamps, the queue of cells to redraw and the controller's drawing step,
// on real vector drawings rendered by the software renderer.
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CDopeSheetView.h"
#include "CThumbnailDrawingMgr.h"
#include "DS_DopeSheetGrid.h"
#include "DS_RefreshThumbSys.h"
#include "GR_DrawingObj.h"
#include "SheetFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace thumbnail_test
{

using sheet_test::Sheet;

// A level with drawing "d" held on frames 8 to 14 and "e" on 15, each with an empty vector drawing.
struct HeldRun
{
    HeldRun() : sheet(1), view(std::make_unique<CDopeSheetView>(nullptr))
    {
        Sheet::SetCells(*Level(), ". . . . . . . . d d d d d d d e");
        for (int frame : {8, 15})
            Level()->GetDrawing(frame)->CreateDrawing();
        Controller().DopeSheetShowBmp(true);
    }
    AS_DrawingLevelObj* Level() const { return sheet.levels[0]; }
    DS_DopeSheetViewImpl& Controller() const { return *view->GetController(); }
    CThumbnailDrawingMgr& Thumbnails() const { return *Controller().GetThumbnailManager(); }
    DS_RefreshThumbSys& Queue() const { return Controller().GetRefreshQueue(); }
    AS_DopeSheetId SceneId() const { return sheet.scene->GetDopeSheetId(); }
    Sheet sheet;
    std::unique_ptr<CDopeSheetView> view;
};

TEST(ThumbnailTest, StampsTellWhenAPictureIsOutOfDate)
{
    HeldRun run;
    AS_DopeSheetDrawingObj* const drawing = run.Level()->GetDrawing(8);
    DopeSheetLevelId const level = run.Level()->GetCommonLevelId();
    EXPECT_TRUE(run.Thumbnails().IsSynchronizedThumbnail(run.SceneId(), level, drawing)) << "never rendered";
    QPixmap const picture = run.Thumbnails().UpdateThumbnail(run.SceneId(), level, drawing, nullptr);
    EXPECT_EQ(QSize(50, 50), picture.size());
    EXPECT_TRUE(run.Thumbnails().IsSynchronizedThumbnail(run.SceneId(), level, drawing));
    run.Thumbnails().UnSynchronizeThumbnail(run.SceneId(), level, drawing);
    EXPECT_FALSE(run.Thumbnails().IsSynchronizedThumbnail(run.SceneId(), level, drawing));
    run.Thumbnails().UpdateThumbnail(run.SceneId(), level, drawing, nullptr);
    EXPECT_TRUE(run.Thumbnails().IsSynchronizedThumbnail(run.SceneId(), level, drawing));
    drawing->GetDrawingObj()->UpdateModificationFlags();
    EXPECT_FALSE(run.Thumbnails().IsSynchronizedThumbnail(run.SceneId(), level, drawing))
        << "the drawing changed";
}

TEST(ThumbnailTest, DrawingOneFrameOfARunServesTheWholeRun)
{
    HeldRun run;
    AS_DopeSheetDrawingObj* const drawing = run.Level()->GetDrawing(10);
    DopeSheetLevelId const id = run.Level()->GetLevelId();
    run.Thumbnails().UpdateThumbnail(run.SceneId(), run.Level()->GetCommonLevelId(), drawing, nullptr);
    drawing->GetDrawingObj()->UpdateModificationFlags();
    for (int frame = 6; frame <= 15; ++frame)
        run.Queue().UpdateCurrent(id, frame, false, false);
    run.Controller().UpdateCurrentThumbnail(0, 10, false);
    for (ColRow const& cell : run.Queue().Queue())
        EXPECT_TRUE(cell.m_frame < 8 || cell.m_frame > 14) << cell.m_frame << " is still queued";
    EXPECT_EQ(3u, run.Queue().Queue().size()) << "frames 6, 7 and 15 stay";
    for (int frame = 8; frame <= 14; ++frame)
        EXPECT_EQ(1, run.Queue().State(id, frame)) << frame;
    EXPECT_TRUE(
        run.Thumbnails().IsSynchronizedThumbnail(run.SceneId(), run.Level()->GetCommonLevelId(), drawing));
}

TEST(ThumbnailTest, OnlyVectorDrawingsNeedingAPictureEnterTheQueue)
{
    HeldRun run;
    AS_CellIterator cells(AS_GlobalCellIteratorObservable);
    AS_COVisIdx const column(AS_COVisIdx::eExposureGroup, 0);
    DopeSheetLevelId const id = run.Level()->GetLevelId();
    for (int frame : {3, 9})
        run.Queue().UpdateGlobal(id, frame, false);
    run.Controller().AddToRefreshListTail(column, 3, cells, 1, CM_ColorId_t());
    EXPECT_TRUE(run.Queue().Queue().empty()) << "an empty cell was queued";
    run.Controller().AddToRefreshListTail(column, 10, cells, 1, CM_ColorId_t());
    EXPECT_TRUE(run.Queue().Queue().empty()) << "a cell never drawn is drawn when it is shown, not queued";
    run.Controller().AddToRefreshListTail(column, 9, cells, 1, CM_ColorId_t());
    ASSERT_EQ(1u, run.Queue().Queue().size());
    EXPECT_EQ(9, run.Queue().Queue().front().m_frame);
}

TEST(ThumbnailTest, AGoneLevelsEntriesAreDroppedWithoutDrawing)
{
    HeldRun run;
    DopeSheetLevelId const gone(999);
    run.Queue().UpdateCurrent(gone, 2, false, false);
    run.Queue().UpdateCurrent(gone, 3, false, false);
    std::size_t const pictures = run.Thumbnails().Count();
    run.Controller().UpdateRandomThumbnail();
    EXPECT_TRUE(run.Queue().Queue().empty());
    EXPECT_EQ(pictures, run.Thumbnails().Count());
}

TEST(ThumbnailTest, TheQueueKeepsItsFlags)
{
    DS_RefreshThumbSys queue;
    DopeSheetLevelId const level(4);
    queue.UpdateCurrent(level, 1, true, false);
    EXPECT_TRUE(queue.Queue().empty()) << "an unknown cell skipped";
    queue.UpdateGlobal(level, 1, true);
    queue.UpdateCurrent(level, 1, true, false);
    EXPECT_TRUE(queue.Queue().empty()) << "an up-to-date cell skipped";
    queue.UpdateCurrent(level, 1, false, true);
    queue.UpdateGlobal(level, 2, false);
    queue.UpdateCurrent(level, 2, false, true);
    ASSERT_EQ(2u, queue.Queue().size());
    EXPECT_EQ(2, queue.Queue().front().m_frame) << "put at the front";
    queue.ResetCurrent();
    EXPECT_TRUE(queue.Queue().empty());
    EXPECT_EQ(0, queue.State(level, 1));
    queue.MakeAllunSynchCurrent();
    EXPECT_EQ(2u, queue.Queue().size());
    queue.RemoveCurrent(level, 1);
    EXPECT_EQ(1u, queue.Queue().size());
    EXPECT_EQ(1, queue.State(level, 1));
}

} // namespace thumbnail_test
