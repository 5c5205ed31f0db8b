// The scene-planning settings (display options, playback range following the scene or free) and the
// selection kept consistent with scene changes.

#include "SPO_SettingsMgr.h"
#include "SP_SelectionManager.h"

#include "AS_CellIteratorObservable.h"
#include "AS_PegLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "LevelTestSupport.h"

#include <gtest/gtest.h>

namespace settings_selection_test
{

namespace
{
class Recorder : public SPO_SettingsObserverInterface
{
public:
    void OnUpdateSPSettings(SPO_SettingsUpdateData const& data) override { kinds.push_back(data.m_kind); }
    std::vector<int> kinds;
};
} // namespace

TEST(ScenePlanningSettings, PegTicksOnEverythingElseOff)
{
    SPO_SettingsMgr settings(nullptr);
    EXPECT_TRUE(settings.DisplayPegTicks());
    EXPECT_FALSE(settings.DisplayAllPegs());
    EXPECT_FALSE(settings.DisplayPegGhosts());
    EXPECT_FALSE(settings.ShowElementArms());
    EXPECT_FALSE(settings.DisplayPivotPath());
    EXPECT_FALSE(settings.DisableAllEffects());
    EXPECT_FALSE(settings.IsPegOnlyMode());
    EXPECT_FALSE(settings.IsPlaybackFreeRange());
}

TEST(ScenePlanningSettings, PlaybackRangeFollowsTheSceneUntilMadeFree)
{
    auto project = level_test::NewProject();
    CDopeSheetObj* scene = project->GetCurrentDopeSheet();
    auto* peg = AS_PegLevelObj::BuildPeg(UT_String("Peg"), scene->GetNextLevelId(), 10);
    peg->SetFirstkeyframe(4);
    level_test::AddLevel(*scene, peg);
    scene->InvalidateFrameRange();
    SPO_SettingsMgr settings(project.get());
    int first = 0, last = 0;
    scene->GetSPCompositionOrder()->GetFrameRange(first, last);
    EXPECT_EQ(settings.GetPlaybackStartFrame(), first);
    EXPECT_EQ(settings.GetPlaybackEndFrame(), last);

    settings.SetPlaybackFreeRange(true);
    EXPECT_EQ(settings.GetPlaybackStartFrame(), first);
    settings.SetPlaybackStartFrame(first + 2);
    EXPECT_EQ(settings.GetPlaybackStartFrame(), first + 2);
    EXPECT_EQ(settings.GetPlaybackEndFrame(), last);
    settings.SetPlaybackFreeRange(false);
    EXPECT_EQ(settings.GetPlaybackStartFrame(), first);
}

TEST(ScenePlanningSettings, AnUpdateIsNotSentBackToItsSender)
{
    SPO_SettingsMgr settings(nullptr);
    Recorder a, b;
    settings.AddObserver(&a);
    settings.AddObserver(&b);
    settings.UpdateAllObserver(&a, SPO_SettingsUpdateData(SPO_SettingsUpdateData::ePlaybackEndFrame));
    EXPECT_TRUE(a.kinds.empty());
    EXPECT_EQ(b.kinds, std::vector<int>{7});
}

TEST(ScenePlanningSelection, SceneChangesEmptyOrRefreshTheSelection)
{
    auto project = level_test::NewProject();
    CDopeSheetObj* scene = project->GetCurrentDopeSheet();
    auto* selected = AS_PegLevelObj::BuildPeg(UT_String("A"), scene->GetNextLevelId(), 10);
    auto* other = AS_PegLevelObj::BuildPeg(UT_String("B"), scene->GetNextLevelId(), 10);
    level_test::AddLevel(*scene, selected);
    level_test::AddLevel(*scene, other);
    AS_GlobalCellIteratorObservable.Initialize(scene, scene->GetSPCompositionOrder());

    SP_SelectionManager manager;
    manager.Initialize(project.get());
    ASSERT_TRUE(manager.IsConnected());
    auto select = [&] { AS_GlobalCellIteratorObservable.SetSelection(selected); };
    auto isSelected = [&] { return AS_GlobalCellIteratorObservable.IsLevelSelected(selected->GetLevelId()); };

    struct Case
    {
        char const* what;
        int category;
        int kind;
        std::vector<DopeSheetLevelId> removed;
        bool keeps;
    } const cases[] = {
        {"another level removed",
         AS_DopeSheetUpdateData::eLevel,
         AS_DopeSheetUpdateData::eLevelsRemoved,
         {other->GetLevelId()},
         true},
        {"the selected level removed",
         AS_DopeSheetUpdateData::eLevel,
         AS_DopeSheetUpdateData::eLevelsRemoved,
         {selected->GetLevelId()},
         false},
        {"the current scene changed",
         AS_DopeSheetUpdateData::eScene,
         AS_DopeSheetUpdateData::eCurrentSceneChanged,
         {},
         false},
        {"about to change never changes it",
         AS_DopeSheetUpdateData::eScene,
         AS_DopeSheetUpdateData::eCurrentSceneAboutToChange,
         {selected->GetLevelId()},
         true},
        {"a spline point of the selected level",
         AS_DopeSheetUpdateData::eScenePlanning,
         AS_DopeSheetUpdateData::eSplinePointDeleted,
         {},
         true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        select();
        ASSERT_TRUE(isSelected());
        AS_DopeSheetUpdateData data;
        data.m_scene = scene;
        data.m_level = selected;
        data.m_category = c.category;
        data.m_kind = c.kind;
        data.m_levelIds = c.removed;
        manager.OnUpdateDopeSheetObj(data);
        EXPECT_EQ(isSelected(), c.keeps);
    }

    // Setting up for a scene empties the selection even when the level is there.
    select();
    manager.InitializeForDopesheet(scene);
    EXPECT_TRUE(AS_GlobalCellIteratorObservable.IsEmptySelection());
    manager.Disconnect();
    EXPECT_FALSE(manager.IsConnected());
    AS_GlobalCellIteratorObservable.Initialize(nullptr, nullptr);
}

} // namespace settings_selection_test
