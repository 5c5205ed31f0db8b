#pragma once
// The free-transform tool of the camera, top and side views. It selects pegs and elements (and, in its
// static form, cameras), draws a box with handles around the selection in the camera view, and moves,
// turns, scales and skews the selection or moves its pivot with the mouse, nudges it with the arrow keys and
// selects several objects with Shift or a rubber band. Every drag is one "Transform" step of a transform
// command: the animated tool keys the functions at the current frame, the static tool changes static
// values and cameras.

#include "GR_Box2d.h"
#include "SP_CanvasTool.h"
#include "UT_Point.h"
#include "VS_Matrix.h"
#include "VS_Vector.h"

#include <memory>

class AS_DopeSheetLevelObj;
class DC_InteractiveCommand;
class DC_InteractiveTransformCommand;

class SP_CanvasTransformTool : public SP_CanvasTool
{
public:
    // The handles, as the picking pass registers them.
    enum Handle : int
    {
        eSelection = -1,
        eFieldOfView = 0,
        ePivot = 1,
        eRotation = 2,
        eScaleVertical = 3,
        eScaleHorizontal = 4,
        eScaleRising = 5,
        eScaleFalling = 6,
        eSkewHorizontal = 7,
        eSkewVertical = 8
    };

    explicit SP_CanvasTransformTool(bool isStatic);
    ~SP_CanvasTransformTool() override;

    void OnEnterTool() override;
    void OnExitTool() override { m_override = false; }
    void OnEnterOverride() override { m_override = true; }
    void OnExitOverride() override { m_override = true; }
    void Refresh(SP_ToolContext& context, bool overridden) override;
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
    bool OnKeyUp(SP_ToolContext& context, PL_Keyboard::Key key) override;
    void Draw(CGraphicOps& graphics) override;
    void SetSelectedHandle(int handle) override;
    void SetSelectedCamera(AS_CameraLevelObj* camera) override;
    void SetSelectedPeg(AS_DopeSheetLevelObj* level) override;
    void SetSelectedBaseLevelElement(AS_BaseLevelElement* element) override;
    void SetSelectedEffectLevel(AS_EffectLevel* effect) override;
    void SetSelectedFramePoint(AS_DopeSheetLevelObj* level, int point) override;
    void SetSelectedBoneLevel(SP_ToolContext& context, AS_DopeSheetLevelObj* level) override;
    Cursor GetBoneHoverCursor() override { return RM_CursorManagerInterface::eDrag; }
    Cursor GetCameraHoverCursor() override { return RM_CursorManagerInterface::eDrag; }
    Cursor GetPegHoverCursor(bool) override { return RM_CursorManagerInterface::eDrag; }
    Cursor GetDrawingHoverCursor(AS_BaseLevelElement*) override { return RM_CursorManagerInterface::eDrag; }
    Cursor GetLinkHoverCursor() override { return RM_CursorManagerInterface::eDrag; }
    Cursor GetFramePointHoverCursor(int) override { return RM_CursorManagerInterface::eDrag; }
    Cursor GetSplinePointHoverCursor(int) override { return RM_CursorManagerInterface::eDrag; }
    Cursor GetEffectHoverCursor() override { return RM_CursorManagerInterface::eArrow; }
    bool InInteractiveMode() override;
    void SetEmptySelection() override;
    void ResetTool(SP_ToolContext& context) override;

    // Mirrors the selection about its pivot in one step.
    void FlipSelection(SP_ToolContext& context, bool horizontal, bool vertical);

    bool IsStatic() const { return m_static; }
    int GetSelectedHandle() const { return m_selectedHandle; }
    bool IsRubberBandArmed() const { return m_rubberBandArmed; }
    bool IsRubberBandStarted() const { return m_rubberBandStarted; }
    GR_Box2d const& GetBoundingBox() const { return m_boundingBox; }
    VS_Vector GetWorldPivot() const;
    void SetWorldDownPoint(VS_Vector const& point) { m_worldDownPoint = point; }
    void SetSavedWorldPivot(VS_Vector const& pivot) { m_savedWorldPivot = pivot; }
    double GetDisplayAngle() const { return m_displayAngle; }
    // The drag's matrix for the selected handle and a world point.
    void CalculateCurrentTransform(VS_Matrix& matrix, VS_Vector const& worldPoint, bool& mirrorX,
                                   bool& mirrorY);
    bool IsValidForSelection(AS_DopeSheetLevelObj* level, bool additive) const;
    bool ValidateExistingSelection() const;
    void CalcBoundingBox();

private:
    void SetSelectedLevel(AS_DopeSheetLevelObj* level);
    bool ValidateForPeg(AS_DopeSheetLevelObj* peg) const;
    void InitPivotPoint(bool reset);
    VS_Vector GetWorldBasePivot() const;
    void SetWorldPivot(VS_Vector const& world);
    void RotationHandle(VS_Matrix& matrix, VS_Vector const& worldPoint, bool snap);
    void ScalingHandle(VS_Matrix& matrix, VS_Vector const& worldPoint, bool& mirrorX, bool& mirrorY,
                       bool shift);
    void SkewingHandle(VS_Matrix& matrix, VS_Vector const& worldPoint);
    void RubberBandSelection(SP_ToolContext& context, UT_Point const& p1, UT_Point const& p2);
    void DrawWidgets(CGraphicOps& graphics, bool alt);
    void DrawHandle(CGraphicOps& graphics, VS_Vector const& position, int handle, double angle, double size);
    bool CanPerformThisTransformation(int handle) const;
    bool IsCurrentViewingCamera(SP_ToolContext& context) const;

    std::unique_ptr<DC_InteractiveTransformCommand> m_command;
    std::unique_ptr<DC_InteractiveCommand> m_cameraCommand;
    int m_selectedHandle = eSelection;
    VS_Vector m_basePivot;
    VS_Vector m_pivotOffset;
    VS_Vector m_savedWorldPivot;
    GR_Box2d m_boundingBox;
    double m_boxDepth = 0.0;
    VS_Matrix m_currentTransform;
    double m_displayAngle = 0.0;
    bool m_override = false;
    AS_DopeSheetLevelObj* m_rememberedLevel = nullptr;
    int m_rememberedLevelPosition = -1;
    int m_rememberedFrame = -1;
    UT_Point m_downPoint;
    UT_Point m_lastPoint;
    PL_Keyboard::Flags m_lastFlags;
    VS_Vector m_worldDownPoint;
    VS_Vector m_deviceReferencePoint;
    VS_Vector m_currentWorldPoint;
    int m_viewType = 1;
    bool m_selectionChanged = false;
    bool m_hit = false;
    bool m_additive = false;
    // A press inside the selection's box keeps the selection whatever the picking finds under it.
    bool m_keepSelection = false;
    bool m_busy = false;
    bool m_rubberBandArmed = false;
    bool m_rubberBandStarted = false;
    bool m_widgetsVisible = true;
    bool m_altAtPress = false;
    bool m_nudging = false;
    bool m_static;
    bool m_translating = false;
};
