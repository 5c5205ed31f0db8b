#include "PL_Window.h"

#include <QCursor>

void PL_Window::GetClientRect(UT_Rect& rect) const
{
    if (!m_widget)
        return;
    QRect const area = m_widget->rect();
    rect.SetRect(area.left(), area.top(), area.right(), area.bottom());
}

UT_Point PL_Window::GetMouseLocation() const
{
    if (!m_widget)
        return UT_Point();
    QPoint const local = m_widget->mapFromGlobal(QCursor::pos());
    return UT_Point(local.x(), local.y());
}
