#include "SceneToolFixture.h"

#include "AS_BaseLevelElement.h"
#include "AS_CellIteratorObservable.h"
#include "AS_PegLevelObj.h"
#include "C3DFunction.h"
#include "CDiscretized3DCurve.h"
#include "SP_CanvasControlPointTool.h"
#include "SP_PickableLevelObjFactoryInterface.h"
#include "UT_UndoRedoManager.h"

#include <cmath>

using scene_tool_fixture::SceneToolTest;

namespace sp_canvas_control_point_tool_test
{

// P's path runs straight from the origin at its frame 0 to (80, 0, 0) at its frame 8, through a key at frame
// 4 at (40, 0, 0): ten units a frame.
class MotionToolTest : public SceneToolTest
{
protected:
    void SetUp() override
    {
        SceneToolTest::SetUp();
        tools->OnSpMotionPathTool();
        motion = dynamic_cast<SP_CanvasControlPointTool*>(tools->GetCurrentTool());
        ASSERT_NE(motion, nullptr);
        staging.peg->SetKeyframeDuration(9);
        path = staging.peg->GetPegMotionPath();
        ASSERT_NE(path, nullptr);
        path->ChangeDuration(9, false, false);
        while (path->GetPointList().size() > 1)
            path->RemovePoint(short(path->GetPointList().size() - 1));
        double last = 8;
        path->MovePoint(0, C3DPoint(0, 0, 0), last = 0);
        short number = -1;
        path->AddPoint(false, C3DPoint(80, 0, 0), 8, number, true, false, 0);
        path->AddPoint(false, C3DPoint(40, 0, 0), 4, number, true, false, 0);
        path->DiscretizeCurve(true);
        staging_test::SelectLevel(staging, staging.peg, 10);
        PickLevelEverywhere(staging.peg);
    }

    UT_Point PixelAt(double frame)
    {
        C3DPoint const p = path->ValueAt(frame);
        VS_Vector d;
        camera->GetGrOps().WorldToDevice(VS_Vector(p.x, p.y, p.z), d);
        return UT_Point(int(std::lround(d.x)), int(std::lround(d.y)));
    }

    void Click(UT_Point const& p, PL_Keyboard::Flags flags)
    {
        Down(p.x, p.y, flags);
        Up(p.x, p.y, flags);
    }

    C3DFunctionPoint* PointAt(double frame)
    {
        for (C3DFunctionPoint* point : path->GetPointList())
            if (std::fabs(point->m_frame - frame) < 0.05)
                return point;
        return nullptr;
    }

    SP_CanvasControlPointTool* motion = nullptr;
    C3DFunction* path = nullptr;
};

TEST_F(MotionToolTest, AShiftClickBetweenFramesAddsAPointFreeInTimeAtTheExactFrame)
{
    UT_Point const at = PixelAt(5.5);
    std::size_t const points = path->GetPointList().size();
    int const steps = UndoSteps();
    keys.modifiers = Qt::ShiftModifier;
    Click(at, PL_Keyboard::Flags(static_cast<int>(Qt::ShiftModifier)));
    ASSERT_EQ(path->GetPointList().size(), points + 1);
    C3DFunctionPoint* const added = PointAt(5.5);
    ASSERT_NE(added, nullptr);
    EXPECT_NEAR(added->m_frame, 5.5, 0.05);
    EXPECT_FALSE(added->GetLockedInTime());
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(LastUndoLabel().ToQString(), QStringLiteral("Add Point"));
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetSelectedSplinePointIndex(), added->GetPointNumber());
}

TEST_F(MotionToolTest, AnOptionClickKeysTheNearestWholeFrameOrAddsNothingWhenItHoldsAKey)
{
    std::size_t const points = path->GetPointList().size();
    keys.modifiers = Qt::AltModifier;
    PL_Keyboard::Flags const option(static_cast<int>(Qt::AltModifier));
    // Halfway between 5 and 6 the nearest whole frame is 6, which is free.
    Click(PixelAt(5.5), option);
    ASSERT_EQ(path->GetPointList().size(), points + 1);
    C3DFunctionPoint* const added = PointAt(6);
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->GetLockedInTime());
    // Halfway between 3 and 4 it is 4, which holds a key: nothing is added.
    AS_GlobalCellIteratorObservable.SetSelection(staging.peg);
    int const steps = UndoSteps();
    Click(PixelAt(3.5), option);
    EXPECT_EQ(path->GetPointList().size(), points + 1);
    EXPECT_EQ(UndoSteps(), steps);
}

TEST_F(MotionToolTest, APlainClickOnThePathChangesNothing)
{
    std::size_t const points = path->GetPointList().size();
    int const steps = UndoSteps();
    Click(PixelAt(5.5), PL_Keyboard::Flags());
    EXPECT_EQ(path->GetPointList().size(), points);
    EXPECT_EQ(UndoSteps(), steps);
}

TEST_F(MotionToolTest, DeleteRemovesTheSelectedInnerPointAndCutNamesItsStep)
{
    short const inner = path->GetKeyPointNumber(4);
    ASSERT_GT(inner, 0);
    AS_GlobalCellIteratorObservable.SelectSplinePoint(staging.peg, inner);
    std::size_t const points = path->GetPointList().size();
    EXPECT_TRUE(tools->KeyDown(PL_Keyboard::Key(Qt::Key_Delete), false));
    // The steps put whole functions in place: look the path up again after each.
    path = staging.peg->GetPegMotionPath();
    EXPECT_EQ(path->GetPointList().size(), points - 1);
    EXPECT_EQ(LastUndoLabel().ToQString(), QStringLiteral("Remove Point"));
    staging.Undo().Undo();
    path = staging.peg->GetPegMotionPath();
    ASSERT_EQ(path->GetPointList().size(), points);
    AS_GlobalCellIteratorObservable.SelectSplinePoint(staging.peg, inner);
    motion->DeleteControlPoint(tools->GetToolContext(), true);
    path = staging.peg->GetPegMotionPath();
    EXPECT_EQ(path->GetPointList().size(), points - 1);
    EXPECT_EQ(LastUndoLabel().ToQString(), QStringLiteral("Cu&t Point"));
    // The first and the last points stay.
    int const steps = UndoSteps();
    AS_GlobalCellIteratorObservable.SelectSplinePoint(staging.peg, 0);
    motion->DeleteControlPoint(tools->GetToolContext(), false);
    AS_GlobalCellIteratorObservable.SelectSplinePoint(staging.peg, short(path->GetPointList().size() - 1));
    motion->DeleteControlPoint(tools->GetToolContext(), false);
    EXPECT_EQ(UndoSteps(), steps);
    // Without a selected point the key is refused.
    AS_GlobalCellIteratorObservable.SetSelection(staging.peg);
    EXPECT_FALSE(tools->KeyDown(PL_Keyboard::Key(Qt::Key_Delete), false));
}

TEST_F(MotionToolTest, DraggingAnElementUnderThePegMovesThePegsPathNotTheElement)
{
    PickLevelEverywhere(staging.element);
    double const elementEW = staging.element->GetOffsetEW();
    C3DPoint const before = staging.peg->GetPegMotionPathValueAt(10);
    int const steps = UndoSteps();
    Down(50, 50);
    EXPECT_EQ(motion->GetChild(), staging.element);
    Move(60, 50);
    Up(60, 50);
    EXPECT_DOUBLE_EQ(staging.element->GetOffsetEW(), elementEW);
    EXPECT_NE(staging.peg->GetPegMotionPathValueAt(10).x, before.x);
    EXPECT_EQ(UndoSteps(), steps + 1);
}

TEST_F(MotionToolTest, PasteChoosesTheMotionAxesAndTheOverlayShowsPathPoints)
{
    SP_SplinePointPasteSpec spec;
    motion->GetPasteSpecs(spec);
    EXPECT_TRUE(spec.m_motionX && spec.m_motionY && spec.m_motionZ);
    EXPECT_FALSE(spec.m_tension || spec.m_pivot || spec.m_rotation || spec.m_scaleX || spec.m_scaleY);
    EXPECT_TRUE(motion->GetDrawMotionPoints());
}

} // namespace sp_canvas_control_point_tool_test
