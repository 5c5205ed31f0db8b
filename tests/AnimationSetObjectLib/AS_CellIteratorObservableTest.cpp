#include "AS_CellIteratorObservable.h"

#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

namespace as_cell_iterator_observable_test
{

using namespace scene_test;

namespace
{
class Listener : public AS_CellIteratorObserverInterface
{
public:
    void OnUpdateCellIterator(AS_CellIteratorObserverData const& data) override
    {
        m_states.push_back(data.m_state);
    }
    std::vector<int> m_states;
};
} // namespace

TEST(AS_CellIteratorObservableTest, TheCurrentCellFollowsTheSceneAndItsLevels)
{
    SceneFixture fixture;
    auto project = NewProject();
    CDopeSheetObj& scene = *project->GetCurrentDopeSheet();
    for (char const* name : {"C", "B", "A"})
        AddVectorLevel(scene, name);
    project->SetCurrentDopeSheet(&scene, CAnimationSetObj::eScene);
    AS_CellIteratorObservable& current = AS_GlobalCellIteratorObservable;
    EXPECT_EQ(current.GetDopeSheet(), &scene);
    EXPECT_EQ(current.GetCurrentPos(), CSelection());

    // The last level selected and removed: the current cell goes to the new last index at frame 0.
    current.SetSelection(AS_COVisIdx::eAllGroup, 4, 2, 6, 2);
    current.SetCurrentPos(5, AS_COVisIdx(AS_COVisIdx::eAllGroup, 2));
    DopeSheetLevelId const last = scene.GetSPCompositionOrder()->GetLevelId(2);
    scene.DeleteLevel(last, false);
    // Other categories leave it alone.
    project->GetDopeSheetNotifProxy()->NotifyCompositionOrder(nullptr, 28, scene);
    EXPECT_EQ(current.GetCurrentPos().m_idx.m_index, 2);
    project->GetDopeSheetNotifProxy()->NotifyLevelList(nullptr, 17, scene, {last}, {});
    EXPECT_EQ(current.GetCurrentPos(), CSelection(0, AS_COVisIdx(AS_COVisIdx::eAllGroup, 1)));
    EXPECT_EQ(current.GetAbsoluteSelection().GetLevels(), std::vector<int>{1});

    // A removal that leaves the selection valid changes nothing.
    current.SetSelection(AS_COVisIdx::eAllGroup, 3, 0, 3, 0);
    current.SetCurrentPos(3, AS_COVisIdx(AS_COVisIdx::eAllGroup, 0));
    scene.DeleteLevel(scene.GetSPCompositionOrder()->GetLevelId(1), false);
    project->GetDopeSheetNotifProxy()->NotifyLevel(nullptr, 9, scene, nullptr);
    EXPECT_EQ(current.GetCurrentPos(), CSelection(3, AS_COVisIdx(AS_COVisIdx::eAllGroup, 0)));

    // Observers are told by whoever moves the cell, the sender excepted.
    Listener mover;
    Listener view;
    current.AddObserver(&mover);
    current.AddObserver(&view);
    current.AddObserver(&view);
    current.UpdateAllObserver(&mover,
                              AS_CellIteratorObserverData(AS_CellIteratorObserverData::ePositionMoved));
    EXPECT_TRUE(mover.m_states.empty());
    EXPECT_EQ(view.m_states, (std::vector<int>{0, 0}));
    current.RemoveObserver(&view);
    current.UpdateAllObserver(nullptr, AS_CellIteratorObserverData());
    EXPECT_EQ(mover.m_states, std::vector<int>{2});
    EXPECT_EQ(view.m_states, (std::vector<int>{0, 0, 2}));
    current.RemoveObserver(&view);
    current.RemoveObserver(&mover);

    project.reset();
    EXPECT_EQ(current.GetDopeSheet(), nullptr);
}

} // namespace as_cell_iterator_observable_test
