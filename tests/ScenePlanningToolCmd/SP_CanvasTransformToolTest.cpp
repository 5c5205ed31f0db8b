#include "SceneToolFixture.h"

#include "AS_BaseLevelElement.h"
#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_PegLevelObj.h"
#include "C3DFunction.h"
#include "SP_CanvasTransformTool.h"
#include "SP_CanvasTransformToolMarker.h"
#include "SP_PickableLevelObj.h"
#include "UT_UndoRedoManager.h"

#include <cmath>

using scene_tool_fixture::SceneToolTest;

namespace sp_canvas_transform_tool_test
{

double const kPi = 3.141592653589793;

class TransformToolTest : public SceneToolTest
{
protected:
    void SetUp() override
    {
        SceneToolTest::SetUp();
        tools->OnSpTransformTool();
        transform = dynamic_cast<SP_CanvasTransformTool*>(tools->GetCurrentTool());
        ASSERT_NE(transform, nullptr);
        ASSERT_FALSE(transform->IsStatic());
    }

    C3DPoint Position(int frame) { return staging.peg->GetPegMotionPathValueAt(frame); }

    SP_CanvasTransformTool* transform = nullptr;
};

TEST_F(TransformToolTest, BothTransformToolsAreBuiltAndCountAsTransformTools)
{
    auto* const still = dynamic_cast<SP_CanvasTransformTool*>(tools->GetTool(M::eStaticTransformTool));
    ASSERT_NE(still, nullptr);
    EXPECT_TRUE(still->IsStatic());
    EXPECT_TRUE(SP_IsTransformTool(still));
    EXPECT_TRUE(SP_IsTransformTool(transform));
    EXPECT_FALSE(SP_IsTransformTool(tools->GetTool(M::eSelectTool)));
}

TEST_F(TransformToolTest, TheFirstPressSelectsTheNextDragsInOneTransformStep)
{
    staging_test::SelectLevel(staging, staging.camera, 10);
    PickLevelEverywhere(staging.peg);
    C3DPoint const start = Position(10);
    int const steps = UndoSteps();
    Down(50, 50);
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr(), staging.peg);
    EXPECT_FALSE(transform->InInteractiveMode());
    Move(70, 60);
    Up(70, 60);
    EXPECT_EQ(UndoSteps(), steps);

    Down(50, 50);
    EXPECT_TRUE(transform->InInteractiveMode());
    Move(70, 60);
    C3DPoint const live = Position(10);
    EXPECT_NE(live.x, start.x);
    Up(70, 60);
    EXPECT_FALSE(transform->InInteractiveMode());
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(LastUndoLabel().ToQString(), QStringLiteral("Transform"));
    staging.Undo().Undo();
    EXPECT_FLOAT_EQ(Position(10).x, start.x);
}

TEST_F(TransformToolTest, ShiftPressOnASelectedLevelTakesItOutOfTheSelection)
{
    staging_test::SelectLevel(staging, staging.peg, 10);
    PickLevelEverywhere(staging.peg);
    PL_Keyboard::Flags const shift(static_cast<int>(Qt::ShiftModifier));
    keys.modifiers = Qt::ShiftModifier;
    Down(50, 50, shift);
    Up(50, 50, shift);
    EXPECT_TRUE(AS_GlobalCellIteratorObservable.IsEmptySelection());
}

TEST_F(TransformToolTest, TheRubberBandStartsOnlyBeyondThreePixels)
{
    staging_test::SelectLevel(staging, staging.peg, 10);
    SP_ToolContext& context = tools->GetToolContext();
    UT_Point const down(20, 20);
    transform->OnLButtonDown(context, PL_Keyboard::Flags(), down, 1.0f);
    EXPECT_TRUE(transform->IsRubberBandArmed());
    UT_Point const three(23, 20);
    float const pressure = 1.0f;
    transform->OnMouseMove(context, PL_Keyboard::Flags(), &three, &pressure, 1);
    EXPECT_FALSE(transform->IsRubberBandStarted());
    UT_Point const four(24, 20);
    transform->OnMouseMove(context, PL_Keyboard::Flags(), &four, &pressure, 1);
    EXPECT_TRUE(transform->IsRubberBandStarted());
    transform->OnLButtonUp(context, PL_Keyboard::Flags(), four);
    EXPECT_FALSE(transform->IsRubberBandArmed());
}

TEST_F(TransformToolTest, ShiftSnapsARotationDownToAMultipleOfFifteen)
{
    staging_test::SelectLevel(staging, staging.peg, 10);
    transform->OnEnterTool();
    transform->SetSelectedHandle(SP_CanvasTransformTool::eRotation);
    VS_Vector const p = transform->GetWorldPivot();
    transform->SetWorldDownPoint(VS_Vector(p.x + 100.0f, p.y, p.z));
    keys.modifiers = Qt::ShiftModifier;
    for (auto const& [degrees, snapped] :
         {std::pair{29.0, 15.0}, std::pair{-1.0, -15.0}, std::pair{45.0, 45.0}})
    {
        // The pointer turned clockwise by the angle, which the tool counts as positive.
        double const a = -degrees * kPi / 180.0;
        VS_Vector const w(p.x + float(100 * std::cos(a)), p.y + float(100 * std::sin(a)), p.z);
        VS_Matrix m;
        bool mx = false, my = false;
        transform->CalculateCurrentTransform(m, w, mx, my);
        EXPECT_NEAR(transform->GetDisplayAngle(), snapped, 1e-6) << degrees;
    }
}

TEST_F(TransformToolTest, ACornerDraggedThroughThePivotMirrors)
{
    staging_test::SelectLevel(staging, staging.peg, 10);
    transform->OnEnterTool();
    transform->SetSelectedHandle(SP_CanvasTransformTool::eScaleRising);
    VS_Vector const p = transform->GetWorldPivot();
    transform->SetWorldDownPoint(VS_Vector(p.x + 100.0f, p.y + 100.0f, p.z));
    VS_Matrix m;
    bool mx = false, my = false;
    transform->CalculateCurrentTransform(m, VS_Vector(p.x - 50.0f, p.y + 200.0f, p.z), mx, my);
    EXPECT_TRUE(mx);
    EXPECT_FALSE(my);
    VS_Vector const corner = m.TransformVector(VS_Vector(p.x + 100.0f, p.y + 100.0f, p.z));
    EXPECT_NEAR(corner.x, p.x - 50.0, 1e-3);
    EXPECT_NEAR(corner.y, p.y + 200.0, 1e-3);
    // The vertical side handle leaves x alone.
    transform->SetSelectedHandle(SP_CanvasTransformTool::eScaleVertical);
    transform->CalculateCurrentTransform(m, VS_Vector(p.x - 50.0f, p.y + 200.0f, p.z), mx, my);
    EXPECT_NEAR(m.TransformVector(VS_Vector(p.x + 100.0f, p.y + 100.0f, p.z)).x, p.x + 100.0, 1e-3);
}

TEST_F(TransformToolTest, ShiftRightNudgesFiftyScreenPixelsAKeyAndTheFirstReleaseRecordsOneStep)
{
    app.focus = camera.get();
    camera->parameters->ZoomIn();
    camera->parameters->ZoomIn();
    double const zoom = camera->parameters->GetCurrentZoomFactor();
    ASSERT_GT(zoom, 1.0);
    staging_test::SelectLevel(staging, staging.peg, 10);
    C3DPoint const start = Position(10);
    keys.modifiers = Qt::ShiftModifier;
    int const steps = UndoSteps();
    EXPECT_TRUE(tools->KeyDown(PL_Keyboard::Key(Qt::Key_Right), false));
    EXPECT_NEAR(Position(10).x, start.x + 50.0 / zoom, 1e-3);
    EXPECT_TRUE(tools->KeyDown(PL_Keyboard::Key(Qt::Key_Right), true));
    EXPECT_NEAR(Position(10).x, start.x + 100.0 / zoom, 1e-3);
    EXPECT_EQ(UndoSteps(), steps);
    tools->KeyUp(PL_Keyboard::Key(Qt::Key_Shift));
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(LastUndoLabel().ToQString(), QStringLiteral("Transform"));
    tools->KeyUp(PL_Keyboard::Key(Qt::Key_Right));
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_NEAR(Position(10).x, start.x + 100.0 / zoom, 1e-3);
}

TEST_F(TransformToolTest, OnlyTheStaticToolTakesCameras)
{
    EXPECT_FALSE(transform->IsValidForSelection(staging.camera, false));
    auto* const still = dynamic_cast<SP_CanvasTransformTool*>(tools->GetTool(M::eStaticTransformTool));
    EXPECT_TRUE(still->IsValidForSelection(staging.camera, false));
    staging_test::SelectLevel(staging, staging.peg, 10);
    transform->SetSelectedCamera(staging.camera);
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr(), staging.peg);
    // A peg selected with its own element is not a selection the tool can transform.
    AS_GlobalCellIteratorObservable.AddToSelection(
        AS_GlobalCellIteratorObservable.GetCompOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eAllGroup,
                                                                             staging.element->GetLevelId()));
    EXPECT_FALSE(transform->ValidateExistingSelection());
}

TEST_F(TransformToolTest, AFlipIsOneTransformStep)
{
    staging_test::SelectLevel(staging, staging.peg, 10);
    transform->OnEnterTool();
    int const steps = UndoSteps();
    double const ew = staging.peg->GetPegScaleEWValueAt(10);
    transform->FlipSelection(tools->GetToolContext(), true, false);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(LastUndoLabel().ToQString(), QStringLiteral("Transform"));
    EXPECT_NEAR(staging.peg->GetPegScaleEWValueAt(10), -ew, 1e-6);
}

} // namespace sp_canvas_transform_tool_test
