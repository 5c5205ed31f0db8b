#pragma once
// The core configuration switches the drawing tools read that have no name in the configuration table.

#include "UT_Config.h"
#include "UT_ConfigCore.h"

namespace DT_Switches
{

// The reduced tool set: no pencil, polyline, stroke, close-gap, unpaint, paint-unpainted or edit-texture
// tools, and shapes drawn as filled outlines.
constexpr auto kReducedDrawingTools = static_cast<UT_ConfigCore::BoolConfig_t>(0);
// Eraser, brush and paint stay available while the template library is shown.
constexpr auto kDrawingToolsWithLibrary = static_cast<UT_ConfigCore::BoolConfig_t>(36);
// The picker override key works from every drawing tool.
constexpr auto kPickerFromEveryTool = static_cast<UT_ConfigCore::BoolConfig_t>(53);

inline bool On(UT_ConfigCore::BoolConfig_t id)
{
    return UT_Config<UT_ConfigCore>::GetConfig(id);
}

} // namespace DT_Switches
