#pragma once
// Removing the sound of the current sound level, as its own undoable step, before a recorded take replaces
// it.

class AS_CellIterator;
class CAnimationSetObj;

// Removes the clip of the iterator's sound level that covers the frame through the project's undo manager
// under "Remove Sound"; false when there was nothing to remove.
bool SE_RemoveSoundAt(CAnimationSetObj* project, AS_CellIterator const& it, long frame);
