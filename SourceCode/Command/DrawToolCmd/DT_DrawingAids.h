#pragma once
// Canvas objects tools draw their construction with: a path as a thin blue line, a handle or anchor point of
// a fixed size on the screen, and an anchor with its two tangent handles linked through it.

#include "CCanvas.h"
#include "GR_BezierPath2d.h"
#include "GR_Point2d.h"

// The path through the three points, each on the curve, in that order.
GR_BezierPath2d Sg_BuilLinkedLine(GR_Point2d const& first, GR_Point2d const& second, GR_Point2d const& third);

namespace DT_Util
{

class DT_DrawBezierPath : public CCanvasObj
{
public:
    explicit DT_DrawBezierPath(GR_BezierPath2d const& path) : m_path(path) {}
    ~DT_DrawBezierPath() override;
    void Draw(CGraphicOps& ops) override;

private:
    GR_BezierPath2d m_path;
};

class DT_DrawPoint : public CCanvasObj
{
public:
    // 0: blue outline, white inside; 1: all blue; 2: all red.
    enum Style : int
    {
        eHollow = 0,
        eFilled = 1,
        eHighlighted = 2
    };

    DT_DrawPoint(GR_Point2d const& point, Style style, bool circle)
        : m_point(point), m_style(style), m_circle(circle)
    {
    }
    ~DT_DrawPoint() override;
    void Draw(CGraphicOps& ops) override;

private:
    GR_Point2d m_point;
    Style m_style;
    bool m_circle;
};

class DT_DrawAnchorPoint : public CCanvasObj
{
public:
    // Style 1 highlights the anchor.
    DT_DrawAnchorPoint(GR_Point2d const& anchor, GR_Point2d const& firstHandle,
                       GR_Point2d const& secondHandle, int style);
    ~DT_DrawAnchorPoint() override;
    void Draw(CGraphicOps& ops) override;

private:
    DT_DrawBezierPath m_line;
    DT_DrawPoint m_first;
    DT_DrawPoint m_second;
    DT_DrawPoint m_anchor;
};

} // namespace DT_Util
