#include "AS_CellIterator.h"

#include "AS_DopeSheetDrawingObj.h"
#include "AS_EffectLevel.h"
#include "AS_PageLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "C3DInterpolation.h"
#include "CDopeSheetObj.h"
#include "DC_LevelCreation.h"
#include "FX_Effects.h"
#include "GR_PageElementObj.h"
#include "GR_PageObj.h"
#include "SceneTestSupport.h"
#include "StandInCamera.h"

#include <gtest/gtest.h>

#include <memory>

namespace as_cell_iterator_test
{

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

TEST(AS_CellIteratorTest, ASelectedAncestorThatCarriesTheNodeAlong)
{
    SceneFixture fixture;
    CDopeSheetObj scene;
    scene.Initialize(AS_DopeSheetId(1), UT_String("S"), nullptr);
    // Top to bottom: Glow (colour transform) > Shadow (drop shadow) > Parent (an element) > Child.
    AS_VectorGraphicLevelObj* child = AddVectorLevel(scene, "Child");
    AS_VectorGraphicLevelObj* parent = AddVectorLevel(scene, "Parent");
    auto* shadow = AS_EffectLevel::BuildLevel(UT_String("Shadow"), scene.GetNextLevelId(),
                                              FX_Factory::GetInstance().BuildEffect(FX_Factory::eDropShadow));
    scene.AddLevel(shadow, false);
    auto* glow =
        AS_EffectLevel::BuildLevel(UT_String("Glow"), scene.GetNextLevelId(),
                                   FX_Factory::GetInstance().BuildEffect(FX_Factory::eColorTransform));
    scene.AddLevel(glow, false);
    AS_SPCompositionOrder* order = scene.GetSPCompositionOrder();
    auto nest = [&](AS_DopeSheetLevelObj* level, AS_DopeSheetLevelObj* under)
    {
        ASSERT_TRUE(order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()),
                                        order->GetIdxFromLevelId(under->GetLevelId())));
    };
    nest(shadow, glow);
    nest(parent, shadow);
    nest(child, parent);
    auto at = [&](AS_DopeSheetLevelObj* level)
    { return AS_COVisIdx(AS_COVisIdx::eAllGroup, order->GetIdxFromLevelId(level->GetLevelId())); };

    AS_CellIterator it(&scene, order);
    struct Case
    {
        char const* what;
        AS_DopeSheetLevelObj* selected;
        AS_DopeSheetLevelObj* asked;
        bool answer;
    } const cases[] = {
        {"the element right above", parent, child, true},
        {"a drop shadow further up", shadow, child, true},
        {"a colour transform carries nothing", glow, child, false},
        {"the node itself is no ancestor", child, child, false},
        {"a descendant is no ancestor", child, parent, false},
        {"the top level has no ancestor", glow, glow, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        it.SetSelection(c.selected);
        EXPECT_EQ(it.HasSelectedParent(at(c.asked)), c.answer);
    }
    it.SetEmptySelection();
    EXPECT_FALSE(it.HasSelectedParent(at(child)));
    EXPECT_FALSE(it.HasSelectedParent(AS_COVisIdx(AS_COVisIdx::eAllGroup, -1)));
    EXPECT_FALSE(AS_CellIterator().HasSelectedParent(at(child)));
}

TEST(AS_CellIteratorTest, SelectedMotionPathPointAndCurrentPageElement)
{
    SceneFixture fixture;
    CDopeSheetObj scene;
    scene.Initialize(AS_DopeSheetId(1), UT_String("S"), nullptr);
    AS_VectorGraphicLevelObj* walk = AddVectorLevel(scene, "Walk");
    auto* path = new C3DInterpolation();
    for (short i = 0; i < 3; ++i)
    {
        short number = -1;
        path->AddPoint(false, C3DPoint(10.0f * i, 0, 0), 5 * i, number, true, false, 0.0);
    }
    walk->SetPegMotionPath(path);
    AS_CellIterator it(&scene, scene.GetSPCompositionOrder());

    // A spline point is the path's point of that number, and only while a spline point is selected.
    it.SelectSplinePoint(walk, 1);
    ASSERT_NE(it.GetSelectedSplinePoint(), nullptr);
    EXPECT_EQ(it.GetSelectedSplinePoint(), path->GetFunctionPoint(1));
    it.SelectSplinePoint(walk, 7);
    EXPECT_EQ(it.GetSelectedSplinePoint(), nullptr);
    it.SelectFramePoint(walk, 1);
    EXPECT_EQ(it.GetSelectedSplinePoint(), nullptr);
    it.SetSelection(walk);
    EXPECT_EQ(it.GetSelectedSplinePoint(), nullptr);

    // A page level's kind is a page element only at a frame whose page names an element it holds.
    auto* book =
        static_cast<AS_PageLevelObj*>(AS_PageLevelObj::BuildLevel(UT_String("Book"), scene.GetNextLevelId()));
    scene.AddLevel(book, false);
    DopeSheetDrawingId const id = book->CreateDrawing();
    book->SetCellDrawingId(id, 0, 4);
    auto* page = new GR_PageObj();
    book->GetDrawing(id)->SetDrawingObj(page);
    auto* element = new GR_PageElementObj();
    ASSERT_TRUE(element->SetOwner(page, true));
    it.SetSelection(book);
    EXPECT_EQ(it.GetSelectionKind(), AS_CellIterator::eDrawingCells);
    EXPECT_EQ(it.GetCurrentPageElement(), nullptr);

    ASSERT_TRUE(page->SetCurrentPageElement(element));
    it.SetSelection(book);
    EXPECT_EQ(it.GetSelectionKind(), AS_CellIterator::ePageElement);
    EXPECT_EQ(it.GetCurrentLevelSelectionType(), AS_CellIterator::ePageElement);
    EXPECT_EQ(it.GetCurrentPageElement(), element);
    // Past the page's cells the level is drawing cells again.
    it.SetCurrentFrame(6);
    it.SetSelection(book);
    EXPECT_EQ(it.GetSelectionKind(), AS_CellIterator::eDrawingCells);
    EXPECT_EQ(it.GetCurrentPageElement(), nullptr);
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

} // namespace as_cell_iterator_test
