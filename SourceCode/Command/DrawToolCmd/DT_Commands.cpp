#include "DT_Commands.h"

#include "DT_DrawingToolManager.h"
#include "DT_ToolTable.h"
#include "ZVSAppCommandInterface.h"

#include <utility>

// The register functions of this library's files: each file that writes tools or commands registers its own,
// and is listed here once, by a declaration and a call.
void DT_RegisterContourEditingTool();
void DT_RegisterBrushTools();
void DT_RegisterShapeTools();
void DT_RegisterCanvasTools();
void DT_RegisterSelectTool();
void DT_RegisterStrokeTools();
void DT_RegisterCutterTool();
void DT_RegisterPaintTools();
void DT_RegisterPaintUnpaintedTool();
void DT_RegisterRepositionAllTool();
void DT_RegisterPickTools();
void DT_RegisterPolylineTool();
void DT_RegisterLatticeTool();
void DT_RegisterPenTool();
void DT_RegisterCloseGapTool();
void DT_RegisterEditTransformTool();
void DT_RegisterTextTool();
void DT_RegisterToolCommands();
void DT_RegisterCycleCommands();
void DT_RegisterDrawingMenuCommands();

DT_DrawingToolManager* DT_OpenDrawingToolManager()
{
    ZVSAppCommandInterface* const app = ZVSAppCommandInterface::_instance;
    return app ? app->GetDrawingToolManager() : nullptr;
}

GUT_Command DT_ManagerCommand(char const* action, char const* slot,
                              std::function<void(DT_DrawingToolManager&)> run,
                              std::function<void(DT_DrawingToolManager&, GUT_CmdUI&)> update,
                              char const* undoLabel)
{
    GUT_Command command;
    command.action = action;
    command.slot = slot;
    command.undoLabel = undoLabel ? undoLabel : "";
    command.run = [run = std::move(run)]
    {
        if (DT_DrawingToolManager* const manager = DT_OpenDrawingToolManager())
            run(*manager);
    };
    command.update = [update = std::move(update)](GUT_CmdUI& ui)
    {
        if (DT_DrawingToolManager* const manager = DT_OpenDrawingToolManager())
        {
            if (update)
                update(*manager, ui);
        }
        else
            ui.SetEnabled(false);
    };
    return command;
}

GUT_Command DT_ManagerCommand(char const* action, char const* slot, void (DT_DrawingToolManager::*run)(),
                              void (DT_DrawingToolManager::*update)(GUT_CmdUI*), char const* undoLabel)
{
    return DT_ManagerCommand(
        action, slot, [run](DT_DrawingToolManager& manager) { (manager.*run)(); },
        [update](DT_DrawingToolManager& manager, GUT_CmdUI& ui)
        {
            if (update)
                (manager.*update)(&ui);
        },
        undoLabel);
}

void DT_RegisterToolCommands()
{
    // Each tool with an action of its own is selected by it, and the command is checked while it is the
    // current tool.
    for (DT_ToolRow const& row : DT_ToolTable())
    {
        if (!row.action || !row.ownCommand)
            continue;
        int const id = row.id;
        GUT_CommandRegistry::Add(DT_ManagerCommand(
            row.action, row.slot ? row.slot : "",
            [id](DT_DrawingToolManager& manager) { manager.SelectFromCommand(id); },
            [id](DT_DrawingToolManager& manager, GUT_CmdUI& ui) { manager.UpdateToolCommand(&ui, id); }));
    }
}

void DT_RegisterToolsAndCommands()
{
    // The tools, in the order the manager creates them.
    DT_RegisterContourEditingTool();
    DT_RegisterBrushTools();
    DT_RegisterShapeTools();
    DT_RegisterCanvasTools();
    DT_RegisterSelectTool();
    DT_RegisterStrokeTools();
    DT_RegisterCutterTool();
    DT_RegisterPaintTools();
    DT_RegisterPaintUnpaintedTool();
    DT_RegisterRepositionAllTool();
    DT_RegisterPickTools();
    DT_RegisterPolylineTool();
    DT_RegisterLatticeTool();
    DT_RegisterPenTool();
    DT_RegisterCloseGapTool();
    DT_RegisterEditTransformTool();
    DT_RegisterTextTool();
    // The commands.
    DT_RegisterToolCommands();
    DT_RegisterCycleCommands();
    DT_RegisterDrawingMenuCommands();
}
