// The Help menu's documents and pages on a machine where nothing can show them, in the running program: the
// desktop's opener is there but finds no browser (it ends with status 3, as xdg-open does). Help, Getting
// Started, More Clip Art and the web site each say in the status bar, in plain words, that no web browser
// could be started to show them, with the file or address to open by hand; never the opener's path or its
// exit status; the sentence is shown whole, the bar's items giving way to it and its tool tip holding it.
#include "AppTestSupport.h"
#include "GUT_Action.h"
#include "MainApplication.h"
#include "ScopedTempRoot.h"
#include "UI_Accelerators.h"

#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace help_without_browser_app_test
{

using namespace app_test;

namespace
{
// One command of the Help menu: its action, and the sentence's subject and the end of the place it names.
struct Case
{
    char const* action;
    char const* subject;
    char const* place;
};

Case const kCases[] = {
    {"appHelp", "the help", "/English.lproj/help/Zorvane_Studio_Help_System.pdf"},
    {"gettingStarted", "the getting started guide", "/English.lproj/help/Getting_Started.pdf"},
    {"moreClipArt", "more clip art", "/MoreClipArt/more_clips.html"},
    {"productHomePage", "the web site", "https://www.zorvane.com/studio/"},
};

// The PATH starts with `folder` while the test runs.
class FirstOnPath
{
public:
    explicit FirstOnPath(QString const& folder) : m_before(qgetenv("PATH"))
    {
        qputenv("PATH", QFile::encodeName(folder) + ":" + m_before);
    }
    ~FirstOnPath() { qputenv("PATH", m_before); }
    FirstOnPath(FirstOnPath const&) = delete;
    FirstOnPath& operator=(FirstOnPath const&) = delete;

private:
    QByteArray m_before;
};
} // namespace

TEST(HelpWithoutBrowser, EachCommandSaysNoBrowserCouldBeStartedAndWhatToOpen)
{
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    {
        QFile opener(bin.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\nexit 3\n");
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    FirstOnPath const path(bin.path());
    std::optional<test_support::ScopedTempRoot> temp;
    std::vector<QString> told(std::size(kCases));
    std::vector<bool> enabled(std::size(kCases), false);
    std::vector<bool> whole(std::size(kCases), false);

    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            temp.emplace();
            QTimer::singleShot(60000, &application, [&application] { PressQuit(application); });
            auto const bar = [&application]
            {
                auto* const window = qobject_cast<QMainWindow*>(application.GetMainWindow());
                return window ? window->statusBar() : nullptr;
            };
            auto const walk = std::make_shared<std::function<void(std::size_t)>>();
            *walk = [&, bar, weak = std::weak_ptr<std::function<void(std::size_t)>>(walk)](std::size_t index)
            {
                auto const next = weak.lock();
                if (index == std::size(kCases))
                {
                    PressQuit(application);
                    return;
                }
                GUT_Action* const action =
                    application.GetAccelerators().GetAction(QString::fromLatin1(kCases[index].action));
                if (!action)
                {
                    (*next)(index + 1);
                    return;
                }
                action->validateAction();
                enabled[index] = action->isEnabled();
                bar()->clearMessage();
                action->activateAction();
                // The opener's end comes back after it: the sentence that says so is waited for.
                When([bar] { return bar()->currentMessage().startsWith(QStringLiteral("No ")); },
                     [&, bar, next, index]
                     {
                         told[index] = bar()->currentMessage();
                         // Shown whole: the bar's items give way to it, and its tool tip holds it.
                         auto* const level = bar()->findChild<QLabel*>(QStringLiteral("long message"));
                         whole[index] = level && !level->isVisible() && bar()->toolTip() == told[index];
                         (*next)(index + 1);
                     });
            };
            When([&application] { return application.GetWorkingDoc() != nullptr; }, [walk] { (*walk)(0); });
        });
    temp.reset();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (std::size_t i = 0; i < std::size(kCases); ++i)
    {
        SCOPED_TRACE(kCases[i].action);
        EXPECT_TRUE(enabled[i]);
        EXPECT_TRUE(whole[i]) << "the message is not shown whole";
        QString const& message = told[i];
        EXPECT_TRUE(
            message.startsWith(QStringLiteral("No web browser could be started to show %1. Install one, "
                                              "or open ")
                                   .arg(QString::fromLatin1(kCases[i].subject))))
            << message.toStdString();
        EXPECT_TRUE(message.endsWith(QString::fromLatin1(kCases[i].place) + QStringLiteral(" yourself.")))
            << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("xdg-open")) ||
                     message.contains(QStringLiteral("status")))
            << message.toStdString();
    }
}

} // namespace help_without_browser_app_test
