#pragma once
// The scale tool of the camera view: a box around the current peg or drawing element with three scale
// handles on its sides and corner farthest from the scaling pivot, and the pivot itself. A drag runs an
// interactive scale command made at each press (one undo step at release); the arrow keys scale by 1.3
// through update commands. GetCursorFromAngle gives the directional resize cursors to the bone and shadow
// tools as well.

#include "SP_CanvasTool.h"
#include "UT_Point.h"
#include "VS_Matrix.h"
#include "VS_Vector.h"

#include <memory>

class AS_DopeSheetLevelObj;
class C3DFunction;
class CDRect;
class CFunctionBase;
class DC_InteractiveScaleCommand;

class SP_CanvasScaleTool : public SP_CanvasTool
{
public:
    SP_CanvasScaleTool();
    ~SP_CanvasScaleTool() override;

    Cursor GetInteractiveCursor(SP_ToolContext&, UT_Point const&) override { return m_interactiveCursor; }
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
    bool InInteractiveMode() override;
    void ResetTool(SP_ToolContext& context) override;

    // The resize cursor for a screen direction in degrees; the arrow for a direction that is not a number.
    static Cursor GetCursorFromAngle(double angle);
    // The box the handles sit on, in the level's own units: a peg's 500-unit square from its pivot, an
    // element's drawing box widened to at least 500 each way; empty for other levels.
    static void SetExtendedBBox(CDRect& rect, AS_DopeSheetLevelObj* level);
    // The handle points on the box's sides and corner farthest from the pivot.
    static void SetHdlElementCoordinate(CDRect const& rect, VS_Vector const& pivot, VS_Vector& h0,
                                        VS_Vector& h1, VS_Vector& h2);
    // The scales a pointer at m (in the level's own units) gives under the current handle.
    void SetScaleFactor(double& northSouth, double& eastWest, VS_Vector const& m);
    int GetHandle() const { return m_handle; }

    // The arrow keys' changes; the functions take the keys' new value at the current frame.
    bool ScalePeg(SP_ToolContext& context, PL_Keyboard::Key key);
    bool ScaleElement(SP_ToolContext& context, PL_Keyboard::Key key);
    // A copy of the function with a key at the frame counted from the peg's first keyframe, set to the value.
    static CFunctionBase* ScalePeg(CFunctionBase* function, int frame, double value);

private:
    void CreateScaleCommand();
    bool DeviceToModelCoordinate(CGraphicOps& graphics, bool translationOnly, UT_Point const& point,
                                 VS_Vector& out);
    void SetScaleMode(CGraphicOps& graphics);
    void DrawScaleFurnitures(CGraphicOps& graphics);

    VS_Matrix m_parentMatrix;
    AS_DopeSheetLevelObj* m_level = nullptr;
    std::unique_ptr<DC_InteractiveScaleCommand> m_command;
    int m_handle = -1;
    double m_savedEW = 1.0;
    double m_savedNS = 1.0;
    VS_Vector m_savedPivot;
    std::unique_ptr<C3DFunction> m_pivotCopy;
    UT_Point m_lastPoint;
    PL_Keyboard::Flags m_lastFlags;
    Cursor m_interactiveCursor = RM_CursorManagerInterface::eArrow;
};
