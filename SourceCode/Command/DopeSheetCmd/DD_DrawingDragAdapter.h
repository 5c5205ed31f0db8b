#pragma once
// The drag object of one drawing of a drawing level, or of all the drawings of its bank: what the template
// library keeps as a template made from drawings, or drags elsewhere.

#include "DD_CellItrDragAdapter.h"

class AS_DopeSheetDrawingObj;
class AS_DrawingLevelObj;

class DD_DrawingDragAdapter : public DD_CellItrDragAdapter
{
public:
    DD_DrawingDragAdapter(CDopeSheetObj const& scene, AS_DrawingLevelObj& level,
                          AS_DopeSheetDrawingObj& drawing);
    // Every drawing of the level's bank, in bank order.
    DD_DrawingDragAdapter(CDopeSheetObj const& scene, AS_DrawingLevelObj& level);
    ~DD_DrawingDragAdapter() override;

private:
    // One dragged level and its descriptor (depth 1, visible, not a note) with one sequence from frame 0 over
    // the drawings; all of the bank when drawing is null.
    static Parts Build(CDopeSheetObj const& scene, AS_DrawingLevelObj& level,
                       AS_DopeSheetDrawingObj* drawing);
};
