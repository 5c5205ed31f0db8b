// Context menus: toolkit menus become Qt popups whose command items come back to the window, whose action
// items are the registry's actions, and an unknown action id leaves the rest of the menu standing.

#include "TL_Menu.h"
#include "GUT_Action.h"
#include "TimelineTestSupport.h"
#include "UI_Accelerators.h"
#include "UI_DialogController.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

using timeline_test::TestWindow;

namespace
{

struct Registry
{
    Registry()
    {
        action = new GUT_Action(QStringLiteral("Cut"), QKeySequence(), nullptr, "editCut");
        accelerators.Add(QStringLiteral("editCut"), UI_Accelerators::GlobalMode, QStringLiteral("Edit"),
                         QStringLiteral("Cut"), action);
        UI_DialogController::SetActionRegistry(&accelerators);
    }
    ~Registry() { UI_DialogController::SetActionRegistry(nullptr); }
    UI_Accelerators accelerators;
    GUT_Action* action;
};

} // namespace

TEST(TL_Menu, ItemsAndTheSharedSeparator)
{
    TL_SimpleMenuItem const action(UT_String("editCut"));
    TL_SimpleMenuItem command(7);
    EXPECT_EQ(action.GetCommandId(), -1);
    EXPECT_EQ(command.GetActionId(), UT_String());
    EXPECT_FALSE(command.IsChecked());
    TL_Menu menu(UT_String("Sub"));
    menu.AddItem(action);
    menu.AddItem(TL_MenuSeparator::GetGlobalInstance());
    EXPECT_EQ(menu.GetNumberOfItems(), 2);
    EXPECT_EQ(menu.GetItem(1), &TL_MenuSeparator::GetGlobalInstance());
    EXPECT_EQ(menu.GetItemName(), UT_String("Sub"));
}

TEST(TL_BasicWindowQT, FillsPopupsFromMenus)
{
    Registry registry;
    TestWindow window;
    TL_SimpleMenuItem cut(UT_String("editCut"));
    TL_SimpleMenuItem missing(UT_String("noSuchAction"));
    TL_SimpleMenuItem untitled(41);
    TL_SimpleMenuItem checked(42);
    checked.SetText(UT_String("Checked"));
    checked.SetChecked(true);
    TL_SimpleMenuItem inner(43);
    inner.SetText(UT_String("Inner"));
    TL_Menu sub(UT_String("More"));
    sub.AddItem(inner);
    sub.SetDisabled(true);
    TL_Menu menu;
    menu.AddItem(cut);
    menu.AddItem(missing);
    menu.AddItem(untitled);
    menu.AddItem(TL_MenuSeparator::GetGlobalInstance());
    menu.AddItem(TL_MenuSeparator::GetGlobalInstance());
    menu.AddItem(checked);
    menu.AddItem(sub);

    QMenu popup;
    window.Qt()->CreateQTMenu(menu, &popup);
    QList<QAction*> const entries = popup.actions();
    // The unknown action is left out; everything else shows.
    ASSERT_EQ(entries.size(), 6);
    EXPECT_EQ(entries[0], registry.action->GetQAction());
    EXPECT_EQ(entries[1]->text(), QStringLiteral("***Missing text***"));
    EXPECT_TRUE(entries[2]->isSeparator());
    EXPECT_TRUE(entries[3]->isSeparator());
    EXPECT_TRUE(entries[4]->isChecked());
    ASSERT_NE(entries[5]->menu(), nullptr);
    EXPECT_FALSE(entries[5]->isEnabled());
    EXPECT_EQ(entries[5]->text(), QStringLiteral("More"));

    // Command items come back with their ids, also from a submenu.
    entries[4]->trigger();
    entries[5]->menu()->actions().front()->trigger();
    EXPECT_EQ(window.m_commands, (std::vector<int>{42, 43}));
}

TEST(TL_BasicWindowQT, AControlThatAddsNothingShowsNoMenu)
{
    TestWindow window;
    window.ShowContextualMenu(10, 10);
    EXPECT_TRUE(window.Qt()->GetPopups().empty());
}

TEST(TL_CommandHandlerQT, IsTheNamedTargetTimeLine)
{
    TL_CommandHandlerQT handler;
    EXPECT_EQ(handler.objectName(), QStringLiteral("TimeLine"));
    EXPECT_TRUE(GUT_ActionTargetList::IsRegistred(&handler));
}

namespace
{

class MenuControl : public TL_GenericVisualControl
{
public:
    MenuControl() : m_item(5) { m_item.SetText(UT_String("Five")); }
    void Draw(TL_GraphicToolbox*, int, int, int, int, int, int) override {}
    void FillMenu(TL_Menu& menu, int x, int y) override
    {
        m_at = {x, y};
        menu.AddItem(m_item);
    }
    TL_SimpleMenuItem m_item;
    std::pair<int, int> m_at;
};

class ClosingWindow : public TestWindow
{
public:
    void CloseMenu() override { ++m_closed; }
    int m_closed = 0;
};

} // namespace

TEST(TL_BasicWindowQT, AChosenCommandRunsWhileThePopupRunsThenTheMenuCloses)
{
    ClosingWindow window;
    MenuControl control;
    window.m_root = &control;
    window.m_parent->show();
    // Choose the first entry of the popup once it shows.
    QTimer::singleShot(50,
                       []
                       {
                           if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                           {
                               popup->actions().front()->trigger();
                               popup->close();
                           }
                       });
    window.ShowContextualMenu(30, 12);
    EXPECT_EQ(control.m_at, (std::pair<int, int>{30, 12}));
    EXPECT_EQ(window.m_commands, (std::vector<int>{5}));
    EXPECT_EQ(window.m_closed, 1);
    EXPECT_TRUE(window.Qt()->GetPopups().empty());
}
