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
// window only shows the pictures, so it is composed without OpenGL: no context, texture or back buffer of the
// window's size in the driver.
TEST_F(ZVSCanvasGLSurfaceTest, TheViewDrawsWithDepthAndStencilWhileItsWindowIsComposedWithoutOpenGL)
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
    EXPECT_EQ(window->surfaceType(), QSurface::RasterSurface);
}

// What the widget paints is its framebuffer object as it stands, the right way up and in its colours, with
// the framebuffer's alpha not blended, over the whole widget (more rows than one band of the read back) or
// a part of it; a grab of the framebuffer object keeps the alpha.
TEST_F(ZVSCanvasGLSurfaceTest, TheWidgetPaintsItsFramebufferObjectTheRightWayUp)
{
    QWidget window;
    window.resize(90, 70);
    auto* const view = new ZVSCanvasGL(&window);
    view->setGeometry(0, 0, 90, 70);
    view->SetPaintHandler(
        [view]
        {
            QOpenGLFunctions* const gl = view->context()->functions();
            gl->glClearColor(0.0F, 0.0F, 1.0F, 1.0F);
            gl->glClear(GL_COLOR_BUFFER_BIT);
            // OpenGL counts rows from the bottom: this is the top left corner.
            gl->glEnable(GL_SCISSOR_TEST);
            gl->glScissor(0, 40, 30, 30);
            gl->glClearColor(1.0F, 0.0F, 0.0F, 1.0F);
            gl->glClear(GL_COLOR_BUFFER_BIT);
            // A half-covered corner at the bottom right, premultiplied.
            gl->glScissor(60, 0, 30, 20);
            gl->glClearColor(0.0F, 0.4F, 0.0F, 0.4F);
            gl->glClear(GL_COLOR_BUFFER_BIT);
            gl->glDisable(GL_SCISSOR_TEST);
        });
    window.show();
    ASSERT_TRUE(WaitFor([&] { return view->isValid(); })) << "the view got no context";

    QImage const painted = view->grab().toImage();
    ASSERT_EQ(painted.size(), QSize(90, 70));
    QImage const grabbed = view->grabFramebuffer();
    ASSERT_EQ(grabbed.size(), QSize(90, 70));
    struct Case
    {
        QPoint at;
        QRgb painted;
        QRgb grabbed;
    };
    for (Case const& c :
         {Case{{5, 5}, qRgb(255, 0, 0), qRgb(255, 0, 0)}, Case{{45, 5}, qRgb(0, 0, 255), qRgb(0, 0, 255)},
          Case{{5, 65}, qRgb(0, 0, 255), qRgb(0, 0, 255)},
          Case{{85, 65}, qRgb(0, 102, 0), qRgba(0, 102, 0, 102)}})
    {
        EXPECT_EQ(painted.pixel(c.at), c.painted) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(grabbed.pixel(c.at), c.grabbed) << c.at.x() << "," << c.at.y();
    }
    QImage const part = view->grab(QRect(20, 20, 70, 50)).toImage();
    ASSERT_EQ(part.size(), QSize(70, 50));
    EXPECT_EQ(part.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(part.pixel(15, 5), qRgb(0, 0, 255));
    EXPECT_EQ(part.pixel(65, 45), qRgb(0, 102, 0));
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
// window then costs the driver its view's context, and no more. An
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
    EXPECT_EQ(group->shares().size(), 2) << "the two views' contexts";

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
    EXPECT_EQ(group->shares().size(), 1) << "the second view's context went with its window";

    first->makeCurrent();
    EXPECT_TRUE(first->context()->functions()->glIsTexture(texture));
    first->context()->functions()->glDeleteTextures(1, &texture);
}

} // namespace zvs_canvas_gl_surface_test
