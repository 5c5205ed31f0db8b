// The commands that select the paint and region tools, the contour editor and the cut stroke; each is
// disabled while its tool does not exist in the current level kind.
#include "DT_DrawingToolManager.h"

void DT_DrawingToolManager::OnPaintTool()
{
    SelectFromCommand(ePaintTool);
}
void DT_DrawingToolManager::OnUpdatePaintTool(GUT_CmdUI* ui)
{
    UpdateToolCommand(ui, ePaintTool);
}
void DT_DrawingToolManager::OnUnpaintTool()
{
    SelectFromCommand(eUnpaintTool);
}
void DT_DrawingToolManager::OnUpdateUnpaintTool(GUT_CmdUI* ui)
{
    UpdateToolCommand(ui, eUnpaintTool);
}
void DT_DrawingToolManager::OnPaintUnpaintedTool()
{
    SelectFromCommand(ePaintUnpaintedTool);
}
void DT_DrawingToolManager::OnUpdatePaintUnpaintedTool(GUT_CmdUI* ui)
{
    UpdateToolCommand(ui, ePaintUnpaintedTool);
}
void DT_DrawingToolManager::OnContourEditorTool()
{
    SelectFromCommand(eContourEditorTool);
}
void DT_DrawingToolManager::OnUpdateContourEditorTool(GUT_CmdUI* ui)
{
    UpdateToolCommand(ui, eContourEditorTool);
}
void DT_DrawingToolManager::OnEditTextureTool()
{
    SelectFromCommand(eEditTextureTool);
}
void DT_DrawingToolManager::OnUpdateEditTextureTool(GUT_CmdUI* ui)
{
    UpdateToolCommand(ui, eEditTextureTool);
}
void DT_DrawingToolManager::OnScissorTool()
{
    SelectFromCommand(eCutterTool);
}
void DT_DrawingToolManager::OnUpdateScissorTool(GUT_CmdUI* ui)
{
    UpdateToolCommand(ui, eCutterTool);
}
void DT_DrawingToolManager::OnCutterTool()
{
    SelectFromCommand(eCutStrokeTool);
}
void DT_DrawingToolManager::OnUpdateCutterTool(GUT_CmdUI* ui)
{
    UpdateToolCommand(ui, eCutStrokeTool);
}
