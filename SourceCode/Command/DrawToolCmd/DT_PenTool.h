#pragma once
// The pencil: records the pointer path, shows it with the pen's line style, and at release fits a curve to it
// and adds the curve as a line in a new pencil layer, in one undo step. Pressure plays no part.

#include "CDrawTool.h"
#include "GR_BezierPath2d.h"
#include "GR_LineStyle.h"

class DT_PenTool : public CDrawTool
{
public:
    explicit DT_PenTool(DT_ToolContext& context);
    ~DT_PenTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    void ResetTool() override;
    void Draw(CGraphicOps& ops) override;
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const& point) override;

    GR_BezierPath2d const& GetPath() const { return m_path; }
    GR_LineStyle const& GetLineStyle() const { return m_lineStyle; }
    // The curve fitter's tolerance: the pen's smoothing in model units, at least 1.
    static double FitterTolerance(double smoothing, double discretizationScale);

private:
    GR_BezierPath2d m_path;
    GR_LineStyle m_lineStyle;
};
