#pragma once
// The zoom and hand tools exist in both tool managers: the drawing tools of the drawing view and the
// scene-planning tools of the camera view. These commands choose the tool in both at once while the manager
// that was current stays current, so switching views keeps the same navigation tool.
#include <functional>

class DT_DrawingToolManager;
class GUT_CmdUI;
class SP_ScenePlanningToolManager;

class ZVS_ZoomCommands
{
public:
    // Tool numbers: the drawing tools' zoom and hand, the scene-planning tools' zoom and hand.
    static constexpr int kDrawingZoomTool = 24;
    static constexpr int kDrawingGrabberTool = 1;
    static constexpr int kSceneZoomTool = 9;
    static constexpr int kSceneGrabberTool = 8;

    // The managers of the drawing and camera editors, either of which may be missing; and whether the hand
    // tool is available in this product.
    using ManagerSource = std::function<DT_DrawingToolManager*()>;
    using SceneSource = std::function<SP_ScenePlanningToolManager*()>;
    ZVS_ZoomCommands(ManagerSource drawing, SceneSource scene, std::function<bool()> grabberAvailable);

    void OnZoomTool();
    void OnGrabberTool();
    // Steps the drawing tools through their zoom tools (zoom, hand); the camera view's tools follow.
    void OnCycleZoom();
    void OnUpdateZoomTool(GUT_CmdUI* cmdUI) const;
    void OnUpdateGrabberTool(GUT_CmdUI* cmdUI) const;

private:
    // Selects in both managers, then gives the current flag back to the one that had it.
    void SelectInBoth(int drawingTool, int sceneTool);
    void Update(GUT_CmdUI* cmdUI, int drawingTool, int sceneTool) const;

    ManagerSource m_drawing;
    SceneSource m_scene;
    std::function<bool()> m_grabberAvailable;
};
