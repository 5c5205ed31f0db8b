#pragma once
// What every scene-planning command shares: the translated label, the lookup of a level in the project's
// current scene, the one scene notification a change sends, the scene context brought back before an undo,
// the name check of renames, and the safe way of running a command that may refuse.

#include "AS_DopeSheetId.h"
#include "AS_LevelIds.h"
#include "GUT_CommandContext.h"
#include "UT_String.h"

class AS_DopeSheetLevelObj;
class CAnimationSetObj;
class CDopeSheetObj;
class UT_Command;
class UT_UndoRedoManager;

namespace DC_ScenePlanning
{

// The undo label, translated in the context every label of these commands shares.
UT_String Label(char const* text);

// The level of the project's current scene with that id; null without a project, a scene or such a level.
AS_DopeSheetLevelObj* FindLevel(CAnimationSetObj* project, DopeSheetLevelId const& id);
// The id of the project's current scene (a default id without one).
AS_DopeSheetId CurrentSceneId(CAnimationSetObj* project);

// One scene notification of the category and kind naming the level, with no originator and no scene (the
// proxy takes the current one).
void Notify(CAnimationSetObj* project, AS_DopeSheetLevelObj* level, int kind, int category = 5);

// Makes the command's remembered scene current again (and tells the scene observers) when it is not.
void RestoreScene(CAnimationSetObj* project, GUT_CommandContext const& context);

// Whether a level of the current scene may take the name: a usable level name that no level of the scene's
// composition order has, letter case ignored (the renamed level's own name counts too).
bool ValidName(CAnimationSetObj* project, UT_String const& name);

} // namespace DC_ScenePlanning

// A command that can tell beforehand whether its Execute would refuse (return null). Run through the undo
// manager, a refusal would empty the undo and redo lists, so callers ask first.
class DC_RefusableCommand
{
public:
    virtual ~DC_RefusableCommand();
    virtual bool CanExecute() const = 0;
    // What the user is told when the command refuses; empty when a refusal needs no word.
    virtual UT_String RefusalMessage() const;
};

// Runs the command through the undo manager under the label, unless it says it would refuse: then nothing
// runs, the history stays as it is, the user is told why (when there is a reason to tell) and false comes
// back.
bool DC_ExecuteScenePlanningCommand(UT_UndoRedoManager& manager, UT_Command& command, UT_String const& label);
