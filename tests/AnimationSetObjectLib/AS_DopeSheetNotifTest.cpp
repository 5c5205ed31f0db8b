#include "AS_DopeSheetNotif.h"

#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace as_dope_sheet_notif_test
{

using namespace scene_test;

namespace
{
class RecordingObserver : public AS_DopeSheetObserverInterface
{
public:
    void OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data) override
    {
        m_records.emplace_back(data.m_category, data.m_kind);
        m_scenes.push_back(data.m_scene);
        m_iterators.push_back(data.m_cellIterator);
        if (m_onUpdate)
            m_onUpdate();
    }
    std::vector<std::pair<int, int>> m_records;
    std::vector<CDopeSheetObj*> m_scenes;
    std::vector<AS_CellIterator> m_iterators;
    std::function<void()> m_onUpdate;
};
} // namespace

TEST(AS_DopeSheetNotifTest, EverySenderGivesItsCategoryAndKindAndSkipsTheSender)
{
    SceneFixture fixture;
    auto project = NewProject();
    CDopeSheetObj& scene = *project->GetCurrentDopeSheet();
    AS_VectorGraphicLevelObj* level = AddVectorLevel(scene, "Walk");
    AS_DopeSheetNotifProxy& proxy = *project->GetDopeSheetNotifProxy();
    RecordingObserver sender;
    RecordingObserver other;
    proxy.AddObserver(&sender);
    proxy.AddObserver(&other);

    using Send = std::function<void()>;
    struct Case
    {
        char const* what;
        Send send;
        std::vector<std::pair<int, int>> expected;
        // Whether the scene's cached frame range is marked stale.
        bool stale;
    };
    std::vector<Case> const cases = {
        {"scene", [&] { proxy.NotifyDopeSheet(&sender, 8, scene); }, {{0, 8}}, false},
        {"current scene", [&] { proxy.NotifyDopeSheet(&sender, 5, scene); }, {{0, 6}, {0, 5}}, false},
        {"level", [&] { proxy.NotifyLevel(&sender, 11, scene, level); }, {{1, 11}}, true},
        {"level list",
         [&]
         { proxy.NotifyLevelList(&sender, 15, scene, {level->GetLevelId()}, {level->GetCommonLevelId()}); },
         {{1, 15}},
         true},
        {"drawing",
         [&] { proxy.NotifyDrawingLevel(&sender, 18, AS_DrawingKey(), scene, level, nullptr); },
         {{2, 18}},
         true},
        {"timing",
         [&] { proxy.NotifyTiming(&sender, 25, AS_CellIterator(&scene, scene.GetSPCompositionOrder())); },
         {{3, 25}},
         true},
        {"timing of the current scene",
         [&] { proxy.NotifyTiming(&sender, 25, AS_CellIterator()); },
         {{3, 25}},
         true},
        {"order", [&] { proxy.NotifyCompositionOrder(&sender, 28, scene); }, {{4, 28}}, true},
        {"settings", [&] { proxy.NotifyAnimSettings(&sender); }, {{6, 41}}, false},
        {"preferences", [&] { proxy.NotifyPreferences(&sender); }, {{7, 41}}, false},
        {"scene planning",
         [&]
         {
             AS_DopeSheetUpdateData data;
             data.m_category = 5;
             data.m_kind = 30;
             proxy.UpdateAllObserver(&sender, data);
         },
         {{5, 30}},
         true},
        {"effects",
         [&]
         {
             AS_DopeSheetUpdateData data;
             data.m_category = 8;
             data.m_kind = 38;
             proxy.UpdateAllObserver(&sender, data);
         },
         {{8, 38}},
         true},
    };
    for (Case const& c : cases)
    {
        sender.m_records.clear();
        other.m_records.clear();
        int first = 0;
        int last = 0;
        scene.GetSPCompositionOrder()->GetFrameRange(first, last);
        ASSERT_FALSE(scene.GetSPCompositionOrder()->IsFrameRangeStale());
        c.send();
        EXPECT_TRUE(sender.m_records.empty()) << c.what;
        EXPECT_EQ(other.m_records, c.expected) << c.what;
        EXPECT_EQ(scene.GetSPCompositionOrder()->IsFrameRangeStale(), c.stale) << c.what;
    }

    // A timing change carries its own copy of the iterator, and its scene.
    AS_CellIterator timing(&scene, scene.GetSPCompositionOrder());
    timing.SetSelection(AS_COVisIdx::eAllGroup, 2, 0, 6, 0);
    timing.SetCurrentFrame(4);
    proxy.NotifyTiming(&sender, 25, timing);
    timing.SetEmptySelection();
    ASSERT_FALSE(other.m_iterators.empty());
    AS_CellIterator const& told = other.m_iterators.back();
    EXPECT_EQ(other.m_scenes.back(), &scene);
    EXPECT_EQ(told.GetDopeSheet(), &scene);
    EXPECT_EQ(told.GetTopFrame(), 2);
    EXPECT_EQ(told.GetBottomFrame(), 6);
    EXPECT_EQ(told.GetCurrentFrame(), 4);

    // Without a sender every observer hears, in registration order.
    std::vector<char const*> heard;
    sender.m_onUpdate = [&heard] { heard.push_back("sender"); };
    other.m_onUpdate = [&heard] { heard.push_back("other"); };
    proxy.NotifyCompositionOrder(nullptr, 28, scene);
    EXPECT_EQ(heard, (std::vector<char const*>{"sender", "other"}));
    proxy.RemoveObserver(&sender);
    proxy.RemoveObserver(&other);
}

TEST(AS_DopeSheetNotifTest, AnObserverMayDetachWhileItIsTold)
{
    SceneFixture fixture;
    auto project = NewProject();
    AS_DopeSheetNotifProxy& proxy = *project->GetDopeSheetNotifProxy();
    RecordingObserver first;
    RecordingObserver second;
    first.m_onUpdate = [&] { proxy.RemoveObserver(&first); };
    proxy.AddObserver(&first);
    proxy.AddObserver(&second);
    proxy.NotifyAnimSettings(nullptr);
    proxy.NotifyAnimSettings(nullptr);
    EXPECT_EQ(first.m_records.size(), 1u);
    EXPECT_EQ(second.m_records.size(), 2u);
    proxy.RemoveObserver(&second);
}

} // namespace as_dope_sheet_notif_test
