// Moving layers in the bound list of a real project: what the layers view may offer, and moves before,
// after and onto rows, each drop one undo step "Move" that puts the whole composition order back.

#include "TimelineSceneFixture.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using timeline_test::Scene;

// The composition order as the levels' numbers, one ">" per level of depth below the top.
std::string Tree(Scene& scene)
{
    AS_SPCompositionOrder* order = scene.Order();
    std::string out;
    for (int i = 0; i < order->GetSize(); ++i)
    {
        for (std::size_t k = 0; k < scene.levels.size(); ++k)
            if (scene.levels[k]->GetLevelId() == order->GetLevelId(i))
            {
                if (!out.empty())
                    out += ' ';
                out += std::string(static_cast<std::size_t>(order->GetLevelDepth(i) - 1), '>') +
                       std::to_string(k + 1);
            }
    }
    return out;
}

void Select(Scene& scene, std::initializer_list<int> levels)
{
    TL_Selection selection;
    for (int k : levels)
        selection.AddLayer(scene.IndexOf(scene.levels[static_cast<std::size_t>(k)]));
    selection.SetCurrentSelectedLayer(selection.GetLayerAt(0));
    scene.list.SetInternalSelection(selection);
}

int RowOf(Scene& scene, int k)
{
    return scene.list.GetRowOfInternalIndex(scene.IndexOf(scene.levels[static_cast<std::size_t>(k)]));
}

} // namespace

TEST(TL_LayerMove, ADropBeforeARowIsOneStepThatUndoesAndRedoes)
{
    Scene scene(3);
    scene.Connect();
    ASSERT_EQ(Tree(scene), "1 2 3");
    UT_UndoRedoManager& undo = *scene.project->GetUndoRedoManager();
    std::size_t const before = undo.GetUndoCount();
    Select(scene, {2});
    ASSERT_TRUE(scene.list.TestMoveSelectionOnLayer(RowOf(scene, 0), false, false));
    scene.list.MoveSelectionOnLayer(RowOf(scene, 0), false, false);
    EXPECT_EQ(Tree(scene), "3 1 2");
    EXPECT_EQ(scene.list.GetNumberOfLayers(), 3) << "the rows are rebuilt";
    ASSERT_EQ(undo.GetUndoCount(), before + 1);
    EXPECT_EQ(undo.GetUndoLabel().utf8(), "Move");
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(Tree(scene), "1 2 3");
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(Tree(scene), "3 1 2");
}

TEST(TL_LayerMove, RefusedDrops)
{
    Scene scene(3);
    AS_SPCompositionOrder* order = scene.Order();
    ASSERT_TRUE(order->ChangeParent(scene.IndexOf(scene.levels[1]), scene.IndexOf(scene.levels[0])));
    scene.Connect();
    ASSERT_EQ(Tree(scene), "1 >2 3");

    Select(scene, {0});
    EXPECT_FALSE(scene.list.TestMoveSelectionOnLayer(RowOf(scene, 0), false, false)) << "onto its own place";
    EXPECT_FALSE(scene.list.TestMoveSelectionOnLayer(RowOf(scene, 1), true, false)) << "onto its own child";
    EXPECT_TRUE(scene.list.TestMoveSelectionOnLayer(RowOf(scene, 2), false, true)) << "after the last row";
    EXPECT_TRUE(scene.list.TestMoveSelectionOnLayer(-1, true, false)) << "to the top level";

    TL_Selection none;
    scene.list.SetInternalSelection(none);
    EXPECT_TRUE(scene.list.TestMoveSelectionOnLayer(RowOf(scene, 0), false, false)) << "an empty selection";

    // Between two rows at the same depth, a drop that leaves the layer where it is is not offered.
    Scene flat(3);
    flat.Connect();
    Select(flat, {0});
    EXPECT_FALSE(flat.list.TestMoveSelectionOnLayer(RowOf(flat, 1), false, false)) << "before the next row";
    EXPECT_TRUE(flat.list.TestMoveSelectionOnLayer(RowOf(flat, 1), false, true)) << "after the next row";
    Select(flat, {1});
    EXPECT_FALSE(flat.list.TestMoveSelectionOnLayer(RowOf(flat, 0), false, true)) << "after the previous row";
    EXPECT_TRUE(flat.list.TestMoveSelectionOnLayer(RowOf(flat, 0), false, false))
        << "before the previous row";
}

TEST(TL_LayerMove, ALayerDroppedOntoAnotherBecomesItsChildAndBetweenRowsOfAnotherParentIsReparented)
{
    Scene scene(4);
    scene.Connect();
    Select(scene, {1});
    ASSERT_TRUE(scene.list.TestMoveSelectionOnLayer(RowOf(scene, 0), true, false));
    scene.list.MoveSelectionOnLayer(RowOf(scene, 0), true, false);
    EXPECT_EQ(Tree(scene), "1 >2 3 4");

    // Dropped after the child of another parent, the fourth level joins that parent first.
    Select(scene, {3});
    ASSERT_TRUE(scene.list.TestMoveSelectionOnLayer(RowOf(scene, 1), false, true));
    scene.list.MoveSelectionOnLayer(RowOf(scene, 1), false, true);
    EXPECT_EQ(Tree(scene), "1 >2 >4 3");
}

TEST(TL_LayerMove, AParentDroppedWithItsChildrenMovesOnceInOneStep)
{
    Scene scene(3);
    AS_SPCompositionOrder* order = scene.Order();
    ASSERT_TRUE(order->ChangeParent(scene.IndexOf(scene.levels[1]), scene.IndexOf(scene.levels[0])));
    scene.Connect();
    UT_UndoRedoManager& undo = *scene.project->GetUndoRedoManager();
    std::size_t const before = undo.GetUndoCount();
    Select(scene, {0, 1});
    ASSERT_TRUE(scene.list.TestMoveSelectionOnLayer(RowOf(scene, 2), false, true));
    scene.list.MoveSelectionOnLayer(RowOf(scene, 2), false, true);
    EXPECT_EQ(Tree(scene), "3 1 >2");
    EXPECT_EQ(undo.GetUndoCount(), before + 1);
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(Tree(scene), "1 >2 3");
}
