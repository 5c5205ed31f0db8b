#pragma once
// The editor window: the top-level window that shows one editor environment (drawing, camera, top or side
// view) at a time. It owns the canvas widget the environment's canvas view draws into, the drawing canvas and
// the picking canvas made by the rendering framework, and two scroll bars that follow the view's position
// and zoom. Mouse, tablet and key events of the canvas widget go to the shown view, which filters them.

#include "CCanvasDropAdapter.h"
#include "CCanvasView.h"
#include "DD_DropMode.h"
#include "DD_DropReceiver.h"

#include <QMainWindow>

#include <list>
#include <memory>
#include <optional>

class DT_DrawingToolManager;
class GUT_CmdUI;
class QScrollBar;
class QWheelEvent;
class VS_Canvas;
class ZVSCanvasImplementation;
class ZVSEditorEnvironment;

class CScrollDrawView : public QMainWindow, public CCanvasListener, public DD_DropReceiver
{
    Q_OBJECT

public:
    // Workspace window ids of the four editors, as switch requests carry them.
    enum EditorId
    {
        eDrawingEditor = 2,
        eCameraEditor = 3,
        eTopEditor = 4,
        eSideEditor = 5
    };

    // A window with the canvas widget of the current framework (OpenGL unless s_useOpenGL is off) and the
    // canvases that framework makes.
    CScrollDrawView(QWidget* parent, char const* name);
    // A window with a plain canvas widget drawing on the given canvases (not owned).
    CScrollDrawView(QWidget* parent, char const* name, VS_Canvas* visualCanvas, VS_Canvas* pickingCanvas);
    ~CScrollDrawView() override;

    // Shows the environment; null detaches.
    void SetEditorEnvironment(ZVSEditorEnvironment* environment);
    ZVSEditorEnvironment* GetEditorEnvironment() const { return m_environment; }
    QWidget* GetCanvasWidget() const;
    QWidget* GetWidget() const { return GetCanvasWidget(); }
    VS_Canvas* GetVisualCanvas() const { return m_visualCanvas; }
    VS_Canvas* GetVisualPickingCanvas() const { return m_pickingCanvas; }
    // A deferred repaint of the canvas.
    virtual void Update();
    void UpdateScrollBars();
    void OnZoomChanged() override;
    void giveFocus2ChildWidget();
    QScrollBar* GetHorizontalScrollBar() const { return m_hScroll; }
    QScrollBar* GetVerticalScrollBar() const { return m_vScroll; }

    // Drops on the canvas (CScrollDrawViewDrop.cpp). Files from the library and from the system are
    // accepted, levels are not; what a drop imports is the adapter's work, grouped here into one undo step
    // "Internal drop to canvas command". Without an adapter nothing is imported.
    DD_DropMode DragEnter(DD_DragMessage const& message, DD_DragObjectDescriptor const& descriptor) override;
    DD_DropMode DragOver(DD_DragMessage const& message, DD_DragObjectDescriptor const& descriptor) override;
    void DragLeave() override;
    bool DropObject(DD_DropMode const& mode, DD_DragObject& object) override;
    void DrawPreview(bool show);
    void SetDropAdapter(CCanvasDropAdapter* adapter) { m_dropAdapter = adapter; }
    DD_DragMessage const& GetLastDragMessage() const { return m_lastDragMessage; }
    int GetDropColumnCount() const { return m_dropColumnCount; }
    bool HasPendingExternalDrop() const { return m_pendingExternal.has_value(); }
    // The undo label of every drop.
    static char const* const kDropUndoLabel;

    // Which canvas widget new windows get: true for OpenGL.
    static bool s_useOpenGL;
    // Whether the platform makes OpenGL contexts at all (a display without OpenGL, or the offscreen
    // platform, makes none, and an OpenGL widget there brings the program down when it is first shown).
    // Asked once; needs the application object. Asking loads the OpenGL driver, so it waits for the first
    // view rather than the start of the program.
    static bool OpenGLAvailable();
    // Whether a new window gets the OpenGL widget: s_useOpenGL and OpenGLAvailable(). Where the platform has
    // no OpenGL, s_useOpenGL turns false and an OpenGL framework installed at start-up is no longer the
    // current one.
    static bool UseOpenGL();

signals:
    // The window asks the application to show another editor in it (one of EditorId).
    void SwitchToEditorRequested(CScrollDrawView* window, int editor);

public slots:
    void OnHScroll(int value);
    void OnVScroll(int value);
    void OnResetCanvasTransform();
    void OnResetCanvasCenter();
    void OnResetCanvasRotation();
    void OnResetCanvasZoom();
    void OnSceneSwitchviews();
    void OnUpdateSceneSwitchviews(GUT_CmdUI* ui);
    void switchToDrawing();
    void switchToCamera();
    void switchToSide();
    void switchToTop();
    // The second half of a drop of files from the system.
    void DropExtFile();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void Build(bool openGL);
    DT_DrawingToolManager* DropTools() const;
    // The drop's command becomes one undo step (closing the mark when this drop opened it).
    static void RecordDrop(CAnimationSetObj* project, std::unique_ptr<UT_Command> command, bool openedMark);
    CCanvasView* View() const;
    // Performs the view's slot (a SLOT() signature) when it has one.
    void PerformOnView(char const* slot);

    ZVSEditorEnvironment* m_environment = nullptr;
    ZVSCanvasImplementation* m_canvas = nullptr;
    // The OpenGL canvas's implementation (a plain canvas widget is its own, owned by the central widget).
    std::unique_ptr<ZVSCanvasImplementation> m_glCanvas;
    VS_Canvas* m_visualCanvas = nullptr;
    VS_Canvas* m_pickingCanvas = nullptr;
    bool m_ownsCanvases = false;
    QScrollBar* m_hScroll = nullptr;
    QScrollBar* m_vScroll = nullptr;

    CCanvasDropAdapter* m_dropAdapter = nullptr;
    DD_DragMessage m_lastDragMessage;
    int m_dropColumnCount = 0;
    // A drop of system files waiting for its second half.
    struct PendingExternalDrop
    {
        std::list<UT_String> paths;
        DD_DropMode mode;
        CCanvasDropAdapter::Target target;
        bool openedMark = false;
    };
    std::optional<PendingExternalDrop> m_pendingExternal;
};
