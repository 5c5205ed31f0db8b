#pragma once
// The product's workspace window: a WUI_Window with the product's window ids.
#include "WUI_Window.h"

class ZVS_Window : public WUI_Window
{
    Q_OBJECT
public:
    using WindowID = int;
    // The product's window ids, which stored layouts refer to; 1 is not used.
    enum : WindowID
    {
        kMainWindow = 0,
        kDrawingViewWindow = 2,
        kCameraViewWindow = 3,
        kTopViewWindow = 4,
        kSideViewWindow = 5,
        kDopeSheetWindow = 6,
        kTemplateBrowserWindow = 7,
        kSceneListWindow = 8,
        kFunctionEditorWindow = 9,
        kTimeLineWindow = 10,
        kPropertiesBarWindow = 11,
        kFontWindow = 12,
        kCellsWindow = 13,
        kPenWindow = 14,
        kColorWindow = 15,
        kPropertyTabsWindow = 16,
        // A panel the shell makes when it is first shown, outside the workspace's stored layouts.
        kArtLibraryWindow = 17
    };

    ZVS_Window(UT_String const& name, UT_String const& title, QWidget* widget, WindowType_t type, WindowID id)
        : WUI_Window(name, title, widget, type, id)
    {
    }
};
