// The panels' dock widgets, their tab bars, and what the main window's dock layout tells them.
#include "GUT_DockLayout.h"
#include "GUT_DockWidget.h"
#include "GUT_MainWindowDockWidget.h"
#include "GUT_MainWindowTabBar.h"

#include <QAction>
#include <QCursor>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolTip>
#include <gtest/gtest.h>

namespace dock_widget_test
{

namespace
{
UT_String Text(char const* text)
{
    return UT_String(text);
}

// Waits in the event loop (timers run) for `ms` milliseconds.
void Rest(int ms)
{
    QTest::qWait(ms);
}

// Runs the event loop until `done` holds or `timeoutMs` passes: a loaded machine may be slow, never early.
template <typename Done> bool WaitUntil(Done done, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done())
    {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(10);
    }
    return true;
}

// What the drag timers do when they fire, run here without waiting for them: the test runs no event loop
// between the steps, so neither timer fires on its own, however slow the machine.
void CheckDragDelta(GUT_MainWindowDockWidget* dock)
{
    ASSERT_TRUE(QMetaObject::invokeMethod(dock, "OnCheckDragDelta"));
}

void CheckRest(GUT_MainWindowDockWidget* dock)
{
    ASSERT_TRUE(QMetaObject::invokeMethod(dock, "OnCheckLastDragPosition"));
}
} // namespace

TEST(GUT_DockWidget, ContentScrollsInsideAFrameAndDockedPanelsAskForTheirMinimum)
{
    QMainWindow window;
    GUT_DockWidget& dock = *new GUT_DockWidget(Text("library"), Text("Library"), &window);
    window.addDockWidget(Qt::LeftDockWidgetArea, &dock);
    EXPECT_EQ(dock.objectName(), QStringLiteral("library"));
    EXPECT_EQ(dock.windowTitle(), QStringLiteral("Library"));
    auto* const content = new QLabel(QStringLiteral("content"));
    dock.setInterneWidget(content);
    auto* const frame = qobject_cast<DockFrame*>(dock.widget());
    ASSERT_TRUE(frame);
    auto* const scroll = frame->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->widget(), content);
    EXPECT_TRUE(scroll->widgetResizable());
    EXPECT_FALSE(frame->minimumSizeHint().isValid());

    dock.setSizeHint(QSize(300, 200));
    EXPECT_EQ(frame->sizeHint(), QSize(300, 200));
    EXPECT_EQ(dock.LastFloatingSize(), QSize(300, 200));
    // Docked (not a window): the frame asks for the minimum.
    dock.setMinimumSizeHint(QSize(90, 40));
    EXPECT_EQ(frame->sizeHint(), QSize(90, 40));
}

TEST(GUT_DockWidget, OnlyAFloatingSizeHeldFor400msIsKept)
{
    QMainWindow window;
    auto* const dock = new GUT_DockWidget(Text("panel"), Text("Panel"), &window);
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    window.show();
    // Never given a size: it floats at its own size.
    EXPECT_FALSE(dock->LastFloatingSize().isValid());
    dock->setFloating(true);
    Rest(10);
    // Sizes replaced before they settle are not kept; the last one is, once it has been held long enough.
    QElapsedTimer sinceFirstResize;
    sinceFirstResize.start();
    for (int width : {220, 240, 260})
    {
        dock->resize(width, 180);
        QCoreApplication::processEvents();
    }
    if (sinceFirstResize.elapsed() < GUT_DockWidget::kFloatingSizeSettleMs)
    {
        EXPECT_FALSE(dock->LastFloatingSize().isValid());
    }
    EXPECT_TRUE(WaitUntil([dock] { return dock->LastFloatingSize().isValid(); }));
    EXPECT_EQ(dock->LastFloatingSize(), QSize(260, 180));

    // Docked and floated again, it comes back at that size.
    dock->setFloating(false);
    Rest(10);
    dock->setFloating(true);
    Rest(10);
    EXPECT_EQ(dock->size(), QSize(260, 180));
}

TEST(GUT_MainWindowTabBar, ButtonsFollowTheTabsAndAddingATypeTwiceKeepsOne)
{
    GUT_MainWindowTabBar bar;
    bar.addButton(GUT_MainWindowTabBarButton::eClose, QIcon(), QRect(0, 0, 12, 12));
    bar.addButton(GUT_MainWindowTabBarButton::eClose, QIcon(), QRect(0, 0, 30, 30));
    EXPECT_TRUE(bar.hasButton(GUT_MainWindowTabBarButton::eClose));
    EXPECT_FALSE(bar.hasButton(GUT_MainWindowTabBarButton::eFloat));
    EXPECT_EQ(bar.ButtonWidthTotal(), 12);

    bar.setTabData(bar.addTab(QStringLiteral("Library")), 7u);
    bar.setTabData(bar.addTab(QStringLiteral("Colours")), 9u);
    bar.addTab(QStringLiteral("No id"));
    bar.resize(600, 30);
    bar.show();
    // Inserting creates the buttons at once.
    ASSERT_EQ(bar.ButtonsOf(7).size(), 1u);
    ASSERT_EQ(bar.ButtonsOf(9).size(), 1u);
    EXPECT_TRUE(bar.ButtonsOf(0).empty());
    GUT_MainWindowTabBarButton* const close = bar.ButtonsOf(9).at(GUT_MainWindowTabBarButton::eClose);
    QApplication::processEvents();
    QRect const tab = bar.tabRect(1);
    EXPECT_EQ(close->x(), tab.right() - 8 - close->width());
    EXPECT_EQ(close->y(), (tab.height() - close->height()) / 2 + 1);

    QSignalSpy activated(&bar, &GUT_MainWindowTabBar::buttonActivated);
    close->click();
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated[0][0].value<quintptr>(), 9u);

    QPointer<GUT_MainWindowTabBarButton> const gone = bar.ButtonsOf(7).at(GUT_MainWindowTabBarButton::eClose);
    bar.removeTab(0);
    QApplication::processEvents();
    EXPECT_TRUE(gone.isNull());
    EXPECT_TRUE(bar.ButtonsOf(7).empty());

    bar.UpdateTabTitle(9, QStringLiteral("Palette"));
    EXPECT_EQ(bar.tabText(0), QStringLiteral("Palette"));
    // The size hint leaves room for the buttons.
    struct PlainBar : QTabBar
    {
        using QTabBar::tabSizeHint;
    } plain;
    plain.addTab(QStringLiteral("Palette"));
    EXPECT_GT(bar.tabSizeHint(0).width(), plain.tabSizeHint(0).width());
}

TEST(GUT_MainWindowTabBar, PullingATabOutOfItsRectangleStartsItsPanelsDrag)
{
    GUT_MainWindowTabBar bar;
    bar.setTabData(bar.addTab(QStringLiteral("Library")), 7u);
    bar.setTabData(bar.addTab(QStringLiteral("Colours")), 9u);
    bar.resize(400, 30);
    bar.show();
    QSignalSpy pressed(&bar, &GUT_MainWindowTabBar::mousePressed);
    QSignalSpy moved(&bar, &GUT_MainWindowTabBar::mouseMove);
    QRect const tab = bar.tabRect(0);
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, tab.center());
    QTest::mouseMove(&bar, tab.center() + QPoint(2, 0));
    EXPECT_EQ(pressed.count(), 0);
    QTest::mouseMove(&bar, QPoint(tab.center().x(), tab.bottom() + 20));
    ASSERT_EQ(pressed.count(), 1);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(pressed[0][0].value<quintptr>(), 7u);
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(tab.center().x(), tab.bottom() + 20));

    QSignalSpy doubled(&bar, &GUT_MainWindowTabBar::mouseDoubleClick);
    QTest::mouseDClick(&bar, Qt::LeftButton, Qt::NoModifier, bar.tabRect(1).center());
    ASSERT_GE(doubled.count(), 1);
    EXPECT_EQ(doubled.last()[0].value<quintptr>(), 9u);
}

TEST(GUT_MainWindowDockWidget, TitleTabFollowsTheWindowTitleAndItsCloseHidesThePanel)
{
    QMainWindow window;
    auto* const dock = new GUT_MainWindowDockWidget(Text("library"), Text("Library"), &window);
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    window.show();
    GUT_MainWindowTabBar* const title = dock->TitleTabBar();
    EXPECT_EQ(dock->titleBarWidget(), title);
    EXPECT_EQ(title->tabText(0), QStringLiteral("Library"));
    EXPECT_EQ(title->TabId(0), GUT_MainWindowDockWidget::kInitialTabId);
    dock->setWindowTitle(QStringLiteral("Templates"));
    EXPECT_EQ(title->tabText(0), QStringLiteral("Templates"));

    dock->SetTabId(4);
    EXPECT_EQ(title->TabId(0), 4u);
    ASSERT_EQ(title->ButtonsOf(4).size(), 1u);
    dock->EnsureTitleVisible(false);
    EXPECT_NE(dock->titleBarWidget(), title);
    EXPECT_FALSE(title->isVisible());
    dock->EnsureTitleVisible(true);
    EXPECT_EQ(dock->titleBarWidget(), title);

    // A click on a tab of another id is not for this panel.
    dock->OnTabBarButtonActivated(5, GUT_MainWindowTabBarButton::eClose);
    EXPECT_TRUE(dock->isVisible());
    title->ButtonsOf(4).at(GUT_MainWindowTabBarButton::eClose)->click();
    EXPECT_FALSE(dock->isVisible());
    EXPECT_FALSE(dock->toggleViewAction()->isChecked());
}

TEST(GUT_MainWindowDockWidget, DockingWaitsUntilTheDragSlowsDown)
{
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("centre")));
    window.resize(600, 400);
    auto* const dock = new GUT_MainWindowDockWidget(Text("panel"), Text("Panel"), &window);
    dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    window.show();

    QPoint pointer = window.geometry().center();
    QCursor::setPos(pointer);
    dock->StartDragHoverMonitoring();
    EXPECT_TRUE(GUT_MainWindowDockWidget::isDragging());
    EXPECT_EQ(dock->allowedAreas(), Qt::NoDockWidgetArea);
    // Fast: 20 pixels between two checks, hovering over the window all the while.
    for (int i = 0; i < 8; ++i)
    {
        pointer += QPoint(20, 0);
        QCursor::setPos(pointer);
        GUT_DockLayout::DragHoverLayout(dock, &window, pointer, false);
        CheckDragDelta(dock);
        EXPECT_EQ(dock->allowedAreas(), Qt::NoDockWidgetArea) << i;
    }
    // A rest shows the drop place where the pointer rests.
    CheckRest(dock);
    EXPECT_EQ(dock->allowedAreas(), Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    EXPECT_EQ(GUT_DockLayout::LastHoverPosition(), pointer);

    dock->StopDragHoverMonitoring();
    EXPECT_FALSE(GUT_MainWindowDockWidget::isDragging());
}

TEST(GUT_MainWindowDockWidget, SlowMovesAllowDockingAndNoDropPlaceOutsideTheWindow)
{
    QMainWindow window;
    window.resize(600, 400);
    auto* const dock = new GUT_MainWindowDockWidget(Text("panel"), Text("Panel"), &window);
    dock->setAllowedAreas(Qt::AllDockWidgetAreas);
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    window.show();
    QPoint pointer = window.geometry().center();
    QCursor::setPos(pointer);
    dock->StartDragHoverMonitoring();
    GUT_DockLayout::DragHoverLayout(dock, &window, pointer, false);
    // 3 pixels between two checks is a pause: docking comes back at that check.
    pointer += QPoint(2, 1);
    QCursor::setPos(pointer);
    CheckDragDelta(dock);
    EXPECT_EQ(dock->allowedAreas(), Qt::AllDockWidgetAreas);
    // Far outside the window there is no drop place.
    GUT_DockLayout::DragHoverLayout(dock, &window, QPoint(-5000, -5000), false);
    EXPECT_EQ(dock->allowedAreas(), Qt::NoDockWidgetArea);
    dock->StopDragHoverMonitoring();
    dock->PreventDockWidgetDrop(false);
}

TEST(GUT_MainWindowDockWidget, TheDragTimersRunOnTheirOwn)
{
    QMainWindow window;
    window.resize(600, 400);
    auto* const dock = new GUT_MainWindowDockWidget(Text("panel"), Text("Panel"), &window);
    dock->setAllowedAreas(Qt::AllDockWidgetAreas);
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    window.show();
    QPoint const pointer = window.geometry().center();
    QCursor::setPos(pointer);
    dock->StartDragHoverMonitoring();
    GUT_DockLayout::DragHoverLayout(dock, &window, pointer, false);
    EXPECT_EQ(dock->allowedAreas(), Qt::NoDockWidgetArea);
    // The pointer stays put: the timers alone bring docking back.
    EXPECT_TRUE(WaitUntil([dock] { return dock->allowedAreas() == Qt::AllDockWidgetAreas; }));
    dock->StopDragHoverMonitoring();
}

TEST(GUT_DockLayout, GroupTabsReachTheirPanelsAndACloseHidesOnlyItsOwn)
{
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("centre")));
    auto* const layout = new GUT_DockLayout(&window);
    auto* const first = new GUT_MainWindowDockWidget(Text("a"), Text("First"), &window);
    auto* const second = new GUT_MainWindowDockWidget(Text("b"), Text("Second"), &window);
    window.addDockWidget(Qt::LeftDockWidgetArea, first);
    window.addDockWidget(Qt::LeftDockWidgetArea, second);
    window.tabifyDockWidget(first, second);
    window.resize(700, 500);
    window.show();
    Rest(50);
    layout->UpdateTabGroups();

    QTabBar* group = nullptr;
    for (QTabBar* const bar : window.findChildren<QTabBar*>(QString(), Qt::FindDirectChildrenOnly))
        if (bar->count() == 2 && bar->isVisible())
            group = bar;
    ASSERT_TRUE(group);
    // In a visible group the panels' own titles go away.
    EXPECT_FALSE(first->TitleTabBar()->isVisible());
    EXPECT_FALSE(second->TitleTabBar()->isVisible());
    EXPECT_NE(first->TabId(), second->TabId());

    int secondIndex = layout->DockOf(group, 0) == second ? 0 : 1;
    ASSERT_EQ(layout->DockOf(group, secondIndex), second);
    emit group->tabCloseRequested(secondIndex);
    EXPECT_FALSE(second->isVisible());
    EXPECT_TRUE(first->isVisible());

    // Alone again, the remaining panel shows its own title.
    Rest(50);
    layout->UpdateTabGroups();
    EXPECT_TRUE(first->TitleTabBar()->isVisible());
    EXPECT_EQ(first->titleBarWidget(), first->TitleTabBar());
}

TEST(GUT_DockLayout, DeletingAToolBarWhileItIsAnimatedLeavesNothingBehind)
{
    QMainWindow window;
    window.setAnimated(true);
    window.setCentralWidget(new QLabel(QStringLiteral("centre")));
    new GUT_DockLayout(&window);
    window.resize(600, 400);
    window.show();
    Rest(20);
    for (int round = 0; round < 3; ++round)
    {
        auto* const bar = new QToolBar(QStringLiteral("tools"), &window);
        bar->addAction(QStringLiteral("one"));
        window.addToolBar(Qt::TopToolBarArea, bar);
        auto* const dock = new GUT_MainWindowDockWidget(Text("p"), Text("Panel"), &window);
        window.addDockWidget(Qt::RightDockWidgetArea, dock);
        Rest(5);
        window.removeToolBar(bar);
        window.addToolBar(Qt::LeftToolBarArea, bar);
        delete bar;
        delete dock;
        Rest(5);
    }
    // The layout's animation ends cleanly after the deleted widgets are gone.
    Rest(400);
    EXPECT_TRUE(window.isVisible());
}

} // namespace dock_widget_test
