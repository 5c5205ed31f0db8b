// The rotate tool's drags: Shift steps, the cue's arc and arrowhead, a turn of the rotation handle and a
// move of the pivot, each left as one undo step.

#include "AS_PegLevelObj.h"
#include "C3DFunction.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CFunctionBase.h"
#include "CGraphicOps.h"
#include "DC_InteractiveRotateCommands.h"
#include "PL_Keyboard.h"
#include "SP_ToolContext.h"
#include "StagingFixture.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rotate_commands_test
{

using staging_test::FirstDifference;
using staging_test::SelectLevel;
using staging_test::Staging;

namespace
{

class Keys : public PL_KeyboardState
{
public:
    explicit Keys(Qt::KeyboardModifiers held) : m_held(held) { PL_Keyboard::SetKeyboardState(this); }
    ~Keys() override { PL_Keyboard::SetKeyboardState(nullptr); }
    Qt::KeyboardModifiers CurrentModifiers() const override { return m_held; }
    bool IsSpaceDown() const override { return false; }

private:
    Qt::KeyboardModifiers m_held;
};

} // namespace

TEST(DC_InteractiveRotateCommand, ShiftStepsSnapUpToFifteenOrTowardZero)
{
    EXPECT_DOUBLE_EQ(DC_InteractiveRotateCommand::SnapStep(8), 15);
    EXPECT_DOUBLE_EQ(DC_InteractiveRotateCommand::SnapStep(7), 0);
    EXPECT_DOUBLE_EQ(DC_InteractiveRotateCommand::SnapStep(-14), 0);
    EXPECT_DOUBLE_EQ(DC_InteractiveRotateCommand::SnapStep(-16), -15);
    EXPECT_DOUBLE_EQ(DC_InteractiveRotateCommand::SnapStep(7.5), 0);
}

TEST(DC_InteractiveRotateCommand, TheCueShowsTheTurn)
{
    VS_Vector const centre(0, 0, 0);
    VS_Vector const arm(100, 0, 0);
    VS_Vector const zero(0, 100, 0);
    struct Case
    {
        double angle;
        std::size_t arcVertices;
        bool full;
        bool arrow;
    };
    Case const cases[] = {{90, 46, false, true},
                          {2, 0, false, false},
                          {10, 6, false, false},
                          {360, 129, true, true},
                          {-90, 46, false, true}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.angle);
        auto const cue = DC_InteractiveRotateCommand::RotationCue(centre, zero, arm, c.angle, 7);
        EXPECT_EQ(cue.arc.size(), c.arcVertices);
        EXPECT_EQ(cue.fullCircle, c.full);
        EXPECT_EQ(cue.arrow.size(), c.arrow ? 3u : 0u);
        for (VS_Vector const& p : cue.arc)
            EXPECT_NEAR(std::hypot(p.x, p.y), 50, 1e-3);
    }
    // At 90 degrees the arrow's tip is the middle of the arm and it points clockwise (downwards here).
    auto const cue = DC_InteractiveRotateCommand::RotationCue(centre, zero, arm, 90, 7);
    ASSERT_EQ(cue.arrow.size(), 3u);
    EXPECT_NEAR(cue.arrow[2].x, 50, 1e-4);
    EXPECT_NEAR(cue.arrow[2].y, 0, 1e-4);
    EXPECT_GT(cue.arrow[0].y, cue.arrow[2].y);
    // The arc runs from the zero-angle arm clockwise to the arm.
    EXPECT_NEAR(cue.arc.front().y, 50, 1e-3);
    EXPECT_NEAR(cue.arc.back().x, 50, 1e-3);
}

TEST(DC_InteractiveRotatePegCommand, TurningTheHandleIsOneRotatePegStep)
{
    Staging s;
    SelectLevel(s, s.peg, 12);
    std::vector<unsigned char> const before = s.Bytes();
    DC_InteractiveRotatePegCommand command(s.settings.get());
    command.SetSelectedHandle(2);
    command.Initialize(s.project.get(), s.peg);
    command.SetPivotPosition(VS_Vector(0, 0, 0));
    command.SetHandlePosition(VS_Vector(100, 0, 0));
    CGraphicOps ops;
    // Three clockwise steps of 30 degrees.
    for (int i = 1; i <= 3; ++i)
    {
        double const a = -30.0 * i * 3.141592653589793 / 180.0;
        VS_Vector p(float(100 * std::cos(a)), float(100 * std::sin(a)), 0);
        command.MoveHandle(ops, p, false);
    }
    EXPECT_NEAR(s.peg->GetPegRotationAngleValueAt(12), 90, 1e-3);
    SP_ToolContext context;
    context.m_animationSet = s.project.get();
    context.m_undoRedoManager = &s.Undo();
    command.Finalize(context);
    ASSERT_EQ(s.Undo().GetUndoCount(), 1u);
    EXPECT_EQ(s.Undo().GetUndoLabel(), UT_String("Rotate Peg"));
    ASSERT_TRUE(s.Undo().Undo());
    EXPECT_TRUE(s.Bytes() == before) << FirstDifference(s.Bytes(), before);

    // A click without a move leaves nothing.
    DC_InteractiveRotatePegCommand click(s.settings.get());
    click.SetSelectedHandle(2);
    click.Initialize(s.project.get(), s.peg);
    click.Finalize(context);
    EXPECT_EQ(s.Undo().GetUndoCount(), 0u);
}

TEST(DC_InteractiveRotatePegCommand, MovingThePivotMovesEveryKeyOrWithShiftOnlyTheFramesKey)
{
    for (bool shift : {false, true})
    {
        SCOPED_TRACE(shift);
        Staging s;
        Keys keys(shift ? Qt::ShiftModifier : Qt::NoModifier);
        SelectLevel(s, s.peg, 12);
        C3DFunction* pivot = s.peg->GetPegPivotPoint();
        ASSERT_EQ(pivot->GetPointList().size(), 2u);
        std::vector<unsigned char> const before = s.Bytes();
        DC_InteractiveRotatePegCommand command(s.settings.get());
        command.SetSelectedHandle(1);
        command.Initialize(s.project.get(), s.peg);
        CGraphicOps ops;
        VS_Vector target(6, 4, 0);
        command.MoveHandle(ops, target, false);
        C3DFunction* moved = s.peg->GetPegPivotPoint();
        if (shift)
        {
            EXPECT_EQ(moved->GetPointList().size(), 3u);
            EXPECT_EQ(moved->GetFunctionPoint(0)->m_position, C3DPoint(0, 0, 0));
        }
        else
        {
            EXPECT_EQ(moved->GetPointList().size(), 2u);
            EXPECT_EQ(moved->GetFunctionPoint(0)->m_position, C3DPoint(6, 4, 0));
            EXPECT_EQ(moved->GetFunctionPoint(1)->m_position, C3DPoint(6, 4, 0));
        }
        SP_ToolContext context;
        context.m_animationSet = s.project.get();
        context.m_undoRedoManager = &s.Undo();
        command.Finalize(context);
        ASSERT_EQ(s.Undo().GetUndoCount(), 1u);
        EXPECT_EQ(s.Undo().GetUndoLabel(), UT_String("Move Pivot Point"));
        ASSERT_TRUE(s.Undo().Undo());
        EXPECT_TRUE(s.Bytes() == before) << FirstDifference(s.Bytes(), before);
    }
}

} // namespace rotate_commands_test
