// The editor window: binding environments, the scroll bars following the view, the wheel, and the switch
// requests a full-screen window refuses.

#include "CScrollDrawView.h"
#include "CDrawingView.h"
#include "GR_Point2d.h"
#include "VL_View.h"
#include "ViewTestSupport.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

using view_test::ViewFixture;
using view_test::ViewKind;

namespace
{
void Wheel(QWidget* window, QPoint delta, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent event(QPointF(10, 10), window->mapToGlobal(QPointF(10, 10)), QPoint(), delta, Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window, &event);
}
} // namespace

TEST(CScrollDrawViewTest, TheWheelZoomsWithControlAndScrollsOtherwise)
{
    ViewFixture fixture;
    fixture.Paint();
    CScrollDrawView& window = *fixture.m_window;
    VL_View* const view = fixture.m_view->GetViewParameters();
    QScrollBar* const vertical = window.GetVerticalScrollBar();
    int const position = vertical->value();

    Wheel(&window, QPoint(0, 120), Qt::ControlModifier);
    EXPECT_EQ(view->GetZoomLevel(), 1);
    EXPECT_DOUBLE_EQ(view->GetViewOffset().y, 0.0);
    Wheel(&window, QPoint(0, -120), Qt::ControlModifier);
    Wheel(&window, QPoint(0, -120), Qt::ControlModifier);
    EXPECT_EQ(view->GetZoomLevel(), -1);

    Wheel(&window, QPoint(0, 120), Qt::NoModifier);
    EXPECT_EQ(view->GetZoomLevel(), -1);
    EXPECT_EQ(vertical->value(), position - 120);
    // The scroll bar moved the view.
    int x = 0;
    int y = 0;
    static_cast<CDrawingView&>(*fixture.m_view).GetCanvasPosition(x, y);
    EXPECT_NEAR(y, position - 120, 1);
}

TEST(CScrollDrawViewTest, ScrollBarsFollowTheView)
{
    ViewFixture fixture;
    fixture.Paint();
    CScrollDrawView& window = *fixture.m_window;
    auto& view = static_cast<CDrawingView&>(*fixture.m_view);
    EXPECT_EQ(window.GetHorizontalScrollBar()->minimum(), -5000);
    EXPECT_EQ(window.GetHorizontalScrollBar()->maximum(), 5000);
    view.SetCanvasPosition(700, -300);
    view.OnCanvasZoomIn();
    int width = 0;
    int height = 0;
    view.GetCanvasDimension(width, height);
    EXPECT_EQ(window.GetHorizontalScrollBar()->value(), 700);
    EXPECT_EQ(window.GetVerticalScrollBar()->value(), -300);
    EXPECT_EQ(window.GetHorizontalScrollBar()->pageStep(), width);
    EXPECT_EQ(window.GetVerticalScrollBar()->singleStep(), view.GetVerticalUnitIncrement());
    EXPECT_EQ(window.windowTitle(), fixture.m_environment->GetName());
}

TEST(CScrollDrawViewTest, ShowingTheShownEnvironmentAgainChangesNothing)
{
    ViewFixture fixture;
    fixture.Paint();
    fixture.m_window->SetEditorEnvironment(fixture.m_environment.get());
    fixture.Mouse(QEvent::MouseButtonPress, UT_Point(5, 5), Qt::LeftButton, Qt::LeftButton);
    // One filter: one message per press.
    EXPECT_EQ(fixture.m_drawingTools->m_record.Kinds(), std::vector<int>{0});

    // Detached, the canvas no longer feeds the view.
    fixture.m_window->SetEditorEnvironment(nullptr);
    fixture.Mouse(QEvent::MouseButtonRelease, UT_Point(5, 5), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(fixture.m_drawingTools->m_record.Kinds(), std::vector<int>{0});
    fixture.m_window->SetEditorEnvironment(fixture.m_environment.get());
    fixture.Mouse(QEvent::MouseButtonRelease, UT_Point(5, 5), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(fixture.m_drawingTools->m_record.Kinds(), (std::vector<int>{0, 1}));
}

TEST(CScrollDrawViewTest, AFullScreenWindowRefusesTheSceneEditors)
{
    ViewFixture fixture;
    CScrollDrawView& window = *fixture.m_window;
    std::vector<int> requested;
    QObject::connect(&window, &CScrollDrawView::SwitchToEditorRequested,
                     [&requested](CScrollDrawView*, int editor) { requested.push_back(editor); });
    auto const all = [&window]
    {
        window.switchToCamera();
        window.switchToTop();
        window.switchToSide();
        window.switchToDrawing();
    };
    all();
    EXPECT_EQ(requested, (std::vector<int>{CScrollDrawView::eCameraEditor, CScrollDrawView::eTopEditor,
                                           CScrollDrawView::eSideEditor, CScrollDrawView::eDrawingEditor}));
    requested.clear();
    window.setWindowState(Qt::WindowFullScreen);
    ASSERT_TRUE(window.isFullScreen());
    all();
    EXPECT_EQ(requested, std::vector<int>{CScrollDrawView::eDrawingEditor});
}

TEST(CScrollDrawViewTest, TheResetButtonsReachTheShownView)
{
    ViewFixture fixture(ViewKind::Camera);
    VL_View* const view = fixture.m_view->GetViewParameters();
    view->SetRotation(30.0);
    view->SetViewOffset(0.3, 0.3);
    fixture.m_window->OnResetCanvasRotation();
    EXPECT_DOUBLE_EQ(view->GetRotation(), 0.0);
    fixture.m_window->OnResetCanvasCenter();
    EXPECT_DOUBLE_EQ(view->GetViewOffset().x, 0.0);
    fixture.m_view->OnCanvasZoomIn();
    fixture.m_window->OnResetCanvasZoom();
    EXPECT_EQ(view->GetZoomLevel(), 0);
    // Detached, the buttons do nothing.
    fixture.m_window->SetEditorEnvironment(nullptr);
    view->SetRotation(30.0);
    fixture.m_window->OnResetCanvasTransform();
    EXPECT_DOUBLE_EQ(view->GetRotation(), 30.0);
}
