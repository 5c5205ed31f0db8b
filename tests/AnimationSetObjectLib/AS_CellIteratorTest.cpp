#include "AS_CellIterator.h"

#include "AS_VectorGraphicLevelObj.h"
#include "CDopeSheetObj.h"
#include "DC_LevelCreation.h"
#include "SceneTestSupport.h"
#include "StandInCamera.h"

#include <gtest/gtest.h>

using namespace scene_test;

TEST(AS_CellIteratorTest, NewIteratorSelectsTheFirstCell)
{
    SceneFixture fixture;
    CDopeSheetObj scene;
    scene.Initialize(AS_DopeSheetId(1), UT_String("S"), nullptr);
    AddVectorLevel(scene, "B");
    AS_VectorGraphicLevelObj* top = AddVectorLevel(scene, "A");
    AS_CellIterator it(&scene, scene.GetSPCompositionOrder());
    EXPECT_EQ(it.GetCurrentPos(), CSelection());
    EXPECT_EQ(it.GetCurrentPos().m_idx.m_group, AS_COVisIdx::eAllGroup);
    EXPECT_EQ(it.GetAbsoluteSelection().GetNumberOfLevels(), 1);
    EXPECT_EQ(it.GetAbsoluteSelection().GetFrames(), AS_FramesSelection());
    EXPECT_EQ(it.GetAbsoluteSelection().GetRange(), 1);
    EXPECT_EQ(it.GetCurrentLevelPtr(), top);
    EXPECT_EQ(it.GetSelectionKind(), AS_CellIterator::eDrawingCells);
    EXPECT_EQ(it.GetDrawing(), nullptr);

    // A drawing made at the current cell is exposed there.
    it.SetCurrentFrame(3);
    AS_DopeSheetDrawingObj* drawing = it.CreateDrawing();
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(top->GetDrawing(3), drawing);
    EXPECT_EQ(it.GetDrawing(), drawing);

    AS_CellIterator const detached;
    EXPECT_EQ(detached.GetCurrentLevelPtr(), nullptr);
    EXPECT_EQ(detached.GetCurrentLevelId(), -1);
    EXPECT_EQ(detached.GetCurrentLevelName(), UT_String("NoLevel"));
}

TEST(AS_CellIteratorTest, SelectionsOfRectanglesAndLevels)
{
    SceneFixture fixture;
    StandInCameraScope cameras;
    CDopeSheetObj scene;
    scene.Initialize(AS_DopeSheetId(1), UT_String("S"), nullptr);
    AddVectorLevel(scene, "C");
    scene.AddLevel(new StandInCamera(UT_String("Cam"), scene.GetNextLevelId(), 0, 0, 0), false);
    AddVectorLevel(scene, "A");
    AS_CellIterator it(&scene, scene.GetSPCompositionOrder());

    it.SetSelection(AS_COVisIdx::eAllGroup, 2, 0, 5, 2);
    EXPECT_EQ(it.GetAbsoluteSelection().GetRange(), 12);
    EXPECT_EQ(it.GetTopFrame(), 2);
    EXPECT_EQ(it.GetBottomFrame(), 5);
    EXPECT_EQ(it.GetRightIdx().m_index, 2);
    EXPECT_EQ(it.GetSelectionKind(), AS_CellIterator::eDrawingCells | AS_CellIterator::eCamera);

    it.SetCurrentPos(2, AS_COVisIdx(AS_COVisIdx::eAllGroup, 1));
    it.RemoveFromSelection(AS_COVisIdx(AS_COVisIdx::eAllGroup, 1));
    EXPECT_EQ(it.GetSelectionKind(), AS_CellIterator::eDrawingCells);
    EXPECT_EQ(it.GetCurrentPos().m_idx.m_index, 0);

    it.SetEmptySelection();
    EXPECT_TRUE(it.IsEmptySelection());
    EXPECT_EQ(it.GetLeftIdx().m_index, -1);
    it.AddToSelection(AS_COVisIdx(AS_COVisIdx::eAllGroup, 2));
    EXPECT_TRUE(it.IsByLevel());
    EXPECT_EQ(it.GetCurrentLevelPtr()->GetLevelName(), UT_String("C"));
    it.RemoveFromSelection(AS_COVisIdx(AS_COVisIdx::eAllGroup, 2));
    EXPECT_TRUE(it.IsEmptySelection());

    it.SetCurrentPos(0, AS_COVisIdx(AS_COVisIdx::eAllGroup, 0));
    EXPECT_FALSE(it.PreviousFrameUnbounded());
    EXPECT_FALSE(it.PreviousLevelUnbounded());
    EXPECT_TRUE(it.NextLevelUnbounded());
    EXPECT_TRUE(it.NextLevelUnbounded());
    EXPECT_FALSE(it.NextLevelUnbounded());
}

TEST(DC_LevelCreationTest, CreatesLevelsUnderUniqueNamesOrRefusesTheName)
{
    SceneFixture fixture;
    CDopeSheetObj scene;
    scene.Initialize(AS_DopeSheetId(1), UT_String("S"), nullptr);
    std::vector<DopeSheetLevelId> ids;
    std::vector<AS_CommonLevelId> shared;
    AS_DopeSheetLevelObj* first =
        DC_CreateLevel(&scene, 3, UT_String("Walk"), AS_DopeSheetLevelType::eVectorDrawing, 0, ids, shared);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(first->GetLevelId(), ids.front());
    EXPECT_EQ(shared, ids);
    EXPECT_EQ(scene.GetLevelPtr(ids[2])->GetLevelName(), UT_String("Walk 3"));

    for (char const* name : {"a/b", "", ".."})
    {
        std::vector<DopeSheetLevelId> none;
        std::vector<AS_CommonLevelId> noShared;
        EXPECT_EQ(DC_CreateLevel(&scene, 2, UT_String(name), AS_DopeSheetLevelType::eVectorDrawing, 0, none,
                                 noShared),
                  nullptr);
        EXPECT_TRUE(none.empty());
    }
    ASSERT_EQ(fixture.m_recorder.m_messages.size(), 3u);
    EXPECT_EQ(fixture.m_recorder.m_messages.front(),
              UT_String("Unable to create the level(s) using the given name.\n[E1027]"));
    EXPECT_EQ(scene.GetNumberOfLevel(), 3);

    DopeSheetLevelId clone;
    EXPECT_TRUE(DC_CloneLevel(&scene, ids[0], clone, false));
    std::vector<AS_CommonLevelId> commons;
    DC_BuildCommonLevelIds(scene, {ids[0], clone, DopeSheetLevelId(1)}, commons);
    EXPECT_EQ(commons, std::vector<AS_CommonLevelId>{ids[0]});
    EXPECT_FALSE(DC_CloneLevel(&scene, DopeSheetLevelId(1), clone, false));
    EXPECT_FALSE(clone.IsValid());
}
