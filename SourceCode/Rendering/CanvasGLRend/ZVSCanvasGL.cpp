#include "ZVSCanvasGL.h"

#include "VS_FrameworkGL.h"

#include <QEvent>
#include <QMetaObject>
#include <QOpenGLFunctions_2_1>
#include <QResizeEvent>
#include <QtGlobal>

#include <exception>

ZVSCanvasGL::ZVSCanvasGL(QWidget* parent) : QOpenGLWidget(parent)
{
    // The views' contexts share their objects through the shared context, made with the first of them.
    VS_FrameworkGL::MakeSharedContext();
    setFormat(VS_FrameworkGL::ContextFormat());
    setTextureFormat(GL_RGBA8);
    // The canvases draw into the framebuffer object outside painting too: its content must stay.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
}

ZVSCanvasGL::~ZVSCanvasGL() = default;

bool ZVSCanvasGL::event(QEvent* event)
{
    // Put in another window, Qt's widget makes its context and framebuffer object at once, unless the widget
    // itself was hidden, even while the window is not shown; it makes them anyway when the widget is shown.
    // One still without a context that is not shown makes none yet (one that has a context lets Qt make it
    // anew for the new window, as before).
    if (event->type() == QEvent::WindowChangeInternal && !context() && !isVisible())
        return QWidget::event(event);
    // Shown the first time, Qt's widget makes its context and framebuffer object at once; they wait for the
    // end of the event instead (see resizeEvent).
    if (event->type() == QEvent::Show && !context())
    {
        PrepareLater();
        return QWidget::event(event);
    }
    return QOpenGLWidget::event(event);
}

void ZVSCanvasGL::resizeEvent(QResizeEvent* event)
{
    // A window set up in one go (its panels shown, then its layout restored) resizes its views several times
    // before it draws; the first framebuffer object is made once the widget has its size, not one for each
    // size on the way, which the driver would keep besides the last one.
    if (!context() && !event->size().isEmpty())
    {
        PrepareLater();
        return;
    }
    QOpenGLWidget::resizeEvent(event);
}

void ZVSCanvasGL::PrepareLater()
{
    if (m_preparing)
        return;
    m_preparing = true;
    QMetaObject::invokeMethod(
        this,
        [this]
        {
            m_preparing = false;
            if (context() || !isVisible() || size().isEmpty())
                return;
            // Qt's widget makes its context and framebuffer object and paints on a resize.
            QResizeEvent resize(size(), size());
            QOpenGLWidget::resizeEvent(&resize);
        },
        Qt::QueuedConnection);
}

void ZVSCanvasGL::initializeGL()
{
    // Qt makes the context anew when the widget moves to another window.
    VS_FrameworkGL::AdoptViewContext(context());
}

void ZVSCanvasGL::resizeGL(int, int)
{
    // Qt calls it after making the framebuffer object anew (at the first paint and at every resize).
    ++m_generation;
}

void ZVSCanvasGL::paintGL()
{
    if (!m_paint)
        return;
    m_painting = true;
    struct Done
    {
        bool& painting;
        ~Done() { painting = false; }
    } const done{m_painting};
    // Nothing may leave Qt's paint event: a failed picture is reported and the widget goes on.
    try
    {
        m_paint();
    }
    catch (std::exception const& error)
    {
        qCritical("ZVSCanvasGL: the picture failed: %s", error.what());
    }
}
