// On a display with OpenGL the program installs its rendering framework at start-up, so a new document's
// editor windows get canvases that draw, not blank widgets. The OpenGL driver itself (Mesa's software one
// here, tens of megabytes) loads only with the first editor window: until then no context exists, and the
// editors' contexts share their objects through the shared context made with the first of them. Only the
// editors shown make contexts: each costs the driver's memory, and none more is made for the windows, which
// show the editors' pictures without OpenGL. The check
// runs the whole program again on the test's own X server (Mesa), as a user's desktop would run it.
#include "AppTestSupport.h"
#include "CScrollDrawView.h"
#include "VS_CanvasGLQt.h"
#include "VS_Framework.h"
#include "VS_FrameworkGL.h"
#include "ZVSCanvasGL.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QOpenGLContext>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace editor_canvas_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_ON_DISPLAY";

// The OpenGL driver's files mapped into this process now (Mesa's DRI driver, its GLX vendor library, LLVM).
QStringList DriverFilesMapped()
{
    QStringList files;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("/proc/self/maps unreadable")};
    for (QByteArray const& line : maps.readAll().split('\n'))
        if (line.contains("_dri.so") || line.contains("libGLX_mesa") || line.contains("libLLVM"))
            files << QString::fromUtf8(line.mid(line.lastIndexOf(' ') + 1));
    files.removeDuplicates();
    return files;
}

bool ShownEditorsHaveContexts(ZVSApplication& application)
{
    for (CScrollDrawView* const editor : application.GetEditors())
        if (auto* const gl = dynamic_cast<ZVSCanvasGL*>(editor->GetCanvasWidget()))
            if (gl->isVisible() && !gl->context())
                return false;
    return true;
}
} // namespace

TEST(EditorCanvasesOnTheDisplay, EveryEditorDrawsThroughTheOpenGLFramework)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    bool installed = false;
    int editors = 0;
    int glCanvases = 0;
    int pickingCanvases = 0;
    QImage drawn;
    QStringList driverBeforeEditors;
    bool sharedBeforeEditors = true;
    int canvasesWithContext = 0;
    int sharingCanvases = 0;
    int shownCanvases = 0;
    int hiddenCanvasesWithContext = 0;
    int sharedContexts = -1;
    QStringList windowsComposedWithOpenGL;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            // Start-up is over and the new document not made yet.
            driverBeforeEditors = DriverFilesMapped();
            sharedBeforeEditors = QOpenGLContext::globalShareContext() != nullptr;
            When([&application]
                 { return application.GetWorkingDoc() && application.GetEditors().size() == 4; },
                 [&]
                 {
                     // A shown editor makes its context once the event that laid its window out has ended.
                     auto const since = std::make_shared<QElapsedTimer>();
                     since->start();
                     When(
                         [&application, since]
                         { return since->elapsed() > kStateWaitMs || ShownEditorsHaveContexts(application); },
                         [&]
                         {
                             installed = VS_Framework::m_pInst != nullptr &&
                                         VS_Framework::m_pInst == VS_FrameworkGL::GetInstance();
                             for (CScrollDrawView* const editor : application.GetEditors())
                             {
                                 ++editors;
                                 glCanvases +=
                                     dynamic_cast<VS_CanvasGLQt*>(editor->GetVisualCanvas()) != nullptr;
                                 pickingCanvases += editor->GetVisualPickingCanvas() != nullptr;
                             }
                             QOpenGLContext const* const shared = QOpenGLContext::globalShareContext();
                             for (CScrollDrawView* const editor : application.GetEditors())
                                 if (auto* const gl = dynamic_cast<ZVSCanvasGL*>(editor->GetCanvasWidget()))
                                 {
                                     shownCanvases += gl->isVisible();
                                     if (!gl->context())
                                         continue;
                                     ++canvasesWithContext;
                                     sharingCanvases +=
                                         shared && gl->context()->shareGroup() == shared->shareGroup();
                                     // An editor in a panel not shown makes no context of the driver, though
                                     // the layout put it in a window.
                                     hiddenCanvasesWithContext += !gl->isVisible();
                                 }
                             if (shared)
                                 sharedContexts = static_cast<int>(shared->shareGroup()->shares().size());
                             for (QWidget* const window : QApplication::topLevelWidgets())
                                 if (window->isVisible() && window->windowHandle() &&
                                     window->windowHandle()->surfaceType() != QSurface::RasterSurface)
                                     windowsComposedWithOpenGL << window->objectName();
                             // (A grab makes the context of a widget that has none.)
                             if (auto* const gl = dynamic_cast<ZVSCanvasGL*>(
                                     application.GetEditors().front()->GetCanvasWidget()))
                                 drawn = gl->grabFramebuffer();
                             PressQuit(application);
                         });
                 });
        });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(installed);
    EXPECT_EQ(editors, 4);
    EXPECT_EQ(glCanvases, 4);
    EXPECT_EQ(pickingCanvases, 4);
    EXPECT_TRUE(driverBeforeEditors.isEmpty()) << driverBeforeEditors.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(sharedBeforeEditors);
    EXPECT_GE(shownCanvases, 1);
    EXPECT_LT(shownCanvases, 4) << "the default layout hides some editors";
    EXPECT_EQ(canvasesWithContext, shownCanvases);
    EXPECT_EQ(hiddenCanvasesWithContext, 0);
    EXPECT_EQ(sharingCanvases, canvasesWithContext);
    EXPECT_EQ(sharedContexts, canvasesWithContext) << "the views' contexts are all the driver holds";
    EXPECT_TRUE(windowsComposedWithOpenGL.isEmpty()) << windowsComposedWithOpenGL.join(u' ').toStdString();
    ASSERT_FALSE(drawn.isNull());
    std::set<QRgb> colours;
    for (int y = 0; y < drawn.height(); y += 7)
        for (int x = 0; x < drawn.width(); x += 7)
            colours.insert(drawn.pixel(x, y));
    EXPECT_GT(drawn.width(), 0);
    // Without a framework the widget shows one flat colour; the drawing view draws its page and guides.
    EXPECT_GE(colours.size(), 2u);
}

// On a screen scaled by 2 (a high-density monitor) the drawing view still shows its whole picture, each of
// its pixels as two by two of the screen's: the canvas lays its picture out in the widget's own pixels, so
// the framebuffer object has the widget's size, not the screen's, and none of it is left blank.
TEST(EditorCanvasesOnTheDisplay, TheDrawingViewFillsItselfOnAScreenScaledTwice)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    qputenv("QT_SCALE_FACTOR", "2");
    struct Unscale
    {
        ~Unscale() { qunsetenv("QT_SCALE_FACTOR"); }
    } const unscale;
    qreal ratio = 0;
    QSize widgetSize;
    QImage framebuffer;
    QImage shown;
    RunResult const run =
        RunProgram({},
                   [&](ZVSApplication& application)
                   {
                       auto const since = std::make_shared<QElapsedTimer>();
                       since->start();
                       // The largest view shown: the drawing view of the new document's default layout.
                       auto const drawingView = [&application]() -> ZVSCanvasGL*
                       {
                           ZVSCanvasGL* largest = nullptr;
                           if (application.GetWorkingDoc())
                               for (CScrollDrawView* const editor : application.GetEditors())
                                   if (auto* const gl = dynamic_cast<ZVSCanvasGL*>(editor->GetCanvasWidget()))
                                       if (gl->isVisible() && gl->context() &&
                                           (!largest || gl->width() * gl->height() >
                                                            largest->width() * largest->height()))
                                           largest = gl;
                           return largest;
                       };
                       When([drawingView, since] { return since->elapsed() > kStateWaitMs || drawingView(); },
                            [&, drawingView]
                            {
                                if (ZVSCanvasGL* const gl = drawingView())
                                {
                                    ratio = gl->devicePixelRatioF();
                                    widgetSize = gl->size();
                                    framebuffer = gl->grabFramebuffer();
                                    shown = gl->grab().toImage();
                                }
                                PressQuit(application);
                            });
                   });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(ratio, 2.0) << "the program did not run scaled";
    EXPECT_EQ(framebuffer.size(), widgetSize);
    ASSERT_EQ(shown.size(), widgetSize * 2);
    int differing = 0;
    int samples = 0;
    for (int y = 0; y < widgetSize.height(); y += 5)
        for (int x = 0; x < widgetSize.width(); x += 7)
        {
            ++samples;
            QRgb const want = framebuffer.pixel(x, y);
            for (QPoint const at : {QPoint(2 * x, 2 * y), QPoint(2 * x + 1, 2 * y + 1)})
                differing += qRed(shown.pixel(at)) != qRed(want) || qGreen(shown.pixel(at)) != qGreen(want) ||
                             qBlue(shown.pixel(at)) != qBlue(want);
        }
    EXPECT_GT(samples, 100);
    EXPECT_EQ(differing, 0) << "of " << samples * 2 << " screen pixels";
    // The page and its guides, not one flat colour, in each quarter of the view.
    for (QRect const quarter :
         {QRect(QPoint(0, 0), widgetSize / 2),
          QRect(QPoint(widgetSize.width() / 2, widgetSize.height() / 2), widgetSize / 2)})
    {
        std::set<QRgb> colours;
        for (int y = quarter.top(); y < quarter.bottom(); y += 3)
            for (int x = quarter.left(); x < quarter.right(); x += 3)
                colours.insert(framebuffer.pixel(x, y));
        EXPECT_GE(colours.size(), 2u) << quarter.x() << "," << quarter.y();
    }
}

TEST(EditorCanvases, OnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "EditorCanvasesOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 2 tests"), std::string::npos) << run.output;
}

} // namespace editor_canvas_test
