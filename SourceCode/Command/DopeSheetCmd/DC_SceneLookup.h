#pragma once
// Lookups the level, drawing and sound commands share. A scene keeps removed levels until the next save so
// that undo can bring them back: a command that looks a level up by id must not take one of those for a
// level that is still there.

#include "AS_LevelIds.h"

#include <memory>
#include <vector>

class AS_DopeSheetLevelObj;
class GUT_WaitCursorInterface;
class CDopeSheetObj;

// The level of that id when it is in the scene and not removed; null otherwise (also without a scene).
AS_DopeSheetLevelObj* DC_FindLiveLevel(CDopeSheetObj const* scene, DopeSheetLevelId const& id);
// A level sharing the level's data (a clone brother) that is in the scene, not removed and not one of the
// excluded ids; null when there is none.
AS_DopeSheetLevelObj* DC_FindCloneBrotherOutside(CDopeSheetObj const& scene, DopeSheetLevelId const& id,
                                                 std::vector<DopeSheetLevelId> const& excluded);
// Takes the levels out of the scene for good, as if they had never been added (a creation that fails half
// way leaves nothing behind).
void DC_DiscardLevels(CDopeSheetObj& scene, std::vector<DopeSheetLevelId> const& ids);
// Makes frame 0 of the level the current cell's selection and position, when the current cell's composition
// order shows the level in the group.
void DC_SelectFirstFrameOf(DopeSheetLevelId const& id, int group);
// The busy marker of the program's cursor manager while the result lives; null without a cursor manager.
std::unique_ptr<GUT_WaitCursorInterface> DC_WaitCursor();
