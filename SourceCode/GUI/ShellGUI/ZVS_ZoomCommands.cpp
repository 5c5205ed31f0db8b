#include "ZVS_ZoomCommands.h"

#include "DT_DrawingToolManager.h"
#include "GUT_CmdUI.h"

namespace
{
// Choosing a tool makes its manager the current one, as a click on a tool button does.
void Choose(DT_DrawingToolManager* manager, int tool)
{
    if (!manager)
        return;
    manager->SelectTool(tool);
    manager->SetCurrentToolManager(true);
}

// The drawing manager current again when it was, otherwise the scene-planning one. The camera view's manager
// has no drawing tools to choose until the scene-planning tools exist; it is still the drawing tools' twin,
// and gets its flag back as that.
void Restore(DT_DrawingToolManager* drawing, DT_DrawingToolManager* scene, bool drawingWasCurrent)
{
    if (drawingWasCurrent && drawing)
        drawing->SetCurrentToolManager(true);
    else if (scene)
        scene->SetCurrentToolManager(true);
    else if (drawing && drawing->GetTwinToolManager())
        drawing->SetCurrentToolManager(false);
}
} // namespace

ZVS_ZoomCommands::ZVS_ZoomCommands(ManagerSource drawing, ManagerSource scene,
                                   std::function<bool()> grabberAvailable)
    : m_drawing(std::move(drawing)), m_scene(std::move(scene)),
      m_grabberAvailable(std::move(grabberAvailable))
{
}

void ZVS_ZoomCommands::SelectInBoth(int drawingTool, int sceneTool)
{
    DT_DrawingToolManager* const drawing = m_drawing ? m_drawing() : nullptr;
    DT_DrawingToolManager* const scene = m_scene ? m_scene() : nullptr;
    if (!drawing && !scene)
        return;
    bool const drawingWasCurrent = drawing && drawing->IsCurrentToolManager();
    Choose(drawing, drawingTool);
    Choose(scene, sceneTool);
    Restore(drawing, scene, drawingWasCurrent);
}

void ZVS_ZoomCommands::OnZoomTool()
{
    SelectInBoth(kDrawingZoomTool, kSceneZoomTool);
}

void ZVS_ZoomCommands::OnGrabberTool()
{
    if (!m_grabberAvailable || !m_grabberAvailable())
        return;
    SelectInBoth(kDrawingGrabberTool, kSceneGrabberTool);
}

void ZVS_ZoomCommands::OnCycleZoom()
{
    DT_DrawingToolManager* const drawing = m_drawing ? m_drawing() : nullptr;
    if (!drawing)
        return;
    DT_DrawingToolManager* const scene = m_scene ? m_scene() : nullptr;
    bool const drawingWasCurrent = drawing->IsCurrentToolManager();
    if (scene &&
        (scene->GetDrawingToolID() == kSceneZoomTool || scene->GetDrawingToolID() == kSceneGrabberTool))
        drawing->SetCurrentToolManager(true);
    // The zoom group of the drawing tools: zoom, then the hand.
    int const next = drawing->GetDrawingToolID() == kDrawingZoomTool ? kDrawingGrabberTool : kDrawingZoomTool;
    Choose(drawing, next);
    if (scene)
    {
        if (next == kDrawingZoomTool)
            Choose(scene, kSceneZoomTool);
        else if (next == kDrawingGrabberTool)
            Choose(scene, kSceneGrabberTool);
    }
    Restore(drawing, scene, drawingWasCurrent);
}

void ZVS_ZoomCommands::Update(GUT_CmdUI* cmdUI, int drawingTool, int sceneTool) const
{
    if (!cmdUI)
        return;
    DT_DrawingToolManager* const drawing = m_drawing ? m_drawing() : nullptr;
    DT_DrawingToolManager* const scene = m_scene ? m_scene() : nullptr;
    // Each manager fills a record of its own; the command shows either's state.
    GUT_CmdUI drawingState;
    GUT_CmdUI sceneState;
    if (drawing)
    {
        drawingState.SetEnabled(true);
        drawingState.SetCheck(drawing->GetDrawingToolID() == drawingTool, true);
    }
    if (scene)
    {
        sceneState.SetEnabled(true);
        sceneState.SetCheck(scene->GetDrawingToolID() == sceneTool, true);
    }
    cmdUI->SetEnabled(drawingState.m_enabled || sceneState.m_enabled);
    cmdUI->SetCheck(drawingState.m_check || sceneState.m_check, true);
}

void ZVS_ZoomCommands::OnUpdateZoomTool(GUT_CmdUI* cmdUI) const
{
    Update(cmdUI, kDrawingZoomTool, kSceneZoomTool);
}

void ZVS_ZoomCommands::OnUpdateGrabberTool(GUT_CmdUI* cmdUI) const
{
    if (!m_grabberAvailable || !m_grabberAvailable())
    {
        if (cmdUI)
            cmdUI->SetEnabled(false);
        return;
    }
    Update(cmdUI, kDrawingGrabberTool, kSceneGrabberTool);
}
