#pragma once
// The box with handles drawn around a selection: eight scale handles, a rotation knob and rotation bands
// outside the corners, and a pivot that can be dragged. It finds the handle under the mouse, turns a drag on
// it into one 2x3 matrix (move, scale or rotate about a pivot) with snapping and a view clamp for moves,
// draws the handles and the snapping guides, and names the undo step of the drag.
//
// Handles normally live in device pixels so that they keep their size and stay upright on screen; with the
// page-element flag (the selection holds panels or bubbles) everything is in the page's model space and the
// handles turn with the view.

#include "CCanvas.h"
#include "DT_SelectionManipulator.h"
#include "GR_Matrix2x3.h"
#include "GR_SnapData.h"
#include "UT_Point.h"
#include "UT_String.h"
#include "VS_RGBA.h"

class GR_Rect2d;

class DT_SelectableObjectManipulator : public DT_SelectionManipulator
{
public:
    enum Operation : int
    {
        eNone = 0,
        eMove = 1,
        eCopy = 2,
        eScaleX = 3,
        eScaleY = 4,
        eScaleXY = 5,
        eRotate = 6,
        ePivot = 7,
        eRubberBand = 8
    };

    // Zones in device space (y down): 1 top-left, 2 left middle, 3 bottom-left, 4 top middle, 5 bottom
    // middle, 6 top-right, 7 right middle, 8 bottom-right, 9 rotation, 10 the pivot.
    enum Zone : int
    {
        eNoZone = 0,
        eRotationZone = 9,
        ePivotZone = 10
    };

    // The outline, handles and pivot as drawn around a box.
    class ContourCanvasObj : public CCanvasObj
    {
    public:
        ContourCanvasObj(GR_Box2d const& box, GR_Vector2d const& pivotOffset, bool pivotOnly, bool inverted,
                         bool pageMode);
        void ComputeBox(GR_Box2d& out, CGraphicOps const& ops) const;
        void DrawOnlyBox(CGraphicOps& ops, VS_RGBA colour, unsigned width);
        void Draw(CGraphicOps& ops) override;

    private:
        GR_Box2d m_box;
        GR_Vector2d m_pivotOffset;
        bool m_pivotOnly;
        bool m_inverted;
        bool m_pageMode;
    };

    class LineCanvasObj : public CCanvasObj
    {
    public:
        LineCanvasObj(GR_Point2d const& from, GR_Point2d const& to) : m_from(from), m_to(to) {}
        void Draw(CGraphicOps& ops, VS_RGBA colour, int width);
        void Draw(CGraphicOps& ops) override;

    private:
        GR_Point2d m_from;
        GR_Point2d m_to;
    };

    DT_SelectableObjectManipulator() = default;
    ~DT_SelectableObjectManipulator() override;

    GR_Point2d TransformPoint(GR_Point2d const& point) const override;
    virtual void Draw(CGraphicOps& ops, GR_Box2d const& box, bool inverted) const;

    void ResetManipulator();
    bool GeometricPicking(UT_Point const& point, CGraphicOps& ops, GR_Box2d const& box);
    bool OnButtonDown(UT_Point const& point, CCanvas& canvas, CGraphicOps const& ops, bool cancel);
    void OnMouseMove(UT_Point const& point, CCanvas& canvas, CGraphicOps const& ops, GR_Box2d const& box,
                     GR_Rect2d const& viewRect, CGraphicOps& out);
    void OnButtonUp(GR_Box2d const& box);
    UT_String GetUndoString() const;

    static int AnalyzePoint(UT_Point const& point, CGraphicOps& ops, GR_Box2d const& box,
                            GR_Point2d const& pivot, bool pageMode, float& angle);
    static void GetSelectionRect(GR_Box2d const& box, CGraphicOps const& ops, GR_Box2d& out, bool pageMode);

    void CalculatePivot(CGraphicOps const& ops, GR_Box2d const& box);
    void ComputeTranslation(CGraphicOps& out, GR_Point2d point, GR_Box2d const& box,
                            GR_Rect2d const& viewRect);
    void ComputeScaling(CGraphicOps& out, GR_Point2d point, GR_Box2d const& box);
    GR_Matrix2x3 GetScalingTransformation(CGraphicOps const& ops, GR_Point2d const& from,
                                          GR_Point2d const& to) const;
    void ComputeRotation(CGraphicOps& out, GR_Point2d const& point);
    void DragPivotPoint(CGraphicOps& out, GR_Point2d const& point);

    void DrawPivotPoint(CGraphicOps& ops, GR_Box2d const& box) const;
    void DrawRotatePath(CGraphicOps& ops, GR_Box2d const& box) const;
    void DrawSnapDecoration(CGraphicOps& ops, GR_Box2d const& box);
    void DrawSnappingPts(CGraphicOps& ops, GR_Point2d const& point);
    void DrawSpacingSnappingPts(CGraphicOps& ops, GR_Point2d const& point, bool vertical);

    int GetOperation() const { return m_operation; }
    void SetOperation(int operation) { m_operation = operation; }
    int GetZone() const { return m_zone; }
    GR_Point2d const& GetPressPoint() const { return m_pressPoint; }
    GR_Point2d const& GetPickedCenter() const { return m_pickedCenter; }
    GR_Vector2d const& GetPivotOffset() const { return m_pivotOffset; }
    void SetPivotOffset(GR_Vector2d const& offset) { m_pivotOffset = offset; }
    GR_Point2d const& GetPivot() const { return m_pivot; }
    GR_Matrix2x3 const& GetMatrix() const { return m_matrix; }
    void SetConstrain(bool constrain) { m_constrain = constrain; }
    bool GetConstrain() const { return m_constrain; }
    void SetClamp(bool clamp) { m_clamp = clamp; }
    void SetSnap(bool snap) { m_snap = snap; }
    bool GetSnap() const { return m_snap; }
    GR_SnapData& GetSnapData() { return m_snapData; }
    void SetPageElementFlag(bool page) { m_pageElements = page; }
    bool GetPageElementFlag() const { return m_pageElements; }

private:
    void ApplyMatrix(CGraphicOps& out) const;
    double ViewAngle(CGraphicOps const& ops) const;

    int m_operation = eNone;
    int m_zone = eNoZone;
    GR_Point2d m_pressPoint;
    GR_Point2d m_pickedCenter;
    GR_Vector2d m_pivotOffset;
    GR_Point2d m_pivot;
    GR_Matrix2x3 m_matrix;
    bool m_constrain = false;
    bool m_clamp = false;
    bool m_snap = false;
    GR_SnapData m_snapData;
    bool m_pageElements = false;
};
