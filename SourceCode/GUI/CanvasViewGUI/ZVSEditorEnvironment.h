#pragma once
// One editor of the document (drawing, camera, top or side view): its name, its two tool managers, its view
// parameters and its canvas view, and the editor window that shows it now.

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
    // Takes the view parameters; the tool managers and the view are the document's.
    ZVSEditorEnvironment(QString const& name, DT_DrawingToolManager* drawingTools, DT_ToolManager* sceneTools,
                         std::unique_ptr<VL_View> viewParameters);
    ~ZVSEditorEnvironment();

    QString const& GetName() const { return m_name; }
    DT_DrawingToolManager* GetDrawingToolManager() const { return m_drawingTools; }
    // The scene-planning tool manager (camera, top and side views), or null.
    DT_ToolManager* GetScenePlanningToolManager() const { return m_sceneTools; }
    VL_View* GetViewParameters() const { return m_view.get(); }
    CCanvasView* GetCanvasView() const { return m_canvasView; }
    void SetCanvasView(CCanvasView* view) { m_canvasView = view; }
    CScrollDrawView* GetCurrentWindow() const { return m_window; }
    void SetCurrentWindow(CScrollDrawView* window) { m_window = window; }

    // The translated editor names.
    static QString DrawingViewName();
    static QString CameraViewName();
    static QString TopViewName();
    static QString SideViewName();

private:
    QString m_name;
    DT_DrawingToolManager* m_drawingTools;
    DT_ToolManager* m_sceneTools;
    std::unique_ptr<VL_View> m_view;
    CCanvasView* m_canvasView = nullptr;
    CScrollDrawView* m_window = nullptr;
};
