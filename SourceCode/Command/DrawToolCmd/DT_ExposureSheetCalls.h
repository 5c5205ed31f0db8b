#pragma once
// The two exposure-sheet changes the drawing tools make when they draw on an empty cell: extending the
// level's last exposure up to the frame before the current one, and the command that takes a drawing the
// tools created out of its cell again (the undo of "Create Drawing"). Both are exposure-sheet commands; the
// tools reach them only through these two functions.

#include <memory>

class AS_CellIterator;
class AS_DopeSheetObserverInterface;
class CAnimationSetObj;
class UT_Command;

namespace DT_ExposureSheetCalls
{

// When the iterator's current level ends before the frame before its current frame, extends the level's
// last exposure to reach it, as one undo step "Change Exposure" of the project, while `observer` is kept
// out of the scene notifications. True when the exposure changed.
bool ExtendLastExposure(CAnimationSetObj& project, AS_CellIterator const& iterator,
                        AS_DopeSheetObserverInterface* observer);

// The command that removes the drawing of the iterator's current cell, not run; null when the iterator has
// no scene.
std::unique_ptr<UT_Command> RemoveDrawingCommand(CAnimationSetObj& project, AS_CellIterator const& iterator);

} // namespace DT_ExposureSheetCalls
