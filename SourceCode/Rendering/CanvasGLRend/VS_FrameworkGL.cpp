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
#include <QSurfaceFormat>

#include <memory>

// Qt's global share context: every top-level window's OpenGL context shares its objects with the one set
// here when that window's context is made.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();

namespace
{
// The tile size without a usable answer from OpenGL, and with conservative texture management.
constexpr unsigned kConservativeTileSize = 256;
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
    // The windows take the default format for the surface Qt composes their widgets on, and never draw with
    // depth or stencil there: the views draw into their widgets' framebuffer objects, which have both. A
    // window surface with them costs a depth and stencil buffer of the window's size in the driver.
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
    // Owned by the application, so that it goes while the platform that made it is still there.
    auto* const shared = new QOpenGLContext(application);
    shared->setFormat(ContextFormat());
    // A platform without OpenGL makes none: the views then keep plain widgets, without a word.
    if (!shared->create())
    {
        delete shared;
        return false;
    }
    qt_gl_set_global_share_context(shared);
    QObject::connect(shared, &QObject::destroyed,
                     [shared]
                     {
                         if (qt_gl_global_share_context() == shared)
                             qt_gl_set_global_share_context(nullptr);
                     });
    return true;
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
