// The exposure sheet's window names the current scene after scene notifications; the notice that the
// current scene is about to change (kind 6) changes nothing, not even the titles.
#include "AS_DopeSheetNotif.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "WUI_DocumentInterface.h"
#include "WUI_LayoutManagerInterface.h"
#include "ZVS_Window.h"

#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

namespace window_titles_test
{
using namespace app_test;

TEST(WindowTitles, TheExposureSheetWindowNamesTheSceneAndKindSixChangesNothing)
{
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    std::vector<QString> titles;
    QString before;
    RunResult const run =
        RunProgram({},
                   [&](ZVSApplication& application)
                   {
                       QTimer::singleShot(60000, &application, [] { QCoreApplication::exit(99); });
                       When([&application] { return application.GetWorkingDoc() != nullptr; },
                            [&]
                            {
                                WUI_LayoutManagerInterface* layouts = application.GetLayoutManager();
                                ASSERT_NE(layouts, nullptr);
                                // The exposure sheet's own workspace window.
                                WUI_Window* const window = layouts->GetWindow(6);
                                ASSERT_NE(window, nullptr);
                                before = window->GetTitle().ToQString();
                                CAnimationSetObj* project = application.GetWorkingDoc()->GetAnimationSet();
                                CDopeSheetObj* scene = project->GetCurrentDopeSheet();
                                ASSERT_NE(scene, nullptr);
                                scene->Rename(UT_String("Chase"));
                                for (int const kind : {AS_DopeSheetUpdateData::eCurrentSceneAboutToChange,
                                                       AS_DopeSheetUpdateData::eSceneProperties})
                                {
                                    AS_DopeSheetUpdateData data;
                                    data.m_scene = scene;
                                    data.m_kind = kind;
                                    data.m_category = AS_DopeSheetUpdateData::eScene;
                                    project->GetDopeSheetNotifProxy()->UpdateAllObserver(nullptr, data);
                                    titles.push_back(window->GetTitle().ToQString());
                                }
                                application.OnFileClose();
                                When([&application] { return application.GetWorkingDoc() == nullptr; },
                                     [&] { PressQuit(application); });
                            });
                   });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(before.startsWith(QStringLiteral("Exposure Sheet"))) << before.toStdString();
    EXPECT_EQ(titles, (std::vector<QString>{before, QStringLiteral("Exposure Sheet [Chase]")}));
}
} // namespace window_titles_test
