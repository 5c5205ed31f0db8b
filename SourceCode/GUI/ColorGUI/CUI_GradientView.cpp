#include "CUI_GradientView.h"

#include "CUI_ColorPickerQt.h"
#include "CUI_DrawHelperQt.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace
{
QColor DisabledFill(QWidget const& widget)
{
    QColor colour = widget.palette().color(QPalette::Disabled, QPalette::WindowText);
    colour.setAlphaF(0.5f);
    return colour;
}

// A one-pixel black frame on the rectangle and a dark grey one inside it.
void DrawFrames(QPainter& painter, QRect const& rect)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::black);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::darkGray);
    painter.drawRect(rect.adjusted(1, 1, -2, -2));
}

void DrawDisabled(QPainter& painter, QWidget const& widget, QRect const& rect)
{
    painter.fillRect(rect, DisabledFill(widget));
    painter.setPen(Qt::lightGray);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}
} // namespace

CUI_GradientView::CUI_GradientView(QWidget* parent, CUI_ColorPickerQt* picker)
    : QWidget(parent), m_parent(picker)
{
    setMinimumSize(120, 36);
    RecalcRects();
}

void CUI_GradientView::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    update();
}

void CUI_GradientView::RecalcRects()
{
    double const w = width();
    double const h = height();
    auto const strip = static_cast<float>(h * 2.0 / 3.0);
    double const band = h - strip;
    // The strip takes the upper two thirds and the markers hang in the band below it.
    m_gradRectEditor = QRectF(6.0, 0.0, w - 12.0, strip);
    m_gradRectMarker = QRectF(0.0, strip, w, band);
    m_offset = 6.0f;
}

void CUI_GradientView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RecalcRects();
}

float CUI_GradientView::GetXPos(double position) const
{
    return static_cast<float>((m_gradRectEditor.width() - 1.0) * position + m_offset);
}

double CUI_GradientView::GetPercent(double x) const
{
    return m_gradRectEditor.width() > 0.0 ? (x - 6.0) / m_gradRectEditor.width() : 0.0;
}

void CUI_GradientView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect const strip = m_gradRectEditor.toRect();
    CM_SingleVersionColor const* gradient = m_parent->GetGrad();
    if (!m_enabled || !gradient)
    {
        DrawDisabled(painter, *this, strip);
        return;
    }
    CUI_DrawHelperQt::DrawColorRect(strip, painter, *gradient, true);
    DrawFrames(painter, strip);
    painter.setRenderHint(QPainter::Antialiasing, false);
    int const selected = m_parent->GetSelectedMarkerID();
    CM_Color const& colour = gradient->GetColor();
    for (auto it = colour.Begin(gradient->GetStyle()); it != colour.End(gradient->GetStyle()); ++it)
        DrawOneMarker(painter, GetXPos(it->m_pos), QColor(it->m_rgba.r, it->m_rgba.g, it->m_rgba.b),
                      it->m_id == selected);
}

void CUI_GradientView::DrawOneMarker(QPainter& painter, float x, QColor const& colour, bool selected) const
{
    double const top = m_gradRectMarker.top();
    QPainterPath path;
    path.moveTo(x, top + 1);
    path.lineTo(x + 4, top + 6);
    path.lineTo(x + 4, top + 16);
    path.lineTo(x - 4, top + 16);
    path.lineTo(x - 4, top + 6);
    path.closeSubpath();
    painter.fillPath(path, colour);
    painter.strokePath(path, QPen(Qt::black));
    if (selected)
    {
        QRectF const square(x - 3, top + 8, 6, 6);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(Qt::black);
        painter.drawRect(square);
        painter.setPen(Qt::white);
        painter.drawRect(square.adjusted(1, 1, -1, -1));
    }
}

void CUI_GradientView::mousePressEvent(QMouseEvent* event)
{
    CM_SingleVersionColor* gradient = m_parent->GetGrad();
    if (!m_enabled || !gradient || event->button() != Qt::LeftButton)
        return;
    QPointF const p = event->position();
    CM_Color& colour = gradient->GetColor();
    CM_StyleId const& style = gradient->GetStyle();
    double const bottom = height();
    // The marker drawn on top wins: test in the reverse of the drawing order.
    for (auto it = colour.RBegin(style); it != colour.REnd(style); ++it)
    {
        QRectF const hit(GetXPos(it->m_pos) - 5.0, bottom - 17.0, 12.0, 17.0);
        if (!hit.contains(QPointF(p.x() - m_gradRectMarker.left(), p.y())))
            continue;
        if (it->m_id != m_parent->GetSelectedMarkerID())
        {
            m_parent->SetSelectedMarker(it->m_id);
            update();
        }
        return;
    }
    QRectF const add(m_gradRectEditor.left(), bottom - 17.0, m_gradRectEditor.width(), 17.0);
    if (!add.contains(p) || colour.Size(style) >= static_cast<std::size_t>(kMaxMarkers))
        return;
    CM_GradientData marker;
    m_parent->GetSelectedGradientData(marker);
    marker.m_pos = std::clamp(GetPercent(p.x() - m_gradRectMarker.left()), 0.0, 1.0);
    int const id = colour.AddColorMarker(style, marker);
    m_parent->SetSelectedMarker(id);
    m_parent->onGradientTypeChange();
    update();
}

void CUI_GradientView::mouseMoveEvent(QMouseEvent* event)
{
    CM_SingleVersionColor* gradient = m_parent->GetGrad();
    if (!m_enabled || !gradient || !(event->buttons() & Qt::LeftButton))
        return;
    QPointF const p = event->position();
    CM_Color& colour = gradient->GetColor();
    CM_StyleId const& style = gradient->GetStyle();
    double const xc =
        std::clamp(p.x(), m_gradRectEditor.left(), m_gradRectEditor.left() + m_gradRectEditor.width());
    if (p.y() >= m_gradRectMarker.top())
    {
        CM_GradientData moved;
        if (m_removing)
        {
            // The marker taken off earlier in this drag comes back under the pointer.
            int const id = colour.AddColorMarker(style, m_tempData);
            m_parent->SetSelectedMarker(id);
            moved = m_tempData;
            moved.m_id = id;
            m_removing = false;
        }
        else
            moved = colour.GetColorMarker(style, m_parent->GetSelectedMarkerID());
        moved.m_pos = std::clamp(GetPercent(xc - m_gradRectMarker.left()), 0.0, 1.0);
        colour.ModifyColorMarker(style, moved, true);
    }
    else if (colour.Size(style) > static_cast<std::size_t>(kMinMarkers) && !m_removing)
    {
        m_tempData = colour.GetColorMarker(style, m_parent->GetSelectedMarkerID());
        auto next = colour.RemoveColorMarker(style, m_tempData.m_id);
        if (next == colour.End(style))
            next = colour.Begin(style);
        if (next != colour.End(style))
            m_parent->SetSelectedMarker(next->m_id);
        m_removing = true;
    }
    // Every drag step reports the gradient to the client.
    m_parent->onGradientTypeChange();
    update();
}

void CUI_GradientView::mouseReleaseEvent(QMouseEvent*)
{
    if (m_enabled && m_removing)
    {
        m_removing = false;
        update();
    }
}

CUI_ColorRectView::CUI_ColorRectView(QWidget* parent, CUI_ColorPickerQt* picker)
    : QWidget(parent), m_parent(picker)
{
    setMinimumSize(32, 24);
}

void CUI_ColorRectView::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    update();
}

void CUI_ColorRectView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CM_SingleVersionColor const* gradient = m_parent->GetGrad();
    if (!m_enabled || !gradient)
    {
        DrawDisabled(painter, *this, rect());
        return;
    }
    CUI_DrawHelperQt::DrawColorRect(rect(), painter, *gradient, false);
    DrawFrames(painter, rect());
}
