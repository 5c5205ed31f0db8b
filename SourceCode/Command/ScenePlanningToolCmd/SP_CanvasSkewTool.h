#pragma once
// The skew tool of the camera view: a 500-unit square frame about the selection's pivot with a skew handle
// at the middle of its top and bottom sides. Dragging a skew handle shears the selection sideways (and
// stretches it so the handle follows the pointer) through a dynamic transform command in skew-only mode;
// the pivot is drawn, picked and moved by a rotate command as in the rotate tool.

#include "SP_CanvasTool.h"
#include "UT_Point.h"
#include "VS_Matrix.h"
#include "VS_Vector.h"

#include <memory>

class AS_PegLevelBase;
class CDRect;
class DC_InteractiveDynamicTransformCommand;
class DC_InteractiveRotateCommand;

class SP_CanvasSkewTool : public SP_CanvasTool
{
public:
    SP_CanvasSkewTool();
    ~SP_CanvasSkewTool() override;

    Cursor GetInteractiveCursor(SP_ToolContext& context, UT_Point const& point) override;
    Cursor GetCursor(SP_ToolContext& context, SP_PickableObject* pickable) override;
    void OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point,
                       float pressure) override;
    void OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const* points,
                     float const* pressures, unsigned count) override;
    void OnLButtonDblClk(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    void OnRButtonUp(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    bool OnKeyDown(SP_ToolContext&, PL_Keyboard::Key, bool) override { return true; }
    bool OnKeyUp(SP_ToolContext&, PL_Keyboard::Key) override { return true; }
    void Draw(CGraphicOps& graphics) override;
    void SetSelectedHandle(int handle) override;
    Cursor GetPegHoverCursor(bool) override { return RM_CursorManagerInterface::eDrag; }
    Cursor GetDrawingHoverCursor(AS_BaseLevelElement*) override { return RM_CursorManagerInterface::eDrag; }
    Cursor GetLinkHoverCursor() override { return RM_CursorManagerInterface::eDrag; }
    Cursor GetFramePointHoverCursor(int) override { return RM_CursorManagerInterface::eDrag; }
    Cursor GetSplinePointHoverCursor(int) override { return RM_CursorManagerInterface::eDrag; }
    bool InInteractiveMode() override;
    void ResetTool(SP_ToolContext& context) override;

    DC_InteractiveRotateCommand* RotateCommand();
    // The level whose frame is shown: the current peg base, else the parent of the current element.
    AS_PegLevelBase* GetReferenceLevel() const;
    VS_Vector GetWorldBasePivot() const;
    VS_Vector GetWorldPivot() const;
    // The frame, a 500-unit square centred on the reference level's own pivot, in its coordinates.
    static void SetExtendedBBox(CDRect& rect, AS_PegLevelBase* level);
    // The shear and vertical stretch that bring the grabbed skew handle under the world point w.
    void SkewingHandle(VS_Matrix& matrix, VS_Vector const& w);
    bool IsValidForSelection(AS_DopeSheetLevelObj* level, bool strict) const;
    bool ValidateExistingSelection() const;
    int GetSelectedHandle() const { return m_selectedHandle; }
    void SetClickPoint(VS_Vector const& point) { m_clickPoint = point; }

private:
    VS_Vector GetDevicePivot(SP_ToolContext& context) const;
    VS_Vector PointerToWorld(SP_ToolContext& context, UT_Point const& pixel) const;
    void CalculateCurrentTransform(VS_Matrix& matrix, VS_Vector const& w, bool& mirrorX, bool& mirrorY);
    void DrawWidgets(CGraphicOps& graphics);
    void DrawHandle(CGraphicOps& graphics, VS_Vector const& position, int handle, double angle);
    bool ValidateForPeg(AS_DopeSheetLevelObj* peg) const;

    std::unique_ptr<DC_InteractiveDynamicTransformCommand> m_transform;
    std::unique_ptr<DC_InteractiveRotateCommand> m_rotate;
    int m_selectedHandle = -1;
    VS_Vector m_pivotAtButtonDown;
    VS_Matrix m_transformation;
    UT_Point m_buttonDownPoint;
    UT_Point m_lastPoint;
    PL_Keyboard::Flags m_lastFlags;
    VS_Vector m_clickPoint;
    bool m_picking = false;
};
