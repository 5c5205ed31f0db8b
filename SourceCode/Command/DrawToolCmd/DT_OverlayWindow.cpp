#include "DT_OverlayWindow.h"

#include "UT_Point.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace
{
// Red, green, blue, alpha: the fill and the outline of rubber bands and lassos.
QColor const kBandFill(0, 0, 255, 56);
QColor const kBandOutline(0, 0, 255, 153);
} // namespace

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

void DT_OverlayWindow::DrawSelectRect(CGraphicOps&, int left, int top, int right, int bottom, bool flush)
{
    FollowCanvas();
    {
        QPainter painter(&m_image);
        painter.setPen(kBandOutline);
        painter.setBrush(kBandFill);
        painter.drawRect(QRect(QPoint(left, top), QPoint(right, bottom)).normalized());
    }
    if (flush)
        update();
}

void DT_OverlayWindow::EraseSelectRect(CGraphicOps&, int left, int top, int right, int bottom, bool flush)
{
    FollowCanvas();
    {
        QPainter painter(&m_image);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(QRect(QPoint(left, top), QPoint(right, bottom)).normalized().adjusted(-1, -1, 1, 1),
                         Qt::transparent);
    }
    if (flush)
        update();
}

void DT_OverlayWindow::DrawLassoPath(CGraphicOps&, std::vector<UT_Point> const& points, int count, bool flush)
{
    if (points.size() < 2 || count <= 0)
        return;
    int const segments = std::min(count, static_cast<int>(points.size()) - 1);
    FollowCanvas();
    {
        QPainter painter(&m_image);
        painter.setPen(kBandOutline);
        QPainterPath path;
        std::size_t const first = points.size() - 1 - static_cast<std::size_t>(segments);
        path.moveTo(points[first].x, points[first].y);
        for (std::size_t i = first + 1; i < points.size(); ++i)
            path.lineTo(points[i].x, points[i].y);
        painter.drawPath(path);
    }
    if (flush)
        update();
}

void DT_OverlayWindow::DrawTextCursor(CGraphicOps&, UT_Point const& from, UT_Point const& to)
{
    FollowCanvas();
    {
        QPainter painter(&m_image);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
    }
    update();
}

void DT_OverlayWindow::EraseTextCursor(CGraphicOps&, UT_Point const&, UT_Point const&)
{
    FollowCanvas();
    m_image.fill(Qt::transparent);
    update();
}
