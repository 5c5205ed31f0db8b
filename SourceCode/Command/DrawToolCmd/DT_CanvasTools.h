#pragma once
// The canvas navigation tools change how the drawing view looks at the drawing, never the drawing: the
// grabber pans, the zoom tool zooms by clicks or to a dragged rectangle, the rotate tool turns the view about
// the viewport centre. While panning or rotating the canvas is redrawn through a copy of the graphic context
// with the changed view; the view itself changes for good only at the release. They work on locked drawings
// and are the only tools of the bitmap, sound and media kinds.

#include "CDrawTool.h"

#include <memory>

class DT_RectRecorder;
class VL_View;

class DT_CanvasTool : public CDrawTool
{
public:
    using CDrawTool::CDrawTool;
    ~DT_CanvasTool() override;

    bool IsSupportingFeature(Feature feature) override
    {
        return (feature & ~eKeepSelectedToolWhileOverriding) == 0;
    }
    bool LockedDrawingAware() override { return true; }
    // The tool's own decoration, drawn over the canvas.
    virtual void DrawTool(CGraphicOps& ops) = 0;
    // Draws the whole canvas through the graphic context, then the tool's decoration.
    void DrawCanvasOverlay(CGraphicOps& ops);

protected:
    VL_View* GetView() const;
};

class DT_CanvasMoveTool : public DT_CanvasTool
{
public:
    using DT_CanvasTool::DT_CanvasTool;
    ~DT_CanvasMoveTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    void ResetTool() override { m_dragging = false; }
    void Draw(CGraphicOps&) override {}
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const& point) override;
    void DrawTool(CGraphicOps&) override {}

    bool IsDragging() const { return m_dragging; }

private:
    // The pan from the press to the point, in the view's normalised device units.
    bool Movement(UT_Point const& point, double& dx, double& dy) const;

    bool m_dragging = false;
    UT_Point m_press;
};

class DT_CanvasRotateTool : public DT_CanvasTool
{
public:
    using DT_CanvasTool::DT_CanvasTool;
    ~DT_CanvasRotateTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    void ResetTool() override { m_dragging = false; }
    void Draw(CGraphicOps& ops) override { DrawTool(ops); }
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const&) override
    {
        return static_cast<RM_CursorManagerInterface::Cursor>(45);
    }
    // The rotation indicator.
    void DrawTool(CGraphicOps& ops) override;

    // The angle in radians from the press direction to the point's direction about the centre; false when
    // either lies on the centre.
    bool ComputeRotation(UT_Point const& point, float& angle) const;

private:
    bool m_dragging = false;
    UT_Point m_press;
    UT_Point m_centre;
};

class DT_CanvasZoomTool : public DT_CanvasTool
{
public:
    explicit DT_CanvasZoomTool(DT_ToolContext& context);
    ~DT_CanvasZoomTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    void OnLButtonDblClk(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void ResetTool() override { m_pressed = false; }
    void Draw(CGraphicOps& ops) override { DrawTool(ops); }
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const& point) override;
    void DrawTool(CGraphicOps&) override {}

private:
    std::unique_ptr<DT_RectRecorder> m_recorder;
    bool m_pressed = false;
    UT_Point m_press;
    bool m_moved = false;
};
