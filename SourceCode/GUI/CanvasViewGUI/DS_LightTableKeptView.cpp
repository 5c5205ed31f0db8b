#include "DS_LightTableKeptView.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFunctions>
#include <QSurface>

#include <algorithm>
#include <vector>

DS_LightTableKeptView::~DS_LightTableKeptView()
{
    Release();
}

void DS_LightTableKeptView::Release()
{
    m_kept = false;
    if (m_context && (m_framebuffer != 0 || m_colour != 0))
    {
        // The names belong to the context that made them: it is made current for the deletion, then the
        // context current before comes back.
        QOpenGLContext* const previous = QOpenGLContext::currentContext();
        QSurface* const previousSurface = previous ? previous->surface() : nullptr;
        bool const switched = previous != m_context.data();
        if (!switched || (m_context->surface() && m_context->makeCurrent(m_context->surface())))
        {
            QOpenGLFunctions* const f = m_context->functions();
            f->glDeleteFramebuffers(1, &m_framebuffer);
            f->glDeleteTextures(1, &m_colour);
            if (switched)
            {
                if (previous && previousSurface)
                    previous->makeCurrent(previousSurface);
                else
                    m_context->doneCurrent();
            }
        }
    }
    m_framebuffer = m_colour = 0;
    m_width = m_height = 0;
}

bool DS_LightTableKeptView::Prepare(int width, int height)
{
    QOpenGLContext* const context = QOpenGLContext::currentContext();
    if (!context)
        return false;
    if (m_context != context || m_width != width || m_height != height)
    {
        Release();
        m_context = context;
    }
    if (m_framebuffer != 0)
        return true;
    QOpenGLFunctions* const f = context->functions();
    GLint boundFramebuffer = 0;
    GLint boundTexture = 0;
    f->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundFramebuffer);
    f->glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    f->glGenTextures(1, &m_colour);
    f->glBindTexture(GL_TEXTURE_2D, m_colour);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    f->glGenFramebuffers(1, &m_framebuffer);
    f->glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    f->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colour, 0);
    GLenum const status = f->glCheckFramebufferStatus(GL_FRAMEBUFFER);
    f->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(boundFramebuffer));
    f->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        Release();
        return false;
    }
    m_width = width;
    m_height = height;
    return true;
}

bool DS_LightTableKeptView::IsKept() const
{
    QOpenGLContext* const context = QOpenGLContext::currentContext();
    if (!m_kept || !context || m_context != context)
        return false;
    GLint viewport[4] = {};
    context->functions()->glGetIntegerv(GL_VIEWPORT, viewport);
    return std::equal(viewport, viewport + 4, m_viewport);
}

bool DS_LightTableKeptView::Keep(Span const* box)
{
    QOpenGLContext* const context = QOpenGLContext::currentContext();
    QOpenGLExtraFunctions* const extra = context ? context->extraFunctions() : nullptr;
    if (!extra)
    {
        m_kept = false;
        return false;
    }
    GLint drawBound = 0;
    GLint samples = 1;
    GLint viewport[4] = {};
    extra->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBound);
    extra->glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    extra->glGetIntegerv(GL_VIEWPORT, viewport);
    // A box is kept only over a whole view kept before: otherwise all of the view is.
    if (box && !IsKept())
        box = nullptr;
    if (!box)
        m_kept = false;
    if (drawBound == 0 || samples != 0 || viewport[0] < 0 || viewport[1] < 0 || viewport[2] <= 0 ||
        viewport[3] <= 0 || (!box && !Prepare(viewport[0] + viewport[2], viewport[1] + viewport[3])))
    {
        m_kept = false;
        return false;
    }
    if (!box)
        std::copy(viewport, viewport + 4, m_viewport);
    Span const all{0, 0, viewport[2], viewport[3]};
    Span const span = box ? *box : all;
    if (!span.IsEmpty())
    {
        GLint readBound = 0;
        GLint readBuffer = GL_COLOR_ATTACHMENT0;
        GLint drawBuffer = GL_COLOR_ATTACHMENT0;
        extra->glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBound);
        extra->glGetIntegerv(GL_READ_BUFFER, &readBuffer);
        extra->glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
        extra->glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(drawBound));
        extra->glReadBuffer(static_cast<GLenum>(drawBuffer));
        extra->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_framebuffer);
        int const x = viewport[0];
        int const y = viewport[1];
        // Blits obey the scissor test, which the light table is never drawn under, and nothing else.
        extra->glBlitFramebuffer(x + span.x0, y + span.y0, x + span.x1, y + span.y1, x + span.x0, y + span.y0,
                                 x + span.x1, y + span.y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        extra->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawBound));
        extra->glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBound));
        extra->glReadBuffer(static_cast<GLenum>(readBuffer));
    }
    m_kept = true;
    return true;
}

bool DS_LightTableKeptView::CopyBackAround(Span const& box)
{
    if (!IsKept())
        return false;
    QOpenGLExtraFunctions* const extra = m_context->extraFunctions();
    GLint drawBound = 0;
    GLint readBound = 0;
    GLint readBuffer = GL_COLOR_ATTACHMENT0;
    extra->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBound);
    extra->glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBound);
    extra->glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    int const width = m_viewport[2];
    int const height = m_viewport[3];
    // Below the box, above it, and left and right of it between them.
    std::vector<Span> around;
    if (box.IsEmpty())
        around.push_back(Span{0, 0, width, height});
    else
    {
        around.push_back(Span{0, 0, width, box.y0});
        around.push_back(Span{0, box.y1, width, height});
        around.push_back(Span{0, box.y0, box.x0, box.y1});
        around.push_back(Span{box.x1, box.y0, width, box.y1});
    }
    extra->glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    extra->glReadBuffer(GL_COLOR_ATTACHMENT0);
    int const x = m_viewport[0];
    int const y = m_viewport[1];
    for (Span const& span : around)
        if (!span.IsEmpty())
            extra->glBlitFramebuffer(x + span.x0, y + span.y0, x + span.x1, y + span.y1, x + span.x0,
                                     y + span.y0, x + span.x1, y + span.y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    extra->glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBound));
    extra->glReadBuffer(static_cast<GLenum>(readBuffer));
    return true;
}
