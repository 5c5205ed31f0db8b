#include "GR_Joint.h"

#include "GR_VectorStroke.h"

#include <algorithm>
#include <functional>

GR_Joint::~GR_Joint()
{
    Unlink();
}

void GR_Joint::Unlink()
{
    for (GR_StrokeAccess const& end : GetRing())
    {
        GR_VectorStroke::End& link = end.stroke->m_ends[end.extremity & 1];
        if (link.joint == this)
            link = GR_VectorStroke::End();
    }
}

template <class Predicate> void GR_Joint::EraseIf(Predicate const& erase)
{
    GR_StrokeAccess* const ends = Ends();
    std::size_t const count = static_cast<std::size_t>(std::remove_if(ends, ends + m_count, erase) - ends);
    if (m_count > kInlineEnds)
    {
        m_more.resize(count);
        // A ring that has come down to a few ends goes back into the joint.
        if (count <= kInlineEnds)
        {
            std::copy(m_more.begin(), m_more.end(), m_inline);
            m_more.clear();
        }
    }
    m_count = count;
}

void GR_Joint::SetRing(std::span<GR_StrokeAccess const> ring)
{
    // A joint just made, given a few ends, as every joint of a build is: nothing to unlink or to move out of
    // the joint's own list.
    if (m_count == 0 && ring.size() <= kInlineEnds)
    {
        unsigned int count = 0;
        bool moved = false;
        for (GR_StrokeAccess const& end : ring)
        {
            bool taken = !end.stroke;
            for (unsigned int i = 0; i < count && !taken; ++i)
                taken = m_inline[i] == end;
            if (taken)
                continue;
            m_inline[count] = end;
            GR_VectorStroke::End& link = end.stroke->m_ends[end.extremity & 1];
            GR_Joint* const previous = link.joint;
            if (previous && previous != this)
            {
                previous->EraseIf([&end](GR_StrokeAccess const& other) { return other == end; });
                previous->Relink();
                moved = true;
            }
            // Linked at once, as Relink would link it: where no other ring relinks its ends, nothing else
            // writes these links.
            link.joint = this;
            link.ringIndex = count;
            ++count;
        }
        m_count = count;
        if (moved)
            Relink();
        return;
    }
    // The ends given may be this joint's own ring, which is about to be rewritten.
    GR_StrokeAccess const* const own = Ends();
    std::less<GR_StrokeAccess const*> const before;
    if (!ring.empty() && !before(ring.data(), own) &&
        before(ring.data(), own + std::max<std::size_t>(m_count, 1)))
    {
        std::vector<GR_StrokeAccess> const copy(ring.begin(), ring.end());
        SetRing(copy);
        return;
    }
    Unlink();
    m_count = 0;
    m_more.clear();
    // A ring of a few ends is gathered in the joint itself; a larger one takes at most the ends given, in one
    // allocation instead of growing end by end.
    bool const fits = ring.size() <= kInlineEnds;
    if (!fits)
        m_more.reserve(ring.size());
    std::size_t count = 0;
    for (GR_StrokeAccess const& end : ring)
    {
        GR_StrokeAccess const* const taken = fits ? m_inline : m_more.data();
        if (!end.stroke || std::find(taken, taken + count, end) != taken + count)
            continue;
        if (fits)
            m_inline[count] = end;
        else
            m_more.push_back(end);
        ++count;
        GR_Joint* previous = end.stroke->m_ends[end.extremity & 1].joint;
        if (previous && previous != this)
        {
            // The end moves here: the ring it lay in forgets it.
            previous->EraseIf([&end](GR_StrokeAccess const& other) { return other == end; });
            previous->Relink();
        }
    }
    if (!fits && count <= kInlineEnds)
    {
        std::copy(m_more.begin(), m_more.end(), m_inline);
        m_more.clear();
    }
    m_count = count;
    Relink();
}

void GR_Joint::RemoveStroke(GR_VectorStroke* stroke)
{
    for (GR_StrokeAccess const& end : GetRing())
        if (end.stroke == stroke && stroke->m_ends[end.extremity & 1].joint == this)
            stroke->m_ends[end.extremity & 1] = GR_VectorStroke::End();
    EraseIf([stroke](GR_StrokeAccess const& end) { return end.stroke == stroke; });
    Relink();
}

void GR_Joint::Relink()
{
    GR_StrokeAccess const* const ends = Ends();
    for (unsigned int i = 0; i < m_count; ++i)
    {
        GR_VectorStroke::End& link = ends[i].stroke->m_ends[ends[i].extremity & 1];
        link.joint = this;
        link.ringIndex = i;
    }
}

GR_StrokeAccess GR_Joint::Turn(GR_StrokeAccess const& end, std::size_t steps) const
{
    if (!end.stroke)
        return end;
    GR_VectorStroke::End const& link = end.stroke->m_ends[end.extremity & 1];
    if (link.joint != this || link.ringIndex >= m_count)
        return end;
    // From a place in the ring, a step short of a whole turn wraps round once at most: no division.
    std::size_t const at = link.ringIndex + steps;
    if (steps < m_count)
        return Ends()[at < m_count ? at : at - m_count];
    return Ends()[at % m_count];
}

GR_StrokeAccess GR_Joint::GetRightTurn(GR_StrokeAccess const& end) const
{
    return Turn(end, 1);
}

GR_StrokeAccess GR_Joint::GetLeftTurn(GR_StrokeAccess const& end) const
{
    // One step back round the ring.
    return Turn(end, m_count - 1);
}
