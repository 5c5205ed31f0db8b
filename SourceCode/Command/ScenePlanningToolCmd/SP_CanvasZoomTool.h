#pragma once
// The scene views' zoom: a click zooms in one step about the clicked point, an Option-click zooms out one
// step, and a drag beyond 24 pixels zooms so that the dragged rectangle fills the view. Also the temporary
// tool while Control and Space are held. It changes nothing in the scene.

#include "SP_CanvasTool.h"
#include "UT_Point.h"

#include <memory>

class DT_RectRecorder;
class VL_View;

class SP_CanvasZoomTool : public SP_CanvasTool
{
public:
    SP_CanvasZoomTool();
    ~SP_CanvasZoomTool() override;

    Cursor GetInteractiveCursor(SP_ToolContext& context, UT_Point const& point) override;
    void OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point,
                       float pressure) override;
    void OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const* points,
                     float const* pressures, unsigned count) override;
    void OnLButtonDblClk(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnRButtonUp(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    bool OnKeyDown(SP_ToolContext& context, PL_Keyboard::Key key, bool repeat) override;
    // The rubber rectangle, in the view where the drag happens only.
    void Draw(CGraphicOps& graphics) override;
    bool InInteractiveMode() override { return m_dragging; }
    DT_RectRecorder const* GetRecorder() const { return m_recorder.get(); }
    void ResetTool(SP_ToolContext& context) override;

    // One zoom step about a device point.
    void PerformZoomAction(SP_ToolContext& context, UT_Point const& point, bool zoomOut);
    // A release this close to the button-down point (24 pixels included, on both axes) is a click.
    static bool IsClick(UT_Point const& down, UT_Point const& up);

private:
    Cursor m_cursor = RM_CursorManagerInterface::eZoomIn;
    bool m_dragging = false;
    bool m_zoomedOut = false;
    UT_Point m_downPoint;
    UT_Point m_currentPoint;
    VL_View* m_view = nullptr;
    UT_Point m_lastPoint;
    PL_Keyboard::Flags m_lastFlags;
    // Exists from a plain button down to the button up.
    std::unique_ptr<DT_RectRecorder> m_recorder;
};
