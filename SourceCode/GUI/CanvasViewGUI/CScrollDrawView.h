#pragma once
// The editor window: the top-level window that shows one editor environment (drawing, camera, top or side
// view) at a time. It owns the canvas widget the environment's canvas view draws into, the drawing canvas and
// the picking canvas made by the rendering framework, and two scroll bars that follow the view's position
// and zoom. Mouse, tablet and key events of the canvas widget go to the shown view, which filters them.

#include "CCanvasView.h"

#include <QMainWindow>

#include <memory>

class QScrollBar;
class QWheelEvent;
class VS_Canvas;
class ZVSCanvasImplementation;
class ZVSEditorEnvironment;

class CScrollDrawView : public QMainWindow, public CCanvasListener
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

    // Which canvas widget new windows get: true for OpenGL.
    static bool s_useOpenGL;
    // Whether the platform makes OpenGL contexts at all (a display without OpenGL, or the offscreen
    // platform, makes none, and an OpenGL widget there brings the program down when it is first shown).
    // Asked once; needs the application object.
    static bool OpenGLAvailable();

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
    void switchToDrawing();
    void switchToCamera();
    void switchToSide();
    void switchToTop();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void Build(bool openGL);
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
};
