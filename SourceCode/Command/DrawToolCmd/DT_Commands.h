#pragma once
// The commands of the drawing tools, in the command registry by the ids of their actions: the commands that
// select each registered tool, the cycle keys and the Drawing menu. Each runs on the drawing tool manager of
// the open document and is disabled without one.
#include "GUT_CommandRegistry.h"

#include <functional>

class DT_DrawingToolManager;

// The drawing tool manager of the open document, or null.
DT_DrawingToolManager* DT_OpenDrawingToolManager();

// A command of the open document's drawing tool manager: `run` and `update` get the manager; without one
// the command is disabled. `undoLabel` is the label of the undo step the command records, empty for none.
GUT_Command DT_ManagerCommand(char const* action, char const* slot,
                              std::function<void(DT_DrawingToolManager&)> run,
                              std::function<void(DT_DrawingToolManager&, GUT_CmdUI&)> update,
                              char const* undoLabel = "");
// The same with the manager's own command slot and update slot.
GUT_Command DT_ManagerCommand(char const* action, char const* slot, void (DT_DrawingToolManager::*run)(),
                              void (DT_DrawingToolManager::*update)(GUT_CmdUI*), char const* undoLabel = "");

// Registers every drawing tool of this library and every command of the drawing tools: the program calls it
// once at start-up, before the actions are loaded; calling it again changes nothing.
void DT_RegisterToolsAndCommands();
