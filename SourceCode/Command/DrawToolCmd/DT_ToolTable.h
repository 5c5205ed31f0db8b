#pragma once
// The drawing tools, registered by the files that write them: for each tool its number, the action that
// selects it, its icon, its cursor, how it is made and the cycle group it joins. The manager builds its
// tools from these rows, the update handlers, the Tools menu and the tool bar find their tool through them,
// and each row with an action becomes the command that selects the tool (DT_RegisterCommands). A tool file
// adds its rows in its own register function, which DT_RegisterToolsAndCommands (DT_Commands.cpp) declares
// and calls at start-up.

#include "RM_CursorManagerInterface.h"

#include <vector>

class CDrawTool;
class DT_ToolContext;

// The groups the cycle keys walk, in this order; a tool joins at most one.
enum DT_ToolGroupIndex : int
{
    eNoToolGroup = -1,
    eSelectToolGroup = 0,
    eBrushToolGroup = 1,
    ePaintToolGroup = 2,
    eEraserToolGroup = 3,
    eZoomToolGroup = 4
};
constexpr int kDrawingToolGroupCount = 5;

struct DT_ToolRow
{
    // The tool's number (DT_DrawingToolManager::ToolEnum, or a free number above it for a tool of its own).
    int id = 0;
    // The "id" of the action of "actions.xml" that selects the tool; null for a tool no command selects.
    char const* action = nullptr;
    // The "slot" that action names in "actions.xml".
    char const* slot = nullptr;
    // The action's "icon" in "actions.xml", null for none.
    char const* icon = nullptr;
    RM_CursorManagerInterface::Cursor cursor = RM_CursorManagerInterface::eArrow;
    // Makes the tool in a context; null for a tool not built into this program.
    CDrawTool* (*factory)(DT_ToolContext& context) = nullptr;
    // Canvas navigation tools exist in every level kind; the others only in the vector kind.
    bool everyKind = false;
    // Exists only when this core configuration switch is on (-1: always).
    int requiredSwitch = -1;
    // The cycle group the tool joins, and its place there (groups list their tools by this number).
    int group = eNoToolGroup;
    int placeInGroup = 0;
    // False when the action's handler is not the tool's own command: the application's zoom and hand
    // commands select the tool in the drawing and the camera view at once.
    bool ownCommand = true;
};

// The factory of a tool made from its context alone.
template <class Tool> CDrawTool* DT_MakeTool(DT_ToolContext& context)
{
    return new Tool(context);
}

// Adds a tool, or replaces the row of the same number and action (the same tool registered again).
void DT_AddTool(DT_ToolRow const& row);
// Takes out every row of the number.
void DT_RemoveTool(int id);
// In the order the tools were added, which is the order the manager creates the tools of the vector kind.
std::vector<DT_ToolRow> const& DT_ToolTable();
DT_ToolRow const* DT_FindToolRow(int id);
// The tool an action selects, 0 when none.
int DT_ToolForAction(char const* action);
// The members of each cycle group, in their places.
std::vector<std::vector<int>> DT_ToolGroupMembers();
