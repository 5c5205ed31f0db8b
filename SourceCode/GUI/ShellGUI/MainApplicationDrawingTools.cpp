// The drawing tool commands reach the application through the chain of command; the drawing tool manager
// of the open document selects the tools and says whether their commands are enabled and checked. Without a
// document the commands are disabled.
#include "MainApplication.h"

#include "MainApplicationToolForwarding.h"

using main_application_tools::Run;
using main_application_tools::Update;

void MainApplication::OnBrushTool()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnBrushTool);
}
void MainApplication::OnUpdateBrushTool(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateBrushTool, cmdUI);
}
void MainApplication::OnEraserTool()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnEraserTool);
}
void MainApplication::OnUpdateEraserTool(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateEraserTool, cmdUI);
}
void MainApplication::OnPencilTool()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnPencilTool);
}
void MainApplication::OnUpdatePencilTool(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdatePencilTool, cmdUI);
}
void MainApplication::OnDropperTool()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnDropperTool);
}
void MainApplication::OnUpdateDropperTool(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateDropperTool, cmdUI);
}
void MainApplication::OnLineTool()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnLineTool);
}
void MainApplication::OnUpdateLineTool(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateLineTool, cmdUI);
}
void MainApplication::OnSelectTool()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnSelectTool);
}
void MainApplication::OnUpdateSelectTool(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateSelectTool, cmdUI);
}
void MainApplication::OnTextTool()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnTextTool);
}
void MainApplication::OnUpdateTextTool(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateTextTool, cmdUI);
}
void MainApplication::OnRectangleTool()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnRectangleTool);
}
void MainApplication::OnUpdateRectangleTool(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateRectangleTool, cmdUI);
}
void MainApplication::OnEllipseTool()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnEllipseTool);
}
void MainApplication::OnUpdateEllipseTool(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateEllipseTool, cmdUI);
}
void MainApplication::OnPolylineTool()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnPolylineTool);
}
void MainApplication::OnUpdatePolylineTool(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdatePolylineTool, cmdUI);
}
void MainApplication::OnCycleBrush()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnCycleBrush);
}
void MainApplication::OnUpdateCycleBrush(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateCycleBrush, cmdUI);
}
void MainApplication::OnCycleEraser()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnCycleEraser);
}
void MainApplication::OnUpdateCycleEraser(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateCycleEraser, cmdUI);
}
void MainApplication::OnCanvasRotateTool()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnCanvasRotateTool);
}
void MainApplication::OnUpdateCanvasRotateTool(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateCanvasRotateTool, cmdUI);
}
