#pragma once
// The base of every mouse tool of the camera, top and side views. The tool manager drives a tool through
// these operations; a picked scene object selects itself on the tool through the selection setters and asks
// it for a hover cursor. Selecting always goes to the global current cell and is announced to its observers.
// A click on a selected bone is handed to the bone manipulator tool, so that bones move with any tool.

#include "PL_Keyboard.h"
#include "RM_CursorManagerInterface.h"
#include "SP_SplinePointPasteSpec.h"
#include "VS_RGBA.h"

class AS_BaseLevelElement;
class AS_CameraLevelObj;
class AS_DopeSheetLevelObj;
class AS_EffectLevel;
class CGraphicOps;
class SPO_SettingsMgr;
class SP_PickableObject;
class SP_ScenePlanningToolManager;
class UT_Point;
class VS_Vector;
struct SP_ToolContext;

class SP_CanvasTool
{
public:
    using Cursor = RM_CursorManagerInterface::Cursor;

    SP_CanvasTool();
    virtual ~SP_CanvasTool();
    SP_CanvasTool(SP_CanvasTool const&) = delete;
    SP_CanvasTool& operator=(SP_CanvasTool const&) = delete;

    virtual void OnEnterTool() {}
    virtual void OnExitTool() {}
    // The tool is being replaced by a temporary tool, or gets its place back.
    virtual void OnEnterOverride() {}
    virtual void OnExitOverride() {}
    virtual void Refresh(SP_ToolContext&, bool /*overridden*/) {}
    virtual Cursor GetInteractiveCursor(SP_ToolContext&, UT_Point const&)
    {
        return RM_CursorManagerInterface::eArrow;
    }
    virtual Cursor GetCursor(SP_ToolContext& context, SP_PickableObject* pickable);
    virtual void OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point,
                               float pressure) = 0;
    virtual void OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point) = 0;
    virtual void OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const* points,
                             float const* pressures, unsigned count) = 0;
    virtual void OnLButtonDblClk(SP_ToolContext& context, PL_Keyboard::Flags flags,
                                 UT_Point const& point) = 0;
    virtual void OnRButtonUp(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point) = 0;
    // True when the views must be redrawn.
    virtual bool OnKeyDown(SP_ToolContext& context, PL_Keyboard::Key key, bool repeat) = 0;
    virtual bool OnKeyUp(SP_ToolContext&, PL_Keyboard::Key) { return false; }
    // The tool's own furniture over the scene.
    virtual void Draw(CGraphicOps&) {}
    virtual void SetSettingsMgr(SPO_SettingsMgr* settings) { m_settings = settings; }

    virtual void SetSelectedHandle(int) {}
    virtual void SetSelectedCamera(AS_CameraLevelObj*) {}
    virtual void SetSelectedPeg(AS_DopeSheetLevelObj* level);
    virtual void SetSelectedBaseLevelElement(AS_BaseLevelElement* element);
    virtual void SetSelectedEffectLevel(AS_EffectLevel*) {}
    virtual void SetSelectedFramePoint(AS_DopeSheetLevelObj* level, int point);
    virtual void SetSelectedSplinePoint(AS_DopeSheetLevelObj* level, int point);
    virtual void SetSelectedGhostSpline(AS_DopeSheetLevelObj*, AS_BaseLevelElement*) {}
    virtual void SetSelectedBoneLevel(SP_ToolContext& context, AS_DopeSheetLevelObj* level);

    virtual Cursor GetHandleHoverCursor(int) { return RM_CursorManagerInterface::eArrow; }
    virtual Cursor GetBoneHoverCursor() { return RM_CursorManagerInterface::eArrow; }
    virtual Cursor GetCameraHoverCursor() { return RM_CursorManagerInterface::eArrow; }
    virtual Cursor GetPegHoverCursor(bool /*onPivotPath*/) { return RM_CursorManagerInterface::eArrow; }
    virtual Cursor GetDrawingHoverCursor(AS_BaseLevelElement*) { return RM_CursorManagerInterface::eArrow; }
    virtual Cursor GetLinkHoverCursor() { return RM_CursorManagerInterface::eArrow; }
    virtual Cursor GetFramePointHoverCursor(int) { return RM_CursorManagerInterface::eArrow; }
    virtual Cursor GetSplinePointHoverCursor(int) { return RM_CursorManagerInterface::eArrow; }
    virtual Cursor GetEffectHoverCursor() { return RM_CursorManagerInterface::eArrow; }

    // The overlay draws motion-path points while this tool is current.
    virtual bool GetDrawMotionPoints() { return false; }
    // The overlay draws elements without bone deformation while this tool is current.
    virtual bool GetDisableBoneTransforms() { return false; }
    virtual void NotifyForNewSelection();
    // A drag is in progress.
    virtual bool InInteractiveMode() = 0;
    virtual void SetEmptySelection();
    // Abandons any drag and transient state.
    virtual void ResetTool(SP_ToolContext& context) = 0;
    virtual void GetPasteSpecs(SP_SplinePointPasteSpec& spec);
    virtual bool CanPerformPastePoint() { return false; }
    virtual bool PerformPastePoint(SP_ToolContext&, SP_SplinePointClipboardInfo, bool /*special*/,
                                   SP_SplinePointPasteSpec&)
    {
        return false;
    }
    // True when the bone manipulator tool took the click on the selected bone.
    virtual bool onLButtonDownDelegate(SP_ToolContext& context, PL_Keyboard::Flags flags,
                                       UT_Point const& point, float pressure);
    virtual Cursor onGetCursorDelegate(SP_ToolContext& context, SP_PickableObject* pickable, bool& handled);

    // What a handle is drawn in: its colour, or while picking the code of the pickable open around it, so
    // that the picture read back under the pointer names the handle rather than nothing.
    static VS_RGBA HandleColour(CGraphicOps const& graphics, VS_RGBA const& colour);
    // The line of a constrained drag, an orange line with a dot at each end whatever the zoom.
    static void DrawTranslationLine(CGraphicOps& graphics, VS_Vector const& from, VS_Vector const& to);
    // The drag from start to end turned to the nearest multiple of 15 degrees; the length is kept and the
    // result lies in the start's depth.
    static VS_Vector ConstraintLineAt15degrees(VS_Vector const& start, VS_Vector const& end);
    // The drag turned onto the nearest of the two axes, either way; on a tie the second axis wins.
    static VS_Vector ConstraintLineOnAxes(VS_Vector const& axisA, VS_Vector const& axisB,
                                          VS_Vector const& start, VS_Vector const& end);
    static VS_Vector ConstraintLineOnAxis(VS_Vector const& axis, VS_Vector const& start,
                                          VS_Vector const& end);

    void SetCameraValue(float value) { m_cameraValue = value; }
    float GetCameraValue() const { return m_cameraValue; }
    SPO_SettingsMgr* GetSettingsMgr() const { return m_settings; }
    SP_CanvasTool* GetDelegateTool() const { return m_delegateTool; }
    int GetBorrowedToolId() const { return m_borrowedToolId; }
    void SetBorrowedToolId(int id) { m_borrowedToolId = id; }

    // The manager that handed the context out; null when the context names none.
    static SP_ScenePlanningToolManager* ManagerOf(SP_ToolContext const& context);

protected:
    // Draws the view's canvas at once, so a drag shows its change before the next message.
    static void RedrawNow(SP_ToolContext& context);
    // The kind of view the context's graphic context draws (1 camera, 2 side, 3 top, 4 drawing).
    static int ViewTypeOf(SP_ToolContext const& context);
    // The level of a picked level, frame point or motion-path point; null for anything else.
    static AS_DopeSheetLevelObj* PickedLevel(SP_PickableObject* pickable);

    // Hands the rest of a delegated drag to the delegate tool; true when there is one.
    bool DelegateMove(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const* points,
                      float const* pressures, unsigned count);
    bool DelegateButtonUp(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point);

    SPO_SettingsMgr* m_settings = nullptr;
    float m_cameraValue = 0.0f;
    SP_CanvasTool* m_delegateTool = nullptr;
    int m_borrowedToolId = 0;
};
