// Keys added and removed from the timeline on colour-transform effects: inside the effect's own frames,
// never on its first or last one, one undo step that gives the keys back exactly.

#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_EffectLevel.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "FX_Effects.h"
#include "SPO_SettingsMgr.h"
#include "TimelineSceneFixture.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

#include <string>

namespace tl_effect_keys_test
{

using timeline_test::Scene;

struct EffectScene
{
    EffectScene()
    {
        effect = Add("CT", FX_Factory::eColorTransform);
        shadow = Add("DS", FX_Factory::eDropShadow);
        // Scene frames 2 to 11.
        effect->SetStartFrame(2);
        effect->SetFunctionDuration(10);
        shadow->SetFunctionDuration(10);
        scene.list.ConnectToDataSet(scene.project.get(), &AS_GlobalCellIteratorObservable, &settings);
        scene.Rebuild();
    }
    AS_EffectLevel* Add(char const* name, int kind)
    {
        auto* level = static_cast<AS_EffectLevel*>(AS_EffectLevel::BuildLevel(
            UT_String(name), scene.scene->GetNextLevelId(), FX_Factory::GetInstance().BuildEffect(kind)));
        scene.scene->AddLevel(level, false);
        AS_SPCompositionOrder* order = scene.Order();
        if (order->GetIdxFromLevelId(level->GetLevelId()) < 0)
            order->AddLevel(level->GetLevelId(), true);
        order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()), -1);
        return level;
    }
    // The iterator's frames on the level, nothing selected in the list, so the list keys the current level.
    void Frames(AS_EffectLevel* level, int first, int last, int current, bool byLevel)
    {
        AS_COVisIdx const at(AS_COVisIdx::eAllGroup, scene.IndexOf(level));
        AS_GlobalCellIteratorObservable.SetSelection(first, at, last, at);
        AS_GlobalCellIteratorObservable.SetByLevel(byLevel);
        AS_GlobalCellIteratorObservable.SetCurrentPos(current, at);
    }
    // The effect's keys in its own frames, as "1 2 3".
    std::string Keys() const
    {
        auto* transform = dynamic_cast<FX_ColorTransform*>(effect->GetEffect());
        std::string out;
        for (int frame = 0; frame < 10; ++frame)
            if (transform->IsKeyFrame(frame))
                out += (out.empty() ? "" : " ") + std::to_string(frame);
        return out;
    }
    UT_UndoRedoManager& Undo() { return *scene.project->GetUndoRedoManager(); }

    Scene scene{0};
    SPO_SettingsMgr settings{scene.project.get()};
    AS_EffectLevel* effect = nullptr;
    AS_EffectLevel* shadow = nullptr;
};

TEST(TL_EffectKeys, AColourTransformIsKeyedInsideItsFramesInOneStepAndUnkeyedAgain)
{
    EffectScene s;
    std::string const before = s.Keys();
    ASSERT_EQ(before, "0");
    // Scene frames 0 to 11 reach past both ends: only the inner frames 3 to 10 (its own 1 to 8) get keys.
    s.Frames(s.effect, 0, 11, 0, false);
    std::size_t const steps = s.Undo().GetUndoCount();
    s.scene.list.AddKeyframe();
    ASSERT_EQ(s.Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(s.Undo().GetUndoLabel().utf8(), "Add Keyframe");
    EXPECT_EQ(s.Keys(), "0 1 2 3 4 5 6 7 8");

    s.Frames(s.effect, 4, 6, 4, false);
    s.scene.list.RemoveKeyframe();
    ASSERT_EQ(s.Undo().GetUndoCount(), steps + 2);
    EXPECT_EQ(s.Undo().GetUndoLabel().utf8(), "Remove Keyframe");
    EXPECT_EQ(s.Keys(), "0 1 5 6 7 8");

    ASSERT_TRUE(s.Undo().Undo());
    EXPECT_EQ(s.Keys(), "0 1 2 3 4 5 6 7 8");
    ASSERT_TRUE(s.Undo().Undo());
    EXPECT_EQ(s.Keys(), before);
    ASSERT_TRUE(s.Undo().Redo());
    EXPECT_EQ(s.Keys(), "0 1 2 3 4 5 6 7 8");
}

TEST(TL_EffectKeys, AWholeLevelSelectionKeysAndUnkeysTheCurrentFrameOnly)
{
    EffectScene s;
    s.Frames(s.effect, 0, 11, 6, true);
    s.scene.list.AddKeyframe();
    EXPECT_EQ(s.Keys(), "0 4");
    s.Frames(s.effect, 0, 11, 5, true);
    s.scene.list.AddKeyframe();
    EXPECT_EQ(s.Keys(), "0 3 4");
    // The whole level selected for a removal still means the current frame for an effect.
    s.Frames(s.effect, 0, 11, 6, true);
    s.scene.list.RemoveKeyframe();
    EXPECT_EQ(s.Keys(), "0 3");
}

TEST(TL_EffectKeys, OtherEffectsAndTheEffectsEndFramesGiveNoStep)
{
    EffectScene s;
    std::size_t const steps = s.Undo().GetUndoCount();
    s.Frames(s.shadow, 0, 11, 0, false);
    // Nothing a key could change: the commands are not offered there.
    EXPECT_FALSE(s.scene.list.CanKeyListedRows(false));
    EXPECT_FALSE(s.scene.list.CanKeyListedRows(true));
    s.scene.list.AddKeyframe();
    s.scene.list.RemoveKeyframe();
    // The first and the last frame of the colour transform are its own ends.
    s.Frames(s.effect, 2, 2, 2, false);
    s.scene.list.AddKeyframe();
    s.Frames(s.effect, 11, 11, 11, false);
    s.scene.list.RemoveKeyframe();
    EXPECT_EQ(s.Undo().GetUndoCount(), steps);
    EXPECT_EQ(s.Keys(), "0");
    EXPECT_TRUE(s.scene.list.CanKeyListedRows(false));
    EXPECT_TRUE(s.scene.list.CanKeyListedRows(true));
}

TEST(TL_EffectKeys, AKeyOnATransformIsOneStepAndARemovalWhereNoKeyIsIsNone)
{
    EffectScene s;
    AS_DrawingLevelObj* element = s.scene.Add("Ball");
    s.scene.Rebuild();
    AS_COVisIdx const at(AS_COVisIdx::eAllGroup, s.scene.IndexOf(element));
    AS_GlobalCellIteratorObservable.SetSelection(4, at, 4, at);
    AS_GlobalCellIteratorObservable.SetByLevel(false);
    AS_GlobalCellIteratorObservable.SetCurrentPos(4, at);
    ASSERT_TRUE(s.scene.list.CanKeyListedRows(false));
    std::size_t const steps = s.Undo().GetUndoCount();
    s.scene.list.AddKeyframe();
    ASSERT_EQ(s.Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(s.Undo().GetUndoLabel().utf8(), "Add Keyframe");
    s.scene.list.RemoveKeyframe();
    ASSERT_EQ(s.Undo().GetUndoCount(), steps + 2);
    EXPECT_EQ(s.Undo().GetUndoLabel().utf8(), "Remove Keyframe");
    // Nothing left to remove there.
    s.scene.list.RemoveKeyframe();
    EXPECT_EQ(s.Undo().GetUndoCount(), steps + 2);
}

} // namespace tl_effect_keys_test
