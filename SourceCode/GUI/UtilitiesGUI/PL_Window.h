#pragma once
// A handle on a widget, as canvases and cursors keep it.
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
    // Asks for a repaint.
    void Invalidate() const
    {
        if (m_widget)
            m_widget->update();
    }

private:
    QPointer<QWidget> m_widget;
};
