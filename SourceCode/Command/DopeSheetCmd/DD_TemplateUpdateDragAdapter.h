#pragma once
// A template's levels applied to an existing drawing level: which of its drawings stem from the template and
// differ from it now, and the update of those drawings (or the plain writing of the template's drawings into
// the level's bank), answering the command that takes the update back.

#include "DD_CellItrDragAdapter.h"

class AS_CellIterator;
class DD_DrawingUpdateInfoCol;

class DD_TemplateUpdateDragAdapter : public DD_CellItrDragAdapter
{
public:
    // Takes the three parts.
    DD_TemplateUpdateDragAdapter(DD_DragLevelList* levels, DD_DragLevelDescriptorList* descriptors,
                                 DD_DragBmpList* bitmaps);
    ~DD_TemplateUpdateDragAdapter() override;

    // Adds an entry for each drawing of the level that the template's levels of its kind change or add.
    // Nothing in the scene changes. False when the template's bytes could not be read; the list then holds
    // what was found before.
    bool QueryUpdateDrawings(DD_DropMode const& mode, AS_DopeSheetLevelObj& level,
                             DD_DrawingUpdateInfoCol& infos) const;
    // Writes the template's drawings into the level's bank (drawings of the same name replaced as the drop
    // mode says); no cell changes.
    UT_Command* DropToLevel(CAnimationSetObj* project, CDopeSheetObj& scene, AS_CellIterator const& iterator,
                            DD_DropMode const& mode, AS_DopeSheetLevelObj& level) const;
    // Updates the drawings the list authorises.
    UT_Command* DropToLevel(CAnimationSetObj* project, CDopeSheetObj& scene, AS_CellIterator const& iterator,
                            DD_DropMode const& mode, AS_DopeSheetLevelObj& level,
                            DD_DrawingUpdateInfoCol& infos) const;

private:
    // Null when no drawing changed; otherwise the command that puts the changed drawings back.
    UT_Command* DropToLevelInt(CAnimationSetObj* project, CDopeSheetObj& scene,
                               AS_CellIterator const& iterator, DD_DropMode const& mode,
                               AS_DopeSheetLevelObj& level, DD_DrawingUpdateInfoCol* infos) const;
};
