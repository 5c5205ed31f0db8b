#pragma once
// The cursors of the selection tools' handles: a scale handle shows the resize cursor of the 15-degree
// direction nearest to the handle's direction.

#include "RM_CursorManagerInterface.h"

namespace DT_SelectionCursors
{
// Degrees, either sense: a direction and its opposite give one cursor. Not a number gives the arrow.
RM_CursorManagerInterface::Cursor FromAngle(double degrees);
} // namespace DT_SelectionCursors
