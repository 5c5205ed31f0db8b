#include "ZVSCanvasGL.h"

#include "VS_FrameworkGL.h"

#include <QOpenGLFunctions_2_1>
#include <QtGlobal>

#include <exception>

ZVSCanvasGL::ZVSCanvasGL(QWidget* parent) : QOpenGLWidget(parent)
{
    // The views' contexts share their objects through the shared context, made with the first of them.
    VS_FrameworkGL::MakeSharedContext();
    QSurfaceFormat format = VS_FrameworkGL::Format();
    format.setOptions(QSurfaceFormat::defaultFormat().options());
    setFormat(format);
    setTextureFormat(GL_RGBA8);
    // The canvases draw into the framebuffer object outside painting too: its content must stay.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
}

ZVSCanvasGL::~ZVSCanvasGL() = default;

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
