// The workspace windows of the panel table in the running program: every row this workspace builds is
// listed once in the Window menu, opened and closed again from there, and a row added at start-up by a
// library of its own gets its panel, its window and its menu item with nothing else written for it.
#include "AppTestSupport.h"
#include "WUI_DocumentInterface.h"
#include "WUI_LayoutManagerInterface.h"
#include "WUI_PanelTable.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace window_menu_test
{

using namespace app_test;

namespace
{
// A panel no library has: what a new panel's row looks like.
constexpr int kExtraId = 40;
char const* const kExtraName = "ExtraPanelWindow";

// What happened to one row's window.
struct Outcome
{
    bool registered = false;
    bool listed = false;
    bool enabled = false;
    bool visibleBefore = false;
    bool visibleAfterFirst = false;
    bool visibleAfterSecond = false;
    // Shown, but behind another tab of its dock before the first trigger; in front after it.
    bool coveredBefore = false;
    bool coveredAfterFirst = false;
    bool central = false;
};

struct Seen
{
    std::map<int, Outcome> rows;
    std::multiset<std::string> items;
    bool extraBuilt = false;
    bool extraAttached = false;
    bool extraDetached = false;
    bool extraGone = false;
};

QMenu* WindowMenu(ZVSApplication& application)
{
    if (QMenuBar* const bar = application.GetMenuBar())
        for (QAction* const item : bar->actions())
            if (item->menu() && item->text() == QStringLiteral("&Window"))
                return item->menu();
    return nullptr;
}

QAction* Item(QMenu* menu, QString const& name)
{
    for (QAction* const item : menu->actions())
        if (item->objectName() == name)
            return item;
    return nullptr;
}

bool Visible(WUI_Window const* window)
{
    return window && window->window() && window->window()->isVisible();
}

Seen RunInWorkspace(int layoutMode)
{
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("LayoutMode"), layoutMode);
    Seen seen;
    QPointer<QWidget> extra;
    WUI_DocumentInterface* attachedTo = nullptr;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            // Start-up has filled the table; the first document is still to come.
            application.GetPanelTable().Add(
                WUI_PanelTable::Row(kExtraId, kExtraName, "Extra")
                    .WithCreate(
                        [&](WUI_PanelTable::Row const&, WUI_PanelTable::Context const& context) -> QWidget*
                        {
                            extra = new QLabel(QStringLiteral("extra"), context.mainWindow);
                            return extra;
                        })
                    .WithAttach(
                        [&](QWidget*, WUI_DocumentInterface* document)
                        {
                            if (document)
                                seen.extraAttached = document == application.GetWorkingDoc();
                            else
                                seen.extraDetached = attachedTo != nullptr;
                            attachedTo = document;
                        })
                    .WithDefinition(WUI_Window::WindowDef{{200, 100}, {50, 50}, 2, false, false}));
            When([&application] { return application.GetWorkingDoc() != nullptr; },
                 [&]
                 {
                     WUI_LayoutManagerInterface* const manager = application.GetLayoutManager();
                     QMenu* const menu = WindowMenu(application);
                     if (!manager || !menu)
                     {
                         PressQuit(application);
                         return;
                     }
                     seen.extraBuilt = extra != nullptr && manager->HasWindow(kExtraId);
                     emit menu->aboutToShow();
                     for (QAction* const item : menu->actions())
                         if (item->objectName().endsWith(QStringLiteral("WindowShowHide")))
                             seen.items.insert(item->objectName().toStdString());
                     for (WUI_PanelTable::Row const& row : application.GetPanelTable().Rows())
                     {
                         Outcome& outcome = seen.rows[row.id];
                         WUI_Window* const window = manager->GetWindow(row.id);
                         outcome.registered = window != nullptr;
                         QAction* const item = Item(menu, WUI_PanelTable::ShowHideAction(row));
                         outcome.listed = item != nullptr;
                         if (!window || !item)
                             continue;
                         outcome.central = manager->IsCentralWidget(row.id);
                         // Each item is brought up to date as the menu opens, as the user sees it.
                         emit menu->aboutToShow();
                         outcome.enabled = item->isEnabled();
                         outcome.visibleBefore = Visible(window);
                         outcome.coveredBefore = window->IsCoveredTab();
                         if (!outcome.enabled)
                             continue;
                         item->trigger();
                         QCoreApplication::processEvents();
                         outcome.visibleAfterFirst = Visible(manager->GetWindow(row.id));
                         outcome.coveredAfterFirst = manager->GetWindow(row.id)->IsCoveredTab();
                         emit menu->aboutToShow();
                         item->trigger();
                         QCoreApplication::processEvents();
                         outcome.visibleAfterSecond = Visible(manager->GetWindow(row.id));
                     }
                     application.OnFileClose();
                     When([&application] { return application.GetWorkingDoc() == nullptr; },
                          [&]
                          {
                              seen.extraGone = extra == nullptr && application.GetLayoutManager() &&
                                               !application.GetLayoutManager()->HasWindow(kExtraId);
                              PressQuit(application);
                          });
                 });
        });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return seen;
}

// Every window this workspace builds toggles from the menu: shown when it was hidden, hidden when it was
// shown, and back; only the central window of a docking workspace stays as it is, disabled. A window shown
// behind another tab of its dock is not seen: the first command brings it in front, the second hides it.
void ExpectEachToggles(Seen const& seen, std::vector<int> const& built, int central)
{
    for (int const id : built)
    {
        SCOPED_TRACE(id);
        auto const found = seen.rows.find(id);
        ASSERT_NE(found, seen.rows.end());
        Outcome const& outcome = found->second;
        EXPECT_TRUE(outcome.registered);
        EXPECT_TRUE(outcome.listed);
        if (id == central)
        {
            EXPECT_TRUE(outcome.central);
            EXPECT_FALSE(outcome.enabled);
            continue;
        }
        EXPECT_TRUE(outcome.enabled);
        if (outcome.coveredBefore)
        {
            EXPECT_TRUE(outcome.visibleAfterFirst);
            EXPECT_FALSE(outcome.coveredAfterFirst);
            EXPECT_FALSE(outcome.visibleAfterSecond);
            continue;
        }
        EXPECT_NE(outcome.visibleAfterFirst, outcome.visibleBefore);
        EXPECT_EQ(outcome.visibleAfterSecond, outcome.visibleBefore);
    }
}
} // namespace

TEST(WindowMenu, DockingWorkspaceOpensAndClosesEachPanelAndEditorWindow)
{
    Seen const seen = RunInWorkspace(0);
    // The four editors, the function editor, the exposure sheet, the timeline, the library, the properties
    // bar, text, colour palette, cells, pen, the scene manager and the extra row; the property tabs window is
    // the floating workspaces'. The art library is listed too, though it is made only when first chosen.
    ExpectEachToggles(seen, {2, 3, 4, 5, 9, 6, 10, 7, 11, 12, 15, 13, 14, 8, kExtraId}, 3);
    EXPECT_FALSE(seen.rows.at(16).registered);
    EXPECT_EQ(
        seen.items,
        (std::multiset<std::string>{
            "DrawingViewWindowShowHide", "CameraViewWindowShowHide", "TopViewWindowShowHide",
            "SideViewWindowShowHide", "DopeSheetWindowShowHide", "TimeLineWindowShowHide",
            "ElementPropertiesWindowShowHide", "FontWindowShowHide", "ColorWindowShowHide",
            "CellsWindowShowHide", "PenWindowShowHide", "ExtraPanelWindowShowHide", "SceneListWindowShowHide",
            "TemplateBrowserWindowShowHide", "FonctionEditorWindowShowHide", "ArtLibraryWindowShowHide"}));
    EXPECT_TRUE(seen.extraBuilt);
    EXPECT_TRUE(seen.extraAttached);
    EXPECT_TRUE(seen.extraDetached);
    EXPECT_TRUE(seen.extraGone);
}

TEST(WindowMenu, FloatingWorkspaceOpensAndClosesEachWindowItBuilds)
{
    Seen const seen = RunInWorkspace(1);
    ExpectEachToggles(seen, {2, 3, 4, 5, 9, 6, 10, 7, 16, 8, kExtraId}, -1);
    for (int const id : {11, 12, 14})
        EXPECT_FALSE(seen.rows.at(id).registered) << id;
    EXPECT_EQ(seen.items,
              (std::multiset<std::string>{"DrawingViewWindowShowHide", "CameraViewWindowShowHide",
                                          "TopViewWindowShowHide", "SideViewWindowShowHide",
                                          "DopeSheetWindowShowHide", "TimeLineWindowShowHide",
                                          "ElementPropertiesWindowShowHide", "ExtraPanelWindowShowHide",
                                          "SceneListWindowShowHide", "TemplateBrowserWindowShowHide",
                                          "FonctionEditorWindowShowHide", "ArtLibraryWindowShowHide"}));
    EXPECT_TRUE(seen.extraGone);
}

} // namespace window_menu_test
