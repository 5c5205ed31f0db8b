// Window handles where no widget toolkit is installed, as in the programs of the commands and their tests:
// every query answers as without a widget, no modal dialog is up and the beep is silent; a window system
// installed later is the one the handles ask.
#include "PL_Window.h"
#include "PL_WindowSystemInterface.h"

#include <gtest/gtest.h>

namespace window_test
{

TEST(PL_Window, WithoutAWindowSystemEveryQueryIsNeutral)
{
    ASSERT_EQ(PL_WindowSystemInterface::m_instance, nullptr);
    PL_Window const empty;
    EXPECT_EQ(empty.GetQWidget(), nullptr);
    UT_Rect rect(1, 2, 3, 4);
    empty.GetClientRect(rect);
    EXPECT_EQ(rect, UT_Rect(1, 2, 3, 4));
    EXPECT_EQ(empty.GetMouseLocation(), UT_Point(0, 0));
    empty.Invalidate();
    EXPECT_FALSE(PL_WindowSystemInterface::ModalDialogOpen());
    PL_WindowSystemInterface::SystemBeep();
}

} // namespace window_test
