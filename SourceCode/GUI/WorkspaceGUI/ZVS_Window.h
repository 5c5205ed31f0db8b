#pragma once
// The product's workspace window: a WUI_Window with the product's window ids.
#include "WUI_Window.h"

class ZVS_Window : public WUI_Window
{
    Q_OBJECT
public:
    using WindowID = int;
    ZVS_Window(UT_String const& name, UT_String const& title, QWidget* widget, WindowType_t type, WindowID id)
        : WUI_Window(name, title, widget, type, id)
    {
    }
};
