#pragma once
// What the window handles and the tools ask of the widget toolkit, which lies above the command libraries:
// a widget's rectangle, a repaint, the pointer over a widget, whether a modal dialog is up, the system's
// beep. The GUI implements it on QtWidgets and installs it at start-up; without it a handle answers as
// one without a widget, no dialog is up and the beep is silent.
#include <QPoint>
#include <QRect>

class QWidget;

class PL_WindowSystemInterface
{
public:
    virtual ~PL_WindowSystemInterface() = default;

    // The widget's rectangle in its own coordinates.
    virtual QRect GetRect(QWidget& widget) const = 0;
    // Asks for a repaint once the current event is done.
    virtual void Invalidate(QWidget& widget) = 0;
    // The pointer in the widget's coordinates.
    virtual QPoint GetMouseLocation(QWidget& widget) const = 0;
    // Whether a modal dialog is open: the tools then leave the pointer an arrow.
    virtual bool IsModalDialogOpen() const = 0;
    virtual void Beep() = 0;

    // The installed implementation, or null.
    static PL_WindowSystemInterface* m_instance;

    // The calls of the tools, answering as without a toolkit while none is installed.
    static bool ModalDialogOpen() { return m_instance && m_instance->IsModalDialogOpen(); }
    static void SystemBeep()
    {
        if (m_instance)
            m_instance->Beep();
    }
};
