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
    if (!drawing)
        return false;
    auto& windows = const_cast<ZVSApplication*>(this)->GetEditorWindows();
    if (WUI_LayoutManagerInterface* const layout = GetLayoutManager())
    {
        // The workspace windows follow the environments they show, so the drawing view's is the one to ask.
        for (auto const& [window, editor] : windows)
            if (editor == drawing)
                return layout->WindowIsActive(window->windowId());
        return false;
    }
    for (auto const& [window, editor] : windows)
        if (editor->isActiveWindow())
            return editor == drawing;
    return false;
}
