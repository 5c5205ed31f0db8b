#include "WUI_LayoutManagerMacImpl.h"

#include "GUT_Action.h"
#include "GUT_CmdUI.h"
#include "GUT_ConfigGUI.h"
#include "GUT_DockWidget.h"
#include "GUT_NullTarget.h"
#include "GUT_ToolBar.h"
#include "RM_GuiResource.h"
#include "UI_Accelerators.h"
#include "UI_CarbonFloatingToolBar.h"
#include "UI_CarbonToolBar.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UserSettings.h"

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QFrame>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>

#include <algorithm>
#include <vector>

namespace
{
bool GuiSwitch(GUT_ConfigGUI::BoolConfig_t id)
{
    return UT_Config<GUT_ConfigGUI>::GetConfig(id);
}

QByteArray ReadMainWindowPos()
{
    std::string const bytes = UserSettings::PL_ReadUserBinarySetting(
        UserSettings::kUserScope, UT_String(WUI_LayoutManagerInterface::kUserPositionSection),
        UT_String(WUI_LayoutManagerInterface::kMainWindowPosKey), std::string());
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

void AddRegistryAction(QMenu* menu, UI_Accelerators const& actions, char const* id)
{
    if (GUT_Action* const action = actions.GetAction(QString::fromLatin1(id)))
        if (QAction* const item = action->GetQAction())
            menu->addAction(item);
}
} // namespace

WUI_LayoutManagerMacImpl::WUI_LayoutManagerMacImpl(UI_Accelerators const& actions) : m_actions(actions) {}

WUI_LayoutManagerMacImpl::~WUI_LayoutManagerMacImpl()
{
    DeleteToolBars();
}

bool WUI_LayoutManagerMacImpl::CarbonToolBars() const
{
    // A main tool bar and three floating ones.
    return UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::CarbonToolBar);
}

std::list<std::pair<UI_CarbonFloatingToolBar*, QString>> WUI_LayoutManagerMacImpl::FloatingBars() const
{
    std::list<std::pair<UI_CarbonFloatingToolBar*, QString>> bars;
    if (m_floatingDrawingToolBar)
        bars.emplace_back(m_floatingDrawingToolBar, QStringLiteral("drawing_toolbar"));
    if (m_floatingSceneToolBar)
        bars.emplace_back(m_floatingSceneToolBar, QStringLiteral("scene-operation_toolbar"));
    if (m_floatingBoneToolBar)
        bars.emplace_back(m_floatingBoneToolBar, QStringLiteral("bone_toolbar"));
    return bars;
}

// ---- Tool bars --------------------------------------------------------------------------------------------

void WUI_LayoutManagerMacImpl::BuildMainCarbonToolBar()
{
    delete m_mainToolBar;
    m_mainToolBar = nullptr;
    if (!m_mainWindow)
        return;
    QByteArray const name = QStringLiteral("%1 carbon toolbar").arg(QStringLiteral("MainWindow")).toLatin1();
    m_mainToolBar = new UI_CarbonToolBar(this, name.constData());
    RM_GuiResource::RM_LoadToolBars(m_mainToolBar, UT_String("default_tool_bar.xml"), m_actions);
    m_mainToolBar->AddToWindow(m_mainWindow);
    m_mainToolBar->ResetQWindow(m_mainWindow);
}

void WUI_LayoutManagerMacImpl::LoadToolBars()
{
    if (!m_mainWindow)
        return;
    if (CarbonToolBars())
    {
        if (GuiSwitch(GUT_ConfigGUI::DrawingToolBar) && !m_floatingDrawingToolBar)
            m_floatingDrawingToolBar = RM_GuiResource::RM_LoadFloatingToolBar(
                m_mainWindow, m_actions, UT_String("drawing_tool_bar.xml"));
        if (GuiSwitch(GUT_ConfigGUI::SceneToolBar) && !m_floatingSceneToolBar)
            m_floatingSceneToolBar = RM_GuiResource::RM_LoadFloatingToolBar(m_mainWindow, m_actions,
                                                                            UT_String("scene_tool_bar.xml"));
        if (GuiSwitch(GUT_ConfigGUI::BoneToolBar) && !m_floatingBoneToolBar)
            m_floatingBoneToolBar = RM_GuiResource::RM_LoadFloatingToolBar(m_mainWindow, m_actions,
                                                                           UT_String("bone_tool_bar.xml"));
        if (IsDockingMode())
            BuildMainCarbonToolBar();
        return;
    }
    if (GuiSwitch(GUT_ConfigGUI::DrawingToolBar) && !m_drawingToolBar)
        m_drawingToolBar = RM_GuiResource::RM_LoadNotFloatingToolBar(m_mainWindow, m_actions,
                                                                     UT_String("drawing_tool_bar.xml"));
    if (GuiSwitch(GUT_ConfigGUI::SceneToolBar) && !m_sceneToolBar)
        m_sceneToolBar = RM_GuiResource::RM_LoadNotFloatingToolBar(m_mainWindow, m_actions,
                                                                   UT_String("scene_tool_bar.xml"));
}

void WUI_LayoutManagerMacImpl::DeleteToolBars()
{
    for (QPointer<QToolBar>* bar : {&m_drawingToolBar, &m_sceneToolBar})
    {
        if (*bar && m_mainWindow)
            m_mainWindow->removeToolBar(*bar);
        delete bar->data();
        *bar = nullptr;
    }
    if (m_mainToolBar)
    {
        m_mainToolBar->SaveState();
        delete m_mainToolBar;
        m_mainToolBar = nullptr;
    }
    if (m_mainWindow)
        for (GUT_ToolBar* const bar : m_mainWindow->findChildren<GUT_ToolBar*>(Qt::FindDirectChildrenOnly))
        {
            m_mainWindow->removeToolBar(bar);
            delete bar;
        }
    delete m_floatingDrawingToolBar;
    delete m_floatingSceneToolBar;
    delete m_floatingBoneToolBar;
    m_floatingDrawingToolBar = nullptr;
    m_floatingSceneToolBar = nullptr;
    m_floatingBoneToolBar = nullptr;
    m_floatingBarsHidden.clear();
    m_modalBarsHidden.clear();
}

// ---- Main window ------------------------------------------------------------------------------------------

void WUI_LayoutManagerMacImpl::SaveMainWindowState()
{
    if (!m_mainWindow)
        return;
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_5);
    stream << qint32(m_mainWindow->windowState().toInt()) << m_mainWindow->geometry();
    UserSettings::PL_WriteUserBinarySetting(UserSettings::kUserScope, UT_String(kUserPositionSection),
                                            UT_String(kMainWindowPosKey),
                                            std::string(bytes.constData(), bytes.size()));
}

void WUI_LayoutManagerMacImpl::RestoreMainWindowState()
{
    if (!m_mainWindow)
        return;
    // Linux has no global menu bar: the main window carries the menus and stays shown in floating layouts
    // too, so it is not hidden here.
    QByteArray bytes = ReadMainWindowPos();
    if (!bytes.isEmpty())
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QDataStream stream(&buffer);
        stream.setVersion(QDataStream::Qt_4_5);
        qint32 state = 0;
        QRect geometry;
        stream >> state >> geometry;
        if (stream.status() == QDataStream::Ok && geometry.isValid())
        {
            m_mainWindow->setWindowState(Qt::WindowStates::fromInt(state) &
                                         (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
            m_mainWindow->setGeometry(geometry);
            return;
        }
    }
    UI_WindowState::WindowInfo_t info;
    info.windowID = WUI_Window::GetMainWindowID();
    WUI_Layout::DefaultLayout(m_currentLayout.GetLayoutMode()).GetWindowInfo(info.windowID, info);
    // The main window keeps the menus on this platform: it is placed as the layout says but always shown.
    UI_WindowState::Get()->LoadState(info, m_mainWindow, 10, 10, 80, 80, UI_WindowState::kNormal,
                                     info.visibility == UI_WindowState::kHidden);
}

void WUI_LayoutManagerMacImpl::SetupAppForIdleState()
{
    if (!m_mainWindow)
        return;
    if (IsDockingMode())
        m_mainWindow->show();
    for (auto const& [id, window] : m_windows)
        if (window && IsCentralWidget(id))
        {
            m_mainWindow->takeCentralWidget();
            window->SetParent(nullptr);
        }
    if (IsDockingMode())
    {
        m_workspace = nullptr;
        auto* const placeholder = new QFrame(m_mainWindow);
        QWidget* const previous = m_mainWindow->takeCentralWidget();
        m_mainWindow->setCentralWidget(placeholder);
        bool registered = false;
        for (auto const& [id, window] : m_windows)
            if (window && window->window() == previous)
                registered = true;
        if (previous && !registered)
            previous->deleteLater();
    }
}

QWidget* WUI_LayoutManagerMacImpl::GetWindowParent(int id)
{
    return HasWindow(id) && IsDockingMode() ? m_mainWindow.data() : nullptr;
}

void WUI_LayoutManagerMacImpl::SetupAppForDockSystem()
{
    m_workspace = nullptr;
}

void WUI_LayoutManagerMacImpl::SetupAppForFloatingSystem()
{
    // Called for floating layouts only: floating windows are top-level windows here, never in a workspace.
    if (IsDockingMode())
        SetupWorkspace();
}

// ---- Floating bars ----------------------------------------------------------------------------------------

void WUI_LayoutManagerMacImpl::SaveOSSpeceficControlsState(WUI_Layout& layout)
{
    if (CarbonToolBars())
    {
        for (auto const& [bar, key] : FloatingBars())
        {
            int x = 0;
            int y = 0;
            bool visible = false;
            bar->GetState(x, y, visible);
            layout.SetFloatingBarState(key, x, y, visible);
        }
        return;
    }
    WUI_Layout const defaults = WUI_Layout::DefaultLayout(m_currentLayout.GetLayoutMode());
    for (QString const& key : {QStringLiteral("drawing_toolbar"), QStringLiteral("scene-operation_toolbar")})
    {
        int x = 0;
        int y = 0;
        bool visible = false;
        defaults.GetFloatingBarState(key, x, y, visible);
        layout.SetFloatingBarState(key, x, y, visible);
    }
}

void WUI_LayoutManagerMacImpl::RestoreOSSpeceficControlsState(WUI_Layout const& layout)
{
    if (!CarbonToolBars())
        return;
    for (auto const& [bar, key] : FloatingBars())
    {
        bool listed = false;
        for (WUI_Layout::FloatingBarState_t const& state : layout.FloatingBars())
            if (state.name == key)
            {
                bar->RestoreState(state.x, state.y, state.visible);
                listed = true;
                break;
            }
        (void)listed;
    }
    KeepPalettesBesideTheViews();
}

void WUI_LayoutManagerMacImpl::KeepPalettesBesideTheViews()
{
    if (!m_mainWindow)
        return;
    QScreen* const screen = m_mainWindow->screen();
    if (!screen)
        return;
    QRect const available = screen->availableGeometry();
    QRect const main = m_mainWindow->geometry() & available;
    if (main.isEmpty())
        return;
    // The palettes' column tops line up with the views, below the menus and tool bars.
    int top = main.top();
    if (QWidget* const central = m_mainWindow->centralWidget())
        top = std::max(top, m_mainWindow->mapToGlobal(central->geometry().topLeft()).y());
    constexpr int kGap = 6;
    // A window frame the window manager has not drawn yet still takes room: a title bar's height.
    constexpr int kUnknownTitleHeight = 24;

    struct Palette
    {
        QWidget* window;
        QRect frame;
    };
    std::vector<Palette> palettes;
    for (auto const& [bar, key] : FloatingBars())
        if (QWidget* const window = bar->GetWindow(); window && window->isVisible())
        {
            QRect frame = window->frameGeometry();
            if (frame.height() <= window->height())
                frame.setTop(frame.top() - kUnknownTitleHeight);
            palettes.push_back({window, frame});
        }
    if (palettes.empty())
        return;
    // Where a palette already stands inside the screen, beside the views and clear of the others, it stays.
    QRect const views =
        m_mainWindow->centralWidget()
            ? QRect(m_mainWindow->mapToGlobal(m_mainWindow->centralWidget()->geometry().topLeft()),
                    m_mainWindow->centralWidget()->size())
            : main;
    bool allWell = true;
    for (std::size_t i = 0; i < palettes.size() && allWell; ++i)
    {
        allWell = available.contains(palettes[i].frame) && !palettes[i].frame.intersects(views);
        for (std::size_t j = 0; j < i && allWell; ++j)
            allWell = !palettes[i].frame.intersects(palettes[j].frame);
    }
    if (allWell)
        return;

    // Columns from the top down, the first column nearest the main window: to its left when the screen has
    // room there, else inside its left edge.
    auto const layOut = [&](bool outside, int firstLeft, int direction)
    {
        std::vector<QPoint> origins;
        int columnLeft = firstLeft;
        int y = top + kGap;
        int columnWidth = 0;
        for (Palette const& palette : palettes)
        {
            QSize const size = palette.frame.size();
            if (y + size.height() > available.bottom() + 1 && y > top + kGap)
            {
                columnLeft += direction * (columnWidth + kGap);
                y = top + kGap;
                columnWidth = 0;
            }
            int const left = direction < 0 ? columnLeft - size.width() : columnLeft;
            origins.emplace_back(left, y);
            y += size.height() + kGap;
            columnWidth = std::max(columnWidth, size.width());
        }
        (void)outside;
        return origins;
    };
    std::vector<QPoint> origins = layOut(true, main.left() - kGap, -1);
    bool const fitsOutside = std::all_of(
        origins.begin(), origins.end(), [&](QPoint const& origin) { return origin.x() >= available.left(); });
    if (!fitsOutside)
        origins = layOut(false, main.left() + kGap, 1);
    for (std::size_t i = 0; i < palettes.size(); ++i)
        // A top-level window's position is its frame's.
        palettes[i].window->move(origins[i]);
}

void WUI_LayoutManagerMacImpl::ShowFloatingTools(bool show, std::list<QWidget*>& tools,
                                                 std::list<UI_CarbonFloatingToolBar*>& bars)
{
    if (show)
    {
        for (QWidget* const tool : tools)
            tool->setVisible(true);
        tools.clear();
        for (UI_CarbonFloatingToolBar* const bar : bars)
        {
            bool exists = false;
            for (auto const& [own, key] : FloatingBars())
                exists = exists || own == bar;
            if (exists && !bar->IsVisible())
                bar->OnShowToolBar();
        }
        bars.clear();
        return;
    }
    tools.clear();
    bars.clear();
    if (m_fullScreen)
    {
        for (auto const& [bar, key] : FloatingBars())
            if (bar->IsVisible())
            {
                bars.push_back(bar);
                bar->OnShowToolBar();
            }
        if (m_mainWindow)
            for (GUT_ToolBar* const bar :
                 m_mainWindow->findChildren<GUT_ToolBar*>(Qt::FindDirectChildrenOnly))
                if (bar->isVisible())
                {
                    tools.push_back(bar);
                    bar->hide();
                }
    }
    bool const docking = IsDockingMode();
    for (auto const& [id, window] : m_windows)
    {
        QWidget* const outer = window ? window->window() : nullptr;
        if (!outer || !outer->isVisible())
            continue;
        bool const candidate =
            (docking && !IsCentralWidget(id)) || (!docking && WUI_Window::DoesWindowIsOver(id));
        if (!candidate)
            continue;
        if (!m_fullScreen && docking)
        {
            // Docked panels stay: only a panel dragged out into a window of its own gives way.
            auto* const dock = qobject_cast<GUT_DockWidget*>(outer);
            if (!dock || !dock->isFloating())
                continue;
        }
        tools.push_back(outer);
        window->Hide();
    }
}

void WUI_LayoutManagerMacImpl::OnShowFloatingTools()
{
    if (!IsDocumentOpen())
        return;
    if (!m_toolsHidden)
    {
        ShowFloatingTools(false, m_floatingToolsHidden, m_floatingBarsHidden);
        m_toolsHidden = true;
    }
    else
    {
        ShowFloatingTools(true, m_floatingToolsHidden, m_floatingBarsHidden);
        m_toolsHidden = false;
    }
}

void WUI_LayoutManagerMacImpl::EnterModalMode(bool enter)
{
    if (!IsDocumentOpen())
        return;
    if (!m_mustRestore && !enter)
        return;
    if (m_mustRestore)
        ShowFloatingTools(true, m_modalToolsHidden, m_modalBarsHidden);
    m_mustRestore = enter;
    if (enter)
        ShowFloatingTools(false, m_modalToolsHidden, m_modalBarsHidden);
}

// ---- Full screen ------------------------------------------------------------------------------------------

void WUI_LayoutManagerMacImpl::SetupFullScreen(bool on)
{
    if (on == m_fullScreen || !m_mainWindow)
        return;
    if (IsDockingMode())
    {
        if (!on)
        {
            m_fullScreen = false;
            m_mainWindow->setWindowState(m_lastWindowState);
            RestoreMainWindowState();
            if (CarbonToolBars())
                BuildMainCarbonToolBar();
            return;
        }
        if (CarbonToolBars() && m_mainToolBar)
        {
            m_mainToolBar->SaveState();
            delete m_mainToolBar;
            m_mainToolBar = nullptr;
        }
        m_lastWindowState = m_mainWindow->windowState();
        SaveMainWindowState();
        m_fullScreen = true;
        m_mainWindow->showFullScreen();
        return;
    }
    if (!on)
    {
        m_fullScreen = false;
        if (m_currentActiveWindow)
            m_currentActiveWindow->showNormal();
        for (UI_CarbonToolBar* const bar : UI_CarbonToolBar::s_carbonToolBarList)
            bar->ExitFullScreen();
        return;
    }
    QWidget* active = nullptr;
    if (m_workspace && m_workspace->activeSubWindow())
        active = m_workspace->activeSubWindow()->widget();
    else
        active = QApplication::activeWindow();
    m_currentActiveWindow = active;
    if (!active)
        return;
    m_fullScreen = true;
    for (UI_CarbonToolBar* const bar : UI_CarbonToolBar::s_carbonToolBarList)
        bar->EnterFullScreen();
    for (auto const& [id, window] : m_windows)
    {
        QWidget* const outer = window ? window->window() : nullptr;
        if (!outer)
            continue;
        if (outer == active || WUI_Window::DoesWindowIsOver(id))
            active->showFullScreen();
        else
            window->Hide();
    }
}

// ---- Window menu and the main tool bar's commands ---------------------------------------------------------

void WUI_LayoutManagerMacImpl::PopulateWindowMenu(QMenu* menu)
{
    if (!menu)
        return;
    menu->clear();
    AddRegistryAction(menu, m_actions, "windowMinimize");
    AddRegistryAction(menu, m_actions, "bringAllFront");
    menu->addSeparator();
    if (GuiSwitch(GUT_ConfigGUI::DefaultLayoutAlone))
        AddRegistryAction(menu, m_actions, "LoadDefaultLayout");
    else
        AddWorksapceSubMenu(menu);
    menu->addSeparator();
    AddShowHideWindowsActions(menu);
    if (CarbonToolBars() && (m_floatingDrawingToolBar || m_floatingSceneToolBar))
    {
        menu->addSeparator();
        struct Item
        {
            UI_CarbonFloatingToolBar* bar;
            char const* text;
            int id;
        };
        for (Item const& item :
             {Item{m_floatingDrawingToolBar, QT_TR_NOOP("&Drawing Tools"), kDrawingToolsItem},
              Item{m_floatingSceneToolBar, QT_TR_NOOP("&Sceneplanning Tools"), kSceneToolsItem},
              Item{m_floatingBoneToolBar, QT_TR_NOOP("&Bone Tools"), kBoneToolsItem}})
        {
            if (!item.bar)
                continue;
            QAction* const action = menu->addAction(tr(item.text));
            action->setEnabled(IsDocumentOpen());
            action->setCheckable(true);
            action->setChecked(item.bar->IsVisible());
            int const id = item.id;
            connect(action, &QAction::triggered, this, [this, id] { OnMenuWindowActivated(id); });
        }
    }
    menu->addSeparator();
    AddRegistryAction(menu, m_actions, "viewStatusBar");
    if (IsDockingMode())
    {
        menu->addSeparator();
        AddRegistryAction(menu, m_actions, "toggleSideDockPriority");
    }
}

void WUI_LayoutManagerMacImpl::OnMenuWindowActivated(int id)
{
    UI_CarbonFloatingToolBar* bar = nullptr;
    if (id == kDrawingToolsItem)
        bar = m_floatingDrawingToolBar;
    else if (id == kSceneToolsItem)
        bar = m_floatingSceneToolBar;
    else if (id == kBoneToolsItem)
        bar = m_floatingBoneToolBar;
    if (bar)
        bar->OnShowToolBar();
}

QObject* WUI_LayoutManagerMacImpl::ActiveEditorWindow() const
{
    for (auto const& [id, window] : m_windows)
        if (window && window->window() && window->window()->isActiveWindow())
            return window->window();
    return nullptr;
}

void WUI_LayoutManagerMacImpl::OnShowHideToolbar()
{
    if (IsDockingMode())
    {
        if (CarbonToolBars() && m_mainToolBar)
            m_mainToolBar->OnShowHideToolbar();
        return;
    }
    if (QObject* const editor = ActiveEditorWindow();
        editor && GUT_NullTarget::RespondsToSlot(editor, SLOT(OnShowHideToolbar())))
        GUT_NullTarget::PerformSlot(editor, SLOT(OnShowHideToolbar()));
}

void WUI_LayoutManagerMacImpl::OnCustomizeMainToolbar()
{
    if (IsDockingMode())
    {
        if (CarbonToolBars() && m_mainToolBar)
            m_mainToolBar->OnCustomizeToolbar();
        return;
    }
    if (QObject* const editor = ActiveEditorWindow();
        editor && GUT_NullTarget::RespondsToSlot(editor, SLOT(OnCustomizeToolbar())))
        GUT_NullTarget::PerformSlot(editor, SLOT(OnCustomizeToolbar()));
}

void WUI_LayoutManagerMacImpl::OnUpdateShowHideToolbar(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    ui->SetEnabled(false);
    if (IsDockingMode())
    {
        if (CarbonToolBars() && m_mainToolBar)
            m_mainToolBar->OnUpdateShowHideToolbar(ui);
        return;
    }
    if (QObject* const editor = ActiveEditorWindow();
        editor && GUT_NullTarget::RespondsToSlot(editor, SLOT(OnUpdateShowHideToolbar(GUT_CmdUI*))))
        GUT_NullTarget::PerformSlotWithArg(editor, SLOT(OnUpdateShowHideToolbar(GUT_CmdUI*)),
                                           static_cast<void*>(ui));
}

void WUI_LayoutManagerMacImpl::OnUpdateCustomizeMainToolbar(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    ui->SetEnabled(false);
    if (IsDockingMode())
    {
        if (CarbonToolBars() && m_mainToolBar)
            m_mainToolBar->OnUpdateCustomizeToolbar(ui);
        return;
    }
    if (QObject* const editor = ActiveEditorWindow();
        editor && GUT_NullTarget::RespondsToSlot(editor, SLOT(OnUpdateCustomizeToolbar(GUT_CmdUI*))))
        GUT_NullTarget::PerformSlotWithArg(editor, SLOT(OnUpdateCustomizeToolbar(GUT_CmdUI*)),
                                           static_cast<void*>(ui));
}
