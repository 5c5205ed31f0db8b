#include "SceneToolFixture.h"

#include "AS_BaseLevelElement.h"
#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_PegLevelObj.h"
#include "C3DFunction.h"
#include "DC_InteractiveRotateCommands.h"
#include "SP_CanvasRotateTool.h"
#include "SP_PickableLevelObj.h"
#include "SP_PickableLevelObjFactoryInterface.h"
#include "UT_UndoRedoManager.h"

#include <cmath>

using scene_tool_fixture::SceneToolTest;

namespace sp_canvas_rotate_tool_test
{

class RotateToolTest : public SceneToolTest
{
protected:
    void SetUp() override
    {
        SceneToolTest::SetUp();
        tools->OnSpRotateTool();
        rotate = dynamic_cast<SP_CanvasRotateTool*>(tools->GetCurrentTool());
        ASSERT_NE(rotate, nullptr);
    }

    // Picking draws the tool's furniture, so the cue knows where its handles are, then finds the handle.
    void PickHandle(int handle)
    {
        camera->pick = [this, handle](UT_Point const&) -> SP_PickableObject*
        {
            rotate->Draw(camera->GetGrOps());
            return new SP_PickableHandle(handle, 0.0);
        };
    }

    UT_Point Pixel(VS_Vector const& world)
    {
        VS_Vector d;
        camera->GetGrOps().WorldToDevice(world, d);
        return UT_Point(static_cast<int>(std::lround(d.x)), static_cast<int>(std::lround(d.y)));
    }

    void Drag(UT_Point from, UT_Point to, PL_Keyboard::Flags flags = PL_Keyboard::Flags())
    {
        Down(from.x, from.y, flags);
        Move((from.x + to.x) / 2, (from.y + to.y) / 2, flags);
        Move(to.x, to.y, flags);
        Up(to.x, to.y, flags);
    }

    double Angle(AS_PegLevelBase* level) const
    {
        return level->GetPegRotationAngleValueAt(AS_GlobalCellIteratorObservable.GetCurrentFrame());
    }

    SP_CanvasRotateTool* rotate = nullptr;
};

TEST_F(RotateToolTest, TheRotationHandleTurnsThePegInOneRotatePegStep)
{
    staging_test::SelectLevel(staging, staging.peg, 10);
    PickHandle(2);
    ASSERT_NE(rotate->RotateCommand(), nullptr);
    rotate->Draw(camera->GetGrOps());
    VS_Vector const pivot = rotate->RotateCommand()->GetPivotPosition();
    VS_Vector const handle = rotate->RotateCommand()->GetHandlePosition();
    // A quarter turn of the arm about the pivot.
    VS_Vector const turned(pivot.x - (handle.y - pivot.y), pivot.y + (handle.x - pivot.x), handle.z);
    double const before = Angle(staging.peg);
    int const steps = UndoSteps();
    Down(Pixel(handle).x, Pixel(handle).y);
    EXPECT_TRUE(rotate->InInteractiveMode());
    EXPECT_EQ(rotate->GetInteractiveCursor(tools->GetToolContext(), UT_Point()),
              RM_CursorManagerInterface::eRotateCorner);
    Move(Pixel(turned).x, Pixel(turned).y);
    Up(Pixel(turned).x, Pixel(turned).y);
    EXPECT_FALSE(rotate->InInteractiveMode());
    EXPECT_NEAR(std::fabs(Angle(staging.peg) - before), 90.0, 1.5);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(LastUndoLabel().ToQString(), QStringLiteral("Rotate Peg"));
    staging.Undo().Undo();
    EXPECT_DOUBLE_EQ(Angle(staging.peg), before);
}

TEST_F(RotateToolTest, ThePivotHandleMovesThePegsOrTheElementsOwnPivot)
{
    struct Case
    {
        bool element;
        char const* label;
    };
    for (Case const& k : {Case{false, "Move Pivot Point"}, Case{true, "Move Rotation Pivot"}})
    {
        AS_DopeSheetLevelObj* const level =
            k.element ? static_cast<AS_DopeSheetLevelObj*>(staging.element) : staging.peg;
        staging_test::SelectLevel(staging, level, 10);
        PickHandle(1);
        rotate->Draw(camera->GetGrOps());
        UT_Point const from = Pixel(rotate->RotateCommand()->GetPivotPosition());
        int const steps = UndoSteps();
        Down(from.x, from.y);
        EXPECT_EQ(rotate->GetInteractiveCursor(tools->GetToolContext(), UT_Point()),
                  RM_CursorManagerInterface::eDrag);
        Move(from.x + 10, from.y + 5);
        Up(from.x + 10, from.y + 5);
        EXPECT_EQ(UndoSteps(), steps + 1) << k.label;
        EXPECT_EQ(LastUndoLabel().ToQString(), QString::fromLatin1(k.label));
    }
}

TEST_F(RotateToolTest, OptionDraggingAChildOfATurnedPegMovesItsPivotOnlyWhenTurnedEnough)
{
    keys.modifiers = Qt::AltModifier;
    PL_Keyboard::Flags const alt(static_cast<int>(Qt::AltModifier));
    for (double angle : {45.0, 5.0, 355.0})
    {
        staging.peg->SetPegStaticRotation(angle);
        staging_test::SelectLevel(staging, staging.peg, 10);
        PickLevelEverywhere(staging.element);
        C3DPoint const pivot = staging.peg->GetPegPivotPointValueAt(10, false);
        int const steps = UndoSteps();
        bool const turned = angle == 45.0;
        std::unique_ptr<GR_PickableObj> hovered(
            SP_PickableLevelObjFactoryInterface::DSLevel(staging.element, false));
        EXPECT_EQ(rotate->GetCursor(tools->GetToolContext(), dynamic_cast<SP_PickableObject*>(hovered.get())),
                  turned ? RM_CursorManagerInterface::eDrag : RM_CursorManagerInterface::eArrow)
            << angle;
        Drag(UT_Point(50, 50), UT_Point(70, 60), alt);
        // The click never selects the child: the peg stays the one selected level.
        EXPECT_EQ(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr(), staging.peg) << angle;
        C3DPoint const now = staging.peg->GetPegPivotPointValueAt(10, false);
        bool const moved = now.x != pivot.x || now.y != pivot.y;
        EXPECT_EQ(moved, turned) << angle;
        EXPECT_EQ(UndoSteps(), steps + (turned ? 1 : 0)) << angle;
        if (turned)
        {
            EXPECT_EQ(LastUndoLabel().ToQString(), QStringLiteral("Move Pivot Point"));
        }
    }
}

TEST_F(RotateToolTest, AnOptionClickOnALevelNotBelowTheSelectionSelectsIt)
{
    keys.modifiers = Qt::AltModifier;
    staging.peg->SetPegStaticRotation(45.0);
    staging_test::SelectLevel(staging, staging.element, 10);
    PickLevelEverywhere(staging.peg);
    int const steps = UndoSteps();
    Drag(UT_Point(50, 50), UT_Point(70, 60), PL_Keyboard::Flags(static_cast<int>(Qt::AltModifier)));
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr(), staging.peg);
    EXPECT_EQ(UndoSteps(), steps);
}

TEST_F(RotateToolTest, TwoLevelsOrACameraGiveNoCueAndNoDrag)
{
    staging_test::SelectLevel(staging, staging.peg, 10);
    AS_SPCompositionOrder* const order = AS_GlobalCellIteratorObservable.GetCompOrder();
    ASSERT_NE(order, nullptr);
    AS_GlobalCellIteratorObservable.AddToSelection(
        order->GetVisIdxFromLevelId(AS_COVisIdx::eAllGroup, staging.element->GetLevelId()));
    EXPECT_EQ(rotate->RotateCommand(), nullptr);
    staging_test::SelectLevel(staging, staging.camera, 10);
    ASSERT_NE(rotate->RotateCommand(), nullptr);
    EXPECT_EQ(rotate->RotateCommand()->GetLevelObj(), nullptr);
    PickHandle(2);
    int const steps = UndoSteps();
    Drag(UT_Point(50, 50), UT_Point(70, 60));
    EXPECT_EQ(UndoSteps(), steps);
}

TEST_F(RotateToolTest, HoverCursorsOfTheHandlesAndOutsideTheCameraView)
{
    staging_test::SelectLevel(staging, staging.peg, 10);
    SP_PickableHandle rotation(2, 0.0);
    SP_PickableHandle pivot(1, 0.0);
    EXPECT_EQ(rotate->GetCursor(tools->GetToolContext(), &rotation),
              RM_CursorManagerInterface::eRotateCorner);
    EXPECT_EQ(rotate->GetCursor(tools->GetToolContext(), &pivot), RM_CursorManagerInterface::eDrag);
    tools->SetCurrentView(top.get());
    EXPECT_EQ(rotate->GetCursor(tools->GetToolContext(), &rotation), RM_CursorManagerInterface::eArrow);
}

} // namespace sp_canvas_rotate_tool_test
