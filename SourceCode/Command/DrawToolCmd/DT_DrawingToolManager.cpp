#include "DT_DrawingToolManager.h"

#include "CCanvasViewInterface.h"

DT_DrawingToolManager::DT_DrawingToolManager(CAnimationSetObj* project)
    : DT_ToolManager("DrawingToolManager"), m_project(project)
{
    m_toolId = m_settings.GetInitialTool();
}

DT_DrawingToolManager::~DT_DrawingToolManager() = default;

void DT_DrawingToolManager::SelectTool(int toolId)
{
    m_toolId = toolId;
    emit ToolSelected();
}

VL_View* DT_DrawingToolManager::GetViewParameters() const
{
    return m_view ? m_view->GetViewParameters() : nullptr;
}

bool DT_DrawingToolManager::DrawCurrentDrawing(CGraphicOps&)
{
    return false;
}

void DT_DrawingToolManager::DrawDrawingOverlay(CGraphicOps&) {}

void DT_DrawingToolManager::Draw(CGraphicOps&) {}

void DT_DrawingToolManager::OnColorChange(UT_Id const&) {}

void DT_DrawingToolManager::OnKeyUp(PL_Keyboard::Key) {}

void DT_DrawingToolManager::OnKeyDown(PL_Keyboard::Key, bool, UT_String const&) {}

bool DT_DrawingToolManager::HandleToolMessage(DrawingViewToolMessage, PL_Keyboard::Flags, UT_Point const*,
                                              float*, int, PL_Window const&)
{
    return false;
}

void DT_DrawingToolManager::ResetCurrentTool() {}

void DT_DrawingToolManager::SetCurrentCursor(UT_Point const&) {}

void DT_DrawingToolManager::OnInteractivePlaybackStart()
{
    m_playback = true;
}

void DT_DrawingToolManager::OnInteractivePlaybackStop()
{
    m_playback = false;
}
