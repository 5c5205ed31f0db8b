#include "DT_ToolTable.h"

#include <algorithm>
#include <cstring>

namespace
{
std::vector<DT_ToolRow>& Rows()
{
    static std::vector<DT_ToolRow> rows;
    return rows;
}
} // namespace

void DT_AddTool(DT_ToolRow const& row)
{
    std::vector<DT_ToolRow>& rows = Rows();
    // Registering a tool again replaces its row; another tool under a number already taken is kept beside
    // it, for the tests to find.
    auto const sameTool = [&row](DT_ToolRow const& other)
    {
        bool const sameAction = other.action == row.action ||
                                (other.action && row.action && std::strcmp(other.action, row.action) == 0);
        return other.id == row.id && sameAction;
    };
    auto const found = std::find_if(rows.begin(), rows.end(), sameTool);
    if (found != rows.end())
        *found = row;
    else
        rows.push_back(row);
}

void DT_RemoveTool(int id)
{
    std::vector<DT_ToolRow>& rows = Rows();
    rows.erase(std::remove_if(rows.begin(), rows.end(), [id](DT_ToolRow const& row) { return row.id == id; }),
               rows.end());
}

std::vector<DT_ToolRow> const& DT_ToolTable()
{
    return Rows();
}

DT_ToolRow const* DT_FindToolRow(int id)
{
    for (DT_ToolRow const& row : DT_ToolTable())
        if (row.id == id)
            return &row;
    return nullptr;
}

int DT_ToolForAction(char const* action)
{
    if (!action)
        return 0;
    for (DT_ToolRow const& row : DT_ToolTable())
        if (row.action && std::strcmp(row.action, action) == 0)
            return row.id;
    return 0;
}

std::vector<std::vector<int>> DT_ToolGroupMembers()
{
    std::vector<std::vector<DT_ToolRow const*>> placed(kDrawingToolGroupCount);
    for (DT_ToolRow const& row : DT_ToolTable())
        if (row.group >= 0 && row.group < kDrawingToolGroupCount)
            placed[row.group].push_back(&row);
    std::vector<std::vector<int>> groups;
    for (std::vector<DT_ToolRow const*>& members : placed)
    {
        std::stable_sort(members.begin(), members.end(),
                         [](DT_ToolRow const* a, DT_ToolRow const* b)
                         { return a->placeInGroup < b->placeInGroup; });
        std::vector<int> ids;
        for (DT_ToolRow const* row : members)
            ids.push_back(row->id);
        groups.push_back(std::move(ids));
    }
    return groups;
}
