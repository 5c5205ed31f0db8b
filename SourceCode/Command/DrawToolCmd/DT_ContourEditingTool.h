#pragma once
// The contour editor: edits the Bezier geometry of the current vector drawing's strokes in place. The user
// selects components (connected groups of strokes), sees their anchors and, next to the selected anchors,
// their handles, and moves anchors (also rotating about the pivot with Shift and scaling with Alt), handles
// and curve segments, adds and deletes anchors, smooths components and moves whole components. Every edit
// rebuilds the strokes it touches in one undo step and selects again what was selected before.

#include "CCanvas.h"
#include "CDrawTool.h"
#include "GR_Bezier2d.h"
#include "GR_BezierAccess.h"
#include "GR_Matrix2x3.h"
#include "GR_Point2d.h"

#include <list>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class DT_BezierPathRecorder;
class GR_BezierPath2d;
class GR_Contour;
class GR_PickableObj;
class GR_StrokeData;
class GR_VectorStroke;

class DT_ContourEditingTool : public CDrawTool
{
public:
    using PointSet = std::set<GR_Point2d, GR_Point2d::PointLessXY>;

    // One anchor of a selected component: every piece end that meets there, with its handle.
    class AnchorPointsCanvasObj : public CCanvasObj
    {
    public:
        struct Handle
        {
            bool shown = false;
            GR_Point2d position;
        };
        using Accesses = std::map<GR_BezierAccess, Handle>;
        // Handles grouped by direction from the anchor, by angle.
        struct ControlPointOrdering
        {
            bool operator()(std::pair<GR_Vector2d, GR_Point2d> const& a,
                            std::pair<GR_Vector2d, GR_Point2d> const& b) const;
        };
        using OrderedGroups =
            std::map<std::pair<GR_Vector2d, GR_Point2d>, std::list<GR_BezierAccess>, ControlPointOrdering>;
        using PointGroups = std::map<GR_Point2d, std::list<GR_BezierAccess>, GR_Point2d::PointLessXY>;

        AnchorPointsCanvasObj() = default;
        // A copy starts without recorded position.
        AnchorPointsCanvasObj(AnchorPointsCanvasObj const& other);
        AnchorPointsCanvasObj& operator=(AnchorPointsCanvasObj const& other) = default;
        ~AnchorPointsCanvasObj() override;

        // The joint of the first access; (0,0) without access.
        GR_Point2d GetPoint() const;
        void Draw(CGraphicOps& ops) override;
        void DrawControlPoints(CGraphicOps& ops);

        // The far joint of a straight piece, else the access's control point.
        static GR_Point2d GetControlPoint(GR_BezierAccess const& access);
        static std::pair<GR_Vector2d, GR_Point2d> GetOrderedControlPoint(GR_BezierAccess const& access);
        void GetControlPoints(PointGroups& groups) const;
        void GetControlPoints(OrderedGroups& groups) const;
        void BuildListOfControlPointToDraw(std::list<std::pair<int, GR_Point2d>>& out) const;

        // The pieces as they become with every anchor at its recorded position and every handle at its
        // handle position: for each access of each listed anchor, its anchor key and the new piece.
        using Changes = std::map<GR_BezierAccess, std::pair<GR_Point2d, GR_Bezier2d>>;
        static void BuildChangedBezier(
            std::map<GR_Point2d, AnchorPointsCanvasObj, GR_Point2d::PointLessXY> const& anchors,
            PointSet const& positions, Changes& changed, bool spread);

        Accesses accesses;
        bool selected = false;
        GR_Point2d recorded;
    };
    using AnchorMap = std::map<GR_Point2d, AnchorPointsCanvasObj, GR_Point2d::PointLessXY>;

    // One selected component: its layer and its contour.
    class SelectedComponentCanvasObj : public CCanvasObj
    {
    public:
        SelectedComponentCanvasObj(GR_Layer* layer, GR_Contour* contour) : m_layer(layer), m_contour(contour)
        {
        }
        ~SelectedComponentCanvasObj() override;
        void Draw(CGraphicOps& ops) override;
        bool operator<(SelectedComponentCanvasObj const& other) const;
        GR_Layer* GetLayer() const { return m_layer; }
        GR_Contour* GetContour() const { return m_contour; }

    private:
        GR_Layer* m_layer;
        GR_Contour* m_contour;
    };

    // The stored form of one anchor.
    struct SelectionItem
    {
        GR_Point2d point;
        bool selected = false;
        bool operator<(SelectionItem const& other) const
        {
            return GR_Point2d::PointLessXY()(point, other.point) ||
                   (point == other.point && selected < other.selected);
        }
    };

    using OldStrokes = std::set<std::pair<GR_Layer*, GR_VectorStroke*>>;
    using NewStrokes = std::set<std::pair<GR_Layer*, GR_StrokeData*>>;
    using RemovedPieces = std::set<GR_BezierAccess, GR_BezierAccess::BezierLess>;

    explicit DT_ContourEditingTool(DT_ToolContext& context);
    ~DT_ContourEditingTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    void ResetTool() override;
    bool OnKeyDown(PL_Keyboard::Key key, bool repeat) override;
    void Draw(CGraphicOps& ops) override;
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const& point) override;
    bool SelectionExist() override;
    void SetEmptySelection() override;
    bool SelectAll() override;
    void DeleteSelection(UT_String const& label) override;
    void SmoothSelection() override;
    bool IsSupportingFeature(Feature feature) override;
    bool StoreSelection(CPersistentStore& store) override;
    bool RestoreSelection(CPersistentStore& store) override;
    virtual void StoreSelection(std::set<SelectionItem>& items) const;
    virtual void RestoreSelection(std::set<SelectionItem> const& items);

    // Owned by the caller: an anchor, a handle, a component, or null.
    GR_PickableObj* PickGeometricalyAt(UT_Point const& point);
    GR_Point2d Snap(UT_Point const& point) const;

    // --- the selection ---
    void DeselectAll();
    void FlushSelection(bool clearComponents, bool clearAnchors, bool clearHandle, bool clearReference);
    void ClearSelection();
    bool ComponentIsSelected(GR_Layer* layer, GR_Contour* contour) const;
    void AddSelectedComponent(GR_Layer* layer, GR_Contour* contour, bool replace);
    void RemoveSelectedComponent(GR_Layer* layer, GR_Contour* contour);
    static void BuildListOfAnchorPointsForComponent(AnchorMap& map, GR_Contour const& contour);
    void SetSelectionStatusOfAnchor(AnchorMap::iterator anchor, bool selected);
    void SelectAllComponentsContainingThisPoint(GR_Point2d const& point);
    void SelectComponentFromStrokes(std::set<GR_VectorStroke*> const& strokes, GR_BezierPath2d const& path);
    void BuildListOfSelectedAnchors(PointSet& out) const;
    void AddAnchorsBoundToControlHandleToSelection(PointSet& set) const;

    // --- the edits ---
    void UpdateEachLayer(OldStrokes const& oldStrokes, NewStrokes const& newStrokes);
    void SynchronizeMovedControlPoints();
    void AddAnAnchorPoint(GR_VectorStroke* stroke, double parameter);
    void TranslateAllSelectedComponent(GR_Vector2d const& vector);
    static GR_StrokeData* MakeNewStroke(GR_BezierAccess const& a, GR_BezierAccess const& b);
    static GR_StrokeData* MakeNewStrokeForErasedOne(GR_BezierAccess const& a, GR_BezierAccess const& b,
                                                    bool outline, bool junction);
    static void EraseSelectedPointInContour(GR_Contour const& contour, PointSet const& selected,
                                            NewStrokes& newStrokes, RemovedPieces& removed);
    static void UpdateListOfStrokes(OldStrokes& oldStrokes, NewStrokes& newStrokes,
                                    RemovedPieces const& removed);
    static void AddNewStrokeThatStayAfterRemoval(NewStrokes& newStrokes, GR_BezierAccess const& access,
                                                 std::set<unsigned int> const& indices);

    // What tests and the overlay read.
    AnchorMap const& GetAnchors() const { return m_anchors; }
    PointSet const& GetMoveSet() const { return m_moveSet; }
    std::set<SelectedComponentCanvasObj> const& GetSelectedComponents() const { return m_components; }
    GR_Point2d const& GetPivot() const { return m_pivot; }
    int GetDragMode() const { return m_dragMode; }

private:
    GR_Point2d ModelPoint(UT_Point const& point) const;
    double PixelsToModel(double pixels) const;
    void DrawToolControls(CGraphicOps& ops);
    void UpdateCurrentTransformation(bool shift, bool alt);
    void MovePickedControlPointsTo(GR_Point2d const& q);
    void DrawOnOverlay();
    void Redraw();
    // The piece of the segment stroke under the drag, clamped to the path's pieces.
    unsigned int SegmentPieceIndex() const;

    UT_Point m_press;
    bool m_moved = false;
    UT_Point m_last;
    GR_Point2d m_snapped;
    std::unique_ptr<DT_BezierPathRecorder> m_recorder;
    GR_VectorStroke* m_segmentStroke = nullptr;
    double m_segmentParameter = 0.0;
    bool m_segmentDrag = false;
    GR_Bezier2d m_segmentPiece;
    bool m_segmentPieceValid = false;
    std::set<SelectedComponentCanvasObj> m_components;
    AnchorMap m_anchors;
    PointSet m_moveSet;
    std::unique_ptr<std::pair<GR_Point2d, GR_Point2d>> m_pickedHandle;
    bool m_spread = false;
    std::unique_ptr<GR_Point2d> m_reference;
    bool m_componentDrag = false;
    int m_snapDistance = 10;
    int m_dragMode = 0;
    GR_Matrix2x3 m_base;
    GR_Matrix2x3 m_current;
    GR_Point2d m_pivot;
    int m_transformMode = 0;
};
