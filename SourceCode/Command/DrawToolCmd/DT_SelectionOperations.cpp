#include "DT_SelectionOperations.h"

// The selection utilities (transform about the selection, stacking, grouping, merging) are not part of this
// program yet: every operation answers that it cannot run, so its command stays disabled.
bool DT_CanRunSelectionOperation(DT_SelectionOperation)
{
    return false;
}

bool DT_RunSelectionOperation(DT_DrawingToolManager&, DT_SelectionOperation)
{
    return false;
}
