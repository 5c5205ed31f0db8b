#pragma once
// The undoable change of a sound level's whole cell list and streamed flag, as the sound-element editor
// makes it. Running it returns a command of the same kind holding the previous list, so undo and redo are
// the same operation with the roles exchanged.
#include "AS_CellIterator.h"
#include "AS_SoundLevel.h"
#include "UT_Command.h"
#include <vector>

class CAnimationSetObj;

class SE_EditSoundLevelCmd : public UT_Command
{
public:
    SE_EditSoundLevelCmd(CAnimationSetObj* project, AS_CellIterator const& it);
    // Takes the cells' buffers.
    SE_EditSoundLevelCmd(CAnimationSetObj* project, AS_CellIterator const& it,
                         std::vector<AS_DopeSheetSoundCell> const& cells, bool streamed);
    SE_EditSoundLevelCmd(SE_EditSoundLevelCmd const&) = delete;
    SE_EditSoundLevelCmd& operator=(SE_EditSoundLevelCmd const&) = delete;
    ~SE_EditSoundLevelCmd() override;

    // Stops every playing sound and fills the held list with clones of the level's cells, computing the
    // waveforms the editor needs (shown in the command's progress window). False without a sound level.
    // The editor then edits the held list and flag in place.
    bool PrepareEdit();
    UT_Command* Execute() override;
    int GetSize() override;

    std::vector<AS_DopeSheetSoundCell>& GetCells() { return m_soundCells; }
    bool& GetStreamed() { return m_streamed; }

private:
    AS_SoundLevel* GetSoundLevel() const;

    CAnimationSetObj* m_project;
    AS_CellIterator m_iterator;
    std::vector<AS_DopeSheetSoundCell> m_soundCells;
    bool m_streamed = false;
};
