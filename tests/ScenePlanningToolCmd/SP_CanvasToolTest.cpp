#include "SceneToolFixture.h"

#include "AS_BaseLevelElement.h"
#include "AS_BoneLevelObj.h"
#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_EffectLevel.h"
#include "AS_PegLevelObj.h"
#include "AS_SkeletonLevelObj.h"
#include "SP_CanvasSelectTool.h"
#include "SP_CanvasTool.h"
#include "SP_PickableLevelObj.h"
#include "VS_Vector.h"

#include <cmath>
#include <memory>

using scene_tool_fixture::SceneToolTest;

namespace sp_canvas_tool_test
{

struct ConstraintCase
{
    char const* name;
    VS_Vector (*constrain)(VS_Vector const& start, VS_Vector const& end);
    VS_Vector start;
    VS_Vector end;
    VS_Vector expected;
};

VS_Vector At15(VS_Vector const& s, VS_Vector const& e)
{
    return SP_CanvasTool::ConstraintLineAt15degrees(s, e);
}
VS_Vector OnXY(VS_Vector const& s, VS_Vector const& e)
{
    return SP_CanvasTool::ConstraintLineOnAxes(VS_Vector(1, 0, 0), VS_Vector(0, 1, 0), s, e);
}
VS_Vector OnX(VS_Vector const& s, VS_Vector const& e)
{
    return SP_CanvasTool::ConstraintLineOnAxis(VS_Vector(1, 0, 0), s, e);
}

TEST(SP_CanvasTool, DragLineConstraintsKeepTheLengthAndTheStartDepth)
{
    double const toward170 = -170.0 * 3.141592653589793 / 180.0;
    VS_Vector const far170(static_cast<float>(std::cos(toward170)), static_cast<float>(std::sin(toward170)),
                           0);
    double const toward10 = 10.0 * 3.141592653589793 / 180.0;
    VS_Vector const far10(static_cast<float>(std::cos(toward10)), static_cast<float>(std::sin(toward10)), 0);
    ConstraintCase const cases[] = {
        // 5.7 degrees rounds down to 0; the length stays and z comes from the start.
        {"15 degrees", &At15, VS_Vector(0, 0, 5), VS_Vector(10, 1, 0), VS_Vector(10.05f, 0, 5)},
        // 53 degrees rounds up to 60.
        {"15 degrees up", &At15, VS_Vector(0, 0, 0), VS_Vector(0.6018f, 0.7986f, 0),
         VS_Vector(0.5f, 0.866f, 0)},
        // Equal angles go to the second axis.
        {"two axes tie", &OnXY, VS_Vector(0, 0, 0), VS_Vector(1, 1, 0), VS_Vector(0, 1.414f, 0)},
        {"two axes", &OnXY, VS_Vector(1, 1, 0), VS_Vector(-2, 1.5f, 0), VS_Vector(-2.041f, 1, 0)},
        {"one axis backwards", &OnX, VS_Vector(0, 0, 0), far170, VS_Vector(-1, 0, 0)},
        {"one axis forwards", &OnX, VS_Vector(0, 0, 0), far10, VS_Vector(1, 0, 0)},
    };
    for (ConstraintCase const& c : cases)
    {
        VS_Vector const got = c.constrain(c.start, c.end);
        EXPECT_NEAR(got.x, c.expected.x, 2e-3) << c.name;
        EXPECT_NEAR(got.y, c.expected.y, 2e-3) << c.name;
        EXPECT_NEAR(got.z, c.expected.z, 1e-6) << c.name;
    }
}

using PickableTest = SceneToolTest;

void Reparent(AS_DopeSheetLevelObj* level, AS_DopeSheetLevelObj* parent)
{
    AS_SPCompositionOrder* const order = AS_GlobalCellIteratorObservable.GetCompOrder();
    order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()),
                        parent ? order->GetIdxFromLevelId(parent->GetLevelId()) : -1);
}

TEST_F(PickableTest, TheFactoryMakesOnePickablePerLevelKindWithItsPriority)
{
    struct Case
    {
        AS_DopeSheetLevelObj* level;
        int priority;
    };
    for (Case const c : {Case{staging.peg, 2}, Case{staging.skeleton, 2}, Case{staging.camera, 1},
                         Case{staging.element, 1}, Case{staging.bone1, 1}, Case{staging.dropShadow, 1}})
    {
        std::unique_ptr<GR_PickableObj> pickable(
            SP_PickableLevelObjFactoryInterface::DSLevel(c.level, false));
        auto* const object = dynamic_cast<SP_PickableLevelObj*>(pickable.get());
        ASSERT_NE(object, nullptr) << c.level->GetLevelName().utf8();
        EXPECT_EQ(object->GetLevelObj(), c.level);
        EXPECT_EQ(object->GetPickingPriority(), c.priority);
    }
    std::unique_ptr<GR_PickableObj> point(SP_PickableLevelObjFactoryInterface::SplinePoint(staging.peg, 0));
    EXPECT_EQ(dynamic_cast<SP_PickableObject*>(point.get())->GetPickingPriority(), 3);
    std::unique_ptr<GR_PickableObj> frame(SP_PickableLevelObjFactoryInterface::FramePoint(staging.peg, -2));
    EXPECT_EQ(dynamic_cast<SP_PickableObject*>(frame.get())->GetPickingPriority(), 3);
}

TEST_F(PickableTest, AGhostPathSelectsOnlyForTheSelectTool)
{
    tools->OnSceneSelectTool();
    auto* const select = dynamic_cast<SP_CanvasSelectTool*>(tools->GetCurrentTool());
    ASSERT_NE(select, nullptr);
    SP_PickableGhostSpline ghost(staging.peg, staging.element);
    EXPECT_EQ(ghost.GetHoverCursor(select), RM_CursorManagerInterface::eDrag);
    ghost.PerformSelection(tools->GetToolContext(), select);
    EXPECT_EQ(select->GetGhostElement(), staging.element);
    SP_CanvasTool* const grabber = tools->GetTool(SP_ScenePlanningToolManager::eGrabberTool);
    EXPECT_EQ(ghost.GetHoverCursor(grabber), RM_CursorManagerInterface::eArrow);
    EXPECT_EQ(ghost.GetHoverCursor(nullptr), RM_CursorManagerInterface::eArrow);
    // A frame point drawn through an element names the element's ghost, not the point.
    SP_PickableFramePointObj throughElement(staging.peg, staging.element, 3);
    AS_GlobalCellIteratorObservable.SetEmptySelection();
    throughElement.PerformSelection(tools->GetToolContext(), select);
    EXPECT_TRUE(AS_GlobalCellIteratorObservable.IsEmptySelection());
}

TEST_F(PickableTest, AnElementUnderADeformingSkeletonSelectsTheSkeletonUnlessItIsHidden)
{
    Reparent(staging.element, staging.skeleton);
    SP_CanvasTool* const grabber = tools->GetTool(SP_ScenePlanningToolManager::eGrabberTool);
    grabber->SetSelectedBaseLevelElement(staging.element);
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr(), staging.skeleton);
    staging.skeleton->GetAttributes().m_deformationDisabled = true;
    grabber->SetSelectedBaseLevelElement(staging.element);
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr(), staging.element);
}

TEST_F(PickableTest, PegOnlyModeWithoutAPegAboveEmptiesTheSelection)
{
    staging.settings->SetPegOnlyMode(true);
    SP_CanvasTool* const grabber = tools->GetTool(SP_ScenePlanningToolManager::eGrabberTool);
    grabber->SetSettingsMgr(staging.settings.get());
    grabber->SetSelectedBaseLevelElement(staging.element);
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr(), staging.peg);
    Reparent(staging.element, nullptr);
    grabber->SetSelectedBaseLevelElement(staging.element);
    EXPECT_TRUE(AS_GlobalCellIteratorObservable.IsEmptySelection());
}

TEST_F(PickableTest, OnlyNonBoneToolsHandASelectedBoneToTheBoneManipulator)
{
    SP_CanvasTool* const grabber = tools->GetTool(SP_ScenePlanningToolManager::eGrabberTool);
    SP_CanvasTool* const manipulator = tools->GetTool(SP_ScenePlanningToolManager::eBoneManipulatorTool);
    ASSERT_NE(manipulator, nullptr);
    EXPECT_EQ(tools->getDelegateToolForObject(grabber, staging.bone1), manipulator);
    EXPECT_EQ(tools->getDelegateToolForObject(grabber, staging.peg), nullptr);
    EXPECT_EQ(tools->getDelegateToolForObject(manipulator, staging.bone1), nullptr);
    EXPECT_EQ(tools->getDelegateToolForObject(tools->GetTool(SP_ScenePlanningToolManager::eBoneDrawingTool),
                                              staging.bone1),
              nullptr);
    staging_test::SelectLevel(staging, staging.bone1, 10);
    EXPECT_TRUE(
        grabber->onLButtonDownDelegate(tools->GetToolContext(), PL_Keyboard::Flags(), UT_Point(1, 1), 1));
    EXPECT_EQ(grabber->GetDelegateTool(), manipulator);
}

} // namespace sp_canvas_tool_test
