#pragma once
// One editor of the document (drawing, camera, top or side view): its name, its two tool managers (shared by
// the document's environments), its view parameters and its canvas view (both owned), and the editor window
// that shows it now.

#include "SmPtr.h"

#include <QString>

#include <memory>

class CCanvasView;
class CScrollDrawView;
class DT_DrawingToolManager;
class DT_ToolManager;
class VL_View;

class ZVSEditorEnvironment
{
public:
    // Takes the view parameters and the canvas view (which it binds to itself); the scene-planning tool
    // manager is empty for the drawing environment.
    ZVSEditorEnvironment(QString const& name, SmPtr<DT_DrawingToolManager> drawingTools,
                         SmPtr<DT_ToolManager> sceneTools, std::unique_ptr<VL_View> viewParameters,
                         std::unique_ptr<CCanvasView> canvasView);
    ZVSEditorEnvironment(ZVSEditorEnvironment const&) = delete;
    ZVSEditorEnvironment& operator=(ZVSEditorEnvironment const&) = delete;
    // Deletes the canvas view, then the view parameters, then lets go of the tool managers.
    ~ZVSEditorEnvironment();

    QString const& GetName() const { return m_name; }
    DT_DrawingToolManager* GetDrawingToolManager() const { return m_drawingTools.get(); }
    // The scene-planning tool manager (camera, top and side views), or null.
    DT_ToolManager* GetScenePlanningToolManager() const { return m_sceneTools.get(); }
    VL_View* GetViewParameters() const { return m_view.get(); }
    CCanvasView* GetCanvasView() const { return m_canvasView.get(); }
    CScrollDrawView* GetCurrentWindow() const { return m_window; }
    void SetCurrentWindow(CScrollDrawView* window) { m_window = window; }

    // The translated editor names.
    static QString DrawingViewName();
    static QString CameraViewName();
    static QString TopViewName();
    static QString SideViewName();

private:
    SmPtr<DT_DrawingToolManager> m_drawingTools;
    SmPtr<DT_ToolManager> m_sceneTools;
    std::unique_ptr<VL_View> m_view;
    std::unique_ptr<CCanvasView> m_canvasView;
    CScrollDrawView* m_window = nullptr;
    QString m_name;
};
