#pragma once
// A stroke of a layer: its path (held through path data that strokes of other layers may share), its line
// style, the shared colours of the regions on its two sides, two flags and the pen it was drawn with. The
// layer owns its strokes; the layer's topology links each end to a joint and each side to a contour.

#include "GR_Box2d.h"
#include "GR_Color.h"
#include "GR_LineStyle.h"
#include "GR_SharedPath.h"
#include "GR_StrokeAccess.h"
#include "GR_StrokeData.h"
#include "GR_StrokeLink.h"
#include "UT_SharedPtr.h"

#include <cstdint>
#include <set>

class GR_Contour;
class GR_Joint;
class GR_Layer;

class GR_VectorStroke : public GR_StrokeAttributes
{
public:
    using StrokeExtremity = GR_StrokeAccess::StrokeExtremity;

    // A stroke on a copy of the record's path with the record's attributes.
    explicit GR_VectorStroke(GR_StrokeData const& data);
    // A stroke standing on shared path data (a new empty path when null) with the record's attributes; the
    // record's own path is not used.
    GR_VectorStroke(UT_SharedPtr<GR_SharedPath> const& path, GR_StrokeData const& attributes);
    // The same with the default attributes, for a reader that loads them into the stroke itself.
    explicit GR_VectorStroke(UT_SharedPtr<GR_SharedPath> const& path);
    GR_VectorStroke(GR_VectorStroke const&) = delete;
    GR_VectorStroke& operator=(GR_VectorStroke const&) = delete;
    // Leaves its path data and the joints it lies at.
    ~GR_VectorStroke();

    // Path.
    GR_BezierPath2d const& GetBezierPath() const { return m_path->GetPath(); }
    UT_SharedPtr<GR_SharedPath> const& GetSharedPath() const { return m_path; }
    // Gives the stroke a path data of its own with this path; strokes that shared the old one keep it.
    void SetPath(GR_BezierPath2d const& path);
    // Stands the stroke on that path data instead of its own when both hold the same path, as a stroke read
    // back from a copy of a layer joins the path it shared before; false (and nothing changed) otherwise.
    bool ShareWith(UT_SharedPtr<GR_SharedPath> const& path);
    GR_Box2d GetBox() const { return GetBezierPath().GetBox(); }
    // The first and the last point of the path.
    GR_Point2d Head() const;
    GR_Point2d Tail() const;
    // The path's tangent at its start (0) or its end (1).
    GR_Vector2d GetTangent(StrokeExtremity extremity) const;
    // Adds every stroke standing on this stroke's path data, itself included.
    void GetSharingStrokes(std::set<GR_VectorStroke*>& strokes) const;
    // The first stroke that joined this stroke's path data.
    GR_VectorStroke* GetFirstSharingStroke() const;

    // The attributes come from GR_StrokeAttributes; SetAttributes takes a record's, not its path. The two
    // that set the line style tell the layer, whose change stamp covers its strokes' styles.
    void SetLineStyle(GR_LineStyle const& style);
    void SetAttributes(GR_StrokeAttributes const& attributes);

    // Path and attributes into the record.
    void GetStrokeData(GR_StrokeData& data) const;
    // Line style, colours, flags and pen into the record; its path is left alone.
    void CopyAttributes(GR_StrokeData& data) const { data.SetAttributes(*this); }

    // The layer holding the stroke; null while it is in none.
    GR_Layer* GetLayer() const { return m_layer; }
    // Where the stroke stands in its layer: of two strokes of one layer the earlier has the smaller key, so
    // that a few strokes are put in layer order without walking the layer. Keys of different layers, or of a
    // stroke in none, say nothing.
    std::uint64_t GetOrderKey() const { return m_orderKey; }

    // Topology, built by the layer's topology engine.
    GR_Joint* GetJoint(StrokeExtremity extremity) const { return m_ends[extremity & 1].joint; }
    GR_Contour* GetContour(StrokeSide side) const { return m_contours[side & 1]; }
    void SetContour(StrokeSide side, GR_Contour* contour);

private:
    friend class GR_Joint;
    friend class GR_Layer;

    struct End
    {
        GR_Joint* joint = nullptr;
        // Position of this end in the joint's ring.
        unsigned int ringIndex = 0;
    };

    UT_SharedPtr<GR_SharedPath> m_path;
    GR_Layer* m_layer = nullptr;
    // Its place in its layer's list of strokes.
    GR_StrokeLink m_link;
    std::uint64_t m_orderKey = 0;
    End m_ends[2];
    GR_Contour* m_contours[2] = {nullptr, nullptr};
};
