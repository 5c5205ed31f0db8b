#pragma once
// Whether a tool is one of the transform tools, which draw their furniture even without a current level.
// False until the transform tools are built.

class SP_CanvasTool;

inline bool SP_IsTransformTool(SP_CanvasTool const*)
{
    return false;
}
