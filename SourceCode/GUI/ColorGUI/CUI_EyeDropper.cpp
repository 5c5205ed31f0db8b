#include "CUI_EyeDropper.h"

#include "RM_CursorManager.h"
#include "RM_IconResource.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>

CUI_EyeDropper::CUI_EyeDropper(QObject* parent, QImage const& image, QPoint const& origin, QSize const& size)
    : QObject(parent), m_image(image), m_origin(origin), m_size(size)
{
    if (QWidget* widget = Watched())
    {
        widget->installEventFilter(this);
        widget->setMouseTracking(true);
        widget->unsetCursor();
        if (RM_CursorManagerInterface* cursors = RM_CursorManagerInterface::m_instance)
            cursors->ChangeCursor(RM_CursorManagerInterface::ePickColor, widget);
    }
}

CUI_EyeDropper::~CUI_EyeDropper()
{
    if (QWidget* widget = Watched())
        widget->unsetCursor();
}

QWidget* CUI_EyeDropper::Watched() const
{
    return qobject_cast<QWidget*>(parent());
}

bool CUI_EyeDropper::IsInBound(QPoint const& point) const
{
    return m_origin.x() <= point.x() && point.x() <= m_origin.x() + m_size.width() &&
           m_origin.y() <= point.y() && point.y() <= m_origin.y() + m_size.height();
}

QRgb CUI_EyeDropper::GetCurrentColor(QPoint const& point) const
{
    QPoint const local = point - m_origin;
    if (m_image.valid(local))
        return m_image.pixel(local);
    return 0xFFFFFFFFu;
}

bool CUI_EyeDropper::eventFilter(QObject* object, QEvent* event)
{
    if (object != parent())
        return false;
    if (event->type() == QEvent::MouseButtonPress)
    {
        auto* mouse = static_cast<QMouseEvent*>(event);
        mousePressEvent(mouse);
        m_lastPos = mouse->position().toPoint();
        // The widget never sees presses while the dropper picks.
        return true;
    }
    if (event->type() == QEvent::MouseMove)
    {
        auto* mouse = static_cast<QMouseEvent*>(event);
        mouseMoveEvent(mouse);
        m_lastPos = mouse->position().toPoint();
    }
    return false;
}

void CUI_EyeDropper::mousePressEvent(QMouseEvent* event)
{
    QPoint const point = event->position().toPoint();
    if (IsInBound(point))
        emit ColorSelected(GetCurrentColor(point));
}

void CUI_EyeDropper::mouseMoveEvent(QMouseEvent* event)
{
    QWidget* widget = Watched();
    QPoint const point = event->position().toPoint();
    if (!IsInBound(point))
    {
        if (widget)
            widget->unsetCursor();
        return;
    }
    if (widget)
        widget->setCursor(RM_IconResource::RM_LoadCursor(UT_String("pick_col.png"), 7, 23));
    emit ColorChanged(GetCurrentColor(point));
}

void CUI_EyeDropper::OnImageChanged(QPixmap* pixmap, QPoint origin, QSize size)
{
    Q_UNUSED(size);
    if (QWidget* widget = Watched())
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(m_lastPos), widget->mapToGlobal(QPointF(m_lastPos)),
                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }
    if (pixmap)
        m_image = pixmap->toImage();
    m_origin = origin;
}
