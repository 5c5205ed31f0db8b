// The camera view's field grid follows its switch alone, through the whole window on the test's own X server
// with real keys and pointer: shown in a new scene (a drawing element and a camera), it stays on the screen
// over five moves between the scene's columns and levels (Next and Previous Exposure Sheet Column, Next
// Level), whatever becomes current (the drawing, the camera, nothing); then a click on the tool bar's "Hide
// Grid" hides it, and the button offers "Show Grid".
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CScrollDrawView.h"
#include "MainApplication.h"
#include "PegJourneySupport.h"
#include "SceneFixtures.h"
#include "WM_WebMessageWidgets.h"
#include "WUI_DocumentInterface.h"
#include "ZVSEditorEnvironment.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace camera_grid_app_test
{

using namespace app_test;
using peg_journey_support::StartPage;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_CAMERA_GRID";
// How long a picture may take to show what the step waits for, on a loaded machine.
constexpr qint64 kPictureBound = 20000;

QWidget* Canvas(ZVSEditorEnvironment* environment)
{
    CScrollDrawView* const editor = environment ? environment->GetCurrentWindow() : nullptr;
    return editor ? editor->GetCanvasWidget() : nullptr;
}

// What the window system shows of a widget.
QImage OnScreen(QWidget* widget)
{
    QScreen* const screen = widget ? widget->screen() : nullptr;
    if (!screen)
        return QImage();
    QPoint const origin = widget->mapToGlobal(QPoint(0, 0));
    return screen->grabWindow(0, origin.x(), origin.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The grid's pixels: its lines are drawn in two neutral greys, which nothing else of an empty scene shows.
long GridPixels(QImage const& image)
{
    long count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            QRgb const p = image.pixel(x, y);
            int const r = qRed(p);
            if (std::abs(r - qGreen(p)) <= 6 && std::abs(qGreen(p) - qBlue(p)) <= 6 && r >= 110 && r <= 230)
                ++count;
        }
    return count;
}

// What the program made of the keys since the last tap: a move that changes nothing says whether its keys
// came, as what, and to whom.
class KeyEventsSeen : public QObject
{
public:
    KeyEventsSeen() { qApp->installEventFilter(this); }
    ~KeyEventsSeen() override { qApp->removeEventFilter(this); }
    void Clear() { m_seen.clear(); }
    std::string const& Seen() const { return m_seen; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QEvent::Type const type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride &&
            type != QEvent::Shortcut)
            return false;
        std::string entry = type == QEvent::KeyPress           ? "press "
                            : type == QEvent::KeyRelease       ? "release "
                            : type == QEvent::ShortcutOverride ? "override "
                                                               : "shortcut ";
        if (type == QEvent::Shortcut)
            entry += static_cast<QShortcutEvent*>(event)->key().toString().toStdString();
        else
        {
            auto* const key = static_cast<QKeyEvent*>(event);
            entry += QKeySequence(key->keyCombination()).toString().toStdString();
        }
        entry += std::string(" to ") + watched->metaObject()->className();
        if (!watched->objectName().isEmpty())
            entry += " " + watched->objectName().toStdString();
        m_seen += (m_seen.empty() ? "" : "; ") + entry;
        return false;
    }

private:
    std::string m_seen;
};

QToolButton* ToolBarButton(QWidget* window, QString const& text)
{
    for (QToolButton* const button : window->findChildren<QToolButton*>())
        if (button->isVisible() && button->text().remove(QLatin1Char('&')) == text)
            return button;
    return nullptr;
}
} // namespace

TEST(CameraGridOnTheDisplay, TheGridStaysOverMovesBetweenColumnsAndLevelsUntilHidden)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 0);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    ZVSApplication* program = nullptr;
    bool asked = false;
    std::vector<std::string> failures;
    auto const check = [&](bool holds, std::string const& what)
    {
        if (!holds)
            failures.push_back(what);
    };
    auto const camera = [&] { return Canvas(program->GetCameraEnvironment()); };
    auto const current = [] { return AS_GlobalCellIteratorObservable.GetCurrentLevelPtr(); };
    long shownPixels = 0;
    // The grid counts as there while at least half of the pixels it first had show.
    auto const gridThere = [&] { return GridPixels(OnScreen(camera())) * 2 >= shownPixels; };
    QElapsedTimer waited;
    // Holds once the condition holds or the bound is over (the act checks it).
    auto const within = [&](std::function<bool()> holds)
    {
        return [&waited, holds]
        {
            if (!waited.isValid())
                waited.start();
            if (holds() || waited.elapsed() > kPictureBound)
            {
                waited.invalidate();
                return true;
            }
            return false;
        };
    };
    AS_DopeSheetLevelObj* before = nullptr;
    std::unique_ptr<KeyEventsSeen> keys;
    auto const describe = [&](char const* action)
    {
        QString const name = QString::fromLatin1(action);
        QAction* command = qApp->findChild<QAction*>(name);
        if (!command)
            command = program->GetMainWindow()->findChild<QAction*>(name);
        QWidget* const focus = QApplication::focusWidget();
        return std::string("current ") + (current() ? current()->GetLevelName().utf8() : "none") +
               ", the command " + (command ? (command->isEnabled() ? "enabled" : "disabled") : "not found") +
               ", focus " + (focus ? focus->metaObject()->className() : "none") + ", active window " +
               (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className()
                                             : "none");
    };

    Journey journey;
    auto const step =
        [&journey](std::string const& name, std::function<bool()> ready, std::function<void()> act)
    { journey.ThenMarked(name, std::move(ready), std::move(act)); };
    step("start page", Held([] { return StartPage() && StartPage()->isActiveWindow(); }, 500),
         [&] { input.Tap(Qt::Key_Return); });
    step("document",
         Held(
             [&]
             {
                 return program->GetWorkingDoc() && !StartPage() &&
                        program->GetMainWindow()->isActiveWindow() && camera() && camera()->isVisible();
             },
             500),
         [&]
         { input.Click(camera()->mapToGlobal(QPoint(camera()->width() / 20, camera()->height() / 20))); });
    step("grid shown", within([&] { return GridPixels(OnScreen(camera())) > 500; }),
         [&]
         {
             shownPixels = GridPixels(OnScreen(camera()));
             check(shownPixels > 500, "a new scene's camera view shows its grid (" +
                                          std::to_string(shownPixels) + " grid pixels)");
             check(ToolBarButton(program->GetMainWindow(), QStringLiteral("Hide Grid")) != nullptr,
                   "the tool bar offers Hide Grid");
         });
    // Past the last column (nothing current), round to the drawing, to the camera by level and back.
    struct Move
    {
        char const* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        char const* action;
    };
    std::vector<Move> const moves = {
        {"next column", Qt::Key_Period, Qt::ControlModifier | Qt::ShiftModifier, "globalNextDopeSheetLevel"},
        {"next column, round to the first", Qt::Key_Period, Qt::ControlModifier | Qt::ShiftModifier,
         "globalNextDopeSheetLevel"},
        {"next level", Qt::Key_Period, Qt::ControlModifier | Qt::AltModifier, "globalNextLevel"},
        {"previous column", Qt::Key_Comma, Qt::ControlModifier | Qt::ShiftModifier,
         "globalPrevDopeSheetLevel"},
        {"next column again", Qt::Key_Period, Qt::ControlModifier | Qt::ShiftModifier,
         "globalNextDopeSheetLevel"},
    };
    for (Move const& move : moves)
    {
        step(std::string("before ") + move.name, Held([&] { return camera()->hasFocus(); }, 200),
             [&, move]
             {
                 before = current();
                 if (!keys)
                     keys = std::make_unique<KeyEventsSeen>();
                 keys->Clear();
                 LiveMark(std::string("tapping: ") + describe(move.action));
                 input.Tap(move.key, move.modifiers);
             });
        step(move.name, within([&] { return current() != before; }),
             [&, move]
             {
                 LiveMark(std::string("now current: ") +
                          (current() ? current()->GetLevelName().utf8() : "none"));
                 check(current() != before, std::string(move.name) + " moves the current level (" +
                                                describe(move.action) + "; the keys: " + keys->Seen() + ")");
             });
        step(std::string("grid after ") + move.name, within(gridThere),
             [&, move]
             {
                 long const now = GridPixels(OnScreen(camera()));
                 check(now * 2 >= shownPixels, std::string("the grid is still there after ") + move.name +
                                                   " (" + std::to_string(now) + " of " +
                                                   std::to_string(shownPixels) + " grid pixels)");
                 check(ToolBarButton(program->GetMainWindow(), QStringLiteral("Hide Grid")) != nullptr,
                       std::string("the tool bar still offers Hide Grid after ") + move.name);
             });
    }
    step(
        "hide",
        [&] { return ToolBarButton(program->GetMainWindow(), QStringLiteral("Hide Grid")) != nullptr; },
        [&]
        {
            QToolButton* const button = ToolBarButton(program->GetMainWindow(), QStringLiteral("Hide Grid"));
            input.Click(button->mapToGlobal(button->rect().center()));
        });
    step("hidden",
         within(
             [&]
             {
                 return GridPixels(OnScreen(camera())) * 10 < shownPixels &&
                        ToolBarButton(program->GetMainWindow(), QStringLiteral("Show Grid")) != nullptr;
             }),
         [&]
         {
             long const now = GridPixels(OnScreen(camera()));
             check(now * 10 < shownPixels, "Hide Grid hides the grid (" + std::to_string(now) + " of " +
                                               std::to_string(shownPixels) + " grid pixels left)");
             check(ToolBarButton(program->GetMainWindow(), QStringLiteral("Show Grid")) != nullptr,
                   "the tool bar then offers Show Grid");
             keys.reset();
             AnswerSaveQuestion(asked);
             PressQuit(*program);
         });

    RunResult const run =
        RunProgram({},
                   [&](ZVSApplication& application)
                   {
                       program = &application;
                       QTimer::singleShot(180000, &application,
                                          [&]
                                          {
                                              failures.push_back("timed out at " + journey.Stage());
                                              journey.Stop();
                                              AnswerSaveQuestion(asked);
                                              PressQuit(application);
                                          });
                       QTimer::singleShot(200000, &application, [] { QCoreApplication::exit(98); });
                       journey.Start();
                   });
    for (std::string const& what : failures)
        ADD_FAILURE() << what;
    ASSERT_EQ(run.exitCode, 0) << journey.Stage() << "\n" << run.err;
    EXPECT_TRUE(journey.Done()) << "stopped at " << journey.Stage();
}

TEST(CameraGrid, TheGridStaysOverMovesBetweenColumnsAndLevelsUntilHiddenOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "CameraGridOnTheDisplay.*");
    std::printf("%s\n", run.output.c_str());
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace camera_grid_app_test
