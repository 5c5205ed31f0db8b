// A new peg made as the timeline and the exposure sheet make one: the keys its length gives it, each shown in
// its row; and a peg keyed from the timeline at the first and the twenty-fourth frame only, which travels a
// straight line between them.
#include "AS_PegLevelObj.h"
#include "C3DFunction.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CFunctionBase.h"
#include "DC_LevelCreationCommands.h"
#include "SPO_SettingsMgr.h"
#include "TL_FrameSymbols.h"
#include "TL_Layer.h"
#include "TimelineSceneFixture.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tl_new_peg_keys_test
{

using timeline_test::Scene;

namespace
{
// A peg made by the element creation command with the given length, as the New Peg commands build it.
AS_PegLevelObj* NewPeg(Scene& scene, int length)
{
    DC_CreateLevelCommand create(
        scene.project.get(), true, 1, UT_String("Peg"), AS_DopeSheetLevelType(AS_DopeSheetLevelType::ePeg),
        false, AS_COVisIdx(AS_COVisIdx::eAllGroup, 0), length, scene.scene->GetDopeSheetId(), false);
    scene.project->GetUndoRedoManager()->ExecuteCommand(&create, UT_String("Add new Elements"));
    for (int i = 0; i < scene.Order()->GetSize(); ++i)
        if (auto* peg = dynamic_cast<AS_PegLevelObj*>(scene.Order()->GetLevelPtr(static_cast<unsigned>(i))))
            return peg;
    return nullptr;
}

// The frames of the motion path's keys, counted from the peg's first frame, as "0 19".
std::string PathKeys(AS_PegLevelBase* peg)
{
    std::string out;
    if (C3DFunction* path = peg->GetPegMotionPath())
        for (C3DFunctionPoint const* point : path->GetPointList())
            out += (out.empty() ? "" : " ") + std::to_string(static_cast<int>(std::lround(point->m_frame)));
    return out;
}

// The frames of the peg's row whose symbol shows a key, as "0 19".
std::string ShownKeys(Scene& scene, AS_PegLevelObj* peg)
{
    scene.Rebuild();
    TL_Layer* const layer = scene.list.GetInternalLayer(scene.IndexOf(peg));
    std::string out;
    if (!layer)
        return "no row";
    TL_Track const& track = layer->GetTrack();
    for (int f = 0; f < track.GetNumberOfFrames(); ++f)
        if (auto const* symbol = dynamic_cast<TL_PegSymbol const*>(track.GetFrameSymbol(f)))
            if (symbol->GetCentreType() == TL_PegSymbol::eKey)
                out += (out.empty() ? "" : " ") + std::to_string(track.GetStartFrame() + f);
    return out;
}
} // namespace

TEST(TL_NewPegKeys, ANewPegHasTheKeysOfItsLengthAndItsRowShowsThem)
{
    struct Case
    {
        char const* maker;
        int length;
        char const* keys;
    } const cases[] = {
        {"timeline", 0, ""},
        {"exposure sheet", 20, "0 19"},
        {"one frame", 1, "0"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.maker);
        Scene scene(0);
        SPO_SettingsMgr settings(scene.project.get());
        scene.list.ConnectToDataSet(scene.project.get(), &AS_GlobalCellIteratorObservable, &settings);
        AS_PegLevelObj* const peg = NewPeg(scene, c.length);
        ASSERT_NE(peg, nullptr);
        EXPECT_EQ(peg->GetKeyframeDuration(), c.length);
        EXPECT_EQ(PathKeys(peg), c.keys);
        EXPECT_EQ(ShownKeys(scene, peg), c.keys);
    }
}

TEST(TL_NewPegKeys, APegKeyedAtTheFirstAndTheTwentyFourthFrameMovesInAStraightLine)
{
    Scene scene(0);
    SPO_SettingsMgr settings(scene.project.get());
    scene.list.ConnectToDataSet(scene.project.get(), &AS_GlobalCellIteratorObservable, &settings);
    AS_PegLevelObj* const peg = NewPeg(scene, 0);
    ASSERT_NE(peg, nullptr);
    AS_COVisIdx const at(AS_COVisIdx::eAllGroup, scene.IndexOf(peg));
    for (int frame : {0, 23})
    {
        AS_GlobalCellIteratorObservable.SetSelection(frame, at, frame, at);
        AS_GlobalCellIteratorObservable.SetByLevel(false);
        AS_GlobalCellIteratorObservable.SetCurrentPos(frame, at);
        scene.list.AddKeyframe();
    }
    EXPECT_EQ(PathKeys(peg), "0 23");
    EXPECT_EQ(ShownKeys(scene, peg), "0 23");

    // The key at the end is moved as a drag in the camera view moves it.
    C3DFunction* const path = peg->GetPegMotionPath();
    ASSERT_NE(path, nullptr);
    short const last = path->GetKeyPointNumber(23);
    ASSERT_GE(last, 0);
    double frame = 23;
    path->MovePoint(last, C3DPoint(12, 6, 0), frame);
    path->DiscretizeCurve(true);
    EXPECT_EQ(PathKeys(peg), "0 23");
    for (int f = 0; f <= 23; ++f)
    {
        C3DPoint const p = peg->GetPegMotionPathValueAt(f);
        EXPECT_NEAR(p.y, p.x / 2, 1e-4) << "frame " << f << " leaves the line";
        EXPECT_GE(p.x, -1e-4) << f;
        EXPECT_LE(p.x, 12 + 1e-4) << f;
    }
    EXPECT_NEAR(peg->GetPegMotionPathValueAt(23).x, 12, 1e-4);
}

// New Parent Peg over the current element: the peg takes the element under it, holds the rest pose from the
// first frame the element is exposed at, whatever frame it was asked at (so that keys set later at the
// scene's ends move the element over all of it), and goes again with one undo.
TEST(TL_NewPegKeys, AParentPegHoldsItsElementFromItsFirstExposedFrameInOneStep)
{
    for (int frame : {0, 5})
    {
        SCOPED_TRACE(frame);
        Scene scene(1);
        SPO_SettingsMgr settings(scene.project.get());
        scene.list.ConnectToDataSet(scene.project.get(), &AS_GlobalCellIteratorObservable, &settings);
        AS_DopeSheetLevelObj* const drawing = scene.levels.front();
        AS_COVisIdx const at(AS_COVisIdx::eAllGroup, scene.IndexOf(drawing));
        AS_GlobalCellIteratorObservable.SetSelection(frame, at, frame, at);
        AS_GlobalCellIteratorObservable.SetCurrentPos(frame, at);
        // The element's row shown selected, as a click on the element gives it.
        scene.Rebuild();
        scene.list.ReflectCellIteratorSelection();
        UT_UndoRedoManager& undo = *scene.project->GetUndoRedoManager();
        std::size_t const steps = undo.GetUndoCount();

        scene.list.AddPegReparent();

        ASSERT_EQ(undo.GetUndoCount(), steps + 1);
        EXPECT_EQ(undo.GetUndoLabel().utf8(), "Add new Elements");
        AS_PegLevelObj* peg = nullptr;
        for (int i = 0; i < scene.Order()->GetSize(); ++i)
            if (auto* found =
                    dynamic_cast<AS_PegLevelObj*>(scene.Order()->GetLevelPtr(static_cast<unsigned>(i))))
                peg = found;
        ASSERT_NE(peg, nullptr);
        EXPECT_EQ(peg->GetLevelName().utf8(), "Level 1-P");
        EXPECT_EQ(scene.Order()->GetParentIdx(scene.IndexOf(drawing)), scene.IndexOf(peg));
        EXPECT_EQ(peg->GetFirstKeyframe(), 0);
        EXPECT_EQ(PathKeys(peg), "0");
        EXPECT_EQ(ShownKeys(scene, peg), "0");
        // The peg stays the current level when the rows are rebuilt: it is what the tools move next.
        EXPECT_EQ(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr(), peg);

        ASSERT_TRUE(undo.Undo());
        EXPECT_EQ(scene.Order()->GetSize(), 1);
        EXPECT_EQ(scene.Order()->GetParentIdx(scene.IndexOf(drawing)), -1);
    }
}

// A rotation keyed once, at frame 24, governs the peg's whole row: its mark shows the value held on every
// frame before the key and after it, not an empty row up to the key.
TEST(TL_NewPegKeys, ARotationKeyedOnceShowsItsValueHeldOverTheWholeRow)
{
    Scene scene(0);
    SPO_SettingsMgr settings(scene.project.get());
    scene.list.ConnectToDataSet(scene.project.get(), &AS_GlobalCellIteratorObservable, &settings);
    AS_PegLevelObj* const peg = NewPeg(scene, 30);
    ASSERT_NE(peg, nullptr);
    CFunctionBase* const rotation = peg->GetPegRotationAngle();
    for (int f = 0; f < 30; ++f)
        rotation->ClearKeyPoint(f);
    rotation->MakeKeyPoint(23, 45.0, false, 0.0, true);
    CFunctionBase* const skew = peg->GetPegSkewingAngle();
    for (int f = 0; f < 30; ++f)
        skew->ClearKeyPoint(f);
    scene.Rebuild();
    TL_Layer* const layer = scene.list.GetInternalLayer(scene.IndexOf(peg));
    ASSERT_NE(layer, nullptr);
    TL_Track const& track = layer->GetTrack();
    ASSERT_EQ(track.GetNumberOfFrames(), 30);
    std::string top;
    std::string centre;
    for (int f = 0; f < track.GetNumberOfFrames(); ++f)
    {
        auto const* symbol = dynamic_cast<TL_PegSymbol const*>(track.GetFrameSymbol(f));
        ASSERT_NE(symbol, nullptr) << f;
        top += "._KH"[symbol->GetTopType()];
        centre += "._KH"[symbol->GetCentreType()];
    }
    // K a key, _ a change between keys, H a key's value held, . nothing.
    EXPECT_EQ(top, std::string(23, 'H') + "K" + std::string(6, 'H'));
    EXPECT_EQ(centre, "K" + std::string(28, '_') + "K");

    // Without any key the function shows nothing.
    rotation->ClearKeyPoint(23);
    scene.Rebuild();
    auto const* first = dynamic_cast<TL_PegSymbol const*>(
        scene.list.GetInternalLayer(scene.IndexOf(peg))->GetTrack().GetFrameSymbol(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetTopType(), TL_PegSymbol::eNothing);
}

// An element exposed from frame 1 and keyed at frame 24 only: its pose there governs the frames before, and
// its row shows it held on each of them.
TEST(TL_NewPegKeys, AnElementKeyedAtItsLastFrameShowsThePoseHeldFromTheFirst)
{
    Scene scene(1);
    SPO_SettingsMgr settings(scene.project.get());
    scene.list.ConnectToDataSet(scene.project.get(), &AS_GlobalCellIteratorObservable, &settings);
    AS_DrawingLevelObj* const drawing = scene.levels.front();
    Scene::SetCells(*drawing, "A A A A A A A A A A A A A A A A A A A A A A A A");
    AS_COVisIdx const at(AS_COVisIdx::eAllGroup, scene.IndexOf(drawing));
    AS_GlobalCellIteratorObservable.SetSelection(23, at, 23, at);
    AS_GlobalCellIteratorObservable.SetByLevel(false);
    AS_GlobalCellIteratorObservable.SetCurrentPos(23, at);
    scene.list.AddKeyframe();
    scene.Rebuild();
    TL_Layer* const layer = scene.list.GetInternalLayer(scene.IndexOf(drawing));
    ASSERT_NE(layer, nullptr);
    TL_Track const& track = layer->GetTrack();
    ASSERT_EQ(track.GetStartFrame(), 0);
    ASSERT_EQ(track.GetNumberOfFrames(), 24);
    std::string top;
    for (int f = 0; f < track.GetNumberOfFrames(); ++f)
    {
        auto const* symbol = dynamic_cast<TL_PegSymbol const*>(track.GetFrameSymbol(f));
        top += symbol ? "._KH"[symbol->GetTopType()] : ' ';
    }
    EXPECT_EQ(top, std::string(23, 'H') + "K");
}

} // namespace tl_new_peg_keys_test
