#pragma once
// The one table of the scene-planning tools: for each its number, the action that selects it, its icon and
// how it is made. The manager builds its tools from it and finds a tool's action through it; adding a tool
// is its own files plus one row here.

#include <vector>

class SP_CanvasTool;

struct SP_ToolRow
{
    int id;
    // The action of "actions.xml" that selects the tool; null for a tool no action selects directly.
    char const* action;
    char const* icon;
    // Makes the tool; null for a tool not built into this program yet.
    SP_CanvasTool* (*factory)();
};

// In the order the manager creates the tools.
std::vector<SP_ToolRow> const& SP_ToolTable();
SP_ToolRow const* SP_FindToolRow(int id);
