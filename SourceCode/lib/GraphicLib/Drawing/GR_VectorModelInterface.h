#pragma once
// What the triangulation and centre-line code reads of the vector drawing model, and the edits it makes
// through the model's editing facade, behind an interface that tests can stand in for. GR_VectorModel
// implements it over the real layers, contours and strokes, and is the instance unless another is installed
// (SetInstance). The member names are the model's own; the object a member works on comes first where the
// model would have it as the receiver.
//
// Stroke ends: GR_StrokeEnd (stroke, extremity). Walking a contour's boundary, an end names the stroke and
// the extremity the walk heads for: extremity 1 follows the stroke's path forwards, 0 backwards.

#include <memory>
#include <vector>

#include "GR_BezierAccess.h"
#include "GR_LineStyle.h"
#include "GR_Point2d.h"

class GR_BezierPath2d;
class GR_Contour;
class GR_DrawingAccess;
class GR_Layer;
class GR_VectorStroke;
class UT_Node;

class GR_VectorModelInterface
{
public:
    // Follows one layer through batches of edits: a batch may merge, replace or remove the layer.
    class LayerListener
    {
    public:
        virtual ~LayerListener();
        // The layer as of the last closed batch; null once it has been removed.
        virtual GR_Layer* GetLayer() const = 0;
    };

    virtual ~GR_VectorModelInterface();

    // The installed model; the drawing model's own (GR_VectorModel) when none was installed before the first
    // call. The caller keeps ownership.
    static GR_VectorModelInterface* GetInstance();
    static void SetInstance(GR_VectorModelInterface* model);

    // Layers.
    // First contour of the layer, depth first; null when there is none.
    virtual GR_Contour* GetContourBegin(GR_Layer const* layer) const = 0;
    // Next contour depth first (into its children unless skipChildren); null at the end.
    virtual GR_Contour* GetNextContour(GR_Layer const* layer, GR_Contour* contour,
                                       bool skipChildren) const = 0;
    // The innermost contour of the layer containing the point; null when none does.
    virtual GR_Contour* FindContainingContour(GR_Layer const* layer, GR_Point2d const& point) const = 0;
    // The layer's strokes from the first to the last.
    virtual void GetStrokes(GR_Layer const* layer, std::vector<GR_VectorStroke*>& strokes) const = 0;

    // Contours.
    // The region outside a component's outer boundary.
    virtual bool IsOutlineContour(GR_Contour const* contour) const = 0;
    // False for an unpainted contour; otherwise the fill colour's id.
    virtual bool GetInsideColor(GR_Contour const* contour, CM_ColorId_t& colour) const = 0;
    // The stroke end at which the boundary walk starts.
    virtual GR_StrokeEnd GetStrokeAccess(GR_Contour const* contour) const = 0;
    // The outline contours of the components nested directly in the contour, in component order.
    virtual void GetChildrenComponents(GR_Contour const* contour,
                                       std::vector<GR_Contour*>& children) const = 0;

    // Stroke ends.
    // The stroke end that follows (right turn) or precedes (left turn) this one around its joint.
    virtual GR_StrokeEnd GetRightTurn(GR_StrokeEnd const& end) const = 0;
    virtual GR_StrokeEnd GetLeftTurn(GR_StrokeEnd const& end) const = 0;
    // The number of stroke ends meeting at the joint of this end.
    virtual int GetJointDegree(GR_StrokeEnd const& end) const = 0;
    // The contour across the stroke from the one this end walks (the side the extremity selects); may be
    // null.
    virtual GR_Contour* GetOutsideContour(GR_StrokeEnd const& end) const = 0;
    // The contour, in the stroke's layer, whose boundary walk goes through this stroke end.
    virtual GR_Contour* FindContour(GR_StrokeEnd const& end) const = 0;

    // Strokes.
    virtual GR_BezierPath2d const& GetBezierPath(GR_VectorStroke const* stroke) const = 0;
    virtual GR_LineStyle GetLineStyle(GR_VectorStroke const* stroke) const = 0;

    // Edits through the facade, which must have a batch open except for the two batch calls.
    virtual void BeginOperations(GR_DrawingAccess& access, int fillType) = 0;
    // Runs the queued edits: strokes are split where they cross, contours and colours rebuilt.
    virtual void EndOperations(GR_DrawingAccess& access, bool apply) = 0;
    // A new stroke from stroke data holding the path, the style and no side colours.
    virtual GR_VectorStroke* Insert(GR_DrawingAccess& access, GR_BezierPath2d const& path,
                                    GR_LineStyle const& style, GR_Layer* layer) = 0;
    // A new stroke with the path and the attributes (style, side colours, flags, pen) of another stroke.
    virtual GR_VectorStroke* InsertWithAttributes(GR_DrawingAccess& access, GR_BezierPath2d const& path,
                                                  GR_VectorStroke const* attributes, GR_Layer* layer) = 0;
    // A copy of the stroke (path and attributes) as a new stroke of the layer.
    virtual GR_VectorStroke* Copy(GR_DrawingAccess& access, GR_VectorStroke const* stroke,
                                  GR_Layer* layer) = 0;
    virtual void Erase(GR_DrawingAccess& access, GR_VectorStroke* stroke) = 0;
    virtual void SetLineStyle(GR_DrawingAccess& access, GR_VectorStroke* stroke,
                              GR_LineStyle const& style) = 0;
    // A new layer of the type above the node; at the top when the node is null.
    virtual GR_Layer* CreateLayerAbove(GR_DrawingAccess& access, int layerType, UT_Node const* node) = 0;
    // Starts following the layer; the listener is removed from the facade when it is destroyed.
    virtual std::unique_ptr<LayerListener> AddLayerListener(GR_DrawingAccess& access, GR_Layer* layer) = 0;
};
