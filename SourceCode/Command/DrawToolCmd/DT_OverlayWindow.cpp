#include "DT_OverlayWindow.h"

#include "CGraphicOps.h"
#include "GR_Point2d.h"
#include "UT_Point.h"
#include "VS_Canvas.h"
#include "VS_GraphicOpsRend.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace
{
// Red, green, blue, alpha: the fill and the outline of rubber bands and lassos.
QColor const kBandFill(0, 0, 255, 56);
QColor const kBandOutline(0, 0, 255, 153);

bool s_useOverlayWindow = true;

VS_RGBA Rgba(QColor const& colour)
{
    return VS_RGBA(static_cast<unsigned char>(colour.red()), static_cast<unsigned char>(colour.green()),
                   static_cast<unsigned char>(colour.blue()), static_cast<unsigned char>(colour.alpha()));
}

VS_Vector ModelPoint(CGraphicOps const& ops, UT_Point const& device)
{
    GR_Point2d model;
    ops.DeviceToModel(device, model);
    return VS_Vector(static_cast<float>(model.x), static_cast<float>(model.y), 0.0f);
}

// The canvas of the view when it has put back the picture it saved under the figures and takes a drawing;
// null otherwise. A canvas returned here is drawing: the caller ends it.
VS_Canvas* CanvasReadyForFigure(CGraphicOps const& ops)
{
    VS_Canvas* const canvas = VS_GetCanvas(ops);
    if (!canvas || !canvas->RestoreOverlay() || !canvas->BeginDraw(true, false, false))
        return nullptr;
    return canvas;
}

void Polyline(VS_Canvas& canvas, std::vector<VS_Vector> const& points, QColor const& colour)
{
    canvas.AddColor(Rgba(colour));
    canvas.BeginPolyline();
    for (VS_Vector const& point : points)
        canvas.AddVertice(point);
    canvas.EndObject();
}
} // namespace

bool DT_OverlayWindow::UseOverlayWindow()
{
    return s_useOverlayWindow;
}

void DT_OverlayWindow::SetUseOverlayWindow(bool use)
{
    s_useOverlayWindow = use;
}

DT_OverlayWindow::~DT_OverlayWindow() = default;

void DT_OverlayWindow::Clear()
{
    m_image.fill(Qt::transparent);
    ShowImage();
}

void DT_OverlayWindow::FollowCanvas()
{
    if (!m_hasWindow)
        return;
    QSize const size = PlaceOverCanvas();
    if (!size.isValid())
        return;
    if (m_image.size() != size)
    {
        m_image = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        m_image.fill(Qt::transparent);
    }
}

void DT_OverlayWindow::DrawSelectRect(CGraphicOps const& ops, int left, int top, int right, int bottom,
                                      bool flush)
{
    if (!m_hasWindow)
    {
        VS_Canvas* const canvas = CanvasReadyForFigure(ops);
        if (!canvas)
            return;
        std::vector<VS_Vector> const corners{
            ModelPoint(ops, UT_Point(left, top)), ModelPoint(ops, UT_Point(right, top)),
            ModelPoint(ops, UT_Point(right, bottom)), ModelPoint(ops, UT_Point(left, bottom))};
        QColor fill = Highlight().darker(120);
        fill.setAlpha(50);
        canvas->AddColor(Rgba(fill));
        canvas->BeginTriangleFan();
        for (VS_Vector const& corner : corners)
            canvas->AddVertice(corner);
        canvas->EndObject();
        std::vector<VS_Vector> outline = corners;
        outline.push_back(corners.front());
        QColor edge = Highlight();
        edge.setAlpha(255);
        Polyline(*canvas, outline, edge);
        canvas->EndDraw(true);
        return;
    }
    FollowCanvas();
    {
        QPainter painter(&m_image);
        painter.setPen(kBandOutline);
        painter.setBrush(kBandFill);
        painter.drawRect(QRect(QPoint(left, top), QPoint(right, bottom)).normalized());
    }
    if (flush)
        ShowImage();
}

void DT_OverlayWindow::EraseSelectRect(CGraphicOps const&, int left, int top, int right, int bottom,
                                       bool flush)
{
    if (!m_hasWindow)
        return;
    FollowCanvas();
    {
        QPainter painter(&m_image);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(QRect(QPoint(left, top), QPoint(right, bottom)).normalized().adjusted(-1, -1, 1, 1),
                         Qt::transparent);
    }
    if (flush)
        ShowImage();
}

void DT_OverlayWindow::DrawLassoPath(CGraphicOps const& ops, std::vector<UT_Point> const& points, int count,
                                     bool flush)
{
    if (points.size() < 2 || count <= 0)
        return;
    int const segments = std::min(count, static_cast<int>(points.size()) - 1);
    if (!m_hasWindow)
    {
        VS_Canvas* const canvas = CanvasReadyForFigure(ops);
        if (!canvas)
            return;
        std::vector<VS_Vector> path;
        for (std::size_t i = points.size() - 1 - static_cast<std::size_t>(segments); i < points.size(); ++i)
            path.push_back(ModelPoint(ops, points[i]));
        QColor line = Highlight().lighter(120);
        line.setAlpha(255);
        Polyline(*canvas, path, line);
        canvas->EndDraw(true);
        return;
    }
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
        ShowImage();
}

void DT_OverlayWindow::DrawTextCursor(CGraphicOps const& ops, UT_Point const& from, UT_Point const& to)
{
    if (!m_hasWindow)
    {
        VS_Canvas* const canvas = CanvasReadyForFigure(ops);
        if (!canvas)
            return;
        canvas->SetLineWidth(1.0f);
        Polyline(*canvas, {ModelPoint(ops, from), ModelPoint(ops, to)}, Qt::black);
        canvas->EndDraw(true);
        return;
    }
    FollowCanvas();
    {
        QPainter painter(&m_image);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
    }
    ShowImage();
}

void DT_OverlayWindow::EraseTextCursor(CGraphicOps const&, UT_Point const&, UT_Point const&)
{
    if (!m_hasWindow)
        return;
    FollowCanvas();
    m_image.fill(Qt::transparent);
    ShowImage();
}
