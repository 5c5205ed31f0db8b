#pragma once
// The transformations, stacking, grouping and merging the Drawing menu applies to the selection. They live
// with the selection utilities; the menu reaches them through this one call.

class DT_DrawingToolManager;
class UT_String;

enum class DT_SelectionOperation : int
{
    eFlipHorizontal,
    eFlipVertical,
    eRotate90CounterClockwise,
    eRotate180,
    eRotate90Clockwise,
    eSendToFront,
    eSendToBack,
    eSendUpOneLayer,
    eSendDownOneLayer,
    eGroup,
    eUngroup,
    eMergeIntoOneLayer,
    eMergeIntoLayers
};

// Whether the operation can run now: every one can where the menu finds a selection to run it on.
bool DT_CanRunSelectionOperation(DT_SelectionOperation operation);
// Runs it on the manager's selection as one undo step; false when it cannot run.
bool DT_RunSelectionOperation(DT_DrawingToolManager& manager, DT_SelectionOperation operation);
