#include "SceneToolFixture.h"

#include "AS_BaseLevelElement.h"
#include "AS_BoneLevelObj.h"
#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_PegLevelObj.h"
#include "C3DFunction.h"
#include "CDopeSheetObj.h"
#include "CFunctionBase.h"
#include "GUT_CmdUI.h"
#include "UT_UndoRedoManager.h"

using scene_tool_fixture::SceneToolTest;

namespace sp_edit_actions_test
{

using EditActionsTest = SceneToolTest;

// Undo puts back a level of the same name, not the same object.
bool InScene(CDopeSheetObj* scene, char const* name)
{
    AS_SPCompositionOrder* const order = scene->GetSPCompositionOrder();
    for (int i = 0; i < order->GetSize(); ++i)
        if (AS_DopeSheetLevelObj* const level = order->GetLevelPtr(static_cast<unsigned>(i)))
            if (level->GetLevelName().utf8() == name)
                return true;
    return false;
}

TEST_F(EditActionsTest, DeleteOnABoneIsOneDeleteElementStep)
{
    staging_test::SelectLevel(staging, staging.bone2, 10);
    ASSERT_EQ(AS_GlobalCellIteratorObservable.GetSelectionKind(), AS_CellIterator::eBone);
    GUT_CmdUI clear;
    tools->OnUpdateClear(&clear);
    EXPECT_TRUE(clear.m_enabled);
    EXPECT_EQ(clear.m_text.ToQString(), QStringLiteral("&Delete"));
    int const steps = UndoSteps();
    tools->OnClear();
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(LastUndoLabel().ToQString(), QStringLiteral("Delete Element"));
    EXPECT_FALSE(InScene(staging.scene, "B2"));
    staging.Undo().Undo();
    EXPECT_TRUE(InScene(staging.scene, "B2"));
}

TEST_F(EditActionsTest, ThePathsEndsCannotBeDeletedItsInnerPointsCan)
{
    AS_PegLevelObj* const peg = staging.peg;
    short number = -1;
    peg->GetPegMotionPath()->AddPoint(false, C3DPoint(20, 0, 0), 2, number, true, false, 0);
    staging_test::SelectLevel(staging, peg, 10);
    AS_GlobalCellIteratorObservable.SelectSplinePoint(peg, 0);
    GUT_CmdUI end;
    tools->OnUpdateClear(&end);
    EXPECT_FALSE(end.m_enabled);
    AS_GlobalCellIteratorObservable.SelectSplinePoint(peg, peg->GetPegMotionPath()->GetKeyPointNumber(2));
    GUT_CmdUI inner;
    tools->OnUpdateClear(&inner);
    EXPECT_TRUE(inner.m_enabled);
    EXPECT_EQ(inner.m_text.ToQString(), QStringLiteral("&Delete Point"));
    std::size_t const points = peg->GetPegMotionPath()->GetPointList().size();
    tools->OnDeleteSplinePoint();
    EXPECT_EQ(peg->GetPegMotionPath()->GetPointList().size(), points - 1);
    EXPECT_EQ(LastUndoLabel().ToQString(), QStringLiteral("Remove Point"));
}

TEST_F(EditActionsTest, FlipVerticalOnAPegNegatesOrAddsTheScaleKeyOfTheFrame)
{
    tools->OnSceneSelectTool();
    staging_test::SelectLevel(staging, staging.peg, 12);
    double const ns = staging.peg->GetPegScaleNSValueAt(12);
    GUT_CmdUI flip;
    tools->OnUpdateElementFlipVertical(&flip);
    EXPECT_TRUE(flip.m_enabled);
    int const steps = UndoSteps();
    tools->OnElementFlipVertical();
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(LastUndoLabel().ToQString(), QStringLiteral("Flip Vertical"));
    EXPECT_NEAR(staging.peg->GetPegScaleNSValueAt(12), -ns, 1e-9);
    EXPECT_TRUE(staging.peg->GetPegScaleNS()->IsKeyPoint(2));
    // The key is there now: a second flip negates it back.
    tools->OnElementFlipVertical();
    EXPECT_NEAR(staging.peg->GetPegScaleNSValueAt(12), ns, 1e-9);
    staging.Undo().Undo();
    staging.Undo().Undo();
    EXPECT_FALSE(staging.peg->GetPegScaleNS()->IsKeyPoint(2));
}

TEST_F(EditActionsTest, FlippingAnElementIsItsOwnStepAndACameraCannotBeFlipped)
{
    staging_test::SelectLevel(staging, staging.element, 10);
    double const ew = staging.element->GetPegStaticScaleEW();
    int const steps = UndoSteps();
    tools->OnElementFlipHorizontal();
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_NEAR(staging.element->GetPegStaticScaleEW(), -ew, 1e-9);
    // A camera is neither an element nor a peg.
    staging_test::SelectLevel(staging, staging.camera, 10);
    GUT_CmdUI flip;
    tools->OnUpdateElementFlipHorizontal(&flip);
    EXPECT_FALSE(flip.m_enabled);
}

} // namespace sp_edit_actions_test
