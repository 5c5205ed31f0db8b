#include "GR_Utilities.h"

namespace
{

using Event = GR_Utilities::Event;

// True when `position` is `at` or lies inside the subtree at `at`.
bool IsWithin(UT_NodePosition const& position, UT_NodePosition const& at)
{
    if (at.empty() || position.size() < at.size())
        return false;
    for (std::size_t i = 0; i < at.size(); ++i)
        if (position[i] != at[i])
            return false;
    return true;
}

// True when `position` has the parent of `at` as an ancestor (or parent), so that its index at the
// level of `at` shifts when a sibling of `at` comes or goes.
bool SharesParent(UT_NodePosition const& position, UT_NodePosition const& at)
{
    if (at.empty() || position.size() < at.size())
        return false;
    for (std::size_t i = 0; i + 1 < at.size(); ++i)
        if (position[i] != at[i])
            return false;
    return true;
}

UT_NodePosition WithIndex(UT_NodePosition const& position, std::size_t level, unsigned int index)
{
    UT_NodePosition result;
    for (std::size_t i = 0; i < position.size(); ++i)
        result.Append(i == level ? index : position[i]);
    return result;
}

UT_NodePosition Rebased(UT_NodePosition const& position, UT_NodePosition const& from,
                        UT_NodePosition const& to)
{
    UT_NodePosition result = to;
    for (std::size_t i = from.size(); i < position.size(); ++i)
        result.Append(position[i]);
    return result;
}

// A node came in at `at`: siblings from there on move one up.
UT_NodePosition AfterInsert(UT_NodePosition const& at, UT_NodePosition const& position)
{
    if (!SharesParent(position, at))
        return position;
    std::size_t const level = at.size() - 1;
    return position[level] >= at[level] ? WithIndex(position, level, position[level] + 1) : position;
}

// The node at `at` went: its subtree is gone and later siblings move one down.
UT_NodePosition AfterErase(UT_NodePosition const& at, UT_NodePosition const& position)
{
    if (IsWithin(position, at))
        return UT_NodePosition();
    if (!SharesParent(position, at))
        return position;
    std::size_t const level = at.size() - 1;
    return position[level] > at[level] ? WithIndex(position, level, position[level] - 1) : position;
}

// Undoing a change is doing its opposite: an insertion undone is an erasure at the same place, and a move
// undone goes from where the node went back to where it was.
Event Inverse(Event const& event)
{
    switch (event.kind)
    {
    case GR_DrawingAccess::GR_Listener::eInserted:
        return Event(GR_DrawingAccess::GR_Listener::eErased, event.pos1);
    case GR_DrawingAccess::GR_Listener::eErased:
        return Event(GR_DrawingAccess::GR_Listener::eInserted, event.pos1);
    case GR_DrawingAccess::GR_Listener::eMoved:
        return Event(GR_DrawingAccess::GR_Listener::eMoved, event.pos2, event.pos1);
    default:
        return event;
    }
}

} // namespace

UT_NodePosition GR_Utilities::TransformForwardWithEvent(Event const& event, UT_NodePosition const& position)
{
    if (position.empty())
        return position;
    switch (event.kind)
    {
    case GR_DrawingAccess::GR_Listener::eInserted:
        return AfterInsert(event.pos1, position);
    case GR_DrawingAccess::GR_Listener::eErased:
        return AfterErase(event.pos1, position);
    case GR_DrawingAccess::GR_Listener::eMoved:
        if (IsWithin(position, event.pos1))
            return Rebased(position, event.pos1, event.pos2);
        return AfterInsert(event.pos2, AfterErase(event.pos1, position));
    default:
        return position;
    }
}

UT_NodePosition GR_Utilities::TransformBackwardWithEvent(Event const& event, UT_NodePosition const& position)
{
    return TransformForwardWithEvent(Inverse(event), position);
}
