// Window tool bars, floating palettes, drawing tool buttons and popup menus
// following the commands they show.
#include "GUT_Action.h"
#include "GUT_ActionTarget.h"
#include "GUT_CmdUI.h"
#include "GUT_MenuItemId.h"
#include "GUT_NullTarget.h"
#include "GUT_PopupMenu.h"
#include "GUT_ToolBar.h"
#include "RM_CoreResource.h"
#include "UI_CarbonFloatingToolBar.h"
#include "UI_CarbonToolBar.h"
#include "UI_DrawingToolButton.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>

namespace tool_bar_and_palette_test
{

// A receiver of tool commands whose update handlers say which tool is on and
// which tools are enabled.
class Tools : public QObject
{
    Q_OBJECT
public:
    Tools() { setObjectName(QStringLiteral("Tools")); }
    std::map<std::string, bool> on;
    std::map<std::string, bool> disabled;
    std::vector<std::string> runs;

    void Update(char const* name, GUT_CmdUI* ui)
    {
        ui->SetEnabled(!disabled[name]);
        ui->SetCheck(on[name], true);
    }

public slots:
    void OnPen() { runs.push_back("pen"); }
    void OnUpdatePen(GUT_CmdUI* ui) { Update("pen", ui); }
    void OnBrush() { runs.push_back("brush"); }
    void OnUpdateBrush(GUT_CmdUI* ui) { Update("brush", ui); }
    void OnInk() { runs.push_back("ink"); }
    void OnUpdateInk(GUT_CmdUI* ui) { Update("ink", ui); }
    void OnZap(GUT_CmdUI* ui) { Update("zap", ui); }
};

namespace
{
class PaletteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // No pictures here: icons are blank and checked looks darkened.
        RM_CoreResource::SetResourceFolder(UT_String(m_dir.path()));
        for (char const* name : {"pen", "brush", "ink"})
        {
            auto* const action = new GUT_Action(QString::fromLatin1(name), QKeySequence(), &m_owner, name);
            std::string const slot = std::string("1On") + char(std::toupper(name[0])) + (name + 1) + "()";
            action->Connect(GUT_ActionTarget(&m_tools), slot.c_str());
            action->SetIconName(UT_String((std::string(name) + ".png").c_str()), UT_String());
            m_actions[name] = action;
        }
    }
    void TearDown() override { RM_CoreResource::SetResourceFolder(UT_String()); }

    QTemporaryDir m_dir;
    QObject m_owner;
    Tools m_tools;
    std::map<std::string, GUT_Action*> m_actions;
};
} // namespace

TEST_F(PaletteTest, ButtonsStackInFortyPixelCells)
{
    UI_CarbonFloatingToolBar palette("Palette");
    EXPECT_EQ(palette.GetWindow()->height(), 20);
    palette.AddActions({});
    EXPECT_EQ(palette.GetWindow()->height(), 20);
    palette.AddAction(m_actions["pen"]);
    EXPECT_EQ(palette.GetWindow()->size(), QSize(40, 40));
    palette.AddActions({m_actions["brush"]});
    palette.AddActions({m_actions["pen"], m_actions["ink"]});
    EXPECT_EQ(palette.GetWindow()->height(), 120);
    ASSERT_EQ(palette.Buttons().size(), 3u);
    EXPECT_EQ(palette.Buttons().back()->GetControl()->geometry(), QRect(0, 80, 40, 40));
    EXPECT_EQ(palette.Buttons().back()->GroupActions().size(), 2u);
}

TEST_F(PaletteTest, CloseBoxHidesAndTheCommandSaysShow)
{
    UI_CarbonFloatingToolBar palette("Palette");
    palette.AddAction(m_actions["pen"]);
    EXPECT_TRUE(GUT_ActionTargetList::IsRegistred(&palette));
    palette.OnShowToolBar();
    EXPECT_TRUE(palette.IsVisible());
    GUT_CmdUI shown;
    palette.OnUpdateShowToolBar(&shown);
    EXPECT_TRUE(shown.m_enabled);
    EXPECT_TRUE(shown.m_check);
    EXPECT_EQ(shown.m_text.ToQString(), QStringLiteral("Hide Palette"));
    palette.GetWindow()->close();
    EXPECT_FALSE(palette.IsVisible());
    GUT_CmdUI hidden;
    palette.OnUpdateShowToolBar(&hidden);
    EXPECT_EQ(hidden.m_text.ToQString(), QStringLiteral("Show Palette"));
    palette.RestoreState(30, 40, true);
    int x = 0, y = 0;
    bool visible = false;
    palette.GetState(x, y, visible);
    EXPECT_TRUE(visible);
}

TEST_F(PaletteTest, GroupButtonShowsTheLastToolThatIsOn)
{
    UI_CarbonFloatingToolBar palette("Palette");
    palette.AddActions({m_actions["pen"], m_actions["brush"], m_actions["ink"]});
    UI_BevelToolButton* const button = palette.Buttons().front();
    EXPECT_EQ(button->GetCurrentAction(), m_actions["pen"]);
    m_tools.on["brush"] = true;
    m_tools.on["ink"] = true;
    button->validate();
    EXPECT_EQ(button->GetCurrentAction(), m_actions["ink"]);
    m_tools.on.clear();
    button->validate();
    EXPECT_EQ(button->GetCurrentAction(), m_actions["ink"]); // stays when none is on

    for (char const* name : {"pen", "brush", "ink"})
        m_tools.disabled[name] = true;
    button->validate();
    EXPECT_FALSE(button->GetControl()->isEnabled());
    m_tools.disabled["brush"] = false;
    button->validate();
    EXPECT_TRUE(button->GetControl()->isEnabled());
    // With none on, the button shows the one tool that can run rather than one that cannot, and its list
    // offers only that one.
    EXPECT_EQ(button->GetCurrentAction(), m_actions["brush"]);
    std::vector<bool> offered;
    for (QAction const* const entry : button->GetControl()->menu()->actions())
        offered.push_back(entry->isEnabled());
    EXPECT_EQ(offered, (std::vector<bool>{false, true, false}));

    // A click runs the tool shown; a menu entry runs its own, where it can.
    button->HandleCommand(-1);
    button->HandleCommand(1);
    button->HandleCommand(2);
    button->HandleCommand(9);
    EXPECT_EQ(m_tools.runs, (std::vector<std::string>{"brush", "brush"}));

    // A tool that is on stays shown, as the group's state, even while another is the only one that can run.
    m_tools.disabled["brush"] = true;
    m_tools.disabled["ink"] = false;
    m_tools.on["brush"] = true;
    button->validate();
    EXPECT_EQ(button->GetCurrentAction(), m_actions["brush"]);
}

TEST_F(PaletteTest, ModalDialogDisablesEveryButton)
{
    UI_CarbonFloatingToolBar palette("Palette");
    palette.AddAction(m_actions["pen"]);
    UI_BevelToolButton* const button = palette.Buttons().front();
    button->validate();
    EXPECT_TRUE(button->GetControl()->isEnabled());
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    button->validate();
    EXPECT_FALSE(button->GetControl()->isEnabled());
    dialog.hide();
}

TEST_F(PaletteTest, DrawingToolButtonFollowsTheToolThatIsOn)
{
    UI_DrawingToolButton button(nullptr, true);
    EXPECT_EQ(button.iconSize().width(), button.style()->pixelMetric(QStyle::PM_ToolBarIconSize));
    for (char const* name : {"pen", "brush", "ink"})
        button.addTool(m_actions[name]);
    EXPECT_EQ(button.CurrentTool(), m_actions["pen"]);
    EXPECT_EQ(button.menu()->actions().size(), 3);
    m_tools.on["brush"] = true;
    QMetaObject::invokeMethod(&button, "validateToolAction");
    EXPECT_EQ(button.CurrentTool(), m_actions["brush"]);
    EXPECT_TRUE(button.isChecked());
    button.setPopupMode(QToolButton::MenuButtonPopup); // as the tool-bar loader makes it
    button.click();
    EXPECT_EQ(m_tools.runs, (std::vector<std::string>{"brush"}));
    m_tools.on.clear();
    QMetaObject::invokeMethod(&button, "validateToolAction");
    EXPECT_FALSE(button.isChecked());
    delete m_actions["brush"];
    EXPECT_EQ(button.CurrentTool(), nullptr);
    EXPECT_EQ(button.Tools().size(), 2u);
}

TEST_F(PaletteTest, WindowToolBarItemsIdentifiersAndVisibility)
{
    UI_CarbonToolBar bar(nullptr, "main");
    EXPECT_NE(std::find(UI_CarbonToolBar::s_carbonToolBarList.begin(),
                        UI_CarbonToolBar::s_carbonToolBarList.end(), &bar),
              UI_CarbonToolBar::s_carbonToolBarList.end());
    bar.AddAllowedAction(m_actions["pen"], UT_String("Pen"));
    bar.AddAllowedActionPopup("group", UT_String("Group"), {m_actions["brush"], m_actions["ink"]});
    bar.SetDefaultAction({"pen", "separator", "group", "missing"});
    bar.Create(UT_String("Main"));
    QString const id = bar.GetIdentifier();
    EXPECT_EQ(bar.DefaultIdentifiers().size(), 4);
    EXPECT_TRUE(bar.DefaultIdentifiers().contains(id + QStringLiteral(".missing")));
    EXPECT_EQ(bar.AllowedIdentifiers().size(), 6);
    // The missing name keeps its place but makes no item.
    EXPECT_EQ(bar.Items().size(), 2u);
    EXPECT_EQ(bar.FindItemByIdetifier(QStringLiteral("nodot")), nullptr);
    EXPECT_EQ(bar.FindItemByIdetifier(QStringLiteral(".pen")), nullptr);
    ASSERT_NE(bar.FindItemByIdetifier(id + QStringLiteral(".group")), nullptr);

    // A group with fewer icon names than actions makes no item.
    UI_CarbonToolBar other(nullptr, "other");
    UI_CarbonToolBar::CarbonToolBarElement odd;
    other.AddAllowedActionPopup("odd", UT_String(), {m_actions["pen"], m_actions["ink"]});
    other.Create(UT_String("Other"));
    EXPECT_NE(other.CreateToolbarItemForIdentifier(other.GetIdentifier() + QStringLiteral(".odd")), nullptr);

    m_tools.on["ink"] = true;
    for (TToolbarItem* item : bar.Items())
        item->validate();
    EXPECT_EQ(bar.Items().back()->GetSelectedIndex(), 1);

    QMainWindow window;
    bar.AddToWindow(&window);
    EXPECT_FALSE(bar.GetToolBar()->isHidden()); // nothing stored: shown
    GUT_CmdUI ui;
    bar.OnUpdateShowHideToolbar(&ui);
    EXPECT_EQ(ui.m_text.ToQString(), QStringLiteral("Hide Toolbar"));
    bar.OnShowHideToolbar();
    bar.SaveState();
    UI_CarbonToolBar again(nullptr, "main");
    again.Create(UT_String("Main"));
    QMainWindow second;
    again.AddToWindow(&second);
    EXPECT_TRUE(again.GetToolBar()->isHidden());
    bar.OnShowHideToolbar();
    bar.SaveState();
}

TEST(GUT_PopupMenu, ItemsFollowTheirUpdateHandlers)
{
    Tools tools;
    GUT_PopupMenu menu(nullptr, "Tools");
    EXPECT_EQ(menu.title(), QStringLiteral("Tools"));
    int const pen = menu.InsertItem(UT_String("Pen"), GUT_ActionTarget(&tools), "1OnPen()",
                                    QKeySequence(QStringLiteral("Ctrl+J")), -1, 3);
    int const brush =
        menu.InsertItem(UT_String("Brush"), GUT_ActionTarget(&tools), "1OnBrush()", QKeySequence(), -1, -1);
    int const lost = menu.InsertItem(UT_String("Lost"), GUT_ActionTarget(std::string("nobody")), "1OnPen()",
                                     QKeySequence(), -1, 8);
    EXPECT_EQ(pen, 3);
    QAction* const penItem = GUT_FindMenuItem(&menu, pen);
    ASSERT_NE(penItem, nullptr);
    EXPECT_EQ(penItem->text(), QStringLiteral("Pen\t") +
                                   QKeySequence(QStringLiteral("Ctrl+J")).toString(QKeySequence::NativeText));
    EXPECT_EQ(GUT_FindMenuItem(&menu, brush)->text(), QStringLiteral("Brush"));

    tools.disabled["pen"] = true;
    tools.on["brush"] = true;
    emit menu.aboutToShow();
    EXPECT_FALSE(penItem->isEnabled());
    EXPECT_TRUE(GUT_FindMenuItem(&menu, brush)->isChecked());
    EXPECT_FALSE(GUT_FindMenuItem(&menu, lost)->isEnabled());
    tools.disabled["pen"] = false;
    emit menu.aboutToShow();
    EXPECT_TRUE(penItem->isEnabled());

    GUT_FindMenuItem(&menu, brush)->trigger();
    EXPECT_EQ(tools.runs, (std::vector<std::string>{"brush"}));
}

TEST(GUT_ToolBar, ShowHideCommandAndTargetRegistry)
{
    QMainWindow window;
    GUT_ToolBar bar(&window, "Bar");
    window.show();
    EXPECT_TRUE(GUT_ActionTargetList::IsRegistred(&bar));
    GUT_ActionTarget named(std::string("Bar"));
    ASSERT_TRUE(GUT_ActionTargetList::ResolveTarget(named));
    EXPECT_EQ(named.m_target, &bar);
    bar.OnShowToolBar();
    EXPECT_TRUE(bar.isHidden());
    GUT_CmdUI ui;
    bar.OnUpdateShowToolBar(&ui);
    EXPECT_TRUE(ui.m_enabled);
    EXPECT_FALSE(ui.m_check);
    bar.OnShowToolBar();
    EXPECT_FALSE(bar.isHidden());

    // The last one registered under a name holds it.
    GUT_ToolBar twin(&window, "Bar");
    GUT_ActionTarget again(std::string("Bar"));
    ASSERT_TRUE(GUT_ActionTargetList::ResolveTarget(again));
    EXPECT_EQ(again.m_target, &twin);
}

} // namespace tool_bar_and_palette_test

#include "ToolBarAndPaletteTest.moc"
