// Stretching the bars of keyframed levels in the bound list of a real project: keys that fill their bar are
// rescaled with it, a looping bar or the Command key changes the loop instead, the children of a stretched
// peg follow its new edge, and each gesture is one undo step that undoes and redoes to the same timing.

#include "AS_BoneLevelObj.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_PegLevelObj.h"
#include "AS_SkeletonLevelObj.h"
#include "CFunctionBase.h"
#include "TL_Layer.h"
#include "TL_LayerKinds.h"
#include "TimelineSceneFixture.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{

using timeline_test::Scene;

PL_Keyboard::Flags const kPlain;
PL_Keyboard::Flags const kLoop = PL_Keyboard::Flags::FromBits(PL_Keyboard::Flags::kCommand);

// A top-level peg (or one under the parent) whose rotation has keys at the frames, counted from frame 0.
AS_PegLevelObj* AddPeg(Scene& scene, char const* name, int duration, std::vector<int> const& keys,
                       AS_DopeSheetLevelObj* parent = nullptr)
{
    auto* peg = AS_PegLevelObj::BuildPeg(UT_String(name), scene.scene->GetNextLevelId(), duration);
    scene.scene->AddLevel(peg, false);
    scene.Order()->ChangeParent(scene.IndexOf(peg), parent != nullptr ? scene.IndexOf(parent) : -1);
    double value = 0.0;
    for (int frame : keys)
        peg->GetPegRotationAngle()->MakeKeyPoint(frame, value += 10.0, false, 0.0, true);
    return peg;
}

// A peg's timing as text: first key, cycle length, frames covered, the loop switch and its rotation keys'
// frames in the scene.
std::string Timing(AS_PegLevelObj* peg)
{
    std::ostringstream out;
    out << peg->GetFirstKeyframe() << "+" << peg->GetKeyframeDuration() << " over " << peg->GetKeyframeRange()
        << (peg->GetLoopFlag() ? " loop" : "") << " keys";
    for (CFunctionPoint const* p : peg->GetPegRotationAngle()->Points())
        out << " " << peg->GetFirstKeyframe() + static_cast<int>(p->Frame());
    return out.str();
}

// The level's drawing names from frame 0 up to a count, "." for an empty cell.
std::string ElementCells(AS_DrawingLevelObj const& level, int count)
{
    std::string out;
    for (int frame = 0; frame < count; ++frame)
    {
        AS_DopeSheetDrawingObj const* drawing = level.GetDrawing(frame);
        std::string const name = drawing != nullptr ? drawing->GetName().utf8() : std::string(".");
        out += (out.empty() ? "" : " ") + name.substr(name.rfind('-') + 1);
    }
    return out;
}

UT_UndoRedoManager& History(Scene& scene)
{
    return *scene.project->GetUndoRedoManager();
}

// Makes the level's row the whole selection and gives back its layer.
TL_Layer* SelectAlone(Scene& scene, AS_DopeSheetLevelObj* level)
{
    scene.Rebuild();
    int const row = scene.list.GetRowOfInternalIndex(scene.IndexOf(level));
    EXPECT_NE(row, -1);
    TL_Selection selection;
    selection.AddLayer(row);
    selection.SetCurrentSelectedLayer(row);
    scene.list.SetSelection(selection);
    return scene.list.GetInternalLayer(scene.IndexOf(level));
}

// Runs the gesture as one new step under "Change Duration" and checks that its undo gives back the timing
// before it and its redo the timing after it.
template <class Gesture, class Snapshot>
void ExpectOneStep(Scene& scene, Gesture&& gesture, Snapshot&& snapshot)
{
    std::string const before = snapshot();
    std::size_t const steps = History(scene).GetUndoCount();
    gesture();
    ASSERT_EQ(History(scene).GetUndoCount(), steps + 1);
    EXPECT_EQ(History(scene).GetUndoLabel().utf8(), "Change Duration");
    std::string const after = snapshot();
    EXPECT_NE(after, before);
    ASSERT_TRUE(History(scene).Undo());
    EXPECT_EQ(snapshot(), before);
    ASSERT_TRUE(History(scene).Redo());
    EXPECT_EQ(snapshot(), after);
}

} // namespace

TEST(TL_BarStretch, KeysThatFillTheirBarAreRescaledFromEitherEndAndTheStartStopsAtFrameZero)
{
    struct Case
    {
        char const* name;
        bool fromStart;
        int firstKey;
        int frame;
        char const* after;
    };
    // Keys every 4 frames over 9 frames; the grabbed edge goes to the frame and the other edge stays.
    Case const cases[] = {
        {"end pulled later doubles", false, 0, 16, "0+17 over 17 keys 0 8 16"},
        {"end pulled earlier halves", false, 0, 4, "0+5 over 5 keys 0 2 4"},
        {"start pulled later halves", true, 0, 4, "4+5 over 5 keys 4 6 8"},
        {"start pulled earlier", true, 2, 0, "0+11 over 11 keys 0 5 10"},
        {"start pulled before frame 0 stops there", true, 4, -10, "0+13 over 13 keys 0 6 12"},
    };
    for (Case const& row : cases)
    {
        SCOPED_TRACE(row.name);
        Scene scene(0);
        AS_PegLevelObj* peg = AddPeg(scene, "Peg", 9, {0, 4, 8});
        peg->SetFirstkeyframe(row.firstKey);
        scene.Connect();
        TL_Layer* layer = SelectAlone(scene, peg);
        ASSERT_NE(layer, nullptr);
        ASSERT_EQ(layer->GetTrack().GetStartFrame(), row.firstKey);
        ASSERT_EQ(layer->GetTrack().GetNumberOfFrames(), 9);
        ASSERT_TRUE(row.fromStart ? scene.list.CanStretchSelectionFromStart()
                                  : scene.list.CanStretchSelectionFromEnd());
        ExpectOneStep(
            scene,
            [&]
            {
                if (row.fromStart)
                {
                    scene.list.DragStretchSelectionFromStart(row.frame, kPlain, false);
                    EXPECT_GT(layer->GetGhostLength(), 0);
                    scene.list.DropStretchSelectionFromStart(row.frame, kPlain, false);
                }
                else
                {
                    scene.list.DragStretchSelectionFromEnd(row.frame, kPlain, false);
                    scene.list.DropStretchSelectionFromEnd(row.frame, kPlain, false);
                }
            },
            [&] { return Timing(peg); });
        EXPECT_EQ(Timing(peg), row.after);
        EXPECT_EQ(layer->GetGhostLength(), 0) << "the drop takes the ghost away";
    }
}

TEST(TL_BarStretch, TheCommandKeyOrALoopingBarChangesTheLoopAndKeepsTheKeys)
{
    struct Case
    {
        char const* name;
        bool looping;
        PL_Keyboard::Flags flags;
        bool fromStart;
        int frame;
        char const* after;
    };
    Case const cases[] = {
        // The bar grows past its keys: the cycle repeats to the new end.
        {"end with Command", false, kLoop, false, 15, "0+8 over 16 loop keys 0 4 7"},
        // A looping bar keeps its cycle whether or not the key is held.
        {"looping end without Command", true, kPlain, false, 19, "0+8 over 20 loop keys 0 4 7"},
        // Shorter than its cycle, the bar's cycle is cut to fit: the last key comes to its new end.
        {"end with Command, shorter", false, kLoop, false, 5, "0+6 over 6 keys 0 4 5"},
        // From the start the keys before the new first frame go; the others keep their frames.
        {"start with Command, shorter", false, kLoop, true, 4, "4+4 over 4 keys 4 7"},
    };
    for (Case const& row : cases)
    {
        SCOPED_TRACE(row.name);
        Scene scene(0);
        AS_PegLevelObj* peg = AddPeg(scene, "Peg", 8, {0, 4, 7});
        if (row.looping)
        {
            peg->SetLoopType(Keyframe::LoopFixedLength);
            peg->SetLoopValue(12);
            peg->SetLoopFlag(true);
        }
        scene.Connect();
        ASSERT_NE(SelectAlone(scene, peg), nullptr);
        ExpectOneStep(
            scene,
            [&]
            {
                if (row.fromStart)
                    scene.list.DropStretchSelectionFromStart(row.frame, row.flags, false);
                else
                    scene.list.DropStretchSelectionFromEnd(row.frame, row.flags, false);
            },
            [&] { return Timing(peg); });
        EXPECT_EQ(Timing(peg), row.after);
    }
}

TEST(TL_BarStretch, APegsHiddenChildrenFollowItsNewEnd)
{
    struct Case
    {
        char const* name;
        int frame;
        char const* element;
        char const* child;
        char const* looping;
    };
    Case const cases[] = {
        // The element's last exposure runs on to the new end; the child peg's keys reach it; the looping
        // child's cycle repeats up to it.
        {"longer", 15, "A A A B B B C C C D D D D D D D", "0+16 over 16 keys 0 11 15",
         "0+4 over 16 loop keys 0 3"},
        // The element's frames past the new end are emptied without moving the others; the child peg's
        // keys end there and the looping child's repeats stop there.
        {"shorter", 7, "A A A B B B C C . . . . . . . .", "0+8 over 8 keys 0 7", "0+4 over 8 loop keys 0 3"},
    };
    for (Case const& row : cases)
    {
        SCOPED_TRACE(row.name);
        Scene scene(0);
        AS_PegLevelObj* peg = AddPeg(scene, "Peg", 12, {0, 6, 11});
        AS_DrawingLevelObj* element = scene.Add("E");
        scene.Order()->ChangeParent(scene.IndexOf(element), scene.IndexOf(peg));
        Scene::SetCells(*element, "A A A B B B C C C D D D");
        AS_PegLevelObj* child = AddPeg(scene, "Child", 12, {0, 11}, peg);
        AS_PegLevelObj* looping = AddPeg(scene, "Looping", 4, {0, 3}, peg);
        looping->SetLoopType(Keyframe::LoopFixedLength);
        looping->SetLoopValue(12);
        looping->SetLoopFlag(true);
        // Collapsed, the timeline shows no rows for them: they go with their parent's bar.
        scene.Order()->SetCollapsed(scene.IndexOf(peg), true);
        scene.Connect();
        ASSERT_NE(SelectAlone(scene, peg), nullptr);
        ExpectOneStep(
            scene, [&] { scene.list.DropStretchSelectionFromEnd(row.frame, kLoop, false); },
            [&]
            {
                return Timing(peg) + " / " + ElementCells(*element, 16) + " / " + Timing(child) + " / " +
                       Timing(looping);
            });
        EXPECT_EQ(ElementCells(*element, 16), row.element);
        EXPECT_EQ(Timing(child), row.child);
        EXPECT_EQ(Timing(looping), row.looping);
    }
}

TEST(TL_BarStretch, ACollapsedParentsChildrenBarRescalesItsKeysAndItsChildrensCellsFollowTheNewEdge)
{
    struct Case
    {
        char const* name;
        bool fromStart;
        int frame;
        char const* peg;
        char const* element;
    };
    // The children's span runs over frames 0-11 (the element's cells); the peg's keys lie inside it. Even
    // with Command the keys are rescaled with the span.
    Case const cases[] = {
        {"end pulled earlier", false, 6, "1+5 over 5 keys 1 3 5", "A A A B B B C . . . . . . . . ."},
        {"end pulled later", false, 15, "3+12 over 12 keys 3 8 14", "A A A B B B C C C D D D D D D D"},
        {"start pulled later", true, 4, "5+6 over 6 keys 5 8 10", ". . . . B B C C C D D D . . . ."},
    };
    for (Case const& row : cases)
    {
        SCOPED_TRACE(row.name);
        Scene scene(0);
        AS_PegLevelObj* peg = AddPeg(scene, "Peg", 9, {0, 4, 8});
        peg->SetFirstkeyframe(2);
        AS_DrawingLevelObj* element = scene.Add("E");
        scene.Order()->ChangeParent(scene.IndexOf(element), scene.IndexOf(peg));
        Scene::SetCells(*element, "A A A B B B C C C D D D");
        scene.Order()->SetCollapsed(scene.IndexOf(peg), true);
        scene.Connect();
        TL_Layer* layer = SelectAlone(scene, peg);
        ASSERT_NE(layer, nullptr);
        ASSERT_TRUE(row.fromStart ? layer->CanStretchChildBarFromStart()
                                  : layer->CanStretchChildBarFromEnd());
        int const index = scene.list.GetRowOfInternalIndex(scene.IndexOf(peg));
        ASSERT_EQ(scene.list.GetChildsStartFrame(index), 0);
        ASSERT_EQ(scene.list.GetChildsEndFrame(index), 11);

        if (row.fromStart)
        {
            scene.list.DragStretchSelectionFromStart(row.frame, kLoop, true);
            EXPECT_EQ(layer->GetGhostStart(), row.frame);
            EXPECT_EQ(layer->GetGhostLength(), 12 - row.frame);
        }
        else
        {
            scene.list.DragStretchSelectionFromEnd(row.frame, kLoop, true);
            EXPECT_EQ(layer->GetGhostStart(), 0);
            EXPECT_EQ(layer->GetGhostLength(), row.frame + 1);
        }
        ExpectOneStep(
            scene,
            [&]
            {
                if (row.fromStart)
                    scene.list.DropStretchSelectionFromStart(row.frame, kLoop, true);
                else
                    scene.list.DropStretchSelectionFromEnd(row.frame, kLoop, true);
            },
            [&] { return Timing(peg) + " / " + ElementCells(*element, 16); });
        EXPECT_EQ(Timing(peg), row.peg);
        EXPECT_EQ(ElementCells(*element, 16), row.element);
    }
}

TEST(TL_BarStretch, ABonesKeysAreRescaledWithItsBar)
{
    Scene scene(0);
    AS_SkeletonLevelObj* skeleton =
        AS_SkeletonLevelObj::BuildSkeleton(UT_String("S"), scene.scene->GetNextLevelId(), 9);
    scene.scene->AddLevel(skeleton, false);
    scene.Order()->ChangeParent(scene.IndexOf(skeleton), -1);
    AS_BoneLevelObj* bone = AS_BoneLevelObj::BuildBone(UT_String("B"), scene.scene->GetNextLevelId(), 9);
    scene.scene->AddLevel(bone, false);
    scene.Order()->ChangeParent(scene.IndexOf(bone), scene.IndexOf(skeleton));
    double value = 0.0;
    for (int frame : {0, 4, 8})
        bone->GetRotationAngle()->MakeKeyPoint(frame, value += 10.0, false, 0.0, true);
    auto timing = [bone]
    {
        std::ostringstream out;
        out << bone->GetFirstKeyframe() << "+" << bone->GetKeyframeDuration() << " keys";
        for (CFunctionPoint const* p : bone->GetRotationAngle()->Points())
            out << " " << bone->GetFirstKeyframe() + static_cast<int>(p->Frame());
        return out.str();
    };
    scene.Connect();
    TL_Layer* layer = SelectAlone(scene, bone);
    ASSERT_NE(dynamic_cast<TL_BoneLayer*>(layer), nullptr);
    ASSERT_EQ(layer->GetTrack().GetNumberOfFrames(), 9);
    ExpectOneStep(
        scene, [&] { scene.list.DropStretchSelectionFromEnd(16, kPlain, false); }, timing);
    EXPECT_EQ(timing(), "0+17 keys 0 8 16");
}

TEST(TL_BarStretch, AGrabbedEdgeLeftWhereItWasChangesNothing)
{
    Scene scene(0);
    AS_PegLevelObj* peg = AddPeg(scene, "Peg", 9, {0, 4, 8});
    scene.Connect();
    TL_Layer* layer = SelectAlone(scene, peg);
    ASSERT_NE(layer, nullptr);
    std::size_t const steps = History(scene).GetUndoCount();
    scene.list.DragStretchSelectionFromEnd(8, kPlain, false);
    scene.list.DropStretchSelectionFromEnd(8, kPlain, false);
    scene.list.DragStretchSelectionFromStart(0, kPlain, false);
    scene.list.DropStretchSelectionFromStart(0, kPlain, false);
    EXPECT_EQ(History(scene).GetUndoCount(), steps);
    EXPECT_EQ(Timing(peg), "0+9 over 9 keys 0 4 8");
    EXPECT_EQ(layer->GetGhostLength(), 0);
}

TEST(TL_BarStretch, ADroppedHandleGivesAPegItsNewCycleOverTheSameBar)
{
    Scene scene(0);
    AS_PegLevelObj* peg = AddPeg(scene, "Peg", 12, {0, 3, 11});
    scene.Connect();
    ASSERT_NE(SelectAlone(scene, peg), nullptr);
    ExpectOneStep(
        scene, [&] { scene.list.DropHandle(5, kPlain); }, [&] { return Timing(peg); });
    EXPECT_EQ(peg->GetKeyframeDuration(), 6);
    EXPECT_EQ(peg->GetKeyframeRange(), 12);
    EXPECT_TRUE(peg->GetLoopFlag());
}
