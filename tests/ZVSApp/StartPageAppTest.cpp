// The start page as a user goes through it twice: Return makes the project and the page goes with its
// pictures, widgets and window (nothing shows a hidden page again); File > Close brings a page made anew,
// whose Return makes the next project the same way; closing the main window then brings a page again.
#include "AppTestSupport.h"
#include "MainApplication.h"
#include "SU_ProjectWizard.h"
#include "WM_WebMessageWidgets.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace start_page_app_test
{

using namespace app_test;

namespace
{
WM_SideWebMessageDlg* StartPage()
{
    for (QWidget* const window : QApplication::topLevelWidgets())
        if (auto* const page = qobject_cast<WM_SideWebMessageDlg*>(window);
            page && page->objectName() == QLatin1String("startPage") && page->isVisible())
            return page;
    return nullptr;
}

// The start pages and their wizards that exist, shown or not.
int PagesAlive()
{
    int pages = 0;
    for (QWidget* const widget : QApplication::allWidgets())
        pages += qobject_cast<SU_ProjectWizard*>(widget) != nullptr ||
                 (qobject_cast<WM_SideWebMessageDlg*>(widget) &&
                  widget->objectName() == QLatin1String("startPage"));
    return pages;
}

void PressReturn(QWidget* page)
{
    page->activateWindow();
    QWidget* const focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == page ? focus : page, Qt::Key_Return);
}

struct Seen
{
    bool firstCreated = false;
    bool firstPageGone = false;
    int pagesWithFirstProject = -1;
    bool secondPageShown = false;
    bool secondCreated = false;
    int pagesWithSecondProject = -1;
    bool pageAfterTheLastWindow = false;
};

// Closing the main window, the last one, closes the project and comes back to a start page.
void CloseMainWindowThenThePage(ZVSApplication& application, Seen& seen)
{
    application.GetMainWindow()->close();
    auto const since = std::make_shared<QElapsedTimer>();
    since->start();
    When([since] { return StartPage() != nullptr || since->elapsed() > kStateWaitMs; },
         [&application, &seen]
         {
             seen.pageAfterTheLastWindow = StartPage() != nullptr;
             application.OnQuit();
         });
}
} // namespace

TEST(StartPage, GoesWithTheProjectItMadeAndComesBackNewWhenTheProjectCloses)
{
    AppSandbox sandbox;
    Seen seen;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            auto const first = std::make_shared<QPointer<QWidget>>();
            auto const since = std::make_shared<QElapsedTimer>();
            When([] { return StartPage() != nullptr; },
                 [&, first, since]
                 {
                     *first = StartPage();
                     PressReturn(StartPage());
                     When([&application] { return application.GetWorkingDoc() != nullptr; },
                          [&, first, since]
                          {
                              seen.firstCreated = true;
                              since->start();
                              When([first, since]
                                   { return first->isNull() || since->elapsed() > kStateWaitMs; },
                                   [&, first, since]
                                   {
                                       seen.firstPageGone = first->isNull();
                                       seen.pagesWithFirstProject = PagesAlive();
                                       application.OnFileClose();
                                       When([] { return StartPage() != nullptr; },
                                            [&, since]
                                            {
                                                seen.secondPageShown = true;
                                                PressReturn(StartPage());
                                                When([&application]
                                                     { return application.GetWorkingDoc() != nullptr; },
                                                     [&, since]
                                                     {
                                                         seen.secondCreated = true;
                                                         since->restart();
                                                         When(
                                                             [since] {
                                                                 return PagesAlive() == 0 ||
                                                                        since->elapsed() > kStateWaitMs;
                                                             },
                                                             [&]
                                                             {
                                                                 seen.pagesWithSecondProject = PagesAlive();
                                                                 CloseMainWindowThenThePage(application,
                                                                                            seen);
                                                             });
                                                     });
                                            });
                                   });
                          });
                 });
        });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(seen.firstCreated) << "Return on the start page made no project";
    EXPECT_TRUE(seen.firstPageGone);
    EXPECT_EQ(seen.pagesWithFirstProject, 0);
    EXPECT_TRUE(seen.secondPageShown) << "closing the project showed no start page";
    EXPECT_TRUE(seen.secondCreated);
    EXPECT_EQ(seen.pagesWithSecondProject, 0);
    EXPECT_TRUE(seen.pageAfterTheLastWindow)
        << "closing the last window quit instead of showing a start page";
}

} // namespace start_page_app_test
