#include "GLTestSupport.h"

#include "ZVSCanvasGL.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_2_1>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>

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

// Lets the event loop run a while without waiting for anything.
void Settle()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 200)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}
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

// A window shown and then laid out in one go (its layout restored, its panels placed) resizes the view on the
// way; only the size it ends with gets a framebuffer object, and a resize once the window is up makes the
// next one at once, as before.
TEST_F(ZVSCanvasGLSurfaceTest, AViewLaidOutInOneGoGetsOneFramebufferObjectOfItsLastSize)
{
    QWidget window;
    window.resize(240, 180);
    auto* const view = new ZVSCanvasGL(&window);
    view->setGeometry(0, 0, 200, 150);
    window.show();
    view->setGeometry(0, 0, 160, 100);
    view->setGeometry(0, 0, 120, 90);
    EXPECT_EQ(view->context(), nullptr) << "nothing is made while the window is being laid out";

    ASSERT_TRUE(WaitFor([&] { return view->isValid(); })) << "the view got no context";
    EXPECT_EQ(view->FramebufferGeneration(), 1u);
    EXPECT_EQ(view->grabFramebuffer().size(), QSize(120, 90));

    view->setGeometry(0, 0, 100, 70);
    EXPECT_EQ(view->FramebufferGeneration(), 2u) << "a later resize makes the new one at once";
    EXPECT_EQ(view->grabFramebuffer().size(), QSize(100, 70));
}

// Shown and hidden again before the event ends, a view makes nothing; shown for good, it makes its context.
TEST_F(ZVSCanvasGLSurfaceTest, AViewHiddenBeforeTheEventEndsMakesNoContextUntilShownAgain)
{
    QWidget window;
    window.resize(160, 120);
    auto* const view = new ZVSCanvasGL(&window);
    view->setGeometry(0, 0, 100, 80);
    window.show();
    view->hide();
    Settle();
    EXPECT_EQ(view->context(), nullptr);

    view->show();
    ASSERT_TRUE(WaitFor([&] { return view->isValid(); })) << "the view got no context";
    EXPECT_EQ(view->FramebufferGeneration(), 1u);
}

// The context made at first to hold the views' objects goes once a view's context holds them: each view
// window then costs the driver its view's context and the one its window is composed with, and no more. An
// object made by one view's context lives on in the others' when that view's window goes.
TEST_F(ZVSCanvasGLSurfaceTest, TheViewsKeepTheirObjectsWithoutAContextOfTheirOwn)
{
    ZVSCanvasGL* const first = Widget();
    ASSERT_NE(first->context(), nullptr);
    QOpenGLContextGroup* const group = first->context()->shareGroup();

    auto window = std::make_unique<QWidget>();
    window->resize(80, 60);
    auto* const second = new ZVSCanvasGL(window.get());
    second->setGeometry(0, 0, 80, 60);
    window->show();
    ASSERT_TRUE(WaitFor([&] { return second->isValid(); })) << "the second view got no context";
    ASSERT_EQ(second->context()->shareGroup(), group) << "the views share their objects";
    EXPECT_EQ(QOpenGLContext::globalShareContext()->shareGroup(), group);
    EXPECT_EQ(group->shares().size(), 4) << "two views' contexts and their two windows' compositors'";

    second->makeCurrent();
    QOpenGLFunctions* const made = second->context()->functions();
    GLuint texture = 0;
    made->glGenTextures(1, &texture);
    made->glBindTexture(GL_TEXTURE_2D, texture);
    unsigned char const pixel[4] = {10, 20, 30, 255};
    made->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    made->glFinish();
    second->doneCurrent();
    window.reset();
    EXPECT_EQ(group->shares().size(), 2) << "the second window's contexts went with it";

    first->makeCurrent();
    EXPECT_TRUE(first->context()->functions()->glIsTexture(texture));
    first->context()->functions()->glDeleteTextures(1, &texture);
}

} // namespace zvs_canvas_gl_surface_test
