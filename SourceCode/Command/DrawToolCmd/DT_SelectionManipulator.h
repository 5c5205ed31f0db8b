#pragma once
// The base of the handle manipulators drawn around a selection: the point transform a manipulator applies
// to copies of the selected content, and the minimum size of the box around a selection so that the
// handles of a tiny selection stay apart.

#include "DT_DrawingSelection.h"
#include "GR_Box2d.h"
#include "GR_Matrix2x3.h"
#include "GR_Point2d.h"
#include "UT_Point.h"
#include "UT_SharedPtr.h"

#include <memory>
#include <vector>

class CCanvasObj;
class CGraphicOps;
class GR_BezierPath2d;
class GR_Color;
class GR_Contour;
class GR_DrawingAccess;
class GR_LayerNode;
class GR_ManipulableObj;
class GR_PickingCanvas;
class GR_StrokeData;
class GR_TextNode;
class DT_ToolContext;

class DT_SelectionManipulator
{
public:
    DT_SelectionManipulator() = default;
    DT_SelectionManipulator(DT_SelectionManipulator const&) = default;
    DT_SelectionManipulator& operator=(DT_SelectionManipulator const&) = default;
    virtual ~DT_SelectionManipulator();

    // The point itself here; the manipulators move, scale, rotate or deform it.
    virtual GR_Point2d TransformPoint(GR_Point2d const& point) const;

    // The box grown about its centre to at least trunc(32 device pixels in model units) across.
    static GR_Box2d GetApropriateBoundingBox(CGraphicOps const& ops, GR_Box2d const& box);

    // A copy of in with every control point passed through TransformPoint.
    void TransformBezierPath(GR_BezierPath2d& out, GR_BezierPath2d const& in) const;
    // A new copy, its path transformed when asked; the caller owns it.
    GR_StrokeData* TransformStroke(GR_StrokeData const& stroke, bool transform) const;

    using StrokeMap = DT_DrawingSelection::StrokeDataMap;
    using Container = DT_DrawingSelection::StrokeDataContainer;

    // The front-most object under a device point in the context's drawing, the canvas object drawn into the
    // picking pass too; null when nothing is there or the view cannot pick.
    GR_ManipulableObj* GetFrontMostObject(UT_Point const& point, DT_ToolContext& context, CCanvasObj& object);
    // Each pick draws afresh; only the last geometric pick is kept.
    void FlushPicking();
    static GR_Box2d GetApropriateBoundingBox(CGraphicOps const& ops, DT_DrawingSelection const& selection);

    // Copies of the selection, by the position of their layer: each filled region as its invisible boundary
    // strokes carrying its paint on the inner side, then each selected line.
    void TransformContour(GR_Contour const& contour, UT_SharedPtr<GR_Color> const& colour,
                          Container& container, bool transform) const;
    void GetTransformedStrokesPriv(Container& container,
                                   DT_DrawingSelection::LayerMap::value_type const& entry,
                                   bool transform) const;
    void GetTransformedStrokesPriv(DT_DrawingSelection const& selection, StrokeMap& map,
                                   bool transform) const;
    void GetTransformedStrokes(DT_DrawingSelection const& selection, StrokeMap& map) const;
    void GetOriginalStrokes(DT_DrawingSelection const& selection, StrokeMap& map) const;
    void GetOriginalStrokes(DT_DrawingSelection const& selection, GR_Layer const& layer,
                            StrokeMap& map) const;
    void GetTransformedStrokes(StrokeMap const& in, StrokeMap& out) const;
    // The copies multiplied by a matrix; each distinct fill becomes one new fill shared by the copies.
    void GetTransformedStrokes(DT_DrawingSelection const& selection, StrokeMap& map,
                               GR_Matrix2x3 const& m) const;
    static void ClearContainer(StrokeMap& map);

    // Regions lose their paint, strokes become invisible boundaries; they stay in the drawing.
    static void DeleteContour(GR_DrawingAccess& access, GR_Contour& contour);
    static void DeleteSelection(GR_DrawingAccess& access,
                                DT_DrawingSelection::LayerMap::value_type const& entry);
    static void DeleteSelection(GR_DrawingAccess& access, DT_DrawingSelection const& selection,
                                GR_Layer const& layer);
    static void DeleteSelection(GR_DrawingAccess& access, DT_DrawingSelection const& selection);
    static void DeleteSelection(GR_DrawingAccess& access, DT_DrawingSelection const& selection,
                                GR_TextLayer const& textLayer);

    // Applies a matrix to each selected text layer, one undo entry per layer.
    void TransformTextLayers(DT_DrawingSelection const& selection, GR_Matrix2x3 const& m,
                             DT_ToolContext& context, std::vector<GR_TextLayer*>& out) const;

    // Moves the selected page elements (or, with copy, duplicates of them put on the page) by m, as one
    // "Transform Panel" undo step; out receives what was moved. With contents the drawings inside follow.
    void TransformPageElements(DT_ToolContext& context, DT_DrawingSelection const& selection,
                               DT_DrawingSelection::PageElementContainer& out, GR_Matrix2x3 const& m,
                               bool copy, bool contents) const;

    static GR_LayerNode* CreateLayerNodeAt(UT_NodePosition const& position, GR_Layer const& layer,
                                           DT_DrawingSelection const& selection, GR_DrawingAccess& access);
    static GR_TextNode* CreateTextLayerNodeAt(UT_NodePosition const& position, GR_TextLayer const& textLayer,
                                              DT_DrawingSelection const& selection, GR_DrawingAccess& access);

private:
    // Without a picking surface (no OpenGL view) the pick is made from the geometry: the top text object
    // under the point, else the nearest drawn line within a few pixels.
    GR_ManipulableObj* PickGeometrically(UT_Point const& point, DT_ToolContext& context);

    std::shared_ptr<GR_ManipulableObj> m_geometricPick;
    // The last picking pass, which owns the objects it drew: what it picked lives until the next pick.
    std::shared_ptr<GR_PickingCanvas> m_picking;
};
