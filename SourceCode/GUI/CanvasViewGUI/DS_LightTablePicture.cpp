#include "DS_LightTablePicture.h"

#include "VS_CanvasGL.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLVersionFunctionsFactory>
#include <QSurface>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{

QOpenGLFunctions_2_1* CurrentGL()
{
    QOpenGLContext* const context = QOpenGLContext::currentContext();
    return context ? QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context) : nullptr;
}

// Framebuffer objects come from the context's OpenGL ES 2 level functions.
QOpenGLFunctions* CurrentFunctions()
{
    QOpenGLContext* const context = QOpenGLContext::currentContext();
    return context ? context->functions() : nullptr;
}

// Where drawing goes now, and the read framebuffer and buffer as they were, given back when it goes: the
// picture reads the view and copies between framebuffers, and leaves the caller's reading as it found it.
class ReadStateKept
{
public:
    ReadStateKept(QOpenGLFunctions_2_1* gl, QOpenGLExtraFunctions* extra) : m_gl(gl), m_extra(extra)
    {
        gl->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBound);
        gl->glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
        gl->glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &m_readBound);
        gl->glGetIntegerv(GL_READ_BUFFER, &m_readBuffer);
    }
    ReadStateKept(ReadStateKept const&) = delete;
    ReadStateKept& operator=(ReadStateKept const&) = delete;
    ~ReadStateKept()
    {
        m_extra->glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(m_readBound));
        m_gl->glReadBuffer(static_cast<GLenum>(m_readBuffer));
    }

    GLint drawBound = 0;
    GLint drawBuffer = GL_COLOR_ATTACHMENT0;

private:
    QOpenGLFunctions_2_1* m_gl;
    QOpenGLExtraFunctions* m_extra;
    GLint m_readBound = 0;
    GLint m_readBuffer = GL_COLOR_ATTACHMENT0;
};

// What a compose changes of OpenGL's state, with texture unit 0 active, and gives back as it found it: the
// colour buffer's state as a stencil level keeps it, and the rest here.
constexpr GLenum kComposeSwitches[] = {GL_LIGHTING,      GL_CULL_FACE,      GL_TEXTURE_1D, GL_TEXTURE_GEN_S,
                                       GL_TEXTURE_GEN_T, GL_POLYGON_SMOOTH, GL_TEXTURE_2D};

class ComposeStateKept
{
public:
    explicit ComposeStateKept(QOpenGLFunctions_2_1* gl)
        : m_gl(gl), m_colourBuffer(VS_CanvasGL::SaveColourBufferState(gl))
    {
        for (std::size_t i = 0; i < std::size(kComposeSwitches); ++i)
            m_enabled[i] = gl->glIsEnabled(kComposeSwitches[i]);
        gl->glGetIntegerv(GL_POLYGON_MODE, m_polygonMode);
        gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_texture);
        gl->glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &m_textureEnvMode);
        gl->glGetFloatv(GL_CURRENT_TEXTURE_COORDS, m_textureCoords);
        gl->glGetIntegerv(GL_MATRIX_MODE, &m_matrixMode);
    }
    ComposeStateKept(ComposeStateKept const&) = delete;
    ComposeStateKept& operator=(ComposeStateKept const&) = delete;
    ~ComposeStateKept()
    {
        QOpenGLFunctions_2_1* const gl = m_gl;
        VS_CanvasGL::RestoreColourBufferState(gl, m_colourBuffer);
        for (std::size_t i = 0; i < std::size(kComposeSwitches); ++i)
            m_enabled[i] ? gl->glEnable(kComposeSwitches[i]) : gl->glDisable(kComposeSwitches[i]);
        gl->glPolygonMode(GL_FRONT, static_cast<GLenum>(m_polygonMode[0]));
        gl->glPolygonMode(GL_BACK, static_cast<GLenum>(m_polygonMode[1]));
        gl->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_texture));
        gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, m_textureEnvMode);
        gl->glTexCoord4fv(m_textureCoords);
        gl->glMatrixMode(static_cast<GLenum>(m_matrixMode));
    }

private:
    QOpenGLFunctions_2_1* m_gl;
    VS_CanvasGL::ColourBufferState m_colourBuffer;
    GLboolean m_enabled[std::size(kComposeSwitches)] = {};
    GLint m_polygonMode[2] = {GL_FILL, GL_FILL};
    GLint m_texture = 0;
    GLint m_textureEnvMode = GL_MODULATE;
    GLfloat m_textureCoords[4] = {};
    GLint m_matrixMode = GL_MODELVIEW;
};

} // namespace

DS_LightTablePicture::~DS_LightTablePicture()
{
    Release();
}

void DS_LightTablePicture::Release()
{
    m_keptValid = false;
    m_underKept = false;
    m_under.clear();
    m_under.shrink_to_fit();
    m_reading.clear();
    m_reading.shrink_to_fit();
    if (!m_context || (m_framebuffer == 0 && m_texture == 0 && m_depthStencil == 0 &&
                       m_keptFramebuffer == 0 && m_keptColour == 0))
    {
        m_framebuffer = m_texture = m_depthStencil = m_keptFramebuffer = m_keptColour = 0;
        return;
    }
    // The names belong to the context that made them: it is made current for the deletion, then the
    // context current before comes back.
    QOpenGLContext* const previous = QOpenGLContext::currentContext();
    QSurface* const previousSurface = previous ? previous->surface() : nullptr;
    bool const switched = previous != m_context.data();
    if (!switched || (m_context->surface() && m_context->makeCurrent(m_context->surface())))
    {
        if (QOpenGLFunctions_2_1* const gl = CurrentGL())
        {
            CurrentFunctions()->glDeleteFramebuffers(1, &m_framebuffer);
            gl->glDeleteTextures(1, &m_texture);
            CurrentFunctions()->glDeleteRenderbuffers(1, &m_depthStencil);
            CurrentFunctions()->glDeleteFramebuffers(1, &m_keptFramebuffer);
            gl->glDeleteTextures(1, &m_keptColour);
        }
        if (switched)
        {
            if (previous && previousSurface)
                previous->makeCurrent(previousSurface);
            else
                m_context->doneCurrent();
        }
    }
    m_framebuffer = m_texture = m_depthStencil = m_keptFramebuffer = m_keptColour = 0;
    m_width = m_height = 0;
    m_valid = false;
}

bool DS_LightTablePicture::CanServe()
{
    QOpenGLFunctions_2_1* const gl = CurrentGL();
    if (!gl)
        return false;
    return !gl->glIsEnabled(GL_SCISSOR_TEST) && !gl->glIsEnabled(GL_STENCIL_TEST) &&
           !gl->glIsEnabled(GL_DEPTH_TEST);
}

bool DS_LightTablePicture::Prepare(int width, int height)
{
    QOpenGLContext* const context = QOpenGLContext::currentContext();
    if (m_context != context)
    {
        Release();
        m_context = context;
    }
    if (m_framebuffer != 0 && m_width == width && m_height == height)
        return true;
    QOpenGLFunctions_2_1* const gl = CurrentGL();
    if (!gl)
        return false;
    // The kept view has the old size too: it is made again at the new size when it is next needed.
    if (m_keptFramebuffer != 0)
    {
        CurrentFunctions()->glDeleteFramebuffers(1, &m_keptFramebuffer);
        gl->glDeleteTextures(1, &m_keptColour);
        m_keptFramebuffer = m_keptColour = 0;
    }
    m_keptValid = false;
    GLint boundFramebuffer = 0;
    GLint boundTexture = 0;
    GLint boundRenderbuffer = 0;
    gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundFramebuffer);
    gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    gl->glGetIntegerv(GL_RENDERBUFFER_BINDING, &boundRenderbuffer);
    if (m_framebuffer == 0)
    {
        CurrentFunctions()->glGenFramebuffers(1, &m_framebuffer);
        gl->glGenTextures(1, &m_texture);
        CurrentFunctions()->glGenRenderbuffers(1, &m_depthStencil);
    }
    gl->glBindTexture(GL_TEXTURE_2D, m_texture);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    CurrentFunctions()->glBindRenderbuffer(GL_RENDERBUFFER, m_depthStencil);
    CurrentFunctions()->glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    CurrentFunctions()->glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    CurrentFunctions()->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture,
                                               0);
    CurrentFunctions()->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                                  m_depthStencil);
    CurrentFunctions()->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                                  m_depthStencil);
    GLenum const status = CurrentFunctions()->glCheckFramebufferStatus(GL_FRAMEBUFFER);
    CurrentFunctions()->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(boundFramebuffer));
    CurrentFunctions()->glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(boundRenderbuffer));
    gl->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        Release();
        return false;
    }
    m_width = width;
    m_height = height;
    return true;
}

bool DS_LightTablePicture::PrepareBuild(int viewport[4])
{
    QOpenGLFunctions_2_1* const gl = CurrentGL();
    if (!gl)
        return false;
    gl->glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[0] < 0 || viewport[1] < 0 || viewport[2] <= 0 || viewport[3] <= 0)
        return false;
    if (!Prepare(viewport[0] + viewport[2], viewport[1] + viewport[3]))
        return false;
    std::copy(viewport, viewport + 4, m_viewport);
    m_keptValid = false;
    return true;
}

bool DS_LightTablePicture::Build(std::function<void()> const& draw)
{
    QOpenGLFunctions_2_1* const gl = CurrentGL();
    if (!gl)
        return false;
    GLint viewport[4] = {};
    if (!PrepareBuild(viewport))
        return false;

    GLint boundFramebuffer = 0;
    gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundFramebuffer);
    GLfloat clearColour[4] = {};
    gl->glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    GLint clearStencil = 0;
    gl->glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &clearStencil);
    GLfloat clearDepth = 1;
    gl->glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
    GLboolean colourMask[4] = {};
    gl->glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    GLint packAlignment = 4;
    GLint packRowLength = 0;
    gl->glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    gl->glGetIntegerv(GL_PACK_ROW_LENGTH, &packRowLength);

    std::size_t const count = static_cast<std::size_t>(viewport[2]) * static_cast<std::size_t>(viewport[3]);
    std::vector<unsigned char> overBlack(4 * count);
    std::vector<unsigned char> overWhite(4 * count);
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    for (int pass = 0; pass < 2; ++pass)
    {
        CurrentFunctions()->glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        float const level = pass == 0 ? 0.0f : 1.0f;
        gl->glClearColor(level, level, level, 1.0f);
        gl->glClearStencil(0);
        gl->glClearDepth(1.0);
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        gl->glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
        draw();
        CurrentFunctions()->glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        gl->glReadBuffer(GL_COLOR_ATTACHMENT0);
        gl->glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_RGBA, GL_UNSIGNED_BYTE,
                         pass == 0 ? overBlack.data() : overWhite.data());
    }
    CurrentFunctions()->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(boundFramebuffer));
    gl->glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    gl->glClearStencil(clearStencil);
    gl->glClearDepth(clearDepth);
    gl->glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    gl->glPixelStorei(GL_PACK_ROW_LENGTH, packRowLength);

    // Over black a pixel is what the drawings add; over white that plus the share of the background that
    // shows through, the same in every channel since each shape blends with one coverage.
    std::vector<unsigned char> picture(4 * count);
    for (std::size_t i = 0; i < count; ++i)
    {
        unsigned char const* black = &overBlack[4 * i];
        unsigned char const* white = &overWhite[4 * i];
        int through = 0;
        for (int c = 0; c < 3; ++c)
            through += std::max(0, int(white[c]) - int(black[c]));
        picture[4 * i] = black[0];
        picture[4 * i + 1] = black[1];
        picture[4 * i + 2] = black[2];
        picture[4 * i + 3] = static_cast<unsigned char>(std::min(255, (through + 1) / 3));
    }
    GLint boundTexture = 0;
    gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    GLint unpackAlignment = 4;
    GLint unpackRowLength = 0;
    gl->glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
    gl->glGetIntegerv(GL_UNPACK_ROW_LENGTH, &unpackRowLength);
    GLint unpackBuffer = 0;
    gl->glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer);
    gl->glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl->glBindTexture(GL_TEXTURE_2D, m_texture);
    gl->glTexSubImage2D(GL_TEXTURE_2D, 0, viewport[0], viewport[1], viewport[2], viewport[3], GL_RGBA,
                        GL_UNSIGNED_BYTE, picture.data());
    gl->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, unpackRowLength);
    gl->glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(unpackBuffer));
    m_alphaIsCoverage = false;
    ++m_builds;
    return true;
}

bool DS_LightTablePicture::BuildOnce(VS_CanvasGL& canvas, std::function<void()> const& draw)
{
    QOpenGLFunctions_2_1* const gl = CurrentGL();
    if (!gl || !canvas.IsDrawing())
        return false;
    GLint viewport[4] = {};
    if (!PrepareBuild(viewport))
        return false;

    GLint boundFramebuffer = 0;
    gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundFramebuffer);
    // The blend and the write masks the coverage changes come back as they were, with the clear colour.
    VS_CanvasGL::ColourBufferState const colourBuffer = VS_CanvasGL::SaveColourBufferState(gl);
    GLint clearStencil = 0;
    gl->glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &clearStencil);
    GLfloat clearDepth = 1;
    gl->glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
    GLboolean colourMask[4] = {};
    gl->glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    CurrentFunctions()->glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Transparent black: what the things add, nothing covered yet.
    gl->glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    gl->glClearStencil(0);
    gl->glClearDepth(1.0);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    gl->glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
    canvas.SetCoverageInAlpha(true);
    draw();
    bool const normal = canvas.GetOtherBlendsWhileCovering() == 0;
    canvas.SetCoverageInAlpha(false);
    CurrentFunctions()->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(boundFramebuffer));
    VS_CanvasGL::RestoreColourBufferState(gl, colourBuffer);
    gl->glClearStencil(clearStencil);
    gl->glClearDepth(clearDepth);
    if (!normal)
        return false;
    m_alphaIsCoverage = true;
    ++m_builds;
    ++m_onePassBuilds;
    return true;
}

void DS_LightTablePicture::Compose(std::vector<Span> const& spans) const
{
    QOpenGLFunctions_2_1* const gl = CurrentGL();
    if (!gl)
        return;
    GLint program = 0;
    gl->glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    GLint activeTexture = GL_TEXTURE0;
    gl->glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    gl->glActiveTexture(GL_TEXTURE0);
    {
        // Unit 0's state goes back before the active unit does.
        ComposeStateKept const kept(gl);
        gl->glUseProgram(0);
        gl->glMatrixMode(GL_TEXTURE);
        gl->glPushMatrix();
        gl->glLoadIdentity();
        gl->glMatrixMode(GL_PROJECTION);
        gl->glPushMatrix();
        gl->glLoadIdentity();
        gl->glMatrixMode(GL_MODELVIEW);
        gl->glPushMatrix();
        gl->glLoadIdentity();
        gl->glDisable(GL_LIGHTING);
        gl->glDisable(GL_ALPHA_TEST);
        gl->glDisable(GL_CULL_FACE);
        gl->glDisable(GL_TEXTURE_1D);
        gl->glDisable(GL_TEXTURE_GEN_S);
        gl->glDisable(GL_TEXTURE_GEN_T);
        gl->glDisable(GL_COLOR_LOGIC_OP);
        gl->glDisable(GL_POLYGON_SMOOTH);
        gl->glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        gl->glEnable(GL_TEXTURE_2D);
        gl->glBindTexture(GL_TEXTURE_2D, m_texture);
        gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        gl->glEnable(GL_BLEND);
        gl->glBlendEquation(GL_FUNC_ADD);
        // What the drawings add, over the background scaled by what shows through.
        gl->glBlendFunc(GL_ONE, m_alphaIsCoverage ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA);
        gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        float const width = float(m_viewport[2]);
        float const height = float(m_viewport[3]);
        gl->glBegin(GL_QUADS);
        for (Span const& span : spans)
        {
            float const x0 = -1.0f + 2.0f * float(span.x0) / width;
            float const x1 = -1.0f + 2.0f * float(span.x1) / width;
            float const y0 = -1.0f + 2.0f * float(span.y0) / height;
            float const y1 = -1.0f + 2.0f * float(span.y1) / height;
            float const s0 = float(m_viewport[0] + span.x0) / float(m_width);
            float const s1 = float(m_viewport[0] + span.x1) / float(m_width);
            float const t0 = float(m_viewport[1] + span.y0) / float(m_height);
            float const t1 = float(m_viewport[1] + span.y1) / float(m_height);
            gl->glTexCoord2f(s0, t0);
            gl->glVertex2f(x0, y0);
            gl->glTexCoord2f(s1, t0);
            gl->glVertex2f(x1, y0);
            gl->glTexCoord2f(s1, t1);
            gl->glVertex2f(x1, y1);
            gl->glTexCoord2f(s0, t1);
            gl->glVertex2f(x0, y1);
        }
        gl->glEnd();
        gl->glMatrixMode(GL_MODELVIEW);
        gl->glPopMatrix();
        gl->glMatrixMode(GL_PROJECTION);
        gl->glPopMatrix();
        gl->glMatrixMode(GL_TEXTURE);
        gl->glPopMatrix();
    }
    gl->glActiveTexture(static_cast<GLenum>(activeTexture));
    gl->glUseProgram(static_cast<GLuint>(program));
}

bool DS_LightTablePicture::Show(std::vector<std::uint64_t> const& key, std::function<void()> const& draw,
                                VS_CanvasGL* canvas, bool direct)
{
    QOpenGLFunctions_2_1* const gl = CurrentGL();
    if (!gl)
        return false;
    GLint viewport[4] = {};
    gl->glGetIntegerv(GL_VIEWPORT, viewport);
    bool const same = m_valid && m_context == QOpenGLContext::currentContext() && m_key == key &&
                      std::equal(viewport, viewport + 4, m_viewport);
    if (same && !m_pictureMade)
    {
        // Only the view the things made is kept: over the same pixels it comes back whole; over others the
        // picture is made now, to be blended where they changed.
        if (UnderUnchanged())
        {
            QOpenGLExtraFunctions* const extra = QOpenGLContext::currentContext()->extraFunctions();
            ReadStateKept const state(gl, extra);
            CopyAndBlend({Span{0, 0, m_viewport[2], m_viewport[3]}}, {}, state.drawBound, state.drawBuffer);
            m_copiedArea = long(m_viewport[2]) * long(m_viewport[3]);
            m_blendedArea = 0;
            return true;
        }
        m_valid = false;
        if (!(canvas && BuildOnce(*canvas, draw)) && !Build(draw))
            return false;
        m_valid = true;
        m_pictureMade = true;
    }
    else if (!same)
    {
        m_valid = false;
        m_pictureMade = false;
        if (direct && canvas && DrawAndKeep(draw))
        {
            m_key = key;
            m_valid = true;
            return true;
        }
        if (!(canvas && BuildOnce(*canvas, draw)) && !Build(draw))
            return false;
        m_key = key;
        m_valid = true;
        m_pictureMade = true;
    }
    ComposeOrCopy();
    return true;
}

bool DS_LightTablePicture::DrawAndKeep(std::function<void()> const& draw)
{
    QOpenGLContext* const context = QOpenGLContext::currentContext();
    QOpenGLFunctions_2_1* const gl = CurrentGL();
    QOpenGLExtraFunctions* const extra = context ? context->extraFunctions() : nullptr;
    if (!gl || !extra)
        return false;
    GLint drawBound = 0;
    GLint samples = 1;
    gl->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBound);
    gl->glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    // The view is read and copied only where that is exact: a framebuffer object of one sample.
    GLint viewport[4] = {};
    if (drawBound == 0 || samples != 0 || !PrepareBuild(viewport) || !PrepareKept(m_width, m_height) ||
        !ReadView(m_viewport))
        return false;
    draw();
    {
        ReadStateKept const state(gl, extra);
        extra->glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(state.drawBound));
        gl->glReadBuffer(static_cast<GLenum>(state.drawBuffer));
        extra->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_keptFramebuffer);
        int const x0 = m_viewport[0];
        int const y0 = m_viewport[1];
        int const x1 = x0 + m_viewport[2];
        int const y1 = y0 + m_viewport[3];
        extra->glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        extra->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(state.drawBound));
    }
    m_under.swap(m_reading);
    m_keptValid = true;
    ++m_builds;
    ++m_directBuilds;
    ++m_blends;
    m_copiedArea = 0;
    m_blendedArea = long(m_viewport[2]) * long(m_viewport[3]);
    return true;
}

bool DS_LightTablePicture::UnderUnchanged()
{
    return m_keptValid && m_keptFramebuffer != 0 && ReadView(m_viewport) &&
           m_reading.size() == m_under.size() &&
           std::memcmp(m_reading.data(), m_under.data(), m_under.size()) == 0;
}

bool DS_LightTablePicture::PrepareKept(int width, int height)
{
    QOpenGLFunctions_2_1* const gl = CurrentGL();
    QOpenGLFunctions* const f = CurrentFunctions();
    if (!gl || !f)
        return false;
    if (m_keptFramebuffer != 0)
        return true;
    GLint boundFramebuffer = 0;
    GLint boundTexture = 0;
    gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundFramebuffer);
    gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    gl->glGenTextures(1, &m_keptColour);
    gl->glBindTexture(GL_TEXTURE_2D, m_keptColour);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    f->glGenFramebuffers(1, &m_keptFramebuffer);
    f->glBindFramebuffer(GL_FRAMEBUFFER, m_keptFramebuffer);
    f->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_keptColour, 0);
    GLenum const status = f->glCheckFramebufferStatus(GL_FRAMEBUFFER);
    f->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(boundFramebuffer));
    gl->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        f->glDeleteFramebuffers(1, &m_keptFramebuffer);
        gl->glDeleteTextures(1, &m_keptColour);
        m_keptFramebuffer = m_keptColour = 0;
        return false;
    }
    return true;
}

void DS_LightTablePicture::SortTiles(std::vector<Span>& same, std::vector<Span>& changed) const
{
    int const width = m_viewport[2];
    int const height = m_viewport[3];
    int const across = (width + kTile - 1) / kTile;
    std::vector<bool> differs(static_cast<std::size_t>(across));
    std::size_t const stride = 4 * static_cast<std::size_t>(width);
    for (int y0 = 0; y0 < height; y0 += kTile)
    {
        int const y1 = std::min(height, y0 + kTile);
        // Rows are compared whole, which streams through memory far faster than a tile's width at a time;
        // only a row that differs is looked at tile by tile.
        std::fill(differs.begin(), differs.end(), false);
        for (int row = y0; row < y1; ++row)
        {
            std::size_t const start = static_cast<std::size_t>(row) * stride;
            if (std::memcmp(&m_under[start], &m_reading[start], stride) == 0)
                continue;
            for (int tile = 0; tile < across; ++tile)
            {
                if (differs[static_cast<std::size_t>(tile)])
                    continue;
                std::size_t const from = start + 4 * static_cast<std::size_t>(tile * kTile);
                std::size_t const length =
                    4 * static_cast<std::size_t>(std::min(kTile, width - tile * kTile));
                differs[static_cast<std::size_t>(tile)] =
                    std::memcmp(&m_under[from], &m_reading[from], length) != 0;
            }
        }
        for (int tile = 0; tile < across;)
        {
            bool const differ = differs[static_cast<std::size_t>(tile)];
            int end = tile + 1;
            while (end < across && differs[static_cast<std::size_t>(end)] == differ)
                ++end;
            (differ ? changed : same).push_back(Span{tile * kTile, y0, std::min(width, end * kTile), y1});
            tile = end;
        }
    }
}

void DS_LightTablePicture::ComposeOrCopy()
{
    QOpenGLContext* const context = QOpenGLContext::currentContext();
    QOpenGLFunctions_2_1* const gl = CurrentGL();
    QOpenGLExtraFunctions* const extra = context ? context->extraFunctions() : nullptr;
    GLint drawBound = 0;
    GLint samples = 1;
    if (gl && extra)
    {
        gl->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBound);
        gl->glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    }
    int const width = m_viewport[2];
    int const height = m_viewport[3];
    // The view's pixels are read and copied only where that is exact: a framebuffer object of one sample.
    if (!gl || !extra || drawBound == 0 || samples != 0 || !PrepareKept(m_width, m_height) ||
        !ReadView(m_viewport))
    {
        ++m_blends;
        Compose({Span{0, 0, width, height}});
        return;
    }
    ReadStateKept const state(gl, extra);
    // The tiles whose pixels are those the kept view was composed over come back from it; the rest (what an
    // edit under the picture changed) are blended again, then kept.
    std::vector<Span> kept;
    std::vector<Span> blended;
    if (m_keptValid && m_under.size() == m_reading.size())
        SortTiles(kept, blended);
    else
        blended.push_back(Span{0, 0, width, height});
    long changed = 0;
    for (Span const& span : blended)
        changed += long(span.x1 - span.x0) * long(span.y1 - span.y0);
    // Blending many small pieces costs more a pixel than one rectangle: mostly changed, all is blended.
    if (2 * changed > long(width) * long(height))
    {
        kept.clear();
        blended.assign(1, Span{0, 0, width, height});
    }
    CopyAndBlend(kept, blended, state.drawBound, state.drawBuffer);
    if (!blended.empty())
    {
        m_under.swap(m_reading);
        m_keptValid = true;
    }
    m_copiedArea = long(width) * long(height) - changed;
    m_blendedArea = changed;
}

bool DS_LightTablePicture::Holds(std::vector<std::uint64_t> const& key) const
{
    QOpenGLFunctions_2_1* const gl = CurrentGL();
    if (!gl || !m_valid || !m_pictureMade || m_context != QOpenGLContext::currentContext() || m_key != key)
        return false;
    GLint viewport[4] = {};
    gl->glGetIntegerv(GL_VIEWPORT, viewport);
    return std::equal(viewport, viewport + 4, m_viewport);
}

bool DS_LightTablePicture::ComposeWithin(std::vector<std::uint64_t> const& key, Span const& box)
{
    if (!Holds(key))
        return false;
    if (!box.IsEmpty())
    {
        Compose({box});
        ++m_blends;
    }
    m_copiedArea = 0;
    m_blendedArea = long(std::max(0, box.x1 - box.x0)) * long(std::max(0, box.y1 - box.y0));
    return true;
}

bool DS_LightTablePicture::ReadView(int const viewport[4])
{
    QOpenGLContext* const context = QOpenGLContext::currentContext();
    QOpenGLFunctions_2_1* const gl = CurrentGL();
    QOpenGLExtraFunctions* const extra = context ? context->extraFunctions() : nullptr;
    if (!gl || !extra || viewport[0] < 0 || viewport[1] < 0 || viewport[2] <= 0 || viewport[3] <= 0)
        return false;
    ReadStateKept const state(gl, extra);
    GLint samples = 1;
    gl->glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    if (state.drawBound == 0 || samples != 0)
        return false;
    GLint packAlignment = 4;
    GLint packRowLength = 0;
    GLint packBuffer = 0;
    gl->glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    gl->glGetIntegerv(GL_PACK_ROW_LENGTH, &packRowLength);
    gl->glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
    // Blits obey the scissor test, which the picture is never shown under, and nothing else of the state.
    extra->glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(state.drawBound));
    gl->glReadBuffer(static_cast<GLenum>(state.drawBuffer));
    gl->glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    m_reading.resize(4 * static_cast<std::size_t>(viewport[2]) * static_cast<std::size_t>(viewport[3]));
    gl->glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_RGBA, GL_UNSIGNED_BYTE,
                     m_reading.data());
    gl->glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    gl->glPixelStorei(GL_PACK_ROW_LENGTH, packRowLength);
    gl->glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(packBuffer));
    return true;
}

void DS_LightTablePicture::GrowByChangedTiles(Span& box, std::vector<Span>& same,
                                              std::vector<Span>& changed) const
{
    SortTiles(same, changed);
    for (Span const& span : changed)
        box = box.IsEmpty() ? span
                            : Span{std::min(box.x0, span.x0), std::min(box.y0, span.y0),
                                   std::max(box.x1, span.x1), std::max(box.y1, span.y1)};
    box = Span{std::max(0, box.x0), std::max(0, box.y0), std::min(m_viewport[2], box.x1),
               std::min(m_viewport[3], box.y1)};
    if (box.IsEmpty())
        box = Span{0, 0, 0, 0};
}

bool DS_LightTablePicture::KeepUnder()
{
    m_underKept = false;
    QOpenGLFunctions_2_1* const gl = CurrentGL();
    if (!gl)
        return false;
    GLint viewport[4] = {};
    gl->glGetIntegerv(GL_VIEWPORT, viewport);
    if (!ReadView(viewport))
        return false;
    m_context = QOpenGLContext::currentContext();
    std::copy(viewport, viewport + 4, m_viewport);
    m_under.swap(m_reading);
    m_underKept = true;
    return true;
}

bool DS_LightTablePicture::ChangedUnder(Span& box)
{
    QOpenGLFunctions_2_1* const gl = CurrentGL();
    if (!gl || !m_underKept || m_context != QOpenGLContext::currentContext())
        return false;
    GLint viewport[4] = {};
    gl->glGetIntegerv(GL_VIEWPORT, viewport);
    if (!std::equal(viewport, viewport + 4, m_viewport) || !ReadView(viewport) ||
        m_reading.size() != m_under.size())
        return false;
    std::vector<Span> same;
    std::vector<Span> changed;
    GrowByChangedTiles(box, same, changed);
    m_under.swap(m_reading);
    return true;
}

void DS_LightTablePicture::CopyAndBlend(std::vector<Span> const& kept, std::vector<Span> const& blended,
                                        int drawBound, int drawBuffer)
{
    QOpenGLContext* const context = QOpenGLContext::currentContext();
    QOpenGLFunctions_2_1* const gl = CurrentGL();
    QOpenGLExtraFunctions* const extra = context ? context->extraFunctions() : nullptr;
    if (!gl || !extra)
        return;
    int const x = m_viewport[0];
    int const y = m_viewport[1];
    auto const blit = [&](std::vector<Span> const& spans)
    {
        for (Span const& span : spans)
            extra->glBlitFramebuffer(x + span.x0, y + span.y0, x + span.x1, y + span.y1, x + span.x0,
                                     y + span.y0, x + span.x1, y + span.y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    };
    if (!kept.empty())
    {
        extra->glBindFramebuffer(GL_READ_FRAMEBUFFER, m_keptFramebuffer);
        gl->glReadBuffer(GL_COLOR_ATTACHMENT0);
        blit(kept);
        ++m_copies;
    }
    if (!blended.empty())
    {
        Compose(blended);
        ++m_blends;
        extra->glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(drawBound));
        gl->glReadBuffer(static_cast<GLenum>(drawBuffer));
        extra->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_keptFramebuffer);
        blit(blended);
        extra->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawBound));
    }
}

bool DS_LightTablePicture::ShowWithin(std::vector<std::uint64_t> const& key, Span& box)
{
    if (!Holds(key) || !m_keptValid || m_keptFramebuffer == 0)
        return false;
    QOpenGLContext* const context = QOpenGLContext::currentContext();
    QOpenGLFunctions_2_1* const gl = CurrentGL();
    QOpenGLExtraFunctions* const extra = context ? context->extraFunctions() : nullptr;
    if (!gl || !extra || !ReadView(m_viewport) || m_reading.size() != m_under.size())
        return false;
    ReadStateKept const state(gl, extra);

    // Every tile whose pixels under the picture changed is in the box, so that outside it the view the
    // picture last made still stands for this one.
    std::vector<Span> same;
    std::vector<Span> changed;
    GrowByChangedTiles(box, same, changed);
    std::vector<Span> kept;
    for (Span const& span : same)
    {
        Span const inside{std::max(span.x0, box.x0), std::max(span.y0, box.y0), std::min(span.x1, box.x1),
                          std::min(span.y1, box.y1)};
        if (!inside.IsEmpty())
            kept.push_back(inside);
    }
    long blended = 0;
    for (Span const& span : changed)
        blended += long(span.x1 - span.x0) * long(span.y1 - span.y0);
    long copied = 0;
    for (Span const& span : kept)
        copied += long(span.x1 - span.x0) * long(span.y1 - span.y0);
    CopyAndBlend(kept, changed, state.drawBound, state.drawBuffer);
    // What lay under the picture now, everywhere: the kept view holds the picture composed over it.
    m_under.swap(m_reading);
    m_copiedArea = copied;
    m_blendedArea = blended;
    return true;
}
