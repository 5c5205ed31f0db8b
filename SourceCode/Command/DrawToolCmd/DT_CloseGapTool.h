#pragma once
// The close gap tool: a freehand lasso swept across the openings between strokes joins, wherever the lasso
// leaves one stroke (or one part of a stroke) and reaches the next, the two nearest points by an invisible
// line, after putting an anchor into each stroke at the joined point. All the new lines go into one new
// layer in one step, so that the regions they close can be painted.

#include "CDrawTool.h"

#include <memory>
#include <utility>
#include <vector>

class DT_LassoRecorder;
class GR_BezierPath2d;
class GR_VectorStroke;

class DT_CloseGapTool : public CDrawTool
{
public:
    using NearPoint = std::pair<GR_VectorStroke*, double>;

    explicit DT_CloseGapTool(DT_ToolContext& context);
    ~DT_CloseGapTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    void ResetTool() override;
    void Draw(CGraphicOps&) override {}
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const&) override
    {
        return static_cast<RM_CursorManagerInterface::Cursor>(18);
    }

    // The stroke points within the distance of the lasso's samples, in lasso order.
    void GetNearStrokePoints(double distance, GR_BezierPath2d const& lasso,
                             std::vector<NearPoint>& out) const;
    // Whether two consecutive near points belong to different runs along the strokes.
    bool IsABreak(NearPoint const& a, NearPoint const& b) const;

private:
    std::unique_ptr<DT_LassoRecorder> m_recorder;
};
