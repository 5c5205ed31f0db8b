#include "AS_CellIterator.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetCellIterator.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CDopeSheetObj.h"
#include "SceneTestSupport.h"
#include "StandInCamera.h"

#include <gtest/gtest.h>

namespace as_cell_iterator_navigation_test
{

using namespace scene_test;

namespace
{
AS_COVisIdx All(int index)
{
    return AS_COVisIdx(AS_COVisIdx::eAllGroup, index);
}

// A scene whose levels are, by index: 0 "A" (vector), 1 "Cam" (camera), 2 "C" (vector).
class ThreeLevels
{
public:
    ThreeLevels()
    {
        m_scene.Initialize(AS_DopeSheetId(1), UT_String("S"), nullptr);
        m_c = AddVectorLevel(m_scene, "C");
        m_scene.AddLevel(new StandInCamera(UT_String("Cam"), m_scene.GetNextLevelId(), 0, 0, 0), false);
        m_a = AddVectorLevel(m_scene, "A");
    }
    AS_SPCompositionOrder* Order() { return m_scene.GetSPCompositionOrder(); }

    SceneFixture m_fixture;
    StandInCameraScope m_cameras;
    CDopeSheetObj m_scene;
    AS_VectorGraphicLevelObj* m_a = nullptr;
    AS_VectorGraphicLevelObj* m_c = nullptr;
};
} // namespace

TEST(AS_CellIteratorNavigationTest, DrawingStepsFollowChangesOfDrawing)
{
    ThreeLevels levels;
    // Level A: frames 0-1 show d1, 2 is empty, 3-5 show d2, 6 shows d1 again.
    DopeSheetDrawingId const d1 = levels.m_a->CreateDrawing();
    DopeSheetDrawingId const d2 = levels.m_a->CreateDrawing();
    levels.m_a->SetCellDrawingId(d1, 0, 2);
    levels.m_a->SetCellDrawingId(d2, 3, 3);
    levels.m_a->SetCellDrawingId(d1, 6);

    enum Step
    {
        eNext,
        eNextUnbounded,
        ePrevious,
        ePreviousUnbounded
    };
    struct Case
    {
        int level;
        int from;
        Step step;
        bool moved;
        int to;
    };
    // The selection covers frames 1 to 4 of levels A and Cam.
    Case const cases[] = {
        {0, 0, eNext, true, 3},               // past the empty cell to d2
        {0, 2, eNext, true, 3},               // from an empty cell
        {0, 3, eNext, false, 3},              // d1 again at 6 is below the selection
        {0, 3, eNextUnbounded, true, 6},      // but inside the level's cells
        {0, 6, eNextUnbounded, false, 6},     // last cell
        {0, 6, ePrevious, true, 3},           // to the start of the d2 exposure
        {0, 3, ePrevious, true, 0},           // d1 at 1, its exposure starting at 0
        {0, 1, ePreviousUnbounded, false, 1}, // the same drawing up to the first cell
        {0, 5, ePreviousUnbounded, true, 0},
        {1, 2, eNext, false, 2}, // not a drawing level
        {1, 2, ePreviousUnbounded, false, 2},
        {1, 2, eNextUnbounded, false, 2},
        {0, 2, ePreviousUnbounded, true, 0}, // from an empty cell back to d1
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " from " << c.from << " step " << c.step);
        AS_CellIterator it(&levels.m_scene, levels.Order());
        it.SetSelection(AS_COVisIdx::eAllGroup, 1, 0, 4, 1);
        it.SetCurrentPos(c.from, All(c.level));
        // What the menu's update asks first: whether the step would move, without moving.
        if (c.step == eNextUnbounded || c.step == ePreviousUnbounded)
        {
            bool const would =
                c.step == eNextUnbounded ? it.HasNextDrawingUnbounded() : it.HasPreviousDrawingUnbounded();
            EXPECT_EQ(would, c.moved);
            EXPECT_EQ(it.GetCurrentFrame(), c.from);
        }
        bool moved = false;
        switch (c.step)
        {
        case eNext:
            moved = it.NextDrawing();
            break;
        case eNextUnbounded:
            moved = it.NextDrawingUnbounded();
            break;
        case ePrevious:
            moved = it.PreviousDrawing();
            break;
        case ePreviousUnbounded:
            moved = it.PreviousDrawingUnbounded();
            break;
        }
        EXPECT_EQ(moved, c.moved);
        EXPECT_EQ(it.GetCurrentFrame(), c.to);
        EXPECT_EQ(it.GetCurrentPos().m_idx, All(c.level));
    }
}

TEST(AS_CellIteratorNavigationTest, WalkFollowsSelectionOrderWithinEachLevelsFrames)
{
    ThreeLevels levels;
    AS_CellIterator it(&levels.m_scene, levels.Order());
    it.SetSelection(AS_COVisIdxCol{All(2), All(0)}, 2, 4);
    EXPECT_FALSE(it.IsByLevel());
    EXPECT_EQ(it.GetTopLeft(), CSelection(2, All(0)));
    EXPECT_EQ(it.GetBottomRight(), CSelection(4, All(2)));

    // Selection order, not index order; each level from its first selected frame.
    std::vector<CSelection> visited;
    ASSERT_TRUE(it.FirstLevel());
    it.FirstFrame();
    do
    {
        do
            visited.push_back(it.GetCurrentPos());
        while (it.NextFrame());
        EXPECT_EQ(it.GetCurrentFrame(), 4);
    } while (it.NextTopLevel());
    std::vector<CSelection> const expected = {CSelection(2, All(2)), CSelection(3, All(2)),
                                              CSelection(4, All(2)), CSelection(2, All(0)),
                                              CSelection(3, All(0)), CSelection(4, All(0))};
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(it.GetCurrentPos(), CSelection(4, All(0)));
    EXPECT_FALSE(it.NextLevel());

    EXPECT_FALSE(it.IsAtTopLeft());
    EXPECT_TRUE(it.TopLeft());
    EXPECT_TRUE(it.IsAtTopLeft());
    EXPECT_FALSE(it.FirstFrame());
    EXPECT_TRUE(it.BottomRight());
    EXPECT_EQ(it.GetCurrentPos(), CSelection(4, All(2)));

    // A level that is not selected has no next level and no frames.
    it.SetCurrentPos(3, All(1));
    EXPECT_FALSE(it.NextLevel());
    EXPECT_FALSE(it.NextFrame());
    EXPECT_FALSE(it.FirstFrame());
    EXPECT_EQ(it.GetCurrentPos(), CSelection(3, All(1)));

    it.SetEmptySelection();
    EXPECT_FALSE(it.TopLeft());
    EXPECT_FALSE(it.BottomRight());
    EXPECT_FALSE(it.FirstLevel());
    EXPECT_EQ(it.GetCurrentPos(), CSelection(3, All(1)));
    EXPECT_EQ(it.GetTopFrame(), 0);
    EXPECT_EQ(it.GetBottomFrame(), 0);
}

TEST(AS_CellIteratorNavigationTest, FullIterationsCoverEveryCellOfEveryLevel)
{
    ThreeLevels levels;
    DopeSheetDrawingId const a = levels.m_a->CreateDrawing();
    DopeSheetDrawingId const c = levels.m_c->CreateDrawing();
    levels.m_a->SetCellDrawingId(a, 6);
    levels.m_c->SetCellDrawingId(c, 2, 8);

    AS_CellIterator it(&levels.m_scene, levels.Order());
    EXPECT_EQ(it.GetMaxVisibleRange(), 9);
    ASSERT_TRUE(it.BeginFullIteration(true));
    EXPECT_EQ(it.GetCurrentPos(), CSelection(0, All(0)));
    EXPECT_EQ(it.GetSelectionKind(), AS_CellIterator::eDrawingCells | AS_CellIterator::eCamera);
    int cells = 0;
    int drawn = 0;
    do
    {
        do
        {
            ++cells;
            drawn += it.GetDrawing() ? 1 : 0;
        } while (it.NextFrame());
    } while (it.NextTopLevel());
    EXPECT_EQ(cells, 30);
    EXPECT_EQ(drawn, 9);

    ASSERT_TRUE(it.BeginFullIteration(false));
    EXPECT_EQ(it.GetCurrentPos(), CSelection(9, All(2)));
    EXPECT_TRUE(it.IsLastDrawableFrame());
    EXPECT_FALSE(it.LastDrawableFrame());

    // The visible iteration keeps a by-level selection by level.
    it.SetSelection(All(1));
    ASSERT_TRUE(it.BeginVisibleFullIteration(true));
    EXPECT_TRUE(it.IsByLevel());
    EXPECT_EQ(it.GetAbsoluteSelection().GetNumberOfLevels(), 3);
    EXPECT_EQ(it.GetAbsoluteSelection().GetRange(), 30);

    it.SetCurrentFrame(4);
    EXPECT_TRUE(it.LastDrawableFrame());
    EXPECT_EQ(it.GetCurrentFrame(), 9);
    EXPECT_TRUE(it.FirstLevelUnBounded());
    EXPECT_EQ(it.GetCurrentPos().m_idx.m_index, 0);

    AS_CellIterator detached;
    EXPECT_EQ(detached.GetMaxVisibleRange(), 0);
    EXPECT_FALSE(detached.LastDrawableFrame());
    EXPECT_FALSE(detached.BeginFullIteration(true));
}

TEST(AS_CellIteratorNavigationTest, WholeLevelsTakeTheirFramesFromTheirCells)
{
    ThreeLevels levels;
    DopeSheetDrawingId const a = levels.m_a->CreateDrawing();
    DopeSheetDrawingId const c = levels.m_c->CreateDrawing();
    levels.m_a->SetCellDrawingId(a, 10, 10);
    levels.m_c->SetCellDrawingId(c, 3, 2);

    AS_CellIterator it(&levels.m_scene, levels.Order());
    struct Case
    {
        AS_COVisIdxCol columns;
        int top;
        int bottom;
    };
    Case const cases[] = {
        {{All(0)}, 10, 19},
        {{All(2), All(0)}, 3, 19},
        {{All(1)}, 0, 0},         // a camera without cells gives no frames
        {{All(1), All(2)}, 3, 4}, // and does not pull the top to 0
    };
    for (Case const& c2 : cases)
    {
        it.SetSelection(c2.columns);
        EXPECT_TRUE(it.IsByLevel());
        EXPECT_EQ(it.GetTopFrame(), c2.top);
        EXPECT_EQ(it.GetBottomFrame(), c2.bottom);
    }

    it.SetSelection(levels.m_c);
    EXPECT_TRUE(it.IsOneLevelSelection());
    EXPECT_FALSE(it.IsOneCellSelection());
    EXPECT_EQ(it.GetCurrentLevelPtr(), levels.m_c);
    EXPECT_TRUE(it.IsLevelSelected(levels.m_c->GetLevelId()));
    EXPECT_FALSE(it.IsLevelSelected(levels.m_a->GetLevelId()));
    it.SetSelectionToCurrentPos();
    EXPECT_TRUE(it.IsOneCellSelection());
}

TEST(AS_CellIteratorNavigationTest, PointSelectionsAndCopiedSelections)
{
    ThreeLevels levels;
    AS_CellIterator it(&levels.m_scene, levels.Order());
    it.SelectSplinePoint(levels.m_a, 4);
    EXPECT_EQ(it.GetSelectionKind(), AS_CellIterator::eSplinePoint);
    EXPECT_EQ(it.GetSelectedSplinePointIndex(), 4);
    EXPECT_EQ(it.GetSelectedFramePoint(), -1);
    EXPECT_EQ(it.GetCurrentLevelPtr(), levels.m_a);

    // A camera has no motion path of its own here.
    AS_CellIterator camera(&levels.m_scene, levels.Order());
    camera.SelectFramePoint(levels.m_scene.GetLevelPtr(levels.Order()->GetLevelId(1)), 2);
    EXPECT_TRUE(camera.IsEmptySelection());
    EXPECT_EQ(camera.GetSelectedFramePoint(), -1);

    // Copying another selection keeps what this one designates.
    AS_CellIterator other(&levels.m_scene, levels.Order());
    other.SetSelection(AS_COVisIdx::eAllGroup, 1, 1, 3, 2);
    it.CopySelection(other);
    EXPECT_EQ(it.GetAbsoluteSelection(), other.GetAbsoluteSelection());
    EXPECT_EQ(it.GetCurrentPos(), other.GetCurrentPos());
    EXPECT_FALSE(it.IsByLevel());
    EXPECT_EQ(it.GetSelectedSplinePointIndex(), 4);

    // Changing the levels ends a point selection.
    it.AddToSelection(All(0));
    EXPECT_EQ(it.GetSelectedSplinePointIndex(), -1);

    it.SelectFramePoint(levels.m_c, AS_CellIterator::CURRENT_FRAME);
    EXPECT_EQ(it.GetSelectedFramePoint(), AS_CellIterator::CURRENT_FRAME);
    AS_CellIterator copy(it);
    EXPECT_EQ(copy.GetSelectedFramePoint(), AS_CellIterator::CURRENT_FRAME);
    EXPECT_EQ(copy.GetAbsoluteSelection(), it.GetAbsoluteSelection());
}

TEST(AS_CellIteratorNavigationTest, ChildrenUnderALevelAndTheirSelection)
{
    ThreeLevels levels;
    // C goes under the camera: A, Cam, C(child of Cam).
    ASSERT_TRUE(levels.Order()->ChangeParent(2, 1));
    ASSERT_EQ(levels.Order()->GetParentIdx(2), 1);
    AS_CellIterator it(&levels.m_scene, levels.Order());
    bool selected = false;
    EXPECT_FALSE(it.HasChildren(All(0), selected, false));
    EXPECT_TRUE(it.HasChildren(All(1), selected, false));
    EXPECT_FALSE(selected);

    it.SetSelection(AS_COVisIdx::eAllGroup, 0, 1, 0, 2);
    EXPECT_TRUE(it.HasChildren(All(1), selected, false));
    EXPECT_TRUE(selected);
    EXPECT_TRUE(it.IsLevelSelected(All(2)));
    selected = false;
    EXPECT_TRUE(it.HasChildren(All(1), selected, true));
    EXPECT_TRUE(selected);
    EXPECT_FALSE(it.IsLevelSelected(All(2)));
    EXPECT_TRUE(it.IsLevelSelected(All(1)));
}

TEST(AS_CellIteratorNavigationTest, ExposureSheetIteratorShowsOnlyItsColumns)
{
    ThreeLevels levels;
    DopeSheetDrawingId const c = levels.m_c->CreateDrawing();
    levels.m_c->SetCellDrawingId(c, 3);
    AS_SPCompositionOrder* order = levels.Order();
    ASSERT_EQ(order->GetVisibleSize(AS_COVisIdx::eExposureGroup), 2);

    AS_CellIterator it(&levels.m_scene, order);
    it.SetSelection(AS_COVisIdx::eAllGroup, 2, 0, 3, 2);
    it.SetCurrentPos(3, All(2));
    AS_DopeSheetCellIterator sheet(it);
    EXPECT_EQ(sheet.GetSelectionGroup(), AS_COVisIdx::eExposureGroup);
    // The camera is not a column of the sheet; C is its second column.
    EXPECT_EQ(sheet.GetAbsoluteSelection().GetLevels(), (std::vector<int>{0, 1}));
    EXPECT_EQ(sheet.GetCurrentPos(), CSelection(3, AS_COVisIdx(AS_COVisIdx::eExposureGroup, 1)));
    EXPECT_EQ(sheet.GetCurrentPos().m_idx.m_group, AS_COVisIdx::eExposureGroup);
    EXPECT_EQ(sheet.GetSelectionKind(), AS_CellIterator::eDrawingCells);
    EXPECT_EQ(sheet.GetCurrentLevelPtr(), levels.m_c);
    EXPECT_EQ(sheet.GetCellName(), levels.m_c->GetCellName(3));
    EXPECT_TRUE(sheet.SelectionWithCells());
    sheet.SetSelection(AS_COVisIdx::eExposureGroup, 0, 0, 2, 1);
    EXPECT_FALSE(sheet.SelectionWithCells());

    // An exposure-sheet iterator copied into another stays as it is.
    sheet.SetCurrentPos(1, AS_COVisIdx(AS_COVisIdx::eExposureGroup, 0));
    AS_DopeSheetCellIterator again;
    again = static_cast<AS_CellIterator const&>(sheet);
    EXPECT_EQ(again.GetAbsoluteSelection(), sheet.GetAbsoluteSelection());
    EXPECT_EQ(again.GetCurrentPos(), sheet.GetCurrentPos());
    EXPECT_EQ(again.GetCellName(), levels.m_a->GetCellName(1));
    AS_DopeSheetCellIterator detached;
    EXPECT_EQ(detached.GetCellName(), UT_String("NoLevel"));

    // The current cell takes it back into all levels, whatever it is given.
    AS_GlobalCellIteratorObservable = sheet;
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetSelectionGroup(), AS_COVisIdx::eAllGroup);
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetAbsoluteSelection().GetLevels(), (std::vector<int>{0, 2}));
    EXPECT_FALSE(AS_GlobalCellIteratorObservable.IsByLevel());
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetCurrentPos().m_idx, All(0));
    AS_GlobalCellIteratorObservable.SetSelection(AS_COVisIdxCol{AS_COVisIdx(AS_COVisIdx::eExposureGroup, 1)});
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetSelectionGroup(), AS_COVisIdx::eAllGroup);
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetAbsoluteSelection().GetLevels(), (std::vector<int>{2}));
    EXPECT_TRUE(AS_GlobalCellIteratorObservable.IsByLevel());
    // A local copy is not converted.
    AS_CellIterator local(&levels.m_scene, order);
    local.SetSelection(AS_COVisIdxCol{AS_COVisIdx(AS_COVisIdx::eExposureGroup, 1)});
    EXPECT_EQ(local.GetSelectionGroup(), AS_COVisIdx::eExposureGroup);
    AS_GlobalCellIteratorObservable.ResetCompOrder();
    AS_GlobalCellIteratorObservable.SetEmptySelection();
}

} // namespace as_cell_iterator_navigation_test
