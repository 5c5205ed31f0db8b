#pragma once
// The select tool of the scene views (also the temporary tool while Command is held): picks an element,
// peg, skeleton, camera, motion-path or frame point, an element's peg ghost or a camera's field-of-view
// handle, selects it on the current cell and drags it through an interactive select command: in the plane
// of the view, front-back with Option in the camera view, or in steps of 15 degrees with Shift. The arrow
// keys nudge the selected object by 5 (50 with Shift) screen pixels, one undo step a press.

#include "SP_CanvasTool.h"
#include "UT_Point.h"
#include "VL_View.h"
#include "VS_Vector.h"

#include <memory>

class DC_InteractiveSelectCommand;

class SP_CanvasSelectTool : public SP_CanvasTool
{
public:
    SP_CanvasSelectTool();
    ~SP_CanvasSelectTool() override;

    Cursor GetInteractiveCursor(SP_ToolContext& context, UT_Point const& point) override;
    Cursor GetCursor(SP_ToolContext& context, SP_PickableObject* pickable) override;
    void OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point,
                       float pressure) override;
    void OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const* points,
                     float const* pressures, unsigned count) override;
    void OnLButtonDblClk(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    void OnRButtonUp(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    bool OnKeyDown(SP_ToolContext& context, PL_Keyboard::Key key, bool repeat) override;
    void Draw(CGraphicOps& graphics) override;

    void SetSelectedHandle(int handle) override;
    void SetSelectedCamera(AS_CameraLevelObj* camera) override;
    void SetSelectedPeg(AS_DopeSheetLevelObj* level) override;
    void SetSelectedBaseLevelElement(AS_BaseLevelElement* element) override;
    void SetSelectedFramePoint(AS_DopeSheetLevelObj* level, int point) override;
    void SetSelectedSplinePoint(AS_DopeSheetLevelObj* level, int point) override;
    void SetSelectedGhostSpline(AS_DopeSheetLevelObj* level, AS_BaseLevelElement* element) override;

    Cursor GetHandleHoverCursor(int handle) override;
    Cursor GetCameraHoverCursor() override { return GetStandardHoverCursor(); }
    Cursor GetPegHoverCursor(bool) override { return GetStandardHoverCursor(); }
    Cursor GetDrawingHoverCursor(AS_BaseLevelElement* element) override;
    Cursor GetLinkHoverCursor() override { return GetStandardHoverCursor(); }
    Cursor GetFramePointHoverCursor(int) override { return GetStandardHoverCursor(); }
    Cursor GetSplinePointHoverCursor(int) override { return GetStandardHoverCursor(); }
    bool InInteractiveMode() override;
    void SetEmptySelection() override;
    void ResetTool(SP_ToolContext& context) override;
    virtual Cursor GetStandardHoverCursor();

    // A new drag command for the current level (the caller owns it), or null for a level without a drag.
    DC_InteractiveSelectCommand* CreateSelectCommand(SP_ToolContext& context, bool optionHeld);
    // The nudge of one arrow key in a view: one of the three deltas becomes +-step.
    static void CalculateOffset(VL_ViewType::ViewType viewType, PL_Keyboard::Key key, bool optionHeld,
                                double step, double& northSouth, double& eastWest, double& frontBack);
    // One undoable nudge of the selected object.
    bool ChangeElementOffset(SP_ToolContext& context, double northSouth, double eastWest, double frontBack);
    bool ChangePegOffset(SP_ToolContext& context, double northSouth, double eastWest, double frontBack);
    bool ChangeCameraOffset(SP_ToolContext& context, double northSouth, double eastWest, double frontBack);
    bool ChangeSplinePointOffset(SP_ToolContext& context, double northSouth, double eastWest,
                                 double frontBack);

    int GetSelectedHandleValue() const { return m_selectedHandle; }
    AS_BaseLevelElement* GetGhostElement() const { return m_ghostElement; }
    DC_InteractiveSelectCommand* GetCommand() const { return m_command.get(); }

private:
    // The dragged object's new position for a plane drag to p.
    void PlaneDrag(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& p, int frame);
    void FrontBackDrag(UT_Point const& p, int frame);
    void FieldOfViewDrag(SP_ToolContext& context, UT_Point p, int frame);

    std::unique_ptr<DC_InteractiveSelectCommand> m_command;
    int m_selectedHandle = -1;
    AS_BaseLevelElement* m_ghostElement = nullptr;
    UT_Point m_lastPoint;
    PL_Keyboard::Flags m_lastFlags;
    UT_Point m_downPoint;
    VS_Vector m_lineStart;
    VS_Vector m_lineEnd;
    Cursor m_cursor = RM_CursorManagerInterface::eArrow;
    bool m_dragging = false;
    int m_viewType = 0;
};
