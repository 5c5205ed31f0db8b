#include "DT_ExposureSheetCalls.h"

#include "AS_CellIterator.h"
#include "AS_CellLevelInterface.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_DopeSheetNotif.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DC_DrawingCommands.h"
#include "DC_TimingCommands.h"
#include "UT_Command.h"
#include "UT_Translate.h"
#include "UT_UndoRedoManager.h"

#include <vector>

namespace DT_ExposureSheetCalls
{

bool ExtendLastExposure(CAnimationSetObj& project, AS_CellIterator const& iterator,
                        AS_DopeSheetObserverInterface* observer)
{
    CDopeSheetObj* const scene = iterator.GetDopeSheet();
    AS_DopeSheetLevelObj* const level = iterator.GetCurrentLevelPtr();
    AS_NamedCellLevelInterface* const cells = iterator.GetNamedCellLevel();
    UT_UndoRedoManager* const undo = project.GetUndoRedoManager();
    if (!scene || !level || !cells || !undo)
        return false;
    int const last = level->LastFrame();
    int const frame = iterator.GetCurrentFrame();
    if (last < 0 || last >= frame - 1)
        return false;
    std::vector<int> timing;
    cells->GetRangeTiming(last, last, timing);
    if (timing.empty())
        return false;

    AS_COVisIdx const column = iterator.GetCurrentPos().m_idx;
    AS_CellIterator copy(iterator);
    copy.SetSelection(last, column, frame - 1, column);
    copy.SetCurrentPos(last, column);

    // The tools already follow the cell they draw in; the exposure change must not move them off it.
    AS_DopeSheetNotifProxy* const proxy = project.GetDopeSheetNotifProxy();
    if (proxy && observer)
        proxy->RemoveObserver(observer);
    DC_RestoreTimingCommand command(&project, true, true, timing.front() + (frame - 1 - last), timing, 1,
                                    copy, scene->GetDopeSheetId());
    UT_String const label(UT_Translate("Change Exposure", "DT_DrawingToolManager"));
    bool changed = false;
    if (undo->IsUndoMarkOpen())
    {
        // The tool drawing on the new cell has its gesture's mark open already: the exposure change is a step
        // of its own, before the gesture's, and stays when the gesture is dropped.
        if (UT_Command* const inverse = command.Execute())
        {
            undo->AddUndoToList(inverse, label);
            changed = true;
        }
    }
    else
    {
        changed = undo->ExecuteCommand(&command, label);
    }
    if (proxy && observer)
        proxy->AddObserver(observer);
    return changed;
}

std::unique_ptr<UT_Command> RemoveDrawingCommand(CAnimationSetObj& project, AS_CellIterator const& iterator)
{
    CDopeSheetObj* const scene = iterator.GetDopeSheet();
    if (!scene)
        return nullptr;
    // Only the drawing of the cell the tools drew in, whatever else the iterator has selected.
    AS_CellIterator cell(iterator);
    cell.SetSelectionToCurrentPos();
    return std::make_unique<DC_RemoveDrawingCommand>(&project, true, cell, scene->GetDopeSheetId());
}

} // namespace DT_ExposureSheetCalls
