#include "DD_DropInverse.h"

#include "AS_CellIterator.h"
#include "DC_CellCommands.h"
#include "DC_DrawingSelection.h"
#include "DC_LevelCommands.h"
#include "DD_DropMode.h"
#include "UT_Command.h"

UT_Command* DD_DropInverse::RemoveLevels(CAnimationSetObj* project, AS_DopeSheetId const& sceneId,
                                         std::vector<DopeSheetLevelId> const& levels)
{
    if (!project)
        return nullptr;
    return new DC_RemoveLevelCommand(project, true, sceneId, levels);
}

UT_Command* DD_DropInverse::ReplaceCells(CAnimationSetObj*, AS_CellIterator const&, DD_DropMode const&,
                                         AS_DopeSheetId const&)
{
    // The snapshot of overwritten cells joins here once the replace-cells command is part of the library.
    return nullptr;
}

void DD_DropInverse::EmbedRemoveDrawings(UT_Command&, CAnimationSetObj*, DC_DrawingSelection const&,
                                         AS_CellIterator const&, AS_DopeSheetId const&)
{
}

UT_Command* DD_DropInverse::RemoveCellsAndDrawings(CAnimationSetObj* project, bool notify,
                                                   AS_CellIterator const& iterator, DD_DropMode const& mode,
                                                   DC_DrawingSelection const& drawings,
                                                   AS_DopeSheetId const& sceneId)
{
    if (!project)
        return nullptr;
    return DC_CreateRemoveCellsAndDrawingsCommand(project, notify, iterator, mode, drawings, sceneId);
}

UT_Command* DD_DropInverse::RemoveCells(CAnimationSetObj* project, bool notify,
                                        AS_CellIterator const& iterator, DD_DropMode const& mode,
                                        AS_DopeSheetId const& sceneId)
{
    if (!project)
        return nullptr;
    return new DC_RemoveCellsCommand(project, notify, iterator, mode, sceneId, -1);
}

UT_Command* DD_DropInverse::AddExposure(CAnimationSetObj*, AS_CellIterator const&, int, AS_DopeSheetId const&)
{
    // The exposure command joins here once it is part of the library.
    return nullptr;
}

UT_Command* DD_DropInverse::AddCells(CAnimationSetObj* project, AS_CellIterator const& iterator,
                                     DD_DropMode const& mode, AS_DopeSheetId const& sceneId)
{
    if (!project)
        return nullptr;
    return new DC_AddCellsCommand(project, true, iterator, mode, DD_DragMode(), sceneId);
}
