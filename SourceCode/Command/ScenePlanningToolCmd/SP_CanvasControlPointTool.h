#pragma once
// The motion tool: works on the motion paths of pegs in the camera, top and side views. It drags a peg's
// path points or its path at the current frame (through a private select tool run in motion mode), adds a
// point where the drawn path is clicked (Option: a key locked at the nearest whole frame; Shift: a point
// free in time at the exact frame), drags a camera or element under a peg so that the peg's path follows,
// and deletes, cuts or nudges the selected path point.

#include "SP_CanvasTool.h"
#include "SP_Points.h"
#include "UT_Point.h"
#include "VS_Matrix.h"
#include "VS_Vector.h"

#include <memory>
#include <vector>

class AS_DopeSheetLevelObj;
class DC_InteractiveSelectSplinePointByChildCommand;
class SP_CanvasSelectTool;
class VL_View;

class SP_CanvasControlPointTool : public SP_CanvasTool
{
public:
    // One place on the drawn path: its position in the path's space and its frame from the first keyframe.
    struct stSelection_t
    {
        C3DPoint position;
        double frame = 0.0;
    };

    SP_CanvasControlPointTool();
    ~SP_CanvasControlPointTool() override;

    void OnExitTool() override;
    void OnEnterOverride() override;
    void OnExitOverride() override;
    Cursor GetInteractiveCursor(SP_ToolContext&, UT_Point const&) override { return m_cursor; }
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
    Cursor GetHandleHoverCursor(int) override { return RM_CursorManagerInterface::eArrow; }
    Cursor GetCameraHoverCursor() override;
    Cursor GetPegHoverCursor(bool onPivotPath) override;
    Cursor GetDrawingHoverCursor(AS_BaseLevelElement* element) override;
    Cursor GetFramePointHoverCursor(int point) override;
    Cursor GetSplinePointHoverCursor(int point) override;
    bool GetDrawMotionPoints() override { return true; }
    bool InInteractiveMode() override;
    void SetEmptySelection() override;
    void ResetTool(SP_ToolContext& context) override;
    void GetPasteSpecs(SP_SplinePointPasteSpec& spec) override;
    bool CanPerformPastePoint() override;
    bool PerformPastePoint(SP_ToolContext& context, SP_SplinePointClipboardInfo info, bool special,
                           SP_SplinePointPasteSpec& spec) override;

    // Removes the selected path point, never the first or the last; cut names the step after the cut.
    void DeleteControlPoint(SP_ToolContext& context, bool cut);
    // Adds a point to the selected peg's path at the frame (counted from the project's start); its number.
    short AddControlPoint(SP_ToolContext& context, C3DPoint& position, double frame, bool lockedInTime);
    // Whether the pointer lies on the drawn path, and where: the nearest candidate in front of the eye.
    bool FindInDiscretizedCurve(UT_Point const& screenPoint, C3DPoint& position, double& frame);
    AS_DopeSheetLevelObj* GetSelectedLevel() const { return m_selectedLevel; }
    AS_DopeSheetLevelObj* GetChild() const { return m_child; }

private:
    void SetMatrices(SP_ToolContext& context);
    void FindPoints(UT_Point const& point, std::vector<stSelection_t>& candidates);
    bool ChoosePoint(std::vector<stSelection_t> const& candidates, stSelection_t& chosen);
    void CameraParameters(VS_Vector& eye, VS_Vector& direction);
    void DelegateDown(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point,
                      float pressure);

    VL_View* m_view = nullptr;
    AS_DopeSheetLevelObj* m_selectedLevel = nullptr;
    VS_Matrix m_pathMatrix;
    VS_Matrix m_screenMatrix;
    std::unique_ptr<SP_CanvasSelectTool> m_selectTool;
    AS_DopeSheetLevelObj* m_child = nullptr;
    bool m_emptyPick = false;
    std::unique_ptr<DC_InteractiveSelectSplinePointByChildCommand> m_command;
    int m_selectedHandle = -1;
    UT_Point m_downPoint;
    Cursor m_cursor = RM_CursorManagerInterface::eAddControlPoint;
    UT_Point m_lastPoint;
    PL_Keyboard::Flags m_lastFlags;
    VS_Vector m_lineStart;
    VS_Vector m_lineEnd;
    bool m_dragging = false;
    bool m_remembered = false;
    int m_rememberedLevelId = -1;
    int m_rememberedPoint = -1;
    int m_viewType = 1;
};
