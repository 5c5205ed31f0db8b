#include "DD_DropInverse.h"

#include "AS_CellIterator.h"
#include "DC_CellCommands.h"
#include "DC_DrawingCommands.h"
#include "DC_DrawingSelection.h"
#include "DC_LabelCommands.h"
#include "DC_LevelCommands.h"
#include "DC_TimingCommands.h"
#include "DD_DropMode.h"
#include "UT_Command.h"

UT_Command* DD_DropInverse::RemoveLevels(CAnimationSetObj* project, AS_DopeSheetId const& sceneId,
                                         std::vector<DopeSheetLevelId> const& levels)
{
    if (!project)
        return nullptr;
    return new DC_RemoveLevelCommand(project, true, sceneId, levels);
}

UT_Command* DD_DropInverse::ReplaceCells(CAnimationSetObj* project, AS_CellIterator const& iterator,
                                         DD_DropMode const& reversedMode, AS_DopeSheetId const& sceneId)
{
    if (!project)
        return nullptr;
    return new DC_ReplaceCellsCommand(project, true, iterator, reversedMode, sceneId);
}

void DD_DropInverse::EmbedRemoveDrawings(UT_Command& replaceCells, CAnimationSetObj* project,
                                         DC_DrawingSelection const& drawings, AS_CellIterator const& iterator,
                                         AS_DopeSheetId const& sceneId)
{
    auto* const replace = dynamic_cast<DC_ReplaceCellsCommand*>(&replaceCells);
    if (!replace || !project || drawings.IsEmpty())
        return;
    // Run with the cells' return, so that the drawings the drop made leave with them and come back on redo.
    replace->SetEmbeddedCommand(new DC_RemoveDrawingCommand(project, drawings, true, iterator, sceneId));
}

UT_Command*
DD_DropInverse::RemoveCellsAndDrawings(CAnimationSetObj* project, bool notify,
                                       AS_CellIterator const& iterator, DD_DropMode const& mode,
                                       DC_DrawingSelection const& drawings, AS_DopeSheetId const& sceneId,
                                       std::vector<std::pair<DopeSheetLevelId, int>> const& lengthsBefore)
{
    if (!project)
        return nullptr;
    return DC_CreateRemoveCellsAndDrawingsCommand(project, notify, iterator, mode, drawings, sceneId,
                                                  lengthsBefore);
}

UT_Command* DD_DropInverse::RemoveCells(CAnimationSetObj* project, bool notify,
                                        AS_CellIterator const& iterator, DD_DropMode const& mode,
                                        AS_DopeSheetId const& sceneId)
{
    if (!project)
        return nullptr;
    return new DC_RemoveCellsCommand(project, notify, iterator, mode, sceneId, -1);
}

UT_Command* DD_DropInverse::AddExposure(CAnimationSetObj* project, AS_CellIterator const& iterator, int count,
                                        AS_DopeSheetId const& sceneId)
{
    if (!project || count <= 0)
        return nullptr;
    return DC_AddRemoveExposure(project, true, count, iterator, sceneId);
}

UT_Command* DD_DropInverse::AddCells(CAnimationSetObj* project, AS_CellIterator const& iterator,
                                     DD_DropMode const& mode, AS_DopeSheetId const& sceneId)
{
    if (!project)
        return nullptr;
    return new DC_AddCellsCommand(project, true, iterator, mode, DD_DragMode(), sceneId);
}
