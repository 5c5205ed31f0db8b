// The canvas navigation tools on a drawing view's parameters: clicks and rectangles zoom, the grabber pans
// only for good at the release, the rotate tool turns by the angle from the press direction.

#include "DT_CanvasTools.h"
#include "DrawToolFixture.h"
#include "GR_Point2d.h"
#include "VL_View.h"

#include <cmath>

namespace dt_canvas_tools_test
{

using namespace draw_tool_fixture;
using Manager = DT_DrawingToolManager;

class CanvasToolsTest : public DrawToolTest
{
protected:
    void SetUp() override
    {
        DrawToolTest::SetUp();
        view.parameters = &parameters;
    }
    void TearDown() override
    {
        view.parameters = nullptr;
        DrawToolTest::TearDown();
    }
    bool DoubleClick(int x, int y, PL_Keyboard::Flags flags = PL_Keyboard::Flags())
    {
        UT_Point const point(x, y);
        float pressure = 0.0f;
        return tools->HandleToolMessage(DT_ToolManager::eDoubleClick, flags, &point, &pressure, 1,
                                        PL_Window());
    }

    VL_DrawingView parameters;
};

TEST_F(CanvasToolsTest, ClicksZoomOneStepAndDoubleClicksTwo)
{
    tools->SelectTool(Manager::eZoomTool);
    ASSERT_EQ(tools->GetDrawingToolID(), Manager::eZoomTool);
    CDrawTool* const zoom = tools->GetDrawingTool();
    EXPECT_EQ(zoom->GetCursor(UT_Point()), RM_CursorManagerInterface::eZoomIn);
    keys.modifiers = Qt::AltModifier;
    EXPECT_EQ(zoom->GetCursor(UT_Point()), RM_CursorManagerInterface::eZoomOut);
    keys.modifiers = Qt::NoModifier;

    Down(400, 300);
    Up(400, 300);
    EXPECT_EQ(parameters.GetZoomLevel(), 1);
    // Within 9 pixels the press stays a click, even when the release is farther than 3 pixels.
    Down(400, 300);
    Move({{405, 306}});
    Up(405, 306);
    EXPECT_EQ(parameters.GetZoomLevel(), 2);
    // A double click as the view delivers it: press, release, double click, release.
    Down(400, 300);
    Up(400, 300);
    DoubleClick(400, 300);
    Up(400, 300);
    EXPECT_EQ(parameters.GetZoomLevel(), 4);
    // Alt zooms out at the press; its release does nothing more.
    PL_Keyboard::Flags const alt = PL_Keyboard::Flags::FromBits(PL_Keyboard::Flags::kOption);
    Down(400, 300, 1.0f, alt);
    EXPECT_EQ(parameters.GetZoomLevel(), 3);
    Up(400, 300, alt);
    EXPECT_EQ(parameters.GetZoomLevel(), 3);
}

TEST_F(CanvasToolsTest, ARectangleZoomsTheSameFromAnyCorner)
{
    tools->SelectTool(Manager::eZoomTool);
    Down(100, 100);
    Move({{150, 120}, {300, 250}});
    Up(300, 250);
    double const factor = parameters.GetCurrentZoomFactor();
    GR_Point2d const offset = parameters.GetViewOffset();
    EXPECT_GT(factor, VL_DrawingView().GetCurrentZoomFactor());

    VL_DrawingView fresh;
    parameters = fresh;
    Down(300, 250);
    Move({{280, 240}, {100, 100}});
    Up(100, 100);
    EXPECT_DOUBLE_EQ(parameters.GetCurrentZoomFactor(), factor);
    EXPECT_DOUBLE_EQ(parameters.GetViewOffset().x, offset.x);
    EXPECT_DOUBLE_EQ(parameters.GetViewOffset().y, offset.y);
}

TEST_F(CanvasToolsTest, TheGrabberPansOnlyAtTheRelease)
{
    tools->SelectTool(Manager::eGrabberTool);
    CDrawTool* const grabber = tools->GetDrawingTool();
    ASSERT_NE(grabber, nullptr);
    EXPECT_EQ(grabber->GetCursor(UT_Point()), RM_CursorManagerInterface::eHandOpen);
    EXPECT_TRUE(grabber->LockedDrawingAware());
    EXPECT_TRUE(grabber->IsSupportingFeature(CDrawTool::eKeepSelectedToolWhileOverriding));
    EXPECT_FALSE(grabber->IsSupportingFeature(CDrawTool::eOwnSelection));
    Down(400, 300);
    EXPECT_EQ(grabber->GetCursor(UT_Point()), RM_CursorManagerInterface::eHandClose);
    Move({{450, 300}, {500, 350}});
    EXPECT_EQ(parameters.GetViewOffset().x, 0.0);
    EXPECT_EQ(parameters.GetViewOffset().y, 0.0);
    Up(500, 350);
    GR_Point2d a;
    GR_Point2d b;
    view.ops.DeviceToUnzoomedNormalizedDevice(GR_Point2d(400, 300), a);
    view.ops.DeviceToUnzoomedNormalizedDevice(GR_Point2d(500, 350), b);
    EXPECT_DOUBLE_EQ(parameters.GetViewOffset().x, b.x - a.x);
    EXPECT_DOUBLE_EQ(parameters.GetViewOffset().y, b.y - a.y);
    EXPECT_NE(parameters.GetViewOffset().x, 0.0);
}

TEST_F(CanvasToolsTest, TheRotateToolTurnsByTheAngleFromThePressDirection)
{
    tools->SelectTool(Manager::eCanvasRotateTool);
    ASSERT_EQ(tools->GetDrawingToolID(), Manager::eCanvasRotateTool);
    EXPECT_EQ(tools->GetDrawingTool()->GetCursor(UT_Point()), RM_CursorManagerInterface::eRotate);
    // The viewport is 800 by 600: its centre is (400, 300).
    Down(500, 300);
    Move({{400, 200}});
    EXPECT_EQ(parameters.GetRotation(), 0.0);
    // Back to the press direction: no rotation.
    Move({{600, 300}});
    Up(400, 400);
    EXPECT_NEAR(parameters.GetRotation(), -90.0, 1e-4);
    // On the centre pixel nothing turns.
    Down(400, 300);
    Up(500, 300);
    EXPECT_NEAR(parameters.GetRotation(), -90.0, 1e-4);
}

} // namespace dt_canvas_tools_test
