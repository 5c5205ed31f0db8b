#pragma once
// Whether a tool is one of the transform tools, which draw their furniture even without a current level.

#include "SP_CanvasTransformTool.h"

inline bool SP_IsTransformTool(SP_CanvasTool const* tool)
{
    return dynamic_cast<SP_CanvasTransformTool const*>(tool) != nullptr;
}
