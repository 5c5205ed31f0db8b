#include "ZVS_ZoomCommands.h"

#include "DT_DrawingToolManager.h"
#include "GUT_CmdUI.h"
#include "SP_ScenePlanningToolManager.h"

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

// The camera view's own zoom and hand tools, chosen as their tool buttons choose them (which also redraws
// the scene views with the tool's look).
void Choose(SP_ScenePlanningToolManager* scene, int tool)
{
    if (!scene)
        return;
    if (tool == ZVS_ZoomCommands::kSceneZoomTool)
        scene->OnSceneZoomTool();
    else if (tool == ZVS_ZoomCommands::kSceneGrabberTool)
        scene->OnSceneGrabberTool();
}

int SceneTool(SP_ScenePlanningToolManager const* scene)
{
    return scene ? static_cast<int>(scene->GetCurrentToolID()) : 0;
}

// The drawing manager current again when it was, otherwise the scene-planning one. Without the camera view's
// manager the drawing tools' twin gets its flag back as that.
void Restore(DT_DrawingToolManager* drawing, SP_ScenePlanningToolManager* scene, bool drawingWasCurrent)
{
    if (drawingWasCurrent && drawing)
        drawing->SetCurrentToolManager(true);
    else if (scene)
        scene->SetCurrentToolManager(true);
    else if (drawing && drawing->GetTwinToolManager())
        drawing->SetCurrentToolManager(false);
}
} // namespace

ZVS_ZoomCommands::ZVS_ZoomCommands(ManagerSource drawing, SceneSource scene,
                                   std::function<bool()> grabberAvailable)
    : m_drawing(std::move(drawing)), m_scene(std::move(scene)),
      m_grabberAvailable(std::move(grabberAvailable))
{
}

void ZVS_ZoomCommands::SelectInBoth(int drawingTool, int sceneTool)
{
    DT_DrawingToolManager* const drawing = m_drawing ? m_drawing() : nullptr;
    SP_ScenePlanningToolManager* const scene = m_scene ? m_scene() : nullptr;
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
    SP_ScenePlanningToolManager* const scene = m_scene ? m_scene() : nullptr;
    bool const drawingWasCurrent = drawing->IsCurrentToolManager();
    if (scene && (SceneTool(scene) == kSceneZoomTool || SceneTool(scene) == kSceneGrabberTool))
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
    SP_ScenePlanningToolManager* const scene = m_scene ? m_scene() : nullptr;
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
        if (sceneTool == kSceneZoomTool)
            scene->OnUpdateSceneZoomTool(&sceneState);
        else
            scene->OnUpdateSceneGrabberTool(&sceneState);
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
