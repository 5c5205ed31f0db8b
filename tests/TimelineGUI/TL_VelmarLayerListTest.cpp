// The layer list bound to a real project: rows rebuilt from the composition order, tracks filled from the
// levels, and the selection shared with the global cell iterator.

#include "TL_VelmarLayerList.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DrawingLevelObj.h"
#include "AS_PegLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragObject.h"
#include "DD_DragPayload.h"
#include "DD_DropMode.h"
#include "SceneTestSupport.h"
#include "TL_DDDragObject.h"
#include "TL_LayerKinds.h"
#include "TimelineSceneFixture.h"

#include <gtest/gtest.h>

#include <memory>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

using timeline_test::Scene;

std::vector<int> ExposureTypes(TL_Track const& track)
{
    std::vector<int> types;
    for (int i = 0; i < track.GetNumberOfFrames(); ++i)
        types.push_back(track.GetExposureSymbol(i) != nullptr ? track.GetExposureSymbol(i)->GetSymbolType()
                                                              : -1);
    return types;
}

// Tells whether an observer of the global cell iterator hears the list.
struct IteratorRecorder : AS_CellIteratorObserverInterface
{
    void OnUpdateCellIterator(AS_CellIteratorObserverData const& data) override
    {
        states.push_back(data.m_state);
    }
    std::vector<int> states;
};

} // namespace

TEST(TL_VelmarLayerList, AnEmptySceneHasNoRows)
{
    Scene scene(0);
    scene.Connect();
    EXPECT_EQ(scene.list.GetNumberOfLayers(), 0);
    EXPECT_EQ(scene.list.GetNumberOfFrames(false), 0);
    EXPECT_EQ(scene.list.GetEffectiveStartFrame(), 0);
    EXPECT_EQ(scene.list.GetEffectiveNumberOfFrames(false), 0);
    EXPECT_EQ(scene.list.GetMaxNumberOfFrames(), 16000);
    EXPECT_EQ(scene.list.GetMaxNumberOfLayers(), 10000);
    // Without marks a rebuild changes nothing, not even the selection.
    scene.list.Update(false);
    EXPECT_FALSE(scene.list.IsMarkedForUpdate());
}

TEST(TL_VelmarLayerList, ExposureRunsBecomeBoxesAndSymbols)
{
    Scene scene(1);
    Scene::SetCells(*scene.levels[0], "A A B . B");
    scene.Connect();
    ASSERT_EQ(scene.list.GetNumberOfLayers(), 1);
    auto* layer = dynamic_cast<TL_ElementLayer*>(scene.list.GetLayer(0));
    ASSERT_NE(layer, nullptr);
    TL_Track const& track = layer->GetTrack();
    EXPECT_EQ(track.GetStartFrame(), 0);
    EXPECT_EQ(track.GetNumberOfFrames(), 5);
    EXPECT_EQ(ExposureTypes(track), (std::vector<int>{2, 3, 3, 0, 3}));
    EXPECT_EQ(track.GetBackgroundBoxes(), (std::vector<std::pair<int, int>>{{0, 2}, {2, 1}, {4, 1}}));
    EXPECT_EQ(layer->GetName(), UT_String("Level 1"));
    EXPECT_EQ(scene.list.GetNumberOfFrames(false), 5);
}

TEST(TL_VelmarLayerList, KeyframesWidenTheBarOfAnElement)
{
    Scene scene(1);
    Scene::SetCells(*scene.levels[0], "A A A A B B B B");
    auto* peg = dynamic_cast<AS_PegLevelBase*>(scene.levels[0]);
    ASSERT_NE(peg, nullptr);
    peg->SetKeyframeDuration(5);
    peg->SetFirstkeyframe(10);
    ASSERT_EQ(peg->GetKeyframeDuration(), 5) << "a drawing level keeps a keyframe duration";
    scene.Connect();
    TL_Track const& track = scene.list.GetLayer(0)->GetTrack();
    EXPECT_EQ(track.GetStartFrame(), 0);
    EXPECT_EQ(track.GetNumberOfFrames(), 15);
    EXPECT_EQ(track.GetExposureStartFrame(), 0);
    EXPECT_EQ(track.GetExposureNumberOfFrames(), 8);
    for (int f = 0; f < 15; ++f)
        EXPECT_EQ(track.GetFrameSymbol(f) != nullptr, f >= 10) << f;
}

TEST(TL_VelmarLayerList, NoteLevelsAndRebuildsKeepLayers)
{
    Scene scene(2);
    scene.Order()->SetNoteLevel(scene.IndexOf(scene.levels[0]), true);
    scene.Connect();
    ASSERT_EQ(scene.list.GetNumberOfLayers(), 2);
    TL_Layer* note = scene.list.GetInternalLayer(scene.IndexOf(scene.levels[0]));
    EXPECT_EQ(note->GetName(), UT_String("Annotation-Level 1"));
    EXPECT_TRUE(note->IsNote());
    TL_Layer* first = scene.list.GetLayer(0);
    TL_Layer* second = scene.list.GetLayer(1);
    auto* peg = dynamic_cast<AS_PegLevelBase*>(scene.levels[1]);
    peg->SetKeyframeDuration(3);
    scene.Rebuild();
    EXPECT_EQ(scene.list.GetLayer(0), first);
    EXPECT_EQ(scene.list.GetLayer(1), second);

    // A level that leaves the scene loses its layer at the next rebuild.
    scene.Order()->DeleteLevel(scene.levels[0]->GetLevelId());
    scene.Rebuild();
    EXPECT_EQ(scene.list.GetNumberOfInternalLayers(), 1);
}

TEST(TL_VelmarLayerList, CollapsedRowsHideTheirDescendants)
{
    Scene scene(4);
    AS_SPCompositionOrder* order = scene.Order();
    // Level 2 under level 1, level 3 under level 2.
    ASSERT_TRUE(order->ChangeParent(scene.IndexOf(scene.levels[1]), scene.IndexOf(scene.levels[0])));
    ASSERT_TRUE(order->ChangeParent(scene.IndexOf(scene.levels[2]), scene.IndexOf(scene.levels[1])));
    scene.Connect();
    EXPECT_EQ(scene.list.GetNumberOfLayers(), 4);
    int const parentRow = scene.list.GetRowOfInternalIndex(scene.IndexOf(scene.levels[0]));
    ASSERT_GE(parentRow, 0);
    EXPECT_TRUE(scene.list.GetLayer(parentRow)->HasChild());
    scene.list.CollapseLayer(parentRow);
    EXPECT_EQ(scene.list.GetNumberOfLayers(), 2) << "the collapse rebuilds at once";
    EXPECT_FALSE(order->IsTimelineVisible(scene.IndexOf(scene.levels[2])));
    // A selected layer below the collapsed parent has no row.
    TL_Selection internal(scene.IndexOf(scene.levels[2]));
    internal.SetCurrentSelectedLayer(scene.IndexOf(scene.levels[2]));
    scene.list.SetInternalSelection(internal);
    EXPECT_EQ(scene.list.GetSelection().GetNumberOfLayers(), 0);
    EXPECT_TRUE(scene.list.ChildIsSelected(scene.list.GetRowOfInternalIndex(scene.IndexOf(scene.levels[0]))));
    scene.list.ExpandLayer(scene.list.GetRowOfInternalIndex(scene.IndexOf(scene.levels[0])));
    EXPECT_EQ(scene.list.GetNumberOfLayers(), 4);
}

TEST(TL_VelmarLayerList, NextAndPreviousLevel)
{
    Scene scene(4);
    scene.Connect();
    scene.list.NextLevel();
    EXPECT_EQ(scene.list.GetSelection(),
              []
              {
                  TL_Selection s(0);
                  s.SetCurrentSelectedLayer(0);
                  return s;
              }());
    scene.list.NextLevel();
    EXPECT_EQ(scene.list.GetSelection().GetLayerAt(0), 1);
    scene.list.DeselectAll();
    scene.list.PreviousLevel();
    EXPECT_EQ(scene.list.GetSelection().GetLayerAt(0), 3);
    scene.list.NextLevel();
    EXPECT_EQ(scene.list.GetSelection().GetLayerAt(0), 3) << "no wrap-around";
    TL_Selection two(1);
    two.AddLayer(2);
    scene.list.SetSelection(two);
    scene.list.PreviousLevel();
    EXPECT_EQ(scene.list.GetSelection().GetNumberOfLayers(), 2) << "two rows: nothing";
    scene.list.SetSelection(TL_Selection(0));
    scene.list.PreviousLevel();
    EXPECT_EQ(scene.list.GetSelection().GetLayerAt(0), 0);
}

TEST(TL_VelmarLayerList, SelectionOrderCurrentRowAndSpan)
{
    Scene scene(4);
    Scene::SetCells(*scene.levels[0], ". . . . . . . . . . . . A A A A A A A A");
    Scene::SetCells(*scene.levels[1], "B B B B B B B B B B B B B B B B");
    scene.Connect();
    TL_Selection rows;
    rows.AddLayer(3);
    rows.AddLayer(1);
    scene.list.SetSelection(rows);
    EXPECT_TRUE(scene.list.GetLayer(3)->IsCurrent());
    EXPECT_FALSE(scene.list.GetLayer(1)->IsCurrent());
    EXPECT_TRUE(scene.list.GetLayer(1)->IsSelected());
    EXPECT_EQ(scene.list.GetSelection().GetCurrentSelectedLayer(), 3);

    scene.list.SetFramesSelection(0, 10, 1, 14);
    EXPECT_EQ(scene.list.GetSelectionNumberOfFrames(), 5);
    EXPECT_EQ(scene.list.GetSelection().GetNumberOfLayers(), 2);
}

TEST(TL_VelmarLayerList, TheSelectionGoesThroughTheCellIteratorAndBack)
{
    Scene scene(3);
    Scene::SetCells(*scene.levels[0], "A A A A A A");
    Scene::SetCells(*scene.levels[1], "B B B B B B");
    scene.Connect();
    IteratorRecorder other;
    AS_GlobalCellIteratorObservable.AddObserver(&other);

    scene.list.SetFramesSelection(0, 2, 1, 4);
    TL_Selection const written = scene.list.GetInternalSelection();
    scene.list.NotifySelectionListeners();
    EXPECT_EQ(other.states, (std::vector<int>{2, 0}));
    EXPECT_FALSE(scene.list.IsMarkedForUpdate()) << "the list never hears its own position notification";
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetTopFrame(), 2);
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetBottomFrame(), 4);
    scene.list.ReflectCellIteratorSelection();
    EXPECT_EQ(scene.list.GetInternalSelection(), written);

    // Whole rows go at the iterator's current frame, flagged as whole levels.
    TL_Selection whole(2);
    scene.list.SetSelection(whole);
    scene.list.NotifySelectionListeners();
    EXPECT_TRUE(AS_GlobalCellIteratorObservable.IsByLevel());
    TL_Selection const wholeWritten = scene.list.GetInternalSelection();
    scene.list.ReflectCellIteratorSelection();
    EXPECT_EQ(scene.list.GetInternalSelection(), wholeWritten);

    // The exposure sheet selecting through the iterator reaches the list.
    AS_GlobalCellIteratorObservable.SetSelection(1, AS_COVisIdx(AS_COVisIdx::eAllGroup, 0), 3,
                                                 AS_COVisIdx(AS_COVisIdx::eAllGroup, 0));
    AS_GlobalCellIteratorObservable.SetCurrentPos(1, AS_COVisIdx(AS_COVisIdx::eAllGroup, 0));
    AS_CellIteratorObserverData const changed(AS_CellIteratorObserverData::eSelectionChanged);
    AS_GlobalCellIteratorObservable.UpdateAllObserver(&other, changed);
    TL_Selection const read = scene.list.GetInternalSelection();
    ASSERT_EQ(read.GetNumberOfLayers(), 1);
    EXPECT_EQ(read.GetCellsAt(0), TL_CellsSelection(1, 3));
    AS_GlobalCellIteratorObservable.RemoveObserver(&other);
}

TEST(TL_VelmarLayerList, MovesInTheLevelTree)
{
    Scene scene(4);
    AS_SPCompositionOrder* order = scene.Order();
    int const parent = scene.IndexOf(scene.levels[0]);
    ASSERT_TRUE(order->ChangeParent(scene.IndexOf(scene.levels[1]), parent));
    ASSERT_TRUE(order->ChangeParent(scene.IndexOf(scene.levels[2]), scene.IndexOf(scene.levels[0])));
    scene.Connect();
    int const second = scene.IndexOf(scene.levels[2]);
    AS_GlobalCellIteratorObservable.SetCurrentPos(0, AS_COVisIdx(AS_COVisIdx::eAllGroup, second));
    scene.list.SelectParent();
    EXPECT_EQ(scene.list.GetInternalSelection().GetCurrentSelectedLayer(), scene.IndexOf(scene.levels[0]));
    AS_GlobalCellIteratorObservable.SetCurrentPos(
        0, AS_COVisIdx(AS_COVisIdx::eAllGroup, scene.IndexOf(scene.levels[0])));
    scene.list.SelectChild();
    EXPECT_EQ(scene.list.GetInternalSelection().GetCurrentSelectedLayer(), second)
        << "back to the same child";
    AS_GlobalCellIteratorObservable.SetCurrentPos(0, AS_COVisIdx(AS_COVisIdx::eAllGroup, second));
    scene.list.SelectPreviousChild();
    int const previous = scene.list.GetInternalSelection().GetCurrentSelectedLayer();
    EXPECT_TRUE(order->IsParentOf(scene.IndexOf(scene.levels[0]), previous));
    EXPECT_NE(previous, second);
    AS_GlobalCellIteratorObservable.SetCurrentPos(0, AS_COVisIdx(AS_COVisIdx::eAllGroup, previous));
    scene.list.SelectPreviousChild();
    EXPECT_EQ(scene.list.GetInternalSelection().GetCurrentSelectedLayer(), previous) << "the first child";
    scene.list.SelectNextChild();
    EXPECT_EQ(scene.list.GetInternalSelection().GetCurrentSelectedLayer(), second);

    // The expanded selection of a collapsed row holds its descendants; topmost rows only leaves them out.
    TL_Selection both(parent);
    both.AddLayer(second);
    both.SetCurrentSelectedLayer(parent);
    scene.list.SetInternalSelection(both);
    AS_COVisIdxCol top;
    ASSERT_TRUE(scene.list.GetSelectedLayerRange(top, false, false, true, false));
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].m_index, parent);
    order->SetCollapsed(parent, true);
    AS_COVisIdxCol all;
    scene.list.GetSelectedLayerRange(all, false, false, false, false);
    EXPECT_EQ(all.size(), 3u);
}

TEST(TL_VelmarLayerList, SoloModeAndScenes)
{
    Scene scene(3);
    scene.Connect();
    scene.list.SetSelection(TL_Selection(1));
    scene.list.SetSoloMode(true);
    AS_SPCompositionOrder* order = scene.Order();
    int considered = 0;
    for (int i = 0; i < order->GetSize(); ++i)
        considered += order->IsConsidered(i) ? 1 : 0;
    EXPECT_EQ(considered, 1);
    scene.list.SetSoloMode(false);
    EXPECT_TRUE(order->IsConsidered(0));
    scene.list.SetSelection(TL_Selection());
    scene.list.SetSoloMode(true);
    EXPECT_FALSE(order->IsConsidered(0)) << "an empty selection leaves nothing considered";
    scene.list.SetSoloMode(false);

    EXPECT_EQ(scene.list.GetNumberOfScenes(), 1);
    EXPECT_EQ(scene.list.GetSceneName(0), UT_String("A"));
    EXPECT_EQ(scene.list.GetCurrentScene(), 0);
    EXPECT_FALSE(scene.list.TestHidedLayer());
}

TEST(TL_VelmarLayerList, PegRowsCarryKeyMarksOverTheirBarAndSpanTheirChildren)
{
    Scene scene(1);
    Scene::SetCells(*scene.levels[0], ". . A A A A A A A A");
    AS_PegLevelObj* peg = AS_PegLevelObj::BuildPeg(UT_String("Peg"), scene.scene->GetNextLevelId(), 6);
    scene.scene->AddLevel(peg, false);
    AS_SPCompositionOrder* order = scene.Order();
    if (order->GetIdxFromLevelId(peg->GetLevelId()) < 0)
        order->AddLevel(peg->GetLevelId(), true);
    ASSERT_TRUE(order->ChangeParent(scene.IndexOf(scene.levels[0]), scene.IndexOf(peg)));
    scene.Connect();
    ASSERT_EQ(scene.list.GetNumberOfLayers(), 2);
    int const pegRow = scene.list.GetRowOfInternalIndex(scene.IndexOf(peg));
    auto* pegLayer = dynamic_cast<TL_PegLayer*>(scene.list.GetLayer(pegRow));
    ASSERT_NE(pegLayer, nullptr);
    EXPECT_EQ(pegLayer->GetKeyframeDuration(), 6);
    EXPECT_TRUE(pegLayer->HasChild());
    TL_Track const& track = pegLayer->GetTrack();
    ASSERT_GT(track.GetNumberOfFrames(), 0);
    for (int f = 0; f < track.GetNumberOfFrames(); ++f)
        EXPECT_NE(track.GetFrameSymbol(f), nullptr) << f;
    EXPECT_EQ(scene.list.GetChildsEndFrame(pegRow),
              std::max(9, track.GetStartFrame() + track.GetNumberOfFrames() - 1));
    EXPECT_EQ(scene.list.GetChildsStartFrame(pegRow), std::min(2, track.GetStartFrame()));
    // Only drawing rows make the effective extent.
    EXPECT_EQ(scene.list.GetEffectiveStartFrame(), 2);
    EXPECT_EQ(scene.list.GetEffectiveNumberOfFrames(false), 8);
    // The move test asks the nearest ancestor that is moveable or not selected: here the peg.
    EXPECT_TRUE(scene.list.IsMoveableParentSelected(scene.IndexOf(scene.levels[0])));
}

TEST(TL_DDDragObject, ASelectionPayloadCarriesTheCellsItsDescriptorIsNull)
{
    Scene scene(2);
    Scene::SetCells(*scene.levels[0], "A A B");
    AS_COVisIdxCol const columns = {AS_COVisIdx(AS_COVisIdx::eAllGroup, scene.IndexOf(scene.levels[0]))};
    TL_DDDragObject const payload(*scene.scene, *scene.Order(), columns, 0, 2, scene.project.get(), false);
    EXPECT_NE(payload.GetNativeDragObject(), nullptr);
    EXPECT_EQ(payload.GetDescriptor(), nullptr) << "its content is reached through the native object";
    EXPECT_EQ(payload.GetAnimationSet(), scene.project.get());
}

// A peg's row dragged whole (from the layers view) carries the rows under it, each at its depth, whatever
// rows the list itself has selected; as the library makes a template of such a drag, the template holds the
// peg with its children.
TEST(TL_DDDragObject, APegRowDraggedWholeCarriesTheRowsUnderIt)
{
    Scene scene(2);
    Scene::SetCells(*scene.levels[0], "A A B");
    Scene::SetCells(*scene.levels[1], "C");
    AS_PegLevelObj* peg = AS_PegLevelObj::BuildPeg(UT_String("Peg"), scene.scene->GetNextLevelId(), 6);
    scene.scene->AddLevel(peg, false);
    AS_SPCompositionOrder* order = scene.Order();
    if (order->GetIdxFromLevelId(peg->GetLevelId()) < 0)
        order->AddLevel(peg->GetLevelId(), true);
    ASSERT_TRUE(order->ChangeParent(scene.IndexOf(scene.levels[0]), scene.IndexOf(peg)));
    ASSERT_TRUE(order->ChangeParent(scene.IndexOf(scene.levels[1]), scene.IndexOf(peg)));
    scene.Connect();
    scene.list.SetSelection(TL_Selection(scene.list.GetRowOfInternalIndex(scene.IndexOf(peg))));
    std::unique_ptr<TL_DragObject> const object(scene.list.CreateSelectionDragObject(true, true, true));
    auto const* payload = dynamic_cast<TL_DDDragObject const*>(object.get());
    ASSERT_NE(payload, nullptr);
    auto const* descriptors = dynamic_cast<DD_DragLevelDescriptorList const*>(
        payload->GetNativeDragObject()->GetDragObjectDescriptor());
    ASSERT_NE(descriptors, nullptr);
    std::vector<std::pair<std::string, int>> kinds;
    for (int i = 0; i < descriptors->CountObjectDescriptor(); ++i)
        if (DD_DragLevelDescriptor const* level =
                descriptors->GetLevelDescriptor(static_cast<unsigned int>(i)))
            kinds.emplace_back(level->GetDragCompareInfo(), level->GetDepth());
    std::vector<std::pair<std::string, int>> const expected = {{"PEG", 1}, {"VEC", 2}, {"VEC", 2}};
    EXPECT_EQ(kinds, expected);
}

// Rows dragged out of the timeline go as the bytes of a platform drag, which every window they pass over
// reads with the strict reader: an element with no cells yet (a new one) is dragged with no frames, not with
// a run starting before frame 1, and its bytes read back, alone or beside a level with cells.
TEST(TL_DDDragObject, RowsOfAnElementWithNoCellsDragAsBytesTheReaderTakes)
{
    Scene scene(2);
    Scene::SetCells(*scene.levels[0], "A A B");
    scene.Connect();
    int const emptyRow = scene.list.GetRowOfInternalIndex(scene.IndexOf(scene.levels[1]));
    int const fullRow = scene.list.GetRowOfInternalIndex(scene.IndexOf(scene.levels[0]));
    TL_Selection alone(emptyRow);
    TL_Selection both(emptyRow);
    both.AddLayer(fullRow);
    for (TL_Selection const& rows : {alone, both})
    {
        SCOPED_TRACE(rows.GetNumberOfLayers());
        scene.list.SetSelection(rows);
        std::unique_ptr<TL_DragObject> const object(scene.list.CreateSelectionDragObject(true, true, true));
        auto const* payload = dynamic_cast<TL_DDDragObject const*>(object.get());
        ASSERT_NE(payload, nullptr);
        ASSERT_NE(payload->GetNativeDragObject(), nullptr);
        QByteArray const bytes = DD_DragPayload::Write(DD_DropMode(), *payload->GetNativeDragObject(),
                                                       VS_Vector(), VS_Vector(), UT_Id(0));
        DD_DragPayload::Head head;
        EXPECT_NO_THROW(head = DD_DragPayload::ReadHead(bytes));
        EXPECT_NE(head.descriptor, nullptr);
    }
}
