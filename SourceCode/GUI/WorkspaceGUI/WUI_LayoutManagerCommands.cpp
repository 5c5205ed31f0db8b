// The workspace commands of the layout manager and the menus that show them: new, save, rename, delete and
// restore a workspace, the default workspace, full screen, the dock corners, the Workspaces menu and the
// show/hide items of the Window menu.
#include "GUT_Action.h"
#include "GUT_CmdUI.h"
#include "GUT_ConfigGUI.h"
#include "GUT_MenuItemId.h"
#include "GUT_ModalDialogs.h"
#include "UI_Accelerators.h"
#include "UT_Config.h"
#include "UT_FormatMessage.h"
#include "UT_MessageHandler.h"
#include "WUI_LayoutManagerInterface.h"
#include "WUI_PanelTable.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace
{
WUI_Layout::LayoutMode_t WithMode(int mode)
{
    return static_cast<WUI_Layout::LayoutMode_t>(mode);
}

// A registry action added to a menu and brought up to date at once.
void AddValidatedAction(QMenu* menu, UI_Accelerators const* actions, QString const& id)
{
    if (!actions)
        return;
    GUT_Action* const action = actions->GetAction(id);
    if (!action || !action->GetQAction())
        return;
    menu->addAction(action->GetQAction());
    action->validateAction();
}
} // namespace

QString WUI_LayoutManagerInterface::WorkspaceNamePattern()
{
    return QStringLiteral("[A-Za-z0-9_ -]+");
}

WUI_Layout* WUI_LayoutManagerInterface::FindUserLayout(int id)
{
    for (WUI_Layout& layout : m_userLayouts)
        if (layout.GetID() == id)
            return &layout;
    return nullptr;
}

WUI_Layout WUI_LayoutManagerInterface::CreateNewLayout(UT_String const& name)
{
    if (m_toolsHidden)
        OnShowFloatingTools();
    SaveActualWindowsState(m_currentLayout);
    WUI_Layout layout(GetUniqueLayoutID());
    layout.CopyLayoutInfo(m_currentLayout);
    layout.SetName(name);
    layout.SetOverWritedLayout(-1);
    m_userLayouts.push_back(layout);
    BuildLayoutListForLayoutMode(layout.GetLayoutMode());
    return layout;
}

// ---- New, save, rename, delete, restore
// --------------------------------------------------------------------

void WUI_LayoutManagerInterface::OnNewLayout()
{
    QRegularExpressionValidator validator{QRegularExpression(WorkspaceNamePattern())};
    for (;;)
    {
        UT_String name(tr("User Workspace"));
        if (!GUT_ModalDialogs::AskForOneString(m_mainWindow, UT_String(tr("Workspace Name")),
                                               UT_String(tr("Enter Workspace Name:")), name, &validator))
            return;
        if (name.empty())
            continue;
        SetCurrentLayout(CreateNewLayout(name), false);
        return;
    }
}

void WUI_LayoutManagerInterface::OnUpdateNewLayout(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(IsDocumentOpen());
}

void WUI_LayoutManagerInterface::OnSaveCurrentLayout()
{
    if (m_toolsHidden)
        OnShowFloatingTools();
    SaveActualWindowsState(m_currentLayout);
    if (IsSystemLayout(m_currentLayout.GetID()))
    {
        // The preset stays as shipped; the user's version takes its place in the menu.
        WUI_Layout layout(GetUniqueLayoutID());
        layout.CopyLayoutInfo(m_currentLayout);
        layout.SetName(m_currentLayout.GetName());
        layout.SetOverWritedLayout(m_currentLayout.GetID());
        m_userLayouts.push_back(layout);
        BuildLayoutListForLayoutMode(layout.GetLayoutMode());
        SetCurrentLayout(layout, false);
        return;
    }
    if (WUI_Layout* const stored = FindUserLayout(m_currentLayout.GetID()))
    {
        *stored = m_currentLayout;
        BuildLayoutListForLayoutMode(m_currentLayout.GetLayoutMode());
    }
}

void WUI_LayoutManagerInterface::OnUpdateSaveCurrentLayout(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    int const id = m_currentLayout.GetID();
    // The defaults and their full-screen variants (1 to 4) are never overwritten.
    bool const enabled = IsDocumentOpen() && !(id >= 1 && id <= 4);
    ui->SetEnabled(enabled);
    ui->SetText(enabled ? UT_FormatMessage(UT_String(tr("Save \"%S\"")), m_currentLayout.GetName())
                        : UT_String(tr("Save workspace")));
}

void WUI_LayoutManagerInterface::OnRenameCurrentLayout()
{
    QRegularExpressionValidator validator{QRegularExpression(WorkspaceNamePattern())};
    UT_String name = m_currentLayout.GetName();
    for (;;)
    {
        if (!GUT_ModalDialogs::AskForOneString(m_mainWindow, UT_String(tr("Rename workspace")),
                                               UT_String(tr("Workspace Name:")), name, &validator))
            return;
        if (name.empty())
        {
            UT_MessageBox(1, UT_String(), UT_String(tr("The name cannot be empty.\n[E1123]")));
            continue;
        }
        WUI_Layout* const stored = FindUserLayout(m_currentLayout.GetID());
        if (!stored)
            return;
        stored->SetName(name);
        WUI_Layout const renamed = *stored;
        BuildLayoutListForLayoutMode(m_currentLayout.GetLayoutMode());
        SetCurrentLayout(renamed, false);
        return;
    }
}

void WUI_LayoutManagerInterface::OnUpdateRenameCurrentLayout(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    int const id = m_currentLayout.GetID();
    bool const enabled = IsDocumentOpen() && !IsSystemLayout(id) && !DoesLayoutOverwriteSystemLayout(id);
    ui->SetEnabled(enabled);
    ui->SetText(enabled ? UT_FormatMessage(UT_String(tr("Rename \"%S\"...")), m_currentLayout.GetName())
                        : UT_String(tr("Rename workspace")));
}

void WUI_LayoutManagerInterface::OnDeleteCurrentLayout()
{
    int const id = m_currentLayout.GetID();
    for (auto it = m_userLayouts.begin(); it != m_userLayouts.end(); ++it)
        if (it->GetID() == id && it->GetOverWritedLayout() <= 0)
        {
            m_userLayouts.erase(it);
            SetCurrentLayout(WUI_Layout::DefaultLayout(m_currentLayout.GetLayoutMode()), true);
            BuildLayoutListForLayoutMode(m_currentLayout.GetLayoutMode());
            return;
        }
}

void WUI_LayoutManagerInterface::OnUpdateDeleteCurrentLayout(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    int const id = m_currentLayout.GetID();
    bool const enabled = IsDocumentOpen() && IsUserDefinedLayout(id) && !DoesLayoutOverwriteSystemLayout(id);
    ui->SetEnabled(enabled);
    ui->SetText(enabled ? UT_FormatMessage(UT_String(tr("Delete \"%S\"")), m_currentLayout.GetName())
                        : UT_String(tr("Delete workspace")));
}

void WUI_LayoutManagerInterface::OnRestoreCurrentLayout()
{
    WUI_Layout const* preset = nullptr;
    for (WUI_Layout const& layout : m_systemLayouts)
        if (layout.GetID() == m_currentLayout.GetOverWritedLayout())
        {
            preset = &layout;
            break;
        }
    if (!preset)
        return;
    int const id = m_currentLayout.GetID();
    for (auto it = m_userLayouts.begin(); it != m_userLayouts.end(); ++it)
        if (it->GetID() == id)
        {
            m_userLayouts.erase(it);
            SetCurrentLayout(*preset, true);
            BuildLayoutListForLayoutMode(m_currentLayout.GetLayoutMode());
            return;
        }
}

void WUI_LayoutManagerInterface::OnUpdateRestoreCurrentLayout(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    bool const enabled = IsDocumentOpen() && DoesLayoutOverwriteSystemLayout(m_currentLayout.GetID());
    ui->SetEnabled(enabled);
    ui->SetText(enabled ? UT_FormatMessage(UT_String(tr("Restore \"%S\"")), m_currentLayout.GetName())
                        : UT_String(tr("Restore workspace")));
}

void WUI_LayoutManagerInterface::OnLoadDefaultLayout()
{
    SetCurrentLayout(WUI_Layout::DefaultLayout(m_currentLayout.GetLayoutMode()), true);
}

// ---- Full screen and dock corners
// ----------------------------------------------------------------------------

void WUI_LayoutManagerInterface::SetFullScreen(bool on)
{
    if (on != m_fullScreen)
        OnShowFullScreen();
}

void WUI_LayoutManagerInterface::OnShowFullScreen()
{
    if (!IsDocumentOpen() && !m_fullScreen)
        return;
    if (m_toolsHidden)
        OnShowFloatingTools();
    int const mode = m_currentLayout.GetLayoutMode();
    if (m_fullScreen)
    {
        // Leaving a mode stores what the user left in it, so coming back brings that arrangement.
        SetCurrentLayout(PerModeLayout(WithMode(mode & ~WUI_Layout::kFullScreenBit)), true);
        return;
    }
    if (m_currentLayout.IsDockingMode())
    {
        SetCurrentLayout(PerModeLayout(WithMode(mode | WUI_Layout::kFullScreenBit)), true);
        return;
    }
    // In floating layouts full screen enlarges the active window only.
    SetCurrentLayout(PerModeLayout(WUI_Layout::kFullScreenFloating), false);
    SetupFullScreen(true);
}

void WUI_LayoutManagerInterface::OnUpdateShowFullScreen(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    ui->SetEnabled(IsDocumentOpen() || m_fullScreen);
    ui->SetCheck(m_fullScreen, true);
    UT_String const what(tr("&Full Screen"));
    ui->SetText(UT_FormatMessage(UT_String(m_fullScreen ? tr("Turn Off %S") : tr("Turn On %S")), what));
}

void WUI_LayoutManagerInterface::OnToggleSideDockPriority()
{
    if (!m_currentLayout.IsDockingMode() || !m_mainWindow)
        return;
    QMainWindow* const window = m_mainWindow;
    bool const sidesOwnCorners = window->corner(Qt::TopLeftCorner) == Qt::LeftDockWidgetArea;
    if (sidesOwnCorners)
    {
        window->setCorner(Qt::TopLeftCorner, Qt::TopDockWidgetArea);
        window->setCorner(Qt::TopRightCorner, Qt::TopDockWidgetArea);
        window->setCorner(Qt::BottomLeftCorner, Qt::BottomDockWidgetArea);
        window->setCorner(Qt::BottomRightCorner, Qt::BottomDockWidgetArea);
    }
    else
    {
        window->setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
        window->setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
        window->setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
        window->setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    }
}

void WUI_LayoutManagerInterface::OnUpdateToggleSideDockPriority(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    bool const sides = m_mainWindow && m_mainWindow->corner(Qt::TopLeftCorner) == Qt::LeftDockWidgetArea;
    ui->SetCheck(sides, true);
    ui->SetEnabled(IsDocumentOpen() && m_currentLayout.IsDockingMode());
}

// ---- Menus
// -------------------------------------------------------------------------------------------------

void WUI_LayoutManagerInterface::OnWorkspaceActivated(int id)
{
    for (WUI_Layout const& layout : m_displayList)
        if (layout.GetID() == id)
        {
            WUI_Layout const chosen = layout;
            SetCurrentLayout(chosen, true);
            return;
        }
}

void WUI_LayoutManagerInterface::PopulateWorkspace(QMenu* menu)
{
    if (!menu)
        return;
    menu->clear();
    bool const open = IsDocumentOpen();
    int const currentId = m_currentLayout.GetID();
    auto const addItem = [&](WUI_Layout const& layout, QString const& text)
    {
        QAction* const item = menu->addAction(text);
        // The item id: whoever shows the menu passes it to OnWorkspaceActivated when the item is chosen.
        item->setData(layout.GetID());
        item->setEnabled(open);
        item->setCheckable(true);
        item->setChecked(layout.GetID() == currentId);
    };
    int count = 0;
    for (WUI_Layout const& layout : m_displayList)
        if (IsSystemLayout(layout.GetID()) || DoesLayoutOverwriteSystemLayout(layout.GetID()))
        {
            // Preset names are translatable; the user's own names are shown as typed.
            addItem(layout, QCoreApplication::translate("Workspaces", layout.Name().toUtf8().constData()));
            ++count;
        }
    if (count > 0 && count < static_cast<int>(m_displayList.size()))
        menu->addSeparator();
    for (WUI_Layout const& layout : m_displayList)
        if (!IsSystemLayout(layout.GetID()) && !DoesLayoutOverwriteSystemLayout(layout.GetID()))
            addItem(layout, layout.Name());
    menu->addSeparator();
    for (char const* id : {"newLayout", "saveLayout", "renameLayout", "restoreLayout", "deleteLayout"})
        AddValidatedAction(menu, Actions(), QString::fromLatin1(id));
}

void WUI_LayoutManagerInterface::AddWorksapceSubMenu(QMenu* parent)
{
    if (!parent)
        return;
    if (!m_workspaceSubMenu)
    {
        m_workspaceSubMenu = new QMenu(tr("Workspaces"), parent);
        connect(m_workspaceSubMenu, &QObject::destroyed, this,
                &WUI_LayoutManagerInterface::WorkspaceSubMenuDestroyed);
        connect(m_workspaceSubMenu, &QMenu::aboutToShow, this,
                &WUI_LayoutManagerInterface::PopulateWorkspaceSubMenu);
        GUT_ConnectMenuActivated(m_workspaceSubMenu, this,
                                 [this](int id) { OnWorkspaceSubMenuActivated(id); });
    }
    parent->addMenu(m_workspaceSubMenu);
}

void WUI_LayoutManagerInterface::PopulateWorkspaceSubMenu()
{
    PopulateWorkspace(m_workspaceSubMenu);
}

void WUI_LayoutManagerInterface::OnWorkspaceSubMenuActivated(int id)
{
    OnWorkspaceActivated(id);
}

void WUI_LayoutManagerInterface::WorkspaceSubMenuDestroyed()
{
    m_workspaceSubMenu = nullptr;
}

void WUI_LayoutManagerInterface::AddShowHideWindowsActions(QMenu* menu)
{
    if (!menu)
        return;
    std::list<int> order;
    if (GUT_ConfigGUI* const config = UT_Config<GUT_ConfigGUI>::GetInstance())
        config->GetWindowsMenuOrder(order);
    for (int const id : order)
    {
        if (id == -1)
        {
            menu->addSeparator();
            continue;
        }
        WUI_Window* const window = GetWindow(id);
        if (!window)
            continue;
        AddValidatedAction(menu, Actions(), window->objectName() + QStringLiteral("ShowHide"));
    }
    if (!m_panelTable)
        return;
    // A panel the configured order predates still gets its item; so does one made only when first shown,
    // which has no window until its item asks for it.
    bool separated = false;
    for (WUI_PanelTable::Row const& row : m_panelTable->Rows())
    {
        if (std::find(order.begin(), order.end(), row.id) != order.end() ||
            (!row.onDemand && !GetWindow(row.id)))
            continue;
        if (!separated)
            menu->addSeparator();
        separated = true;
        AddValidatedAction(menu, Actions(), WUI_PanelTable::ShowHideAction(row));
    }
}
