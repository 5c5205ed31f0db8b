#include "SceneToolFixture.h"

#include "SP_CanvasGrabberTool.h"
#include "SP_CanvasZoomTool.h"
#include "VL_View.h"

using scene_tool_fixture::SceneToolTest;

namespace sp_navigation_tools_test
{

class NavigationToolsTest : public SceneToolTest
{
protected:
    RM_CursorManagerInterface::Cursor zoomCursor()
    {
        return tools->GetTool(M::eZoomTool)->GetInteractiveCursor(tools->GetToolContext(), UT_Point(1, 1));
    }
};

TEST_F(NavigationToolsTest, GrabberArrowKeysPanAQuarterAndEveryKeyRedraws)
{
    tools->OnSceneGrabberTool();
    VL_View* const view = camera->GetViewParameters();
    struct Case
    {
        int key;
        double dx, dy;
    };
    for (Case const c : {Case{Qt::Key_Up, 0, -0.25}, Case{Qt::Key_Down, 0, 0.25}, Case{Qt::Key_Left, 0.25, 0},
                         Case{Qt::Key_Right, -0.25, 0}, Case{Qt::Key_A, 0, 0}})
    {
        GR_Point2d const before = view->GetViewOffset();
        ResetInvalidations();
        EXPECT_TRUE(tools->KeyDown(PL_Keyboard::Key(c.key), false));
        GR_Point2d const after = view->GetViewOffset();
        EXPECT_NEAR(after.x - before.x, c.dx, 1e-9) << c.key;
        EXPECT_NEAR(after.y - before.y, c.dy, 1e-9) << c.key;
        EXPECT_EQ(top->invalidations, 1) << c.key;
    }
}

TEST_F(NavigationToolsTest, AZoomDragUpTo24PixelsIsAClickBeyondItZoomsToTheRectangle)
{
    tools->OnSceneZoomTool();
    VL_View* const view = camera->GetViewParameters();
    int const level = view->GetZoomLevel();
    Down(20, 20);
    Move(44, 44);
    auto* const zoom = dynamic_cast<SP_CanvasZoomTool*>(tools->GetCurrentTool());
    ASSERT_NE(zoom, nullptr);
    EXPECT_NE(zoom->GetRecorder(), nullptr);
    Up(44, 44);
    EXPECT_EQ(zoom->GetRecorder(), nullptr);
    EXPECT_EQ(view->GetZoomLevel(), level + 1); // one step about the release point
    EXPECT_TRUE(SP_CanvasZoomTool::IsClick(UT_Point(0, 0), UT_Point(24, -24)));
    EXPECT_FALSE(SP_CanvasZoomTool::IsClick(UT_Point(0, 0), UT_Point(25, 0)));
    EXPECT_FALSE(SP_CanvasZoomTool::IsClick(UT_Point(0, 0), UT_Point(0, -25)));
    // A 25-pixel square drag zooms so that the square fills the 100-pixel view: more than one step.
    int const before = view->GetZoomLevel();
    Down(20, 20);
    Move(45, 45);
    Up(45, 45);
    EXPECT_GT(view->GetZoomLevel(), before + 1);
}

TEST_F(NavigationToolsTest, AnOptionClickZoomsOutOnceAtTheButtonDown)
{
    tools->OnSceneZoomTool();
    VL_View* const view = camera->GetViewParameters();
    int const level = view->GetZoomLevel();
    PL_Keyboard::Flags const option = PL_Keyboard::Flags::FromBits(PL_Keyboard::Flags::kOption);
    Down(50, 50, option);
    EXPECT_EQ(view->GetZoomLevel(), level - 1);
    Up(50, 50, option);
    EXPECT_EQ(view->GetZoomLevel(), level - 1);
    // The cursor follows Option held now.
    keys.modifiers = Qt::AltModifier;
    EXPECT_EQ(zoomCursor(), RM_CursorManagerInterface::eZoomOut);
    keys.modifiers = Qt::NoModifier;
    EXPECT_EQ(zoomCursor(), RM_CursorManagerInterface::eZoomIn);
}

} // namespace sp_navigation_tools_test
