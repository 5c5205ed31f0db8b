#include "DT_BezierPathRecorder.h"

#include "CGraphicOps.h"
#include "DT_OverlayWindow.h"
#include "GR_BezierPath2d.h"
#include "GR_BezierPath2dFitter.h"
#include "GR_Point2d.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <QRectF>

#include <algorithm>

namespace
{
// The rubber band's colours: a blue outline over a light blue wash.
QColor const kBandStroke(0, 0, 255, 153);
QColor const kBandFill(0, 0, 255, 56);

QRect Standardised(int left, int top, int right, int bottom)
{
    return QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                 QPoint(std::max(left, right), std::max(top, bottom)));
}

void DrawSelectRect(DT_OverlayWindow& overlay, int left, int top, int right, int bottom)
{
    QImage& image = overlay.GetImage();
    if (image.isNull())
        return;
    QPainter painter(&image);
    painter.setPen(QPen(kBandStroke, 1));
    painter.setBrush(kBandFill);
    QRect const rect = Standardised(left, top, right, bottom);
    // Through the corners themselves, so that the band reaches the pointer.
    painter.drawRect(QRectF(QPointF(rect.left(), rect.top()), QPointF(rect.right(), rect.bottom())));
    painter.end();
    overlay.Flush();
}

void EraseSelectRect(DT_OverlayWindow& overlay, int left, int top, int right, int bottom)
{
    QImage& image = overlay.GetImage();
    if (image.isNull())
        return;
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(Standardised(left, top, right, bottom).adjusted(-1, -1, 2, 2), Qt::transparent);
    painter.end();
    overlay.Flush();
}

void DrawLassoPath(DT_OverlayWindow& overlay, std::vector<UT_Point> const& points, int count)
{
    if (points.size() < 2 || count <= 0)
        return;
    QImage& image = overlay.GetImage();
    if (image.isNull())
        return;
    int const segments = std::min(count, static_cast<int>(points.size()) - 1);
    std::size_t const first = points.size() - 1 - static_cast<std::size_t>(segments);
    QPainterPath path(QPointF(points[first].x, points[first].y));
    for (std::size_t i = first + 1; i < points.size(); ++i)
        path.lineTo(points[i].x, points[i].y);
    QPainter painter(&image);
    painter.setPen(QPen(kBandStroke, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.end();
    overlay.Flush();
}
} // namespace

DT_BezierPathRecorder::~DT_BezierPathRecorder() = default;

void DT_BezierPathRecorder::OnLButtonDown(UT_Point const&) {}

void DT_BezierPathRecorder::OnMouseMove(UT_Point const*, unsigned) {}

void DT_BezierPathRecorder::OnLButtonUp(UT_Point const&) {}

void DT_BezierPathRecorder::AddPoint(UT_Point const& point)
{
    if (!m_points.empty() && m_points.back() == point)
        return;
    m_points.push_back(point);
}

void DT_BezierPathRecorder::AddPoints(UT_Point const* points, unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
        AddPoint(points[i]);
}

void DT_BezierPathRecorder::SetRectPath(UT_Point const& a, UT_Point const& b)
{
    m_points = {a, UT_Point(a.x, b.y), b, UT_Point(b.x, a.y), a};
}

void DT_BezierPathRecorder::GetPath(CGraphicOps const& ops, GR_BezierPath2d& path) const
{
    path.Clear();
    for (UT_Point const& point : m_points)
    {
        GR_Point2d model;
        ops.DeviceToModel(point, model);
        path.Append(model, true);
    }
}

void DT_BezierPathRecorder::GetFittedPath(CGraphicOps const& ops, double tolerance,
                                          GR_BezierPath2d& path) const
{
    GetPath(ops, path);
    GR_BezierPath2dFitter fitter(tolerance / ops.GetDiscretizationScale(), 3,
                                 GR_BezierPath2dFitter::Recursive, GR_BezierPath2dFitter::ChordLength,
                                 GR_BezierPath2dFitter::CornersOn, GR_BezierPath2dFitter::ResampleOn,
                                 GR_BezierPath2dFitter::TangentsFixed, 3, 100.0);
    GR_BezierPath2d const input = path;
    fitter.Fit(input, path, false);
}

void DT_RectRecorder::OnLButtonDown(UT_Point const& point)
{
    m_start = point;
    m_points.clear();
    SetRectPath(m_start, m_start);
}

void DT_RectRecorder::OnMouseMove(UT_Point const* points, unsigned count)
{
    if (count > 0)
        SetRectPath(m_start, points[count - 1]);
}

void DT_RectRecorder::Draw(CGraphicOps const& ops, DT_OverlayWindow& overlay)
{
    if (!overlay.HasOverlayWindow())
    {
        // On the canvas, each figure replaces the last one with the saved picture below it.
        if (m_points.size() >= 3)
            overlay.DrawSelectRect(ops, m_points[0].x, m_points[0].y, m_points[2].x, m_points[1].y, true);
        m_drawn = m_points;
        return;
    }
    if (m_drawn.size() >= 3)
        EraseSelectRect(overlay, m_drawn[0].x, m_drawn[0].y, m_drawn[2].x, m_drawn[2].y);
    if (m_points.size() >= 3)
        DrawSelectRect(overlay, m_points[0].x, m_points[0].y, m_points[2].x, m_points[1].y);
    m_drawn = m_points;
}

void DT_LassoRecorder::OnLButtonDown(UT_Point const& point)
{
    m_start = point;
    m_points.clear();
    AddPoint(point);
    m_undrawn = 0;
}

void DT_LassoRecorder::OnMouseMove(UT_Point const* points, unsigned count)
{
    AddPoints(points, count);
    m_undrawn += static_cast<int>(count);
}

void DT_LassoRecorder::OnLButtonUp(UT_Point const&)
{
    AddPoint(m_start);
}

void DT_LassoRecorder::Draw(CGraphicOps const& ops, DT_OverlayWindow& overlay)
{
    if (!overlay.HasOverlayWindow())
        overlay.DrawLassoPath(ops, m_points, m_undrawn, true);
    else
        DrawLassoPath(overlay, m_points, m_undrawn);
    m_undrawn = 0;
}
