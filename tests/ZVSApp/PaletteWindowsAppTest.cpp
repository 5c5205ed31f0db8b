// The tool palettes through the real window on the test's own X server with a window manager beside it: a
// menu opened over a palette is drawn above it (the screen shows the menu's own pixels where it stands), and
// the palettes stand where the user left them after each of three restarts.
#include "AppTestSupport.h"
#include "MainApplication.h"
#include "UI_CarbonFloatingToolBar.h"
#include "WUI_LayoutManagerMacImpl.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace palette_windows_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_PALETTE_WINDOWS";

std::vector<QWidget*> PaletteWindows(ZVSApplication& application)
{
    auto* const layouts = dynamic_cast<WUI_LayoutManagerMacImpl*>(application.GetLayoutManager());
    std::vector<QWidget*> windows;
    if (layouts)
        for (UI_CarbonFloatingToolBar* const palette :
             {layouts->DrawingToolBar(), layouts->SceneToolBar(), layouts->BoneToolBar()})
            if (palette && palette->GetWindow() && palette->IsVisible())
                windows.push_back(palette->GetWindow());
    return windows;
}

bool Ready(ZVSApplication& application)
{
    return application.GetWorkingDoc() && application.GetMainWindow()->isVisible() &&
           !PaletteWindows(application).empty();
}

// The screen as the X server composes it, menus included (a read of the root window's pixels shows override
// windows black on this server).
QImage Screen(QString const& folder)
{
    QString const file = folder + QStringLiteral("/screen.png");
    QProcess import;
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
    if (!import.waitForFinished(20000) || import.exitCode() != 0)
        return {};
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

QMenu* FileMenu(ZVSApplication& application)
{
    for (QAction* const title : application.GetMenuBar()->actions())
        if (title->menu() && title->text().remove(QLatin1Char('&')) == QStringLiteral("File"))
            return title->menu();
    return nullptr;
}
} // namespace

TEST(PaletteWindowsOnTheDisplay, AMenuOpenedOverAPaletteIsDrawnAboveIt)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    QRect menuFrame;
    QRect paletteFrame;
    long differing = -1;
    long compared = 0;
    std::string stage = "not started";
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            QTimer::singleShot(60000, &application,
                               [&application]
                               {
                                   if (QWidget* const popup = QApplication::activePopupWidget())
                                       popup->close();
                                   AnswerSaveQuestion();
                                   PressQuit(application);
                               });
            When([&application] { return Ready(application); },
                 [&]
                 {
                     stage = "ready";
                     // The main window maximised, as a user works: the palettes stand inside its left edge,
                     // under the File menu's drop-down.
                     QWidget* const main = application.GetMainWindow();
                     main->showMaximized();
                     QTest::qWait(1500);
                     // The user clicks into the window first (its status bar, where a click changes nothing).
                     input.Click(main->mapToGlobal(QPoint(main->width() / 2, main->height() - 4)));
                     QTest::qWait(500);
                     QMenuBar* const bar = application.GetMenuBar();
                     QRect const title = bar->actionGeometry(FileMenu(application)->menuAction());
                     // The user clicks the menu's title.
                     input.Click(bar->mapToGlobal(title.center()));
                 });
            When(
                [&application]
                {
                    QMenu* const menu = FileMenu(application);
                    return menu && menu->isVisible();
                },
                [&]
                {
                    stage = "menu open";
                    // The user reads down the menu with the pointer, over the palette's side of it.
                    QMenu* const menu = FileMenu(application);
                    QPoint const corner = menu->mapToGlobal(QPoint(0, 0));
                    for (int y = 10; y < menu->height() - 10; y += 40)
                    {
                        input.MoveTo(corner + QPoint(menu->width() / 3, y));
                        QTest::qWait(60);
                    }
                    QTest::qWait(800);
                    QWidget* const palette = PaletteWindows(application).front();
                    menuFrame = QRect(menu->mapToGlobal(QPoint(0, 0)), menu->size());
                    paletteFrame = palette->frameGeometry();
                    QImage const screen = Screen(sandbox.Folder());
                    QImage const own = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
                    // Where the palette lies under the menu, the screen shows the menu.
                    QRect const overlap = menuFrame.intersected(paletteFrame).intersected(screen.rect());
                    differing = 0;
                    for (int y = overlap.top(); y <= overlap.bottom(); ++y)
                        for (int x = overlap.left(); x <= overlap.right(); ++x)
                        {
                            QPoint const inMenu(x - menuFrame.left(), y - menuFrame.top());
                            if (!own.rect().contains(inMenu))
                                continue;
                            ++compared;
                            QRgb const a = screen.pixel(x, y);
                            QRgb const b = own.pixel(inMenu);
                            if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                                    std::abs(qBlue(a) - qBlue(b)) >
                                60)
                                ++differing;
                        }
                    input.Tap(Qt::Key_Escape);
                    QTest::qWait(200);
                    if (QWidget* const popup = QApplication::activePopupWidget())
                        popup->close();
                    AnswerSaveQuestion();
                    PressQuit(application);
                });
        });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(menuFrame.intersects(paletteFrame))
        << "the menu opened over the palette; stage " << stage << " menu " << menuFrame.x() << ","
        << menuFrame.y() << " " << menuFrame.width() << "x" << menuFrame.height() << " palette "
        << paletteFrame.x() << "," << paletteFrame.y() << " " << paletteFrame.width() << "x"
        << paletteFrame.height();
    EXPECT_GT(compared, 200);
    // Antialiased text may differ by a few pixels; a palette drawn over the menu differs in hundreds.
    EXPECT_LT(differing, compared / 50 + 5)
        << "of " << compared << " pixels where the palette lies under the menu";
}

TEST(PaletteWindowsOnTheDisplay, ThePalettesKeepTheirPlaceOverThreeRestarts)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    // Where each palette's frame stands once a run has settled, run by run.
    std::vector<std::vector<QPoint>> places;
    for (int run = 0; run < 4; ++run)
    {
        std::vector<QPoint> seen;
        RunResult const result = RunProgram(
            {},
            [&](ZVSApplication& application)
            {
                QTimer::singleShot(40000, &application, [&application] { PressQuit(application); });
                When([&application] { return Ready(application); },
                     [&, run]
                     {
                         QTest::qWait(1000);
                         std::vector<QWidget*> const palettes = PaletteWindows(application);
                         if (run == 0)
                         {
                             // The user puts the first palette somewhere of their own, beside the views:
                             // right of the main window, clear of the others.
                             QRect const main = application.GetMainWindow()->frameGeometry();
                             QRect const screen = application.GetMainWindow()->screen()->availableGeometry();
                             QWidget* const moved = palettes.front();
                             if (screen.right() - main.right() > moved->frameGeometry().width() + 40)
                             {
                                 moved->move(main.right() + 20, main.top() + 150);
                                 QTest::qWait(800);
                             }
                         }
                         for (QWidget* const palette : palettes)
                             seen.push_back(palette->frameGeometry().topLeft());
                         PressQuit(application);
                     });
            });
        EXPECT_EQ(result.exitCode, 0) << result.err;
        places.push_back(seen);
    }
    ASSERT_EQ(places.size(), 4u);
    for (std::size_t run = 1; run < places.size(); ++run)
    {
        ASSERT_EQ(places[run].size(), places[0].size()) << "run " << run;
        for (std::size_t i = 0; i < places[0].size(); ++i)
            EXPECT_LE((places[run][i] - places[0][i]).manhattanLength(), 2)
                << "palette " << i << " after restart " << run << ": " << places[run][i].x() << ","
                << places[run][i].y() << " was " << places[0][i].x() << "," << places[0][i].y();
    }
}

TEST(PaletteWindows, OnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "PaletteWindowsOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 2 tests"), std::string::npos) << run.output;
}

} // namespace palette_windows_app_test
