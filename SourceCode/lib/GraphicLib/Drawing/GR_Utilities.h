#pragma once

#include "GR_DrawingAccess.h"
#include "UT_NodePosition.h"

// Carries a node position across one change of the layer tree, either way, so that recorded
// positions stay meaningful while later changes are replayed or undone.
class GR_Utilities
{
public:
    using Event = GR_DrawingAccess::GR_Listener::Event;

    // Where the node at `position` before the event is after it; empty when the event erased it.
    static UT_NodePosition TransformForwardWithEvent(Event const& event, UT_NodePosition const& position);
    // Where the node now at `position` was before the event; empty when the event created it.
    static UT_NodePosition TransformBackwardWithEvent(Event const& event, UT_NodePosition const& position);
};
