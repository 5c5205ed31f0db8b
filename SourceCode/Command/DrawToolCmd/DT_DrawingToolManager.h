#pragma once
// The drawing tool manager: the tool manager of the drawing tools, fed by the drawing view and, while one of
// its tools is selected, by the camera view. This is the part the views and the shell rely on: which tool is
// selected, whether a stroke is under way, the settings, the view the tools draw in and the drawing of
// feedback. Without tools it handles no message and draws nothing.

#include "DT_ToolManager.h"
#include "DT_ToolsSettings.h"

class CAnimationSetObj;
class CCanvasViewInterface;
class CGraphicOps;
class UT_Id;
class VL_View;

class DT_DrawingToolManager : public DT_ToolManager
{
    Q_OBJECT

public:
    explicit DT_DrawingToolManager(CAnimationSetObj* project);
    ~DT_DrawingToolManager() override;

    CAnimationSetObj* GetProject() const { return m_project; }

    // The selected tool (0 none; 5 ellipse, 7 brush, 8 line, 11 pencil, 16 rectangle, 24 zoom, 26 text ...).
    int GetDrawingToolID() const { return m_toolId; }
    // Selects a tool by number and tells the listeners.
    virtual void SelectTool(int toolId);
    // True between a button press a tool took and its release.
    bool ToolInUse() const { return m_inUse; }
    DT_ToolsSettings& GrabToolSettings() { return m_settings; }
    bool GetShowStroke() const { return m_settings.GetShowStroke(); }
    bool OverrideWashOnCurrentDrawing() const { return false; }
    // True while a typing text tool or another tool wants every key.
    bool isGrabbingKeyBoard() const { return m_grabKeyboard; }
    void SetGrabKeyBoard(bool grab) { m_grabKeyboard = grab; }
    bool IsInteractivePlayback() const { return m_playback; }

    void SetDrawingView(CCanvasViewInterface* view) { m_view = view; }
    CCanvasViewInterface* GetDrawingView() const { return m_view; }
    VL_View* GetViewParameters() const;

    // The current tool draws the current drawing itself (true) or leaves it to the view (false).
    virtual bool DrawCurrentDrawing(CGraphicOps& ops);
    // The stroke outlines of the current drawing while strokes are shown.
    virtual void DrawDrawingOverlay(CGraphicOps& ops);
    // The current tool's feedback; nothing during interactive playback.
    virtual void Draw(CGraphicOps& ops);
    // A palette colour changed (its colour id).
    virtual void OnColorChange(UT_Id const& colourId);

    void OnKeyUp(PL_Keyboard::Key key) override;
    void OnKeyDown(PL_Keyboard::Key key, bool autoRepeat, UT_String const& text) override;
    bool HandleToolMessage(DrawingViewToolMessage kind, PL_Keyboard::Flags flags, UT_Point const* points,
                           float* pressures, int count, PL_Window const& window) override;
    void ResetCurrentTool() override;
    void SetCurrentCursor(UT_Point const& point) override;
    void OnInteractivePlaybackStart() override;
    void OnInteractivePlaybackStop() override;

    // Drop preview, written by the editor window while something is dragged over it.
    float m_previewOffset[3] = {0.0f, 0.0f, 0.0f};
    float m_dropPoint[3] = {0.0f, 0.0f, 0.0f};
    bool m_showPreview = false;
    bool m_externalFile = false;

protected:
    // Tools mark a stroke under way with this.
    void SetToolInUse(bool inUse) { m_inUse = inUse; }

private:
    CAnimationSetObj* m_project;
    CCanvasViewInterface* m_view = nullptr;
    DT_ToolsSettings m_settings;
    int m_toolId = 0;
    bool m_inUse = false;
    bool m_playback = false;
    bool m_grabKeyboard = false;
};
