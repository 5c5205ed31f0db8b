// Workspace windows: the window table, modes and their dock wrappers, and a window without an outer widget.
#include "GUT_CmdUI.h"
#include "GUT_MainWindowDockWidget.h"
#include "ZVS_Window.h"

#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <gtest/gtest.h>

TEST(WUI_Window, TheTableAnswersEveryIdAndDefaultsForUnknownOnes)
{
    struct Case
    {
        int id;
        QSize sizeHint;
        QSize minimum;
        int area;
        bool splitter;
        bool over;
    };
    Case const cases[] = {
        {2, {375, 375}, {50, 50}, 1, false, false},    {6, {550, 500}, {220, 220}, 8, true, false},
        {8, {80, 300}, {80, 300}, 2, false, true},     {10, {1000, 300}, {425, 100}, 8, true, false},
        {15, {175, 330}, {175, 300}, 2, false, false}, {16, {295, 600}, {295, 600}, 2, false, true},
        {0, {-1, -1}, {-1, -1}, 1, false, false},      {1, {-1, -1}, {-1, -1}, 1, false, false},
    };
    for (Case const& each : cases)
    {
        EXPECT_EQ(WUI_Window::GetWindowSizeHint(each.id), each.sizeHint) << each.id;
        EXPECT_EQ(WUI_Window::GetWindowMinSizeHint(each.id), each.minimum) << each.id;
        EXPECT_EQ(WUI_Window::GetDockWidgetArea(each.id), each.area) << each.id;
        EXPECT_EQ(WUI_Window::WindowHasSplitter(each.id), each.splitter) << each.id;
        EXPECT_EQ(WUI_Window::DoesWindowIsOver(each.id), each.over) << each.id;
    }
    EXPECT_EQ(WUI_Window::WindowsDef().size(), 15u);
}

TEST(WUI_Window, AFreshWindowHasNoOuterWidgetAndItsOperationsDoNothing)
{
    QLabel panel;
    ZVS_Window window(UT_String("SceneListWindow"), UT_String("Scene Manager"), &panel, WUI_Window::kStandard,
                      8);
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Scene Manager"));
    EXPECT_EQ(window.window(), nullptr);
    EXPECT_EQ(window.GetParent(), nullptr);
    window.Show();
    window.OnShowHide();
    EXPECT_FALSE(panel.isVisible());
    GUT_CmdUI ui;
    window.OnUpdateShowHide(&ui);
    EXPECT_FALSE(ui.m_enabled);
    window.SetWindowTitle(UT_String("Scenes"));
    window.SetInternalName(UT_String("Other"));
    EXPECT_EQ(window.objectName(), QStringLiteral("Other"));
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Scene Manager"));
}

TEST(WUI_Window, DockingTwiceMakesANewWrapperAndThePanelSurvivesTheWindow)
{
    auto* const panel = new QLabel(QStringLiteral("library"));
    QPointer<QLabel> watched(panel);
    QPointer<QWidget> firstWrapper;
    {
        ZVS_Window window(UT_String("TemplateBrowserWindow"), UT_String("Library"), panel,
                          WUI_Window::kStandard, 7);
        window.SetWindowMode(WUI_Window::kDocked);
        firstWrapper = window.window();
        ASSERT_TRUE(qobject_cast<GUT_MainWindowDockWidget*>(firstWrapper.data()));
        EXPECT_EQ(firstWrapper->objectName(), QStringLiteral("TemplateBrowserWindow"));
        window.SetWindowMode(WUI_Window::kDocked);
        EXPECT_TRUE(firstWrapper.isNull());
        ASSERT_TRUE(window.window());
        EXPECT_NE(window.window(), panel);

        window.SetWindowMode(WUI_Window::kSeparate);
        EXPECT_EQ(window.window(), panel);
        EXPECT_TRUE(panel->isWindow());

        window.OnShowHide();
        EXPECT_TRUE(panel->isVisible());
        GUT_CmdUI ui;
        window.OnUpdateShowHide(&ui);
        EXPECT_TRUE(ui.m_enabled);
        EXPECT_TRUE(ui.m_check);
        EXPECT_EQ(ui.m_text, UT_String("Library"));
        window.OnShowHide();
        EXPECT_FALSE(panel->isVisible());
        window.SetWindowMode(WUI_Window::kDocked);
    }
    ASSERT_FALSE(watched.isNull());
    EXPECT_EQ(watched->parentWidget(), nullptr);
    delete panel;
}

// Show/hide of a docked window that shares a tabbed dock: behind the other tab the user cannot see it, so
// the command brings it forward instead of hiding it; in front, it hides as before.
TEST(WUI_Window, ShowHideBringsACoveredTabForwardAndHidesTheFrontOne)
{
    QMainWindow main;
    main.setCentralWidget(new QLabel(QStringLiteral("canvas")));
    auto* const colours = new QLabel(QStringLiteral("colours"));
    auto* const library = new QLabel(QStringLiteral("library"));
    ZVS_Window colourWindow(UT_String("ColorWindow"), UT_String("Colour"), colours, WUI_Window::kStandard, 6);
    ZVS_Window libraryWindow(UT_String("TemplateBrowserWindow"), UT_String("Library"), library,
                             WUI_Window::kStandard, 7);
    for (ZVS_Window* const window : {&colourWindow, &libraryWindow})
    {
        window->SetParent(&main);
        window->SetWindowMode(WUI_Window::kDocked);
        main.addDockWidget(Qt::RightDockWidgetArea, qobject_cast<QDockWidget*>(window->window()));
    }
    auto* const colourDock = qobject_cast<QDockWidget*>(colourWindow.window());
    auto* const libraryDock = qobject_cast<QDockWidget*>(libraryWindow.window());
    main.tabifyDockWidget(libraryDock, colourDock);
    main.resize(800, 600);
    main.show();
    colourDock->raise();
    QApplication::processEvents();
    ASSERT_FALSE(libraryDock->isHidden());
    ASSERT_TRUE(libraryWindow.IsCoveredTab());
    EXPECT_FALSE(colourWindow.IsCoveredTab());

    libraryWindow.OnShowHide();
    QApplication::processEvents();
    EXPECT_FALSE(libraryDock->isHidden());
    EXPECT_TRUE(library->isVisible());
    EXPECT_FALSE(libraryWindow.IsCoveredTab());
    EXPECT_TRUE(colourWindow.IsCoveredTab());

    libraryWindow.OnShowHide();
    QApplication::processEvents();
    EXPECT_TRUE(libraryDock->isHidden());
    libraryWindow.OnShowHide();
    QApplication::processEvents();
    EXPECT_FALSE(libraryDock->isHidden());
}
