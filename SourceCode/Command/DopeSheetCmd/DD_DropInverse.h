#pragma once
// The inverse commands the drops hand back: removing the levels a drop created, taking back the cells and
// drawings it wrote. The drops reach them through these functions only.

#include "AS_DopeSheetId.h"
#include "AS_LevelIds.h"

#include <utility>
#include <vector>

class AS_CellIterator;
class CAnimationSetObj;
class DC_DrawingSelection;
class DD_DropMode;
class UT_Command;

namespace DD_DropInverse
{
// Removes the levels again; null without a project.
UT_Command* RemoveLevels(CAnimationSetObj* project, AS_DopeSheetId const& sceneId,
                         std::vector<DopeSheetLevelId> const& levels);
// Keeps the cells the iterator selects, so that running it writes them back (reversedMode); the drawings
// of the selection, when not empty, go with the cells. Null when the cells cannot be kept.
UT_Command* ReplaceCells(CAnimationSetObj* project, AS_CellIterator const& iterator,
                         DD_DropMode const& reversedMode, AS_DopeSheetId const& sceneId);
// Attaches to a command made by ReplaceCells the removal of the drawings a drop created.
void EmbedRemoveDrawings(UT_Command& replaceCells, CAnimationSetObj* project,
                         DC_DrawingSelection const& drawings, AS_CellIterator const& iterator,
                         AS_DopeSheetId const& sceneId);
// A command that removes the cells the iterator selects and the listed drawings when run; given the drawing
// levels' lengths before the drop, it also takes out the blank cells a drop past a level's end added.
UT_Command* RemoveCellsAndDrawings(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator,
                                   DD_DropMode const& mode, DC_DrawingSelection const& drawings,
                                   AS_DopeSheetId const& sceneId,
                                   std::vector<std::pair<DopeSheetLevelId, int>> const& lengthsBefore = {});
// A command that removes (cut mode 0) or empties the cells the iterator selects when run.
UT_Command* RemoveCells(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator,
                        DD_DropMode const& mode, AS_DopeSheetId const& sceneId);
// Lengthens the exposure of the iterator's cell by count frames; null when nothing changed.
UT_Command* AddExposure(CAnimationSetObj* project, AS_CellIterator const& iterator, int count,
                        AS_DopeSheetId const& sceneId);
// Keeps the iterator's cells and pastes them back there when run.
UT_Command* AddCells(CAnimationSetObj* project, AS_CellIterator const& iterator, DD_DropMode const& mode,
                     AS_DopeSheetId const& sceneId);
} // namespace DD_DropInverse
