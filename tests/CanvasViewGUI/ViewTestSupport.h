#pragma once
// What the view tests share: tool managers that record every message they get, an editor window that counts
// repaint requests, and a fixture that builds a project, the two tool managers, a canvas widget with tracing
// canvases and one view bound to it, painted once so that it takes input.

#include "CScrollDrawView.h"
#include "DT_DrawingToolManager.h"
#include "DT_ToolManager.h"
#include "PL_Keyboard.h"
#include "SmPtr.h"
#include "TracingCanvas.h"
#include "UT_Point.h"
#include "ZVSEditorEnvironment.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class CAnimationSetObj;
class CCanvasView;
class QEvent;
class QTabletEvent;
class SPO_SettingsMgr;

namespace view_test
{
struct ToolMessage
{
    int kind = -1;
    std::uint32_t flags = 0;
    std::vector<UT_Point> points;
    std::vector<float> pressures;
    // The keys a tool reading them "now" saw while handling the message.
    std::uint32_t heldNow = 0;
};

// The calls a tool manager received, in order: pointer messages in full, everything else by name.
struct Recording
{
    std::vector<ToolMessage> messages;
    std::vector<std::string> calls;
    bool handle = true;
    void Record(int kind, PL_Keyboard::Flags flags, UT_Point const* points, float* pressures, int count);
    std::vector<int> Kinds() const;
};

class RecordingDrawingTools : public DT_DrawingToolManager
{
public:
    explicit RecordingDrawingTools(CAnimationSetObj* project) : DT_DrawingToolManager(project) {}
    bool HandleToolMessage(DrawingViewToolMessage kind, PL_Keyboard::Flags flags, UT_Point const* points,
                           float* pressures, int count, PL_Window const& window) override;
    void HandlerProximity(ProximityMessage proximity, PointerTypeMessage pointer) override;
    void OnKeyDown(PL_Keyboard::Key key, bool autoRepeat, UT_String const& text) override;
    void OnKeyUp(PL_Keyboard::Key key) override;
    void cut() override { m_record.calls.push_back("cut"); }
    bool DrawCurrentDrawing(CGraphicOps& ops) override;
    void OnColorChange(UT_Id const& colourId) override;
    using DT_DrawingToolManager::SetToolInUse;

    Recording m_record;
    // The colour transform the current drawing was drawn with: 0 none drawn, 1 default, 2 a wash of 0.85.
    int m_drawnWith = 0;
    // Whether DrawCurrentDrawing answers that it drew the drawing.
    bool m_drawsCurrentDrawing = true;
};

class RecordingSceneTools : public DT_ToolManager
{
public:
    RecordingSceneTools() : DT_ToolManager("ScenePlanningToolManager") {}
    void OnKeyUp(PL_Keyboard::Key) override {}
    void OnKeyDown(PL_Keyboard::Key, bool, UT_String const&) override {}
    bool HandleToolMessage(DrawingViewToolMessage kind, PL_Keyboard::Flags flags, UT_Point const* points,
                           float* pressures, int count, PL_Window const& window) override;
    void ResetCurrentTool() override {}
    void SetCurrentCursor(UT_Point const&) override {}
    void OnInteractivePlaybackStart() override {}
    void OnInteractivePlaybackStop() override {}
    void cut() override { m_record.calls.push_back("cut"); }

    Recording m_record;
};

// An editor window (drawing on tracing canvases) that counts the repaints asked of it.
class CountingWindow : public CScrollDrawView
{
public:
    using CScrollDrawView::CScrollDrawView;
    void Update() override
    {
        ++m_updates;
        CScrollDrawView::Update();
    }
    int m_updates = 0;
};

enum class ViewKind
{
    Drawing,
    Camera,
    Top,
    Side
};

class ViewFixture
{
public:
    // With openGL, the window makes its own OpenGL canvas widget and canvases from the current framework (the
    // tracing canvases stay unused); the caller shows it.
    explicit ViewFixture(ViewKind kind = ViewKind::Drawing, int width = 400, int height = 300,
                         bool openGL = false);
    ~ViewFixture();

    // Paints once (the view takes input only after its first paint).
    void Paint();
    // Sends a mouse event as the window system would (spontaneous).
    void Mouse(QEvent::Type type, UT_Point const& point, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Sends a tablet event of a pen (or eraser) at the widget point.
    void Tablet(QEvent::Type type, UT_Point const& point, double pressure, bool eraser = false);

    std::unique_ptr<CAnimationSetObj> m_project;
    std::unique_ptr<SPO_SettingsMgr> m_settings;
    // Shared with the environment; the scene tools go last, so the drawing tools hand them the current flag.
    SmPtr<DT_ToolManager> m_sceneToolsOwner;
    SmPtr<DT_DrawingToolManager> m_drawingToolsOwner;
    RecordingDrawingTools* m_drawingTools = nullptr;
    RecordingSceneTools* m_sceneTools = nullptr;
    TracingCanvas m_visual;
    TracingCanvas m_picking;
    std::unique_ptr<CountingWindow> m_window;
    // The window's canvas widget.
    QWidget* m_widget = nullptr;
    std::unique_ptr<ZVSEditorEnvironment> m_environment;
    // The environment's view.
    CCanvasView* m_view = nullptr;
};

// Registers the product's configuration table (it switches the view commands on; a bare test binary has no
// table, and unknown switches read as on).
void RegisterProductSwitches();
} // namespace view_test
