#pragma once
// The bone deformation engine. Bound to a resting network, it binds model points to the frames of the bones
// that influence them (computePointInfo) and moves bound points with a posed network of the same shape
// (computeDeformedPoint). It also prepares a drawing for deformation: a copy whose strokes come with their
// flattened points, fine enough that straight pieces bend with the bones.
//
// Binding: among the bones whose influence zone holds the point, the one nearest to it at rest wins (the
// earlier one on a tie). The point is expressed in the axes of that bone's start frame: along the tangent
// (the tangent ratio) and along the normal (the normal ratio). Points beside the bone, or past the end of a
// bone that another one continues, ride the bone's segment and stretch with it; points before the bone's
// start follow its start frame alone, and points past the end of a chain follow the end frame alone.

#include "GR_Deform.h"
#include "GR_Delaunay.h"

#include <map>
#include <vector>

class CGraphicOps;
class GR_VectorDrawingObj;
class GR_VectorStroke;

namespace GR_Deform
{
class Engine
{
public:
    // The flattened points of each stroke of a prepared drawing.
    using StrokePointMap = std::map<GR_VectorStroke const*, std::vector<GR_Point2d>>;

    Engine();

    // Binds the engine to the resting bones and settings; the context is kept, not owned.
    void init(ReferenceFrameRestingNetwork const& network, Settings const& settings, CGraphicOps* context);
    bool isInitialized() const { return m_initialized; }
    // True when the engine was initialised for another resting network, or never.
    bool isDirty(ReferenceFrameRestingNetwork const& network) const;
    // True when no bone can bind any point, so drawings stay as they are.
    bool deformersHaveNoInfluence() const;

    // The binding of a model point; a path index of -1 and a rest length of -1 when no bone influences it
    // (or the point is not finite).
    ModelPointInfo computePointInfo(GR_Point2d const& point) const;
    // Where the posed network takes a point with that binding, rounded to 1/1024; the point itself when it
    // is not bound, or its binding names no frame of the network.
    static GR_Point2d computeDeformedPoint(GR_Point2d const& point, ModelPointInfo const& info,
                                           ReferenceFrameNetwork const& posed);

    // Replaces the content of output by a copy of the source's layers (bottom to top, strokes in order) and
    // fills strokes (emptied first) with the flattened points of every copied stroke, keyed by the copy.
    // scale is the flattening scale (device units per model unit); widest receives the largest half-width
    // of the lines drawn with a thickness (0 when none). False, with nothing changed, without a source or
    // output or when both are the same drawing.
    bool prepareForDrawing(GR_VectorDrawingObj const* source, GR_VectorDrawingObj* output, double scale,
                           StrokePointMap& strokes, double& widest) const;
    // Appends the flattened path to points, each piece between two anchors on its own so that the anchors
    // are kept, and no flattened step longer than the mesh's edge for the settings (the side of a square of
    // the largest mesh triangle area). A path of one point gives that point. Returns the number appended.
    static int splitAndDiscretizeBezierPath(GR_BezierPath2d const& path, Settings const& settings,
                                            double scale, std::vector<GR_Point2d>& points);

    // A new drawing (the caller owns it) holding the outline of every bounded influence zone at rest, in
    // model space, as closed strokes: elliptical zones and region zones; infinite zones have no outline.
    // With oneLayerPerBone each outline gets its own layer, so that overlapping outlines stay whole.
    GR_VectorDrawingObj* influenceDrawing(bool oneLayerPerBone) const;

    // Orders the triangles of a triangulation (of rest-pose or deformed model points) so that triangles no
    // bone influences come first, then those of each bone chain, segment by segment, and along each segment
    // by position: each triangle's key is (path x 1024 + frame, tangent ratio, normal ratio) of its
    // centroid's binding; an unbound centroid takes the path of the first of its corners that is bound (the
    // last corner whatever it gives) and the key (that path x 1024, centroid x, centroid y). parallel is
    // permuted the same way when it has one entry per triangle, and left alone otherwise. Triangles naming
    // a point the triangulation lacks come first.
    void sortTriangles(GR_Delaunay::Triangulation& triangulation,
                       std::vector<GR_Delaunay::Triangle>& parallel) const;

    Settings const& getSettings() const { return m_settings; }
    ReferenceFrameRestingNetwork const& getRestingNetwork() const { return m_network; }
    CGraphicOps* getContext() const { return m_context; }

private:
    // One bone of the resting network, ready for binding.
    struct Deformer
    {
        int path = 0;
        // The bone runs from frame `bone` to frame `bone + 1` of its path.
        int bone = 0;
        // No bone follows it in its chain.
        bool last = false;
        GR_Point2d origin;
        GR_Point2d end;
        GR_Vector2d tangent;
        GR_Vector2d normal;
        // The bone's length along its tangent axis (skeleton units).
        double length = 0.0;
        // |end - origin| in model space: the rest length of its segment.
        double restLength = 0.0;
        // The influence zone, in the bone's own coordinates; the region closed.
        eInfluenceType zone = eElliptical;
        double width = 0.0;
        double height = 0.0;
        GR_BezierPath2d region;
    };

    void analyse();
    bool IsInZone(Deformer const& deformer, double along, double across) const;

    ReferenceFrameRestingNetwork m_network;
    Settings m_settings;
    CGraphicOps* m_context = nullptr;
    bool m_initialized = false;
    std::vector<Deformer> m_deformers;
};
} // namespace GR_Deform
