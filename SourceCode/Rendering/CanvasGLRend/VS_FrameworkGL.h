#pragma once
// The OpenGL rendering framework: makes the OpenGL canvases and knows the largest texture tile. Every view's
// GL widget (ZVSCanvasGL) runs a compatibility context of the framework's format, and all of them share their
// objects with the application's shared context, so a texture made while one view draws is bound again by
// any other.

#include "VS_Framework.h"

class QOpenGLContext;
class QSurfaceFormat;

class VS_FrameworkGL : public VS_Framework
{
public:
    // The framework, made on first use; it becomes the current framework when none is installed.
    static VS_FrameworkGL* GetInstance();
    // The format of every GL widget: OpenGL 2.1 compatibility, 8 bits a colour channel with alpha, a 24-bit
    // depth and an 8-bit stencil buffer (eight nested stencil levels).
    static QSurfaceFormat Format();
    // The framework's format with the options (a debug context, say) of the default one: the format of the
    // shared context and of every GL widget.
    static QSurfaceFormat ContextFormat();
    // Before the application object is made: the framework's format without depth and stencil becomes the
    // default one, the format of any surface Qt composes a window on with OpenGL.
    static void PrepareApplication();
    // The context every view's OpenGL context shares its objects with (Qt's global share context), made on
    // the first call with the application object in place, before the first GL widget makes its own
    // context. False where none can be made: the platform has no OpenGL.
    static bool MakeSharedContext();
    // Called by a view once its context is made, sharing the views' objects. From then on the views' own
    // contexts keep those objects: the context MakeSharedContext made has done its part and goes, which gives
    // the driver's memory for it back. A context that holds that part and goes hands it to another view's,
    // or, when none is left, to one made for it, so that the objects last as long as the program.
    static void AdoptViewContext(QOpenGLContext* context);

    ~VS_FrameworkGL() override;

    bool MapGLFunctions() { return true; }
    VS_Canvas* CreateCanvas() override;
    VS_Canvas* CreateBitmapCanvas() override;
    void DestroyCanvas(VS_Canvas* canvas) override;
    // 256 with the "conservativeTextureManagement" renderer preference on; otherwise half of OpenGL's
    // largest texture size, asked once of the shared context.
    unsigned MaximumTileSize() override;

protected:
    VS_FrameworkGL() = default;
    friend struct VS_FrameworkGLMaker;

    unsigned m_maximumTileSize = 0;
};
