#include "CCanvasView.h"

#include "ZVSAppRenderInterface.h"

#include "CAnimationSetObj.h"
#include "CAutoLightTableControl.h"
#include "CCanvas.h"
#include "CCanvasOverlayWindow.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "CGraphicOpsRend.h"
#include "CGridControl.h"
#include "COnionSkinControl.h"
#include "CScrollDrawView.h"
#include "DT_DrawingToolManager.h"
#include "DT_ToolManager.h"
#include "GR_GraphicOpsCanvas.h"
#include "GR_Point2d.h"
#include "GR_QueuedCanvasOperationManager.h"
#include "GUT_CmdUI.h"
#include "GUT_ViewsInUse.h"
#include "PL_Keyboard.h"
#include "PR_Preferences.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_Dialog.h"
#include "UT_Rect.h"
#include "UT_String.h"
#include "VL_View.h"
#include "VS_Canvas.h"
#include "VS_RGBA.h"
#include "ZVSAppCommandInterface.h"
#include "ZVSEditorEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QResizeEvent>
#include <QTabletEvent>
#include <QWidget>

#include <cmath>
#include <optional>

namespace
{
// The space bar held over any canvas.
bool s_isSpacePressed = false;
// The pointer last seen in proximity; one pen is near the tablet at a time, whichever view it is over.
int s_currPointerType = 0;
int s_currTabletDevice = 0;
qint64 s_tabletUniqueId = 0;
bool s_usingTabletMouse = false;
// A double click this far (in pixels) from the press that started it is a new press.
double const kDoubleClickDistance = 10.0;
// Reserved stroke samples.
std::size_t const kReservedSamples = 50;

// The canvas's window: a repaint request on the canvas widget.
class WidgetCanvasWindow : public CCanvasWindow
{
public:
    explicit WidgetCanvasWindow(QWidget* widget) : m_widget(widget) {}
    void Invalidate() const override
    {
        if (m_widget)
            m_widget->update();
    }

private:
    QPointer<QWidget> m_widget;
};

bool TabletIgnored()
{
    PR_Preferences const* const prefs = PR_Preferences::GetInstance();
    return prefs && prefs->m_tabletIgnored;
}

UT_Point PointOf(QMouseEvent const& event)
{
    QPoint const p = event.position().toPoint();
    return UT_Point(p.x(), p.y());
}

// Every sample of a stroke must reach the tools: high-frequency events are not merged while a stroke runs.
class EventCompression
{
public:
    static void StrokeStarted()
    {
        if (s_active)
            return;
        s_active = true;
        s_saved = QCoreApplication::testAttribute(Qt::AA_CompressHighFrequencyEvents);
        QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
        QCoreApplication::setAttribute(Qt::AA_CompressTabletEvents, false);
    }
    static void StrokeEnded()
    {
        if (!s_active)
            return;
        s_active = false;
        QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, s_saved);
    }

private:
    static inline bool s_active = false;
    static inline bool s_saved = true;
};
} // namespace

CCanvasView::CCanvasView(CAnimationSetObj* project, bool sceneBackgroundAllowed, char const* name)
    : m_canvas(std::make_unique<CCanvas>()), m_ops(std::make_unique<CGraphicOps>()), m_project(project),
      m_sceneBackgroundAllowed(sceneBackgroundAllowed)
{
    setObjectName(QString::fromUtf8(name));
    m_points.reserve(kReservedSamples);
    m_pressures.reserve(kReservedSamples);
    if (m_project && m_project->GetDopeSheetNotifProxy())
        m_project->GetDopeSheetNotifProxy()->AddObserver(this);
    AS_GlobalCellIteratorObservable.AddObserver(this);
    GUT_PasteRedirector::GetInstance()->RegisterPaster(this);
}

CCanvasView::~CCanvasView()
{
    GUT_PasteRedirector::GetInstance()->UnregisterPaster(this);
    CM_GlobalColorEditorObservable::GetInstance().RemoveObserver(this);
    delete m_overlay.data();
    m_gridControl.reset();
    m_onionSkinControl.reset();
    m_autoLightTableControl.reset();
    m_canvas.reset();
    m_ops.reset();
    if (m_project && m_project->GetDopeSheetNotifProxy())
        m_project->GetDopeSheetNotifProxy()->RemoveObserver(this);
    AS_GlobalCellIteratorObservable.RemoveObserver(this);
}

void CCanvasView::SetEnvironment(ZVSEditorEnvironment* environment)
{
    m_environment = environment;
    if (VS_GraphicOpsRend* const part = VS_GetRendPart(*m_ops))
        part->SetView(environment ? environment->GetViewParameters() : nullptr);
}

void CCanvasView::OnInitialUpdate()
{
    CM_GlobalColorEditorObservable::GetInstance().AddObserver(this);
    if (QWidget* const widget = GetWidget())
        m_canvas->SetWindow(std::make_shared<WidgetCanvasWindow>(widget), GetVisualCanvas());
    UpdateCanvasBackgroundColor();
}

void CCanvasView::OnDisconnect()
{
    delete m_overlay.data();
    m_overlay = nullptr;
    m_temporaryOverlay = false;
    m_overlayRequested = false;
    if (CGraphicOpsRend* const part = GR_GetRendPart(*m_ops))
        part->SetVisualCanvas(nullptr);
    CM_GlobalColorEditorObservable::GetInstance().RemoveObserver(this);
    m_canvas->SetWindow(nullptr, nullptr);
}

PL_Window CCanvasView::GetWindow()
{
    return PL_Window(GetWidget());
}

CCanvas* CCanvasView::GetCanvas()
{
    return m_canvas.get();
}

CGraphicOps& CCanvasView::GetGrOps()
{
    if (!m_ops->GetPaletteList())
        if (CDopeSheetObj* const scene = AS_GlobalCellIteratorObservable.GetDopeSheet())
            m_ops->AttachPalettes(scene->GetPalList(), scene->GetDopeSheetId());
    return *m_ops;
}

VL_View* CCanvasView::GetViewParameters()
{
    return m_environment ? m_environment->GetViewParameters() : nullptr;
}

QWidget* CCanvasView::GetWidget() const
{
    CScrollDrawView* const window = m_environment ? m_environment->GetCurrentWindow() : nullptr;
    return window ? window->GetCanvasWidget() : nullptr;
}

VS_Canvas* CCanvasView::GetVisualCanvas() const
{
    CScrollDrawView* const window = m_environment ? m_environment->GetCurrentWindow() : nullptr;
    return window ? window->GetVisualCanvas() : nullptr;
}

VS_Canvas* CCanvasView::GetVisualPickingCanvas()
{
    CScrollDrawView* const window = m_environment ? m_environment->GetCurrentWindow() : nullptr;
    return window ? window->GetVisualPickingCanvas() : nullptr;
}

void CCanvasView::SetupVisualCanvas()
{
    if (VS_Canvas* const canvas = GetVisualCanvas())
    {
        canvas->SetDepthMode(false, true);
        canvas->SetModelMatrix(VS_Matrix::CreateIdentity());
    }
}

void CCanvasView::InvalidateCanvas()
{
    // Whatever asked for the repaint may have changed the artwork without a drawing change telling it.
    if (CCanvas* const canvas = GetCanvas())
        canvas->InvalidateBackdrop();
    RepaintKeepingBackdrop();
}

void CCanvasView::RepaintKeepingBackdrop()
{
    if (m_overlay)
        m_overlay->Clear();
    if (CScrollDrawView* const window = m_environment ? m_environment->GetCurrentWindow() : nullptr)
        window->Update();
}

void CCanvasView::OnUpdateColorEditor(CM_ColorUpdateData const&)
{
    InvalidateCanvas();
}

double CCanvasView::GetTargetAspectRatio() const
{
    return 1.0;
}

void CCanvasView::HandlePaintEvent()
{
    // Without an editor window there is nothing to paint into.
    if (!GetWidget())
        return;
    SetWindowScale();
    OnDraw();
    m_painted = true;
}

void CCanvasView::OnDraw()
{
    CGraphicOps& ops = GetGrOps();
    GR_GraphicOpsCanvas const binding(ops, GetVisualCanvas());
    m_canvas->InvalidateBuffers();
    Draw(ops);
    GR_QueuedCanvasOperationManager* const queue = GR_QueuedCanvasOperationManager::GetInstance();
    if (!queue->IsEmpty())
        queue->PostProcessing();
}

void CCanvasView::SetWindowScale()
{
    QWidget* const widget = GetWidget();
    if (!widget)
        return;
    QRect const rect = widget->rect();
    int const x1 = rect.left();
    int const y1 = rect.top();
    int const width = rect.right() - x1 + 1;
    int const height = rect.bottom() - y1 + 1;
    if (width <= 0 || height <= 0)
        return;
    m_canvas->SetViewport(0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    m_ops->SetWindowCoord(UT_Rect(x1, y1, x1 + width, y1 + height));
    if (VL_View* const view = GetViewParameters())
    {
        view->FitCameraFrame(static_cast<double>(width) / static_cast<double>(height),
                             GetTargetAspectRatio());
    }
    NotifyListenersOfZoomChanged();
}

DT_OverlayWindow* CCanvasView::CreateTemporaryOverlayWindow()
{
    if (!m_overlay && GetWidget())
        m_overlay = new CCanvasOverlayWindow(GetWidget());
    m_temporaryOverlay = true;
    return m_overlay.data();
}

DT_OverlayWindow* CCanvasView::CreateOverlayWindow()
{
    if (!m_overlay && GetWidget())
        m_overlay = new CCanvasOverlayWindow(GetWidget());
    m_overlayRequested = true;
    return m_overlay.data();
}

DT_OverlayWindow* CCanvasView::GetOverlayWindow()
{
    return m_overlay.data();
}

void CCanvasView::ReleaseOverlayWindow()
{
    m_overlayRequested = false;
    if (!m_temporaryOverlay)
    {
        delete m_overlay.data();
        m_overlay = nullptr;
    }
}

void CCanvasView::EndOfRelease()
{
    m_temporaryOverlay = false;
    if (!m_overlayRequested)
    {
        delete m_overlay.data();
        m_overlay = nullptr;
    }
}

void CCanvasView::AddListener(CCanvasListener* listener)
{
    m_listeners.push_back(listener);
}

void CCanvasView::RemoveListener(CCanvasListener* listener)
{
    auto const found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found != m_listeners.end())
        m_listeners.erase(found);
}

void CCanvasView::NotifyListenersOfZoomChanged()
{
    // A listener may remove itself while it is told.
    std::vector<CCanvasListener*> const listeners = m_listeners;
    for (CCanvasListener* listener : listeners)
        listener->OnZoomChanged();
}

void CCanvasView::Repaint()
{
    QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    QApplication::restoreOverrideCursor();
}

void CCanvasView::UpdateCanvasBackgroundColor()
{
    VS_Canvas* const canvas = GetVisualCanvas();
    VL_View* const view = GetViewParameters();
    if (!canvas || !view)
        return;
    PR_Preferences const* const prefs = PR_Preferences::GetInstance();
    bool const sceneInCamera = prefs ? prefs->m_useSceneBGColorInSV : false;
    bool const sceneInDrawing = prefs ? prefs->m_useSceneBGColor : true;
    int const type = view->GetViewType();
    CDopeSheetObj* const scene = m_project ? m_project->GetCurrentDopeSheet() : nullptr;
    // The scene's colour goes with the preference off: the preference asks for the view's own colour.
    bool const useScene = m_sceneBackgroundAllowed && scene &&
                          ((type == VL_ViewType::eCameraView && !sceneInCamera) ||
                           (type == VL_ViewType::eDrawingView && !sceneInDrawing));
    canvas->SetBackground(useScene ? scene->GetBackgroundColor() : VS_RGBA(view->GetBackgroundColor()));
}

void CCanvasView::InitGridControl()
{
    m_gridControl = std::make_unique<CGridControl>();
    m_gridControl->SetWorldSize(static_cast<int>(UT_COORDINATE_WORLD_SIZE));
}

void CCanvasView::InitOnionSkinControl()
{
    m_onionSkinControl = std::make_unique<COnionSkinControl>();
}

void CCanvasView::InitAutoLightTableControl()
{
    m_autoLightTableControl = std::make_unique<CAutoLightTableControl>();
}

bool CCanvasView::ViewNavigationDisabled()
{
    return UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::NoViewNavigationCommands);
}

bool CCanvasView::RotationAllowed() const
{
    if (!m_environment)
        return false;
    QString const& name = m_environment->GetName();
    return name == ZVSEditorEnvironment::DrawingViewName() || name == ZVSEditorEnvironment::CameraViewName();
}

void CCanvasView::ViewChanged()
{
    InvalidateCanvas();
    NotifyListenersOfZoomChanged();
}

void CCanvasView::OnResetCanvasZoom()
{
    if (VL_View* const view = GetViewParameters())
        view->ResetZoom();
    ViewChanged();
}

void CCanvasView::OnCanvasZoomIn()
{
    if (ViewNavigationDisabled())
        return;
    if (VL_View* const view = GetViewParameters())
        view->ZoomIn();
    ViewChanged();
}

void CCanvasView::OnCanvasZoomOut()
{
    if (ViewNavigationDisabled())
        return;
    if (VL_View* const view = GetViewParameters())
        view->ZoomOut();
    ViewChanged();
}

void CCanvasView::OnCanvasRotateClockwise()
{
    if (ViewNavigationDisabled() || !RotationAllowed())
        return;
    if (VL_View* const view = GetViewParameters())
        view->SetRotation(view->GetRotation() - 30.0);
    ViewChanged();
}

void CCanvasView::OnCanvasRotateCounterClockwise()
{
    if (ViewNavigationDisabled() || !RotationAllowed())
        return;
    if (VL_View* const view = GetViewParameters())
        view->SetRotation(view->GetRotation() + 30.0);
    ViewChanged();
}

void CCanvasView::OnResetCanvasRotation()
{
    if (VL_View* const view = GetViewParameters())
        view->SetRotation(0.0);
    ViewChanged();
}

void CCanvasView::OnResetCanvasCenter()
{
    if (VL_View* const view = GetViewParameters())
        view->SetViewOffset(0.0, 0.0);
    ViewChanged();
}

void CCanvasView::OnResetCanvasTransform()
{
    if (VL_View* const view = GetViewParameters())
    {
        view->ResetViewPosition();
        view->ResetZoom();
        view->SetRotation(0.0);
    }
    ViewChanged();
}

void CCanvasView::OnSceneSwitchviews()
{
    VL_View* const view = GetViewParameters();
    if (!view || !view->HasOtherViewPoint())
        return;
    view->SwitchViews();
    ViewChanged();
}

void CCanvasView::OnUpdateSceneSwitchviews(GUT_CmdUI* ui)
{
    // Both view points are the same until the user pans, zooms or turns the view: a switch would change
    // nothing, so the command is greyed (its What's This says so).
    if (ui)
    {
        VL_View const* const view = GetViewParameters();
        ui->SetEnabled(view && view->HasOtherViewPoint());
    }
}

void CCanvasView::OnCenterOnMouse()
{
    if (ViewNavigationDisabled())
        return;
    VL_View* const view = GetViewParameters();
    PL_Window const window = GetWindow();
    if (!view || !window.GetQWidget())
        return;
    UT_Rect rect;
    window.GetClientRect(rect);
    UT_Point const mouse = window.GetMouseLocation();
    if (mouse.x < rect.left || mouse.x > rect.right || mouse.y < rect.top || mouse.y > rect.bottom)
    {
        // From the menu, or with the pointer elsewhere, there is no point to centre on: the user is told how.
        if (ZVSAppRenderInterface* const application = ZVSAppRenderInterface::_instance)
            application->ShowStatusHint(QCoreApplication::translate(
                "CCanvasView",
                "Centre on Mouse centres the view on the pointer: press its key with the pointer "
                "over the view."));
        return;
    }
    CGraphicOps& ops = GetGrOps();
    view->SetupGraphicOps(ops, 0);
    GR_Point2d normalised;
    ops.DeviceToUnzoomedNormalizedDevice(GR_Point2d(mouse.x, mouse.y), normalised);
    view->SetViewOffset(-normalised.x, -normalised.y);
    view->SetupGraphicOps(ops, 0);
    ViewChanged();
}

bool CCanvasView::IsSpacePressed()
{
    return s_isSpacePressed;
}

bool CCanvasView::handleTabletProximityEvent(QTabletEvent const& event)
{
    bool const entering = event.type() == QEvent::TabletEnterProximity;
    if (!entering && event.type() != QEvent::TabletLeaveProximity)
        return false;
    s_tabletUniqueId = event.pointingDevice() ? event.pointingDevice()->uniqueId().numericId() : 0;
    s_currPointerType = PointerTypeNumber(event);
    s_currTabletDevice = DeviceTypeNumber(event);
    bool const penOrEraser = s_currPointerType == 1 || s_currPointerType == 3;
    s_usingTabletMouse = !penOrEraser || s_currTabletDevice == 1;
    if (penOrEraser)
        if (DT_ToolManager* const manager = GetToolManager())
            manager->HandlerProximity(
                entering ? DT_ToolManager::eInProximity : DT_ToolManager::eOutOfProximity,
                s_currPointerType == 3 ? DT_ToolManager::eEraser : DT_ToolManager::ePen);
    return true;
}

int CCanvasView::CurrentPointerType()
{
    return s_currPointerType;
}

int CCanvasView::CurrentTabletDevice()
{
    return s_currTabletDevice;
}

qint64 CCanvasView::CurrentTabletUniqueId()
{
    return s_tabletUniqueId;
}

bool CCanvasView::UsingTabletMouse()
{
    return s_usingTabletMouse;
}

int CCanvasView::PointerTypeNumber(QTabletEvent const& event)
{
    switch (event.pointerType())
    {
    case QPointingDevice::PointerType::Pen:
        return 1;
    case QPointingDevice::PointerType::Cursor:
        return 2;
    case QPointingDevice::PointerType::Eraser:
        return 3;
    default:
        return 0;
    }
}

int CCanvasView::DeviceTypeNumber(QTabletEvent const& event)
{
    switch (event.deviceType())
    {
    case QInputDevice::DeviceType::Puck:
        return 1;
    case QInputDevice::DeviceType::Stylus:
        return 2;
    case QInputDevice::DeviceType::Airbrush:
        return 3;
    default:
        return 0;
    }
}

bool CCanvasView::SendToolMessage(int kind, int flags, UT_Point const* points, float* pressures, int count)
{
    DT_ToolManager* const manager = GetToolManager();
    if (!manager)
        return false;
    return manager->HandleToolMessage(static_cast<DT_ToolManager::DrawingViewToolMessage>(kind),
                                      PL_Keyboard::Flags(flags), points, pressures, count, GetWindow());
}

void CCanvasView::ClearStroke()
{
    m_points.clear();
    m_pressures.clear();
}

bool CCanvasView::eventFilter(QObject* watched, QEvent* event)
{
    try
    {
        // Mouse and tablet events carry the keys held when they happened: what handles them reads those, not
        // the display (a round trip to it on every event), and events that need no keys read none.
        std::optional<PL_Keyboard::OneReading> reading;
        switch (event->type())
        {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
            reading.emplace(static_cast<QInputEvent*>(event)->modifiers());
            break;
        default:
            break;
        }
        auto const keys = [] { return PL_Keyboard::Flags(true); };
        switch (event->type())
        {
        case QEvent::MouseButtonPress:
        {
            GUT_ViewsInUse::MarkUsed(this);
            focusInEvent(nullptr);
            // Control-click (Meta alone) opens the context menu instead of pressing.
            if (keys().GetBits() == PL_Keyboard::Flags::kControl && !s_isSpacePressed)
                return true;
            mousePressEvent(static_cast<QMouseEvent*>(event));
            return true;
        }
        case QEvent::MouseButtonRelease:
            mouseReleaseEvent(static_cast<QMouseEvent*>(event));
            EndOfRelease();
            if (QWidget* const widget = GetWidget())
                widget->setFocus(Qt::MouseFocusReason);
            return true;
        case QEvent::MouseButtonDblClick:
        {
            auto* const mouse = static_cast<QMouseEvent*>(event);
            UT_Point const p = PointOf(*mouse);
            double const dx = p.x - m_lastPress.x;
            double const dy = p.y - m_lastPress.y;
            if (std::sqrt(dx * dx + dy * dy) > kDoubleClickDistance)
                mousePressEvent(mouse);
            else
                mouseDoubleClickEvent(mouse);
            mouseMoveEvent(mouse);
            return true;
        }
        case QEvent::MouseMove:
            mouseMoveEvent(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space)
                s_isSpacePressed = true;
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        case QEvent::KeyRelease:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space)
                s_isSpacePressed = false;
            keyReleaseEvent(static_cast<QKeyEvent*>(event));
            return true;
        case QEvent::FocusIn:
            GUT_ViewsInUse::MarkUsed(this);
            focusInEvent(static_cast<QFocusEvent*>(event));
            return false;
        case QEvent::Enter:
            GUT_ViewsInUse::PointerEntered(this);
            enterEvent(event);
            return true;
        case QEvent::Leave:
            GUT_ViewsInUse::PointerLeft(this);
            leaveEvent(event);
            return true;
        case QEvent::Resize:
            resizeEvent(static_cast<QResizeEvent*>(event));
            return false;
        case QEvent::ShortcutOverride:
        {
            DT_DrawingToolManager* const tools =
                m_environment ? m_environment->GetDrawingToolManager() : nullptr;
            if (tools && tools->isGrabbingKeyBoard())
                event->accept();
            return true;
        }
        case QEvent::ContextMenu:
        {
            PL_Keyboard::Flags const held = keys();
            if (!held.IsCommandPressed() && !held.IsAlternatePressed() && !s_isSpacePressed)
                contextMenuEvent(static_cast<QContextMenuEvent*>(event));
            return true;
        }
        case QEvent::TabletPress:
        {
            if (QApplication::activeModalWidget())
                return false;
            auto* const tablet = static_cast<QTabletEvent*>(event);
            if (keys().IsControlPressed() && !keys().IsCommandPressed() && !keys().IsAlternatePressed() &&
                !s_isSpacePressed)
            {
                QContextMenuEvent menu(QContextMenuEvent::Mouse, tablet->position().toPoint(),
                                       tablet->globalPosition().toPoint());
                contextMenuEvent(&menu);
                return true;
            }
            if (TabletIgnored())
                return QObject::eventFilter(watched, event);
            tabletEvent(tablet);
            return false;
        }
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
            if (TabletIgnored())
                return QObject::eventFilter(watched, event);
            tabletEvent(static_cast<QTabletEvent*>(event));
            return false;
        default:
            return QObject::eventFilter(watched, event);
        }
    }
    catch (std::exception const& error)
    {
        // Nothing may leave an event handler; the event is dropped.
        qWarning("Canvas input dropped: %s", error.what());
        return true;
    }
}

void CCanvasView::mousePressEvent(QMouseEvent* event)
{
    // The tools and the cursor read the held keys as the event reports them, not from the display.
    PL_Keyboard::OneReading const reading(event->modifiers());
    if (!m_painted)
        return;
    UT_Point const point = PointOf(*event);
    m_lastPress = point;
    Qt::KeyboardModifiers const modifiers = event->modifiers();
    if (event->button() == Qt::RightButton &&
        (modifiers == Qt::NoModifier || modifiers == Qt::MetaModifier) && !s_isSpacePressed)
        return;
    if (m_buttonDown)
        return;
    int const flags = static_cast<int>(modifiers) | static_cast<int>(event->button());
    bool handled = false;
    EventCompression::StrokeStarted();
    if (m_tabletStroke && !m_points.empty())
    {
        handled = SendToolMessage(DT_ToolManager::eButtonDown, flags, m_points.data(), m_pressures.data(), 1);
        if (m_points.size() > 1)
            handled = SendToolMessage(DT_ToolManager::eMove, flags, m_points.data() + 1,
                                      m_pressures.data() + 1, static_cast<int>(m_points.size() - 1));
        ClearStroke();
    }
    else
    {
        float pressure = 1.0f;
        handled = SendToolMessage(DT_ToolManager::eButtonDown, flags, &point, &pressure, 1);
    }
    if (handled)
        if (DT_ToolManager* const manager = GetToolManager())
            manager->SetCurrentCursor(point);
    m_buttonDown = true;
    NotifyListenersOfZoomChanged();
}

void CCanvasView::mouseMoveEvent(QMouseEvent* event)
{
    PL_Keyboard::OneReading const reading(event->modifiers());
    if (!m_painted)
        return;
    UT_Point const point = PointOf(*event);
    if (event->spontaneous())
    {
        m_lastMouse = point;
        // While tablet samples come in, the move is delivered from a posted copy: samples that arrive before
        // it comes back are delivered with it in one message.
        if (m_tabletStroke && !m_movePosted)
        {
            if (QWidget* const widget = GetWidget())
            {
                QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseMove, event->position(),
                                                                    event->globalPosition(), event->button(),
                                                                    event->buttons(), event->modifiers()));
                m_movePosted = true;
            }
        }
    }
    else
    {
        m_movePosted = false;
    }
    int const flags = static_cast<int>(event->buttons()) | static_cast<int>(event->modifiers()) |
                      static_cast<int>(event->button());
    DT_ToolManager* const manager = GetToolManager();
    PL_Window window = GetWindow();
    bool sent = false;
    bool handled = false;
    if (m_tabletStroke)
    {
        if (m_points.empty())
        {
            if (manager)
                manager->OnCursorMove(m_lastMouse, window);
            NotifyListenersOfZoomChanged();
            return;
        }
        if (m_buttonDown && !m_movePosted)
        {
            handled = SendToolMessage(DT_ToolManager::eMove, flags, m_points.data(), m_pressures.data(),
                                      static_cast<int>(m_points.size()));
            sent = true;
            ClearStroke();
        }
    }
    else if (m_buttonDown)
    {
        float pressure = 1.0f;
        handled = SendToolMessage(DT_ToolManager::eMove, flags, &m_lastMouse, &pressure, 1);
        sent = true;
    }
    if ((!sent || !handled) && manager)
    {
        manager->OnCursorMove(m_lastMouse, window);
        manager->SetCurrentCursor(m_lastMouse);
    }
    NotifyListenersOfZoomChanged();
}

void CCanvasView::mouseReleaseEvent(QMouseEvent* event)
{
    PL_Keyboard::OneReading const reading(event->modifiers());
    if (!m_painted || (!m_buttonDown && !m_tabletStroke))
        return;
    UT_Point const point = PointOf(*event);
    int const flags = static_cast<int>(event->buttons()) | static_cast<int>(event->modifiers()) |
                      static_cast<int>(event->button());
    // Samples still waiting for their posted move belong to the stroke: they go before the release.
    if (m_buttonDown && !m_points.empty())
        SendToolMessage(DT_ToolManager::eMove, flags, m_points.data(), m_pressures.data(),
                        static_cast<int>(m_points.size()));
    float pressure = 0.0f;
    if (SendToolMessage(DT_ToolManager::eButtonUp, flags, &point, &pressure, 1))
        if (DT_ToolManager* const manager = GetToolManager())
            manager->SetCurrentCursor(point);
    m_tabletStroke = false;
    m_buttonDown = false;
    ClearStroke();
    EventCompression::StrokeEnded();
}

void CCanvasView::mouseDoubleClickEvent(QMouseEvent* event)
{
    PL_Keyboard::OneReading const reading(event->modifiers());
    if (!m_painted)
        return;
    UT_Point const point = PointOf(*event);
    int const flags = static_cast<int>(event->buttons()) | static_cast<int>(event->modifiers()) |
                      static_cast<int>(event->button());
    float pressure = 1.0f;
    if (SendToolMessage(DT_ToolManager::eDoubleClick, flags, &point, &pressure, 1))
        if (DT_ToolManager* const manager = GetToolManager())
            manager->SetCurrentCursor(point);
    NotifyListenersOfZoomChanged();
}

void CCanvasView::contextMenuEvent(QContextMenuEvent*) {}

void CCanvasView::tabletEvent(QTabletEvent* event)
{
    if (!m_painted)
        return;
    int const pointer = PointerTypeNumber(*event);
    if (pointer != 1 && pointer != 3)
        return;
    if (DT_ToolManager* const manager = GetToolManager())
    {
        if (pointer == 3)
            manager->HandlerProximity(DT_ToolManager::eInProximity, DT_ToolManager::eEraser);
        else
            manager->HandlerProximity(DT_ToolManager::eOutOfProximity, DT_ToolManager::ePen);
    }
    QWidget* const widget = GetWidget();
    if (!widget)
        return;
    QPoint const global = event->globalPosition().toPoint();
    QPoint const local = widget->mapFromGlobal(global);
    UT_Point const point(local.x(), local.y());
    float const pressure = static_cast<float>(event->pressure());
    bool const sameAsLast = !m_points.empty() && m_points.back() == point && m_pressures.back() == pressure;
    if (!m_tabletStroke)
    {
        ClearStroke();
        if (event->type() != QEvent::TabletPress)
            return;
        m_points.push_back(point);
        m_pressures.push_back(pressure);
        m_tabletStroke = true;
        return;
    }
    if (event->type() != QEvent::TabletMove || pressure == 0.0f || sameAsLast)
        return;
    m_points.push_back(point);
    m_pressures.push_back(pressure);
}

void CCanvasView::keyPressEvent(QKeyEvent* event)
{
    if (!m_painted)
        return;
    DT_ToolManager* const manager = GetToolManager();
    if (!manager)
        return;
    manager->OnKeyDown(PL_Keyboard::Key(event->key()), event->isAutoRepeat(), UT_String(event->text()));
    manager->SetCurrentCursor(m_lastMouse);
}

void CCanvasView::keyReleaseEvent(QKeyEvent* event)
{
    if (!m_painted || event->isAutoRepeat())
        return;
    DT_ToolManager* const manager = GetToolManager();
    if (!manager)
        return;
    manager->OnKeyUp(PL_Keyboard::Key(event->key()));
    manager->SetCurrentCursor(m_lastMouse);
}

void CCanvasView::focusInEvent(QFocusEvent*)
{
    if (DT_DrawingToolManager* const tools = m_environment ? m_environment->GetDrawingToolManager() : nullptr)
        tools->SetDrawingView(this);
}

void CCanvasView::enterEvent(QEvent*) {}

void CCanvasView::leaveEvent(QEvent*)
{
    Repaint();
}

void CCanvasView::resizeEvent(QResizeEvent* event)
{
    if (VS_Canvas* const picking = GetVisualPickingCanvas())
        picking->Create(static_cast<unsigned>(event->size().width()),
                        static_cast<unsigned>(event->size().height()), 32);
    SetWindowScale();
}

// --- Edit commands. ---

void CCanvasView::cut()
{
    if (DT_ToolManager* const manager = GetEditToolManager())
        manager->cut();
}

void CCanvasView::updateCut(GUT_CmdUI* ui)
{
    if (DT_ToolManager* const manager = GetEditToolManager())
        manager->updateCut(ui);
    else if (ui)
        ui->SetEnabled(false);
}

void CCanvasView::copy()
{
    if (DT_ToolManager* const manager = GetEditToolManager())
        manager->copy();
}

void CCanvasView::updateCopy(GUT_CmdUI* ui)
{
    if (DT_ToolManager* const manager = GetEditToolManager())
        manager->updateCopy(ui);
    else if (ui)
        ui->SetEnabled(false);
}

void CCanvasView::paste()
{
    GUT_PasteRedirector::GetInstance()->paste();
}

void CCanvasView::updatePaste(GUT_CmdUI* ui)
{
    GUT_PasteRedirector::GetInstance()->updatePaste(ui);
}

namespace
{
// The application's paste-special dialog for the clipboard's content; null while there is none.
std::unique_ptr<UT_Dialog> PasteSpecialDialog()
{
    ZVSAppCommandInterface* const app = ZVSAppCommandInterface::_instance;
    bool const splinePoint =
        QApplication::clipboard() && QApplication::clipboard()->mimeData() &&
        QApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("Zorvane Studio Spline Point"));
    return app ? app->CreatePasteSpecialDialog(splinePoint) : nullptr;
}
} // namespace

void CCanvasView::OnEditPasteSpecial()
{
    DT_ToolManager* const manager = GetEditToolManager();
    if (!manager)
        return;
    if (std::unique_ptr<UT_Dialog> const dialog = PasteSpecialDialog())
        manager->OnEditPasteSpecial(dialog.get());
}

void CCanvasView::OnUpdateEditPasteSpecial(GUT_CmdUI* ui)
{
    if (DT_ToolManager* const manager = GetEditToolManager())
        manager->OnUpdateEditPasteSpecial(ui);
    else if (ui)
        ui->SetEnabled(false);
}

void CCanvasView::OnClear()
{
    if (DT_ToolManager* const manager = GetEditToolManager())
        manager->OnClear();
}

void CCanvasView::OnUpdateClear(GUT_CmdUI* ui)
{
    if (DT_ToolManager* const manager = GetEditToolManager())
        manager->OnUpdateClear(ui);
    else if (ui)
        ui->SetEnabled(false);
}

void CCanvasView::selectAll()
{
    if (DT_ToolManager* const manager = GetEditToolManager())
        manager->selectAll();
}

void CCanvasView::updateSelectAll(GUT_CmdUI* ui)
{
    if (DT_ToolManager* const manager = GetEditToolManager())
        manager->updateSelectAll(ui);
    else if (ui)
        ui->SetEnabled(false);
}

void CCanvasView::deselect()
{
    if (DT_ToolManager* const manager = GetEditToolManager())
        manager->deselect();
}

void CCanvasView::updateDeselect(GUT_CmdUI* ui)
{
    if (DT_ToolManager* const manager = GetEditToolManager())
        manager->updateDeselect(ui);
    else if (ui)
        ui->SetEnabled(false);
}

bool CCanvasView::updatePasteStrategy(GUT_CmdUI* ui)
{
    DT_ToolManager* const manager = GetEditToolManager();
    if (!manager)
    {
        if (ui)
            ui->SetEnabled(false);
        return false;
    }
    manager->updatePaste(ui);
    return ui && ui->m_enabled;
}

void CCanvasView::pasteStrategy()
{
    if (DT_ToolManager* const manager = GetEditToolManager())
        manager->paste();
}

// --- Grid commands. ---

namespace
{
void Disable(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(false);
}
} // namespace

void CCanvasView::OnShowHideGrid()
{
    if (m_gridControl)
        m_gridControl->OnShowHideGrid();
}

void CCanvasView::OnUpdateShowHideGrid(GUT_CmdUI* ui)
{
    m_gridControl ? m_gridControl->OnUpdateShowHideGrid(ui) : Disable(ui);
}

void CCanvasView::OnShowHideGridMenu()
{
    if (m_gridControl)
        m_gridControl->OnShowHideGrid();
}

void CCanvasView::OnUpdateShowHideGridMenu(GUT_CmdUI* ui)
{
    m_gridControl ? m_gridControl->OnUpdateShowHideGridMenu(ui) : Disable(ui);
}

void CCanvasView::OnNormalGrid()
{
    if (m_gridControl)
        m_gridControl->OnNormalGrid();
}

void CCanvasView::OnUpdateNormalGrid(GUT_CmdUI* ui)
{
    m_gridControl ? m_gridControl->OnUpdateNormalGrid(ui) : Disable(ui);
}

void CCanvasView::On12FieldGrid()
{
    if (m_gridControl)
        m_gridControl->On12FieldGrid();
}

void CCanvasView::OnUpdate12FieldGrid(GUT_CmdUI* ui)
{
    m_gridControl ? m_gridControl->OnUpdate12FieldGrid(ui) : Disable(ui);
}

void CCanvasView::On16FieldGrid()
{
    if (m_gridControl)
        m_gridControl->On16FieldGrid();
}

void CCanvasView::OnUpdate16FieldGrid(GUT_CmdUI* ui)
{
    m_gridControl ? m_gridControl->OnUpdate16FieldGrid(ui) : Disable(ui);
}

void CCanvasView::OnOverlayGrid()
{
    if (m_gridControl)
        m_gridControl->OnOverlayGrid();
}

void CCanvasView::OnUpdateOverlayGrid(GUT_CmdUI* ui)
{
    m_gridControl ? m_gridControl->OnUpdateOverlayGrid(ui) : Disable(ui);
}

void CCanvasView::OnOverlayGridMenu()
{
    if (m_gridControl)
        m_gridControl->OnOverlayGrid();
}

void CCanvasView::OnUpdateOverlayGridMenu(GUT_CmdUI* ui)
{
    m_gridControl ? m_gridControl->OnUpdateOverlayGridMenu(ui) : Disable(ui);
}

void CCanvasView::OnTVSafety()
{
    if (m_gridControl)
        m_gridControl->OnTVSafety();
}

void CCanvasView::OnUpdateTVSafety(GUT_CmdUI* ui)
{
    m_gridControl ? m_gridControl->OnUpdateTVSafety(ui) : Disable(ui);
}

void CCanvasView::OnRatioField()
{
    if (m_gridControl)
        m_gridControl->OnRatioField();
}

void CCanvasView::OnUpdateRatioField(GUT_CmdUI* ui)
{
    m_gridControl ? m_gridControl->OnUpdateRatioField(ui) : Disable(ui);
}
