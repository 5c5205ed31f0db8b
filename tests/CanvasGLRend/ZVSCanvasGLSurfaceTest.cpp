#include "GLTestSupport.h"

#include "ZVSCanvasGL.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_2_1>
#include <QWindow>

namespace zvs_canvas_gl_surface_test
{

using namespace gl_test;

namespace
{
GLint Integer(GLenum what)
{
    GLint value = 0;
    Gl()->glGetIntegerv(what, &value);
    return value;
}

class ZVSCanvasGLSurfaceTest : public GLTest
{
};
} // namespace

// The views draw nested stencil levels and depth-sorted pictures into their widget's framebuffer object; the
// window Qt composes the widgets on only shows pictures, and a depth and stencil buffer of the window's size
// there would be driver memory that nothing uses.
TEST_F(ZVSCanvasGLSurfaceTest, TheViewDrawsWithDepthAndStencilWhileItsWindowSurfaceHasNeither)
{
    ZVSCanvasGL* const widget = Widget();
    QOpenGLContext* const context = widget->context();
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(QOpenGLContext::areSharing(context, QOpenGLContext::globalShareContext()))
        << "the view's context shares its objects with the other views'";

    widget->makeCurrent();
    context->functions()->glBindFramebuffer(GL_FRAMEBUFFER, widget->defaultFramebufferObject());
    EXPECT_GE(Integer(GL_DEPTH_BITS), 24) << "the view's framebuffer object";
    EXPECT_GE(Integer(GL_STENCIL_BITS), 8) << "the view's framebuffer object";

    QWindow* const window = widget->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->surfaceType(), QSurface::OpenGLSurface);
    EXPECT_LE(window->format().depthBufferSize(), 0) << "the window's surface";
    EXPECT_LE(window->format().stencilBufferSize(), 0) << "the window's surface";
    EXPECT_EQ(window->format().redBufferSize(), 8) << "the window's surface keeps its colours";
}

} // namespace zvs_canvas_gl_surface_test
