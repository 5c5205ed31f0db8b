#include "PL_WidgetWindowSystem.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

void PL_WidgetWindowSystem::Install()
{
    static PL_WidgetWindowSystem system;
    m_instance = &system;
}

QRect PL_WidgetWindowSystem::GetRect(QWidget& widget) const
{
    return widget.rect();
}

void PL_WidgetWindowSystem::Invalidate(QWidget& widget)
{
    widget.update();
}

QPoint PL_WidgetWindowSystem::GetMouseLocation(QWidget& widget) const
{
    return widget.mapFromGlobal(QCursor::pos());
}

bool PL_WidgetWindowSystem::IsModalDialogOpen() const
{
    return QApplication::activeModalWidget() != nullptr;
}

void PL_WidgetWindowSystem::Beep()
{
    QApplication::beep();
}
