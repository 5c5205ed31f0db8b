// Clearing, removing, locking and renaming drawings and putting back media sequences, on a real project with
// clone levels, undone and redone through the project's undo manager.

#include "CommandTestProject.h"

#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "AS_MediaLinkLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "DB_RegisterObjList.h"
#include "DC_DrawingCommands.h"
#include "DC_DrawingSelection.h"
#include "DD_DrawingLevelDrop.h"
#include "GR_DrawingObj.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace drawing_commands_test
{
using namespace command_test_project;

std::vector<unsigned char> ContentBytes(AS_DopeSheetDrawingObj& drawing)
{
    GR_DrawingObj* content = drawing.GetDrawingObj();
    if (!content)
        return {};
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        store.StoreObject(content);
    }
    return std::vector<unsigned char>(memory.GetBuffer(), memory.GetBuffer() + memory.GetLength());
}

std::vector<int> Cells(AS_DrawingLevelObj const& level)
{
    std::vector<int> cells;
    for (int frame = 0; frame < level.GetCellCount(); ++frame)
        cells.push_back(level.GetCellDrawingId(frame).GetId());
    return cells;
}

int Count(TestProject const& t, int kind)
{
    auto const& all = t.notices.m_notices;
    return static_cast<int>(
        std::count_if(all.begin(), all.end(), [kind](Notice const& n) { return n.kind == kind; }));
}

// Selects frames [first, last] of the level.
void SelectFrames(TestProject& t, AS_DopeSheetLevelObj const& level, int first, int last)
{
    t.Select(level, first);
    AS_COVisIdx const column =
        t.scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eAllGroup, level.GetLevelId());
    AS_GlobalCellIteratorObservable.SetSelection(AS_COVisIdx::eAllGroup, first, column.m_index, last,
                                                 column.m_index);
}

TEST(ClearDrawingTest, KeepsDrawingAndCellsAndUndoGivesTheContentBack)
{
    TestProject t;
    AS_VectorGraphicLevelObj* level = t.AddVector("A");
    DopeSheetDrawingId const drawn = t.Draw(*level, 0, 3);
    DopeSheetDrawingId const empty = level->CreateDrawing();
    level->CreateCells(3, true, 2);
    level->SetCellDrawingId(empty, 3, 2);
    std::vector<unsigned char> const content = ContentBytes(*level->GetDrawing(drawn));
    ASSERT_FALSE(content.empty());
    std::vector<int> const cells = Cells(*level);
    SelectFrames(t, *level, 0, 4);

    DC_ClearDrawingCommand clear(t.project.get(), true, t.Cell(), t.scene->GetDopeSheetId());
    ASSERT_TRUE(t.Undo().ExecuteCommand(&clear, UT_String("Clear Drawing")));
    EXPECT_EQ(level->GetDrawing(drawn)->GetDrawingObj(), nullptr);
    EXPECT_EQ(Cells(*level), cells);
    EXPECT_EQ(Count(t, AS_DopeSheetUpdateData::eDrawingCleared), 2) << "once per drawing, not per cell";
    EXPECT_EQ(Count(t, AS_DopeSheetUpdateData::eDrawingClearedDone), 1);

    ASSERT_TRUE(t.Undo().Undo());
    EXPECT_EQ(ContentBytes(*level->GetDrawing(drawn)), content);
    EXPECT_EQ(level->GetDrawing(empty)->GetDrawingObj(), nullptr) << "a drawing without content stays empty";
    ASSERT_TRUE(t.Undo().Redo());
    EXPECT_EQ(level->GetDrawing(drawn)->GetDrawingObj(), nullptr);
}

TEST(RemoveDrawingTest, ADrawingGoesFromEveryCloneAndComesBackEverywhere)
{
    TestProject t;
    AS_VectorGraphicLevelObj* a = t.AddVector("A");
    DopeSheetDrawingId const shared = t.Draw(*a, 0, 2);
    DopeSheetDrawingId const other = t.Draw(*a, 2, 2);
    AS_DrawingLevelObj* b = t.Clone(*a);
    AS_DrawingLevelObj* c = t.Clone(*a);
    c->SetCellDrawingId(other, 0, 1);
    std::vector<unsigned char> const before = t.Bytes();
    std::vector<std::vector<int>> const cellsBefore{Cells(*a), Cells(*b), Cells(*c)};
    SelectFrames(t, *a, 0, 0);

    DC_RemoveDrawingCommand remove(t.project.get(), true, t.Cell(), t.scene->GetDopeSheetId());
    ASSERT_TRUE(t.Undo().ExecuteCommand(&remove, UT_String("Delete Drawing")));
    EXPECT_EQ(a->GetDrawing(shared), nullptr);
    int const none = -1;
    EXPECT_EQ(Cells(*a), (std::vector<int>{none, none, other.GetId(), other.GetId()})) << "cells stay, blank";
    EXPECT_EQ(Cells(*b), (std::vector<int>{none, none, other.GetId(), other.GetId()}));
    EXPECT_EQ(Cells(*c), (std::vector<int>{other.GetId(), none, other.GetId(), other.GetId()}));
    std::vector<unsigned char> const removed = t.Bytes();

    ASSERT_TRUE(t.Undo().Undo());
    EXPECT_EQ((std::vector<std::vector<int>>{Cells(*a), Cells(*b), Cells(*c)}), cellsBefore);
    EXPECT_EQ(FirstDifference(t.Bytes(), before), "same");
    ASSERT_TRUE(t.Undo().Redo());
    EXPECT_EQ(FirstDifference(t.Bytes(), removed), "same") << "redo is an UnRemove of marker 2";
    ASSERT_TRUE(t.Undo().Undo());
    EXPECT_EQ(FirstDifference(t.Bytes(), before), "same");
}

TEST(RemoveDrawingTest, ASavedCopyReplacesTheContentAndTheDrawingStays)
{
    TestProject t;
    AS_VectorGraphicLevelObj* level = t.AddVector("A");
    DopeSheetDrawingId const id = t.Draw(*level, 0, 1);
    std::vector<unsigned char> const original = ContentBytes(*level->GetDrawing(id));
    // The copy is what a drop writes: another drawing's content.
    AS_VectorGraphicLevelObj* source = t.AddVector("S");
    DopeSheetDrawingId const sourceId = t.Draw(*source, 0, 1);
    DB_RegisterObjList registers;
    DC_DrawingSelection selection;
    selection.AddDrawing(AS_DrawingKey(t.scene->GetDopeSheetId(), level->GetCommonLevelId(), id),
                         DD_StoreDrawingToDataStore(registers, source->GetDrawing(sourceId)->GetDrawingObj(),
                                                    t.scene->GetPalList(), t.scene->GetDopeSheetId(),
                                                    nullptr));
    GR_DrawingObj const* before = level->GetDrawing(id)->GetDrawingObj();

    DC_RemoveDrawingCommand remove(t.project.get(), selection, true, t.Cell(), t.scene->GetDopeSheetId());
    ASSERT_TRUE(t.Undo().ExecuteCommand(&remove, UT_String("Update")));
    ASSERT_NE(level->GetDrawing(id), nullptr);
    EXPECT_NE(level->GetDrawing(id)->GetDrawingObj(), nullptr);
    EXPECT_NE(level->GetDrawing(id)->GetDrawingObj(), before);
    ASSERT_TRUE(t.Undo().Undo());
    EXPECT_EQ(ContentBytes(*level->GetDrawing(id)), original);
}

TEST(RemoveDrawingTest, EntriesWhoseLevelOrSceneHasGoneAreSkipped)
{
    TestProject t;
    AS_VectorGraphicLevelObj* level = t.AddVector("A");
    DopeSheetDrawingId const id = t.Draw(*level, 0, 2);
    DC_DrawingSelection selection;
    selection.AddDrawing(AS_DrawingKey(AS_DopeSheetId(42), level->GetCommonLevelId(), id));
    selection.AddDrawing(AS_DrawingKey(t.scene->GetDopeSheetId(), DopeSheetLevelId(4242), id));
    selection.AddDrawing(AS_DrawingKey(t.scene->GetDopeSheetId(), level->GetCommonLevelId(), id));
    DC_RemoveDrawingCommand remove(t.project.get(), selection, false, t.Cell(), t.scene->GetDopeSheetId());
    std::unique_ptr<UT_Command> inverse(remove.Execute());
    ASSERT_NE(inverse, nullptr);
    EXPECT_EQ(level->GetDrawing(id), nullptr);
    std::unique_ptr<UT_Command> redo(inverse->Execute());
    ASSERT_NE(redo, nullptr);
    EXPECT_NE(level->GetDrawing(id), nullptr);
}

TEST(LockDrawingTest, UndoGivesEachDrawingItsOwnStateAndOneNoticeIsSent)
{
    TestProject t;
    AS_VectorGraphicLevelObj* level = t.AddVector("A");
    DopeSheetDrawingId const first = t.Draw(*level, 0, 3);
    DopeSheetDrawingId const second = t.Draw(*level, 3, 2);
    level->LockDrawing(second, true);
    SelectFrames(t, *level, 0, 4);
    DC_LockDrawingCommand lock(t.project.get(), true, true, t.Cell(), t.scene->GetDopeSheetId());
    ASSERT_TRUE(t.Undo().ExecuteCommand(&lock, UT_String("Lock")));
    EXPECT_TRUE(level->GetDrawing(first)->IsDrawingLocked());
    EXPECT_TRUE(level->GetDrawing(second)->IsDrawingLocked());
    EXPECT_EQ(Count(t, AS_DopeSheetUpdateData::eDrawingLock), 1);
    ASSERT_TRUE(t.Undo().Undo());
    EXPECT_FALSE(level->GetDrawing(first)->IsDrawingLocked());
    EXPECT_TRUE(level->GetDrawing(second)->IsDrawingLocked()) << "it was locked before";
    ASSERT_TRUE(t.Undo().Redo());
    EXPECT_TRUE(level->GetDrawing(first)->IsDrawingLocked());
}

TEST(RenameDrawingTest, RenamesInAnotherSceneWithoutMovingTheSelection)
{
    TestProject t;
    CDopeSheetObj* other = scene_test::AddScene(*t.project, "Other");
    AS_VectorGraphicLevelObj* level = t.AddVector("A", other);
    DopeSheetDrawingId const id = t.Draw(*level, 0, 1);
    UT_String const old = level->GetDrawing(id)->GetNameSuffix();
    AS_VectorGraphicLevelObj* here = t.AddVector("H");
    t.Select(*here, 6);
    DC_RenameDrawingCommand rename(t.project.get(), true, other->GetDopeSheetId(), level->GetLevelId(), id,
                                   UT_String("walk"), t.Cell(), t.scene->GetDopeSheetId());
    ASSERT_TRUE(t.Undo().ExecuteCommand(&rename, UT_String("Rename Cell")));
    EXPECT_EQ(level->GetDrawing(id)->GetNameSuffix(), UT_String("walk"));
    EXPECT_EQ(Count(t, AS_DopeSheetUpdateData::eDrawingName), 1);
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetCurrentFrame(), 6);
    ASSERT_TRUE(t.Undo().Undo());
    EXPECT_EQ(level->GetDrawing(id)->GetNameSuffix(), old);

    DC_RenameDrawingCommand missing(t.project.get(), true, other->GetDopeSheetId(), level->GetLevelId(),
                                    DopeSheetDrawingId(5555), UT_String("x"), t.Cell(),
                                    t.scene->GetDopeSheetId());
    EXPECT_EQ(missing.Execute(), nullptr);
}

TEST(MediaCommandTest, PutsBackTheSequencesItSawAndNothingWithoutAMediaLevel)
{
    TestProject t;
    AS_VectorGraphicLevelObj* vector = t.AddVector("V");
    t.Select(*vector, 0);
    DC_MediaCommand none(t.project.get(), true, t.Cell(), t.scene->GetDopeSheetId());
    EXPECT_TRUE(none.GetSequences().empty());
    std::unique_ptr<UT_Command> noneInverse(none.Execute());
    EXPECT_NE(noneInverse, nullptr);

    auto* media = dynamic_cast<AS_MediaLinkLevelObj*>(t.AddOfType(AS_DopeSheetLevelType::eMedia, "M"));
    ASSERT_NE(media, nullptr);
    media->SetSequences({AS_MediaSequence(nullptr, 0, 5, 0), AS_MediaSequence(nullptr, 8, 12, 3)});
    t.Select(*media, 0);
    // Built before the edit it undoes and handed to the undo manager as its entry.
    auto* snapshot = new DC_MediaCommand(t.project.get(), true, t.Cell(), t.scene->GetDopeSheetId());
    media->SetSequences({AS_MediaSequence(nullptr, 0, 20, 0)});
    t.Undo().AddUndo(snapshot, UT_String("Reset Media"));
    ASSERT_TRUE(t.Undo().Undo());
    ASSERT_EQ(media->GetSequences().size(), 2u);
    EXPECT_EQ(media->GetCellCount(), 12);
    ASSERT_TRUE(t.Undo().Redo());
    EXPECT_EQ(media->GetCellCount(), 20);
}

} // namespace drawing_commands_test
