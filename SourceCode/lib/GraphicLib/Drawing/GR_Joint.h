#pragma once
// A point where stroke ends meet, with the ring of those ends in clockwise order (y up) of the directions in
// which the strokes leave the point. The layer owns its joints; they are rebuilt with the layer's contours
// and never stored.

#include "GR_Point2d.h"
#include "GR_StrokeAccess.h"

#include <cstddef>
#include <vector>

class GR_Joint
{
public:
    explicit GR_Joint(GR_Point2d const& position) : m_position(position) {}
    GR_Joint(GR_Joint const&) = delete;
    GR_Joint& operator=(GR_Joint const&) = delete;
    // The stroke ends of the ring no longer lie at a joint.
    ~GR_Joint();

    GR_Point2d const& GetPosition() const { return m_position; }
    int GetJointDegree() const { return static_cast<int>(m_ring.size()); }
    std::vector<GR_StrokeAccess> const& GetRing() const { return m_ring; }

    // Replaces the ring (clockwise order) and links each of its stroke ends to this joint, taking it from the
    // joint it lay at before. Null strokes and repeated ends are left out.
    void SetRing(std::vector<GR_StrokeAccess> const& ring);
    // Takes the stroke's ends out of the ring.
    void RemoveStroke(GR_VectorStroke* stroke);

    // The end after (right turn) or before (left turn) the given one in the ring; the end itself when it is
    // not in the ring.
    GR_StrokeAccess GetRightTurn(GR_StrokeAccess const& end) const;
    GR_StrokeAccess GetLeftTurn(GR_StrokeAccess const& end) const;

private:
    // The layer keeps its place in the layer's list, so that a few joints go without a pass over all of them.
    friend class GR_Layer;

    // Links each stroke end of the ring to this joint at its place in the ring, and undoes that.
    void Relink();
    void Unlink();
    // The end `steps` places further round the ring from the given one; the end itself when it is not in the
    // ring.
    GR_StrokeAccess Turn(GR_StrokeAccess const& end, std::size_t steps) const;

    GR_Point2d m_position;
    std::vector<GR_StrokeAccess> m_ring;
    // Index in the owning layer's list of joints.
    std::size_t m_slot = 0;
};
