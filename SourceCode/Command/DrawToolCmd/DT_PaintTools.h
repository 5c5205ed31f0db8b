#pragma once
// The paint and unpaint tools: what lies under the pressed pixel decides the operation. A line gets its
// colour (or loses its line); an area is found by the gap-closing fill and gets the current colour (or loses
// its fill). Solid colours go on at the press; gradients and textures at the release, the drag placing them.
// With Shift and Alt held the spot is painted in the drawing of every frame of the current level.

#include "CCanvas.h"
#include "CDrawTool.h"
#include "GR_Box2d.h"
#include "GR_Matrix2x3.h"
#include "GR_Point2d.h"

#include <vector>

class GR_Contour;
class GR_DrawingObj;
class GR_VectorStroke;

class DT_BasePaintTool : public CDrawTool
{
public:
    enum PaintTool : int
    {
        ePaint = 0,
        eUnpaint = 1
    };

    // The drag feedback of a gradient or texture placement: a line with a square at each end.
    class RadiusCanvasObj : public CCanvasObj
    {
    public:
        void Draw(CGraphicOps& ops) override;
        GR_Point2d start;
        GR_Point2d end;
    };

    DT_BasePaintTool(PaintTool kind, DT_ToolContext& context) : CDrawTool(context), m_kind(kind) {}
    ~DT_BasePaintTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    void ResetTool() override { m_dragging = false; }
    bool OnKeyDown(PL_Keyboard::Key, bool) override { return false; }
    void Draw(CGraphicOps&) override {}
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const& point) override;

    PaintTool GetPaintKind() const { return m_kind; }
    bool IsDragging() const { return m_dragging; }

    // The paint action itself, from the press (solid colours, unpaint) or the release (placed colours).
    void OnLButtonUpIntern(PL_Keyboard::Flags flags, UT_Point const& point);

    static void PaintRegionAt(DT_ToolContext& context, GR_DrawingObj& drawing, UT_Point const& press,
                              UT_Point const& release, PaintTool kind);
    static void PaintLineStyle(DT_ToolContext& context, GR_DrawingObj& drawing, GR_VectorStroke* stroke,
                               PaintTool kind);
    static void PaintContour(DT_ToolContext& context, GR_DrawingObj& drawing, GR_Contour* contour,
                             GR_Point2d const& press, GR_Point2d const& release, PaintTool kind);
    static GR_Matrix2x3 ComputeGradientMatrix(DT_ToolContext& context, GR_Contour const* contour,
                                              GR_Point2d const& p1, GR_Point2d const& p2);
    // Fills the region around a model point of the current drawing with the current colour; the caller
    // brackets it in its undo step.
    static void PaintRegionAt(DT_ToolContext& context, GR_Point2d const& point, bool noGapClosing);

    // The gap-closing fill's parameters, shared by every paint tool.
    static bool m_forceNoAutogapClosing;
    static double m_minGapArea;
    static double m_epsilon;
    static bool m_useLineThickness;
    // While a click paints: the boxes (model coordinates) of what it painted, for the view to draw those
    // again only; null otherwise.
    static std::vector<GR_Box2d>* s_paintedBoxes;

private:
    // The model point of the device point, with the tool's graphic context.
    GR_Point2d ToModel(UT_Point const& point) const;

    bool m_dragging = false;
    PaintTool m_kind;
};

class DT_PaintTool : public DT_BasePaintTool
{
public:
    explicit DT_PaintTool(DT_ToolContext& context) : DT_BasePaintTool(ePaint, context) {}
    ~DT_PaintTool() override;
};

class DT_UnpaintTool : public DT_BasePaintTool
{
public:
    explicit DT_UnpaintTool(DT_ToolContext& context) : DT_BasePaintTool(eUnpaint, context) {}
    ~DT_UnpaintTool() override;
};
