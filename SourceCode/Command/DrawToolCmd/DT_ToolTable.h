#pragma once
// The one table of the drawing tools: for each tool its number, the action that selects it, its icon, its
// cursor and how it is made. The manager builds its tools from it, the update handlers, the Tools menu and
// the tool bar find their tool through it; adding a tool is its own files plus one row here.

#include "RM_CursorManagerInterface.h"

#include <vector>

class CDrawTool;
class DT_ToolContext;

struct DT_ToolRow
{
    int id;
    // The action of "actions.xml" that selects the tool; null for a tool no command selects.
    char const* action;
    char const* icon;
    RM_CursorManagerInterface::Cursor cursor;
    // Makes the tool in a context; null for a tool not built into this program.
    CDrawTool* (*factory)(DT_ToolContext& context);
    // Canvas navigation tools exist in every level kind; the others only in the vector kind.
    bool everyKind;
    // Exists only when this core configuration switch is on (-1: always).
    int requiredSwitch;
};

// In the order the manager creates the tools of the vector kind.
std::vector<DT_ToolRow> const& DT_ToolTable();
DT_ToolRow const* DT_FindToolRow(int id);
// The tool an action selects, 0 when none.
int DT_ToolForAction(char const* action);
