// The exposure sheet's cell and exposure operations on a real scene: where new cells go, which renames run,
// what a page column removes, locking, and the exposure changes.
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "AS_PageLevelObj.h"
#include "CDopeSheetObj.h"
#include "CDopeSheetView.h"
#include "DD_DropMode.h"
#include "DS_DopeSheetViewImpl.h"
#include "OperationsFixture.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

namespace CellOperationsTest
{

using operations_test::AnsweringDialogs;
using operations_test::SheetWindow;
using sheet_test::Sheet;

// The drawing names of a level from frame 0, "." for an empty cell.
std::string Cells(AS_DrawingLevelObj const& level, int frames)
{
    std::string text;
    for (int frame = 0; frame < frames; ++frame)
    {
        AS_DopeSheetDrawingObj* const drawing = level.GetDrawing(frame);
        text += (frame ? " " : "") + (drawing ? drawing->GetNameSuffix().utf8() : std::string("."));
    }
    return text;
}

DD_DropMode Insertion()
{
    DD_DropMode mode;
    mode.m_writeMode = DD_DropMode::eInsert;
    mode.m_reverseMode = 0;
    return mode;
}

class CellOperations : public ::testing::Test
{
protected:
    CellOperations() : w(2), dialogs(w.Answering()) {}
    AS_DrawingLevelObj& L0() const { return *w.sheet.levels[0]; }

    SheetWindow w;
    AnsweringDialogs& dialogs;
};

TEST_F(CellOperations, NumberedCellsGoBelowTheCurrentCellOrAtIt)
{
    Sheet::SetCells(L0(), "a a a a a a a a a a k l");
    w.sheet.Select(0, 10, 10);
    w.Controller().DopeSheetCreateNamedCell(Insertion(), 3, false);
    EXPECT_EQ(w.TopLabel(), "Create Numbered Cell");
    ASSERT_EQ(L0().GetDrawing(10)->GetNameSuffix().utf8(), "k");
    // Three new drawings from frame 11, each on its own cell; what stood there moves down.
    std::set<std::string> made;
    for (int frame = 11; frame <= 13; ++frame)
    {
        ASSERT_NE(L0().GetDrawing(frame), nullptr) << frame;
        made.insert(L0().GetDrawing(frame)->GetNameSuffix().utf8());
    }
    EXPECT_EQ(made.size(), 3u);
    EXPECT_EQ(made.count("k") + made.count("l") + made.count("a"), 0u);
    EXPECT_EQ(L0().GetDrawing(14)->GetNameSuffix().utf8(), "l");

    // Before: at the current cell.
    ASSERT_TRUE(w.Undo().Undo());
    w.sheet.Select(0, 10, 10);
    w.Controller().DopeSheetCreateNamedCell(Insertion(), 1, true);
    EXPECT_EQ(L0().GetDrawing(11)->GetNameSuffix().utf8(), "k");
}

TEST_F(CellOperations, RenamingACellTypedInTheGridRunsOnlyForAnotherName)
{
    struct Case
    {
        char const* cells;
        char const* typed;
        bool runs;
    };
    for (Case const c : {Case{"a", "", false}, Case{"a", "A", false}, Case{"a", "a", false},
                         Case{"a", "b", true}, Case{".", "", false}, Case{".", "c", true}})
    {
        w.Undo().ClearAll();
        Sheet::SetCells(L0(), c.cells);
        w.sheet.Select(0, 0, 0);
        w.Controller().RenameCell(UT_String(c.typed), false);
        EXPECT_EQ(w.Undo().GetUndoCount(), c.runs ? 1u : 0u) << c.cells << " -> '" << c.typed << "'";
        if (c.runs)
        {
            EXPECT_EQ(w.TopLabel(), "Change Label");
            EXPECT_EQ(Cells(L0(), 1), c.typed);
            ASSERT_TRUE(w.Undo().Undo());
        }
        EXPECT_EQ(Cells(L0(), 1), c.cells);
    }
}

TEST_F(CellOperations, RenamingADrawingToATakenNameShowsTheOldNameAndChangesNothing)
{
    Sheet::SetCells(L0(), "a a b");
    w.sheet.Select(0, 0, 0);
    dialogs.drawingName = "b";
    w.Controller().DopeSheetRenameCell();
    EXPECT_EQ(dialogs.asked, 1);
    EXPECT_EQ(w.TakeMessages(),
              std::vector<std::string>{"Cannot rename drawing a. A drawing with the same name "
                                       "already exists. Specify a different name.\n[E1067]"});
    EXPECT_EQ(w.Undo().GetUndoCount(), 0u);
    EXPECT_EQ(Cells(L0(), 3), "a a b");

    // The same name runs nothing; a case change is looked up like any other name, and the level finds the
    // drawing it already holds.
    dialogs.drawingName = "a";
    w.Controller().DopeSheetRenameCell();
    EXPECT_EQ(w.Undo().GetUndoCount(), 0u);
    EXPECT_TRUE(w.TakeMessages().empty());
    dialogs.drawingName = "c";
    w.Controller().DopeSheetRenameCell();
    EXPECT_EQ(w.TopLabel(), "Rename Drawing");
    EXPECT_EQ(Cells(L0(), 3), "c c b");
    EXPECT_TRUE(w.TakeMessages().empty());

    // A declined dialog changes nothing.
    dialogs.accept = false;
    w.Controller().DopeSheetRenameCell();
    EXPECT_EQ(w.Undo().GetUndoCount(), 1u);
}

TEST_F(CellOperations, LockingTwiceGivesTheDrawingsBackWithTwoEntries)
{
    Sheet::SetCells(L0(), "a b");
    w.sheet.Select(0, 0, 1);
    w.Controller().LockDrawing();
    EXPECT_EQ(w.TopLabel(), "L&ock Drawing");
    EXPECT_TRUE(L0().GetDrawing(0)->IsDrawingLocked());
    EXPECT_TRUE(L0().GetDrawing(1)->IsDrawingLocked());
    w.Controller().LockDrawing();
    EXPECT_EQ(w.TopLabel(), "UnL&ock Drawing");
    EXPECT_EQ(w.Undo().GetUndoCount(), 2u);
    EXPECT_FALSE(L0().GetDrawing(0)->IsDrawingLocked());
    EXPECT_FALSE(L0().GetDrawing(1)->IsDrawingLocked());

    // Mixed states are no common state: nothing runs.
    L0().GetDrawing(0)->LockDrawing(true);
    w.Controller().LockDrawing();
    EXPECT_EQ(w.Undo().GetUndoCount(), 2u);
}

TEST_F(CellOperations, DeletingCellsClosesTheGapUnderTheConfiguredLabel)
{
    Sheet::SetCells(L0(), "a b c");
    w.sheet.Select(0, 1, 1);
    w.view->OnClear();
    EXPECT_EQ(w.TopLabel(), "&Delete Cell");
    EXPECT_EQ(Cells(L0(), 3), "a c .");
}

TEST_F(CellOperations, ExposureChanges)
{
    // One frame less of a one-frame exposure does nothing; of a longer one it shortens it.
    Sheet::SetCells(L0(), "a b b c");
    w.sheet.Select(0, 0, 0);
    w.Controller().RemoveExposure();
    EXPECT_EQ(w.Undo().GetUndoCount(), 0u);
    w.sheet.Select(0, 1, 1);
    w.Controller().RemoveExposure();
    EXPECT_EQ(w.TopLabel(), "Remove Exposure");
    EXPECT_EQ(Cells(L0(), 4), "a b c .");
    w.Controller().AddExposure();
    EXPECT_EQ(Cells(L0(), 4), "a b b c");

    // Set to 3 frames.
    w.sheet.Select(0, 0, 0);
    w.Controller().DopeSheetAddExposure(3);
    EXPECT_EQ(w.TopLabel(), "Change Exposure");
    EXPECT_EQ(Cells(L0(), 6), "a a a b b c");
    // Asked: the dialog starts at the current length.
    dialogs.frames = 1;
    w.Controller().DopeSheetAddExposure(-1);
    EXPECT_EQ(dialogs.presetFrames, 3);
    EXPECT_EQ(Cells(L0(), 4), "a b b c");
}

TEST_F(CellOperations, ExtendingBelowARunAsksNothingOnOneCellItAsksTheLastFrame)
{
    Sheet::SetCells(L0(), "a a b");
    // An empty cell below the run: extended down to it without a question.
    w.sheet.Select(0, 5, 5);
    w.Controller().SetExposureTo();
    EXPECT_EQ(dialogs.asked, 0);
    EXPECT_EQ(w.TopLabel(), "Change Exposure");
    EXPECT_EQ(Cells(L0(), 7), "a a b b b b .");

    // One cell of a run: the dialog opens at the cell's frame + 1 (counted from 1), the run's first frame.
    ASSERT_TRUE(w.Undo().Undo());
    w.sheet.Select(0, 1, 1);
    dialogs.extendTo = 4;
    w.Controller().SetExposureTo();
    EXPECT_EQ(dialogs.asked, 1);
    EXPECT_EQ(dialogs.presetFrames, 2);
    EXPECT_EQ(dialogs.firstFrame, 0);
    EXPECT_EQ(Cells(L0(), 5), "a a a a b");

    // A column empty up to frame 0 does nothing.
    w.sheet.Select(1, 3, 3);
    std::size_t const entries = w.Undo().GetUndoCount();
    w.Controller().SetExposureTo();
    EXPECT_EQ(w.Undo().GetUndoCount(), entries);
}

TEST_F(CellOperations, DraggingTheEndOfAnExposure)
{
    Sheet::SetCells(L0(), "a a b");
    w.sheet.Select(0, 0, 0);
    // To the present length: nothing; above the start: one frame.
    w.Controller().DragExposureCallBack(0, 1, 0, 1);
    EXPECT_EQ(w.Undo().GetUndoCount(), 0u);
    w.Controller().DragExposureCallBack(0, 1, 0, 3);
    EXPECT_EQ(Cells(L0(), 5), "a a a a b");
    ASSERT_TRUE(w.Undo().Undo());
    w.sheet.Select(0, 0, 0);
    w.Controller().DragExposureCallBack(0, 0, 0, -4);
    EXPECT_EQ(Cells(L0(), 3), "a b .");
}

TEST_F(CellOperations, DeletingOnAPageColumnRemovesPages)
{
    AS_DopeSheetLevelObj* const pages =
        AS_PageLevelObj::BuildLevel(UT_String("Pages"), w.sheet.scene->GetNextLevelId());
    w.sheet.scene->AddLevel(pages, false);
    AS_SPCompositionOrder* const order = w.sheet.scene->GetSPCompositionOrder();
    order->ChangeParent(order->GetIdxFromLevelId(pages->GetLevelId()), -1);
    int const column = order->GetVisIdxFromLevelId(AS_COVisIdx::eExposureGroup, pages->GetLevelId()).m_index;
    ASSERT_GE(column, 0);
    w.sheet.Select(column, 0, 0);
    w.Controller().DopeSheetCreateCellAndDrawing(Insertion(), 1, true);
    EXPECT_EQ(w.TopLabel(), "Create Page");
    w.sheet.Select(column, 0, 0);
    w.view->OnClear();
    EXPECT_EQ(w.TopLabel(), "Remove Page");
    EXPECT_EQ(w.Undo().GetUndoCount(), 2u);
}

} // namespace CellOperationsTest
