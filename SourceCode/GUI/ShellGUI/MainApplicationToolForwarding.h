#pragma once
// The application's drawing-tool commands hand over to the open document's drawing tool manager; without a
// document there is none, and the commands are disabled.

#include "DT_DrawingToolManager.h"
#include "GUT_CmdUI.h"

namespace main_application_tools
{
inline void Run(DT_DrawingToolManager* tools, void (DT_DrawingToolManager::*command)())
{
    if (tools)
        (tools->*command)();
}

inline void Update(DT_DrawingToolManager* tools, void (DT_DrawingToolManager::*update)(GUT_CmdUI*),
                   GUT_CmdUI* ui)
{
    if (tools)
        (tools->*update)(ui);
    else if (ui)
        ui->SetEnabled(false);
}
} // namespace main_application_tools
