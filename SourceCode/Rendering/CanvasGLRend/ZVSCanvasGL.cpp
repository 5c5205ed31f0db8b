#include "ZVSCanvasGL.h"

#include "VS_FrameworkGL.h"

#include <QOpenGLFunctions_2_1>

ZVSCanvasGL::ZVSCanvasGL(QWidget* parent) : QOpenGLWidget(parent)
{
    QSurfaceFormat format = VS_FrameworkGL::Format();
    format.setOptions(QSurfaceFormat::defaultFormat().options());
    setFormat(format);
    setTextureFormat(GL_RGBA8);
    // The canvases draw into the framebuffer object outside painting too: its content must stay.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
}

ZVSCanvasGL::~ZVSCanvasGL() = default;

void ZVSCanvasGL::paintGL()
{
    if (m_paint)
        m_paint();
}
