#pragma once
// The drop-shadow tool of the camera view, in place of the static transform tool while only effect levels
// are selected: the shadow box (the square 0 to 500 of the shadow's own plane, carried by the shadow's
// matrix) with handles that move the shadow's origin, turn and stretch its axes, or scale both axes, live,
// through the interactive shadow command; each release is one "Change Drop Shadow" step.

#include "GR_Point2d.h"
#include "SP_CanvasTool.h"
#include "UT_Point.h"
#include "VS_Matrix.h"
#include "VS_Vector.h"

#include <memory>

class AS_DopeSheetLevelObj;
class CDRect;
class DC_InteractiveShadowCommand;
class FX_DropShadow;

class SP_CanvasShadowTool : public SP_CanvasTool
{
public:
    SP_CanvasShadowTool();
    ~SP_CanvasShadowTool() override;

    Cursor GetInteractiveCursor(SP_ToolContext&, UT_Point const&) override { return m_interactiveCursor; }
    Cursor GetCursor(SP_ToolContext& context, SP_PickableObject* pickable) override;
    void OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point,
                       float pressure) override;
    void OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const* points,
                     float const* pressures, unsigned count) override;
    void OnLButtonDblClk(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    void OnRButtonUp(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    bool OnKeyDown(SP_ToolContext&, PL_Keyboard::Key, bool) override { return true; }
    void Draw(CGraphicOps& graphics) override;
    void SetSelectedHandle(int handle) override;
    void SetSelectedPeg(AS_DopeSheetLevelObj* level) override;
    void SetSelectedBaseLevelElement(AS_BaseLevelElement* element) override;
    void SetSelectedEffectLevel(AS_EffectLevel* effect) override;
    bool InInteractiveMode() override;
    void SetEmptySelection() override;
    void ResetTool(SP_ToolContext& context) override;

    // The box in the shadow's plane.
    static void SetExtendedBBox(CDRect& rect, AS_DopeSheetLevelObj* level);
    // The handle points of the box, near and far measured from the reference.
    static void SetHdlElementCoordinate(CDRect const& rect, VS_Vector const& reference, VS_Vector& topMiddle,
                                        VS_Vector& rightMiddle, VS_Vector& nearCorner, VS_Vector& farCorner);
    // The shadow's new axes and origin for the pointer at p (parent space) under the selected handle.
    void SetTransformFactor(GR_Vector2d& xAxis, GR_Vector2d& yAxis, GR_Point2d& origin, VS_Vector const& p);
    int GetSelectedHandle() const { return m_selectedHandle; }

private:
    FX_DropShadow* CurrentShadow() const;
    void SetTransformMode(CGraphicOps& graphics);
    void ConstraintPosition(VS_Vector& p) const;
    VS_Vector DeviceToModelCoordinate(CGraphicOps& graphics, UT_Point const& point);
    VS_Vector ModelToWorldCoordinate(VS_Vector const& model);
    void DrawShadowFurnitures(CGraphicOps& graphics);
    VS_Matrix const& CommandParentMatrix();

    VS_Matrix m_parentMatrix;
    AS_DopeSheetLevelObj* m_level = nullptr;
    std::unique_ptr<DC_InteractiveShadowCommand> m_command;
    int m_selectedHandle = -1;
    VS_Vector m_startPoint;
    double m_axes[4] = {};
    VS_Vector m_currentWorldPoint;
    VS_Vector m_startWorldPoint;
    VS_Vector m_startOffset;
    UT_Point m_lastPoint;
    PL_Keyboard::Flags m_lastFlags;
    Cursor m_interactiveCursor = RM_CursorManagerInterface::eArrow;
    bool m_picked = false;
};
