#include "DT_OverlayWindow.h"

#include <QEvent>
#include <QPainter>

DT_OverlayWindow::DT_OverlayWindow(QWidget* canvasWidget)
    : QWidget(canvasWidget), m_canvasWidget(canvasWidget)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    if (canvasWidget)
    {
        canvasWidget->installEventFilter(this);
        FollowCanvas();
        show();
    }
}

DT_OverlayWindow::~DT_OverlayWindow()
{
    if (m_canvasWidget)
        m_canvasWidget->removeEventFilter(this);
}

void DT_OverlayWindow::Clear()
{
    m_image.fill(Qt::transparent);
    update();
}

bool DT_OverlayWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_canvasWidget && event->type() == QEvent::Resize)
        FollowCanvas();
    return false;
}

void DT_OverlayWindow::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, m_image);
}

void DT_OverlayWindow::FollowCanvas()
{
    if (!m_canvasWidget)
        return;
    QSize const size = m_canvasWidget->size();
    setGeometry(0, 0, size.width(), size.height());
    if (m_image.size() != size)
    {
        m_image = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        m_image.fill(Qt::transparent);
    }
}
