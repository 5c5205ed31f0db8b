#pragma once
// A handle on a widget, as canvases, tools and cursors keep it. Without a widget every query answers a
// neutral value and every request does nothing.
#include "UT_Point.h"
#include "UT_Rect.h"

#include <QPointer>
#include <QWidget>

class PL_Window
{
public:
    PL_Window() = default;
    explicit PL_Window(QWidget* widget) : m_widget(widget) {}
    PL_Window(PL_Window const&) = default;
    PL_Window& operator=(PL_Window const&) = default;

    QWidget* GetQWidget() const { return m_widget.data(); }
    // The widget's rectangle in its own coordinates, right = width - 1; unchanged without a widget.
    void GetClientRect(UT_Rect& rect) const;
    // Asks for a repaint.
    void Invalidate() const
    {
        if (m_widget)
            m_widget->update();
    }
    // The pointer in widget coordinates; (0, 0) without a widget.
    UT_Point GetMouseLocation() const;

private:
    QPointer<QWidget> m_widget;
};
