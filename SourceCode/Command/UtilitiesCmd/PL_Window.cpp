#include "PL_Window.h"

#include "PL_WindowSystemInterface.h"

void PL_Window::GetClientRect(UT_Rect& rect) const
{
    QWidget* const widget = GetQWidget();
    PL_WindowSystemInterface* const system = PL_WindowSystemInterface::m_instance;
    if (!widget || !system)
        return;
    QRect const area = system->GetRect(*widget);
    rect.SetRect(area.left(), area.top(), area.right(), area.bottom());
}

void PL_Window::Invalidate() const
{
    QWidget* const widget = GetQWidget();
    PL_WindowSystemInterface* const system = PL_WindowSystemInterface::m_instance;
    if (widget && system)
        system->Invalidate(*widget);
}

UT_Point PL_Window::GetMouseLocation() const
{
    QWidget* const widget = GetQWidget();
    PL_WindowSystemInterface* const system = PL_WindowSystemInterface::m_instance;
    if (!widget || !system)
        return UT_Point();
    QPoint const local = system->GetMouseLocation(*widget);
    return UT_Point(local.x(), local.y());
}
