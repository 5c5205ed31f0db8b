// Which of Zorvane Studio's windows has the focus.
#include "CScrollDrawView.h"
#include "WUI_LayoutManagerInterface.h"
#include "ZVSApplication.h"
#include "ZVSEditorEnvironment.h"
#include "ZVS_Window.h"

#include <QApplication>

bool ZVSApplication::XSheetInFocus() const
{
    if (WUI_LayoutManagerInterface* const layout = GetLayoutManager())
        return layout->WindowIsActive(ZVS_Window::kDopeSheetWindow);
    return false;
}

bool ZVSApplication::DrawingViewInFocus() const
{
    CScrollDrawView* const drawing = EditorShowing(GetDrawingEnvironment());
    if (!drawing || !drawing->isVisible())
        return false;
    // The editor window holding the keyboard focus is the one in focus. Docked and central editors share the
    // main window's activation, so the active window alone cannot tell which of them the user works in.
    if (QWidget* const focus = QApplication::focusWidget())
        return focus == drawing || drawing->isAncestorOf(focus);
    // Nothing has the focus: the drawing editor counts when it is a window of its own and the active one.
    QWidget* const top = drawing->window();
    return top != GetMainWindow() && top == QApplication::activeWindow();
}
