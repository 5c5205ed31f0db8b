#include "AS_CellLevelInterface.h"

AS_CellDropMode::~AS_CellDropMode() = default;

AS_CellLevelInterface::~AS_CellLevelInterface() = default;

void AS_CellLevelInterface::DeleteCells(int first, int count, AS_CellDropMode const& mode, int)
{
    if (mode.GetReadMode() == 2)
        return;
    DeleteCells(first, count, mode);
}

int AS_CellLevelInterface::ComputeDeleteCellsRange(int, int count, AS_CellDropMode const&, int)
{
    return count;
}

AS_NamedCellLevelInterface::~AS_NamedCellLevelInterface() = default;
