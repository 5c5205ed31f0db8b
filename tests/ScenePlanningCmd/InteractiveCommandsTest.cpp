// The drags of the scene tools as the tools drive them: button down (Initialize), moves, release (Finalize).
// A drag changes the scene live and leaves exactly one undo step that brings the stored project back; a
// click without a move leaves none.

#include "AS_BaseLevelElement.h"
#include "AS_BoneLevelObj.h"
#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_EffectLevel.h"
#include "AS_PegLevelObj.h"
#include "AS_SkeletonLevelObj.h"
#include "C3DFunction.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CFunctionBase.h"
#include "CGraphicOps.h"
#include "DC_InteractiveBoneManipulationCommand.h"
#include "DC_InteractiveScaleCommands.h"
#include "DC_InteractiveSelectCommands.h"
#include "DC_InteractiveShadowCommand.h"
#include "FX_Effects.h"
#include "GR_PickingColorTransform.h"
#include "SP_ToolContext.h"
#include "StagingFixture.h"
#include "TracingCanvas.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace interactive_commands_test
{

using staging_test::FirstDifference;
using staging_test::SelectLevel;
using staging_test::Staging;

namespace
{

SP_ToolContext Context(Staging& s)
{
    SP_ToolContext context;
    context.m_animationSet = s.project.get();
    context.m_undoRedoManager = &s.Undo();
    context.m_settings = s.settings.get();
    context.m_viewType = 1;
    return context;
}

// One drag: the moves run between Initialize and Finalize; afterwards exactly `steps` undo steps exist,
// and undoing them gives the stored project from before the drag back.
void Drag(Staging& s, DC_InteractiveCommand& command, AS_DopeSheetLevelObj* level,
          std::function<void()> const& moves, std::size_t steps, char const* label = nullptr)
{
    std::vector<unsigned char> const before = s.Bytes();
    SP_ToolContext context = Context(s);
    command.Initialize(s.project.get(), level);
    moves();
    command.Finalize(context);
    EXPECT_FALSE(command.IsInteractive());
    ASSERT_EQ(s.Undo().GetUndoCount(), steps);
    if (steps == 0)
    {
        EXPECT_TRUE(s.Bytes() == before) << FirstDifference(s.Bytes(), before);
        return;
    }
    if (label)
    {
        EXPECT_EQ(s.Undo().GetUndoLabel(), UT_String(label));
    }
    std::vector<unsigned char> const after = s.Bytes();
    ASSERT_TRUE(s.Undo().Undo());
    EXPECT_TRUE(s.Bytes() == before) << FirstDifference(s.Bytes(), before);
    ASSERT_TRUE(s.Undo().Redo());
    EXPECT_TRUE(s.Bytes() == after) << FirstDifference(s.Bytes(), after);
}

} // namespace

TEST(DC_InteractiveCommand, RunThroughTheUndoManagerItDoesNothing)
{
    Staging s;
    SelectLevel(s, s.peg, 12);
    DC_InteractiveSelectPegCommand command(s.settings.get(), false, nullptr);
    std::vector<unsigned char> const before = s.Bytes();
    EXPECT_EQ(command.Execute(), nullptr);
    EXPECT_TRUE(s.Bytes() == before) << FirstDifference(s.Bytes(), before);
    // Without a current level the parent matrices are the identity.
    AS_GlobalCellIteratorObservable.SetEmptySelection();
    DC_InteractiveSelectElementCommand idle(s.settings.get());
    EXPECT_TRUE(idle.IsMatrixValid());
    EXPECT_EQ(idle.GetParentMatrix(), VS_Matrix::CreateIdentity());
    EXPECT_EQ(idle.GetInverseParentMatrix(), VS_Matrix::CreateIdentity());
}

TEST(DC_InteractiveCommand, DefaultColourIsBlackForDisplayAndThePickColourWhilePicking)
{
    CGraphicOps ops;
    TracingCanvas builder;
    builder.AddColor(VS_RGBA(9, 9, 9, 9));
    DC_InteractiveCommand::SetDefaultColor(&builder, ops);
    EXPECT_EQ(builder.GetCurrentColor(), VS_RGBA(0, 0, 0, 255));

    builder.AddColor(VS_RGBA(9, 9, 9, 9));
    ops.SetPickMode(CGraphicOps::ePicking);
    DC_InteractiveCommand::SetDefaultColor(&builder, ops);
    EXPECT_EQ(builder.GetCurrentColor(), VS_RGBA(9, 9, 9, 9));

    GR_PickingColorTransform picking;
    picking.BeginPickableObj(nullptr);
    ops.SetColorTransform(&picking);
    DC_InteractiveCommand::SetDefaultColor(&builder, ops);
    EXPECT_EQ(builder.GetCurrentColor(), picking.GetColor());
    ops.SetColorTransform(nullptr);
}

TEST(DC_InteractiveSelectCommands, AClickWithoutAMoveLeavesNoStep)
{
    Staging s;
    SelectLevel(s, s.peg, 12);
    DC_InteractiveSelectElementCommand element(s.settings.get());
    Drag(
        s, element, s.element, [] {}, 0);
    DC_InteractiveSelectPegCommand peg(s.settings.get(), false, nullptr);
    Drag(
        s, peg, s.peg, [] {}, 0);
    DC_InteractiveSelectCameraCommand camera(s.settings.get());
    Drag(
        s, camera, s.camera, [] {}, 0);
    DC_InteractiveSelectSplinePointCommand point(s.settings.get(), nullptr);
    Drag(
        s, point, s.peg, [] {}, 0);
    DC_InteractiveScalePegCommand scale(s.settings.get(), s.peg);
    scale.SetSelectedHandle(0);
    Drag(
        s, scale, s.peg, [] {}, 0);
}

TEST(DC_InteractiveSelectCommands, AnElementDragIsOneMoveDrawingStep)
{
    Staging s;
    s.element->SetElementOffsetFB(-2);
    SelectLevel(s, s.element, 12);
    DC_InteractiveSelectElementCommand command(s.settings.get());
    Drag(
        s, command, s.element,
        [&]
        {
            for (int i = 1; i <= 4; ++i)
                command.ChangePosition(C3DPoint(float(i), float(2 * i), float(-i)));
        },
        1, "Move Drawing");
    EXPECT_EQ(s.element->GetOffsetEW(), 4);
    EXPECT_EQ(s.element->GetOffsetFB(), -4);
    // Four live moves, then the step's two commands (offsets and the unchanged ghost) on run, undo and redo.
    std::vector<int> const kinds = s.notices.StagingKinds();
    ASSERT_GE(kinds.size(), 4u);
    EXPECT_EQ(std::vector<int>(kinds.begin(), kinds.begin() + 4), (std::vector<int>{29, 29, 29, 29}));
}

TEST(DC_InteractiveSelectCommands, APegDragIsOneMovePegStep)
{
    Staging s;
    SelectLevel(s, s.peg, 12);
    DC_InteractiveSelectPegCommand command(s.settings.get(), false, nullptr);
    Drag(
        s, command, s.peg, [&] { command.ChangePosition(C3DPoint(7, 8, 9)); }, 1, "Move Peg");
    EXPECT_EQ(s.peg->GetOffsetNS(), 8);
    EXPECT_EQ(s.notices.m_notices.front(), (staging_test::Notice{5, 30, s.peg}));
}

TEST(DC_InteractiveSelectCommands, PegGhostDragsAreOneStepEach)
{
    // The element sits away from its peg, its ghost inside it, so that a ghost moved in scene space and a
    // ghost moved in the element's space differ.
    auto const arrange = [](Staging& s)
    {
        s.element->SetElementOffsetEW(2);
        s.element->SetElementOffsetNS(1);
        s.element->SetElementOffsetFB(-1);
        s.element->SetPegStaticRotation(30);
        s.element->SetPegGhost(C3DPoint(0.5f, 0.25f, 0));
        SelectLevel(s, s.peg, 12);
    };
    auto const sceneGhost = [](Staging& s)
    {
        VS_Matrix m;
        s.element->GetMatrix(m, 12);
        C3DPoint const g = s.element->GetPegGhost();
        return m.TransformVector(VS_Vector(g.x, g.y, g.z));
    };
    {
        SCOPED_TRACE("the ghost moves");
        Staging s;
        arrange(s);
        double const offsetEW = s.element->GetOffsetEW();
        DC_InteractiveSelectPegCommand command(s.settings.get(), false, s.element);
        Drag(
            s, command, s.peg,
            [&]
            {
                command.ChangePosition(C3DPoint(3, 2, 0));
                command.ChangePosition(C3DPoint(2.5f, 1.5f, 0));
            },
            1, "Move Peg Ghost");
        // Redone: the ghost lies under the pointer at the element's depth; the element did not move.
        VS_Vector const ghost = sceneGhost(s);
        EXPECT_NEAR(ghost.x, 2.5, 1e-4);
        EXPECT_NEAR(ghost.y, 1.5, 1e-4);
        EXPECT_NEAR(ghost.z, -1, 1e-4);
        EXPECT_EQ(s.element->GetOffsetEW(), offsetEW);
        EXPECT_EQ(s.notices.m_notices.front(), (staging_test::Notice{5, 30, s.peg}));
    }
    {
        SCOPED_TRACE("the element follows its ghost");
        Staging s;
        arrange(s);
        C3DPoint const ghostBefore = s.element->GetPegGhost();
        DC_InteractiveSelectPegCommand command(s.settings.get(), true, s.element);
        Drag(
            s, command, s.peg,
            [&]
            {
                C3DPoint const start = command.GetStartPosition();
                command.ChangePosition(C3DPoint(start.x + 1, start.y + 2, start.z + 5));
                command.ChangePosition(C3DPoint(start.x + 0.5f, start.y - 1, start.z + 5));
            },
            1, "Move Drawing");
        // Moved by the pointer's travel in east-west and north-south; front-back and the ghost stay.
        EXPECT_NEAR(s.element->GetOffsetEW(), 2.5, 1e-4);
        EXPECT_NEAR(s.element->GetOffsetNS(), 0, 1e-4);
        EXPECT_EQ(s.element->GetOffsetFB(), -1);
        EXPECT_EQ(s.element->GetPegGhost(), ghostBefore);
        EXPECT_EQ(s.notices.m_notices.front(), (staging_test::Notice{5, 30, s.peg}));
    }
}

TEST(DC_InteractiveSelectCommands, CameraFieldOfViewDrags)
{
    {
        Staging s;
        SelectLevel(s, s.camera, 3);
        DC_InteractiveSelectCameraCommand command(s.settings.get());
        command.SetSelectedHandle(0);
        EXPECT_FALSE(command.CanMoveFB());
        Drag(
            s, command, s.camera, [&] { command.ChangeFOV(5); }, 1, "Change FOV");
        EXPECT_EQ(s.camera->GetFixedFOV(), 10);
        command.SetSelectedHandle(-1);
        EXPECT_TRUE(command.CanMoveFB());
    }
    {
        Staging s;
        s.camera->SetConstantFOV(false);
        SelectLevel(s, s.camera, 4);
        CFunctionBase* fov = s.camera->GetFOVFunction();
        ASSERT_FALSE(fov->IsKeyPoint(4));
        DC_InteractiveSelectCameraCommand command(s.settings.get());
        command.SetSelectedHandle(0);
        Drag(
            s, command, s.camera,
            [&]
            {
                command.ChangeFOV(50);
                command.ChangeFOV(60);
            },
            1, "Change FOV");
        EXPECT_TRUE(s.camera->GetFOVFunction()->IsKeyPoint(4));
        EXPECT_DOUBLE_EQ(s.camera->GetFOVFunction()->ValueAt(4), 60);
        ASSERT_TRUE(s.Undo().Undo());
        EXPECT_FALSE(s.camera->GetFOVFunction()->IsKeyPoint(4));
        EXPECT_EQ(s.notices.StagingKinds().front(), 33);
    }
    {
        Staging s;
        SelectLevel(s, s.camera, 4);
        DC_InteractiveSelectCameraCommand command(s.settings.get());
        command.SetSelectedHandle(-1);
        Drag(
            s, command, s.camera, [&] { command.ChangePosition(C3DPoint(1, 2, 3)); }, 1, "Move Camera");
        EXPECT_EQ(s.camera->GetPositionFB(), 3);
    }
}

TEST(DC_InteractiveSelectCommands, DraggingThePathOutsideThePegExtendsItAndAddsAPointInOneStep)
{
    Staging s;
    SelectLevel(s, s.peg, 20);
    DC_InteractiveSelectSplinePointCommand command(s.settings.get(), nullptr);
    Drag(
        s, command, s.peg,
        [&]
        {
            command.ChangePosition(C3DPoint(10, 0, 0));
            command.ChangePosition(C3DPoint(30, 5, 0));
        },
        1, "Add Point");
    EXPECT_EQ(s.peg->GetKeyframeDuration(), 11);
    EXPECT_EQ(s.peg->GetPegMotionPathValueAt(20), C3DPoint(30, 5, 0));

    // A point dragged back to where it started records nothing and leaves the peg as it was.
    Staging t;
    SelectLevel(t, t.peg, 10);
    C3DFunctionPoint* first = t.peg->GetPegMotionPath()->GetFunctionPoint(0);
    DC_InteractiveSelectSplinePointCommand back(t.settings.get(), first);
    Drag(
        t, back, t.peg,
        [&]
        {
            back.ChangePosition(C3DPoint(4, 4, 0));
            back.ChangePosition(back.GetStartPosition());
        },
        0);

    // An existing point moves as "Move Point".
    Staging u;
    SelectLevel(u, u.peg, 14);
    DC_InteractiveSelectSplinePointCommand move(u.settings.get(),
                                                u.peg->GetPegMotionPath()->GetFunctionPoint(1));
    Drag(
        u, move, u.peg, [&] { move.ChangePosition(C3DPoint(3, 3, 3)); }, 1, "Move Point");
}

TEST(DC_InteractiveSelectCommands, TheMotionToolMovesTheParentsPathPointNotTheChild)
{
    Staging s;
    SelectLevel(s, s.peg, 14);
    s.element->SetElementOffsetEW(2);
    DC_InteractiveSelectSplinePointByChildCommand command(s.settings.get());
    C3DPoint const before = s.peg->GetPegMotionPathValueAt(14);
    Drag(
        s, command, s.element,
        [&]
        {
            C3DPoint const start = command.GetStartPosition();
            command.ChangePosition(C3DPoint(start.x + 5, start.y - 3, start.z));
        },
        1, "Move Point");
    C3DPoint const after = s.peg->GetPegMotionPathValueAt(14);
    EXPECT_NEAR(after.x - before.x, 5, 1e-4);
    EXPECT_NEAR(after.y - before.y, -3, 1e-4);
    EXPECT_EQ(s.element->GetOffsetEW(), 2);
}

TEST(DC_InteractiveBoneManipulationCommand, DraggingTheLengthHandleAlongTheBoneScalesItsLength)
{
    for (auto [end, factor] : {std::pair{200.0f, 2.0}, std::pair{50.0f, 0.5}})
    {
        Staging s;
        SelectLevel(s, s.bone1, 3);
        DC_InteractiveBoneManipulationCommand command(s.settings.get());
        command.SetSelectedHandle(DC_InteractiveBoneManipulationCommand::kLength);
        command.SetAnimateMode(false);
        CGraphicOps ops;
        Drag(
            s, command, s.bone1,
            [&]
            {
                command.InitialClickAndPivotWorld(VS_Vector(100, 0, 0), VS_Vector(0, 0, 0), 0.0,
                                                  VS_Matrix::CreateIdentity());
                command.MoveHandle(ops, VS_Vector(end, 0, 0));
                AS_BoneLevelObj::AttributeData resting;
                s.bone1->GetRestingData(resting);
                EXPECT_NEAR(resting.m_length, 100 * factor, 1e-6);
            },
            1, "Bone Length");
    }
}

TEST(DC_InteractiveScalePegCommand, AScaleDragIsOneStepAndAnUnknownHandleRecordsNothing)
{
    Staging s;
    SelectLevel(s, s.peg, 20);
    DC_InteractiveScalePegCommand command(s.settings.get(), s.peg);
    command.SetSelectedHandle(0);
    Drag(
        s, command, s.peg,
        [&]
        {
            command.Scale(1.5, 2.0, 20);
            command.Scale(2.5, 3.0, 20);
        },
        1, "Scale Peg");
    EXPECT_DOUBLE_EQ(s.peg->GetPegScaleEWValueAt(20), 3.0);
    EXPECT_DOUBLE_EQ(s.peg->GetPegScaleNSValueAt(20), 2.5);
    EXPECT_EQ(s.peg->GetKeyframeDuration(), 11);

    Staging t;
    SelectLevel(t, t.peg, 20);
    DC_InteractiveScalePegCommand other(t.settings.get(), t.peg);
    other.SetSelectedHandle(7);
    Drag(
        t, other, t.peg, [&] { other.Scale(2, 2, 20); }, 0);

    // An element's pivot moves as "Move Scaling Pivot".
    Staging u;
    SelectLevel(u, u.element, 12);
    DC_InteractiveScalePegCommand pivot(u.settings.get(), u.element);
    pivot.SetSelectedHandle(3);
    Drag(
        u, pivot, u.element,
        [&]
        {
            VS_Vector p(5, 6, 0);
            pivot.MovePivot(p, 12);
        },
        1, "Move Scaling Pivot");
}

TEST(DC_InteractiveBoneManipulationCommand, RotationWidthAndUndo)
{
    // Animate mode counts whole turns; setup mode measures from the click, within half a turn.
    for (bool animate : {true, false})
    {
        SCOPED_TRACE(animate);
        Staging s;
        SelectLevel(s, s.bone1, 3);
        DC_InteractiveBoneManipulationCommand command(s.settings.get());
        command.SetSelectedHandle(DC_InteractiveBoneManipulationCommand::kRotation);
        command.SetAnimateMode(animate);
        CGraphicOps ops;
        AS_BoneLevelObj::AttributeData before;
        s.bone1->GetRestingData(before);
        Drag(
            s, command, s.bone1,
            [&]
            {
                command.InitialClickAndPivotWorld(VS_Vector(100, 0, 0), VS_Vector(0, 0, 0), 0.0,
                                                  VS_Matrix::CreateIdentity());
                // Two full clockwise turns in steps of 30 degrees, ending 30 degrees past the start.
                for (int i = 1; i <= 25; ++i)
                {
                    double const a = -i * 30.0 * 3.141592653589793 / 180.0;
                    command.MoveHandle(ops, VS_Vector(float(100 * std::cos(a)), float(100 * std::sin(a)), 0));
                }
                AS_BoneLevelObj::AttributeData now;
                s.bone1->GetRestingData(now);
                if (animate)
                    EXPECT_NEAR(s.bone1->GetRotationAngle()->ValueAt(3), 750.0, 1e-3);
                else
                    EXPECT_NEAR(now.m_rotation - before.m_rotation, 30.0, 1e-3);
            },
            1, "Rotate Bone");
    }
    Staging s;
    SelectLevel(s, s.bone1, 3);
    DC_InteractiveBoneManipulationCommand command(s.settings.get());
    command.SetSelectedHandle(DC_InteractiveBoneManipulationCommand::kWidthEnd);
    command.SetAnimateMode(false);
    CGraphicOps ops;
    Drag(
        s, command, s.bone1,
        [&]
        {
            command.InitialClickAndPivotWorld(VS_Vector(100, 0, 0), VS_Vector(0, 0, 0), 0.0,
                                              VS_Matrix::CreateIdentity());
            command.MoveHandle(ops, VS_Vector(-20, 0, 0));
            EXPECT_EQ(s.bone1->GetRestingInfluenceRadiusWidth(), 0.0);
        },
        1, "Bone Influence Radius Length");
    // The pointer on the pivot changes nothing.
    Staging t;
    DC_InteractiveBoneManipulationCommand still(t.settings.get());
    still.SetSelectedHandle(DC_InteractiveBoneManipulationCommand::kRotation);
    Drag(
        t, still, t.bone1,
        [&]
        {
            still.InitialClickAndPivotWorld(VS_Vector(100, 0, 0), VS_Vector(0, 0, 0), 0.0,
                                            VS_Matrix::CreateIdentity());
            still.MoveHandle(ops, VS_Vector(0, 0, 0));
        },
        0);
}

TEST(DC_InteractiveShadowCommand, DragsTheShadowKeepingItsAlpha)
{
    Staging s;
    auto& shadow = *dynamic_cast<FX_DropShadow*>(s.dropShadow->GetEffect());
    DC_InteractiveShadowCommand refused(s.settings.get(), nullptr);
    refused.Initialize(s.project.get(), s.colourTransform);
    EXPECT_FALSE(refused.IsInteractive());
    EXPECT_EQ(refused.GetLevelObj(), nullptr);

    DC_InteractiveShadowCommand command(s.settings.get(), s.dropShadow);
    command.SetSelectedHandle(-1);
    s.notices.m_notices.clear();
    Drag(
        s, command, s.dropShadow,
        [&]
        {
            command.Transform(GR_Vector2d(2, 0), GR_Vector2d(0, 2), GR_Point2d(5, 5));
            command.Transform(GR_Vector2d(3, 0), GR_Vector2d(0, 3), GR_Point2d(6, 6));
            EXPECT_EQ(s.notices.StagingKinds(), (std::vector<int>{40, 40}));
        },
        1, "Change Drop Shadow");
    EXPECT_EQ(shadow.m_alpha, 0.5f);
    EXPECT_EQ(shadow.m_p.x, 6.0);
    std::size_t const told = s.notices.m_notices.size();
    command.Transform(GR_Vector2d(9, 0), GR_Vector2d(0, 9), GR_Point2d(9, 9));
    EXPECT_EQ(shadow.m_p.x, 6.0);
    EXPECT_EQ(s.notices.m_notices.size(), told);

    // A click records the step too, and the alpha is still exactly what it was.
    Staging t;
    DC_InteractiveShadowCommand click(t.settings.get(), t.dropShadow);
    Drag(
        t, click, t.dropShadow, [] {}, 1, "Change Drop Shadow");
}

} // namespace interactive_commands_test
