// Dragging bars in the bound list of a real project: the ghosts while the mouse moves, the clamps at the
// scene's ends, and on release the level's cells and keys moved by the commands, as one undo step that
// undoes and redoes whole.

#include "AS_CameraLevelObj.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_PegLevelBase.h"
#include "TL_Layer.h"
#include "TimelineSceneFixture.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using timeline_test::Scene;

// The level's drawing names from frame 0 up to a count, "." for an empty cell.
std::string Cells(AS_DrawingLevelObj const& level, int count)
{
    std::string out;
    for (int frame = 0; frame < count; ++frame)
    {
        AS_DopeSheetDrawingObj const* drawing = level.GetDrawing(frame);
        if (!out.empty())
            out += ' ';
        // A drawing's name carries its level's name before a dash.
        std::string const name = drawing != nullptr ? drawing->GetName().utf8() : std::string(".");
        out += name.substr(name.rfind('-') + 1);
    }
    return out;
}

TL_Selection WholeLayer(int row)
{
    TL_Selection selection;
    selection.AddLayer(row);
    selection.SetCurrentSelectedLayer(row);
    return selection;
}

UT_UndoRedoManager& Undo(Scene& scene)
{
    return *scene.project->GetUndoRedoManager();
}

} // namespace

TEST(TL_BarDrag, AVectorBarMovedLaterGetsEmptyCellsFirstAndItsKeysFollowInOneStep)
{
    Scene scene(1);
    AS_DrawingLevelObj& level = *scene.levels[0];
    Scene::SetCells(level, "A A B B");
    auto* peg = dynamic_cast<AS_PegLevelBase*>(&level);
    ASSERT_NE(peg, nullptr);
    peg->SetKeyframeDuration(4);
    peg->SetFirstkeyframe(0);
    scene.Connect();
    scene.list.SetSelection(WholeLayer(0));
    ASSERT_TRUE(scene.list.CanDragSelectionBars(PL_Keyboard::Flags()));
    std::size_t const before = Undo(scene).GetUndoCount();

    // Grabbed at frame 1 of a bar starting at 0, released at frame 6: five frames later.
    scene.list.DragSelectionBars(1, 6, PL_Keyboard::Flags());
    EXPECT_EQ(scene.list.GetLayer(0)->GetGhostStart(), 5);
    EXPECT_EQ(Cells(level, 9), "A A B B . . . . .") << "a drag changes nothing but the ghost";
    scene.list.DropSelectionBars(1, 6, PL_Keyboard::Flags());

    EXPECT_EQ(Cells(level, 9), ". . . . . A A B B");
    EXPECT_EQ(peg->GetFirstKeyframe(), 5);
    EXPECT_EQ(peg->GetKeyframeDuration(), 4);
    EXPECT_EQ(scene.list.GetLayer(0)->GetGhostLength(), 0) << "the drop takes the ghost away";
    ASSERT_EQ(Undo(scene).GetUndoCount(), before + 1);
    EXPECT_EQ(Undo(scene).GetUndoLabel().utf8(), "Change the Start Frame");

    ASSERT_TRUE(Undo(scene).Undo());
    EXPECT_EQ(Cells(level, 9), "A A B B . . . . .");
    EXPECT_EQ(peg->GetFirstKeyframe(), 0);
    ASSERT_TRUE(Undo(scene).Redo());
    EXPECT_EQ(Cells(level, 9), ". . . . . A A B B");
    EXPECT_EQ(peg->GetFirstKeyframe(), 5);
}

TEST(TL_BarDrag, ABarMovedEarlierLosesItsFirstFramesAndTheDragStopsAtFrameZero)
{
    Scene scene(1);
    AS_DrawingLevelObj& level = *scene.levels[0];
    Scene::SetCells(level, ". . . . . . A A B");
    scene.Connect();
    ASSERT_EQ(scene.list.GetLayer(0)->GetTrack().GetStartFrame(), 6);
    scene.list.SetSelection(WholeLayer(0));

    // Grabbed 1 frame into the bar and pulled to frame -20: the bar stops with its start at 0.
    scene.list.DragSelectionBars(1, -20, PL_Keyboard::Flags());
    EXPECT_EQ(scene.list.GetLayer(0)->GetGhostStart(), 0);
    scene.list.DropSelectionBars(1, -20, PL_Keyboard::Flags());
    EXPECT_EQ(Cells(level, 4), "A A B .");
    ASSERT_TRUE(Undo(scene).Undo());
    EXPECT_EQ(Cells(level, 9), ". . . . . . A A B");
}

TEST(TL_BarDrag, TheDragStopsWithTheBarsEndAtTheLastFrame)
{
    Scene scene(1);
    AS_DrawingLevelObj& level = *scene.levels[0];
    Scene::SetCells(level, "A A B");
    scene.Connect();
    scene.list.SetSelection(WholeLayer(0));
    scene.list.DragSelectionBars(0, 20000, PL_Keyboard::Flags());
    EXPECT_EQ(scene.list.GetLayer(0)->GetGhostStart(), 16000 - 3);
    scene.list.DropSelectionBars(0, 20000, PL_Keyboard::Flags());
    EXPECT_EQ(level.FirstFrame(), 16000 - 3);
    EXPECT_EQ(level.Range(), 3);
}

TEST(TL_BarDrag, SeveralLayersMoveTogetherAndCellRangesStayWhereTheyAre)
{
    Scene scene(3);
    Scene::SetCells(*scene.levels[0], "A A");
    Scene::SetCells(*scene.levels[1], ". . B B");
    Scene::SetCells(*scene.levels[2], "C C C");
    scene.Connect();
    TL_Selection selection;
    selection.AddLayer(0);
    selection.AddLayer(1);
    // The third layer has a range of cells selected: such a selection travels as a payload instead.
    selection.AddLayer(2, TL_CellsSelection(0, 2));
    selection.SetCurrentSelectedLayer(0);
    scene.list.SetSelection(selection);
    std::size_t const before = Undo(scene).GetUndoCount();
    scene.list.DropSelectionBars(0, 3, PL_Keyboard::Flags());
    EXPECT_EQ(Cells(*scene.levels[0], 7), ". . . A A . .");
    EXPECT_EQ(Cells(*scene.levels[1], 7), ". . . . . B B");
    EXPECT_EQ(Cells(*scene.levels[2], 7), "C C C . . . .");
    EXPECT_EQ(Undo(scene).GetUndoCount(), before + 1) << "both moves are one step";
    ASSERT_TRUE(Undo(scene).Undo());
    EXPECT_EQ(Cells(*scene.levels[0], 4), "A A . .");
    EXPECT_EQ(Cells(*scene.levels[1], 4), ". . B B");
}

TEST(TL_BarDrag, OnlyCellRangesSelectedLeaveOneStepThatChangesNothing)
{
    Scene scene(1);
    AS_DrawingLevelObj& level = *scene.levels[0];
    Scene::SetCells(level, "A A B");
    scene.Connect();
    TL_Selection selection;
    selection.AddLayer(0, TL_CellsSelection(1, 2));
    selection.SetCurrentSelectedLayer(0);
    scene.list.SetSelection(selection);
    std::size_t const before = Undo(scene).GetUndoCount();
    scene.list.DropSelectionBars(0, 5, PL_Keyboard::Flags());
    EXPECT_EQ(Cells(level, 4), "A A B .");
    EXPECT_EQ(Undo(scene).GetUndoCount(), before + 1);
    EXPECT_EQ(Undo(scene).GetUndoLabel().utf8(), "Change the Start Frame");
}

TEST(TL_BarDrag, NothingSelectedCannotBeDragged)
{
    Scene scene(1);
    scene.Connect();
    scene.list.SetSelection(TL_Selection());
    EXPECT_FALSE(scene.list.CanDragSelectionBars(PL_Keyboard::Flags()));
}

TEST(TL_BarDrag, ACameraBarStretchedFromItsEndTakesTheNewLengthAndNeverGoesUnderTwoFrames)
{
    Scene scene(1);
    auto* camera =
        AS_CameraLevelObj::BuildCamera(UT_String("Cam"), scene.scene->GetNextLevelId(), 10, 640, 480);
    scene.scene->AddLevel(camera, false);
    AS_SPCompositionOrder* const order = scene.Order();
    order->ChangeParent(order->GetIdxFromLevelId(camera->GetLevelId()), -1);
    scene.Connect();
    int const row = scene.list.GetRowOfInternalIndex(scene.IndexOf(camera));
    ASSERT_NE(row, -1);
    TL_Layer* layer = scene.list.GetLayer(row);
    ASSERT_TRUE(layer->CanStretchBarFromEnd());
    int const start = layer->GetTrack().GetStartFrame();
    int const before = camera->GetStoredRange();
    scene.list.SetSelection(WholeLayer(row));
    ASSERT_TRUE(scene.list.CanStretchSelectionFromEnd());

    scene.list.DragStretchSelectionFromEnd(start + 14, PL_Keyboard::Flags(), false);
    EXPECT_EQ(layer->GetGhostLength(), 15);
    scene.list.DropStretchSelectionFromEnd(start + 14, PL_Keyboard::Flags(), false);
    EXPECT_EQ(camera->GetStoredRange(), 15);
    EXPECT_EQ(Undo(scene).GetUndoLabel().utf8(), "Change Duration");
    ASSERT_TRUE(Undo(scene).Undo());
    EXPECT_EQ(camera->GetStoredRange(), before);
    ASSERT_TRUE(Undo(scene).Redo());
    EXPECT_EQ(camera->GetStoredRange(), 15);

    // Pulled back before its start, the bar keeps its two shortest frames.
    scene.Rebuild();
    scene.list.SetSelection(WholeLayer(row));
    scene.list.DragStretchSelectionFromEnd(start - 5, PL_Keyboard::Flags(), false);
    EXPECT_EQ(scene.list.GetLayer(row)->GetGhostLength(), 2);
    scene.list.DropStretchSelectionFromEnd(start - 5, PL_Keyboard::Flags(), false);
    EXPECT_EQ(camera->GetStoredRange(), 2);
}
