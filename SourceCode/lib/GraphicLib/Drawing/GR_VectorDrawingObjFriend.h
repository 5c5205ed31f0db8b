#pragma once
// For code that builds drawings directly, outside the editing facade and its undo (importers, the
// vectoriser, the text layout): node insertion, the pending self-merge of imports, and a check of the
// colours of a built drawing.

#include "UT_NodePosition.h"

class GR_VectorDrawingObj;
class UT_Node;

class GR_VectorDrawingObjFriend
{
public:
    virtual ~GR_VectorDrawingObjFriend();

    // Inserts the node (with its subtree) at the position; the drawing takes it over. False when the position
    // cannot take it (the node is then still the caller's).
    static bool InsertNodeInVectorDrawing(GR_VectorDrawingObj* drawing, UT_NodePosition const& position,
                                          UT_Node& node);
    // Marks an imported drawing to be merged with itself when it is next edited.
    static void SetImportedfileMergeFlag(GR_VectorDrawingObj* drawing);
    // Whether every built contour carries, as its fill, the colour its boundary strokes give that side (the
    // same colour id and placement, or none on both), and every colour reference names a colour (an id other
    // than the no-colour id -1), and no outline at the top of a layer shows one paint all round its outer
    // side.
    static bool IsDrawingColorCoherent(GR_VectorDrawingObj* drawing);
};
