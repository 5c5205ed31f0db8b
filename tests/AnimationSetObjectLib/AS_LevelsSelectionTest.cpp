#include "AS_LevelsSelection.h"

#include "CPersistentStore.h"
#include "DB_Exception.h"
#include "DB_MemFile.h"

#include <gtest/gtest.h>

namespace as_levels_selection_test
{

TEST(AS_LevelsSelectionTest, EmptySelectionAnswersNothing)
{
    AS_LevelsSelection const empty;
    EXPECT_EQ(empty.GetMinLevel(), -1);
    EXPECT_EQ(empty.GetMaxLevel(), -1);
    EXPECT_EQ(empty.GetMinFrame(), -1);
    EXPECT_EQ(empty.GetMaxFrame(), -1);
    EXPECT_EQ(empty.GetCurrentLevel(), -1);
    EXPECT_EQ(empty.GetRange(), 0);
    EXPECT_EQ(empty.GetNextLevel(0), -1);
}

TEST(AS_LevelsSelectionTest, LevelsRangesAndTheCursor)
{
    AS_LevelsSelection selection;
    selection.AddLevel(4, AS_FramesSelection(2, 3));
    selection.AddLevel(1, AS_FramesSelection(0, 2));
    selection.AddLevel(4, AS_FramesSelection(9, 9));
    selection.AddLevel(7);
    EXPECT_EQ(selection.GetNumberOfLevels(), 3);
    EXPECT_EQ(selection.GetMinLevel(), 1);
    EXPECT_EQ(selection.GetMaxLevel(), 7);
    EXPECT_EQ(selection.GetNextLevel(1), 4);
    EXPECT_EQ(selection.GetMinFrame(), 0);
    EXPECT_EQ(selection.GetMaxFrame(), 4);
    EXPECT_EQ(selection.GetRange(), 5);
    EXPECT_EQ(selection.GetCurrentLevel(), 4);

    EXPECT_TRUE(selection.GotoLevel(1));
    EXPECT_EQ(selection.GetFrames(), AS_FramesSelection(0, 2));
    selection.RemoveLevel(1);
    EXPECT_EQ(selection.GetCurrentLevel(), 4);
    EXPECT_EQ(selection.GotoFirstLevel(), 4);
    selection.RemoveLevel(4);
    EXPECT_EQ(selection.GetCursor(), 0);
    EXPECT_FALSE(selection.GotoLevel(99));
    EXPECT_EQ(selection.GotoNextLevel(), -1);
    // Past the end the cursor names no entry.
    EXPECT_EQ(selection.GetCurrentLevel(), -1);
    EXPECT_EQ(selection.GetFrames(), AS_FramesSelection());

    AS_FramesSelection const range(5, 4);
    EXPECT_EQ(range.GetMaxFrame(), 8);
    EXPECT_EQ(range.GotoRangeIncludingFrame(8), 5);
    EXPECT_EQ(range.GotoRangeIncludingFrame(9), -1);
    EXPECT_EQ(AS_FramesSelection(5, 0).GetFirstRange(), -1);
}

TEST(AS_LevelsSelectionTest, EqualityIgnoresTheCursorButNotTheOrder)
{
    AS_LevelsSelection a;
    a.AddLevel(1);
    a.AddLevel(2);
    AS_LevelsSelection b;
    b.AddLevel(2);
    b.AddLevel(1);
    EXPECT_NE(a, b);
    AS_LevelsSelection c = a;
    c.GotoLevel(2);
    EXPECT_EQ(a, c);
}

TEST(AS_LevelsSelectionTest, StreamRoundTripAndDamagedLists)
{
    AS_LevelsSelection selection;
    selection.AddLevel(3, AS_FramesSelection(1, 2));
    selection.AddLevel(5, AS_FramesSelection(4, 1));
    selection.GotoLevel(5);
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        selection.Store(store);
    }
    memory.Reset();
    {
        CPersistentStore store(&memory, true);
        AS_LevelsSelection read;
        read.Load(store);
        EXPECT_EQ(read, selection);
        EXPECT_EQ(read.GetCursor(), 1);
    }

    // A huge count, and lists of different lengths, fail without changing the selection.
    for (auto const& write : {std::vector<int>{0x7FFFFFFF}, std::vector<int>{1, 3, 0, -1}})
    {
        DB_MemFile damaged;
        {
            CPersistentStore store(&damaged, true);
            for (int value : write)
                store << value;
        }
        damaged.Reset();
        CPersistentStore store(&damaged, true);
        AS_LevelsSelection read = selection;
        EXPECT_THROW(read.Load(store), DB_Exception);
        EXPECT_EQ(read, selection);
    }
}

} // namespace as_levels_selection_test
