#pragma once
// The topology engine of vector layers. It links the stroke ends that meet into joints (ends whose points
// round to the same 1/1024 grid point meet; each joint's ring is ordered clockwise, y up, by the direction in
// which the strokes leave it), walks the faces of those rings, groups the strokes into components with one
// outline contour and their inside contours, and nests each component in the inside contour around it.
//
// At the end of a batch of edits it first splits the strokes of the layer at the crossings the batch made
// (crossing points rounded to 1/1024; every stroke standing on the same path data, in any layer, is split
// the same way), then builds the topology and resolves the fills: a region takes the colour that the latest
// batch stroke bounding it shows on that side (with fill type 1 only a colour counts, with fill type 3 a
// missing colour counts too); a region no batch stroke colours keeps the colour of the region it was part
// of; the eraser colour (id 1) leaves the region unpainted. Invisible strokes (line types 0 and 1) with the
// same region on both sides, or the same colour on both sides, are dropped, and line type 1 becomes 0.

#include <cstdint>
#include <functional>
#include <vector>

class GR_Box2d;
class GR_Contour;
class GR_Layer;
class GR_Point2d;
class GR_VectorStroke;

class GR_TopologyEngine
{
public:
    // Eraser strokes carry this colour id on the side they erase.
    static constexpr int kEraserColorId = 1;

    // Builds joints, components, contours and their nesting from the layer's current strokes, without
    // splitting or recolouring. Installed as the layer's lazy topology builder, so this is what a layer read
    // from a file gets when it is first drawn or asked: the layer keeps what was built (as an end of batch
    // keeps it), and its first edit works on it like any later one, unless the layer holds two strokes on one
    // path, which only the full end of batch drops.
    static void BuildTopology(GR_Layer& layer);
    // How many times the topology of a whole layer was built, by any route (a lazy build, a full end of
    // batch, one that dropped strokes): an edit that works on what its layer kept leaves it where it was.
    static std::uint64_t GetBuildCount();
    // End of a batch on one touched layer: split strokes at their intersections (points rounded to 1/1024;
    // pieces keep side colours and line style; sharers split identically), join snapped ends, sort each joint
    // ring clockwise, build components with outline and inside contours and nest them, resolve colours and
    // clean up. batchStrokes are the strokes inserted in this batch in insertion order; fillType is 1 or 3.
    // beforeOtherLayerChanges is called once for each other layer whose strokes share a path that is about
    // to be split, before it changes. The layer keeps what the batch built; a later batch that only appends
    // strokes away from the others extends it in place, with the same result as building it all again.
    static void EndBatch(GR_Layer& layer, std::vector<GR_VectorStroke*> const& batchStrokes, int fillType,
                         std::function<void(GR_Layer&)> const& beforeOtherLayerChanges = {});
    // Through what the layer keeps of its last end of batch: every stroke of the layer whose box may meet
    // the box (and some that do not), in layer order, and a box holding every stroke of the layer. False,
    // with nothing found, when the layer keeps nothing that answers for all its strokes; then they are to be
    // looked at one by one.
    static bool FindStrokesNear(GR_Layer const& layer, GR_Box2d const& box,
                                std::vector<GR_VectorStroke*>& strokes, GR_Box2d& all);
    // The layer's stroke whose path equals the stroke's path (GR_Layer::FindStroke), looking only at the
    // strokes the engine's index finds around the stroke's box when the layer keeps one; else by the layer's
    // walk of every stroke.
    static GR_VectorStroke* FindStroke(GR_Layer const& layer, GR_VectorStroke const* stroke);
    // The layer's innermost inside contour holding the point (GR_Layer::FindContainingContour), looking only
    // at the contours of the strokes the engine's index finds along the ray from the point to the right when
    // the layer keeps one; else through the layer's walk of every contour.
    static GR_Contour* FindContainingContour(GR_Layer const& layer, GR_Point2d const& point);
    // Sets the layer hook; called once at start-up and by tests.
    static void Install();
    // Whether the end of a batch works on what the layer's previous batch left (on by default); off, every
    // end of batch rebuilds the whole layer from its strokes, which is what the on state must match.
    static void SetIncremental(bool on);
    static bool IsIncremental();

    // While one lives on a thread, the layers that thread builds lazily keep nothing for a later edit: for
    // drawings read only to be drawn once and then deleted (a library template's thumbnail), whose layers
    // are never edited. Their regions are built as always (a joint of two ends keeps them in stroke order,
    // which every walk round it takes the same way); a layer that is edited after all rebuilds them in full
    // at the end of its batch, with the same result.
    class DrawOnceScope
    {
    public:
        DrawOnceScope();
        ~DrawOnceScope();
        DrawOnceScope(DrawOnceScope const&) = delete;
        DrawOnceScope& operator=(DrawOnceScope const&) = delete;
    };
};
