#include "ZVSCanvasGL.h"

#include "VS_FrameworkGL.h"

#include <QEvent>
#include <QMetaObject>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QtGlobal>

#include <algorithm>
#include <exception>

namespace
{
// The rows of a band the picture is shown in.
constexpr int kBandRows = 64;
} // namespace

ZVSCanvasGL::ZVSCanvasGL(QWidget* parent) : QWidget(parent)
{
    // The views' contexts share their objects through the shared context, made with the first of them.
    VS_FrameworkGL::MakeSharedContext();
    // Every paint covers the whole widget with its picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

ZVSCanvasGL::~ZVSCanvasGL()
{
    if (!m_context)
        return;
    // Another view's context that was current stays so; this one goes.
    QOpenGLContext* previous = QOpenGLContext::currentContext();
    if (previous == m_context.get())
        previous = nullptr;
    QSurface* const previousSurface = previous ? previous->surface() : nullptr;
    if (m_context->makeCurrent(m_surface.get()))
    {
        m_framebuffer.reset();
        m_context->doneCurrent();
    }
    m_framebuffer.reset();
    m_context.reset();
    m_surface.reset();
    if (previous && previousSurface)
        previous->makeCurrent(previousSurface);
}

bool ZVSCanvasGL::isValid() const
{
    return m_context && m_framebuffer && m_framebuffer->isValid();
}

QOpenGLContext* ZVSCanvasGL::context() const
{
    return m_context.get();
}

void ZVSCanvasGL::makeCurrent()
{
    if (!m_context || !m_context->makeCurrent(m_surface.get()))
        return;
    if (m_framebuffer)
        m_framebuffer->bind();
}

void ZVSCanvasGL::doneCurrent()
{
    if (m_context && QOpenGLContext::currentContext() == m_context.get())
        m_context->doneCurrent();
}

unsigned ZVSCanvasGL::defaultFramebufferObject() const
{
    return m_framebuffer ? m_framebuffer->handle() : 0;
}

QImage ZVSCanvasGL::grabFramebuffer()
{
    // As with Qt's OpenGL widget, a grab makes what the widget lacks, shown or not.
    if (size().isEmpty() || !Prepare())
        return {};
    makeCurrent();
    if (!m_painting)
        RunPaintHandler();
    makeCurrent();
    return m_framebuffer->toImage(true);
}

bool ZVSCanvasGL::event(QEvent* event)
{
    // Shown the first time, the context and framebuffer object wait for the end of the event (see
    // resizeEvent).
    if (event->type() == QEvent::Show && !m_context)
        PrepareLater();
    return QWidget::event(event);
}

void ZVSCanvasGL::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (event->size().isEmpty())
        return;
    // A window set up in one go (its panels shown, then its layout restored) resizes its views several times
    // before it draws; the first framebuffer object is made once the widget has its size, not one for each
    // size on the way, which the driver would keep besides the last one.
    if (!m_context)
    {
        PrepareLater();
        return;
    }
    if (m_framebuffer && m_framebuffer->size() == size())
        return;
    // Once the window is up, the canvas may draw at the new size at once.
    try
    {
        if (m_context->makeCurrent(m_surface.get()))
            MakeFramebuffer();
    }
    catch (std::exception const& error)
    {
        qCritical("ZVSCanvasGL: no framebuffer object for the new size: %s", error.what());
    }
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
            if (m_context || !isVisible() || size().isEmpty())
                return;
            if (Prepare())
                update();
        },
        Qt::QueuedConnection);
}

bool ZVSCanvasGL::Prepare()
{
    if (m_context)
        return true;
    // Where OpenGL made no context once, it makes none for this widget later either.
    if (m_failed)
        return false;
    m_failed = true;
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(VS_FrameworkGL::ContextFormat());
    context->setShareContext(QOpenGLContext::globalShareContext());
    if (!context->create())
        return false;
    auto surface = std::make_unique<QOffscreenSurface>();
    surface->setFormat(context->format());
    surface->create();
    if (!surface->isValid() || !context->makeCurrent(surface.get()))
        return false;
    m_failed = false;
    m_context = std::move(context);
    m_surface = std::move(surface);
    // With GL_MESA_pack_invert, glReadPixels hands the rows over top row first.
    m_invertOnRead = m_context->hasExtension(QByteArrayLiteral("GL_MESA_pack_invert"));
    MakeFramebuffer();
    VS_FrameworkGL::AdoptViewContext(m_context.get());
    return true;
}

void ZVSCanvasGL::MakeFramebuffer()
{
    m_framebuffer.reset();
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    format.setInternalTextureFormat(GL_RGBA8);
    // The widget's own size, in whose pixels the canvases lay out their viewport, scissors and copies; a
    // screen scaled by more than 1 shows each of its pixels larger.
    m_framebuffer = std::make_unique<QOpenGLFramebufferObject>(size(), format);
    m_framebuffer->bind();
    ++m_generation;
}

void ZVSCanvasGL::RunPaintHandler()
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

bool ZVSCanvasGL::Show(QPainter& painter, QRect const& area)
{
    QSize const size = m_framebuffer->size();
    QRect const part = area & QRect(QPoint(0, 0), size);
    if (part.isEmpty())
        return true;
    // The picture goes over in bands of rows through one small image, not through a copy of the whole.
    // Without alpha, as the window shows the picture: the framebuffer's alpha is not blended.
    if (m_band.width() < size.width())
    {
        m_band = QImage(size.width(), kBandRows, QImage::Format_RGB32);
        if (m_band.isNull())
            return false;
    }
    QOpenGLFunctions* const gl = m_context->functions();
    gl->glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer->handle());
    GLint alignment = 4;
    GLint rowLength = 0;
    gl->glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    gl->glGetIntegerv(GL_PACK_ROW_LENGTH, &rowLength);
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glPixelStorei(GL_PACK_ROW_LENGTH, m_band.width());
    if (m_invertOnRead)
        gl->glPixelStorei(GL_PACK_INVERT_MESA, GL_TRUE);
    for (int top = part.top(); top <= part.bottom(); top += kBandRows)
    {
        int const rows = std::min(kBandRows, part.bottom() + 1 - top);
        // OpenGL counts rows from the bottom. In the image's own byte order, so that painting it is a copy.
        gl->glReadPixels(part.x(), size.height() - top - rows, part.width(), rows, GL_BGRA,
                         GL_UNSIGNED_INT_8_8_8_8_REV, m_band.bits());
        if (!m_invertOnRead)
            for (int row = 0; row < rows / 2; ++row)
                std::swap_ranges(m_band.scanLine(row), m_band.scanLine(row) + part.width() * 4,
                                 m_band.scanLine(rows - 1 - row));
        // On a scaled screen the painter enlarges the band, unsmoothed: bands side by side meet without a
        // seam.
        painter.drawImage(QRect(part.x(), top, part.width(), rows), m_band, QRect(0, 0, part.width(), rows));
    }
    if (m_invertOnRead)
        gl->glPixelStorei(GL_PACK_INVERT_MESA, GL_FALSE);
    gl->glPixelStorei(GL_PACK_ROW_LENGTH, rowLength);
    gl->glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    return true;
}

void ZVSCanvasGL::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    QRect const area = event->rect();
    bool shown = false;
    // Nothing may leave Qt's paint event.
    try
    {
        if (Prepare() && updatesEnabled())
        {
            makeCurrent();
            RunPaintHandler();
            makeCurrent();
            shown = Show(painter, area);
        }
    }
    catch (std::exception const& error)
    {
        qCritical("ZVSCanvasGL: the picture could not be shown: %s", error.what());
    }
    if (!shown)
        painter.fillRect(area, palette().window());
}
