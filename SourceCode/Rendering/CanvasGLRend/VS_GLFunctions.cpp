#include "VS_GLFunctions.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLVersionFunctionsFactory>

#include <memory>
#include <vector>

namespace
{
struct FunctionCache
{
    QOpenGLContext* context = nullptr;
    QOpenGLFunctions_2_1* functions = nullptr;
};

FunctionCache& Cache()
{
    static FunctionCache cache;
    return cache;
}

std::vector<unsigned>& PendingNames()
{
    static std::vector<unsigned> names;
    return names;
}

// The offscreen surface the shared context is made current on; made on first use, on the GUI thread.
QOffscreenSurface* SharedSurface(QOpenGLContext* shared)
{
    static std::unique_ptr<QOffscreenSurface> surface;
    if (!surface)
    {
        surface = std::make_unique<QOffscreenSurface>();
        surface->setFormat(shared->format());
        surface->create();
        // The surface must go before the platform does.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { surface.reset(); });
    }
    return surface.get();
}

void DeleteNow(QOpenGLFunctions_2_1* gl, unsigned name)
{
    if (gl->glIsTexture(name))
        gl->glDeleteTextures(1, &name);
}
} // namespace

QOpenGLFunctions_2_1* VS_GL()
{
    QOpenGLContext* const context = QOpenGLContext::currentContext();
    FunctionCache& cache = Cache();
    if (context == cache.context)
        return cache.functions;
    cache.context = context;
    cache.functions = nullptr;
    if (!context)
        return nullptr;
    // A later context may reuse the address of one that is gone.
    QObject::connect(context, &QOpenGLContext::aboutToBeDestroyed,
                     [context]
                     {
                         if (Cache().context == context)
                             Cache() = FunctionCache();
                     });
    if (context->isOpenGLES())
        return nullptr;
    auto* const functions = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context);
    if (functions && functions->initializeOpenGLFunctions())
        cache.functions = functions;
    return cache.functions;
}

VS_SharedContextScope::VS_SharedContextScope()
{
    if (QOpenGLContext::currentContext() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QOpenGLContext* const shared = QOpenGLContext::globalShareContext();
    if (!shared || !shared->isValid())
        return;
    QOffscreenSurface* const surface = SharedSurface(shared);
    m_madeCurrent = surface->isValid() && shared->makeCurrent(surface);
    if (m_madeCurrent)
        m_context = shared;
}

VS_SharedContextScope::~VS_SharedContextScope()
{
    // The context made current here, even if another has become the shared one since.
    if (m_madeCurrent && m_context)
        m_context->doneCurrent();
}

bool VS_SharedContextScope::IsCurrent() const
{
    return QOpenGLContext::currentContext() != nullptr;
}

void VS_GLDeleteTexture(unsigned name)
{
    if (name == 0)
        return;
    VS_SharedContextScope scope;
    if (QOpenGLFunctions_2_1* const gl = scope.IsCurrent() ? VS_GL() : nullptr)
        DeleteNow(gl, name);
    else
        PendingNames().push_back(name);
}

void VS_GLDeletePendingTextures()
{
    std::vector<unsigned>& names = PendingNames();
    QOpenGLFunctions_2_1* const gl = names.empty() ? nullptr : VS_GL();
    if (!gl)
        return;
    for (unsigned const name : names)
        DeleteNow(gl, name);
    names.clear();
}

unsigned VS_GLPendingTextureCount()
{
    return static_cast<unsigned>(PendingNames().size());
}
