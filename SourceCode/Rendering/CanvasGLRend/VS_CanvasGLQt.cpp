#include "VS_CanvasGLQt.h"

#include "CanvasGLRendLogging.h"
#include "PR_Preferences.h"
#include "VS_GLFunctions.h"
#include "VS_ShaderManagerCgGL.h"
#include "ZVSCanvasGL.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_2_1>

namespace
{
// The renderer type whose views open a Core Graphics context around native painting.
constexpr int kCoreGraphicsRenderer = 13;

bool HardwareShadersInForce()
{
    PR_Preferences const* const prefs = PR_Preferences::GetInstance();
    return prefs && prefs->m_startupHardwareShaders;
}
} // namespace

char const* const VS_CanvasGLQt::kNoHardwareShadersMessage =
    "Hardware shaders not supported, using software fallback.";

VS_CanvasGLQt::VS_CanvasGLQt() : m_effectManagerTried(!HardwareShadersInForce()) {}

VS_CanvasGLQt::~VS_CanvasGLQt() = default;

bool VS_CanvasGLQt::Create(ZVSCanvasGL* widget)
{
    if (!widget)
        return false;
    m_widget = widget;
    m_flag1 = true;
    return true;
}

bool VS_CanvasGLQt::Current()
{
    m_pCurrentCanvas = this;
    if (!m_widget)
        return false;
    m_widget->makeCurrent();
    QOpenGLContext* const context = m_widget->context();
    return context && QOpenGLContext::currentContext() == context;
}

bool VS_CanvasGLQt::BeginDraw(bool backBuffer, bool clear, bool copyFrontToBack)
{
    m_frontOnlyThisTime = !backBuffer;
    // The effects are compiled in the widget's context: try only once it can be made current.
    if (!m_effectManagerTried && !IsDrawing() && Current())
    {
        m_effectManagerTried = true;
        if (!VS_ShaderManagerCgGL::CreateOpenGLShaderManager())
        {
            // The stored preference stays: only this run goes without effects.
            if (PR_Preferences* const prefs = PR_Preferences::GetInstance())
                prefs->m_startupHardwareShaders = false;
            qCDebug(lcCanvasGLRend).noquote() << kNoHardwareShadersMessage;
        }
    }
    if (m_widget && !IsDrawing())
    {
        // A framebuffer object made anew holds nothing of the last picture: for whoever counts pictures to
        // know that the window still shows its own, it is as if another had been drawn since.
        unsigned const framebuffer = m_widget->defaultFramebufferObject();
        unsigned const generation = m_widget->FramebufferGeneration();
        if (framebuffer != m_lastFramebuffer || generation != m_lastGeneration)
            ++m_drawCounter;
        m_lastFramebuffer = framebuffer;
        m_lastGeneration = generation;
    }
    return VS_CanvasGL::BeginDraw(backBuffer, clear, copyFrontToBack);
}

void VS_CanvasGLQt::EndDraw(bool swap)
{
    VS_CanvasGL::EndDraw(swap);
    m_backEqFront = swap || m_frontOnlyThisTime;
    if (swap && !m_frontOnlyThisTime && m_widget)
    {
        // The widget shows its framebuffer object at its next paint. A picture drawn by the paint itself
        // is shown when that paint ends: asking for another then would repaint the view without end.
        if (!m_widget->IsPainting())
            m_widget->update();
    }
    else if (QOpenGLFunctions_2_1* const gl = GL())
    {
        gl->glFlush();
    }
    m_pCurrentCanvas = nullptr;
}

QWidget const* SetCurrentCGContext::s_widget = nullptr;
int SetCurrentCGContext::s_success = 0;

SetCurrentCGContext::SetCurrentCGContext(QWidget const* widget)
{
    PR_Preferences const* const prefs = PR_Preferences::GetInstance();
    if (prefs && prefs->RendererType() == kCoreGraphicsRenderer && !s_widget)
        s_widget = widget;
    ++s_success;
}

SetCurrentCGContext::~SetCurrentCGContext()
{
    if (s_success <= 0)
        return;
    if (--s_success == 0)
        s_widget = nullptr;
}
