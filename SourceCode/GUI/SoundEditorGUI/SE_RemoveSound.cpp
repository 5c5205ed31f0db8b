#include "SE_RemoveSound.h"

#include "AS_CellIterator.h"
#include "AS_SoundLevel.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DC_SoundCommands.h"
#include "UT_UndoRedoManager.h"

bool SE_RemoveSoundAt(CAnimationSetObj* project, AS_CellIterator const& it, long frame)
{
    auto* level = dynamic_cast<AS_SoundLevel*>(it.GetCurrentLevelPtr());
    CDopeSheetObj* const scene = it.GetDopeSheet();
    if (!project || !level || !scene || !project->GetUndoRedoManager() ||
        !level->GetSoundCellAt(static_cast<int>(frame)))
        return false;
    // The exposure sheet's own removal, so that undo brings the sound back with its file and lip-sync.
    DC_RemoveSoundCommand command(project, true, it, static_cast<int>(frame), scene->GetDopeSheetId());
    return project->GetUndoRedoManager()->ExecuteCommand(&command, UT_String("Remove Sound"));
}
