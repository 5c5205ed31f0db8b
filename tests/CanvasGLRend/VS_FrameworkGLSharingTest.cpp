// The views' shared objects (textures of pictures and glyphs kept between pictures) must outlive whichever
// context holds them: the views come and go with their windows, and a texture name kept by a view of one
// window is bound again by a view of another, or by the next project's. The test runs in a program of its own
// on the test's X server, so that it owns the first view and can close every one.
#include "GLTestSupport.h"
#include "VS_FrameworkGL.h"
#include "VS_GLFunctions.h"
#include "ZVSCanvasGL.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>

namespace vs_framework_gl_sharing_test
{

namespace
{
char const* const kOnDisplay = "ZVS_CANVAS_GL_SHARING_ON_DISPLAY";

using gl_test::WaitFor;

// A window of its own with one view, shown, once the view has its context.
struct ViewWindow
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    ZVSCanvasGL* view = new ZVSCanvasGL(window.get());

    ViewWindow()
    {
        window->resize(64, 48);
        view->setGeometry(0, 0, 64, 48);
        window->show();
    }
    bool Ready()
    {
        return WaitFor([this] { return view->isValid(); });
    }
};

// Whether the texture name is a texture for the context current in the scope (the view's, or the shared one).
bool IsTexture(GLuint name)
{
    VS_SharedContextScope scope;
    QOpenGLContext* const current = QOpenGLContext::currentContext();
    return current && current->functions()->glIsTexture(name);
}
} // namespace

TEST(SharedObjectsOnTheDisplay, OutliveEveryContextThatHeldThem)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    VS_FrameworkGL::PrepareApplication();
    int argc = 1;
    char* argv[] = {program_invocation_short_name, nullptr};
    QApplication application(argc, argv);
    ASSERT_TRUE(VS_FrameworkGL::MakeSharedContext());

    auto first = std::make_unique<ViewWindow>();
    ASSERT_TRUE(first->Ready());
    QOpenGLContextGroup* const group = first->view->context()->shareGroup();
    EXPECT_EQ(QOpenGLContext::globalShareContext(), first->view->context()) << "the first view holds them";
    auto second = std::make_unique<ViewWindow>();
    ASSERT_TRUE(second->Ready());
    ASSERT_EQ(second->view->context()->shareGroup(), group);

    first->view->makeCurrent();
    QOpenGLFunctions* const gl = first->view->context()->functions();
    GLuint texture = 0;
    gl->glGenTextures(1, &texture);
    gl->glBindTexture(GL_TEXTURE_2D, texture);
    unsigned char const pixel[4] = {10, 20, 30, 255};
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    gl->glFinish();
    first->view->doneCurrent();

    struct Case
    {
        char const* what;
        std::function<void()> act;
        // Whether a view's context holds the objects then (otherwise a context made for them).
        bool viewHolds;
    };
    std::unique_ptr<ViewWindow> third;
    Case const cases[] = {
        {"the holder's window closed, another view's takes over", [&] { first.reset(); }, true},
        {"the last view closed, a context made for them keeps them", [&] { second.reset(); }, false},
        {"a new view after all were closed", [&] { third = std::make_unique<ViewWindow>(); }, true},
    };
    for (Case const& c : cases)
    {
        c.act();
        if (third)
        {
            ASSERT_TRUE(third->Ready()) << c.what;
        }
        QOpenGLContext* const holder = QOpenGLContext::globalShareContext();
        ASSERT_NE(holder, nullptr) << c.what;
        EXPECT_TRUE(holder->isValid()) << c.what;
        EXPECT_EQ(holder->shareGroup(), group) << c.what;
        bool const viewHolds =
            (second && holder == second->view->context()) || (third && holder == third->view->context());
        EXPECT_EQ(viewHolds, c.viewHolds) << c.what;
        EXPECT_TRUE(IsTexture(texture)) << c.what;
    }
    third->view->makeCurrent();
    EXPECT_TRUE(third->view->context()->functions()->glIsTexture(texture));
    third->view->doneCurrent();
    // The program's way out: nothing is made for the objects once it quits.
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
    application.exec();
}

TEST(SharedObjects, OnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "SharedObjectsOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace vs_framework_gl_sharing_test
