#pragma once
// The scene views' hand: dragging pans the current view, the arrow keys pan it by a quarter of the view
// position unit. Also the temporary tool while Space alone is held. It changes nothing in the scene.

#include "GR_Point2d.h"
#include "SP_CanvasTool.h"
#include "UT_Point.h"

class SP_CanvasGrabberTool : public SP_CanvasTool
{
public:
    SP_CanvasGrabberTool() = default;

    Cursor GetInteractiveCursor(SP_ToolContext&, UT_Point const&) override { return m_cursor; }
    void OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point,
                       float pressure) override;
    void OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const* points,
                     float const* pressures, unsigned count) override;
    void OnLButtonDblClk(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    void OnRButtonUp(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    bool OnKeyDown(SP_ToolContext& context, PL_Keyboard::Key key, bool repeat) override;
    bool InInteractiveMode() override { return m_dragging; }
    void ResetTool(SP_ToolContext& context) override;

private:
    Cursor m_cursor = RM_CursorManagerInterface::eHandOpen;
    GR_Point2d m_downPoint;
    bool m_dragging = false;
    UT_Point m_lastPoint;
    PL_Keyboard::Flags m_lastFlags;
};
