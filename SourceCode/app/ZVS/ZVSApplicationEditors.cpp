// Zorvane Studio's workspace windows around its editor windows, and which of its windows has the focus.
#include "CScrollDrawView.h"
#include "WUI_LayoutManagerInterface.h"
#include "ZVSApplication.h"
#include "ZVSEditorEnvironment.h"
#include "ZVS_Window.h"

#include <QApplication>

void ZVSApplication::CreateWindows()
{
    for (CScrollDrawView* const editor : GetEditors())
    {
        ZVSEditorEnvironment* const environment = editor->GetEditorEnvironment();
        if (!environment)
            continue;
        int id = CScrollDrawView::eSideEditor;
        if (environment == GetDrawingEnvironment())
            id = CScrollDrawView::eDrawingEditor;
        else if (environment == GetCameraEnvironment())
            id = CScrollDrawView::eCameraEditor;
        else if (environment == GetTopEnvironment())
            id = CScrollDrawView::eTopEditor;
        auto* const window = new ZVS_Window(
            UT_String(EditorWindowName(id)), UT_String(environment->GetName()), editor,
            id == CScrollDrawView::eDrawingEditor ? WUI_Window::kDrawingView : WUI_Window::kStandard, id);
        GetEditorWindows()[window] = editor;
        if (WUI_LayoutManagerInterface* const layout = GetLayoutManager())
            layout->AddWindows(window);
    }
}

void ZVSApplication::ClearWindows()
{
    // Only the panels' windows go here; the editors' go with their editor windows.
}

bool ZVSApplication::XSheetInFocus() const
{
    if (WUI_LayoutManagerInterface* const layout = GetLayoutManager())
        return layout->WindowIsActive(ZVSApplication::kExposureSheetWindow);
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
