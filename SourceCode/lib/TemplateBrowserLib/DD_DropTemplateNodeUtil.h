#pragma once
// Dropping a node of the template library into a scene: a template's levels are built (or picked) in the
// scene and their exposure sequences written from a frame on, undoably through the levels' own drops.

#include "AS_COVisIdx.h"

class AS_SPCompositionOrder;
class CAnimationSetObj;
class CDopeSheetObj;
class DD_DragFileDescriptor;
class DD_DropMode;
class DD_SharedCellsBankList;
class TB_Node;

class DD_DropTemplateNodeUtil
{
public:
    // A template file descriptor drops the template (new levels, at position); false for other descriptors
    // (image, sound and movie files are dropped by their importers).
    static bool DropTemplateToDopeSheet(TB_Node& node, CDopeSheetObj& scene, AS_SPCompositionOrder& order,
                                        CAnimationSetObj* project,
                                        DD_DragFileDescriptor const& fileDescriptor, DD_DropMode const& mode,
                                        AS_COVisIdx const& position, int frame, bool asChild);
    // The node must be a template whose contents read: its appended bitmaps are extracted into the cache
    // first, its levels built (create: new ones; otherwise the visible levels from position on receive them)
    // and its sequences dropped at frame, overwriting.
    static bool DropTemplateSequence(TB_Node& node, CDopeSheetObj& scene, AS_SPCompositionOrder& order,
                                     CAnimationSetObj* project, bool create, AS_COVisIdx const& position,
                                     int frame, bool asChild, DD_SharedCellsBankList& banks,
                                     DD_DropMode const& mode);
};
