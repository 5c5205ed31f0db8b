#pragma once
// A point where stroke ends meet, with the ring of those ends in clockwise order (y up) of the directions in
// which the strokes leave the point. The layer owns its joints; they are rebuilt with the layer's contours
// and never stored.

#include "GR_Point2d.h"
#include "GR_StrokeAccess.h"
#include "GR_VectorStroke.h"

#include <cstddef>
#include <span>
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
    int GetJointDegree() const { return static_cast<int>(m_count); }
    std::span<GR_StrokeAccess const> GetRing() const { return {Ends(), m_count}; }

    // Replaces the ring (clockwise order) and links each of its stroke ends to this joint, taking it from the
    // joint it lay at before. Null strokes and repeated ends are left out.
    void SetRing(std::span<GR_StrokeAccess const> ring);
    void SetRing(std::vector<GR_StrokeAccess> const& ring)
    {
        SetRing(std::span<GR_StrokeAccess const>(ring));
    }
    // Takes the stroke's ends out of the ring.
    void RemoveStroke(GR_VectorStroke* stroke);

    // The end after (right turn) or before (left turn) the given one in the ring; the end itself when it is
    // not in the ring.
    GR_StrokeAccess GetRightTurn(GR_StrokeAccess const& end) const;
    GR_StrokeAccess GetLeftTurn(GR_StrokeAccess const& end) const;
    // GR_StrokeAccess::GetRightTurn, in line: the end after the given one round the joint its stroke end lies
    // at, the end itself where it lies at none. Walks round faces take one such step per stroke side.
    static GR_StrokeAccess RightTurnOf(GR_StrokeAccess const& end)
    {
        if (!end.stroke)
            return end;
        GR_VectorStroke::End const& link = end.stroke->m_ends[end.extremity & 1];
        GR_Joint const* const joint = link.joint;
        if (!joint || link.ringIndex >= joint->m_count)
            return end;
        // The next place round the ring, without a division: the index lies in the ring.
        std::size_t const next = link.ringIndex + 1;
        return joint->Ends()[next < joint->m_count ? next : 0];
    }

private:
    // The layer keeps its place in the layer's list, so that a few joints go without a pass over all of them.
    friend class GR_Layer;

    // Links each stroke end of the ring to this joint at its place in the ring, and undoes that.
    void Relink();
    void Unlink();
    // The end `steps` places further round the ring from the given one; the end itself when it is not in the
    // ring.
    GR_StrokeAccess Turn(GR_StrokeAccess const& end, std::size_t steps) const;

    // Most joints hold a few ends: those are kept in the joint itself, so that a layer's many joints take no
    // list of their own each. A larger ring lies wholly in m_more; which one holds the ring follows from
    // m_count alone.
    static constexpr std::size_t kInlineEnds = 4;
    GR_StrokeAccess const* Ends() const { return m_count <= kInlineEnds ? m_inline : m_more.data(); }
    GR_StrokeAccess* Ends() { return m_count <= kInlineEnds ? m_inline : m_more.data(); }
    // Takes out every end the predicate accepts, keeping the order of the others.
    template <class Predicate> void EraseIf(Predicate const& erase);

    GR_Point2d m_position;
    GR_StrokeAccess m_inline[kInlineEnds];
    std::vector<GR_StrokeAccess> m_more;
    std::size_t m_count = 0;
    // Index in the owning layer's list of joints.
    std::size_t m_slot = 0;
};
