#include "AppTestSupport.h"

#include "GUT_Action.h"
#include "GUT_MainWindowDockWidget.h"
#include "GUT_ProgressWnd.h"

#include "PL_FileSpec.h"
#include "PR_Preferences.h"
#include "PR_PrefsRend.h"
#include "RM_CoreResource.h"
#include "UI_Accelerators.h"
#include "UserSettings.h"
#include "WM_WebMessageWidgets.h"
#include "ZVSMain.h"
#include "ZvsXInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace app_test
{

namespace
{
// Taken as the program loads, before any capture replaces the standard error.
int const g_liveError = ::dup(STDERR_FILENO);

std::vector<int>& QuitMessages()
{
    static std::vector<int> shown;
    return shown;
}

bool& QuitMessageLeftOpen()
{
    static bool open = false;
    return open;
}
} // namespace

std::vector<int> const& QuitMessagesShown()
{
    return QuitMessages();
}

void LeaveQuitMessageOpen()
{
    QuitMessageLeftOpen() = true;
}

AppSandbox::AppSandbox()
{
    // Each run reads its preferences afresh, as a new process would.
    PR_Preferences::m_pInstance.reset();
    PR_PrefsRend::m_pInstance.reset();
    UserSettings::SetStoreFiles(m_dir.filePath(QStringLiteral("user.conf")),
                                m_dir.filePath(QStringLiteral("system.conf")));
    RM_CoreResource::SetResourceFolder(UT_String(QStringLiteral(ZVS_SOURCE_DIR "/Resources")));
    // Each run starts without the per-user data of earlier runs (the web-message cache among them), and no
    // run asks the real message server: port 1 refuses at once.
    if (QStandardPaths::isTestModeEnabled())
        QDir(DataFolder()).removeRecursively();
    SetPreference(QStringLiteral("WebMessages"), QStringLiteral("server"), QStringLiteral("127.0.0.1:1"));
}

AppSandbox::~AppSandbox()
{
    RM_CoreResource::SetResourceFolder(UT_String());
    UserSettings::SetStoreFiles(QString(), QString());
}

QString AppSandbox::UserSettingsFile() const
{
    return m_dir.filePath(QStringLiteral("user.conf"));
}

void AppSandbox::UseResources(QString const& folder)
{
    RM_CoreResource::SetResourceFolder(UT_String(folder));
}

void AppSandbox::SetPreference(QString const& section, QString const& key, int value)
{
    ASSERT_TRUE(UserSettings::PL_WriteUserSetting(UserSettings::kUserScope, UT_String(section),
                                                  UT_String(key), value));
}

void AppSandbox::SetPreference(QString const& section, QString const& key, QString const& value)
{
    ASSERT_TRUE(UserSettings::PL_WriteUserSetting(UserSettings::kUserScope, UT_String(section),
                                                  UT_String(key), UT_String(value)));
}

QString AppSandbox::DataFolder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Zorvane Animation");
}

QString AppSandbox::ReadPathPreference(QString const& section, QString const& key) const
{
    return UserSettings::PL_ReadUserPathSetting(UserSettings::kUserScope, UT_String(section), UT_String(key),
                                                PL_FileSpec())
        .GetFilePath()
        .ToQString();
}

QString AppSandbox::ReadUserSettings() const
{
    QFile file(UserSettingsFile());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

RunResult RunProgram(std::vector<std::string> const& arguments,
                     std::function<void(ZVSApplication&)> const& script)
{
    std::vector<std::string> storage{"Zorvane Studio"};
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(storage.size());

    RunResult result;
    QuitMessages().clear();
    auto const withQuitDismissal = [&script](ZVSApplication& application)
    {
        auto* const watch = new QTimer(&application);
        watch->setInterval(10);
        QObject::connect(
            watch, &QTimer::timeout, watch,
            []
            {
                auto* const dialog = qobject_cast<WM_WebMessageDlg*>(QApplication::activeModalWidget());
                if (!dialog || dialog->objectName() != QLatin1String("quitMessage") || !dialog->isVisible())
                    return;
                if (QuitMessages().empty() ||
                    QuitMessages().back() != dialog->messageWidget()->message().info().uniqueID() ||
                    !QuitMessageLeftOpen())
                    QuitMessages().push_back(dialog->messageWidget()->message().info().uniqueID());
                if (!QuitMessageLeftOpen())
                    dialog->accept();
            });
        watch->start();
        if (script)
            script(application);
    };
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    result.exitCode = ZVSMain(argc, argv.data(), withQuitDismissal);
    QuitMessageLeftOpen() = false;
    result.err = ::testing::internal::GetCapturedStderr();
    result.out = ::testing::internal::GetCapturedStdout();
    return result;
}

void WithoutSoundDevice(AppSandbox const& sandbox)
{
    qputenv("JACK_NO_START_SERVER", "1");
    qputenv("PULSE_SERVER", QFile::encodeName(QStringLiteral("unix:") + sandbox.Folder() + "/no-pulse"));
}

std::vector<std::string> ProgramLines(RunResult const& run)
{
    // Qt's notices about the platform, not about the program: each starts the line, and why it is not the
    // program's speaking is said beside it.
    static char const* const kPlatformNotices[] = {
        // The test's environment has no session manager to give a runtime folder; Qt makes one.
        "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to ",
        "QStandardPaths: runtime directory ",
    };
    std::vector<std::string> lines;
    for (std::string const* text : {&run.out, &run.err})
    {
        std::size_t start = 0;
        while (start < text->size())
        {
            std::size_t end = text->find('\n', start);
            if (end == std::string::npos)
                end = text->size();
            std::string const line = text->substr(start, end - start);
            start = end + 1;
            if (line.find_first_not_of(" \t\r") == std::string::npos)
                continue;
            bool notice = false;
            for (char const* const prefix : kPlatformNotices)
                notice = notice || line.rfind(prefix, 0) == 0;
            if (!notice)
                lines.push_back(line);
        }
    }
    return lines;
}

void LiveMark(std::string const& what)
{
    if (g_liveError < 0)
        return;
    std::string const line = "[mark] " + what + "\n";
    for (std::size_t done = 0; done < line.size();)
    {
        ssize_t const n = ::write(g_liveError, line.data() + done, line.size() - done);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

std::string BringPanelBack(QWidget* panel, test_support::ZvsXInput& input, QElapsedTimer& looked)
{
    if (!looked.isValid() || looked.elapsed() <= 1000)
    {
        if (!looked.isValid())
            looked.start();
        return {};
    }
    looked.start();
    bool const shown = input.Viewable(panel->winId());
    if (!shown)
    {
        panel->hide();
        panel->show();
    }
    panel->raise();
    panel->activateWindow();
    input.BringToFront(panel->winId());
    return shown ? "panel raised again" : "panel shown again";
}

std::function<bool()> Held(std::function<bool()> ready, int ms)
{
    auto since = std::make_shared<QElapsedTimer>();
    return [ready = std::move(ready), since, ms]
    {
        if (!ready())
        {
            since->invalidate();
            return false;
        }
        if (!since->isValid())
            since->start();
        return since->elapsed() > ms;
    };
}

void Journey::ThenMarked(std::string const& name, std::function<bool()> ready, std::function<void()> act)
{
    Then(name, std::move(ready),
         [name, act = std::move(act)]
         {
             LiveMark(name);
             act();
         });
}

namespace
{
// Moves on each time a run gives up; a wait remembers the one it began in.
int& WaitGeneration()
{
    static int generation = 0;
    return generation;
}
} // namespace

void GiveUp()
{
    ++WaitGeneration();
}

void GiveUpAfter(ZVSApplication& application, int ms, std::function<void()> report)
{
    QTimer::singleShot(ms, &application,
                       [&application, ms, report = std::move(report)]
                       {
                           LiveMark("the run gave up after " + std::to_string(ms / 1000) + " s");
                           if (report)
                               report();
                           GiveUp();
                           if (QWidget* const popup = QApplication::activePopupWidget())
                               popup->close();
                           AnswerSaveQuestion();
                           if (auto* const dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                               dialog && !qobject_cast<QMessageBox*>(dialog))
                               dialog->reject();
                           if (QWidget* const window = application.GetMainWindow())
                           {
                               window->activateWindow();
                               QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
                           }
                           QTimer::singleShot(20000, &application,
                                              []
                                              {
                                                  LiveMark("the program did not end after the quit shortcut");
                                                  QCoreApplication::exit(98);
                                              });
                       });
}

void When(std::function<bool()> ready, std::function<void()> step)
{
    auto* const poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, poll,
                     [poll, generation = WaitGeneration(), ready = std::move(ready), step = std::move(step)]
                     {
                         if (generation != WaitGeneration())
                         {
                             poll->stop();
                             poll->deleteLater();
                             return;
                         }
                         // Modal work whose window is not up yet keeps the user's clicks and keys for its
                         // end; the test's steps, which run from this timer inside the work's own event
                         // processing, wait as the user's gestures would.
                         if (GUT_ProgressWnd::HoldsUserInput() || !ready())
                             return;
                         poll->stop();
                         poll->deleteLater();
                         step();
                     });
    poll->start();
}

bool ActiveAsked(QWidget* window, QElapsedTimer& asked)
{
    if (window->isActiveWindow())
        return true;
    if (!asked.isValid())
        window->activateWindow();
    else if (asked.elapsed() > 1000)
    {
        // The program's own request was not taken: the user would pick the window from the task bar,
        // which the window manager always honours.
        static test_support::ZvsXInput taskBar;
        window->activateWindow();
        taskBar.BringToFront(window->winId());
        // A window that stays inactive says what the server holds, once a wait.
        static int told = 0;
        if (++told % 10 == 0)
            LiveMark(std::string("still not active: ") + taskBar.DescribeFocus(window->winId()) +
                     "; Qt: active " +
                     (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className()
                                                   : "none") +
                     ", visible " + (window->isVisible() ? "yes" : "no") + ", enabled " +
                     (window->isEnabled() ? "yes" : "no") + ", winId " + std::to_string(window->winId()));
    }
    else
        return false;
    asked.start();
    return false;
}

std::string WhatHoldsKeys(ZVSApplication& application)
{
    auto const name = [](QObject const* object) -> std::string
    {
        return object ? std::string(object->metaObject()->className()) + " \"" +
                            object->objectName().toStdString() + "\""
                      : std::string("none");
    };
    GUT_Action* const quit = application.GetAccelerators().GetAction(QStringLiteral("appQuit"));
    QWidget* const window = application.GetMainWindow();
    std::string windows;
    for (QWidget* const top : QApplication::topLevelWidgets())
        if (top->isVisible())
            windows += (windows.empty() ? "" : ", ") + name(top);
    return "active " + name(QApplication::activeWindow()) + ", focus " + name(QApplication::focusWidget()) +
           ", focus window " + name(QGuiApplication::focusWindow()) + ", modal " +
           name(QApplication::activeModalWidget()) + ", popup " + name(QApplication::activePopupWidget()) +
           ", keyboard grabbed by " + name(QWidget::keyboardGrabber()) + ", shortcuts " +
           (MainApplication::GetPreventShortcuts() ? "held back" : "open") + ", a panel dragged " +
           (GUT_MainWindowDockWidget::isDragging() ? "yes" : "no") + ", quit " +
           (!quit                             ? "missing"
            : quit->GetQAction()->isEnabled() ? "enabled"
                                              : "disabled") +
           ", main window " +
           (!window               ? "gone"
            : window->isVisible() ? "shown"
                                  : "hidden") +
           "; windows shown: " + windows;
}

namespace
{
void PressCtrlQ(ZVSApplication& application, QPointer<QWidget> const& window)
{
    if (!window)
        return;
    // Whether the quit command ran: its action reports each run.
    auto const ran = std::make_shared<bool>(false);
    QMetaObject::Connection reported;
    if (GUT_Action* const quit = application.GetAccelerators().GetAction(QStringLiteral("appQuit")))
        reported = QObject::connect(quit, &GUT_Action::activated, [ran] { *ran = true; });
    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
    // A command the key set going later, or a question it brought up, is given its turn first. A run that
    // then hangs says what kept the program from quitting: the key lost, or the quit given up with the
    // project still open (a question to save answered Cancel).
    QTimer::singleShot(0, &application,
                       [&application, window, ran, reported]
                       {
                           QObject::disconnect(reported);
                           if (window && !QApplication::activeModalWidget() &&
                               (!*ran || application.GetWorkingDoc()))
                               LiveMark(std::string("quitting: ") +
                                        (*ran ? "the quit command ran and the project stayed open; "
                                              : "Ctrl+Q reached no command; ") +
                                        WhatHoldsKeys(application));
                       });
}
} // namespace

void PressQuit(ZVSApplication& application)
{
    QWidget* const window = application.GetMainWindow();
    ASSERT_NE(window, nullptr);
    // Pressed at once where the window becomes active soon, as the steps after the quit's rely on; else
    // once it is.
    window->activateWindow();
    if (QTest::qWaitForWindowActive(window))
    {
        PressCtrlQ(application, window);
        return;
    }
    auto const asked = std::make_shared<QElapsedTimer>();
    asked->start();
    auto const since = std::make_shared<QElapsedTimer>();
    since->start();
    auto const told = std::make_shared<qint64>(0);
    When(
        [window = QPointer<QWidget>(window), asked, since, told, &application]
        {
            if (!window || ActiveAsked(window, *asked))
                return true;
            // A window manager that never makes the window active again (seen on a loaded machine) leaves the
            // shortcut nowhere to go: the quit is then asked for as its menu item would.
            if (since->elapsed() > kStateWaitMs / 2)
                return true;
            // A run that hangs here says what holds the keys instead, every ten seconds.
            if (qint64 const seconds = since->elapsed() / 1000; seconds >= *told + 10)
            {
                *told = seconds;
                LiveMark("quitting: the main window not active after " + std::to_string(seconds) + " s; " +
                         WhatHoldsKeys(application) +
                         (window->isEnabled() ? "" : ", the main window disabled"));
            }
            return false;
        },
        [window = QPointer<QWidget>(window), &application]
        {
            if (window && window->isActiveWindow())
                PressCtrlQ(application, window);
            else if (window)
                application.OnQuit();
        });
}

void AnswerFileDialog(QString const& name)
{
    When(
        []
        {
            QWidget* const modal = QApplication::activeModalWidget();
            return qobject_cast<QFileDialog*>(modal) && modal->isVisible();
        },
        [name]
        {
            auto* const dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (auto* const field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                field->setText(name);
            else
                dialog->selectFile(name);
            static_cast<QDialog*>(dialog)->accept();
        });
}

namespace
{
void AnswerSaveQuestionThen(std::function<void()> asked)
{
    When(
        []
        {
            auto* const box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            return box && box->isVisible();
        },
        [asked = std::move(asked)]
        {
            auto* const box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (asked)
                asked();
            for (QAbstractButton* const button : box->buttons())
                if (box->buttonRole(button) == QMessageBox::DestructiveRole)
                    button->click();
        });
}
} // namespace

void AnswerSaveQuestion()
{
    AnswerSaveQuestionThen({});
}

void AnswerSaveQuestion(bool& asked)
{
    AnswerSaveQuestionThen([&asked] { asked = true; });
}

HeldPort::HeldPort()
{
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0)
        return;
    int const reuse = 1;
    ::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        m_port = ntohs(address.sin_port);
    else
        Release();
}

void HeldPort::Release()
{
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
}

QImage SettledGrab(QWidget* window)
{
    QImage shot;
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        QApplication::processEvents();
        QImage const grabbed = window->grab().toImage();
        if (grabbed == shot)
            break;
        shot = grabbed;
        QTest::qWait(20);
    }
    return shot;
}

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

long DifferingPixels(QImage const& a, QImage const& b, int channelFuzz)
{
    if (a.size() != b.size())
        return -1;
    QImage const left = a.convertToFormat(QImage::Format_RGB32);
    QImage const right = b.convertToFormat(QImage::Format_RGB32);
    long count = 0;
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x)
        {
            QRgb const p = left.pixel(x, y);
            QRgb const q = right.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > channelFuzz || std::abs(qGreen(p) - qGreen(q)) > channelFuzz ||
                std::abs(qBlue(p) - qBlue(q)) > channelFuzz)
                ++count;
        }
    return count;
}

void PacedDrag(test_support::ZvsXInput& input, QObject* context, QPoint from, QPoint to, int steps)
{
    input.MoveTo(from);
    input.Press();
    auto* const timer = new QTimer(context);
    auto const tick = std::make_shared<int>(0);
    auto const heldSince = std::make_shared<int>(-1);
    QObject::connect(timer, &QTimer::timeout, context,
                     [&input, timer, tick, heldSince, from, to, steps]
                     {
                         int const i = ++*tick;
                         if (i <= steps)
                         {
                             double const t = static_cast<double>(i) / steps;
                             input.MoveTo(QPoint(static_cast<int>(from.x() + (to.x() - from.x()) * t),
                                                 static_cast<int>(from.y() + (to.y() - from.y()) * t)));
                             return;
                         }
                         // At most ten seconds for the drag to begin.
                         bool const dragging = QGuiApplication::overrideCursor() != nullptr;
                         if (*heldSince < 0 && !dragging && i < steps + 330)
                             return;
                         if (*heldSince < 0)
                         {
                             *heldSince = i;
                             input.MoveTo(to + QPoint(1, 1));
                             return;
                         }
                         if (i == *heldSince + 1)
                         {
                             input.MoveTo(to);
                             return;
                         }
                         input.Release();
                         timer->stop();
                         timer->deleteLater();
                     });
    timer->start(30);
}

} // namespace app_test
