// The side panels of the whole program: built with a document in a docking workspace, registered as
// workspace windows, shown and hidden from the Window menu, gone with the document; none in a floating
// workspace. The tools' and renderers' interfaces answer while the program runs.
#include "AppTestSupport.h"
#include "CPenStyleEditorDlg.h"
#include "CPropertyBar.h"
#include "CPropertyTabsWindow.h"
#include "GUT_BasePanelDlg.h"
#include "GUT_CmdUI.h"
#include "MainApplication.h"
#include "WUI_LayoutManagerInterface.h"
#include "ZVSAppCommandInterface.h"
#include "ZVSAppRenderInterface.h"
#include "ZVS_OnionSkinCommands.h"

#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace app_panel_windows_test
{

using namespace app_test;

namespace
{
struct Seen
{
    bool fontPanel = false;
    bool penPanel = false;
    bool propertiesBar = false;
    bool propertyTabs = false;
    bool propertiesRegistered = false;
    bool penAttached = false;
    bool hidden = false;
    bool registered = false;
    bool shownByToggle = false;
    bool goneAfterClose = false;
    bool interfaces = false;
    int onionPrevious = -1;
    int onionExpected = -2;
    bool editVelocityEnabled = true;
    bool windowMenuHasWorkspaces = false;
};

Seen RunWithLayoutMode(int layoutMode)
{
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("LayoutMode"), layoutMode);
    Seen seen;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            When([&application] { return application.GetWorkingDoc() != nullptr; },
                 [&]
                 {
                     seen.fontPanel = application.GetFontWnd() != nullptr;
                     seen.penPanel = application.GetPenWnd() != nullptr;
                     seen.propertiesBar = application.GetPropertiesWnd() != nullptr;
                     seen.propertyTabs = application.GetPropertyTabsWindow() != nullptr;
                     // The bar is window 11 of a docking workspace, the tabs window 16 of a floating one.
                     if (WUI_LayoutManagerInterface* const manager = application.GetLayoutManager())
                         seen.propertiesRegistered = manager->HasWindow(seen.propertiesBar ? 11 : 16);
                     seen.interfaces = ZVSAppCommandInterface::_instance != nullptr &&
                                       ZVSAppRenderInterface::_instance != nullptr &&
                                       !ZVSAppCommandInterface::_instance->LibraryIsVisible();
                     seen.onionPrevious =
                         ZVSAppRenderInterface::_instance
                             ? ZVSAppRenderInterface::_instance->GetOnionSkinPreviousDrawing()
                             : -1;
                     seen.onionExpected = application.GetOnionSkin().IsOnionSkinOn()
                                              ? application.GetOnionSkin().GetPreviousDrawings()
                                              : 0;
                     // The Window menu is the workspace manager's: opening it brings the Workspaces submenu.
                     if (QMenuBar* const bar = application.GetMenuBar())
                         for (QAction* const item : bar->actions())
                             if (item->menu() && item->text() == QStringLiteral("&Window"))
                             {
                                 emit item->menu()->aboutToShow();
                                 for (QAction* const entry : item->menu()->actions())
                                     if (entry->menu() &&
                                         entry->menu()->title() == QStringLiteral("Workspaces"))
                                         seen.windowMenuHasWorkspaces = true;
                             }
                     // A new project's current level is a drawing level: no velocity to edit, and the
                     // command invoked anyway (a stale menu) does nothing.
                     GUT_CmdUI velocity;
                     application.OnUpdateEditVelocity(&velocity);
                     seen.editVelocityEnabled = velocity.m_enabled;
                     application.OnEditVelocity();
                     if (CPenStyleEditorDlg* const pen = application.GetPenWnd())
                     {
                         seen.penAttached = pen->GetWorkingDoc() == application.GetWorkingDoc();
                         WUI_LayoutManagerInterface* const manager = application.GetLayoutManager();
                         seen.registered = manager && manager->HasWindow(12) && manager->HasWindow(14);
                         pen->hide();
                         seen.hidden = pen->isHidden();
                         MainApplication::ShowHide(pen);
                         seen.shownByToggle = pen->isVisible();
                     }
                     application.OnFileClose();
                     When([&application] { return application.GetWorkingDoc() == nullptr; },
                          [&]
                          {
                              WUI_LayoutManagerInterface* const manager = application.GetLayoutManager();
                              seen.goneAfterClose =
                                  !application.GetFontWnd() && !application.GetPenWnd() &&
                                  !application.GetPropertiesWnd() && !application.GetPropertyTabsWindow() &&
                                  (!manager || (!manager->HasWindow(11) && !manager->HasWindow(12) &&
                                                !manager->HasWindow(14) && !manager->HasWindow(16)));
                              PressQuit(application);
                          });
                 });
        });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return seen;
}
} // namespace

TEST(PanelWindows, DockingWorkspacesGetTheFormPanelsAndFloatingOnesDoNot)
{
    Seen const docking = RunWithLayoutMode(0);
    EXPECT_TRUE(docking.fontPanel);
    EXPECT_TRUE(docking.penPanel);
    EXPECT_TRUE(docking.propertiesBar);
    EXPECT_FALSE(docking.propertyTabs);
    EXPECT_TRUE(docking.propertiesRegistered);
    EXPECT_TRUE(docking.penAttached);
    EXPECT_TRUE(docking.registered);
    EXPECT_TRUE(docking.hidden);
    EXPECT_TRUE(docking.shownByToggle);
    EXPECT_TRUE(docking.goneAfterClose);
    EXPECT_TRUE(docking.interfaces);
    EXPECT_EQ(docking.onionPrevious, docking.onionExpected);
    EXPECT_FALSE(docking.editVelocityEnabled);
    EXPECT_TRUE(docking.windowMenuHasWorkspaces);

    Seen const floating = RunWithLayoutMode(1);
    EXPECT_FALSE(floating.fontPanel);
    EXPECT_FALSE(floating.penPanel);
    EXPECT_FALSE(floating.propertiesBar);
    EXPECT_TRUE(floating.propertyTabs);
    EXPECT_TRUE(floating.propertiesRegistered);
    EXPECT_TRUE(floating.goneAfterClose);

    // The interfaces answer only while the application object lives.
    EXPECT_EQ(ZVSAppCommandInterface::_instance, nullptr);
    EXPECT_EQ(ZVSAppRenderInterface::_instance, nullptr);
}

} // namespace app_panel_windows_test
