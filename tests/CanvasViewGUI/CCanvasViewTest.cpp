// The canvas view's transforms, painting, overlays and zoom listeners, on a drawing view and on the scene
// views, bound to an offscreen canvas widget with tracing canvases.

#include "CCanvasView.h"
#include "CCanvas.h"
#include "CCanvasOverlayWindow.h"
#include "CGraphicOps.h"
#include "GR_Point2d.h"
#include "GUT_CmdUI.h"
#include "UT_Rect.h"
#include "VL_View.h"
#include "ViewTestSupport.h"

#include <QCursor>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

using view_test::ViewFixture;
using view_test::ViewKind;

namespace
{
class CountingListener : public CCanvasListener
{
public:
    void OnZoomChanged() override { ++m_count; }
    int m_count = 0;
};
} // namespace

TEST(CCanvasViewTest, RotationStepsAreNotWrappedAndActOnlyInDrawingAndCameraViews)
{
    struct Case
    {
        ViewKind kind;
        double afterTwelveSteps;
    };
    Case const cases[] = {{ViewKind::Drawing, -360.0},
                          {ViewKind::Camera, -360.0},
                          {ViewKind::Top, 45.0},
                          {ViewKind::Side, 45.0}};
    for (Case const& c : cases)
    {
        ViewFixture fixture(c.kind);
        VL_View* const view = fixture.m_view->GetViewParameters();
        if (c.kind == ViewKind::Top || c.kind == ViewKind::Side)
            view->SetRotation(45.0);
        for (int i = 0; i < 12; ++i)
            fixture.m_view->OnCanvasRotateClockwise();
        EXPECT_DOUBLE_EQ(view->GetRotation(), c.afterTwelveSteps) << static_cast<int>(c.kind);
        fixture.m_view->OnCanvasRotateCounterClockwise();
        EXPECT_DOUBLE_EQ(view->GetRotation(), c.afterTwelveSteps + (c.afterTwelveSteps == 45.0 ? 0.0 : 30.0));
        // A reset sets 0 in every view.
        fixture.m_view->OnResetCanvasRotation();
        EXPECT_DOUBLE_EQ(view->GetRotation(), 0.0);
    }
}

// Switch Views in a view that was never panned, zoomed or turned has nothing to switch to: it is greyed and
// does nothing; once the view is zoomed it switches, and stays there to switch back.
TEST(CCanvasViewTest, SwitchViewsIsGreyedUntilThereIsAnotherViewPoint)
{
    ViewFixture fixture;
    CCanvasView& canvasView = *fixture.m_view;
    VL_View* const view = canvasView.GetViewParameters();
    CountingListener listener;
    canvasView.AddListener(&listener);
    auto const enabled = [&]
    {
        GUT_CmdUI state;
        canvasView.OnUpdateSceneSwitchviews(&state);
        return state.m_enabled;
    };
    EXPECT_FALSE(enabled());
    canvasView.OnSceneSwitchviews();
    EXPECT_EQ(listener.m_count, 0);
    canvasView.OnCanvasZoomIn();
    EXPECT_TRUE(enabled());
    int const before = listener.m_count;
    canvasView.OnSceneSwitchviews();
    EXPECT_EQ(view->GetZoomLevel(), 0);
    EXPECT_GT(listener.m_count, before);
    EXPECT_TRUE(enabled());
    canvasView.OnSceneSwitchviews();
    EXPECT_EQ(view->GetZoomLevel(), 1);
    canvasView.RemoveListener(&listener);
}

TEST(CCanvasViewTest, ViewCommandsChangeTheParametersAndTellTheListeners)
{
    ViewFixture fixture;
    CCanvasView& canvasView = *fixture.m_view;
    VL_View* const view = canvasView.GetViewParameters();
    CountingListener listener;
    canvasView.AddListener(&listener);
    int const updatesBefore = fixture.m_window->m_updates;

    canvasView.OnCanvasZoomIn();
    canvasView.OnCanvasZoomIn();
    EXPECT_EQ(view->GetZoomLevel(), 2);
    canvasView.OnCanvasZoomOut();
    EXPECT_EQ(view->GetZoomLevel(), 1);
    view->SetViewOffset(0.25, -0.5);
    canvasView.OnSceneSwitchviews();
    EXPECT_EQ(view->GetZoomLevel(), 0);
    canvasView.OnSceneSwitchviews();
    EXPECT_EQ(view->GetZoomLevel(), 1);
    EXPECT_DOUBLE_EQ(view->GetViewOffset().x, 0.25);
    canvasView.OnResetCanvasCenter();
    EXPECT_DOUBLE_EQ(view->GetViewOffset().y, 0.0);
    view->SetRotation(60.0);
    view->SetViewOffset(0.1, 0.1);
    canvasView.OnResetCanvasTransform();
    EXPECT_EQ(view->GetZoomLevel(), 0);
    EXPECT_DOUBLE_EQ(view->GetRotation(), 0.0);
    EXPECT_DOUBLE_EQ(view->GetViewOffset().x, 0.0);

    EXPECT_EQ(listener.m_count, 7);
    EXPECT_EQ(fixture.m_window->m_updates - updatesBefore, 7);

    // Two registrations, two notifications; one removal leaves one.
    listener.m_count = 0;
    canvasView.AddListener(&listener);
    canvasView.OnResetCanvasZoom();
    EXPECT_EQ(listener.m_count, 2);
    canvasView.RemoveListener(&listener);
    canvasView.OnResetCanvasZoom();
    EXPECT_EQ(listener.m_count, 3);
    canvasView.RemoveListener(&listener);
}

TEST(CCanvasViewTest, PaintingSetsTheWindowScaleAndAZeroSizeWidgetLeavesItAlone)
{
    ViewFixture fixture(ViewKind::Drawing, 400, 200);
    CCanvasView& canvasView = *fixture.m_view;
    EXPECT_FALSE(canvasView.IsPainted());
    fixture.Paint();
    EXPECT_TRUE(canvasView.IsPainted());
    VL_View* const view = canvasView.GetViewParameters();
    EXPECT_DOUBLE_EQ(view->GetAspectRatio(), 2.0);
    // The field grid frames 4:3.
    EXPECT_DOUBLE_EQ(view->GetTargetAspectRatio(), 4.0 / 3.0);
    UT_Rect const window = canvasView.GetGrOps().GetWindowCoord();
    EXPECT_EQ(window.right - window.left, 400);
    EXPECT_EQ(window.bottom - window.top, 200);

    CountingListener listener;
    canvasView.AddListener(&listener);
    fixture.m_widget->resize(0, 150);
    canvasView.SetWindowScale();
    EXPECT_DOUBLE_EQ(view->GetAspectRatio(), 2.0);
    EXPECT_EQ(canvasView.GetGrOps().GetWindowCoord().right, window.right);
    EXPECT_EQ(listener.m_count, 0);
    canvasView.RemoveListener(&listener);
}

TEST(CCanvasViewTest, AViewWithoutEditorWindowPaintsNothing)
{
    ViewFixture fixture;
    CCanvasView& canvasView = *fixture.m_view;
    int const updates = fixture.m_window->m_updates;
    fixture.m_environment->SetCurrentWindow(nullptr);
    EXPECT_EQ(canvasView.GetWidget(), nullptr);
    EXPECT_EQ(canvasView.GetVisualCanvas(), nullptr);
    EXPECT_EQ(canvasView.GetVisualPickingCanvas(), nullptr);
    canvasView.HandlePaintEvent();
    EXPECT_FALSE(canvasView.IsPainted());
    canvasView.InvalidateCanvas();
    EXPECT_EQ(fixture.m_window->m_updates, updates);
}

TEST(CCanvasViewTest, CentreOnMouseMovesThePointUnderTheMouseToTheCentreOnlyWhenInside)
{
    ViewFixture fixture;
    CCanvasView& canvasView = *fixture.m_view;
    fixture.Paint();
    VL_View* const view = canvasView.GetViewParameters();
    CountingListener listener;
    canvasView.AddListener(&listener);

    QCursor::setPos(fixture.m_widget->mapToGlobal(QPoint(-50, -50)));
    canvasView.OnCenterOnMouse();
    EXPECT_DOUBLE_EQ(view->GetViewOffset().x, 0.0);
    EXPECT_DOUBLE_EQ(view->GetViewOffset().y, 0.0);
    EXPECT_EQ(listener.m_count, 0);

    QPoint const inside(300, 100);
    QCursor::setPos(fixture.m_widget->mapToGlobal(inside));
    if (fixture.m_widget->mapFromGlobal(QCursor::pos()) != inside)
        GTEST_SKIP() << "this platform does not move the pointer";
    CGraphicOps& ops = canvasView.GetGrOps();
    view->SetupGraphicOps(ops, 0);
    GR_Point2d before;
    ops.DeviceToWorld(GR_Point2d(inside.x(), inside.y()), before);
    canvasView.OnCenterOnMouse();
    EXPECT_EQ(listener.m_count, 1);
    // The world point that was under the mouse is now at the widget's centre.
    GR_Point2d after;
    ops.DeviceToWorld(GR_Point2d(200.0, 150.0), after);
    EXPECT_NEAR(after.x, before.x, 1e-6 * 5000);
    EXPECT_NEAR(after.y, before.y, 1e-6 * 5000);
    canvasView.RemoveListener(&listener);
}

TEST(CCanvasViewTest, ATemporaryOverlayGoesAtReleaseARequestedOneStays)
{
    ViewFixture fixture;
    CCanvasView& canvasView = *fixture.m_view;
    fixture.Paint();
    auto const click = [&fixture]
    {
        fixture.Mouse(QEvent::MouseButtonPress, UT_Point(10, 10), Qt::LeftButton, Qt::LeftButton);
        fixture.Mouse(QEvent::MouseButtonRelease, UT_Point(10, 10), Qt::LeftButton, Qt::NoButton);
    };

    DT_OverlayWindow* const temporary = canvasView.CreateTemporaryOverlayWindow();
    ASSERT_NE(temporary, nullptr);
    // The view's overlay is the widget layer over its canvas widget.
    auto* const layer = dynamic_cast<CCanvasOverlayWindow*>(temporary);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->parentWidget(), fixture.m_widget);
    EXPECT_EQ(layer->size(), fixture.m_widget->size());
    click();
    EXPECT_EQ(canvasView.GetOverlayWindow(), nullptr);

    DT_OverlayWindow* const requested = canvasView.CreateOverlayWindow();
    ASSERT_NE(requested, nullptr);
    click();
    EXPECT_EQ(canvasView.GetOverlayWindow(), requested);
    // Both flags: the window survives either event alone.
    EXPECT_EQ(canvasView.CreateTemporaryOverlayWindow(), requested);
    canvasView.ReleaseOverlayWindow();
    EXPECT_EQ(canvasView.GetOverlayWindow(), requested);
    click();
    EXPECT_EQ(canvasView.GetOverlayWindow(), nullptr);

    canvasView.CreateOverlayWindow();
    canvasView.ReleaseOverlayWindow();
    EXPECT_EQ(canvasView.GetOverlayWindow(), nullptr);
}
