#include "PL_DeviceContext.h"

#include "PL_Window.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <utility>

namespace
{
QColor ColourOf(unsigned long colour)
{
    return QColor(static_cast<int>(colour & 0xff), static_cast<int>((colour >> 8) & 0xff),
                  static_cast<int>((colour >> 16) & 0xff), 255);
}

// Moves the ends of a segment onto [low, high] along one axis; `a` is that axis, `b` the other.
bool ClipAxis(double& a1, double& b1, double& a2, double& b2, double low, double high)
{
    if (a1 > a2)
    {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    if (a2 < low || a1 > high)
        return false;
    if (a1 < low)
    {
        // Truncated like every drawn coordinate.
        b1 = std::trunc(b1 + (b2 - b1) / (a2 - a1) * (low - a1));
        a1 = low;
    }
    if (a2 > high)
    {
        b2 = std::trunc(b2 - (b2 - b1) / (a2 - a1) * (a2 - high));
        a2 = high;
    }
    return true;
}
} // namespace

PL_DeviceContext::PL_DeviceContext(QPainter* painter) : PL_DeviceContextSimple(painter) {}

PL_DeviceContext& PL_DeviceContext::Create(PL_Window const& window)
{
    QWidget* const widget = window.GetQWidget();
    if (!widget)
    {
        SetPainter(nullptr);
        return *this;
    }
    SetPainter(nullptr);
    m_painter = new QPainter(widget);
    m_ownsPainter = true;
    return *this;
}

void PL_DeviceContext::ChangePen(unsigned long colour, unsigned int width)
{
    if (m_painter)
        m_painter->setPen(QPen(ColourOf(colour), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
}

void PL_DeviceContext::ChangeBrush(unsigned long colour)
{
    if (m_painter)
        m_painter->setBrush(QBrush(ColourOf(colour)));
}

void PL_DeviceContext::ChangeFont(QFont const& font)
{
    if (m_painter)
        m_painter->setFont(font);
}

void PL_DeviceContext::MoveTo(UT_Point const& point)
{
    SetPenPosition(point);
}

bool PL_DeviceContext::ClipSegment(double& x1, double& y1, double& x2, double& y2)
{
    return ClipAxis(x1, y1, x2, y2, kMinCoord, kMaxCoord) && ClipAxis(y1, x1, y2, x2, kMinCoord, kMaxCoord);
}

void PL_DeviceContext::LineTo(UT_Point const& point)
{
    UT_Point const from = GetPenPosition();
    SetPenPosition(point);
    double x1 = static_cast<double>(from.x) + m_origin.x;
    double y1 = static_cast<double>(from.y) + m_origin.y;
    double x2 = static_cast<double>(point.x) + m_origin.x;
    double y2 = static_cast<double>(point.y) + m_origin.y;
    if (!m_painter || !ClipSegment(x1, y1, x2, y2))
        return;
    QPainterPath path(QPointF(static_cast<int>(x1), static_cast<int>(y1)));
    path.lineTo(QPointF(static_cast<int>(x2), static_cast<int>(y2)));
    m_painter->strokePath(path, m_painter->pen());
}

QRect PL_DeviceContext::ClippedRect(UT_Rect const& rect) const
{
    int const left = ClipCoord(rect.left + m_origin.x);
    int const top = ClipCoord(rect.top + m_origin.y);
    int const right = ClipCoord(rect.right + m_origin.x);
    int const bottom = ClipCoord(rect.bottom + m_origin.y);
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void PL_DeviceContext::FrameRect(UT_Rect const& rect)
{
    if (m_painter)
        m_painter->drawRect(ClippedRect(rect));
}

void PL_DeviceContext::FillRect(UT_Rect const& rect)
{
    if (m_painter)
        m_painter->fillRect(ClippedRect(rect), m_painter->brush());
}

void PL_DeviceContext::FillPolygon(std::vector<UT_Point> const& points)
{
    if (!m_painter || points.empty())
        return;
    QPainterPath path;
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        long const x = static_cast<long>(points[i].x) + m_origin.x;
        long const y = static_cast<long>(points[i].y) + m_origin.y;
        if (x < kMinCoord || x > kMaxCoord || y < kMinCoord || y > kMaxCoord)
            return;
        if (i == 0)
            path.moveTo(QPointF(x, y));
        else
            path.lineTo(QPointF(x, y));
    }
    m_painter->drawPath(path);
}

void PL_DeviceContext::DrawText(UT_String const& text, UT_Point const& point, unsigned long)
{
    int const x = point.x + m_origin.x;
    int const y = point.y + m_origin.y;
    if (!m_painter || ShouldClipCoord(x) || ShouldClipCoord(y))
        return;
    m_painter->drawText(QPoint(x, y), text.ToQString());
}

void PL_DeviceContext::GetFontInfo(int& height, int& descent) const
{
    if (!m_painter)
        return;
    QFontMetrics const metrics = m_painter->fontMetrics();
    height = metrics.height();
    descent = metrics.descent();
}

int PL_DeviceContext::GetTextSize(UT_String const& text) const
{
    return m_painter ? m_painter->fontMetrics().horizontalAdvance(text.ToQString()) : 0;
}

bool PL_DeviceContext::GetClipRect(UT_Rect& rect) const
{
    if (!m_painter)
        return false;
    QRect const viewport = m_painter->viewport();
    if (viewport.right() < viewport.left() || viewport.bottom() < viewport.top())
        return false;
    rect.SetRect(viewport.left() - m_origin.x, viewport.top() - m_origin.y, viewport.right() - m_origin.x,
                 viewport.bottom() - m_origin.y);
    return true;
}

bool PL_DeviceContext::RectIsVisible(UT_Rect const& rect) const
{
    return m_painter && ClippedRect(rect).intersects(m_painter->viewport());
}
