#include "GLTestSupport.h"

#include "VS_GLFunctions.h"
#include "ZVSCanvasGL.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLDebugLogger>
#include <QOpenGLFunctions_2_1>
#include <QSurfaceFormat>

#include <cerrno>

namespace gl_test
{
namespace
{
struct Session
{
    QApplication* application = nullptr;
    ZVSCanvasGL* widget = nullptr;
    QOpenGLDebugLogger* logger = nullptr;
    std::vector<std::string> errors;
    std::string why;
};

Session& TheSession()
{
    static Session session;
    static bool started = false;
    if (started)
        return session;
    started = true;
    test_support::ZvsXvfb& xvfb = test_support::ZvsXvfb::Instance();
    if (!xvfb.Running())
    {
        session.why = "no display: " + xvfb.Error();
        return session;
    }
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setOption(QSurfaceFormat::DebugContext);
    QSurfaceFormat::setDefaultFormat(format);
    VS_FrameworkGL::PrepareApplication();
    static int argc = 1;
    static char* argv[] = {program_invocation_short_name, nullptr};
    // Never destroyed: the display goes with the binary.
    session.application = new QApplication(argc, argv);
    session.widget = new ZVSCanvasGL();
    session.widget->resize(kSize, kSize);
    session.widget->show();
    QElapsedTimer timer;
    timer.start();
    while ((!session.widget->context() || !session.widget->isValid()) && timer.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!session.widget->isValid())
    {
        session.why = "the GL widget did not get a context";
        session.widget = nullptr;
        return session;
    }
    session.widget->makeCurrent();
    session.logger = new QOpenGLDebugLogger(session.widget);
    if (session.logger->initialize())
    {
        QObject::connect(session.logger, &QOpenGLDebugLogger::messageLogged,
                         [](QOpenGLDebugMessage const& message)
                         {
                             if (message.type() == QOpenGLDebugMessage::ErrorType)
                                 TheSession().errors.push_back(message.message().toStdString());
                         });
        session.logger->startLogging(QOpenGLDebugLogger::SynchronousLogging);
    }
    return session;
}
} // namespace

ZVSCanvasGL* Widget()
{
    return TheSession().widget;
}

std::string const& WhyNoWidget()
{
    return TheSession().why;
}

std::vector<std::string> TakeErrors()
{
    std::vector<std::string> errors;
    errors.swap(TheSession().errors);
    if (QOpenGLFunctions_2_1* const gl = VS_GL())
    {
        for (GLenum error = gl->glGetError(); error != GL_NO_ERROR; error = gl->glGetError())
            errors.push_back("glGetError " + std::to_string(error));
    }
    return errors;
}

QOpenGLFunctions_2_1* Gl()
{
    return VS_GL();
}

bool WaitFor(std::function<bool()> const& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

FixedTileFramework::FixedTileFramework(unsigned tileSize) : m_tileSize(tileSize), m_previous(m_pInst)
{
    m_pInst = this;
}

FixedTileFramework::~FixedTileFramework()
{
    m_pInst = m_previous;
}

void GLTest::SetUp()
{
    if (!Widget())
    {
        if (!test_support::ZvsXvfb::Instance().Installed())
            GTEST_SKIP() << "Xvfb is not installed";
        FAIL() << WhyNoWidget();
    }
    Widget()->makeCurrent();
    TakeErrors();
    m_canvas = std::make_unique<VS_CanvasGLQt>();
    ASSERT_TRUE(m_canvas->Create(Widget()));
    m_canvas->SetWindowPos(0, 0, kSize, kSize);
}

void GLTest::TearDown()
{
    if (!Widget())
        return;
    if (m_canvas && m_canvas->IsDrawing())
        m_canvas->EndDraw(false);
    Widget()->makeCurrent();
    for (std::string const& error : TakeErrors())
        ADD_FAILURE() << "OpenGL error: " << error;
    m_canvas.reset();
    VS_CanvasGL::m_pCurrentCanvas = nullptr;
}

VS_Matrix GLTest::PixelProjection()
{
    VS_Matrix m;
    m.IdentityMatrix();
    // x: 0..kSize to -1..1, y likewise.
    m.m[0] = 2.0f / kSize;
    m.m[5] = 2.0f / kSize;
    m.m[12] = -1.0f;
    m.m[13] = -1.0f;
    return m;
}

std::vector<unsigned char> GLTest::ReadPixels()
{
    std::vector<unsigned char> pixels(4 * kSize * kSize);
    Widget()->makeCurrent();
    Gl()->glFinish();
    m_canvas->GetBuffer(0, 0, kSize, kSize, true, pixels.data());
    return pixels;
}

VS_RGBA GLTest::Pixel(int x, int y)
{
    return m_canvas->GetPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
}

void GLTest::FillRect(float x0, float y0, float x1, float y1, VS_RGBA colour)
{
    VS_Vector quad[4] = {VS_Vector(x0, y0, 0), VS_Vector(x1, y0, 0), VS_Vector(x1, y1, 0),
                         VS_Vector(x0, y1, 0)};
    m_canvas->SetArray(quad, 4, colour);
    m_canvas->RenderVertices(29, 4, 0, nullptr, nullptr);
    m_canvas->ClearArrays();
}

} // namespace gl_test
