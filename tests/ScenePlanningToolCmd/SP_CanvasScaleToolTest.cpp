#include "SceneToolFixture.h"

#include "AS_BaseLevelElement.h"
#include "AS_CellIteratorObservable.h"
#include "AS_PegLevelObj.h"
#include "CDRect.h"
#include "CFunctionBase.h"
#include "SP_CanvasScaleTool.h"
#include "SP_PickableLevelObj.h"
#include "UT_UndoRedoManager.h"

#include <cmath>
#include <limits>

using scene_tool_fixture::SceneToolTest;

namespace sp_canvas_scale_tool_test
{

using C = RM_CursorManagerInterface;

class ScaleToolTest : public SceneToolTest
{
protected:
    void SetUp() override
    {
        SceneToolTest::SetUp();
        tools->OnSpScaleTool();
        scale = dynamic_cast<SP_CanvasScaleTool*>(tools->GetCurrentTool());
        ASSERT_NE(scale, nullptr);
    }

    bool Key(int code) { return tools->KeyDown(PL_Keyboard::Key(code), false); }

    SP_CanvasScaleTool* scale = nullptr;
};

TEST(SP_CanvasScaleTool, TheResizeCursorOfEachDirection)
{
    struct Case
    {
        double angle;
        C::Cursor cursor;
    };
    for (Case const& k :
         {Case{0.0, C::eResize0}, Case{7.5, C::eResize15}, Case{-7.5, C::eResize0}, Case{22.5, C::eResize30},
          Case{45.0, C::eResize45}, Case{60.0, C::eResize60}, Case{80.0, C::eResize75},
          Case{82.5, C::eResize90}, Case{-82.5, C::eResizeM75}, Case{-82.6, C::eResize90},
          Case{-10.0, C::eResizeM15}, Case{-30.0, C::eResizeM30}, Case{-45.0, C::eResizeM45},
          Case{-60.0, C::eResizeM60}, Case{std::numeric_limits<double>::quiet_NaN(), C::eArrow}})
        EXPECT_EQ(SP_CanvasScaleTool::GetCursorFromAngle(k.angle), k.cursor) << k.angle;
}

TEST_F(ScaleToolTest, UpTwiceAtAKeylessFrameKeysTheFrameOfThePegOnceAndMovesIt)
{
    // P starts at frame 10: its functions count from there, so frame 12 is their frame 2.
    for (bool shift : {false, true})
    {
        SCOPED_TRACE(shift);
        keys.modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
        staging_test::SelectLevel(staging, staging.peg, 12);
        double const ns = staging.peg->GetPegScaleNSValueAt(12);
        double const ew = staging.peg->GetPegScaleEWValueAt(12);
        int const steps = UndoSteps();
        EXPECT_TRUE(Key(Qt::Key_Up));
        EXPECT_TRUE(Key(Qt::Key_Up));
        EXPECT_NEAR(staging.peg->GetPegScaleNSValueAt(12), ns * 1.69, 1e-9);
        EXPECT_NEAR(staging.peg->GetPegScaleEWValueAt(12), shift ? ns * 1.69 : ew, 1e-9);
        EXPECT_TRUE(staging.peg->GetPegScaleNS()->IsKeyPoint(2));
        EXPECT_FALSE(staging.peg->GetPegScaleNS()->IsKeyPoint(12));
        EXPECT_EQ(UndoSteps(), steps + 2);
        EXPECT_EQ(LastUndoLabel().ToQString(), QStringLiteral("Scale Peg"));
        staging.Undo().Undo();
        staging.Undo().Undo();
        EXPECT_NEAR(staging.peg->GetPegScaleNSValueAt(12), ns, 1e-9);
    }
}

TEST_F(ScaleToolTest, KeysOnAMirroredElementKeepItsSign)
{
    staging.element->SetElementScaleEW(-1.0);
    staging.element->SetElementScaleNS(1.0);
    staging_test::SelectLevel(staging, staging.element, 10);
    keys.modifiers = Qt::ShiftModifier;
    EXPECT_TRUE(Key(Qt::Key_Right));
    EXPECT_NEAR(staging.element->GetPegStaticScaleEW(), -1.3, 1e-9);
    EXPECT_NEAR(staging.element->GetPegStaticScaleNS(), 1.3, 1e-9);
    keys.modifiers = Qt::NoModifier;
    EXPECT_TRUE(Key(Qt::Key_Down));
    EXPECT_NEAR(staging.element->GetPegStaticScaleNS(), 1.0, 1e-9);
    EXPECT_NEAR(staging.element->GetPegStaticScaleEW(), -1.3, 1e-9);
    EXPECT_EQ(LastUndoLabel().ToQString(), QStringLiteral("Scale"));
    EXPECT_FALSE(Key(Qt::Key_A));
}

TEST_F(ScaleToolTest, APointerOnThePivotGivesTheSmallestNegativeScaleNotZero)
{
    staging_test::SelectLevel(staging, staging.peg, 10);
    scale->SetSelectedHandle(1);
    // The tool learns its level at a press or a drawing.
    scale->Draw(camera->GetGrOps());
    double ns = 0.0, ew = 0.0;
    scale->SetScaleFactor(ns, ew, VS_Vector(0, 0, 0));
    EXPECT_DOUBLE_EQ(ew, -0.001);
    // On the far edge the scale is what it was.
    scale->SetScaleFactor(ns, ew, VS_Vector(500, 0, 0));
    EXPECT_NEAR(ew, 1.0, 1e-9);
    // Through the pivot the level is mirrored.
    scale->SetScaleFactor(ns, ew, VS_Vector(-250, 0, 0));
    EXPECT_NEAR(ew, -0.5, 1e-9);
}

TEST_F(ScaleToolTest, AnElementNarrowerThanTheBoxGetsA500UnitBoxFromItsLeftEdge)
{
    CDRect rect;
    SP_CanvasScaleTool::SetExtendedBBox(rect, staging.element);
    EXPECT_NEAR(rect.right - rect.left, 500.0, 1e-9);
    EXPECT_NEAR(rect.top - rect.bottom, 500.0, 1e-9);
    VS_Vector h0, h1, h2;
    SP_CanvasScaleTool::SetHdlElementCoordinate(CDRect(0, 500, 500, 0), VS_Vector(100, 100, 3), h0, h1, h2);
    EXPECT_FLOAT_EQ(h0.x, 250);
    EXPECT_FLOAT_EQ(h0.y, 500);
    EXPECT_FLOAT_EQ(h1.x, 500);
    EXPECT_FLOAT_EQ(h2.y, 500);
    EXPECT_FLOAT_EQ(h2.z, 3);
}

TEST_F(ScaleToolTest, AHandleDragScalesThePegLiveAndLeavesOneStep)
{
    staging_test::SelectLevel(staging, staging.peg, 10);
    camera->pick = [](UT_Point const&) -> SP_PickableObject* { return new SP_PickableHandle(1, 0.0); };
    double const ns = staging.peg->GetPegScaleNSValueAt(10);
    double const ew = staging.peg->GetPegScaleEWValueAt(10);
    int const steps = UndoSteps();
    Down(60, 50);
    EXPECT_TRUE(scale->InInteractiveMode());
    Move(80, 50);
    EXPECT_NE(staging.peg->GetPegScaleEWValueAt(10), ew);
    EXPECT_EQ(scale->GetInteractiveCursor(tools->GetToolContext(), UT_Point()), C::eResize0);
    Up(80, 50);
    EXPECT_FALSE(scale->InInteractiveMode());
    EXPECT_DOUBLE_EQ(staging.peg->GetPegScaleNSValueAt(10), ns);
    EXPECT_EQ(UndoSteps(), steps + 1);
    staging.Undo().Undo();
    EXPECT_DOUBLE_EQ(staging.peg->GetPegScaleEWValueAt(10), ew);
}

TEST_F(ScaleToolTest, ThePivotOfAPegWhosePivotDoesNotScaleIsRefused)
{
    staging_test::SelectLevel(staging, staging.peg, 10);
    ASSERT_FALSE(staging.peg->GetPivotAppliesToScaling());
    camera->pick = [](UT_Point const&) -> SP_PickableObject* { return new SP_PickableHandle(3, 0.0); };
    int const steps = UndoSteps();
    Down(60, 50);
    EXPECT_FALSE(scale->InInteractiveMode());
    Move(80, 50);
    Up(80, 50);
    EXPECT_EQ(UndoSteps(), steps);
}

} // namespace sp_canvas_scale_tool_test
