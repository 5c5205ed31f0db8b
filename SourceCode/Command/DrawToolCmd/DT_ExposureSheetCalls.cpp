#include "DT_ExposureSheetCalls.h"

#include "UT_Command.h"

namespace DT_ExposureSheetCalls
{

// The exposure-sheet commands (DC_RestoreTimingCommand, DC_RemoveDrawingCommand) live in the exposure-sheet
// command library; these bodies are where they are called from once that library is linked here:
//  - ExtendLastExposure: last = the named-cell level's LastFrame(), f = the current frame; when
//    last < f - 1, read GetRangeTiming(last, last, timing); with a first value t run
//    DC_RestoreTimingCommand(&project, true, true, t + (f - 1 - last), timing, 1, copy, scene id) on a copy
//    of the iterator selecting (last, column) .. (f - 1, column) and current at (last, column), through the
//    project's undo manager under "Change Exposure", with `observer` removed from the scene notification
//    proxy for the run.
//  - RemoveDrawingCommand: DC_RemoveDrawingCommand(&project, true, iterator, scene id).
bool ExtendLastExposure(CAnimationSetObj&, AS_CellIterator const&, AS_DopeSheetObserverInterface*)
{
    return false;
}

std::unique_ptr<UT_Command> RemoveDrawingCommand(CAnimationSetObj&, AS_CellIterator const&)
{
    return nullptr;
}

} // namespace DT_ExposureSheetCalls
