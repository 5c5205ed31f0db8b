#include "TL_Selection.h"
#include "TL_IndexMapper.h"

#include <gtest/gtest.h>

TEST(TL_CellsSelection, RunsOfFrames)
{
    TL_CellsSelection const run(5, 3);
    EXPECT_TRUE(run.IsCell());
    for (int frame : {5, 6, 7})
        EXPECT_TRUE(run.IsCellIncluded(frame)) << frame;
    EXPECT_FALSE(run.IsCellIncluded(4));
    EXPECT_FALSE(run.IsCellIncluded(8));
    TL_CellsSelection const none(5, 0);
    EXPECT_FALSE(none.IsCell());
    EXPECT_FALSE(none.IsCellIncluded(5));
    EXPECT_EQ(TL_CellsSelection(), TL_CellsSelection(0, 0));
}

TEST(TL_Selection, EmptySelection)
{
    TL_Selection selection;
    EXPECT_EQ(selection.GetMinLayer(), 2147483647);
    EXPECT_EQ(selection.GetFirstLayer(), -1);
    EXPECT_EQ(selection.GetNextLayer(), -1);
    EXPECT_EQ(selection.GetCurrentSelectedLayer(), -1);
    EXPECT_FALSE(selection.HasCellSelected());
    EXPECT_FALSE(selection.IsCellIncluded(0, 0));
}

TEST(TL_Selection, AddingAnIncludedLayerChangesNothing)
{
    TL_Selection selection;
    selection.AddLayer(4, TL_CellsSelection(2, 3));
    selection.AddLayer(4, TL_CellsSelection(9, 9));
    selection.AddLayer(4);
    ASSERT_EQ(selection.GetNumberOfLayers(), 1);
    ASSERT_TRUE(selection.GotoLayer(4));
    EXPECT_EQ(selection.GetCells(), TL_CellsSelection(2, 3));
    EXPECT_FALSE(selection.GotoLayer(7));
    EXPECT_EQ(selection.GetCells(), TL_CellsSelection());
}

TEST(TL_Selection, WholeRowsIncludeEveryFrameAndOthersNone)
{
    TL_Selection selection(3);
    selection.AddLayer(5, TL_CellsSelection(10, 2));
    for (int frame : {-5, 0, 100000})
        EXPECT_TRUE(selection.IsCellIncluded(3, frame));
    EXPECT_TRUE(selection.IsCellIncluded(5, 11));
    EXPECT_FALSE(selection.IsCellIncluded(5, 12));
    EXPECT_FALSE(selection.IsCellIncluded(4, 0));
    EXPECT_TRUE(selection.HasCellSelected());
    selection.RemoveLayer(5);
    selection.RemoveLayer(8);
    EXPECT_FALSE(selection.HasCellSelected());
    EXPECT_EQ(selection.GetNumberOfLayers(), 1);
}

TEST(TL_Selection, WalkAscendOrderAndCopy)
{
    TL_Selection selection;
    selection.AddLayer(7, TL_CellsSelection(1, 1));
    selection.AddLayer(2, TL_CellsSelection(2, 2));
    selection.AddLayer(5, TL_CellsSelection(3, 3));
    selection.SetCurrentSelectedLayer(5);
    EXPECT_EQ(selection.GetMinLayer(), 2);
    selection.AscendOrder();
    std::vector<int> layers;
    std::vector<int> starts;
    for (int layer = selection.GetFirstLayer(); layer != -1; layer = selection.GetNextLayer())
    {
        layers.push_back(layer);
        starts.push_back(selection.GetCells().GetStartCell());
    }
    EXPECT_EQ(layers, (std::vector<int>{2, 5, 7}));
    EXPECT_EQ(starts, (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(selection.GetCurrentSelectedLayer(), 5);

    // The copy starts its own walk at the first layer.
    TL_Selection copy(selection);
    EXPECT_EQ(copy.GetCells().GetStartCell(), 2);
    EXPECT_EQ(copy, selection);
    copy = copy;
    EXPECT_EQ(copy.GetNumberOfLayers(), 3);
}

TEST(TL_TimelineMapper, FramesAndColumns)
{
    TL_TimelineMapper mapper;
    for (int v : {-3, 0, 1, 17})
    {
        EXPECT_EQ(mapper.GetMappedIndex(v), v);
        EXPECT_EQ(mapper.GetMappedIndexCeil(v), v);
        EXPECT_EQ(mapper.GetReverseMappedIndex(v), v);
        EXPECT_EQ(mapper.GetMappedFrame(v), v);
    }
    mapper.SetFramesPerCell(4);
    EXPECT_EQ(mapper.GetMappedIndex(9), 2);
    EXPECT_EQ(mapper.GetMappedIndexCeil(9), 3);
    EXPECT_EQ(mapper.GetMappedIndexCeil(8), 2);
    EXPECT_EQ(mapper.GetReverseMappedIndex(2), 8);
    EXPECT_EQ(mapper.GetMappedFrame(2), 11);
    EXPECT_EQ(mapper.GetMappedIndex(-1), 0);
}
