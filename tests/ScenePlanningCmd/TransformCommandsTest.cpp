// The transform tool's drags of the selection: the static command changes a peg's static values (and moves
// cameras), the dynamic one keys the peg's functions at the current frame. Each release is one "Transform"
// step that undo takes back in full.

#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_PegLevelObj.h"
#include "C3DFunction.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CFunctionBase.h"
#include "CGraphicOps.h"
#include "DC_InteractiveTransformCommands.h"
#include "SP_ToolContext.h"
#include "StagingFixture.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace transform_commands_test
{

using staging_test::FirstDifference;
using staging_test::SelectLevel;
using staging_test::Staging;

namespace
{

VS_Matrix Rotation(double degrees)
{
    VS_Matrix m;
    m.RotateZMatrix(static_cast<float>(degrees * std::numbers::pi / 180.0));
    return m;
}

VS_Matrix Translation(float x, float y, float z)
{
    VS_Matrix m;
    m.TranslateMatrix(x, y, z);
    return m;
}

struct Tool
{
    explicit Tool(Staging& s)
    {
        context.m_animationSet = s.project.get();
        context.m_undoRedoManager = &s.Undo();
        context.m_graphicOps = &ops;
    }
    CGraphicOps ops;
    SP_ToolContext context;
};

} // namespace

TEST(DC_InteractiveStaticTransformCommand, ARotationEndingPast360RecordsTheRemainder)
{
    Staging s;
    s.peg->SetPegStaticRotation(360);
    SelectLevel(s, s.peg, 12);
    Tool tool(s);
    std::vector<unsigned char> const before = s.Bytes();
    DC_InteractiveStaticTransformCommand command;
    command.Initialize();
    EXPECT_TRUE(command.IsInInteractiveMode());
    // Whichever way the matrix turns, one of the two directions ends at 370.
    VS_Matrix drag = Rotation(10);
    command.ApplyTransform(tool.context, drag, false, false, true, false);
    if (std::fabs(s.peg->GetPegStaticRotation() - 370) > 1e-3)
    {
        drag = Rotation(-10);
        command.ApplyTransform(tool.context, drag, false, false, true, false);
    }
    EXPECT_NEAR(s.peg->GetPegStaticRotation(), 370, 1e-3);
    command.Finalize(tool.context, drag, false, false, true);
    EXPECT_FALSE(command.IsInInteractiveMode());
    ASSERT_EQ(s.Undo().GetUndoCount(), 1u);
    EXPECT_EQ(s.Undo().GetUndoLabel(), UT_String("Transform"));
    EXPECT_NEAR(s.peg->GetPegStaticRotation(), 10, 1e-3);
    ASSERT_TRUE(s.Undo().Undo());
    EXPECT_TRUE(s.Bytes() == before) << FirstDifference(s.Bytes(), before);
}

TEST(DC_InteractiveStaticTransformCommand, WithoutDepthTheFrontBackOffsetStays)
{
    Staging s;
    s.peg->SetOffsetFB(-7.3);
    SelectLevel(s, s.peg, 12);
    Tool tool(s);
    DC_InteractiveStaticTransformCommand command;
    command.Initialize();
    VS_Matrix drag = Translation(5, 6, 40);
    command.ApplyTransform(tool.context, drag, false, false, false, false);
    EXPECT_EQ(s.peg->GetOffsetFB(), -7.3);
    EXPECT_NEAR(s.peg->GetOffsetEW(), 5, 1e-3);
    command.Finalize(tool.context, drag, false, false, false);
    EXPECT_EQ(s.peg->GetOffsetFB(), -7.3);
    EXPECT_NEAR(s.peg->GetOffsetNS(), 6, 1e-3);
}

// A press and release on a handle without a move changes nothing, so it leaves no empty step to undo.
TEST(DC_InteractiveStaticTransformCommand, AReleaseWithoutAMoveRecordsNoStep)
{
    Staging s;
    SelectLevel(s, s.peg, 12);
    Tool tool(s);
    std::vector<unsigned char> const before = s.Bytes();
    std::size_t const steps = s.Undo().GetUndoCount();
    DC_InteractiveStaticTransformCommand command;
    command.Initialize();
    VS_Matrix none = VS_Matrix::CreateIdentity();
    command.Finalize(tool.context, none, false, false, true);
    EXPECT_EQ(s.Undo().GetUndoCount(), steps);
    EXPECT_TRUE(s.Bytes() == before) << FirstDifference(s.Bytes(), before);
}

TEST(DC_InteractiveDynamicTransformCommand, ADragPastThePegsEndExtendsItAndOneUndoRestoresAll)
{
    Staging s;
    SelectLevel(s, s.peg, 20);
    Tool tool(s);
    std::vector<unsigned char> const before = s.Bytes();
    DC_InteractiveDynamicTransformCommand command;
    command.Initialize();
    VS_Matrix drag = Translation(12, -4, 0);
    command.ApplyTransform(tool.context, drag, false, false, true, false);
    drag = Translation(15, -5, 0);
    command.ApplyTransform(tool.context, drag, false, false, true, false);
    EXPECT_EQ(s.peg->GetKeyframeDuration(), 11);
    C3DPoint const p = s.peg->GetPegMotionPathValueAt(20);
    EXPECT_NEAR(p.x, 15, 1e-3);
    EXPECT_NEAR(p.y, -5, 1e-3);
    command.Finalize(tool.context, drag, false, false, true);
    ASSERT_EQ(s.Undo().GetUndoCount(), 1u);
    EXPECT_EQ(s.Undo().GetUndoLabel(), UT_String("Transform"));
    std::vector<unsigned char> const after = s.Bytes();
    ASSERT_TRUE(s.Undo().Undo());
    EXPECT_TRUE(s.Bytes() == before) << FirstDifference(s.Bytes(), before);
    EXPECT_EQ(s.peg->GetKeyframeDuration(), 5);
    ASSERT_TRUE(s.Undo().Redo());
    EXPECT_TRUE(s.Bytes() == after) << FirstDifference(s.Bytes(), after);
}

TEST(DC_InteractiveDynamicTransformCommand, AClickWithoutAMoveRecordsNothing)
{
    Staging s;
    SelectLevel(s, s.peg, 20);
    Tool tool(s);
    std::vector<unsigned char> const before = s.Bytes();
    DC_InteractiveDynamicTransformCommand command;
    command.Initialize();
    VS_Matrix none = VS_Matrix::CreateIdentity();
    command.Finalize(tool.context, none, false, false, true);
    EXPECT_EQ(s.Undo().GetUndoCount(), 0u);
    EXPECT_TRUE(s.Bytes() == before);
}

} // namespace transform_commands_test
