// The paint and region tools and the Drawing menu reach the application through the chain of command; the
// drawing tool manager of the open document runs them and says whether they are enabled and checked.
// Without a document they are disabled.
#include "MainApplication.h"

#include "MainApplicationToolForwarding.h"

using main_application_tools::Run;
using main_application_tools::Update;

void MainApplication::OnPaintTool()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnPaintTool);
}
void MainApplication::OnUpdatePaintTool(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdatePaintTool, cmdUI);
}

void MainApplication::OnUnpaintTool()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnUnpaintTool);
}
void MainApplication::OnUpdateUnpaintTool(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateUnpaintTool, cmdUI);
}

void MainApplication::OnPaintUnpaintedTool()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnPaintUnpaintedTool);
}
void MainApplication::OnUpdatePaintUnpaintedTool(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdatePaintUnpaintedTool, cmdUI);
}

void MainApplication::OnScissorTool()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnScissorTool);
}
void MainApplication::OnUpdateScissorTool(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateScissorTool, cmdUI);
}

void MainApplication::OnEditTextureTool()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnEditTextureTool);
}
void MainApplication::OnUpdateEditTextureTool(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateEditTextureTool, cmdUI);
}

void MainApplication::OnContourEditorTool()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnContourEditorTool);
}
void MainApplication::OnUpdateContourEditorTool(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateContourEditorTool, cmdUI);
}

void MainApplication::OnCutterTool()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnCutterTool);
}
void MainApplication::OnUpdateCutterTool(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateCutterTool, cmdUI);
}

void MainApplication::OnPerspectiveTool()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnPerspectiveTool);
}
void MainApplication::OnUpdatePerspectiveTool(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdatePerspectiveTool, cmdUI);
}

void MainApplication::OnRepositionAllTool()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnRepositionAllTool);
}
void MainApplication::OnUpdateRepositionAllTool(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateRepositionAllTool, cmdUI);
}

void MainApplication::OnCommandExtractCenterline()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnCommandExtractCenterline);
}
void MainApplication::OnUpdateCommandExtractCenterline(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateCommandExtractCenterline, cmdUI);
}

void MainApplication::OnCommandPencilToBrush()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnCommandPencilToBrush);
}
void MainApplication::OnUpdateCommandPencilToBrush(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateCommandPencilToBrush, cmdUI);
}

void MainApplication::OnCommandSoftenEdges()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnCommandSoftenEdges);
}
void MainApplication::OnUpdateCommandSoftenEdges(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateCommandSoftenEdges, cmdUI);
}

void MainApplication::OnBreakTextApart()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnBreakTextApart);
}
void MainApplication::OnUpdateBreakTextApart(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateBreakTextApart, cmdUI);
}

void MainApplication::OnCreatePanel()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnCreatePanel);
}
void MainApplication::OnUpdateCreatePanel(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateCreatePanel, cmdUI);
}

void MainApplication::OnCreateBubble()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnCreateBubble);
}
void MainApplication::OnUpdateCreateBubble(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateCreateBubble, cmdUI);
}

void MainApplication::OnFlipHorizontal()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnFlipHorizontal);
}
void MainApplication::OnUpdateFlipHorizontal(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateFlipHorizontal, cmdUI);
}

void MainApplication::OnFlipVertical()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnFlipVertical);
}
void MainApplication::OnUpdateFlipVertical(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateFlipVertical, cmdUI);
}

void MainApplication::OnRotate90CounterClockwise()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnRotate90CounterClockwise);
}
void MainApplication::OnUpdateRotate90CounterClockwise(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateRotate90CounterClockwise, cmdUI);
}

void MainApplication::OnRotate180()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnRotate180);
}
void MainApplication::OnUpdateRotate180(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateRotate180, cmdUI);
}

void MainApplication::OnRotate90Clockwise()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnRotate90Clockwise);
}
void MainApplication::OnUpdateRotate90Clockwise(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateRotate90Clockwise, cmdUI);
}

void MainApplication::OnSendToFront()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnSendToFront);
}
void MainApplication::OnUpdateSendToFront(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateSendToFront, cmdUI);
}

void MainApplication::OnSendToBack()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnSendToBack);
}
void MainApplication::OnUpdateSendToBack(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateSendToBack, cmdUI);
}

void MainApplication::OnSendUpOneLayer()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnSendUpOneLayer);
}
void MainApplication::OnUpdateSendUpOneLayer(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateSendUpOneLayer, cmdUI);
}

void MainApplication::OnSendDownOneLayer()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnSendDownOneLayer);
}
void MainApplication::OnUpdateSendDownOneLayer(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateSendDownOneLayer, cmdUI);
}

void MainApplication::OnGroupSelection()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnGroupSelection);
}
void MainApplication::OnUpdateGroupSelection(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateGroupSelection, cmdUI);
}

void MainApplication::OnUnGroupSelection()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnUnGroupSelection);
}
void MainApplication::OnUpdateUnGroupSelection(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateUnGroupSelection, cmdUI);
}

void MainApplication::OnMergeXLayersTo1()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnMergeXLayersTo1);
}
void MainApplication::OnUpdateMergeXLayersTo1(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateMergeXLayersTo1, cmdUI);
}

void MainApplication::OnMergeXLayersToN()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnMergeXLayersToN);
}
void MainApplication::OnUpdateMergeXLayersToN(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateMergeXLayersToN, cmdUI);
}

void MainApplication::OnCommandSmoothSelection()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnCommandSmoothSelection);
}
void MainApplication::OnUpdateCommandSmoothSelection(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateCommandSmoothSelection, cmdUI);
}

void MainApplication::OnCommandSnapContour()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnCommandSnapContour);
}
void MainApplication::OnUpdateCommandSnapContour(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateCommandSnapContour, cmdUI);
}

void MainApplication::OnMergeToTopLayer()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnMergeToTopLayer);
}
void MainApplication::OnUpdateMergeToTopLayer(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateMergeToTopLayer, cmdUI);
}

void MainApplication::OnDrawBehindLayer()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnDrawBehindLayer);
}
void MainApplication::OnUpdateDrawBehindLayer(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateDrawBehindLayer, cmdUI);
}

void MainApplication::OnAutoGapDisabled()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnAutoGapDisabled);
}
void MainApplication::OnUpdateAutoGapDisabled(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateAutoGapDisabled, cmdUI);
}

void MainApplication::OnAutoGapSmall()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnAutoGapSmall);
}
void MainApplication::OnUpdateAutoGapSmall(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateAutoGapSmall, cmdUI);
}

void MainApplication::OnAutoGapMedium()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnAutoGapMedium);
}
void MainApplication::OnUpdateAutoGapMedium(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateAutoGapMedium, cmdUI);
}

void MainApplication::OnAutoGapLarge()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnAutoGapLarge);
}
void MainApplication::OnUpdateAutoGapLarge(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateAutoGapLarge, cmdUI);
}

void MainApplication::OnCommandShowHideStroke()
{
    Run(GetDrawingToolManager(), &DT_DrawingToolManager::OnCommandShowHideStroke);
}
void MainApplication::OnUpdateCommandShowHideStroke(GUT_CmdUI* cmdUI)
{
    Update(GetDrawingToolManager(), &DT_DrawingToolManager::OnUpdateCommandShowHideStroke, cmdUI);
}
