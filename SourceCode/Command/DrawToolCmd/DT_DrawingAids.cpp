#include "DT_DrawingAids.h"

#include "CGraphicOps.h"
#include "GR_LayerRenderer.h"
#include "GR_Segment2d.h"
#include "VS_RGBA.h"
#include "VU_RendUtils.h"

namespace
{
// Red, green, blue, alpha.
VS_RGBA const kAidBlue(64, 128, 255, 255);
VS_RGBA const kWhite(255, 255, 255, 255);
VS_RGBA const kRed(255, 0, 0, 255);
} // namespace

GR_BezierPath2d Sg_BuilLinkedLine(GR_Point2d const& first, GR_Point2d const& second, GR_Point2d const& third)
{
    GR_BezierPath2d path;
    path.Append(GR_Segment2d(first, second));
    path.Append(GR_Segment2d(second, third));
    return path;
}

namespace DT_Util
{

DT_DrawBezierPath::~DT_DrawBezierPath() = default;

void DT_DrawBezierPath::Draw(CGraphicOps& ops)
{
    if (m_path.IsEmpty())
        return;
    GR_LayerRenderer renderer;
    renderer.DrawBezierPath(ops, m_path, kAidBlue, true, 0.0f, 1.0f);
}

DT_DrawPoint::~DT_DrawPoint() = default;

void DT_DrawPoint::Draw(CGraphicOps& ops)
{
    // Picking draws the points a little larger, so that they are easier to hit.
    double const size = ops.GetPickMode() == 2 ? 6.0 : 5.0;
    VS_RGBA outline = kAidBlue;
    VS_RGBA fill = kAidBlue;
    if (m_style == eHollow)
        fill = kWhite;
    else if (m_style == eHighlighted)
        outline = fill = kRed;
    VS_Vector const point(static_cast<float>(m_point.x), static_cast<float>(m_point.y), 0.0f);
    if (m_circle)
        VU_RendUtils::DrawFixedSizeFilledCircle(ops, point, outline, fill, size + 1.0);
    else
        VU_RendUtils::DrawFixedSizeFilledSquare(ops, point, 0.0, outline, fill, size);
}

DT_DrawAnchorPoint::DT_DrawAnchorPoint(GR_Point2d const& anchor, GR_Point2d const& firstHandle,
                                       GR_Point2d const& secondHandle, int style)
    : m_line(Sg_BuilLinkedLine(firstHandle, anchor, secondHandle)),
      m_first(firstHandle, DT_DrawPoint::eFilled, true), m_second(secondHandle, DT_DrawPoint::eFilled, true),
      m_anchor(anchor, style == 1 ? DT_DrawPoint::eHighlighted : DT_DrawPoint::eHollow, false)
{
}

DT_DrawAnchorPoint::~DT_DrawAnchorPoint() = default;

void DT_DrawAnchorPoint::Draw(CGraphicOps& ops)
{
    m_line.Draw(ops);
    m_first.Draw(ops);
    m_second.Draw(ops);
    m_anchor.Draw(ops);
}

} // namespace DT_Util
