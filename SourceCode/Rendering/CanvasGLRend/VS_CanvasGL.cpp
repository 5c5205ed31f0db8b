#include "VS_CanvasGL.h"

#include "PR_Preferences.h"
#include "VS_BitmapRenderGL.h"
#include "VS_CanvasGLQt.h"
#include "VS_GLFunctions.h"
#include "VS_Shader.h"
#include "VS_ShaderManager.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFunctions_2_1>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

namespace
{
// The canvas's texture enumerations in OpenGL's terms, by enumeration value.
constexpr GLenum kTargets[] = {GL_TEXTURE_1D, GL_TEXTURE_2D};
// 0x8815 and 0x8814: the 32-bit float RGB and RGBA formats.
constexpr GLenum kFormats[] = {GL_COLOR_INDEX, GL_RED,  GL_GREEN, GL_BLUE,      GL_ALPHA,          GL_RGB,
                               0x8815,         GL_RGBA, 0x8814,   GL_LUMINANCE, GL_LUMINANCE_ALPHA};
constexpr GLenum kTypes[] = {GL_UNSIGNED_BYTE, GL_BYTE,         GL_BITMAP, GL_UNSIGNED_SHORT,
                             GL_SHORT,         GL_UNSIGNED_INT, GL_INT,    GL_FLOAT};
constexpr GLenum kFilters[] = {GL_NEAREST, GL_LINEAR};
constexpr GLenum kDepthFunctions[] = {GL_LESS, GL_LEQUAL, GL_EQUAL, GL_GREATER, GL_ALWAYS, GL_NEVER};
constexpr GLenum kLogicOps[] = {
    GL_CLEAR, GL_COPY, GL_NOOP, GL_SET, GL_COPY_INVERTED, GL_INVERT, GL_AND_REVERSE,  GL_OR_REVERSE,
    GL_AND,   GL_OR,   GL_NAND, GL_NOR, GL_XOR,           GL_EQUIV,  GL_AND_INVERTED, GL_OR_INVERTED};

template <class E, std::size_t N> GLenum Lookup(E const (&table)[N], int value, GLenum fallback)
{
    return value >= 0 && static_cast<std::size_t>(value) < N ? table[value] : fallback;
}

GLenum TargetOf(VS_Canvas::TargetTexture::Target target)
{
    return Lookup(kTargets, target, GL_TEXTURE_2D);
}
GLenum FormatOf(VS_Canvas::FormatTexture::Format format)
{
    return Lookup(kFormats, format, GL_RGBA);
}
GLenum TypeOf(VS_Canvas::TypeTexture::Type type)
{
    return Lookup(kTypes, type, GL_UNSIGNED_BYTE);
}
GLint FilterOf(VS_Canvas::FilterTexture::Filter filter)
{
    return static_cast<GLint>(Lookup(kFilters, filter, GL_NEAREST));
}

// The OpenGL primitive of a plain (28...32) or indexed (23...27) kind.
GLenum PrimitiveOf(unsigned kindFromZero)
{
    constexpr GLenum kModes[] = {GL_TRIANGLES, GL_TRIANGLE_FAN, GL_TRIANGLE_STRIP, GL_LINES, GL_LINE_STRIP};
    return kModes[kindFromZero];
}

// Whether the driver draws polygons under GL_POLYGON_SMOOTH as it draws them without: Mesa's llvmpipe does
// not smooth them. Asked once, of the first context that asks.
bool SmoothedPolygonsDrawnAlike(QOpenGLFunctions_2_1* gl)
{
    static int const alike = [gl]
    {
        auto const* const renderer = reinterpret_cast<char const*>(gl->glGetString(GL_RENDERER));
        return renderer && std::strstr(renderer, "llvmpipe") ? 1 : 0;
    }();
    return alike == 1;
}

// Switches the blend off for one draw, and on again after it.
class BlendOffWhile
{
public:
    BlendOffWhile(QOpenGLFunctions_2_1* gl, bool off) : m_gl(off ? gl : nullptr)
    {
        if (m_gl)
            m_gl->glDisable(GL_BLEND);
    }
    BlendOffWhile(BlendOffWhile const&) = delete;
    BlendOffWhile& operator=(BlendOffWhile const&) = delete;
    ~BlendOffWhile()
    {
        if (m_gl)
            m_gl->glEnable(GL_BLEND);
    }

private:
    QOpenGLFunctions_2_1* m_gl;
};

void SetSampling(QOpenGLFunctions_2_1* gl, GLenum target, GLint wrap, GLint minFilter, GLint magFilter)
{
    gl->glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    gl->glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
    gl->glTexParameteri(target, GL_TEXTURE_MAG_FILTER, magFilter);
    gl->glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);
}

} // namespace

VS_CanvasGL* VS_CanvasGL::m_pCurrentCanvas = nullptr;
bool VS_CanvasGL::s_openGLBugsChecked = false;
bool VS_CanvasGL::s_alternateDisableBackBuffer = false;

VS_CanvasGL::VS_CanvasGL() : m_zProjected(std::numeric_limits<double>::max())
{
    m_projection.IdentityMatrix();
    m_model.IdentityMatrix();
}

VS_CanvasGL::~VS_CanvasGL()
{
    // The backdrop's objects belong to its context: they go now only when that context is current, else
    // with the context.
    QOpenGLContext* const context = QOpenGLContext::currentContext();
    for (KeptTexture const* kept : {&m_backdrop, &m_aside})
        if (context && context == kept->context && kept->framebuffer != 0)
        {
            QOpenGLFunctions* const f = context->functions();
            GLuint framebuffer = kept->framebuffer;
            GLuint texture = kept->texture;
            f->glDeleteFramebuffers(1, &framebuffer);
            f->glDeleteTextures(1, &texture);
        }
    if (context && context == m_whole.context)
        FreeKeptWhole();
    if (context && context == m_layer.context)
        FreeLayerApart();
    if (m_pCurrentCanvas == this)
        m_pCurrentCanvas = nullptr;
}

QOpenGLFunctions_2_1* VS_CanvasGL::GL()
{
    return VS_GL();
}

unsigned VS_CanvasGL::BufferFor(QOpenGLFunctions_2_1* gl, bool back)
{
    GLint framebuffer = 0;
    gl->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    if (framebuffer != 0)
        return GL_COLOR_ATTACHMENT0;
    return back ? GL_BACK : GL_FRONT;
}

// --- State. ---

void VS_CanvasGL::ApplyDepthFunction(QOpenGLFunctions_2_1* gl, bool clip)
{
    if (!clip)
        gl->glDepthFunc(GL_ALWAYS);
    else if (m_depthMode >= eLess && m_depthMode <= eNever)
        gl->glDepthFunc(kDepthFunctions[m_depthMode]);
}

void VS_CanvasGL::SetDepthMode(bool enable, bool clip)
{
    if (m_drawing)
    {
        if (QOpenGLFunctions_2_1* const gl = GL())
        {
            if (enable != m_depthModeEnabled)
            {
                SetGLBooleanFlag(GL_DEPTH_TEST, enable);
                gl->glDepthMask(enable ? GL_TRUE : GL_FALSE);
            }
            if (clip != m_depthClippingEnabled)
                ApplyDepthFunction(gl, clip);
        }
    }
    m_depthModeEnabled = enable;
    m_depthClippingEnabled = clip;
}

void VS_CanvasGL::SetDepthTestImpl(DepthMode mode)
{
    m_depthMode = mode;
    if (!m_drawing)
        return;
    if (QOpenGLFunctions_2_1* const gl = GL(); gl && mode >= eLess && mode <= eNever)
        gl->glDepthFunc(kDepthFunctions[mode]);
}

VS_CanvasObjBuilder::DepthMode VS_CanvasGL::GetDepthTest()
{
    QOpenGLFunctions_2_1* const gl = m_drawing ? GL() : nullptr;
    if (!gl)
        return m_depthMode;
    GLint function = GL_ALWAYS;
    gl->glGetIntegerv(GL_DEPTH_FUNC, &function);
    switch (function)
    {
    case GL_NEVER:
        m_depthMode = eNever;
        break;
    case GL_LESS:
        m_depthMode = eLess;
        break;
    case GL_EQUAL:
        m_depthMode = eEqual;
        break;
    case GL_LEQUAL:
        m_depthMode = eLessOrEqual;
        break;
    case GL_GREATER:
        m_depthMode = eGreater;
        break;
    default:
        m_depthMode = eAlways;
        break;
    }
    return m_depthMode;
}

void VS_CanvasGL::ApplyBlendMode(QOpenGLFunctions_2_1* gl, BlendMode mode)
{
    if (m_coverageInAlpha && mode != eNormalBlend)
        ++m_otherBlendsWhileCovering;
    switch (mode)
    {
    case eNormalBlend:
        if (m_coverageInAlpha)
        {
            // Alpha adds each shape's coverage of what is left uncovered.
            gl->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            break;
        }
        gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        break;
    case eCopyAlpha:
        gl->glBlendFunc(GL_ONE, GL_ZERO);
        gl->glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
        break;
    case eDestinationAlphaBlend:
        gl->glBlendFunc(GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA);
        gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        break;
    case eMultiplyDestinationAlpha:
        gl->glBlendFunc(GL_DST_ALPHA, GL_ZERO);
        gl->glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
        break;
    default:
        break;
    }
}

void VS_CanvasGL::SetCoverageInAlpha(bool on)
{
    if (on == m_coverageInAlpha)
        return;
    m_coverageInAlpha = on;
    if (on)
        m_otherBlendsWhileCovering = 0;
    if (!m_drawing)
        return;
    if (QOpenGLFunctions_2_1* const gl = GL())
        ApplyBlendMode(gl, m_blendMode);
}

void VS_CanvasGL::SetBlendModeImpl(BlendMode mode)
{
    m_blendMode = mode;
    if (!m_drawing)
        return;
    if (QOpenGLFunctions_2_1* const gl = GL())
        ApplyBlendMode(gl, mode);
}

void VS_CanvasGL::SetSmoothingImpl(bool on)
{
    m_smoothing = on;
    if (!m_drawing || !GL())
        return;
    SetGLBooleanFlag(GL_LINE_SMOOTH, on);
    SetGLBooleanFlag(GL_POLYGON_SMOOTH, on);
}

void VS_CanvasGL::SetTransparencyImpl(bool on)
{
    m_transparency = on;
    if (m_drawing && GL())
        SetGLBooleanFlag(GL_BLEND, on);
}

void VS_CanvasGL::SetLineWidthImpl(float width)
{
    if (QOpenGLFunctions_2_1* const gl = GL())
        gl->glLineWidth(width);
}

void VS_CanvasGL::SetPointSizeImpl(float size)
{
    m_pointSize = size;
    if (QOpenGLFunctions_2_1* const gl = GL())
    {
        gl->glEnable(GL_POINT_SMOOTH);
        gl->glPointSize(size);
    }
}

void VS_CanvasGL::SetSmoothShading(bool on)
{
    if (QOpenGLFunctions_2_1* const gl = GL())
        gl->glShadeModel(on ? GL_SMOOTH : GL_FLAT);
}

void VS_CanvasGL::SetLogicOp(LogicOp op)
{
    QOpenGLFunctions_2_1* const gl = GL();
    if (!gl)
        return;
    int const value = static_cast<int>(op);
    SetGLBooleanFlag(GL_COLOR_LOGIC_OP, value != eLogicOpOff);
    if (value < 0 || value > 15)
        return;
    gl->glLogicOp(kLogicOps[value]);
}

VS_Canvas::PolygonMode_t VS_CanvasGL::setPolygonMode(PolygonMode_t mode)
{
    PolygonMode_t const previous = m_polygonMode;
    if (mode == previous)
        return previous;
    m_polygonMode = mode;
    if (QOpenGLFunctions_2_1* const gl = GL())
        gl->glPolygonMode(GL_FRONT_AND_BACK, mode == ePolygonFill ? GL_FILL : GL_LINE);
    return previous;
}

void VS_CanvasGL::SetGLBooleanFlag(unsigned long capability, bool on)
{
    QOpenGLFunctions_2_1* const gl = GL();
    if (!gl)
        return;
    if (on && capability == GL_DEPTH_TEST)
        m_depthMayBeWritten = true;
    if (on)
        gl->glEnable(static_cast<GLenum>(capability));
    else
        gl->glDisable(static_cast<GLenum>(capability));
}

// --- Matrices. ---

void VS_CanvasGL::LoadMatrix(VS_Matrix const& m)
{
    if (QOpenGLFunctions_2_1* const gl = GL())
        gl->glLoadMatrixf(m.m);
}

void VS_CanvasGL::SetProjectionMatrixImpl(VS_Matrix const& m)
{
    m_projection = m;
    InvalidateWorld2Device();
    if (QOpenGLFunctions_2_1* const gl = m_drawing ? GL() : nullptr)
    {
        gl->glMatrixMode(GL_PROJECTION);
        gl->glLoadMatrixf(m_projection.m);
        gl->glMatrixMode(GL_MODELVIEW);
    }
    m_zProjected = std::numeric_limits<double>::max();
}

void VS_CanvasGL::SetModelMatrixImpl(VS_Matrix const& m)
{
    m_model = m;
    InvalidateWorld2Device();
    if (QOpenGLFunctions_2_1* const gl = m_drawing ? GL() : nullptr)
        gl->glLoadMatrixf(m_model.m);
    m_zProjected = std::numeric_limits<double>::max();
}

double VS_CanvasGL::GetZProjected()
{
    if (m_zProjected != std::numeric_limits<double>::max())
        return m_zProjected;
    VS_Matrix m;
    m.MatrixMult(m_model, m_projection);
    VS_Vector const origin(0.0f, 0.0f, 0.0f);
    m_zProjected = m.TransformVectorWouldFail(origin) ? 0.0 : m.TransformVector(origin).z;
    return m_zProjected;
}

// --- Arrays and primitives. ---

void VS_CanvasGL::SetArrays(VS_Vector* vertices, VS_RGBA* colours)
{
    QOpenGLFunctions_2_1* const gl = GL();
    if (!gl)
        return;
    if (!m_vertexArray)
        gl->glEnableClientState(GL_VERTEX_ARRAY);
    if (!m_colorArray)
        gl->glEnableClientState(GL_COLOR_ARRAY);
    if (vertices != m_vertexArray)
        gl->glVertexPointer(3, GL_FLOAT, 0, vertices);
    if (colours != m_colorArray)
        gl->glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
    m_vertexArray = vertices;
    m_colorArray = colours;
}

void VS_CanvasGL::SetArray(VS_Vector* vertices, unsigned long, VS_RGBA colour)
{
    QOpenGLFunctions_2_1* const gl = GL();
    if (!gl)
        return;
    if (!m_vertexArray)
        gl->glEnableClientState(GL_VERTEX_ARRAY);
    if (vertices != m_vertexArray)
        gl->glVertexPointer(3, GL_FLOAT, 0, vertices);
    m_vertexArray = vertices;
    if (m_colorArray)
    {
        gl->glDisableClientState(GL_COLOR_ARRAY);
        m_colorArray = nullptr;
    }
    gl->glColor4ub(colour.r, colour.g, colour.b, colour.a);
}

void VS_CanvasGL::SetTexCoordArray(VS_TextureCoord* coords)
{
    QOpenGLFunctions_2_1* const gl = GL();
    if (!gl)
        return;
    if (coords)
    {
        gl->glEnable(GL_TEXTURE_2D);
        gl->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        gl->glTexCoordPointer(2, GL_FLOAT, 0, coords);
        m_texCoordArray = coords;
    }
    else if (m_texCoordArray)
    {
        gl->glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        gl->glDisable(GL_TEXTURE_2D);
        m_texCoordArray = nullptr;
    }
}

void VS_CanvasGL::Set1DTexCoordArray(float* coords)
{
    QOpenGLFunctions_2_1* const gl = GL();
    if (!gl)
        return;
    if (coords)
    {
        gl->glEnable(GL_TEXTURE_1D);
        gl->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        gl->glTexCoordPointer(1, GL_FLOAT, 0, coords);
        m_texCoord1DArray = coords;
    }
    else if (m_texCoord1DArray)
    {
        gl->glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        gl->glDisable(GL_TEXTURE_1D);
        m_texCoord1DArray = nullptr;
    }
}

void VS_CanvasGL::SetColor(VS_RGBA colour)
{
    QOpenGLFunctions_2_1* const gl = GL();
    if (!gl)
        return;
    if (m_colorArray)
    {
        gl->glDisableClientState(GL_COLOR_ARRAY);
        m_colorArray = nullptr;
    }
    gl->glColor4ub(colour.r, colour.g, colour.b, colour.a);
}

void VS_CanvasGL::ClearArrays()
{
    QOpenGLFunctions_2_1* const gl = GL();
    if (gl)
    {
        if (m_texCoordArray)
        {
            gl->glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            gl->glDisable(GL_TEXTURE_2D);
        }
        if (m_texCoord1DArray)
        {
            gl->glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            gl->glDisable(GL_TEXTURE_1D);
        }
        if (m_vertexArray)
            gl->glDisableClientState(GL_VERTEX_ARRAY);
        if (m_colorArray)
            gl->glDisableClientState(GL_COLOR_ARRAY);
    }
    m_texCoordArray = nullptr;
    m_texCoord1DArray = nullptr;
    m_vertexArray = nullptr;
    m_colorArray = nullptr;
}

bool VS_CanvasGL::BlendsNormallyUntextured(QOpenGLFunctions_2_1* gl, unsigned mode) const
{
    if ((mode != GL_TRIANGLES && mode != GL_TRIANGLE_FAN && mode != GL_TRIANGLE_STRIP) ||
        !gl->glIsEnabled(GL_BLEND) || gl->glIsEnabled(GL_TEXTURE_2D) || gl->glIsEnabled(GL_TEXTURE_1D) ||
        gl->glIsEnabled(GL_LIGHTING) || gl->glIsEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE) ||
        (gl->glIsEnabled(GL_POLYGON_SMOOTH) && !SmoothedPolygonsDrawnAlike(gl)))
        return false;
    GLint program = 0;
    gl->glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    if (program != 0)
        return false;
    // Colour over what lies under it by its alpha, alpha either so or gathered as coverage: with an alpha
    // of one both give the fragment's own bytes.
    GLint blend[6] = {};
    gl->glGetIntegerv(GL_BLEND_SRC_RGB, &blend[0]);
    gl->glGetIntegerv(GL_BLEND_DST_RGB, &blend[1]);
    gl->glGetIntegerv(GL_BLEND_SRC_ALPHA, &blend[2]);
    gl->glGetIntegerv(GL_BLEND_DST_ALPHA, &blend[3]);
    gl->glGetIntegerv(GL_BLEND_EQUATION_RGB, &blend[4]);
    gl->glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &blend[5]);
    return blend[0] == GL_SRC_ALPHA && blend[1] == GL_ONE_MINUS_SRC_ALPHA &&
           (blend[2] == GL_SRC_ALPHA || blend[2] == GL_ONE) && blend[3] == GL_ONE_MINUS_SRC_ALPHA &&
           blend[4] == GL_FUNC_ADD && blend[5] == GL_FUNC_ADD;
}

template <class Index>
bool VS_CanvasGL::ColoursOpaque(QOpenGLFunctions_2_1* gl, Index const* indices, unsigned first,
                                unsigned count) const
{
    if (m_colorArray)
    {
        VS_RGBA const* const colours = m_colorArray;
        if (indices)
            return std::all_of(indices, indices + count, [colours](Index i) { return colours[i].a == 255; });
        return std::all_of(colours + first, colours + first + count,
                           [](VS_RGBA const& colour) { return colour.a == 255; });
    }
    GLfloat colour[4] = {};
    gl->glGetFloatv(GL_CURRENT_COLOR, colour);
    return colour[3] == 1.0f;
}

template <class Index>
bool VS_CanvasGL::DrawsOpaque(QOpenGLFunctions_2_1* gl, unsigned mode, Index const* indices, unsigned first,
                              unsigned count) const
{
    return BlendsNormallyUntextured(gl, mode) && ColoursOpaque(gl, indices, first, count);
}

void VS_CanvasGL::RenderVertices(unsigned kind, unsigned count, unsigned first, VS_TextureCoord const* coords,
                                 VS_CanvasTextureObj const* texture)
{
    QOpenGLFunctions_2_1* const gl = GL();
    if (!gl || !m_vertexArray || kind < 28 || kind > 32)
        return;
    NoteDrawn(m_vertexArray, first, count);
    bool const textured = coords && texture;
    if (textured)
    {
        texture->MakeCurrent(true, false, m_modulate, nullptr);
        gl->glEnable(GL_TEXTURE_2D);
        gl->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        gl->glTexCoordPointer(2, GL_FLOAT, 0, coords);
    }
    {
        GLenum const mode = PrimitiveOf(kind - 28);
        BlendOffWhile const opaque(
            gl, !textured && DrawsOpaque(gl, mode, static_cast<unsigned const*>(nullptr), first, count));
        gl->glDrawArrays(mode, static_cast<GLint>(first), static_cast<GLsizei>(count));
    }
    if (textured)
    {
        gl->glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        gl->glDisable(GL_TEXTURE_2D);
        // A texture-coordinate array handed in by SetTexCoordArray stays in force.
        if (m_texCoordArray)
        {
            gl->glEnable(GL_TEXTURE_2D);
            gl->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            gl->glTexCoordPointer(2, GL_FLOAT, 0, m_texCoordArray);
        }
    }
}

void VS_CanvasGL::RenderIndexVertices(unsigned kind, unsigned count, unsigned long const* indices)
{
    QOpenGLFunctions_2_1* const gl = GL();
    if (!gl || !indices || kind < 23 || kind > 27)
        return;
    NoteDrawn(m_vertexArray, indices, count);
    BlendOffWhile const opaque(gl, DrawsOpaque(gl, PrimitiveOf(kind - 23), indices, 0, count));
    // The recorded indices are unsigned long; OpenGL takes 32-bit ones.
    if constexpr (sizeof(unsigned long) == sizeof(GLuint))
    {
        gl->glDrawElements(PrimitiveOf(kind - 23), static_cast<GLsizei>(count), GL_UNSIGNED_INT, indices);
    }
    else
    {
        std::vector<GLuint> narrow(indices, indices + count);
        gl->glDrawElements(PrimitiveOf(kind - 23), static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                           narrow.data());
    }
}

void VS_CanvasGL::RenderVertexRuns(unsigned kind, unsigned const* firsts, unsigned const* counts,
                                   unsigned runs)
{
    QOpenGLFunctions_2_1* const gl = GL();
    if (!gl || !m_vertexArray || kind < 28 || kind > 32 || runs == 0)
        return;
    static_assert(sizeof(GLint_t) == sizeof(GLint) && sizeof(GLsizei_t) == sizeof(GLsizei));
    GLenum const mode = PrimitiveOf(kind - 28);
    if (mode == GL_LINE_STRIP)
    {
        // Every run's vertices reach the extent, as the runs drawn one by one would note them; the strips
        // go as one list of segments: a strip is rasterised segment by segment, so the picture is the same,
        // and the driver runs one draw instead of one per strip (a selection's centre lines at every move).
        NoteRuns(firsts, counts, runs);
        m_runIndices.clear();
        for (unsigned i = 0; i < runs; ++i)
            for (unsigned k = 1; k < counts[i]; ++k)
            {
                m_runIndices.push_back(firsts[i] + k - 1);
                m_runIndices.push_back(firsts[i] + k);
            }
        if (!m_runIndices.empty())
            gl->glDrawElements(GL_LINES, static_cast<GLsizei>(m_runIndices.size()), GL_UNSIGNED_INT,
                               m_runIndices.data());
        return;
    }
    NoteRuns(firsts, counts, runs);
    m_runFirsts.assign(firsts, firsts + runs);
    m_runCounts.assign(counts, counts + runs);
    bool drawsOpaque = BlendsNormallyUntextured(gl, mode);
    for (unsigned i = 0; i < runs && drawsOpaque; ++i)
        drawsOpaque = ColoursOpaque(gl, static_cast<unsigned const*>(nullptr), firsts[i], counts[i]);
    BlendOffWhile const opaque(gl, drawsOpaque);
    gl->glMultiDrawArrays(mode, m_runFirsts.data(), m_runCounts.data(), static_cast<GLsizei>(runs));
}

void VS_CanvasGL::RenderIndexRuns(unsigned kind, unsigned long const* const* indices, unsigned const* counts,
                                  unsigned runs)
{
    QOpenGLFunctions_2_1* const gl = GL();
    if (!gl || kind < 23 || kind > 27 || runs == 0)
        return;
    // The recorded indices are unsigned long; OpenGL takes 32-bit ones, all runs in one array.
    m_runIndices.clear();
    m_runCounts.clear();
    for (unsigned i = 0; i < runs; ++i)
    {
        if (!indices[i])
            continue;
        m_runIndices.insert(m_runIndices.end(), indices[i], indices[i] + counts[i]);
        m_runCounts.push_back(static_cast<GLsizei>(counts[i]));
    }
    if (m_runCounts.empty())
        return;
    // One note for all runs: the extent's map is read back from OpenGL at each note.
    NoteDrawn(m_vertexArray, m_runIndices.data(), static_cast<unsigned>(m_runIndices.size()));
    GLenum const mode = PrimitiveOf(kind - 23);
    BlendOffWhile const opaque(
        gl, DrawsOpaque(gl, mode, m_runIndices.data(), 0, static_cast<unsigned>(m_runIndices.size())));
    bool whole = mode == GL_TRIANGLES || mode == GL_LINES;
    for (GLsizei const count : m_runCounts)
        whole = whole && count % (mode == GL_TRIANGLES ? 3 : 2) == 0;
    // Independent triangles or segments make the same picture as one list.
    if (whole)
    {
        gl->glDrawElements(mode, static_cast<GLsizei>(m_runIndices.size()), GL_UNSIGNED_INT,
                           m_runIndices.data());
        return;
    }
    m_runOffsets.clear();
    std::size_t at = 0;
    for (GLsizei const count : m_runCounts)
    {
        m_runOffsets.push_back(m_runIndices.data() + at);
        at += static_cast<std::size_t>(count);
    }
    gl->glMultiDrawElements(mode, m_runCounts.data(), GL_UNSIGNED_INT, m_runOffsets.data(),
                            static_cast<GLsizei>(m_runCounts.size()));
}

void VS_CanvasGL::Points(unsigned count, unsigned colourCount, VS_Vector const* points,
                         VS_RGBA const* colours)
{
    QOpenGLFunctions_2_1* const gl = m_drawing ? GL() : nullptr;
    if (!gl || !points)
        return;
    if (!colours)
        colourCount = 0;
    VS_RGBA const fallback = colourCount > 0 ? colours[0] : m_colorRefColor;
    NoteDrawn(points, 0u, count);
    gl->glBegin(GL_POINTS);
    for (unsigned i = 0; i < count; ++i)
    {
        VS_RGBA const& colour = i < colourCount ? colours[i] : fallback;
        gl->glColor4ubv(&colour.r);
        gl->glVertex3fv(&points[i].x);
    }
    gl->glEnd();
}

void VS_CanvasGL::setFakeTexturePtr(VS_TextureCoord* coords)
{
    QOpenGLFunctions_2_1* const gl = GL();
    if (!gl)
        return;
    if (coords)
    {
        gl->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        gl->glTexCoordPointer(2, GL_FLOAT, 0, coords);
    }
    else
    {
        gl->glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
        gl->glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
}

void VS_CanvasGL::setDeformationVertexInfoPtr(VS_Vector* info)
{
    QOpenGLFunctions_2_1* const gl = GL();
    if (!gl)
        return;
    m_deformationArray = info;
    if (info)
    {
        gl->glEnableClientState(GL_NORMAL_ARRAY);
        gl->glNormalPointer(GL_FLOAT, 0, info);
    }
    else
    {
        gl->glNormalPointer(GL_FLOAT, 0, nullptr);
        gl->glDisableClientState(GL_NORMAL_ARRAY);
    }
}

// --- Clipping masks and stencil levels. ---

void VS_CanvasGL::BeginClippingMaskImpl(bool invisible)
{
    SaveGraphicState();
    BeginStencil(invisible, nullptr, VS_Vector(), VS_Vector());
}

void VS_CanvasGL::EndClippingMaskImpl()
{
    EndStencil();
}

void VS_CanvasGL::ClearClippingMaskImpl()
{
    ClearStencil();
    RestoreGraphicState();
}

void VS_CanvasGL::SuppressColourWrites(QOpenGLFunctions_2_1* gl)
{
    // A framebuffer object cannot switch its draw buffer off: the colour mask does it everywhere.
    gl->glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
}

void VS_CanvasGL::RestoreColourWrites(QOpenGLFunctions_2_1* gl)
{
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void VS_CanvasGL::ApplyStencilMasks(QOpenGLFunctions_2_1* gl)
{
    // The levels' masks count from the outermost level's bit.
    unsigned const shift = m_stencilShift;
    gl->glStencilMask(static_cast<GLuint>(GetStencilWriteMask()) << shift);
    gl->glStencilFunc(GL_EQUAL, GetStencilFunctionValue() << shift,
                      static_cast<GLuint>(GetStencilFunctionMask()) << shift);
    gl->glStencilOp(GL_KEEP, GL_INVERT, GL_INVERT);
}

bool VS_CanvasGL::StencilClearedHere(QOpenGLFunctions_2_1* gl) const
{
    if (!m_stencilCleared.valid)
        return false;
    GLint framebuffer = 0;
    gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    bool const scissor = gl->glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    if (framebuffer != m_stencilCleared.framebuffer || scissor != m_stencilCleared.scissor)
        return false;
    if (!scissor)
        return true;
    // A clear under a scissor box reaches only the box.
    GLint box[4] = {};
    gl->glGetIntegerv(GL_SCISSOR_BOX, box);
    return std::equal(std::begin(box), std::end(box), std::begin(m_stencilCleared.box));
}

void VS_CanvasGL::NoteStencilCleared(QOpenGLFunctions_2_1* gl)
{
    m_stencilCleared = StencilCleared();
    gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_stencilCleared.framebuffer);
    m_stencilCleared.scissor = gl->glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    if (m_stencilCleared.scissor)
        gl->glGetIntegerv(GL_SCISSOR_BOX, m_stencilCleared.box);
    m_stencilCleared.valid = true;
}

unsigned VS_CanvasGL::OpenStencilBit(QOpenGLFunctions_2_1* gl, std::size_t level)
{
    if (level == 0)
    {
        // The lowest bit no level wrote since the buffer was cleared, with room for the levels above it.
        bool const cleared = StencilClearedHere(gl);
        std::size_t const highest = kStencilBits - std::max(m_deepestLevels, kLevelsRoom);
        for (unsigned shift = 0; cleared && shift <= highest; ++shift)
            if (!(m_stencilCleared.written & (1u << shift)))
            {
                m_stencilShift = shift;
                m_stencilCleared.written |= 1u << shift;
                return 1u << shift;
            }
        // The first level clears every bit: no test or write reads a bit above the levels open.
        m_stencilShift = 0;
        ClearStencilBitEverywhere(gl, 1u);
        NoteStencilCleared(gl);
        m_stencilCleared.written = 1u;
        return 1u;
    }
    unsigned const bit = 1u << (m_stencilShift + level);
    if (!StencilClearedHere(gl) || (m_stencilCleared.written & bit))
        ClearStencilBitEverywhere(gl, bit);
    if (m_stencilCleared.valid)
        m_stencilCleared.written |= bit;
    return bit;
}

void VS_CanvasGL::ClearStencilBitEverywhere(QOpenGLFunctions_2_1* gl, unsigned bit)
{
    // A clear of the stencil buffer under a write mask of that bit alone: the same stencil as a rectangle
    // drawn over the whole viewport (a clear obeys the scissor as drawing does, and what it reaches outside
    // the viewport nothing drawn reads), without shading a screen of fragments for each clipping mask.
    // The first level clears every bit: no test or write reads a bit above the levels open, and a level
    // clears its own bit as it opens. Mesa draws a clear under a write mask as a rectangle, with shaders of
    // its own made for it and kept, where a whole clear writes the buffer directly.
    GLuint const mask = bit == 1u ? 0xFFu : bit;
    ++m_stencilClears;
    // The state the clear changes is put back by hand: see ColourBufferState.
    GLint frontMask = 0;
    GLint backMask = 0;
    GLint clearValue = 0;
    gl->glGetIntegerv(GL_STENCIL_WRITEMASK, &frontMask);
    gl->glGetIntegerv(GL_STENCIL_BACK_WRITEMASK, &backMask);
    gl->glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &clearValue);
    gl->glStencilMask(mask);
    gl->glClearStencil(0);
    // Stencil and depth share one buffer, whose stencil alone Mesa clears pixel by pixel, keeping the depth
    // bits; both together it writes directly. While nothing could have written depth since it was cleared
    // (no depth test since), clearing it again with the stencil leaves it as it is.
    if (mask == 0xFFu && !m_depthMayBeWritten)
    {
        GLboolean depthMask = GL_TRUE;
        GLfloat depthClear = 1.0f;
        gl->glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        gl->glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depthClear);
        gl->glDepthMask(GL_TRUE);
        gl->glClearDepth(1.0);
        gl->glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        gl->glClearDepth(depthClear);
        gl->glDepthMask(depthMask);
    }
    else
    {
        gl->glClear(GL_STENCIL_BUFFER_BIT);
    }
    gl->glStencilMaskSeparate(GL_FRONT, static_cast<GLuint>(frontMask));
    gl->glStencilMaskSeparate(GL_BACK, static_cast<GLuint>(backMask));
    gl->glClearStencil(clearValue);
}

namespace
{
// The switches of the colour buffer attribute group, in the order ColourBufferState keeps them.
constexpr GLenum kColourBufferSwitches[5] = {GL_ALPHA_TEST, GL_BLEND, GL_DITHER, GL_INDEX_LOGIC_OP,
                                             GL_COLOR_LOGIC_OP};
// Its blend factors and equations, in the order glBlendFuncSeparate and glBlendEquationSeparate take them.
constexpr GLenum kBlendStates[6] = {GL_BLEND_SRC_RGB,   GL_BLEND_DST_RGB,      GL_BLEND_SRC_ALPHA,
                                    GL_BLEND_DST_ALPHA, GL_BLEND_EQUATION_RGB, GL_BLEND_EQUATION_ALPHA};
} // namespace

VS_CanvasGL::ColourBufferState VS_CanvasGL::SaveColourBufferState(QOpenGLFunctions_2_1* gl)
{
    ColourBufferState state;
    for (std::size_t i = 0; i < std::size(kColourBufferSwitches); ++i)
        state.enabled[i] = gl->glIsEnabled(kColourBufferSwitches[i]);
    gl->glGetIntegerv(GL_ALPHA_TEST_FUNC, &state.alphaFunction);
    gl->glGetFloatv(GL_ALPHA_TEST_REF, &state.alphaReference);
    for (std::size_t i = 0; i < std::size(kBlendStates); ++i)
        gl->glGetIntegerv(kBlendStates[i], &state.blend[i]);
    gl->glGetFloatv(GL_BLEND_COLOR, state.blendColour);
    gl->glGetIntegerv(GL_LOGIC_OP_MODE, &state.logicOp);
    gl->glGetIntegerv(GL_DRAW_BUFFER, &state.drawBuffer);
    GLboolean mask[4] = {};
    gl->glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    for (int i = 0; i < 4; ++i)
        state.colourMask[i] = mask[i];
    gl->glGetFloatv(GL_COLOR_CLEAR_VALUE, state.clearColour);
    return state;
}

void VS_CanvasGL::RestoreColourBufferState(QOpenGLFunctions_2_1* gl, ColourBufferState const& state)
{
    for (std::size_t i = 0; i < std::size(kColourBufferSwitches); ++i)
        state.enabled[i] ? gl->glEnable(kColourBufferSwitches[i]) : gl->glDisable(kColourBufferSwitches[i]);
    gl->glAlphaFunc(static_cast<GLenum>(state.alphaFunction), state.alphaReference);
    gl->glBlendFuncSeparate(static_cast<GLenum>(state.blend[0]), static_cast<GLenum>(state.blend[1]),
                            static_cast<GLenum>(state.blend[2]), static_cast<GLenum>(state.blend[3]));
    gl->glBlendEquationSeparate(static_cast<GLenum>(state.blend[4]), static_cast<GLenum>(state.blend[5]));
    gl->glBlendColor(state.blendColour[0], state.blendColour[1], state.blendColour[2], state.blendColour[3]);
    gl->glLogicOp(static_cast<GLenum>(state.logicOp));
    gl->glDrawBuffer(static_cast<GLenum>(state.drawBuffer));
    gl->glColorMask(state.colourMask[0], state.colourMask[1], state.colourMask[2], state.colourMask[3]);
    gl->glClearColor(state.clearColour[0], state.clearColour[1], state.clearColour[2], state.clearColour[3]);
}

void VS_CanvasGL::BeginStencil(bool invisible, VS_Shader* shader, VS_Vector const& min, VS_Vector const& max)
{
    QOpenGLFunctions_2_1* const gl = GL();
    if (!gl)
        return;
    m_levelColourStates.push_back(SaveColourBufferState(gl));
    if (m_currentStencilMode == eStencilNone)
    {
        gl->glEnable(GL_STENCIL_TEST);
        gl->glDepthMask(GL_FALSE);
    }
    m_currentStencilMode = invisible ? eStencilWriteInvisible : eStencilWriteVisible;
    m_stencilModes.push_back(static_cast<tStencilMode>(m_currentStencilMode));
    if (invisible)
        SuppressColourWrites(gl);
    std::size_t const level = m_stencilModes.size() - 1;
    m_deepestLevels = std::max(m_deepestLevels, m_stencilModes.size());

    VS_Vector regionMin;
    VS_Vector regionMax;
    if (shader && shader->GetStencilRegion(min, max, regionMin, regionMax))
    {
        // The region's bit is cleared where the region lies, which is all the level reads.
        if (level == 0)
            m_stencilShift = 0;
        unsigned const bit = 1u << (m_stencilShift + level);
        if (m_stencilCleared.valid)
            m_stencilCleared.written |= bit;
        gl->glStencilMask(bit);
        if (!invisible)
            SuppressColourWrites(gl);
        gl->glStencilFunc(GL_ALWAYS, static_cast<GLint>(bit), bit);
        gl->glStencilOp(GL_ZERO, GL_ZERO, GL_ZERO);
        NoteDrawnEverywhere();
        gl->glBegin(GL_QUADS);
        gl->glVertex2f(regionMin.x, regionMin.y);
        gl->glVertex2f(regionMin.x, regionMax.y);
        gl->glVertex2f(regionMax.x, regionMax.y);
        gl->glVertex2f(regionMax.x, regionMin.y);
        gl->glEnd();
        if (!invisible)
            RestoreColourWrites(gl);
    }
    else
    {
        gl->glStencilMask(OpenStencilBit(gl, level));
    }
    ApplyStencilMasks(gl);
}

void VS_CanvasGL::EndStencil()
{
    QOpenGLFunctions_2_1* const gl = GL();
    if (m_stencilModes.empty())
        return;
    m_stencilModes.back() = eStencilTest;
    m_currentStencilMode = eStencilTest;
    if (!gl)
        return;
    gl->glDepthMask(m_depthModeEnabled ? GL_TRUE : GL_FALSE);
    RestoreColourWrites(gl);
    ApplyStencilMasks(gl);
}

void VS_CanvasGL::ClearStencil()
{
    // Without a level there is no colour state kept to put back.
    if (m_stencilModes.empty())
        return;
    m_stencilModes.pop_back();
    QOpenGLFunctions_2_1* const gl = GL();
    if (!m_stencilModes.empty())
    {
        m_currentStencilMode = m_stencilModes.back();
        if (gl)
            ApplyStencilMasks(gl);
    }
    else
    {
        m_currentStencilMode = eStencilNone;
        if (gl)
        {
            gl->glDisable(GL_STENCIL_TEST);
            gl->glStencilFunc(GL_ALWAYS, 0, 0xFF);
        }
    }
    if (m_levelColourStates.empty())
        return;
    if (gl)
        RestoreColourBufferState(gl, m_levelColourStates.back());
    m_levelColourStates.pop_back();
}

void VS_CanvasGL::ClearDepthBuffer()
{
    if (QOpenGLFunctions_2_1* const gl = GL())
    {
        gl->glClearDepth(1.0);
        gl->glClear(GL_DEPTH_BUFFER_BIT);
        m_depthMayBeWritten = gl->glIsEnabled(GL_DEPTH_TEST);
    }
}

// --- Window, pictures and pixels. ---

void VS_CanvasGL::SetWindowPos(int x, int y, unsigned width, unsigned height)
{
    if (x == m_x && y == m_y && width == m_width && height == m_height)
        return;
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    m_overlay.clear();
    m_overlay.shrink_to_fit();
}

void VS_CanvasGL::GetWindowPos(int& x, int& y, unsigned& width, unsigned& height) const
{
    x = m_x;
    y = m_y;
    width = m_width;
    height = m_height;
}

bool VS_CanvasGL::Initialize()
{
    QOpenGLFunctions_2_1* const gl = GL();
    if (!gl)
        return false;
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // A colour mask left by the last blend mode of a picture (alpha only after modes 1 and 3) would make
    // every later picture invisible: each picture starts with all channels written.
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl->glReadBuffer(BufferFor(gl, true));
    return true;
}

void VS_CanvasGL::CheckForOpenGLBugs()
{
    // The probe drew with no draw buffer and read colour indices back; neither exists on an RGBA
    // framebuffer object, where the colour mask is the way to suppress colour writes.
    s_alternateDisableBackBuffer = true;
}

bool VS_CanvasGL::BeginDraw(bool backBuffer, bool clear, bool copyFrontToBack)
{
    if (m_drawing || !Current())
        return false;
    QOpenGLFunctions_2_1* const gl = GL();
    if (!gl)
        return false;
    VS_GLDeletePendingTextures();
    Initialize();
    if (!s_openGLBugsChecked && m_width != 0 && m_height != 0)
    {
        CheckForOpenGLBugs();
        s_openGLBugsChecked = true;
    }
    gl->glViewport(m_x, m_y, static_cast<GLsizei>(m_width), static_cast<GLsizei>(m_height));
    ApplyScissor(gl);
    ++m_drawCounter;
    gl->glDrawBuffer(BufferFor(gl, backBuffer));
    SetGLBooleanFlag(GL_BLEND, m_transparency);
    SetGLBooleanFlag(GL_LINE_SMOOTH, m_smoothing);
    SetGLBooleanFlag(GL_POLYGON_SMOOTH, m_smoothing);
    // What may lie in depth now: cleared here, or the last picture's.
    m_depthMayBeWritten = !clear;
    // Between pictures anyone may draw into the buffer: the stencil is cleared again at the first level.
    m_stencilCleared = StencilCleared();
    if (clear)
    {
        gl->glClearDepth(1.0);
        gl->glDepthMask(GL_TRUE);
        gl->glClearColor(m_background.r / 255.0f, m_background.g / 255.0f, m_background.b / 255.0f, 1.0f);
        gl->glClearStencil(0);
        // The stencil write mask is whatever the last stencil level left: under a mask of some bits the
        // clear would keep the others, and Mesa would read and write every pixel of the buffer instead of
        // filling it.
        gl->glStencilMask(0xFF);
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    else if (backBuffer && copyFrontToBack)
    {
        CopyFrontToBackBuffer();
    }
    SetGLBooleanFlag(GL_DEPTH_TEST, m_depthModeEnabled);
    gl->glDepthMask(m_depthModeEnabled ? GL_TRUE : GL_FALSE);
    ApplyDepthFunction(gl, m_depthClippingEnabled);
    gl->glMatrixMode(GL_PROJECTION);
    gl->glLoadMatrixf(m_projection.m);
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glLoadMatrixf(m_model.m);
    m_drawing = true;
    return true;
}

void VS_CanvasGL::EndDraw(bool swap)
{
    // Whatever draws next into the framebuffer (Qt, another canvas) expects no scissor.
    if (m_scissor)
        if (QOpenGLFunctions_2_1* const gl = GL())
            gl->glDisable(GL_SCISSOR_TEST);
    m_drawing = false;
    m_stencilCleared = StencilCleared();
    VS_Canvas::EndDraw(swap);
}

VS_RGBA VS_CanvasGL::GetPixel(unsigned x, unsigned y)
{
    if (m_pCurrentCanvas != this)
        Current();
    QOpenGLFunctions_2_1* const gl = GL();
    if (!gl)
        return VS_RGBA(0, 0, 0, 0);
    // Read as bytes: they are the stored values exactly, where floats scaled back by 255 may truncate one
    // below.
    GLubyte pixel[4] = {0, 0, 0, 0};
    gl->glReadPixels(static_cast<GLint>(x), static_cast<GLint>(y), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return VS_RGBA(pixel[0], pixel[1], pixel[2], pixel[3]);
}

void VS_CanvasGL::GetBuffer(unsigned x, unsigned y, unsigned width, unsigned height, bool rgba,
                            unsigned char* data)
{
    if (m_pCurrentCanvas != this)
        Current();
    QOpenGLFunctions_2_1* const gl = GL();
    if (!gl || !data)
        return;
    gl->glReadPixels(static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(width),
                     static_cast<GLsizei>(height), rgba ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, data);
}

void VS_CanvasGL::PutBuffer(unsigned, unsigned, unsigned width, unsigned height, bool rgba,
                            unsigned char* data)
{
    if (m_pCurrentCanvas != this)
        Current();
    QOpenGLFunctions_2_1* const gl = GL();
    if (!gl || !data)
        return;
    NoteDrawnEverywhere();
    gl->glPushMatrix();
    gl->glLoadIdentity();
    gl->glMatrixMode(GL_PROJECTION);
    gl->glPushMatrix();
    gl->glLoadIdentity();
    gl->glDrawBuffer(BufferFor(gl, true));
    gl->glRasterPos2i(-1, -1);
    gl->glDrawPixels(static_cast<GLsizei>(width), static_cast<GLsizei>(height), rgba ? GL_RGBA : GL_RGB,
                     GL_UNSIGNED_BYTE, data);
    gl->glPopMatrix();
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glPopMatrix();
}

void VS_CanvasGL::CopyOverlay()
{
    if (m_pCurrentCanvas != this)
        Current();
    QOpenGLFunctions_2_1* const gl = GL();
    if (!gl)
        return;
    // Rows of three bytes a pixel, padded to multiples of 4 bytes: OpenGL's default pack alignment.
    std::size_t const row = (static_cast<std::size_t>(m_width) * 3 + 3) & ~std::size_t(3);
    std::size_t const bytes = row * m_height;
    if (m_overlay.size() != bytes)
    {
        try
        {
            m_overlay.assign(bytes, 0);
        }
        catch (std::bad_alloc const&)
        {
            m_overlay.clear();
            return;
        }
    }
    if (bytes == 0)
        return;
    gl->glReadBuffer(BufferFor(gl, false));
    GetBuffer(0, 0, m_width, m_height, false, m_overlay.data());
}

bool VS_CanvasGL::RestoreOverlay()
{
    if (m_overlay.empty())
        return false;
    PutBuffer(0, 0, m_width, m_height, false, m_overlay.data());
    return true;
}

void VS_CanvasGL::CopyFrontToBackBuffer()
{
    // The framebuffer object is both: its content is already what was shown last.
}

// --- Textures. ---

bool VS_CanvasGL::BeginTexture()
{
    QOpenGLFunctions_2_1* const gl = GL();
    if (!gl)
        return false;
    GLuint name = 0;
    gl->glGenTextures(1, &name);
    m_textureUnderConstruction = name;
    gl->glBindTexture(GL_TEXTURE_2D, name);
    gl->glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    return true;
}

VS_CanvasTextureObj* VS_CanvasGL::EndTexture()
{
    auto* const texture = new VS_CanvasTextureObjGL(m_textureUnderConstruction, GL_TEXTURE_2D, true);
    m_textureUnderConstruction = 0;
    if (QOpenGLFunctions_2_1* const gl = GL())
        gl->glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

VS_CanvasTextureObj* VS_CanvasGL::CreateTexture(TargetTexture::Target const& target, int level,
                                                FormatTexture::Format const& internalFormat, int width,
                                                int height, int border, FormatTexture::Format const& format,
                                                TypeTexture::Type const& type, void const* pixels,
                                                FilterTexture::Filter const& minFilter,
                                                FilterTexture::Filter const& magFilter)
{
    QOpenGLFunctions_2_1* const gl = GL();
    if (!gl)
        return nullptr;
    GLenum const glTarget = TargetOf(target);
    GLuint name = 0;
    gl->glGenTextures(1, &name);
    gl->glBindTexture(glTarget, name);
    SetSampling(gl, glTarget, GL_CLAMP_TO_EDGE, FilterOf(minFilter), FilterOf(magFilter));
    gl->glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    if (glTarget == GL_TEXTURE_1D)
        gl->glTexImage1D(GL_TEXTURE_1D, level, static_cast<GLint>(FormatOf(internalFormat)), width, border,
                         FormatOf(format), TypeOf(type), pixels);
    else
        gl->glTexImage2D(glTarget, level, static_cast<GLint>(FormatOf(internalFormat)), width, height, border,
                         FormatOf(format), TypeOf(type), pixels);
    gl->glBindTexture(glTarget, 0);
    return new VS_CanvasTextureObjGL(name, glTarget, false);
}

void VS_CanvasGL::UpdateTexture(TargetTexture::Target const& target, int level, int xOffset, int yOffset,
                                unsigned width, unsigned height, FormatTexture::Format const& format,
                                TypeTexture::Type const& type, void const* pixels, int const& name,
                                FilterTexture::Filter const& minFilter,
                                FilterTexture::Filter const& magFilter)
{
    QOpenGLFunctions_2_1* const gl = GL();
    if (!gl)
        return;
    GLenum const glTarget = TargetOf(target);
    gl->glBindTexture(glTarget, static_cast<GLuint>(name));
    SetSampling(gl, glTarget, GL_CLAMP_TO_EDGE, FilterOf(minFilter), FilterOf(magFilter));
    gl->glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    if (glTarget == GL_TEXTURE_1D)
        gl->glTexSubImage1D(GL_TEXTURE_1D, level, xOffset, static_cast<GLsizei>(width), FormatOf(format),
                            TypeOf(type), pixels);
    else
        gl->glTexSubImage2D(glTarget, level, xOffset, yOffset, static_cast<GLsizei>(width),
                            static_cast<GLsizei>(height), FormatOf(format), TypeOf(type), pixels);
    gl->glBindTexture(glTarget, 0);
}

void VS_CanvasGL::ClearCurrentTexture()
{
    if (QOpenGLFunctions_2_1* const gl = GL())
    {
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        gl->glBindTexture(GL_TEXTURE_1D, 0);
    }
}

void VS_CanvasGL::RenderOneTile(VS_CanvasTextureObj* texture, float s0, float t0, float s1, float t1,
                                float x0, float y0, float x1, float y1)
{
    BeginTriangleList();
    for (int i = 0; i < 6; ++i)
        AddColor(VS_RGBA(128, 128, 128, 255));
    // The bitmap's unit square (y down from the top-left corner) lands centred on the origin, y up.
    AddVertice(VS_Vector(x0 - 0.5f, 0.5f - y0, 0.0f));
    AddVertice(VS_Vector(x1 - 0.5f, 0.5f - y0, 0.0f));
    AddVertice(VS_Vector(x1 - 0.5f, 0.5f - y1, 0.0f));
    AddVertice(VS_Vector(x0 - 0.5f, 0.5f - y0, 0.0f));
    AddVertice(VS_Vector(x1 - 0.5f, 0.5f - y1, 0.0f));
    AddVertice(VS_Vector(x0 - 0.5f, 0.5f - y1, 0.0f));
    AddTextureCoord(VS_TextureCoord{s0, t0});
    AddTextureCoord(VS_TextureCoord{s1, t0});
    AddTextureCoord(VS_TextureCoord{s1, t1});
    AddTextureCoord(VS_TextureCoord{s0, t0});
    AddTextureCoord(VS_TextureCoord{s1, t1});
    AddTextureCoord(VS_TextureCoord{s0, t1});
    AddTexture(texture);
    EndObject();
}

void VS_CanvasGL::AddBitmapImpl(BM_Bitmap const& bitmap, std::vector<TextureTilingInfo>* records)
{
    VS_AddBitmapGL(*this, bitmap, records);
}

VS_Canvas* VS_CanvasGL::CreateCanvas()
{
    return new VS_CanvasGLQt();
}

// --- Texture objects. ---

VS_CanvasTextureObjGL::VS_CanvasTextureObjGL(unsigned name, unsigned long target, bool ownsSampling)
    : m_name(name), m_target(target), m_ownsSampling(ownsSampling)
{
}

VS_CanvasTextureObjGL::~VS_CanvasTextureObjGL()
{
    // Also when no context is current, as after a cache eviction outside painting.
    VS_GLDeleteTexture(m_name);
}

void VS_CanvasTextureObjGL::MakeCurrent(bool repeat, bool, bool modulate, VS_Canvas*) const
{
    QOpenGLFunctions_2_1* const gl = VS_GL();
    if (!gl)
        return;
    GLenum const target = static_cast<GLenum>(m_target);
    gl->glBindTexture(target, m_name);
    if (!m_ownsSampling)
        return;
    PR_Preferences const* const prefs = PR_Preferences::GetInstance();
    GLint const filter = prefs && prefs->m_smoothTextures ? GL_LINEAR : GL_NEAREST;
    SetSampling(gl, target, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE, filter, filter);
    gl->glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, modulate ? GL_MODULATE : GL_REPLACE);
}

int VS_CanvasTextureObjGL::size() const
{
    if (m_size >= 0)
        return m_size;
    QOpenGLFunctions_2_1* const gl = VS_GL();
    if (!gl)
        return 0;
    GLint previous = 0;
    gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    gl->glBindTexture(GL_TEXTURE_2D, m_name);
    GLint width = 0;
    GLint height = 0;
    GLint bits = 0;
    gl->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    gl->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    for (GLenum const channel :
         {GL_TEXTURE_RED_SIZE, GL_TEXTURE_GREEN_SIZE, GL_TEXTURE_BLUE_SIZE, GL_TEXTURE_ALPHA_SIZE})
    {
        GLint size = 0;
        gl->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, channel, &size);
        bits += size;
    }
    gl->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    long long const bytes = static_cast<long long>(width) * height * bits / 8;
    m_size = static_cast<int>(std::min<long long>(bytes, std::numeric_limits<int>::max()));
    return m_size;
}

bool VS_CanvasGL::FramebufferRect(VS_PixelRect const* rect, int& x0, int& y0, int& x1, int& y1) const
{
    int const w = static_cast<int>(m_width);
    int const h = static_cast<int>(m_height);
    int left = 0;
    int right = w;
    int top = 0;
    int bottom = h;
    if (rect)
    {
        left = std::max(rect->left, 0);
        right = std::min(rect->right, w);
        top = std::max(rect->top, 0);
        bottom = std::min(rect->bottom, h);
    }
    if (right <= left || bottom <= top)
        return false;
    x0 = m_x + left;
    x1 = m_x + right;
    y0 = m_y + (h - bottom);
    y1 = m_y + (h - top);
    return true;
}

void VS_CanvasGL::ApplyScissor(QOpenGLFunctions_2_1* gl)
{
    if (!m_scissor)
    {
        gl->glDisable(GL_SCISSOR_TEST);
        return;
    }
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    // An empty rectangle lets nothing through.
    if (!FramebufferRect(&m_scissorRect, x0, y0, x1, y1))
        x0 = y0 = x1 = y1 = 0;
    gl->glEnable(GL_SCISSOR_TEST);
    gl->glScissor(x0, y0, x1 - x0, y1 - y0);
}

void VS_CanvasGL::SetScissor(VS_PixelRect const* rect)
{
    m_scissor = rect != nullptr;
    if (rect)
        m_scissorRect = *rect;
    if (m_drawing)
        if (QOpenGLFunctions_2_1* const gl = GL())
            ApplyScissor(gl);
}

void VS_CanvasGL::ClearPicture()
{
    QOpenGLFunctions_2_1* const gl = m_drawing ? GL() : nullptr;
    if (!gl)
        return;
    NoteDrawnEverywhere();
    // As BeginDraw clears: every channel, whatever mask the last blend mode left.
    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    gl->glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl->glClearDepth(1.0);
    gl->glDepthMask(GL_TRUE);
    gl->glClearColor(m_background.r / 255.0f, m_background.g / 255.0f, m_background.b / 255.0f, 1.0f);
    gl->glClearStencil(0);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    gl->glDepthMask(m_depthModeEnabled ? GL_TRUE : GL_FALSE);
    gl->glColorMask(mask[0], mask[1], mask[2], mask[3]);
}

namespace
{
// The switches the kept drawing state holds, in the order of KeptState::enabled.
GLenum const kKeptSwitches[6] = {GL_BLEND,        GL_LINE_SMOOTH, GL_POLYGON_SMOOTH,
                                 GL_POINT_SMOOTH, GL_DEPTH_TEST,  GL_TEXTURE_2D};
} // namespace

void VS_CanvasGL::KeepDrawState(KeptState slot)
{
    QOpenGLFunctions_2_1* const gl = m_drawing ? GL() : nullptr;
    DrawState& kept = m_kept[slot == eStateAtStart ? 0 : 1];
    kept.valid = gl != nullptr;
    if (!gl)
        return;
    kept.blendMode = m_blendMode;
    kept.depthMode = m_depthMode;
    kept.transparency = m_transparency;
    kept.smoothing = m_smoothing;
    kept.pointSize = m_pointSize;
    kept.polygonMode = m_polygonMode;
    kept.projection = m_projection;
    kept.model = m_model;
    gl->glGetIntegerv(GL_BLEND_SRC_RGB, &kept.blend[0]);
    gl->glGetIntegerv(GL_BLEND_DST_RGB, &kept.blend[1]);
    gl->glGetIntegerv(GL_BLEND_SRC_ALPHA, &kept.blend[2]);
    gl->glGetIntegerv(GL_BLEND_DST_ALPHA, &kept.blend[3]);
    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    gl->glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    for (int i = 0; i < 4; ++i)
        kept.colourMask[i] = mask[i];
    for (int i = 0; i < 6; ++i)
        kept.enabled[i] = gl->glIsEnabled(kKeptSwitches[i]);
    gl->glGetFloatv(GL_LINE_WIDTH, &kept.lineWidth);
    gl->glGetFloatv(GL_POINT_SIZE, &kept.glPointSize);
    gl->glGetIntegerv(GL_DEPTH_FUNC, &kept.depthFunction);
    GLboolean depthMask = GL_FALSE;
    gl->glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    kept.depthMask = depthMask;
}

void VS_CanvasGL::ApplyKeptDrawState(KeptState slot)
{
    QOpenGLFunctions_2_1* const gl = m_drawing ? GL() : nullptr;
    DrawState const& kept = m_kept[slot == eStateAtStart ? 0 : 1];
    if (!gl || !kept.valid)
        return;
    m_blendMode = kept.blendMode;
    m_depthMode = kept.depthMode;
    m_transparency = kept.transparency;
    m_smoothing = kept.smoothing;
    m_pointSize = kept.pointSize;
    gl->glBlendFuncSeparate(static_cast<GLenum>(kept.blend[0]), static_cast<GLenum>(kept.blend[1]),
                            static_cast<GLenum>(kept.blend[2]), static_cast<GLenum>(kept.blend[3]));
    gl->glColorMask(kept.colourMask[0], kept.colourMask[1], kept.colourMask[2], kept.colourMask[3]);
    for (int i = 0; i < 6; ++i)
        SetGLBooleanFlag(kKeptSwitches[i], kept.enabled[i] != 0);
    gl->glLineWidth(kept.lineWidth);
    gl->glPointSize(kept.glPointSize);
    gl->glDepthFunc(static_cast<GLenum>(kept.depthFunction));
    gl->glDepthMask(kept.depthMask ? GL_TRUE : GL_FALSE);
    if (m_polygonMode != kept.polygonMode)
        setPolygonMode(kept.polygonMode);
    SetProjectionMatrixImpl(kept.projection);
    SetModelMatrixImpl(kept.model);
}

namespace
{
// A framebuffer object of a new colour texture of the size (and, when given, that depth and stencil
// buffer), the bindings given back as they were; the status of its framebuffer.
GLenum MakeKeptTarget(QOpenGLFunctions* f, unsigned width, unsigned height, GLuint depthStencil,
                      GLuint& texture, GLuint& framebuffer)
{
    GLint bound = 0;
    f->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    GLint boundTexture = 0;
    f->glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    f->glGenTextures(1, &texture);
    f->glBindTexture(GL_TEXTURE_2D, texture);
    f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                    GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    f->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    f->glGenFramebuffers(1, &framebuffer);
    f->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    f->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (depthStencil != 0)
    {
        f->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
        f->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    }
    GLenum const status = f->glCheckFramebufferStatus(GL_FRAMEBUFFER);
    f->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    return status;
}
} // namespace

bool VS_CanvasGL::BlitBackdrop(VS_PixelRect const* rect, bool save)
{
    return BlitKept(m_backdrop, rect, save, false);
}

bool VS_CanvasGL::SaveAside(VS_PixelRect const& rect)
{
    return BlitKept(m_aside, &rect, true, true);
}

bool VS_CanvasGL::RestoreAside(VS_PixelRect const& rect)
{
    return BlitKept(m_aside, &rect, false, true);
}

bool VS_CanvasGL::BlitKept(KeptTexture& kept, VS_PixelRect const* rect, bool save, bool partial)
{
    if (m_pCurrentCanvas != this && !Current())
        return false;
    QOpenGLContext* const context = QOpenGLContext::currentContext();
    if (!context || m_width == 0 || m_height == 0)
        return false;
    QOpenGLFunctions* const f = context->functions();
    QOpenGLExtraFunctions* const extra = context->extraFunctions();
    if (!f || !extra || !f->hasOpenGLFeature(QOpenGLFunctions::Framebuffers))
        return false;
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    bool const any = FramebufferRect(rect, x0, y0, x1, y1);
    // A part kept alone has a texture of its own size, its pixel (0, 0) the part's lower left corner; it
    // gives back only what lies inside it.
    if (partial && !any)
        return true;
    unsigned const width = partial ? static_cast<unsigned>(x1 - x0) : m_width;
    unsigned const height = partial ? static_cast<unsigned>(y1 - y0) : m_height;
    if (partial && !save &&
        (kept.context != context || kept.framebuffer == 0 || x0 < kept.originX || y0 < kept.originY ||
         x1 > kept.originX + static_cast<int>(kept.width) ||
         y1 > kept.originY + static_cast<int>(kept.height)))
        return false;
    if ((save || !partial) && (kept.context != context || kept.width != width || kept.height != height))
    {
        // Nothing is restored from a backdrop of another size or context.
        if (!save)
            return false;
        if (kept.context == context && kept.framebuffer != 0)
        {
            GLuint framebuffer = kept.framebuffer;
            GLuint texture = kept.texture;
            f->glDeleteFramebuffers(1, &framebuffer);
            f->glDeleteTextures(1, &texture);
        }
        kept.framebuffer = kept.texture = 0;
        kept.context = nullptr;
        // A partial copy into a new backdrop would leave the rest undefined.
        if (rect && !partial)
            return false;
        GLuint texture = 0;
        GLuint framebuffer = 0;
        if (MakeKeptTarget(f, width, height, 0, texture, framebuffer) != GL_FRAMEBUFFER_COMPLETE)
        {
            f->glDeleteFramebuffers(1, &framebuffer);
            f->glDeleteTextures(1, &texture);
            return false;
        }
        kept.framebuffer = framebuffer;
        kept.texture = texture;
        kept.width = width;
        kept.height = height;
        kept.context = context;
    }
    if (!any)
        return true;
    if (partial && save)
    {
        kept.originX = x0;
        kept.originY = y0;
    }
    GLint drawBound = 0;
    GLint readBound = 0;
    f->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBound);
    f->glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBound);
    // Blits obey the scissor test: it is off for the copy.
    GLboolean const scissor = f->glIsEnabled(GL_SCISSOR_TEST);
    f->glDisable(GL_SCISSOR_TEST);
    // The backdrop has no viewport offset: its pixel (0, 0) is the viewport's lower left corner.
    int const originX = partial ? kept.originX : m_x;
    int const originY = partial ? kept.originY : m_y;
    int const bx0 = x0 - originX;
    int const by0 = y0 - originY;
    int const bx1 = x1 - originX;
    int const by1 = y1 - originY;
    if (save)
    {
        extra->glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(drawBound));
        extra->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, kept.framebuffer);
        extra->glBlitFramebuffer(x0, y0, x1, y1, bx0, by0, bx1, by1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    else
    {
        extra->glBindFramebuffer(GL_READ_FRAMEBUFFER, kept.framebuffer);
        extra->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawBound));
        extra->glBlitFramebuffer(bx0, by0, bx1, by1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    extra->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawBound));
    extra->glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBound));
    if (!save && !rect)
    {
        // The whole picture given back starts like a cleared one: no depth, no stencil levels.
        f->glClearDepthf(1.0f);
        f->glDepthMask(GL_TRUE);
        f->glClearStencil(0);
        f->glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        f->glDepthMask(m_depthModeEnabled ? GL_TRUE : GL_FALSE);
    }
    if (scissor)
        f->glEnable(GL_SCISSOR_TEST);
    return true;
}

bool VS_CanvasGL::CopiesWhole(QOpenGLFunctions_2_1* gl)
{
    QOpenGLContext* const context = QOpenGLContext::currentContext();
    QOpenGLExtraFunctions* const extra = context ? context->extraFunctions() : nullptr;
    if (!gl || !extra || !context->functions()->hasOpenGLFeature(QOpenGLFunctions::Framebuffers))
        return false;
    GLint drawBound = 0;
    GLint samples = 1;
    gl->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBound);
    gl->glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    if (drawBound == 0 || samples != 0)
        return false;
    // Depth and stencil are copied only between buffers of one format: the view's must be the packed one
    // the copy is made of.
    GLint depthBits = 0;
    GLint stencilBits = 0;
    GLint depthName = 0;
    GLint stencilName = 0;
    GLint depthType = GL_NONE;
    extra->glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                                 GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthType);
    if (depthType != GL_RENDERBUFFER)
        return false;
    extra->glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                                 GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    extra->glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                                 GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencilBits);
    extra->glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                                 GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &depthName);
    extra->glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                                 GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &stencilName);
    return depthBits == 24 && stencilBits == 8 && depthName != 0 && depthName == stencilName;
}

void VS_CanvasGL::FreeKeptWhole()
{
    QOpenGLContext* const context = QOpenGLContext::currentContext();
    if (context && context == m_whole.context && m_whole.framebuffer != 0)
    {
        QOpenGLFunctions* const f = context->functions();
        GLuint framebuffer = m_whole.framebuffer;
        GLuint colour = m_whole.colour;
        GLuint depthStencil = m_whole.depthStencil;
        f->glDeleteFramebuffers(1, &framebuffer);
        f->glDeleteTextures(1, &colour);
        f->glDeleteRenderbuffers(1, &depthStencil);
    }
    // Made in another context, the objects go with it.
    m_whole = KeptWhole();
}

bool VS_CanvasGL::WholePictureRect(int& x0, int& y0, int& x1, int& y1) const
{
    QOpenGLFunctions_2_1* const gl = m_drawing ? GL() : nullptr;
    return gl && QOpenGLContext::currentContext() && !m_scissor && !gl->glIsEnabled(GL_SCISSOR_TEST) &&
           CopiesWhole(gl) && FramebufferRect(nullptr, x0, y0, x1, y1);
}

bool VS_CanvasGL::KeepPictureSoFar()
{
    QOpenGLContext* const context = QOpenGLContext::currentContext();
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    // Only a whole picture is kept: none drawn under a scissor box.
    if (!WholePictureRect(x0, y0, x1, y1))
    {
        m_whole.valid = false;
        return false;
    }
    QOpenGLFunctions* const f = context->functions();
    QOpenGLExtraFunctions* const extra = context->extraFunctions();
    unsigned const width = static_cast<unsigned>(x1 - x0);
    unsigned const height = static_cast<unsigned>(y1 - y0);
    if (m_whole.context != context || m_whole.width != width || m_whole.height != height)
    {
        FreeKeptWhole();
        GLint boundRenderbuffer = 0;
        f->glGetIntegerv(GL_RENDERBUFFER_BINDING, &boundRenderbuffer);
        GLuint depthStencil = 0;
        f->glGenRenderbuffers(1, &depthStencil);
        f->glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
        f->glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(width),
                                 static_cast<GLsizei>(height));
        f->glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(boundRenderbuffer));
        GLuint colour = 0;
        GLuint framebuffer = 0;
        GLenum const status = MakeKeptTarget(f, width, height, depthStencil, colour, framebuffer);
        m_whole.framebuffer = framebuffer;
        m_whole.colour = colour;
        m_whole.depthStencil = depthStencil;
        m_whole.context = context;
        if (status != GL_FRAMEBUFFER_COMPLETE)
        {
            FreeKeptWhole();
            return false;
        }
        m_whole.width = width;
        m_whole.height = height;
    }
    GLint drawBound = 0;
    GLint readBound = 0;
    f->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBound);
    f->glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBound);
    // The copy's pixel (0, 0) is the window's lower left corner.
    extra->glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(drawBound));
    extra->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_whole.framebuffer);
    extra->glBlitFramebuffer(x0, y0, x1, y1, 0, 0, x1 - x0, y1 - y0,
                             GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, GL_NEAREST);
    extra->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawBound));
    extra->glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBound));
    m_whole.x = x0;
    m_whole.y = y0;
    m_whole.valid = true;
    return true;
}

bool VS_CanvasGL::GiveBackPictureSoFar()
{
    QOpenGLContext* const context = QOpenGLContext::currentContext();
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    // Under a scissor box the rest of the window holds the last picture, which the copy would overwrite.
    if (!m_whole.valid || m_whole.context != context || !WholePictureRect(x0, y0, x1, y1) ||
        m_whole.x != x0 || m_whole.y != y0 || m_whole.width != static_cast<unsigned>(x1 - x0) ||
        m_whole.height != static_cast<unsigned>(y1 - y0))
        return false;
    QOpenGLFunctions* const f = context->functions();
    QOpenGLExtraFunctions* const extra = context->extraFunctions();
    GLint drawBound = 0;
    GLint readBound = 0;
    f->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBound);
    f->glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBound);
    // Blits obey the scissor test and the write masks of depth and stencil: all are let through for the copy.
    GLboolean const scissor = f->glIsEnabled(GL_SCISSOR_TEST);
    f->glDisable(GL_SCISSOR_TEST);
    GLboolean depthMask = GL_TRUE;
    f->glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    GLint stencilFront = 0;
    GLint stencilBack = 0;
    f->glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilFront);
    f->glGetIntegerv(GL_STENCIL_BACK_WRITEMASK, &stencilBack);
    GLboolean colourMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    f->glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    f->glDepthMask(GL_TRUE);
    f->glStencilMask(0xff);
    f->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    extra->glBindFramebuffer(GL_READ_FRAMEBUFFER, m_whole.framebuffer);
    extra->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawBound));
    extra->glBlitFramebuffer(0, 0, x1 - x0, y1 - y0, x0, y0, x1, y1,
                             GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, GL_NEAREST);
    extra->glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBound));
    f->glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
    f->glStencilMaskSeparate(GL_FRONT, static_cast<GLuint>(stencilFront));
    f->glStencilMaskSeparate(GL_BACK, static_cast<GLuint>(stencilBack));
    f->glDepthMask(depthMask);
    if (scissor)
        f->glEnable(GL_SCISSOR_TEST);
    NoteDrawnEverywhere();
    m_depthMayBeWritten = true;
    // The stencil given back is the kept one.
    m_stencilCleared = StencilCleared();
    return true;
}

void VS_CanvasGL::DropPictureSoFar()
{
    FreeKeptWhole();
}

std::size_t VS_CanvasGL::PictureSoFarBytes() const
{
    // Four bytes of colour and four of depth and stencil a pixel.
    return m_whole.framebuffer != 0 ? 8u * std::size_t(m_whole.width) * std::size_t(m_whole.height) : 0u;
}

namespace
{
// The tiles in which the layer apart is laid over the picture: only those it covers somewhere.
constexpr int kLayerTile = 64;
} // namespace

void VS_CanvasGL::FreeLayerApart()
{
    QOpenGLContext* const context = QOpenGLContext::currentContext();
    if (context && context == m_layer.context && m_layer.framebuffer != 0)
    {
        QOpenGLFunctions* const f = context->functions();
        GLuint framebuffer = m_layer.framebuffer;
        GLuint colour = m_layer.colour;
        GLuint depthStencil = m_layer.depthStencil;
        f->glDeleteFramebuffers(1, &framebuffer);
        f->glDeleteTextures(1, &colour);
        f->glDeleteRenderbuffers(1, &depthStencil);
    }
    // Made in another context, the objects go with it.
    m_layer = LayerApart();
}

bool VS_CanvasGL::BeginLayerApart()
{
    QOpenGLContext* const context = QOpenGLContext::currentContext();
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    if (m_layer.open || !WholePictureRect(x0, y0, x1, y1))
        return false;
    m_layer.valid = false;
    QOpenGLFunctions_2_1* const gl = GL();
    QOpenGLFunctions* const f = context->functions();
    QOpenGLExtraFunctions* const extra = context->extraFunctions();
    // The layer has the framebuffer's own pixels up to the window's far corner: the viewport, the scissor
    // and the canvas's copies address it as they address the picture.
    unsigned const width = static_cast<unsigned>(x1);
    unsigned const height = static_cast<unsigned>(y1);
    if (m_layer.context != context || m_layer.width != width || m_layer.height != height)
    {
        FreeLayerApart();
        GLint boundRenderbuffer = 0;
        f->glGetIntegerv(GL_RENDERBUFFER_BINDING, &boundRenderbuffer);
        GLuint depthStencil = 0;
        f->glGenRenderbuffers(1, &depthStencil);
        f->glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
        f->glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(width),
                                 static_cast<GLsizei>(height));
        f->glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(boundRenderbuffer));
        GLuint colour = 0;
        GLuint framebuffer = 0;
        GLenum const status = MakeKeptTarget(f, width, height, depthStencil, colour, framebuffer);
        m_layer.framebuffer = framebuffer;
        m_layer.colour = colour;
        m_layer.depthStencil = depthStencil;
        m_layer.context = context;
        if (status != GL_FRAMEBUFFER_COMPLETE)
        {
            FreeLayerApart();
            return false;
        }
        m_layer.width = width;
        m_layer.height = height;
    }
    f->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &m_layer.drawBound);
    f->glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &m_layer.readBound);
    extra->glBindFramebuffer(GL_FRAMEBUFFER, m_layer.framebuffer);
    // Transparent black, nothing covered yet, with depth and stencil cleared: the state the clear changes
    // comes back as it was.
    GLboolean colourMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    gl->glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    GLboolean depthMask = GL_TRUE;
    gl->glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    GLint stencilFront = 0;
    GLint stencilBack = 0;
    gl->glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilFront);
    gl->glGetIntegerv(GL_STENCIL_BACK_WRITEMASK, &stencilBack);
    GLfloat clearColour[4] = {};
    gl->glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    GLint clearStencil = 0;
    gl->glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &clearStencil);
    GLfloat clearDepth = 1.0f;
    gl->glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl->glDepthMask(GL_TRUE);
    gl->glStencilMask(0xFFu);
    gl->glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    gl->glClearDepth(1.0);
    gl->glClearStencil(0);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    gl->glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    gl->glClearDepth(clearDepth);
    gl->glClearStencil(clearStencil);
    gl->glStencilMaskSeparate(GL_FRONT, static_cast<GLuint>(stencilFront));
    gl->glStencilMaskSeparate(GL_BACK, static_cast<GLuint>(stencilBack));
    gl->glDepthMask(depthMask);
    gl->glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
    // The picture's depth and stencil, which the layer leaves alone, are as they were when drawing comes
    // back.
    m_layer.pictureStencil = m_stencilCleared;
    m_layer.pictureDepthMayBeWritten = m_depthMayBeWritten;
    NoteStencilCleared(gl);
    m_depthMayBeWritten = false;
    SetCoverageInAlpha(true);
    m_layer.open = true;
    return true;
}

bool VS_CanvasGL::EndLayerApart()
{
    if (!m_layer.open)
        return false;
    m_layer.open = false;
    bool const normal = m_otherBlendsWhileCovering == 0;
    SetCoverageInAlpha(false);
    QOpenGLContext* const context = QOpenGLContext::currentContext();
    QOpenGLFunctions_2_1* const gl = GL();
    if (!context || context != m_layer.context || !gl)
        return false;
    QOpenGLExtraFunctions* const extra = context->extraFunctions();
    m_layer.tiles.clear();
    bool exact = normal;
    if (exact)
    {
        // Laid over a picture, a pixel comes out as drawing its content there would where the layer covers
        // it wholly (its colour replaces the picture's) or not at all (transparent black leaves it): any
        // pixel covered in part, or left with colour and no coverage, and the layer is not used.
        int const width = static_cast<int>(m_layer.width);
        int const height = static_cast<int>(m_layer.height);
        m_layer.pixels.resize(std::size_t(width) * std::size_t(height));
        GLint packAlignment = 4;
        GLint packRowLength = 0;
        GLint packBuffer = 0;
        gl->glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
        gl->glGetIntegerv(GL_PACK_ROW_LENGTH, &packRowLength);
        gl->glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
        gl->glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
        gl->glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        GLint readBuffer = GL_COLOR_ATTACHMENT0;
        gl->glGetIntegerv(GL_READ_BUFFER, &readBuffer);
        gl->glReadBuffer(GL_COLOR_ATTACHMENT0);
        gl->glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, m_layer.pixels.data());
        gl->glReadBuffer(static_cast<GLenum>(readBuffer));
        gl->glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
        gl->glPixelStorei(GL_PACK_ROW_LENGTH, packRowLength);
        gl->glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(packBuffer));
        int const columns = (width + kLayerTile - 1) / kLayerTile;
        int const rows = (height + kLayerTile - 1) / kLayerTile;
        std::vector<unsigned char> covered(std::size_t(columns) * std::size_t(rows), 0);
        for (int y = 0; y < height && exact; ++y)
        {
            std::uint32_t const* const row = m_layer.pixels.data() + std::size_t(y) * std::size_t(width);
            unsigned char* const tileRow =
                covered.data() + std::size_t(y / kLayerTile) * std::size_t(columns);
            for (int x = 0; x < width; ++x)
            {
                std::uint32_t const pixel = row[x];
                if (pixel == 0)
                    continue;
                // The bytes in memory are R, G, B, A whatever the processor's order: alpha is the fourth.
                unsigned char const* const bytes = reinterpret_cast<unsigned char const*>(&row[x]);
                if (bytes[3] != 255)
                {
                    exact = false;
                    break;
                }
                tileRow[x / kLayerTile] = 1;
            }
        }
        // Runs of covered tiles along each row of tiles, each laid as one rectangle.
        for (int ty = 0; ty < rows && exact; ++ty)
            for (int tx = 0; tx < columns;)
            {
                if (!covered[std::size_t(ty) * std::size_t(columns) + std::size_t(tx)])
                {
                    ++tx;
                    continue;
                }
                int end = tx;
                while (end < columns && covered[std::size_t(ty) * std::size_t(columns) + std::size_t(end)])
                    ++end;
                m_layer.tiles.push_back({tx * kLayerTile, ty * kLayerTile, std::min(end * kLayerTile, width),
                                         std::min((ty + 1) * kLayerTile, height)});
                tx = end;
            }
        m_layer.pixels.clear();
        m_layer.pixels.shrink_to_fit();
    }
    extra->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(m_layer.drawBound));
    extra->glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(m_layer.readBound));
    m_stencilCleared = m_layer.pictureStencil;
    m_depthMayBeWritten = m_layer.pictureDepthMayBeWritten;
    m_layer.valid = exact;
    if (!exact)
        m_layer.tiles.clear();
    return exact;
}

bool VS_CanvasGL::ComposeLayerApart()
{
    QOpenGLContext* const context = QOpenGLContext::currentContext();
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    if (!m_layer.valid || m_layer.open || m_layer.context != context || !WholePictureRect(x0, y0, x1, y1) ||
        m_layer.width != static_cast<unsigned>(x1) || m_layer.height != static_cast<unsigned>(y1))
        return false;
    NoteDrawnEverywhere();
    if (m_layer.tiles.empty())
        return true;
    QOpenGLFunctions_2_1* const gl = GL();
    // What the compose changes comes back as it was: the colour buffer's state as a stencil level keeps it,
    // and the rest here.
    ColourBufferState const colourBuffer = SaveColourBufferState(gl);
    constexpr GLenum kSwitches[] = {GL_LIGHTING,      GL_CULL_FACE,      GL_TEXTURE_1D, GL_TEXTURE_GEN_S,
                                    GL_TEXTURE_GEN_T, GL_POLYGON_SMOOTH, GL_TEXTURE_2D, GL_DEPTH_TEST,
                                    GL_STENCIL_TEST,  GL_SCISSOR_TEST,   GL_FOG,        GL_COLOR_MATERIAL};
    GLboolean enabled[std::size(kSwitches)] = {};
    for (std::size_t i = 0; i < std::size(kSwitches); ++i)
        enabled[i] = gl->glIsEnabled(kSwitches[i]);
    GLint program = 0;
    gl->glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    GLint activeTexture = GL_TEXTURE0;
    gl->glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    gl->glActiveTexture(GL_TEXTURE0);
    GLint polygonMode[2] = {GL_FILL, GL_FILL};
    gl->glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    GLint texture = 0;
    gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    GLint textureEnvMode = GL_MODULATE;
    gl->glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &textureEnvMode);
    GLfloat textureCoords[4] = {};
    gl->glGetFloatv(GL_CURRENT_TEXTURE_COORDS, textureCoords);
    GLfloat colour[4] = {};
    gl->glGetFloatv(GL_CURRENT_COLOR, colour);
    GLint matrixMode = GL_MODELVIEW;
    gl->glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    GLint viewport[4] = {};
    gl->glGetIntegerv(GL_VIEWPORT, viewport);
    GLboolean depthMask = GL_TRUE;
    gl->glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);

    gl->glUseProgram(0);
    for (GLenum const capability : kSwitches)
        gl->glDisable(capability);
    gl->glDisable(GL_ALPHA_TEST);
    gl->glDisable(GL_COLOR_LOGIC_OP);
    gl->glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gl->glDepthMask(GL_FALSE);
    gl->glViewport(0, 0, static_cast<GLsizei>(m_layer.width), static_cast<GLsizei>(m_layer.height));
    gl->glMatrixMode(GL_TEXTURE);
    gl->glPushMatrix();
    gl->glLoadIdentity();
    gl->glMatrixMode(GL_PROJECTION);
    gl->glPushMatrix();
    gl->glLoadIdentity();
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glPushMatrix();
    gl->glLoadIdentity();
    gl->glEnable(GL_TEXTURE_2D);
    gl->glBindTexture(GL_TEXTURE_2D, m_layer.colour);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    gl->glEnable(GL_BLEND);
    gl->glBlendEquation(GL_FUNC_ADD);
    // Premultiplied colour over the picture, which shows where the layer covers nothing; the picture's alpha
    // stays, as the normal blend leaves it.
    gl->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    float const width = float(m_layer.width);
    float const height = float(m_layer.height);
    gl->glBegin(GL_QUADS);
    for (LayerTile const& tile : m_layer.tiles)
    {
        float const s0 = float(tile.x0) / width;
        float const s1 = float(tile.x1) / width;
        float const t0 = float(tile.y0) / height;
        float const t1 = float(tile.y1) / height;
        gl->glTexCoord2f(s0, t0);
        gl->glVertex2f(2.0f * s0 - 1.0f, 2.0f * t0 - 1.0f);
        gl->glTexCoord2f(s1, t0);
        gl->glVertex2f(2.0f * s1 - 1.0f, 2.0f * t0 - 1.0f);
        gl->glTexCoord2f(s1, t1);
        gl->glVertex2f(2.0f * s1 - 1.0f, 2.0f * t1 - 1.0f);
        gl->glTexCoord2f(s0, t1);
        gl->glVertex2f(2.0f * s0 - 1.0f, 2.0f * t1 - 1.0f);
    }
    gl->glEnd();
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glPopMatrix();
    gl->glMatrixMode(GL_PROJECTION);
    gl->glPopMatrix();
    gl->glMatrixMode(GL_TEXTURE);
    gl->glPopMatrix();
    gl->glMatrixMode(static_cast<GLenum>(matrixMode));
    gl->glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    gl->glDepthMask(depthMask);
    gl->glPolygonMode(GL_FRONT, static_cast<GLenum>(polygonMode[0]));
    gl->glPolygonMode(GL_BACK, static_cast<GLenum>(polygonMode[1]));
    gl->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, textureEnvMode);
    gl->glTexCoord4fv(textureCoords);
    gl->glColor4fv(colour);
    RestoreColourBufferState(gl, colourBuffer);
    for (std::size_t i = 0; i < std::size(kSwitches); ++i)
        enabled[i] ? gl->glEnable(kSwitches[i]) : gl->glDisable(kSwitches[i]);
    gl->glActiveTexture(static_cast<GLenum>(activeTexture));
    gl->glUseProgram(static_cast<GLuint>(program));
    return true;
}

void VS_CanvasGL::DropLayerApart()
{
    FreeLayerApart();
}

std::size_t VS_CanvasGL::LayerApartBytes() const
{
    // Four bytes of colour and four of depth and stencil a pixel.
    return m_layer.framebuffer != 0 ? 8u * std::size_t(m_layer.width) * std::size_t(m_layer.height) : 0u;
}

bool VS_CanvasGL::SaveBackdrop(VS_PixelRect const* rect)
{
    return BlitBackdrop(rect, true);
}

bool VS_CanvasGL::RestoreBackdrop(VS_PixelRect const* rect)
{
    return BlitBackdrop(rect, false);
}

namespace
{
// No depth and no stencil levels inside the framebuffer rectangle (x0, y0)-(x1, y1): what a whole restore of
// the backdrop leaves there. The scissor is left on, set to that rectangle.
void ClearDepthAndStencilIn(QOpenGLFunctions* f, int x0, int y0, int x1, int y1, bool depthModeEnabled)
{
    f->glEnable(GL_SCISSOR_TEST);
    f->glScissor(x0, y0, x1 - x0, y1 - y0);
    f->glClearDepthf(1.0f);
    f->glDepthMask(GL_TRUE);
    f->glClearStencil(0);
    f->glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    f->glDepthMask(depthModeEnabled ? GL_TRUE : GL_FALSE);
}

// Runs `each` on the framebuffer rectangle (as `toFramebuffer` finds it) of every one of `rects` that has
// one, and puts the scissor back as it was; false at once, the scissor left as it is, when `each` fails.
template <class ToFramebuffer, class Each>
bool ForEachFramebufferRect(QOpenGLFunctions* f, std::vector<VS_PixelRect> const& rects,
                            ToFramebuffer toFramebuffer, Each each)
{
    GLboolean const scissor = f->glIsEnabled(GL_SCISSOR_TEST);
    GLint box[4] = {};
    f->glGetIntegerv(GL_SCISSOR_BOX, box);
    for (VS_PixelRect const& rect : rects)
    {
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        if (!toFramebuffer(rect, x0, y0, x1, y1))
            continue;
        if (!each(rect, x0, y0, x1, y1))
            return false;
    }
    f->glScissor(box[0], box[1], box[2], box[3]);
    if (!scissor)
        f->glDisable(GL_SCISSOR_TEST);
    return true;
}
} // namespace

bool VS_CanvasGL::RestoreBackdropRects(std::vector<VS_PixelRect> const& rects)
{
    if (m_pCurrentCanvas != this && !Current())
        return false;
    QOpenGLContext* const context = QOpenGLContext::currentContext();
    if (!context || m_backdrop.context != context || m_backdrop.width != m_width ||
        m_backdrop.height != m_height || m_backdrop.framebuffer == 0)
        return false;
    QOpenGLFunctions* const f = context->functions();
    auto const framebufferRect = [this](VS_PixelRect const& rect, int& x0, int& y0, int& x1, int& y1)
    { return FramebufferRect(&rect, x0, y0, x1, y1); };
    return ForEachFramebufferRect(f, rects, framebufferRect,
                                  [&](VS_PixelRect const& rect, int x0, int y0, int x1, int y1)
                                  {
                                      if (!BlitBackdrop(&rect, false))
                                          return false;
                                      // What a whole restore leaves: no depth, no stencil levels.
                                      ClearDepthAndStencilIn(f, x0, y0, x1, y1, m_depthModeEnabled);
                                      return true;
                                  });
}

bool VS_CanvasGL::ClearDepthAndStencilRects(std::vector<VS_PixelRect> const& rects)
{
    if (m_pCurrentCanvas != this && !Current())
        return false;
    QOpenGLContext* const context = QOpenGLContext::currentContext();
    if (!context)
        return false;
    QOpenGLFunctions* const f = context->functions();
    // A multisampled window keeps samples of its own where a restore would give every sample the resolved
    // colour: what is drawn over them next could come out otherwise.
    GLint samples = 0;
    f->glGetIntegerv(GL_SAMPLES, &samples);
    if (samples > 1)
        return false;
    auto const framebufferRect = [this](VS_PixelRect const& rect, int& x0, int& y0, int& x1, int& y1)
    { return FramebufferRect(&rect, x0, y0, x1, y1); };
    return ForEachFramebufferRect(f, rects, framebufferRect,
                                  [&](VS_PixelRect const&, int x0, int y0, int x1, int y1)
                                  {
                                      ClearDepthAndStencilIn(f, x0, y0, x1, y1, m_depthModeEnabled);
                                      return true;
                                  });
}

void VS_CanvasGL::ClearDepthAndStencil()
{
    QOpenGLFunctions_2_1* const gl = m_drawing ? GL() : nullptr;
    if (!gl)
        return;
    GLboolean const scissor = gl->glIsEnabled(GL_SCISSOR_TEST);
    gl->glDisable(GL_SCISSOR_TEST);
    gl->glClearDepth(1.0);
    gl->glDepthMask(GL_TRUE);
    gl->glClearStencil(0);
    gl->glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    gl->glDepthMask(m_depthModeEnabled ? GL_TRUE : GL_FALSE);
    if (scissor)
        gl->glEnable(GL_SCISSOR_TEST);
}

void VS_CanvasGL::WatchDrawnExtent(bool on)
{
    m_extent = Extent();
    m_extent.watching = on;
}

bool VS_CanvasGL::GetDrawnExtent(VS_PixelRect& rect) const
{
    if (!m_extent.watching || m_extent.unbounded)
        return false;
    rect = VS_PixelRect();
    if (m_extent.x0 > m_extent.x1 || m_extent.y0 > m_extent.y1)
        return true;
    // Framebuffer pixels (y up) to the window's (y down from the viewport's top), outward.
    int const h = static_cast<int>(m_height);
    rect.left = static_cast<int>(std::floor(m_extent.x0)) - m_x;
    rect.right = static_cast<int>(std::ceil(m_extent.x1)) - m_x;
    rect.top = h - (static_cast<int>(std::ceil(m_extent.y1)) - m_y);
    rect.bottom = h - (static_cast<int>(std::floor(m_extent.y0)) - m_y);
    return true;
}

bool VS_CanvasGL::ExtentMap(double map[16], double& reach)
{
    QOpenGLFunctions_2_1* const gl = GL();
    if (!gl || m_deformationArray)
        return false;
    GLint program = 0;
    gl->glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    if (program != 0)
        return false;
    GLfloat model[16];
    GLfloat projection[16];
    GLint viewport[4];
    gl->glGetFloatv(GL_MODELVIEW_MATRIX, model);
    gl->glGetFloatv(GL_PROJECTION_MATRIX, projection);
    gl->glGetIntegerv(GL_VIEWPORT, viewport);
    // viewport x projection x model, column major: clip coordinates, then pixels after the divide.
    double clip[16];
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
        {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += double(projection[k * 4 + row]) * double(model[column * 4 + k]);
            clip[column * 4 + row] = sum;
        }
    for (int column = 0; column < 4; ++column)
    {
        double const x = clip[column * 4 + 0];
        double const y = clip[column * 4 + 1];
        double const w = clip[column * 4 + 3];
        map[column * 4 + 0] = viewport[0] * w + (x + w) * 0.5 * viewport[2];
        map[column * 4 + 1] = viewport[1] * w + (y + w) * 0.5 * viewport[3];
        map[column * 4 + 2] = clip[column * 4 + 2];
        map[column * 4 + 3] = w;
    }
    GLfloat lineWidth = 1.0f;
    GLfloat pointSize = 1.0f;
    gl->glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    gl->glGetFloatv(GL_POINT_SIZE, &pointSize);
    // Half a wide line or point each side, and a pixel or two of smoothing and rounding.
    reach = std::ceil(std::max({double(lineWidth), double(pointSize), 1.0}) / 2.0) + 2.0;
    return true;
}

template <class Vertex> void VS_CanvasGL::NoteVertices(unsigned count, Vertex vertex)
{
    if (!m_extent.watching || m_extent.unbounded || count == 0)
        return;
    double map[16];
    double reach = 0.0;
    if (!ExtentMap(map, reach))
    {
        m_extent.unbounded = true;
        return;
    }
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
    for (unsigned i = 0; i < count; ++i)
    {
        VS_Vector const* const v = vertex(i);
        if (!v)
        {
            m_extent.unbounded = true;
            return;
        }
        double const w = map[3] * v->x + map[7] * v->y + map[11] * v->z + map[15];
        // On or behind the eye plane: the image is not bounded by the vertices.
        if (!(w > 1e-12))
        {
            m_extent.unbounded = true;
            return;
        }
        double const x = (map[0] * v->x + map[4] * v->y + map[8] * v->z + map[12]) / w;
        double const y = (map[1] * v->x + map[5] * v->y + map[9] * v->z + map[13]) / w;
        if (!std::isfinite(x) || !std::isfinite(y))
        {
            m_extent.unbounded = true;
            return;
        }
        x0 = i == 0 ? x : std::min(x0, x);
        x1 = i == 0 ? x : std::max(x1, x);
        y0 = i == 0 ? y : std::min(y0, y);
        y1 = i == 0 ? y : std::max(y1, y);
    }
    x0 -= reach;
    y0 -= reach;
    x1 += reach;
    y1 += reach;
    if (m_extent.x0 > m_extent.x1)
    {
        m_extent.x0 = x0;
        m_extent.y0 = y0;
        m_extent.x1 = x1;
        m_extent.y1 = y1;
        return;
    }
    m_extent.x0 = std::min(m_extent.x0, x0);
    m_extent.y0 = std::min(m_extent.y0, y0);
    m_extent.x1 = std::max(m_extent.x1, x1);
    m_extent.y1 = std::max(m_extent.y1, y1);
}

void VS_CanvasGL::NoteDrawn(VS_Vector const* vertices, unsigned first, unsigned count)
{
    if (!m_extent.watching || m_extent.unbounded)
        return;
    if (!vertices)
    {
        m_extent.unbounded = true;
        return;
    }
    NoteVertices(count, [&](unsigned i) { return vertices + first + i; });
}

void VS_CanvasGL::NoteDrawn(VS_Vector const* vertices, unsigned const* indices, unsigned count)
{
    if (!m_extent.watching || m_extent.unbounded)
        return;
    if (!vertices || !indices)
    {
        m_extent.unbounded = true;
        return;
    }
    NoteVertices(count, [&](unsigned i) { return vertices + indices[i]; });
}

void VS_CanvasGL::NoteRuns(unsigned const* firsts, unsigned const* counts, unsigned runs)
{
    if (!m_extent.watching || m_extent.unbounded)
        return;
    // One note for all runs: the extent's map is read back from OpenGL at each note.
    m_noteIndices.clear();
    for (unsigned i = 0; i < runs; ++i)
        for (unsigned k = 0; k < counts[i]; ++k)
            m_noteIndices.push_back(firsts[i] + k);
    NoteDrawn(m_vertexArray, m_noteIndices.data(), static_cast<unsigned>(m_noteIndices.size()));
}

void VS_CanvasGL::NoteDrawn(VS_Vector const* vertices, unsigned long const* indices, unsigned count)
{
    if (!m_extent.watching || m_extent.unbounded)
        return;
    if (!vertices || !indices)
    {
        m_extent.unbounded = true;
        return;
    }
    NoteVertices(count, [&](unsigned i) { return vertices + indices[i]; });
}
