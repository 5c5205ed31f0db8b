#include "VS_FrameworkGL.h"

#include "CanvasGLRendLogging.h"
#include "PR_Preferences.h"
#include "VS_CanvasGL.h"
#include "VS_GLFunctions.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions_2_1>
#include <QPointer>
#include <QSurfaceFormat>

#include <memory>
#include <vector>

// Qt's global share context: every view's context shares its objects with the one set here when it is made.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();

namespace
{
// The tile size without a usable answer from OpenGL, and with conservative texture management.
constexpr unsigned kConservativeTileSize = 256;

struct SharedContexts
{
    // The views' contexts, in the order they were made.
    std::vector<QPointer<QOpenGLContext>> views;
    // The context made only to hold the shared objects, while it does.
    QPointer<QOpenGLContext> made;
    // Once the application quits, a context that goes is not replaced by a new one.
    bool quitting = false;
    // The application whose quitting is watched (a process may make one after another).
    QPointer<QCoreApplication> watched;
};

SharedContexts& Shared()
{
    static SharedContexts contexts;
    return contexts;
}

QOpenGLContext* MakeContext(QOpenGLContext* shareWith)
{
    auto* const application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application)
        return nullptr;
    // Owned by the application, so that it goes while the platform that made it is still there.
    auto* const context = new QOpenGLContext(application);
    context->setFormat(VS_FrameworkGL::ContextFormat());
    context->setShareContext(shareWith);
    if (!context->create())
    {
        delete context;
        return nullptr;
    }
    return context;
}

void HandOver(QOpenGLContext* leaving);

// Makes the context the one every new view's context shares its objects with.
void Share(QOpenGLContext* context)
{
    qt_gl_set_global_share_context(context);
    if (context)
        QObject::connect(context, &QOpenGLContext::aboutToBeDestroyed, [context] { HandOver(context); });
}

void HandOver(QOpenGLContext* leaving)
{
    if (qt_gl_global_share_context() != leaving)
        return;
    SharedContexts& shared = Shared();
    std::erase_if(shared.views,
                  [leaving](QPointer<QOpenGLContext> const& view) { return !view || view == leaving; });
    QOpenGLContext* next = shared.views.empty() ? nullptr : shared.views.front().data();
    if (!next && !shared.quitting && !QCoreApplication::closingDown())
    {
        // The leaving context still holds the objects while it is told it goes: the new one shares them.
        next = MakeContext(leaving);
        shared.made = next;
    }
    Share(next);
}
} // namespace

struct VS_FrameworkGLMaker
{
    static VS_FrameworkGL* Make() { return new VS_FrameworkGL(); }
};

VS_FrameworkGL* VS_FrameworkGL::GetInstance()
{
    static std::unique_ptr<VS_FrameworkGL> instance(VS_FrameworkGLMaker::Make());
    if (!m_pInst)
        m_pInst = instance.get();
    return instance.get();
}

QSurfaceFormat VS_FrameworkGL::Format()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setAlphaBufferSize(8);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    return format;
}

void VS_FrameworkGL::PrepareApplication()
{
    // No Qt::AA_ShareOpenGLContexts: with it the application object makes the shared context at once, which
    // loads the whole OpenGL driver (a software one is tens of megabytes) while only the start page shows.
    // MakeSharedContext makes it when the first view's widget is made instead.
    QSurfaceFormat format = Format();
    // Keep the options (a debug context, say) the caller asked for.
    format.setOptions(QSurfaceFormat::defaultFormat().options());
    // A window Qt composes with OpenGL takes the default format for its surface, and would never draw with
    // depth or stencil there: the views draw into their own framebuffer objects, which have both, and their
    // windows are composed without OpenGL anyway. A window surface with them would cost a depth and stencil
    // buffer of the window's size in the driver.
    format.setDepthBufferSize(0);
    format.setStencilBufferSize(0);
    QSurfaceFormat::setDefaultFormat(format);
}

QSurfaceFormat VS_FrameworkGL::ContextFormat()
{
    QSurfaceFormat format = Format();
    format.setOptions(QSurfaceFormat::defaultFormat().options());
    return format;
}

bool VS_FrameworkGL::MakeSharedContext()
{
    if (QOpenGLContext* const shared = qt_gl_global_share_context())
        return shared->isValid();
    auto* const application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application)
        return false;
    // A platform without OpenGL makes none: the views then keep plain widgets, without a word.
    QOpenGLContext* const shared = MakeContext(nullptr);
    if (!shared)
        return false;
    SharedContexts& contexts = Shared();
    contexts.made = shared;
    if (contexts.watched != application)
    {
        contexts.watched = application;
        contexts.quitting = false;
        QObject::connect(application, &QCoreApplication::aboutToQuit, [] { Shared().quitting = true; });
    }
    Share(shared);
    return true;
}

void VS_FrameworkGL::AdoptViewContext(QOpenGLContext* context)
{
    if (!context)
        return;
    SharedContexts& shared = Shared();
    shared.views.emplace_back(context);
    QOpenGLContext* const global = qt_gl_global_share_context();
    if (!global || global != shared.made || !QOpenGLContext::areSharing(global, context))
        return;
    Share(context);
    delete shared.made.data();
}

VS_FrameworkGL::~VS_FrameworkGL() = default;

VS_Canvas* VS_FrameworkGL::CreateCanvas()
{
    return VS_CanvasGL::CreateCanvas();
}

VS_Canvas* VS_FrameworkGL::CreateBitmapCanvas()
{
    return VS_CanvasGL::CreateBitmapCanvas();
}

void VS_FrameworkGL::DestroyCanvas(VS_Canvas* canvas)
{
    delete canvas;
}

unsigned VS_FrameworkGL::MaximumTileSize()
{
    if (m_maximumTileSize != 0)
        return m_maximumTileSize;
    PR_Preferences const* const prefs = PR_Preferences::GetInstance();
    if (prefs && prefs->m_conservativeTextureManagement)
    {
        m_maximumTileSize = kConservativeTileSize;
    }
    else
    {
        VS_SharedContextScope scope;
        QOpenGLFunctions_2_1* const gl = scope.IsCurrent() ? VS_GL() : nullptr;
        // Without any context yet the answer waits for one.
        if (!gl)
            return kConservativeTileSize;
        GLint largest = 0;
        gl->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
        if (largest <= 0)
        {
            qCDebug(lcCanvasGLRend)
                << "VS_FrameworkGL::MaximumTileSize: OpenGL reports no texture size, using"
                << kConservativeTileSize;
            m_maximumTileSize = kConservativeTileSize;
        }
        else
        {
            m_maximumTileSize = static_cast<unsigned>(largest) / 2;
        }
    }
    _maximumTileSize[0] = m_maximumTileSize;
    _maximumTileSize[1] = m_maximumTileSize;
    return m_maximumTileSize;
}
