#pragma once
// A handle on a widget, as canvases, tools and cursors keep it. Without a widget every query answers a
// neutral value and every request does nothing. The handle only names the widget: what it asks of the widget
// goes through the installed window system (PL_WindowSystemInterface), so that the libraries below the
// widgets can hold and pass windows.
#include "UT_Point.h"
#include "UT_Rect.h"

#include <QObject>
#include <QPointer>

class QWidget;

class PL_Window
{
public:
    PL_Window() = default;
    // Made where the widget's class is known (any widget class converts to both pointers there); the handle
    // notices when the widget goes.
    template <class Widget> explicit PL_Window(Widget* widget) : m_object(widget), m_widget(widget) {}
    PL_Window(PL_Window const&) = default;
    PL_Window& operator=(PL_Window const&) = default;

    // The widget, or null once it is gone.
    QWidget* GetQWidget() const { return m_object ? m_widget : nullptr; }
    // The widget's rectangle in its own coordinates, right = width - 1; unchanged without a widget.
    void GetClientRect(UT_Rect& rect) const;
    // Asks for a repaint.
    void Invalidate() const;
    // The pointer in widget coordinates; (0, 0) without a widget.
    UT_Point GetMouseLocation() const;

private:
    QPointer<QObject> m_object;
    QWidget* m_widget = nullptr;
};
