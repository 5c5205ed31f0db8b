#include "CCanvasOverlayWindow.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

CCanvasOverlayWindow::CCanvasOverlayWindow(QWidget* canvasWidget)
    : QWidget(canvasWidget), DT_OverlayWindow(canvasWidget && UseOverlayWindow()),
      m_canvasWidget(canvasWidget)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    if (HasOverlayWindow())
    {
        canvasWidget->installEventFilter(this);
        FollowCanvas();
        show();
    }
}

CCanvasOverlayWindow::~CCanvasOverlayWindow()
{
    if (m_canvasWidget)
        m_canvasWidget->removeEventFilter(this);
}

bool CCanvasOverlayWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_canvasWidget && event->type() == QEvent::Resize)
        FollowCanvas();
    return false;
}

void CCanvasOverlayWindow::paintEvent(QPaintEvent*)
{
    QImage const& image = GetImage();
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

QSize CCanvasOverlayWindow::PlaceOverCanvas()
{
    if (!m_canvasWidget)
        return QSize();
    QSize const size = m_canvasWidget->size();
    setGeometry(0, 0, size.width(), size.height());
    return size;
}

QColor CCanvasOverlayWindow::Highlight() const
{
    QPalette const palette = m_canvasWidget ? m_canvasWidget->palette() : QApplication::palette();
    return palette.color(QPalette::Active, QPalette::Highlight);
}
