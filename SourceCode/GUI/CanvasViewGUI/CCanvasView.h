#pragma once
// The common base of the four canvas views of a document (drawing, camera, top and side). A canvas view is
// not a widget: it paints into the canvas widget of the editor window that shows it now, listens to that
// widget's events as its event filter and hands every stroke, click and key to its tool manager. It holds the
// canvas (the ordered canvas objects that make the picture), the graphic context, the stroke state, the
// overlay on which tools draw feedback, and the zoom listeners (the editor window's scroll bars).

#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetNotif.h"
#include "CCanvasViewInterface.h"
#include "CM_GlobalColorEditorObservable.h"
#include "GUT_PasteRedirector.h"
#include "PL_Window.h"
#include "UT_Point.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class CAnimationSetObj;
class CAutoLightTableControl;
class CCanvas;
class CCanvasOverlayWindow;
class CGraphicOps;
class CGridControl;
class COnionSkinControl;
class DT_OverlayWindow;
class DT_ToolManager;
class GUT_CmdUI;
class QContextMenuEvent;
class QEvent;
class QFocusEvent;
class QKeyEvent;
class QMouseEvent;
class QResizeEvent;
class QTabletEvent;
class QWidget;
class ZVSEditorEnvironment;

// Told after every change of zoom, rotation or pan.
class CCanvasListener
{
public:
    virtual ~CCanvasListener() = default;
    virtual void OnZoomChanged() = 0;
};

class CCanvasView : public QObject,
                    public virtual CCanvasViewInterface,
                    public AS_CellIteratorObserverInterface,
                    public CM_ColorEditorObserverInterface,
                    public AS_DopeSheetObserverInterface,
                    public GUT_PasteStrategyInterface
{
    Q_OBJECT

public:
    CCanvasView(CAnimationSetObj* project, bool sceneBackgroundAllowed, char const* name);
    ~CCanvasView() override;

    void SetEnvironment(ZVSEditorEnvironment* environment);
    ZVSEditorEnvironment* GetEnvironment() const { return m_environment; }
    CAnimationSetObj* GetProject() const { return m_project; }

    // Bound by the editor window: after it shows the view, and before it shows another.
    virtual void OnInitialUpdate();
    virtual void OnDisconnect();

    PL_Window GetWindow() override;
    CCanvas* GetCanvas() override;
    VS_Canvas* GetVisualPickingCanvas() override;
    CGraphicOps& GetGrOps() override;
    VL_View* GetViewParameters() override;
    void InvalidateCanvas() override;
    // As InvalidateCanvas, keeping the picture of the artwork the canvas holds: for a change of the drawing
    // told to the canvas (or shown by the drawings' stamp), which the next picture then draws again where it
    // must.
    void RepaintKeepingBackdrop();
    QWidget* GetWidget() const;
    VS_Canvas* GetVisualCanvas() const;
    void SetupVisualCanvas();

    // For the editor window's scroll bars.
    virtual void GetWorldHorizontalMinMaxRange(int& min, int& max) = 0;
    virtual void GetWorldVerticalMinMaxRange(int& min, int& max) = 0;
    virtual void GetCanvasDimension(int& width, int& height) = 0;
    virtual void GetCanvasPosition(int& x, int& y) = 0;
    virtual void SetCanvasPosition(int x, int y) = 0;
    virtual void SetVerticalCanvasPosition(int y) = 0;
    virtual void SetHorizontalCanvasPosition(int x) = 0;
    virtual int GetHorizontalUnitIncrement() = 0;
    virtual int GetVerticalUnitIncrement() = 0;

    void OnUpdateColorEditor(CM_ColorUpdateData const& data) override;

    // The aspect ratio the view frames (1 here).
    virtual double GetTargetAspectRatio() const;
    // The tool manager that receives this view's input now.
    virtual DT_ToolManager* GetToolManager() = 0;
    // The tool manager that receives the Edit menu's commands (cut, copy, paste, clear, select all,
    // deselect): the one that holds the selection the user sees. The one that receives the input unless a
    // view says otherwise.
    virtual DT_ToolManager* GetEditToolManager() { return GetToolManager(); }

    void HandlePaintEvent() override;
    virtual void OnDraw();
    virtual void Draw(CGraphicOps& ops) = 0;
    void SetWindowScale();
    bool IsPainted() const { return m_painted; }

    DT_OverlayWindow* CreateTemporaryOverlayWindow() override;
    DT_OverlayWindow* CreateOverlayWindow() override;
    DT_OverlayWindow* GetOverlayWindow() override;
    void ReleaseOverlayWindow() override;

    void AddListener(CCanvasListener* listener);
    void RemoveListener(CCanvasListener* listener);
    void NotifyListenersOfZoomChanged();

    // Sets the arrow cursor and removes it again, so the cursor of the widget under the mouse is re-applied.
    virtual void Repaint();
    void UpdateCanvasBackgroundColor();

    CGridControl* GetGridControl() const { return m_gridControl.get(); }
    COnionSkinControl* GetOnionSkinControl() const { return m_onionSkinControl.get(); }
    CAutoLightTableControl* GetAutoLightTableControl() const { return m_autoLightTableControl.get(); }

    // The canvas widget's events, turned into the handlers below.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Whether the space bar is held over a canvas; shared by all views.
    static bool IsSpacePressed();

    // A pen, eraser or puck entering or leaving the tablet's proximity (the application's tablet proximity
    // events, handed to the canvas view the application chooses): records the pointer for every view and
    // tells this view's tool manager when it is a pen or an eraser. True when the event was a proximity
    // event.
    bool handleTabletProximityEvent(QTabletEvent const& event);
    // The pointer last seen in proximity: kind (as PointerTypeNumber), device (as DeviceTypeNumber), unique
    // id, and whether it is a puck or tablet mouse rather than a pen or eraser.
    static int CurrentPointerType();
    static int CurrentTabletDevice();
    static qint64 CurrentTabletUniqueId();
    static bool UsingTabletMouse();

    // Qt's pointer kinds as this program numbers them: 0 unknown, 1 pen, 2 cursor (puck), 3 eraser.
    static int PointerTypeNumber(QTabletEvent const& event);
    // Qt's device kinds as this program numbers them: 0 none, 1 puck, 2 stylus, 3 airbrush.
    static int DeviceTypeNumber(QTabletEvent const& event);

public slots:
    virtual void OnResetCanvasZoom();
    virtual void OnCanvasZoomIn();
    virtual void OnCanvasZoomOut();
    virtual void OnCanvasRotateClockwise();
    virtual void OnCanvasRotateCounterClockwise();
    virtual void OnResetCanvasRotation();
    virtual void OnResetCanvasCenter();
    virtual void OnResetCanvasTransform();
    virtual void OnCenterOnMouse();
    virtual void OnSceneSwitchviews();
    // Enabled only when the other view point differs from the current one.
    void OnUpdateSceneSwitchviews(GUT_CmdUI* ui);

    // Edit commands, handed to the tool manager (paste goes through the paste redirector).
    void cut();
    void updateCut(GUT_CmdUI* ui);
    void copy();
    void updateCopy(GUT_CmdUI* ui);
    void paste();
    void updatePaste(GUT_CmdUI* ui);
    void OnEditPasteSpecial();
    void OnUpdateEditPasteSpecial(GUT_CmdUI* ui);
    void OnClear();
    void OnUpdateClear(GUT_CmdUI* ui);
    void selectAll();
    void updateSelectAll(GUT_CmdUI* ui);
    void deselect();
    void updateDeselect(GUT_CmdUI* ui);

    // Grid commands, handed to the grid control; disabled in views without a grid.
    void OnShowHideGrid();
    void OnUpdateShowHideGrid(GUT_CmdUI* ui);
    void OnShowHideGridMenu();
    void OnUpdateShowHideGridMenu(GUT_CmdUI* ui);
    void OnNormalGrid();
    void OnUpdateNormalGrid(GUT_CmdUI* ui);
    void On12FieldGrid();
    void OnUpdate12FieldGrid(GUT_CmdUI* ui);
    void On16FieldGrid();
    void OnUpdate16FieldGrid(GUT_CmdUI* ui);
    void OnOverlayGrid();
    void OnUpdateOverlayGrid(GUT_CmdUI* ui);
    void OnOverlayGridMenu();
    void OnUpdateOverlayGridMenu(GUT_CmdUI* ui);
    void OnTVSafety();
    void OnUpdateTVSafety(GUT_CmdUI* ui);
    void OnRatioField();
    void OnUpdateRatioField(GUT_CmdUI* ui);

public:
    bool updatePasteStrategy(GUT_CmdUI* ui) override;
    void pasteStrategy() override;

protected:
    virtual void mousePressEvent(QMouseEvent* event);
    virtual void mouseReleaseEvent(QMouseEvent* event);
    virtual void mouseDoubleClickEvent(QMouseEvent* event);
    virtual void mouseMoveEvent(QMouseEvent* event);
    virtual void contextMenuEvent(QContextMenuEvent* event);
    virtual void tabletEvent(QTabletEvent* event);
    virtual void keyPressEvent(QKeyEvent* event);
    virtual void keyReleaseEvent(QKeyEvent* event);
    virtual void focusInEvent(QFocusEvent* event);
    virtual void enterEvent(QEvent* event);
    virtual void leaveEvent(QEvent* event);
    virtual void resizeEvent(QResizeEvent* event);

    void InitGridControl();
    void InitOnionSkinControl();
    void InitAutoLightTableControl();

    // One message to the tool manager; false without one.
    bool SendToolMessage(int kind, int flags, UT_Point const* points, float* pressures, int count);
    UT_Point const& GetLastMousePosition() const { return m_lastMouse; }
    bool IsButtonDown() const { return m_buttonDown; }
    // Whether the view commands that move the view are switched off for this product.
    static bool ViewNavigationDisabled();
    // Whether the rotation commands act in this view (drawing and camera views only).
    bool RotationAllowed() const;

private:
    void ViewChanged();
    void EndOfRelease();
    void ClearStroke();

    std::unique_ptr<CCanvas> m_canvas;
    std::unique_ptr<CGraphicOps> m_ops;
    CAnimationSetObj* m_project;
    bool m_buttonDown = false;
    bool m_tabletStroke = false;
    bool m_movePosted = false;
    std::vector<UT_Point> m_points;
    std::vector<float> m_pressures;
    UT_Point m_lastMouse;
    UT_Point m_lastPress;
    bool m_sceneBackgroundAllowed;
    bool m_painted = false;
    std::unique_ptr<CGridControl> m_gridControl;
    std::unique_ptr<COnionSkinControl> m_onionSkinControl;
    std::unique_ptr<CAutoLightTableControl> m_autoLightTableControl;
    ZVSEditorEnvironment* m_environment = nullptr;
    QPointer<CCanvasOverlayWindow> m_overlay;
    bool m_temporaryOverlay = false;
    bool m_overlayRequested = false;
    std::vector<CCanvasListener*> m_listeners;
};
