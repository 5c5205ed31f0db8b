// The window system the program installs for the window handles and the tools: a handle's rectangle and
// pointer come from its widget, and a modal dialog counts as open only while it is shown.
#include "PL_WidgetWindowSystem.h"
#include "PL_Window.h"

#include <QCursor>
#include <QDialog>
#include <QWidget>
#include <gtest/gtest.h>

namespace widget_window_system_test
{

TEST(PL_WidgetWindowSystem, HandlesAskTheirWidgetAndAModalDialogCountsWhileShown)
{
    PL_WidgetWindowSystem::Install();
    ASSERT_NE(PL_WindowSystemInterface::m_instance, nullptr);

    QWidget widget;
    widget.setGeometry(100, 80, 40, 30);
    widget.show();
    PL_Window const window(&widget);
    UT_Rect rect;
    window.GetClientRect(rect);
    EXPECT_EQ(rect, UT_Rect(0, 0, 39, 29));
    QPoint const global = widget.mapToGlobal(QPoint(7, 5));
    QCursor::setPos(global);
    ASSERT_EQ(QCursor::pos(), global);
    EXPECT_EQ(window.GetMouseLocation(), UT_Point(7, 5));
    window.Invalidate();

    EXPECT_FALSE(PL_WindowSystemInterface::ModalDialogOpen());
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    EXPECT_TRUE(PL_WindowSystemInterface::ModalDialogOpen());
    dialog.hide();
    EXPECT_FALSE(PL_WindowSystemInterface::ModalDialogOpen());
}

} // namespace widget_window_system_test
