#include "GR_Joint.h"

#include "GR_VectorStroke.h"

#include <algorithm>

GR_Joint::~GR_Joint()
{
    Unlink();
}

void GR_Joint::Unlink()
{
    for (GR_StrokeAccess const& end : m_ring)
    {
        GR_VectorStroke::End& link = end.stroke->m_ends[end.extremity & 1];
        if (link.joint == this)
            link = GR_VectorStroke::End();
    }
}

void GR_Joint::SetRing(std::vector<GR_StrokeAccess> const& ring)
{
    Unlink();
    m_ring.clear();
    // The ring takes at most the ends given: one allocation instead of growing end by end.
    m_ring.reserve(ring.size());
    for (GR_StrokeAccess const& end : ring)
    {
        if (!end.stroke || std::find(m_ring.begin(), m_ring.end(), end) != m_ring.end())
            continue;
        m_ring.push_back(end);
        GR_Joint* previous = end.stroke->m_ends[end.extremity & 1].joint;
        if (previous && previous != this)
        {
            // The end moves here: the ring it lay in forgets it.
            std::erase(previous->m_ring, end);
            previous->Relink();
        }
    }
    Relink();
}

void GR_Joint::RemoveStroke(GR_VectorStroke* stroke)
{
    for (GR_StrokeAccess const& end : m_ring)
        if (end.stroke == stroke && stroke->m_ends[end.extremity & 1].joint == this)
            stroke->m_ends[end.extremity & 1] = GR_VectorStroke::End();
    std::erase_if(m_ring, [stroke](GR_StrokeAccess const& end) { return end.stroke == stroke; });
    Relink();
}

void GR_Joint::Relink()
{
    for (unsigned int i = 0; i < m_ring.size(); ++i)
    {
        GR_VectorStroke::End& link = m_ring[i].stroke->m_ends[m_ring[i].extremity & 1];
        link.joint = this;
        link.ringIndex = i;
    }
}

GR_StrokeAccess GR_Joint::Turn(GR_StrokeAccess const& end, std::size_t steps) const
{
    if (!end.stroke)
        return end;
    GR_VectorStroke::End const& link = end.stroke->m_ends[end.extremity & 1];
    if (link.joint != this || link.ringIndex >= m_ring.size())
        return end;
    return m_ring[(link.ringIndex + steps) % m_ring.size()];
}

GR_StrokeAccess GR_Joint::GetRightTurn(GR_StrokeAccess const& end) const
{
    return Turn(end, 1);
}

GR_StrokeAccess GR_Joint::GetLeftTurn(GR_StrokeAccess const& end) const
{
    // One step back round the ring.
    return Turn(end, m_ring.size() - 1);
}
