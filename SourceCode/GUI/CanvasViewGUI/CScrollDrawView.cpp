#include "CScrollDrawView.h"

#include "GUT_ViewsInUse.h"

#include "CCanvas.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DragLevelDescriptor.h"
#include "DT_DrawingToolManager.h"
#include "GUT_CmdUI.h"
#include "GUT_NullTarget.h"
#include "VS_Canvas.h"
#include "VS_CanvasGLQt.h"
#include "VS_Framework.h"
#include "VS_FrameworkGL.h"
#include "VS_PickingCanvas.h"
#include "ZVSCanvasGL.h"
#include "ZVSCanvasImplementation.h"
#include "ZVSEditorEnvironment.h"

#include <QGridLayout>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>

#include <memory>

bool CScrollDrawView::s_useOpenGL = true;

bool CScrollDrawView::OpenGLAvailable()
{
    // The shared context the views' contexts share with answers it: no context is made only to be deleted
    // again, which would cost the driver a context's set-up.
    static bool const available = VS_FrameworkGL::MakeSharedContext();
    return available;
}

bool CScrollDrawView::UseOpenGL()
{
    if (!s_useOpenGL)
        return false;
    if (OpenGLAvailable())
        return true;
    // The OpenGL framework went in at start-up, before anything asked OpenGL: where the platform makes no
    // context it goes out again, so that every window keeps plain widgets as without any framework.
    s_useOpenGL = false;
    if (VS_Framework::m_pInst && dynamic_cast<VS_FrameworkGL*>(VS_Framework::m_pInst))
        VS_Framework::m_pInst = nullptr;
    return false;
}

namespace
{
// The OpenGL canvas widget, painted by the delegate from its paint handler.
class GLCanvas : public ZVSCanvasImplementation
{
public:
    explicit GLCanvas(QWidget* parent) : m_widget(new ZVSCanvasGLWidget(parent, this))
    {
        m_widget->SetPaintHandler([this] { PaintDelegate(); });
    }
    ~GLCanvas() override
    {
        if (m_widget)
            m_widget->ForgetCanvas();
    }
    void createTabletPlugin() override {}
    QWidget* GetWidget() override { return m_widget.data(); }
    void Update() override
    {
        if (m_widget)
            m_widget->update();
    }
    void MakeCurrent() override
    {
        if (m_widget)
            m_widget->makeCurrent();
    }
    void Repaint() override
    {
        if (m_widget)
            m_widget->repaint();
    }
    ZVSCanvasGL* GL() const { return m_widget.data(); }

private:
    QPointer<ZVSCanvasGLWidget> m_widget;
};

} // namespace

CScrollDrawView::CScrollDrawView(QWidget* parent, char const* name) : QMainWindow(parent)
{
    setObjectName(QString::fromUtf8(name));
    Build(UseOpenGL());
    VS_Framework* const framework = VS_Framework::m_pInst;
    if (!framework)
        return;
    m_ownsCanvases = true;
    m_visualCanvas = framework->CreateCanvas();
    if (auto* const gl = dynamic_cast<VS_CanvasGLQt*>(m_visualCanvas))
        if (auto* const canvas = dynamic_cast<GLCanvas*>(m_glCanvas.get()))
            gl->Create(canvas->GL());
    QWidget* const widget = GetCanvasWidget();
    m_pickingCanvas = framework->CreatePickingCanvas(widget->width(), widget->height());
}

CScrollDrawView::CScrollDrawView(QWidget* parent, char const* name, VS_Canvas* visualCanvas,
                                 VS_Canvas* pickingCanvas)
    : QMainWindow(parent), m_visualCanvas(visualCanvas), m_pickingCanvas(pickingCanvas)
{
    setObjectName(QString::fromUtf8(name));
    Build(false);
}

CScrollDrawView::~CScrollDrawView()
{
    SetEditorEnvironment(nullptr);
    if (m_ownsCanvases && VS_Framework::m_pInst)
    {
        VS_Framework::m_pInst->DestroyCanvas(m_visualCanvas);
        VS_Framework::m_pInst->DestroyCanvas(m_pickingCanvas);
    }
}

void CScrollDrawView::Build(bool openGL)
{
    auto* const central = new QWidget(this);
    setCentralWidget(central);
    if (openGL)
    {
        m_glCanvas = std::make_unique<GLCanvas>(central);
        m_canvas = m_glCanvas.get();
    }
    else
    {
        m_canvas = new ZVSCanvasWidget(central);
    }
    m_canvas->createTabletPlugin();
    QWidget* const widget = m_canvas->GetWidget();
    widget->setFocusPolicy(Qt::StrongFocus);
    widget->setAttribute(Qt::WA_NoSystemBackground);
    widget->setMouseTracking(true);

    auto* const grid = new QGridLayout(central);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(widget, 0, 0);
    m_hScroll = new QScrollBar(Qt::Horizontal, central);
    m_hScroll->setObjectName(QStringLiteral("hscrollbar"));
    m_hScroll->setTracking(true);
    m_hScroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    grid->addWidget(m_hScroll, 1, 0);
    m_vScroll = new QScrollBar(Qt::Vertical, central);
    m_vScroll->setObjectName(QStringLiteral("vscrollbar"));
    m_vScroll->setTracking(true);
    m_vScroll->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    grid->addWidget(m_vScroll, 0, 1);
    connect(m_hScroll, &QScrollBar::valueChanged, this, &CScrollDrawView::OnHScroll);
    connect(m_vScroll, &QScrollBar::valueChanged, this, &CScrollDrawView::OnVScroll);

    // Files from the library and from the system; level drags are asked about too, and refused.
    AddSupportedObject(*DD_DragFileDescriptor::s_pObjectType);
    AddSupportedObject(*DD_DragExternalFileDescriptor::s_pObjectType);
    AddSupportedObject(*DD_DragLevelDescriptorList::s_pObjectType);
    ConnectTo(DD_QtComponent(widget));
}

QWidget* CScrollDrawView::GetCanvasWidget() const
{
    return m_canvas ? m_canvas->GetWidget() : nullptr;
}

CCanvasView* CScrollDrawView::View() const
{
    return m_environment ? m_environment->GetCanvasView() : nullptr;
}

void CScrollDrawView::Update()
{
    if (m_canvas)
        m_canvas->Update();
}

void CScrollDrawView::SetEditorEnvironment(ZVSEditorEnvironment* environment)
{
    if (environment == m_environment)
        return;
    QWidget* const widget = GetCanvasWidget();
    if (CCanvasView* const old = View())
    {
        if (widget)
            widget->removeEventFilter(old);
        old->RemoveListener(this);
    }
    m_environment = environment;
    if (!environment)
    {
        if (m_canvas)
            m_canvas->SetDelegate(nullptr);
        GUT_ViewsInUse::Unregister(widget);
        return;
    }
    CCanvasView* const view = environment->GetCanvasView();
    if (view)
    {
        if (widget)
            widget->removeEventFilter(view);
        view->RemoveListener(this);
        view->OnDisconnect();
        view->AddListener(this);
        if (widget)
        {
            widget->installEventFilter(view);
            GUT_ViewsInUse::Register(widget, view);
        }
        m_canvas->SetDelegate(view);
        int min = 0;
        int max = 0;
        view->GetWorldHorizontalMinMaxRange(min, max);
        {
            QSignalBlocker const blocker(m_hScroll);
            m_hScroll->setRange(min, max);
        }
        view->GetWorldVerticalMinMaxRange(min, max);
        {
            QSignalBlocker const blocker(m_vScroll);
            m_vScroll->setRange(min, max);
        }
    }
    environment->SetCurrentWindow(this);
    if (view)
    {
        // The view binds its canvas to this window's widget and drawing canvas.
        view->OnInitialUpdate();
        if (DT_DrawingToolManager* const tools = environment->GetDrawingToolManager())
            tools->SetDrawingView(view);
    }
    giveFocus2ChildWidget();
    Update();
    UpdateScrollBars();
    setWindowTitle(environment->GetName());
}

void CScrollDrawView::UpdateScrollBars()
{
    CCanvasView* const view = View();
    if (!view)
        return;
    int width = 0;
    int height = 0;
    view->GetCanvasDimension(width, height);
    int x = 0;
    int y = 0;
    view->GetCanvasPosition(x, y);
    QSignalBlocker const horizontal(m_hScroll);
    QSignalBlocker const vertical(m_vScroll);
    m_hScroll->setPageStep(width);
    m_vScroll->setPageStep(height);
    m_hScroll->setSingleStep(view->GetHorizontalUnitIncrement());
    m_vScroll->setSingleStep(view->GetVerticalUnitIncrement());
    m_hScroll->setValue(x);
    m_vScroll->setValue(y);
}

void CScrollDrawView::OnZoomChanged()
{
    UpdateScrollBars();
}

void CScrollDrawView::giveFocus2ChildWidget()
{
    if (QWidget* const widget = GetCanvasWidget())
        widget->setFocus(Qt::ActiveWindowFocusReason);
}

void CScrollDrawView::OnHScroll(int value)
{
    CCanvasView* const view = View();
    if (!view)
        return;
    view->SetHorizontalCanvasPosition(value);
    view->InvalidateCanvas();
    giveFocus2ChildWidget();
}

void CScrollDrawView::OnVScroll(int value)
{
    CCanvasView* const view = View();
    if (!view)
        return;
    view->SetVerticalCanvasPosition(value);
    view->InvalidateCanvas();
    giveFocus2ChildWidget();
}

void CScrollDrawView::PerformOnView(char const* slot)
{
    CCanvasView* const view = View();
    if (!view || !GUT_NullTarget::RespondsToSlot(view, slot))
        return;
    try
    {
        GUT_NullTarget::PerformSlot(view, slot);
    }
    catch (std::exception const& error)
    {
        // Reached from event handlers, which nothing may leave.
        qWarning("Editor window: %s", error.what());
    }
}

void CScrollDrawView::OnResetCanvasTransform()
{
    PerformOnView(SLOT(OnResetCanvasTransform()));
}

void CScrollDrawView::OnResetCanvasCenter()
{
    PerformOnView(SLOT(OnResetCanvasCenter()));
}

void CScrollDrawView::OnResetCanvasRotation()
{
    PerformOnView(SLOT(OnResetCanvasRotation()));
}

void CScrollDrawView::OnResetCanvasZoom()
{
    PerformOnView(SLOT(OnResetCanvasZoom()));
}

void CScrollDrawView::OnSceneSwitchviews()
{
    PerformOnView(SLOT(OnSceneSwitchviews()));
}

void CScrollDrawView::OnUpdateSceneSwitchviews(GUT_CmdUI* ui)
{
    if (CCanvasView* const view = View())
        view->OnUpdateSceneSwitchviews(ui);
    else if (ui)
        ui->SetEnabled(false);
}

void CScrollDrawView::switchToDrawing()
{
    emit SwitchToEditorRequested(this, eDrawingEditor);
}

void CScrollDrawView::switchToCamera()
{
    if (!isFullScreen())
        emit SwitchToEditorRequested(this, eCameraEditor);
}

void CScrollDrawView::switchToSide()
{
    if (!isFullScreen())
        emit SwitchToEditorRequested(this, eSideEditor);
}

void CScrollDrawView::switchToTop()
{
    if (!isFullScreen())
        emit SwitchToEditorRequested(this, eTopEditor);
}

void CScrollDrawView::wheelEvent(QWheelEvent* event)
{
    QPoint const delta = event->angleDelta();
    if (event->modifiers() == Qt::ControlModifier)
    {
        int const amount = delta.y() != 0 ? delta.y() : delta.x();
        if (amount > 0)
            PerformOnView(SLOT(OnCanvasZoomIn()));
        else if (amount < 0)
            PerformOnView(SLOT(OnCanvasZoomOut()));
        event->accept();
        return;
    }
    if (delta.y() != 0)
        m_vScroll->setValue(m_vScroll->value() - delta.y());
    if (delta.x() != 0)
        m_hScroll->setValue(m_hScroll->value() - delta.x());
    event->accept();
}

void CScrollDrawView::focusInEvent(QFocusEvent* event)
{
    QMainWindow::focusInEvent(event);
    giveFocus2ChildWidget();
}
