// A first day with the program as a new user has it, through the real window on the test's own X server with
// a window manager beside it (openbox, as a desktop has): the start page and Return, the tool palettes over a
// maximised and clicked main window, the first brush stroke, Ctrl+= over the camera view while another panel
// has the focus, the grid at a frame without a cell, and Ctrl+Q over the main window and over the start page,
// which says goodbye and ends the program without waiting on a click.
#include "AS_CellIteratorObservable.h"
#include "AppTestSupport.h"
#include "CCanvasView.h"
#include "CM_Color.h"
#include "CM_Palette.h"
#include "CPenStyle.h"
#include "CScrollDrawView.h"
#include "CUI_ColorDlg.h"
#include "CUI_ColorListBox.h"
#include "GR_GlobalPenStyleObservable.h"
#include "GUT_Action.h"
#include "HttpsTestServer.h"
#include "MainApplication.h"
#include "UI_Accelerators.h"
#include "UI_CarbonFloatingToolBar.h"
#include "VL_View.h"
#include "WM_MessageLoader.h"
#include "WM_MessageProvider.h"
#include "WM_WebMessageWidgets.h"
#include "WUI_LayoutManagerMacImpl.h"
#include "ZVSEditorEnvironment.h"
#include "ZVS_Window.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace day_one_window_app_test
{

using namespace app_test;

namespace
{
char const* const kDayOnDisplay = "ZVS_APP_TEST_DAY_ONE";
char const* const kQuitOnDisplay = "ZVS_APP_TEST_DAY_ONE_QUIT";
// Where the child presses Ctrl+Q: "main window" or "start page".
char const* const kQuitFrom = "ZVS_APP_TEST_DAY_ONE_QUIT_FROM";

struct Step
{
    std::function<bool()> ready;
    std::function<void()> act;
};

void RunSteps(std::shared_ptr<std::vector<Step>> const& steps, std::size_t next = 0)
{
    if (next >= steps->size())
        return;
    When((*steps)[next].ready,
         [steps, next]
         {
             (*steps)[next].act();
             RunSteps(steps, next + 1);
         });
}

// A condition that grabs the screen, looked at no more than ten times a second.
std::function<bool()> Sparingly(std::function<bool()> look)
{
    auto const since = std::make_shared<QElapsedTimer>();
    return [look = std::move(look), since]
    {
        if (since->isValid() && since->elapsed() < 100)
            return false;
        since->start();
        return look();
    };
}

WM_SideWebMessageDlg* StartPage()
{
    for (QWidget* const window : QApplication::topLevelWidgets())
        if (auto* const page = qobject_cast<WM_SideWebMessageDlg*>(window);
            page && page->objectName() == QLatin1String("startPage") && page->isVisible())
            return page;
    return nullptr;
}

QWidget* CameraCanvas(ZVSApplication& application)
{
    ZVSEditorEnvironment* const environment = application.GetCameraEnvironment();
    CScrollDrawView* const editor = environment ? environment->GetCurrentWindow() : nullptr;
    return editor ? editor->GetCanvasWidget() : nullptr;
}

QWidget* DrawingCanvas(ZVSApplication& application)
{
    ZVSEditorEnvironment* const environment = application.GetDrawingEnvironment();
    CScrollDrawView* const editor = environment ? environment->GetCurrentWindow() : nullptr;
    return editor ? editor->GetCanvasWidget() : nullptr;
}

double CameraZoom(ZVSApplication& application)
{
    ZVSEditorEnvironment* const environment = application.GetCameraEnvironment();
    CCanvasView* const view = environment ? environment->GetCanvasView() : nullptr;
    VL_View* const parameters = view ? view->GetViewParameters() : nullptr;
    return parameters ? parameters->GetCurrentZoomFactor() : 0.0;
}

std::vector<UI_CarbonFloatingToolBar*> Palettes(ZVSApplication& application)
{
    auto* const layouts = dynamic_cast<WUI_LayoutManagerMacImpl*>(application.GetLayoutManager());
    std::vector<UI_CarbonFloatingToolBar*> palettes;
    if (layouts)
        for (UI_CarbonFloatingToolBar* const palette :
             {layouts->DrawingToolBar(), layouts->SceneToolBar(), layouts->BoneToolBar()})
            if (palette && palette->GetWindow())
                palettes.push_back(palette);
    return palettes;
}

// The client windows from bottom to top, as the window manager stacks them.
std::vector<unsigned long> Stacking()
{
    QProcess probe;
    probe.start(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    std::vector<unsigned long> windows;
    if (!probe.waitForFinished(5000))
        return windows;
    QString const text = QString::fromLatin1(probe.readAllStandardOutput());
    QRegularExpression const id(QStringLiteral("0x[0-9a-fA-F]+"));
    for (QRegularExpressionMatch const& match : id.globalMatch(text))
        windows.push_back(match.captured().toULong(nullptr, 16));
    return windows;
}

// Where each palette stands in the stacking order, and where the main window does: -1 when missing.
struct Order
{
    int main = -1;
    std::vector<int> palettes;
};

Order StackingOf(ZVSApplication& application)
{
    std::vector<unsigned long> const stack = Stacking();
    auto const position = [&stack](QWidget* window)
    {
        for (std::size_t i = 0; i < stack.size(); ++i)
            if (stack[i] == window->winId())
                return static_cast<int>(i);
        return -1;
    };
    Order order;
    order.main = position(application.GetMainWindow());
    for (UI_CarbonFloatingToolBar* const palette : Palettes(application))
        order.palettes.push_back(position(palette->GetWindow()));
    return order;
}

// What the window system shows of a widget: the screen's pixels where it stands, not what it would paint.
QImage OnScreen(QWidget* widget)
{
    QScreen* const screen = widget->screen();
    QPoint const origin = widget->mapToGlobal(QPoint(0, 0));
    return screen ? screen->grabWindow(0, origin.x(), origin.y(), widget->width(), widget->height()).toImage()
                  : QImage();
}

long DarkPixels(QImage const& image)
{
    long dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 60)
                ++dark;
    return dark;
}

QPoint Centre(QWidget const* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

// What the journey saw.
struct Seen
{
    QRect screen;
    QRect mainFrame;
    QRect startPage;
    bool created = false;
    std::vector<QRect> palettes;
    std::vector<QSize> paletteSizes;
    std::vector<QSize> paletteSizesAfterTool;
    Order afterMaximise;
    Order afterClick;
    QRgb penColour = 0;
    bool penColourSelected = false;
    long darkBefore = -1;
    long darkAfter = -1;
    double zoomBefore = 0.0;
    double zoomAfter = 0.0;
    bool gridEnabledWithoutCell = false;
    bool gridCheckedWithoutCell = false;
    long gridDifference = 0;
    std::string stage;
};

void ExpectAbove(Order const& order, char const* when)
{
    ASSERT_GE(order.main, 0) << when;
    for (int palette : order.palettes)
        EXPECT_GT(palette, order.main) << "a palette is below the main window " << when;
}

// The goodbye message the test's server gives for quitting: a picture with something in it.
QByteArray Picture()
{
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(QColor(30, 90, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray Document(int id, QString const& host)
{
    return "<?xml version=\"1.0\"?>\n<reply><result>1</result><item><id>" + QByteArray::number(id) +
           "</id><source>https://" + host.toUtf8() + "/p/" + QByteArray::number(id) +
           ".png</source></item></reply>\n";
}

long long MonotonicMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

TEST(DayOneOnTheDisplay, StartPagePalettesFirstStrokeViewCommandsAndGrid)
{
    if (qEnvironmentVariableIsEmpty(kDayOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 0);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    ZVSApplication* program = nullptr;
    Seen seen;
    QImage gridOn;
    auto const action = [&](char const* id)
    { return program->GetAccelerators().GetAction(QString::fromLatin1(id)); };

    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            program = &application;
            GiveUpAfter(application, kRunGiveUpMs, [&seen] { LiveMark("stage: " + seen.stage); });
            QCursor::setPos(0, 0);
            auto const steps = std::make_shared<std::vector<Step>>(std::vector<Step>{
                {Held([] { return StartPage() && StartPage()->isActiveWindow(); }, 300), [] {}},
                {[] { return true; },
                 [&]
                 {
                     seen.stage = "start page";
                     QWidget* const main = program->GetMainWindow();
                     seen.screen = main->screen()->availableGeometry();
                     seen.mainFrame = main->frameGeometry();
                     seen.startPage = StartPage()->frameGeometry();
                     // The defaults as the page offers them: Return creates the project.
                     input.Tap(Qt::Key_Return);
                 }},
                {Held(
                     [&]
                     {
                         return program->GetWorkingDoc() && CameraCanvas(*program) &&
                                CameraCanvas(*program)->isVisible() && Palettes(*program).size() == 3 &&
                                Palettes(*program).front()->IsVisible();
                     },
                     500),
                 [] {}},
                {[] { return true; },
                 [&]
                 {
                     seen.stage = "palettes";
                     seen.created = true;
                     for (UI_CarbonFloatingToolBar* const palette : Palettes(*program))
                     {
                         seen.palettes.push_back(palette->GetWindow()->frameGeometry());
                         seen.paletteSizes.push_back(palette->GetWindow()->size());
                     }
                     seen.mainFrame = program->GetMainWindow()->frameGeometry();
                     program->GetMainWindow()->showMaximized();
                 }},
                {Held([&] { return program->GetMainWindow()->isMaximized(); }, 500), [] {}},
                {[] { return true; },
                 [&]
                 {
                     seen.stage = "maximised";
                     seen.afterMaximise = StackingOf(*program);
                     // A click on the main window's status bar raises it, as the window manager does.
                     QWidget* const main = program->GetMainWindow();
                     input.Click(main->mapToGlobal(QPoint(main->width() / 2, main->height() - 6)));
                 }},
                // The click has reached the program and the window manager has had its turn.
                {Held([] { return QApplication::mouseButtons() == Qt::NoButton; }, 500), [] {}},
                {[] { return true; },
                 [&]
                 {
                     seen.stage = "clicked";
                     seen.afterClick = StackingOf(*program);
                     // The brush, picked on the first palette as a user picks it.
                     UI_CarbonFloatingToolBar* const tools = Palettes(*program).front();
                     for (UI_BevelToolButton* const button : tools->Buttons())
                         if (button->GetCurrentAction() == action("brushTool"))
                             input.Click(Centre(button->GetControl()));
                 }},
                {Held([&] { return action("brushTool")->isOn(); }, 300), [] {}},
                {[] { return true; },
                 [&]
                 {
                     seen.stage = "brush";
                     for (UI_CarbonFloatingToolBar* const palette : Palettes(*program))
                         seen.paletteSizesAfterTool.push_back(palette->GetWindow()->size());
                     auto* const panel = qobject_cast<CUI_ColorDlg*>(program->GetPanel(ZVS_Window::kColorWindow));
                     CPenStyle const* const pen = GR_GlobalPenStyleObservable::Instance().GetCurrentPenStyle();
                     CUI_ColorListBox* const list = panel ? panel->GetColorList() : nullptr;
                     CM_Palette* const palette = list ? list->GetPalette() : nullptr;
                     if (pen && palette)
                     {
                         auto const* const colour = dynamic_cast<CM_Color const*>(palette->GetColor(pen->GetColorID()));
                         if (colour)
                         {
                             CM_Rgba const value = colour->GetColor(palette->GetStyleFromNdx(0));
                             seen.penColour = qRgb(value.r, value.g, value.b);
                         }
                         seen.penColourSelected = list->GetCurrentColorID() == pen->GetColorID();
                     }
                     input.MoveTo(Centre(CameraCanvas(*program)));
                 }},
                // The pointer is over the camera view as the program sees it.
                {Held(
                     [&]
                     {
                         QWidget* const under = QApplication::widgetAt(QCursor::pos());
                         QWidget* const canvas = CameraCanvas(*program);
                         return under && canvas && (under == canvas || canvas->isAncestorOf(under));
                     },
                     200),
                 [] {}},
                {[] { return true; },
                 [&]
                 {
                     // The focus in another panel, the pointer over the camera view: Ctrl+= zooms that view.
                     QWidget* const sheet = program->GetPanel(ZVS_Window::kTimeLineWindow);
                     ASSERT_NE(sheet, nullptr);
                     sheet->setFocus(Qt::MouseFocusReason);
                     seen.zoomBefore = CameraZoom(*program);
                     input.MoveTo(Centre(CameraCanvas(*program)));
                     input.KeyDown(Qt::Key_Control);
                     input.Type(QStringLiteral("="));
                     input.KeyUp(Qt::Key_Control);
                 }},
                {Held([&] { return CameraZoom(*program) != seen.zoomBefore; }, 300), [] {}},
                {[] { return true; },
                 [&]
                 {
                     seen.stage = "zoomed";
                     seen.zoomAfter = CameraZoom(*program);
                     // A frame where the layer has no cell: the grid stays, and so do its commands.
                     AS_GlobalCellIteratorObservable.SetCurrentPos(
                         9, AS_GlobalCellIteratorObservable.GetCurrentLevelIdx(AS_COVisIdx::eExposureGroup));
                 }},
                {Held([] { return AS_GlobalCellIteratorObservable.GetCurrentFrame() == 9; }, 500), [] {}},
                {[] { return true; },
                 [&]
                 {
                     seen.stage = "frame without a cell";
                     GUT_Action* const grid = action("showHideGrid");
                     grid->validateAction();
                     seen.gridEnabledWithoutCell = grid->isEnabled();
                     seen.gridCheckedWithoutCell = grid->isOn();
                     gridOn = OnScreen(CameraCanvas(*program));
                     grid->activateAction();
                 }},
                // The view on the screen without its grid, once it has painted so.
                {Sparingly(
                     [&]
                     {
                         seen.gridDifference = DifferingPixels(gridOn, OnScreen(CameraCanvas(*program)), 24);
                         return seen.gridDifference > 500;
                     }),
                 [] {}},
                {[] { return true; },
                 [&]
                 {
                     seen.stage = "grid off";
                     action("showHideGrid")->activateAction();
                     // Back at the first frame, the user draws in the drawing view.
                     AS_GlobalCellIteratorObservable.SetCurrentPos(
                         0, AS_GlobalCellIteratorObservable.GetCurrentLevelIdx(AS_COVisIdx::eExposureGroup));
                     program->switchToDrawing(program->GetCameraEnvironment()->GetCurrentWindow());
                 }},
                {[&] { return DrawingCanvas(*program) && DrawingCanvas(*program)->isVisible(); },
                 [&]
                 {
                     program->GetMainWindow()->activateWindow();
                     program->GetDrawingEnvironment()->GetCurrentWindow()->giveFocus2ChildWidget();
                     input.MoveTo(Centre(DrawingCanvas(*program)));
                 }},
                {Held(
                     [&]
                     {
                         program->GetDrawingEnvironment()->GetCurrentWindow()->giveFocus2ChildWidget();
                         return DrawingCanvas(*program)->hasFocus();
                     },
                     300),
                 [] {}},
                {[] { return true; },
                 [&]
                 {
                     seen.stage = "drawing view";
                     QWidget* const canvas = DrawingCanvas(*program);
                     seen.darkBefore = DarkPixels(OnScreen(canvas));
                     QPoint const from = canvas->mapToGlobal(QPoint(canvas->width() * 3 / 10, canvas->height() / 2));
                     QPoint const to =
                         canvas->mapToGlobal(QPoint(canvas->width() * 7 / 10, canvas->height() / 2 + 40));
                     // A hand's pace: the press, then a move every few milliseconds.
                     input.MoveTo(from);
                     input.Press();
                     for (int i = 1; i <= 30; ++i)
                     {
                         QTest::qWait(15);
                         input.MoveTo(from + (to - from) * i / 30);
                     }
                     QTest::qWait(15);
                     input.Release();
                     input.Sync();
                 }},
                // The stroke on the screen, once the view has painted it.
                {Sparingly(
                     [&]
                     {
                         if (QApplication::mouseButtons() != Qt::NoButton)
                             return false;
                         seen.darkAfter = DarkPixels(OnScreen(DrawingCanvas(*program)));
                         return seen.darkAfter - seen.darkBefore > 100;
                     }),
                 [] {}},
                {[] { return true; },
                 [&]
                 {
                     seen.stage = "stroke";
                     AnswerSaveQuestion();
                     PressQuit(*program);
                 }},
            });
            RunSteps(steps);
        });
    ASSERT_EQ(run.exitCode, 0) << seen.stage << "\n" << run.err;

    // The start page lies inside the screen, centred on the main window; Return made the project.
    EXPECT_TRUE(seen.screen.contains(seen.startPage))
        << "start page at " << seen.startPage.x() << "," << seen.startPage.y();
    EXPECT_LE(std::abs(seen.startPage.center().x() - seen.mainFrame.center().x()), 2);
    EXPECT_TRUE(seen.created);

    // The palettes lie inside the main window's part of the screen, one beside the other, and keep their
    // sizes when a tool is picked.
    ASSERT_EQ(seen.palettes.size(), 3u);
    for (std::size_t i = 0; i < seen.palettes.size(); ++i)
    {
        EXPECT_TRUE(seen.screen.contains(seen.palettes[i])) << "palette " << i;
        for (std::size_t j = i + 1; j < seen.palettes.size(); ++j)
            EXPECT_FALSE(seen.palettes[i].intersects(seen.palettes[j])) << "palettes " << i << " and " << j;
    }
    EXPECT_EQ(seen.paletteSizesAfterTool, seen.paletteSizes);
    ExpectAbove(seen.afterMaximise, "after maximising");
    ExpectAbove(seen.afterClick, "after a click on the main window");

    // The first colour is dark and is the one the palette panel shows selected; the stroke shows.
    EXPECT_LT(qGray(seen.penColour), 80);
    EXPECT_TRUE(seen.penColourSelected);
    EXPECT_GT(seen.darkAfter - seen.darkBefore, 100) << seen.darkBefore << " then " << seen.darkAfter;

    EXPECT_GT(seen.zoomAfter, seen.zoomBefore);

    EXPECT_TRUE(seen.gridEnabledWithoutCell);
    EXPECT_TRUE(seen.gridCheckedWithoutCell);
    EXPECT_GT(seen.gridDifference, 500) << "the grid does not show at a frame without a cell";
}

TEST(DayOne, StartPagePalettesFirstStrokeViewCommandsAndGridOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kDayOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kDayOnDisplay, "DayOneOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

TEST(DayOneQuitOnTheDisplay, CtrlQShowsTheGoodbyeMessageAndEndsTheProgramWithoutAClick)
{
    if (qEnvironmentVariableIsEmpty(kQuitOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    // Over the main window with a project open, or over the start page before any project.
    bool const fromStartPage = qEnvironmentVariable(kQuitFrom) == QLatin1String("start page");
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"),
                          fromStartPage ? 0 : 4);
    HeldPort held;
    quint16 const port = held.Port();
    ASSERT_NE(port, 0);
    QString const host = QStringLiteral("127.0.0.1:%1").arg(port);
    sandbox.SetPreference(QStringLiteral("WebMessages"), QStringLiteral("server"), host);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    long long quitAt = 0;
    bool goodbyeShown = false;
    LeaveQuitMessageOpen();
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            QTimer::singleShot(60000, &application, [] { QCoreApplication::exit(99); });
            auto* const server = new HttpsTestServer::Server;
            server->setParent(&application);
            ASSERT_TRUE(server->Listen(port));
            held.Release();
            HttpsTestServer::Server::TrustCertificate();
            int id = 301;
            for (QString const& context : {QStringLiteral("startpage"), QStringLiteral("quit")})
            {
                server->Serve(WM_MessageLoader::BuildRequestPath(*WM_MessageProvider::config(),
                                                                 *WM_MessageProvider::appContext(), context),
                              HttpsTestServer::Reply{200, Document(id, host)});
                server->Serve(QStringLiteral("/p/%1.png").arg(id), HttpsTestServer::Reply{200, Picture()});
                ++id;
            }
            auto const ready = [&application, fromStartPage]
            {
                if (!fromStartPage)
                    return application.GetWorkingDoc() != nullptr &&
                           application.GetMainWindow()->isActiveWindow();
                for (QWidget* const window : QApplication::topLevelWidgets())
                    if (window->objectName() == QLatin1String("startPage") && window->isVisible() &&
                        window->isActiveWindow())
                        return true;
                return false;
            };
            // The goodbye message on the screen: the one the test's server gave for quitting.
            auto const goodbye = []
            {
                auto* const dialog = qobject_cast<WM_WebMessageDlg*>(QApplication::activeModalWidget());
                return dialog && dialog->objectName() == QLatin1String("quitMessage") && dialog->isVisible();
            };
            auto const steps = std::make_shared<std::vector<Step>>(std::vector<Step>{
                {Held(ready, 300),
                 [&]
                 {
                     AnswerSaveQuestion();
                     quitAt = MonotonicMs();
                     input.Tap(Qt::Key_Q, Qt::ControlModifier);
                 }},
                {goodbye, [&] { goodbyeShown = true; }},
            });
            RunSteps(steps);
        });
    HttpsTestServer::Server::ForgetCertificate();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(goodbyeShown) << "no goodbye message was shown";
    // The parent measures the rest: from Ctrl+Q to the end of this process.
    std::printf("CTRL+Q PRESSED AT %lld\n", quitAt);
    std::fflush(stdout);
}

// Ctrl+Q, and nothing else: the program says goodbye and is gone, with no click.
void ExpectQuitWithoutAClick(char const* from)
{
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    qputenv(kQuitFrom, from);
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kQuitOnDisplay, "DayOneQuitOnTheDisplay.*");
    long long const ended = MonotonicMs();
    qunsetenv(kQuitFrom);
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    ASSERT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
    std::size_t const mark = run.output.find("CTRL+Q PRESSED AT ");
    ASSERT_NE(mark, std::string::npos) << run.output;
    long long const pressed = std::stoll(run.output.substr(mark + 18));
    // The bound only tells a quit that waits on something (a click, a question, a hung thread) from one that
    // is slow on a loaded machine or under the sanitizers; how soon the program ends is measured by
    // bench/StartUp/quit_time.py.
    EXPECT_LT(ended - pressed, 15000) << "the program took " << ended - pressed << " ms to end\n"
                                      << run.output;
    std::printf("over the %s: ended %lld ms after Ctrl+Q\n", from, ended - pressed);
}

TEST(DayOne, CtrlQOverTheMainWindowEndsTheProgramWithoutAClickOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kQuitOnDisplay))
        GTEST_SKIP() << "the child process itself";
    ExpectQuitWithoutAClick("main window");
}

TEST(DayOne, CtrlQOverTheStartPageEndsTheProgramWithoutAClickOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kQuitOnDisplay))
        GTEST_SKIP() << "the child process itself";
    ExpectQuitWithoutAClick("start page");
}

} // namespace day_one_window_app_test
