#include "VS_FrameworkGL.h"

#include "CanvasGLRendLogging.h"
#include "PR_Preferences.h"
#include "VS_CanvasGL.h"
#include "VS_GLFunctions.h"

#include <QCoreApplication>
#include <QDebug>
#include <QOpenGLFunctions_2_1>
#include <QSurfaceFormat>

#include <memory>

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
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QSurfaceFormat format = Format();
    // Keep the options (a debug context, say) the caller asked for.
    format.setOptions(QSurfaceFormat::defaultFormat().options());
    QSurfaceFormat::setDefaultFormat(format);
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
