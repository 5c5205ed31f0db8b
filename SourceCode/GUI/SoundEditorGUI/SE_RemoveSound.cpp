#include "SE_RemoveSound.h"

#include "AS_CellIterator.h"
#include "AS_SoundLevel.h"
#include "CAnimationSetObj.h"
#include "SE_EditSoundLevelCmd.h"
#include "SE_SoundBufferIntrf.h"
#include "UT_UndoRedoManager.h"

#include <algorithm>
#include <memory>

bool SE_RemoveSoundAt(CAnimationSetObj* project, AS_CellIterator const& it, long frame)
{
    auto* level = dynamic_cast<AS_SoundLevel*>(it.GetCurrentLevelPtr());
    if (!project || !level || !project->GetUndoRedoManager() ||
        !level->GetSoundCellAt(static_cast<int>(frame)))
        return false;
    // The level's cells without the one covering the frame, committed as one edit of the level.
    auto command = std::make_unique<SE_EditSoundLevelCmd>(project, it);
    if (!command->PrepareEdit())
        return false;
    std::vector<AS_DopeSheetSoundCell>& cells = command->GetCells();
    auto const covering = std::find_if(cells.begin(), cells.end(),
                                       [frame](AS_DopeSheetSoundCell const& cell)
                                       {
                                           return static_cast<long>(cell.GetStartFrame()) <= frame &&
                                                  frame < static_cast<long>(cell.GetStopFrame());
                                       });
    if (covering == cells.end())
        return false;
    delete covering->GetSoundBuffer();
    cells.erase(covering);
    return project->GetUndoRedoManager()->ExecuteCommand(command.get(), UT_String("Remove Sound"));
}
