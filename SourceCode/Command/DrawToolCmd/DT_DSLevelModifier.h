#pragma once
// The drawing tools' merger of dropped drawings (write mode 4): each dropped frame's layers and text objects
// go into the drawing a vector level exposes at the frame (or into the current page element's drawing of a
// page level), moved by the level's drop offset and grouped, and the frame gets a cell first when it has
// none. The undo steps go into the drop's command; installed at start-up as the drops' merger.

#include "AS_DopeSheetId.h"
#include "DD_DropMode.h"
#include "DD_LevelDrop.h"
#include "GR_Point2d.h"

class AS_DopeSheetDrawingObj;
class CGraphicOps;
class GR_PageObj;
class GR_VectorDrawingObj;
class UT_Command;

class DT_DSLevelModifier : public DD_DrawingMerger
{
public:
    void MergeIn(AS_DrawingLevelObj& level, int frame, GR_DrawingObj const& object, DD_DropMode const& mode,
                 CAnimationSetObj* project, AS_SPCompositionOrder* order, AS_DopeSheetId const& scene,
                 UT_ComplexCommand* command) override;

    // The inverse of the creation of a cell (with a new drawing) at the merge's frame; null when the cell
    // drawing is given.
    UT_Command* AddNewCell(AS_DopeSheetDrawingObj* cellDrawing);
    // Copies the dropped drawing's layers and text objects into the target, moved by the offset, the layers
    // grouped above the target's own; the result undoes that. Without record the layer edits are not recorded
    // (the cell they went into was made by the merge and takes them with it).
    UT_ComplexCommand* PrepareDroppedDrawingForMerge(GR_VectorDrawingObj const& dropped, bool record,
                                                     GR_VectorDrawingObj& target);

    // Duplicates of the dropped page's panels and bubbles, moved by the offset, go onto the target page; the
    // result takes them off again. Null unless the application's current tool manager is the drawing tools'.
    UT_Command* PrepareDroppedPageForMerge(GR_PageObj const& dropped, GR_PageObj& target);

    // Makes the program's one merger and installs it; called once at start-up.
    static void Install();

private:
    void MergeIntoVector(AS_DrawingLevelObj& level, GR_DrawingObj const& object, UT_ComplexCommand* command);
    void MergeIntoPage(AS_DrawingLevelObj& level, GR_DrawingObj const& object, UT_ComplexCommand* command);
    // The cell drawing at the frame, a new cell made first when there is none; existed tells which.
    AS_DopeSheetDrawingObj* CellDrawing(AS_DrawingLevelObj& level, bool& existed, UT_ComplexCommand* command);

    // The merge in progress.
    CAnimationSetObj* m_project = nullptr;
    AS_DopeSheetId m_sceneId = AS_DopeSheetId(-1);
    GR_Vector2d m_offset = GR_Vector2d(0.0, 0.0);
    CGraphicOps* m_graphicOps = nullptr;
    AS_SPCompositionOrder* m_compositionOrder = nullptr;
    int m_frame = 0;
    DD_DropMode m_dropMode;
    AS_DrawingLevelObj* m_level = nullptr;
};
