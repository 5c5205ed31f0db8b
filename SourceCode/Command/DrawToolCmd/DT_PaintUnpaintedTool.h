#pragma once
// The paint-unpainted tool fills, in one step, every region without fill that a dragged rectangle (or, with
// Alt at the press, a lasso) encloses or crosses, and the unpainted region that wholly holds the enclosed
// area. Regions are found on all the drawing's strokes merged, so that lines of different layers bound one
// region; the fills never bridge gaps.

#include "CDrawTool.h"
#include "GR_Point2d.h"
#include "GR_Segment2d.h"

#include <memory>
#include <vector>

class DT_BezierPathRecorder;
class GR_BezierPath2d;
class GR_Contour;

// Orders points by x then y, or with ByY by y then x; exact comparison.
template <bool ByY> struct DirectionPointSort
{
    bool operator()(GR_Point2d const& a, GR_Point2d const& b) const
    {
        if (ByY)
            return a.y < b.y || (a.y == b.y && a.x < b.x);
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    }
};

class DT_PaintUnpaintedTool : public CDrawTool
{
public:
    explicit DT_PaintUnpaintedTool(DT_ToolContext& context);
    ~DT_PaintUnpaintedTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    void ResetTool() override;
    void Draw(CGraphicOps&) override {}
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const& point) override;

    // Paints the unpainted regions a closed model-space path selects.
    void ModifySelectionPermenantly(GR_BezierPath2d const& path) const;
    static GR_Point2d FindPointInside(GR_Contour const& contour);
    // The midpoint of the first two distinct crossing points in the sort's order; (0, 0) without two.
    template <class Sort>
    static GR_Point2d GetFirstInsidePoint(std::vector<GR_Segment2d::Intersection> const& list);

private:
    std::unique_ptr<DT_BezierPathRecorder> m_recorder;
};
