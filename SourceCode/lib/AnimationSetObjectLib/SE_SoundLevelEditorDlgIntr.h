#pragma once
// How the sound-level edit command drives the sound element editor, which lies in the user interface: it
// hands over the copied cells and streamed flag to edit in place, then runs the dialog.

#include "AS_SoundLevel.h"
#include "UT_Dialog.h"

#include <vector>

class SE_SoundLevelEditorDlgIntr : public UT_Dialog
{
public:
    // Only the first call acts; the editor keeps both pointers for its whole life.
    virtual void SetPars(std::vector<AS_DopeSheetSoundCell>* cells, bool& streamed, long frameRate,
                         unsigned long barColour) = 0;
};
