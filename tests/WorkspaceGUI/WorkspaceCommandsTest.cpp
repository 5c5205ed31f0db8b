// The workspace commands on a real layout manager and main window: the Workspaces menu, saving over a preset
// and restoring it, renaming with the empty-name warning, deleting, full screen and the dock corners.
#include "GUT_Action.h"
#include "GUT_CmdUI.h"
#include "GUT_ConfigGUI.h"
#include "GUT_DockWidget.h"
#include "GUT_NullTarget.h"
#include "PR_Preferences.h"
#include "RM_CoreResource.h"
#include "RM_GuiResource.h"
#include "UI_Accelerators.h"
#include "UT_Config.h"
#include "UT_MessageHandler.h"
#include "UserSettings.h"
#include "WUI_LayoutManagerMacImpl.h"
#include "ZVS_Window.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace workspace_commands_test
{

namespace
{
char const* const kSection = "UserPosition/";

WUI_Layout MadeLayout(int id, WUI_Layout::LayoutMode_t mode, char const* name, int overwritten = -1)
{
    WUI_Layout layout = WUI_Layout::DefaultLayout(mode);
    layout.SetID(id);
    layout.SetName(UT_String(name));
    layout.SetOverWritedLayout(overwritten);
    return layout;
}

class RecordingHandler : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType type, UT_String const&, UT_String const& text, UT_String const&,
                      UT_String const&, UT_String const&) override
    {
        messages.push_back({type, text.ToQString()});
        return 1;
    }
    std::vector<std::pair<MessageType, QString>> messages;
};

// Answers the name dialogs as they come: each answer is a text typed then OK, or Cancel when empty optional.
struct Answer
{
    bool ok;
    QString text;
};

class WorkspaceCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UserSettings::PL_DeleteUserSetting(UserSettings::kUserScope, UT_String(kSection), UT_String());
        PR_Preferences::GetInstance()->SetSartingLayoutID(0);
        PR_Preferences::GetInstance()->SetEditLayoutMode(false);
        // The product's menus and the shipped tool bars that leaving full screen rebuilds.
        UT_Config<GUT_ConfigGUI>::Register(new GUT_ConfigGUI());
        RM_CoreResource::SetResourceFolder(UT_String(ZVS_SOURCE_DIR "/Resources"));
        // The program's own actions, which the menus and tool bars show.
        RM_GuiResource::RM_LoadActions(UT_String("actions.xml"), m_actions, &m_owner);
        m_manager = std::make_unique<WUI_LayoutManagerMacImpl>(m_actions);
        m_manager->Init(&m_mainWindow, UT_String(), WUI_Layout::kDocking);
        GUT_NullTarget::SetActiveDocument(&m_document);
    }
    void TearDown() override
    {
        GUT_NullTarget::SetActiveDocument(nullptr);
        m_manager.reset();
        RM_CoreResource::SetResourceFolder(UT_String(""));
        m_windows.clear();
        m_panels.clear();
        UserSettings::PL_DeleteUserSetting(UserSettings::kUserScope, UT_String(kSection), UT_String());
    }

    ZVS_Window* Register(int id, char const* name)
    {
        m_panels.push_back(std::make_unique<QLabel>(QString::fromLatin1(name)));
        m_windows.push_back(std::make_unique<ZVS_Window>(UT_String(name), UT_String(name),
                                                         m_panels.back().get(), WUI_Window::kStandard, id));
        m_manager->AddWindows(m_windows.back().get());
        return m_windows.back().get();
    }

    // Runs `command` while the answers are given to the modal name dialogs it opens, in order.
    void Answering(std::deque<Answer> answers, std::function<void()> const& command)
    {
        m_asked = 0;
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout,
                         [&]
                         {
                             QWidget* const dialog = QApplication::activeModalWidget();
                             if (!dialog || answers.empty())
                                 return;
                             auto* const edit = dialog->findChild<QLineEdit*>(QStringLiteral("value"));
                             if (!edit)
                                 return;
                             Answer const answer = answers.front();
                             answers.pop_front();
                             ++m_asked;
                             m_proposed.push_back(edit->text());
                             edit->setText(answer.text);
                             QString const button =
                                 answer.ok ? QStringLiteral("default") : QStringLiteral("cancel");
                             if (auto* const push = dialog->findChild<QPushButton*>(button))
                                 push->click();
                         });
        timer.start();
        command();
        timer.stop();
    }

    GUT_CmdUI Update(void (WUI_LayoutManagerInterface::*handler)(GUT_CmdUI*))
    {
        GUT_CmdUI ui;
        (m_manager.get()->*handler)(&ui);
        return ui;
    }

    QObject m_owner;
    QObject m_document;
    UI_Accelerators m_actions;
    QMainWindow m_mainWindow;
    std::list<std::unique_ptr<QLabel>> m_panels;
    std::list<std::unique_ptr<ZVS_Window>> m_windows;
    std::unique_ptr<WUI_LayoutManagerMacImpl> m_manager;
    int m_asked = 0;
    std::vector<QString> m_proposed;
};
} // namespace

TEST_F(WorkspaceCommands, TheMenuListsPresetsThenTheUsersLayoutsThenTheCommands)
{
    m_manager->SystemLayouts().push_back(MadeLayout(5, WUI_Layout::kDocking, "A"));
    m_manager->SystemLayouts().push_back(MadeLayout(6, WUI_Layout::kDocking, "B"));
    m_manager->UserLayouts().push_back(MadeLayout(7, WUI_Layout::kDocking, "C"));
    m_manager->UserLayouts().push_back(MadeLayout(8, WUI_Layout::kDocking, "B", 6));
    m_manager->UserLayouts().push_back(MadeLayout(9, WUI_Layout::kFloating, "Elsewhere"));
    m_manager->BuildLayoutListForLayoutMode(WUI_Layout::kDocking);

    QMenu menu;
    m_manager->PopulateDropDownMenu(1, &menu);
    struct Item
    {
        QString text; // empty: a separator
        int id;
    };
    std::vector<Item> const expected = {{QStringLiteral("Default"), 2},
                                        {QStringLiteral("A"), 5},
                                        {QStringLiteral("B"), 8},
                                        {QString(), 0},
                                        {QStringLiteral("C"), 7},
                                        {QString(), 0},
                                        {QStringLiteral("newLayout"), -1},
                                        {QStringLiteral("saveLayout"), -1},
                                        {QStringLiteral("renameLayout"), -1},
                                        {QStringLiteral("restoreLayout"), -1},
                                        {QStringLiteral("deleteLayout"), -1}};
    QList<QAction*> const items = menu.actions();
    ASSERT_EQ(items.size(), static_cast<qsizetype>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
    {
        QAction* const item = items[static_cast<qsizetype>(i)];
        if (expected[i].text.isEmpty())
        {
            EXPECT_TRUE(item->isSeparator()) << i;
            continue;
        }
        if (expected[i].id < 0)
        {
            EXPECT_EQ(item, m_actions.GetAction(expected[i].text)->GetQAction()) << i;
            continue;
        }
        EXPECT_EQ(item->text(), expected[i].text) << i;
        EXPECT_EQ(item->data().toInt(), expected[i].id) << i;
        EXPECT_TRUE(item->isEnabled()) << i;
        EXPECT_EQ(item->isChecked(), expected[i].id == 2) << i;
    }

    // Choosing an item makes that layout current; without a document the items are disabled.
    m_manager->OnDropDownMenuActivated(1, 7);
    EXPECT_EQ(m_manager->currentLayout().GetID(), 7);
    GUT_NullTarget::SetActiveDocument(nullptr);
    m_manager->PopulateWorkspace(&menu);
    EXPECT_FALSE(menu.actions().front()->isEnabled());
}

TEST_F(WorkspaceCommands, SavingOverAPresetMakesTheUsersVersionAndRestoreBringsThePresetBack)
{
    ZVS_Window* const scenes = Register(8, "SceneListWindow");
    m_manager->SystemLayouts().push_back(MadeLayout(5, WUI_Layout::kDocking, "Preset"));
    m_manager->BuildLayoutListForLayoutMode(WUI_Layout::kDocking);
    m_manager->OnWorkspaceActivated(5);
    QApplication::processEvents();

    m_manager->OnSaveCurrentLayout();
    int const saved = m_manager->currentLayout().GetID();
    EXPECT_EQ(saved, 6) << "the next free id";
    EXPECT_EQ(m_manager->currentLayout().GetOverWritedLayout(), 5);
    EXPECT_EQ(m_manager->currentLayout().Name(), QStringLiteral("Preset"));
    EXPECT_TRUE(m_manager->IsSystemLayout(5)) << "the preset stays as shipped";
    EXPECT_TRUE(Update(&WUI_LayoutManagerInterface::OnUpdateRestoreCurrentLayout).m_enabled);
    EXPECT_EQ(Update(&WUI_LayoutManagerInterface::OnUpdateRestoreCurrentLayout).m_text.ToQString(),
              QStringLiteral("Restore \"Preset\""));
    EXPECT_FALSE(Update(&WUI_LayoutManagerInterface::OnUpdateRenameCurrentLayout).m_enabled);
    EXPECT_FALSE(Update(&WUI_LayoutManagerInterface::OnUpdateDeleteCurrentLayout).m_enabled);

    // Saving again updates the user's version in place.
    auto* const dock = qobject_cast<GUT_DockWidget*>(scenes->window());
    ASSERT_TRUE(dock);
    m_mainWindow.addDockWidget(Qt::LeftDockWidgetArea, dock);
    m_manager->OnSaveCurrentLayout();
    EXPECT_EQ(m_manager->currentLayout().GetID(), saved);
    ASSERT_EQ(m_manager->UserLayouts().size(), 1u);
    EXPECT_EQ(m_manager->UserLayouts().front().GetMainWindowState(),
              m_manager->currentLayout().GetMainWindowState());

    m_manager->OnRestoreCurrentLayout();
    EXPECT_EQ(m_manager->currentLayout().GetID(), 5);
    EXPECT_TRUE(m_manager->UserLayouts().empty());
    EXPECT_EQ(m_mainWindow.dockWidgetArea(dock), Qt::RightDockWidgetArea) << "the preset is applied again";
    EXPECT_FALSE(Update(&WUI_LayoutManagerInterface::OnUpdateRestoreCurrentLayout).m_enabled);
}

TEST_F(WorkspaceCommands, TheDefaultsAreNeverSavedOverAndEveryCommandNeedsADocument)
{
    struct Case
    {
        WUI_Layout layout;
        bool document;
        bool save;
        char const* saveText;
    };
    Case const cases[] = {
        {WUI_Layout::DefaultFloatingLayout(), true, false, "Save workspace"},
        {WUI_Layout::DefaultDockingLayout(), true, false, "Save workspace"},
        {WUI_Layout::DefaultFullScreenFloatingLayout(), true, false, "Save workspace"},
        {WUI_Layout::DefaultFullScreenDockingLayout(), true, false, "Save workspace"},
        {MadeLayout(5, WUI_Layout::kDocking, "Mine"), true, true, "Save \"Mine\""},
        {MadeLayout(5, WUI_Layout::kDocking, "Mine"), false, false, "Save workspace"},
    };
    for (Case const& c : cases)
    {
        GUT_NullTarget::SetActiveDocument(c.document ? &m_document : nullptr);
        m_manager->SetCurrentLayout(c.layout, false);
        GUT_CmdUI const save = Update(&WUI_LayoutManagerInterface::OnUpdateSaveCurrentLayout);
        EXPECT_EQ(save.m_enabled, c.save) << c.layout.GetID();
        EXPECT_EQ(save.m_text.ToQString(), QString::fromUtf8(c.saveText)) << c.layout.GetID();
        EXPECT_EQ(Update(&WUI_LayoutManagerInterface::OnUpdateNewLayout).m_enabled, c.document);
    }
}

TEST_F(WorkspaceCommands, NewRenameAndDeleteAskForValidNames)
{
    RecordingHandler handler;
    UT_MsgHandlerSetter setter(&handler);

    // New: an empty name asks again without a message; the proposal is "User Workspace".
    Answering({{true, QString()}, {true, QStringLiteral("Inking")}}, [&] { m_manager->OnNewLayout(); });
    EXPECT_EQ(m_asked, 2);
    EXPECT_EQ(m_proposed.front(), QStringLiteral("User Workspace"));
    EXPECT_TRUE(handler.messages.empty());
    int const id = m_manager->currentLayout().GetID();
    EXPECT_EQ(id, 5);
    EXPECT_EQ(m_manager->currentLayout().Name(), QStringLiteral("Inking"));
    EXPECT_TRUE(m_manager->IsUserDefinedLayout(id));
    EXPECT_EQ(Update(&WUI_LayoutManagerInterface::OnUpdateRenameCurrentLayout).m_text.ToQString(),
              QStringLiteral("Rename \"Inking\"..."));

    // Rename: an empty name is refused with E1123 and the dialog comes back; Cancel changes nothing.
    m_proposed.clear();
    Answering({{true, QString()}, {true, QStringLiteral("Ink 2")}},
              [&] { m_manager->OnRenameCurrentLayout(); });
    EXPECT_EQ(m_asked, 2);
    EXPECT_EQ(m_proposed.front(), QStringLiteral("Inking"));
    ASSERT_EQ(handler.messages.size(), 1u);
    EXPECT_EQ(handler.messages.front().first, UT_MessageHandler::MessageType(1));
    EXPECT_EQ(handler.messages.front().second, QStringLiteral("The name cannot be empty.\n[E1123]"));
    EXPECT_EQ(m_manager->currentLayout().Name(), QStringLiteral("Ink 2"));
    EXPECT_EQ(m_manager->UserLayouts().front().Name(), QStringLiteral("Ink 2"));
    Answering({{false, QStringLiteral("Other")}}, [&] { m_manager->OnRenameCurrentLayout(); });
    EXPECT_EQ(m_manager->currentLayout().Name(), QStringLiteral("Ink 2"));

    // Names are letters, digits, underscore, blank and hyphen only.
    QRegularExpressionValidator validator(
        QRegularExpression(WUI_LayoutManagerInterface::WorkspaceNamePattern()));
    for (char const* typed : {"a/b", "v1.2", "x:y"})
    {
        QString text = QString::fromLatin1(typed);
        int position = 0;
        EXPECT_EQ(validator.validate(text, position), QValidator::Invalid) << typed;
    }
    QString good = QStringLiteral("My_work-space 2");
    int position = 0;
    EXPECT_EQ(validator.validate(good, position), QValidator::Acceptable);

    // Delete: the user's layout goes and the default of the mode comes back.
    EXPECT_TRUE(Update(&WUI_LayoutManagerInterface::OnUpdateDeleteCurrentLayout).m_enabled);
    m_manager->OnDeleteCurrentLayout();
    EXPECT_TRUE(m_manager->UserLayouts().empty());
    EXPECT_EQ(m_manager->currentLayout().GetID(), 2);
    EXPECT_FALSE(Update(&WUI_LayoutManagerInterface::OnUpdateDeleteCurrentLayout).m_enabled);
}

TEST_F(WorkspaceCommands, FullScreenOnAndOffReturnsToTheArrangementTheUserLeft)
{
    ZVS_Window* const scenes = Register(8, "SceneListWindow");
    m_manager->OnLoadDefaultLayout();
    QApplication::processEvents();
    auto* const dock = qobject_cast<GUT_DockWidget*>(scenes->window());
    ASSERT_TRUE(dock);
    ASSERT_EQ(m_mainWindow.dockWidgetArea(dock), Qt::RightDockWidgetArea);
    m_mainWindow.addDockWidget(Qt::LeftDockWidgetArea, dock);

    EXPECT_EQ(Update(&WUI_LayoutManagerInterface::OnUpdateShowFullScreen).m_text.ToQString(),
              QStringLiteral("Turn On &Full Screen"));
    m_manager->SetFullScreen(true);
    QApplication::processEvents();
    EXPECT_TRUE(m_manager->IsFullScreen());
    EXPECT_EQ(m_manager->currentLayout().GetLayoutMode(), WUI_Layout::kFullScreenDocking);
    GUT_CmdUI const on = Update(&WUI_LayoutManagerInterface::OnUpdateShowFullScreen);
    EXPECT_TRUE(on.m_check);
    EXPECT_EQ(on.m_text.ToQString(), QStringLiteral("Turn Off &Full Screen"));

    m_manager->SetFullScreen(true); // already on: nothing
    EXPECT_TRUE(m_manager->IsFullScreen());
    m_manager->OnShowFullScreen();
    QApplication::processEvents();
    EXPECT_FALSE(m_manager->IsFullScreen());
    EXPECT_EQ(m_manager->currentLayout().GetLayoutMode(), WUI_Layout::kDocking);
    EXPECT_EQ(m_mainWindow.dockWidgetArea(dock), Qt::LeftDockWidgetArea);

    // Without a document full screen cannot be turned on.
    GUT_NullTarget::SetActiveDocument(nullptr);
    m_manager->OnShowFullScreen();
    EXPECT_FALSE(m_manager->IsFullScreen());
    EXPECT_FALSE(Update(&WUI_LayoutManagerInterface::OnUpdateShowFullScreen).m_enabled);
}

TEST_F(WorkspaceCommands, SideDockPriorityGivesTheCornersToTheSidesOrToTopAndBottom)
{
    m_manager->OnLoadDefaultLayout();
    m_mainWindow.setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
    EXPECT_TRUE(Update(&WUI_LayoutManagerInterface::OnUpdateToggleSideDockPriority).m_check);
    m_manager->OnToggleSideDockPriority();
    struct Case
    {
        Qt::Corner corner;
        Qt::DockWidgetArea topAndBottom;
        Qt::DockWidgetArea sides;
    };
    Case const cases[] = {{Qt::TopLeftCorner, Qt::TopDockWidgetArea, Qt::LeftDockWidgetArea},
                          {Qt::TopRightCorner, Qt::TopDockWidgetArea, Qt::RightDockWidgetArea},
                          {Qt::BottomLeftCorner, Qt::BottomDockWidgetArea, Qt::LeftDockWidgetArea},
                          {Qt::BottomRightCorner, Qt::BottomDockWidgetArea, Qt::RightDockWidgetArea}};
    for (Case const& c : cases)
        EXPECT_EQ(m_mainWindow.corner(c.corner), c.topAndBottom) << c.corner;
    EXPECT_FALSE(Update(&WUI_LayoutManagerInterface::OnUpdateToggleSideDockPriority).m_check);
    m_manager->OnToggleSideDockPriority();
    for (Case const& c : cases)
        EXPECT_EQ(m_mainWindow.corner(c.corner), c.sides) << c.corner;

    // Floating layouts have no docks: nothing changes and the command is disabled.
    m_manager->SetCurrentLayout(WUI_Layout::DefaultFloatingLayout(), false);
    m_manager->OnToggleSideDockPriority();
    EXPECT_EQ(m_mainWindow.corner(Qt::TopLeftCorner), Qt::LeftDockWidgetArea);
    EXPECT_FALSE(Update(&WUI_LayoutManagerInterface::OnUpdateToggleSideDockPriority).m_enabled);
}

TEST_F(WorkspaceCommands, TheWindowMenuHoldsTheWorkspacesSubmenu)
{
    QMenu menu;
    m_manager->PopulateDropDownMenu(0, &menu);
    QMenu* submenu = nullptr;
    for (QAction* item : menu.actions())
        if (item->menu())
            submenu = item->menu();
    ASSERT_TRUE(submenu);
    EXPECT_EQ(submenu->title(), QStringLiteral("Workspaces"));
    // Filled each time it opens, and a second Window menu reuses it.
    m_manager->SystemLayouts().push_back(MadeLayout(5, WUI_Layout::kDocking, "Animation"));
    m_manager->BuildLayoutListForLayoutMode(WUI_Layout::kDocking);
    QMetaObject::invokeMethod(submenu, "aboutToShow");
    ASSERT_GE(submenu->actions().size(), 2);
    EXPECT_EQ(submenu->actions().front()->text(), QStringLiteral("Default"));
    // Choosing an item makes its layout current, once.
    QAction* const animation = submenu->actions().at(1);
    EXPECT_EQ(animation->text(), QStringLiteral("Animation"));
    animation->trigger();
    EXPECT_EQ(m_manager->currentLayout().GetID(), 5);
    QMenu second;
    m_manager->PopulateWindowMenu(&second);
    bool found = false;
    for (QAction* item : second.actions())
        found = found || item->menu() == submenu;
    EXPECT_TRUE(found);
}

} // namespace workspace_commands_test
