#include "WUI_LayoutManagerInterface.h"

#include "GUT_ActionTarget.h"
#include "GUT_DockWidget.h"
#include "GUT_NullTarget.h"
#include "PR_Preferences.h"
#include "UI_WindowState.h"
#include "UserSettings.h"
#include "WorkspaceGUILogging.h"

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QDebug>
#include <QDockWidget>
#include <QFile>
#include <QFrame>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

char const* const WUI_LayoutManagerInterface::kUserPositionSection = "UserPosition/";
char const* const WUI_LayoutManagerInterface::kMainWindowPosKey = "mainWindowPos";
char const* const WUI_LayoutManagerInterface::kKeptArrangementKey = "currentLayout";

namespace
{
constexpr int kUserScope = UserSettings::kUserScope;
// The smallest record: a layout without name, windows, state or bars.
constexpr qint64 kMinLayoutRecordBytes = 41;

QByteArray ReadBinaryPreference(char const* key)
{
    std::string const bytes = UserSettings::PL_ReadUserBinarySetting(
        kUserScope, UT_String(WUI_LayoutManagerInterface::kUserPositionSection), UT_String(key),
        std::string());
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

void WriteBinaryPreference(char const* key, QByteArray const& bytes)
{
    UserSettings::PL_WriteUserBinarySetting(kUserScope,
                                            UT_String(WUI_LayoutManagerInterface::kUserPositionSection),
                                            UT_String(key), std::string(bytes.constData(), bytes.size()));
}

QString UserPositionKey(int index)
{
    return QStringLiteral("userposition%1").arg(index);
}

void SettleEvents(int milliseconds)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, milliseconds);
}

bool IsEditingLayouts()
{
    return PR_Preferences::GetInstance()->EditSystemLayoutMode();
}
} // namespace

WUI_LayoutManagerInterface::WUI_LayoutManagerInterface()
{
    setObjectName(QStringLiteral("ZVSLayoutManager"));
    GUT_ActionTargetList::RegisterTarget(this);
}

WUI_LayoutManagerInterface::~WUI_LayoutManagerInterface()
{
    GUT_ActionTargetList::UnregisterTarget(this);
    for (auto const& [id, window] : m_windows)
        if (window)
            window->SetLayoutManager(nullptr);
}

bool WUI_LayoutManagerInterface::IsDocumentOpen()
{
    return GUT_NullTarget::GetActiveDocument() != nullptr;
}

// ---- Set-up, collections and identifiers ----------------------------------------------------------------

bool WUI_LayoutManagerInterface::Init(QMainWindow* mainWindow, UT_String const& presetFile,
                                      WUI_Layout::LayoutMode_t mode)
{
    m_mainWindow = mainWindow;
    if (mainWindow)
    {
        mainWindow->setDockNestingEnabled(true);
        mainWindow->setDockOptions(mainWindow->dockOptions() | QMainWindow::VerticalTabs);
    }
    m_fullScreen = false;
    m_toolsHidden = false;

    m_perModeLayouts.clear();
    m_perModeLayouts.emplace(WUI_Layout::kFloating, WUI_Layout::DefaultFloatingLayout());
    m_perModeLayouts.emplace(WUI_Layout::kFullScreenFloating, WUI_Layout::DefaultFullScreenFloatingLayout());
    m_perModeLayouts.emplace(WUI_Layout::kDocking, WUI_Layout::DefaultDockingLayout());
    m_perModeLayouts.emplace(WUI_Layout::kFullScreenDocking, GetLastFullScreenDockingLayout());

    m_systemLayouts.clear();
    m_systemLayouts.push_back(WUI_Layout::DefaultFloatingLayout());
    m_systemLayouts.push_back(WUI_Layout::DefaultDockingLayout());
    LoadPresetLayoutFromFile(presetFile, m_systemLayouts);

    m_userLayouts.clear();
    LoadPresetLayoutFromPref(m_userLayouts);

    BuildLayoutListForLayoutMode(mode);

    int startID = PR_Preferences::GetInstance()->GetSartingLayoutID();
    if (startID == 0)
        startID = WUI_Layout::DefaultLayout(mode).GetID();
    bool const wantDocking = (mode & WUI_Layout::kDockingBit) != 0;
    bool const wantFloating = (mode & WUI_Layout::kFloating) != 0;
    WUI_Layout const* start = nullptr;
    for (WUI_Layout const& layout : m_displayList)
        if (layout.GetID() == startID &&
            ((wantDocking && layout.IsDockingMode()) || (wantFloating && !layout.IsDockingMode())))
        {
            start = &layout;
            break;
        }
    if (start && !IsEditingLayouts())
        m_currentLayout = *start;
    else
        m_currentLayout =
            wantDocking ? WUI_Layout::DefaultDockingLayout() : WUI_Layout::DefaultFloatingLayout();
    // The start layout as the user left it at the end of the last run, when that is the layout starting now.
    if (!IsEditingLayouts())
    {
        WUI_Layout const kept = GetKeptArrangement();
        if (kept.IsValid() && kept.GetID() == m_currentLayout.GetID() &&
            kept.GetLayoutMode() == m_currentLayout.GetLayoutMode())
            m_currentLayout = kept;
    }

    RestoreMainWindowState();
    SetupAppForIdleState();
    return m_currentLayout.IsValid();
}

WUI_Layout WUI_LayoutManagerInterface::PerModeLayout(WUI_Layout::LayoutMode_t mode) const
{
    auto const found = m_perModeLayouts.find(mode);
    return found == m_perModeLayouts.end() ? WUI_Layout(-1) : found->second;
}

void WUI_LayoutManagerInterface::ClosingApplication()
{
    if (m_fullScreen)
    {
        SetupFullScreen(false);
        int const mode = m_currentLayout.GetLayoutMode();
        WUI_Layout restored = PerModeLayout(static_cast<WUI_Layout::LayoutMode_t>(mode));
        restored.SetLayoutMode(
            static_cast<WUI_Layout::LayoutMode_t>(restored.GetLayoutMode() & ~WUI_Layout::kFullScreenBit));
        m_currentLayout = restored;
        SettleEvents(kSettleEventsMs);
    }
    if (m_toolsHidden)
    {
        OnShowFloatingTools();
        SettleEvents(kSettleEventsMs);
    }
    // Saving the workspace automatically at close is not part of this product.
    SetupAppForIdleState();
    SavePresetLayoutInPref(m_userLayouts);
    m_updatesSuspended = true;
}

void WUI_LayoutManagerInterface::KeepActualArrangement()
{
    // Nothing is shown to keep before a layout was applied; a full-screen arrangement is not the one the
    // next document opens in.
    if (m_updatesSuspended || !m_currentLayout.IsValid() || m_fullScreen)
        return;
    if (m_toolsHidden)
    {
        OnShowFloatingTools();
        SettleEvents(kSettleEventsMs);
    }
    SaveActualWindowsState(m_currentLayout);
}

WUI_Layout WUI_LayoutManagerInterface::GetKeptArrangement()
{
    QByteArray const bytes = ReadBinaryPreference(kKeptArrangementKey);
    return bytes.isEmpty() ? WUI_Layout(-1) : WUI_Layout::FromBytes(bytes);
}

bool WUI_LayoutManagerInterface::IsSystemLayout(int id) const
{
    for (WUI_Layout const& layout : m_systemLayouts)
        if (layout.GetID() == id)
            return true;
    return false;
}

bool WUI_LayoutManagerInterface::IsUserDefinedLayout(int id) const
{
    if (IsSystemLayout(id))
        return false;
    for (WUI_Layout const& layout : m_userLayouts)
        if (layout.GetID() == id)
            return true;
    return false;
}

bool WUI_LayoutManagerInterface::DoesLayoutOverwriteSystemLayout(int id) const
{
    if (!IsUserDefinedLayout(id))
        return false;
    for (WUI_Layout const& layout : m_userLayouts)
        if (layout.GetID() == id)
            return layout.GetOverWritedLayout() > 0;
    return false;
}

int WUI_LayoutManagerInterface::GetUniqueLayoutID() const
{
    // Ids 1 to 4 belong to the defaults.
    int id = 5;
    auto const used = [this](int candidate)
    {
        for (LayoutList const* list : {&m_systemLayouts, &m_userLayouts})
            for (WUI_Layout const& layout : *list)
                if (layout.GetID() == candidate)
                    return true;
        return false;
    };
    while (used(id))
        ++id;
    return id;
}

void WUI_LayoutManagerInterface::BuildLayoutListForLayoutMode(WUI_Layout::LayoutMode_t mode)
{
    bool const docking = (mode & WUI_Layout::kDockingBit) != 0;
    m_displayList.clear();
    for (WUI_Layout const& system : m_systemLayouts)
    {
        if (system.IsDockingMode() != docking)
            continue;
        WUI_Layout const* shown = &system;
        for (WUI_Layout const& user : m_userLayouts)
            if (user.IsDockingMode() == docking && user.GetOverWritedLayout() == system.GetID())
            {
                shown = &user;
                break;
            }
        m_displayList.push_back(*shown);
    }
    for (WUI_Layout const& user : m_userLayouts)
        if (user.IsDockingMode() == docking && !DoesLayoutOverwriteSystemLayout(user.GetID()))
            m_displayList.push_back(user);
}

// ---- Storage ----------------------------------------------------------------------------------------------

void WUI_LayoutManagerInterface::LoadPresetLayoutFromFile(UT_String const& path, LayoutList& list)
{
    QFile file(path.ToQString());
    if (path.empty() || !file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    QDataStream stream(&file);
    stream.setVersion(QDataStream::Qt_4_5);
    qint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok || count <= 0 ||
        count > file.bytesAvailable() / kMinLayoutRecordBytes)
        return;
    for (qint32 i = 0; i < count; ++i)
    {
        WUI_Layout layout(-1);
        stream >> layout;
        // Past a damaged record the rest of the file cannot be placed.
        if (stream.status() != QDataStream::Ok)
            break;
        if (layout.IsValid())
            list.push_back(layout);
    }
}

bool WUI_LayoutManagerInterface::SavePresetLayoutInFile(UT_String const& path, LayoutList const& list)
{
    QFile file(path.ToQString());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QDataStream stream(&file);
    stream.setVersion(QDataStream::Qt_4_5);
    stream << qint32(list.size());
    for (WUI_Layout const& layout : list)
    {
        QByteArray const record = layout.ToBytes();
        qCDebug(lcWorkspaceGUI).noquote()
            << "Stream (in char) of layout " + layout.Name() + " --> " +
                   ToHex(std::string(record.constData(), record.size())).ToQString();
        QByteArray const state = layout.GetMainWindowState();
        qCDebug(lcWorkspaceGUI).noquote()
            << "Stream of the mainwindow state of " + layout.Name() + " --> " +
                   ToHex(std::string(state.constData(), state.size())).ToQString();
        stream << layout;
    }
    file.close();
    return stream.status() == QDataStream::Ok && file.error() == QFileDevice::NoError;
}

void WUI_LayoutManagerInterface::LoadPresetLayoutFromPref(LayoutList& list)
{
    int const count = UserSettings::PL_ReadUserSetting(kUserScope, UT_String(kUserPositionSection),
                                                       UT_String("layoutCount"), 0);
    for (int i = 0; i < count; ++i)
    {
        QByteArray const bytes = ReadBinaryPreference(UserPositionKey(i).toLatin1().constData());
        if (bytes.isEmpty())
            break;
        WUI_Layout const layout = WUI_Layout::FromBytes(bytes);
        if (layout.IsValid())
            list.push_back(layout);
    }
}

WUI_Layout WUI_LayoutManagerInterface::GetLastFullScreenDockingLayout()
{
    QByteArray const bytes = ReadBinaryPreference("fullScreenDock");
    if (bytes.isEmpty())
        return WUI_Layout::DefaultFullScreenDockingLayout();
    return WUI_Layout::FromBytes(bytes);
}

void WUI_LayoutManagerInterface::SavePresetLayoutInPref(LayoutList const& list)
{
    UserSettings::BeginBatch();
    UserSettings::PL_WriteUserSetting(kUserScope, UT_String(kUserPositionSection), UT_String("layoutCount"),
                                      static_cast<int>(list.size()));
    PR_Preferences::GetInstance()->SetSartingLayoutID(m_currentLayout.GetID());
    int index = 0;
    for (WUI_Layout const& layout : list)
        WriteBinaryPreference(UserPositionKey(index++).toLatin1().constData(), layout.ToBytes());
    WriteBinaryPreference("fullScreenDock", PerModeLayout(WUI_Layout::kFullScreenDocking).ToBytes());
    // Layouts being edited as presets start from the defaults again; the user's own arrangement is kept.
    if (!IsEditingLayouts() && m_currentLayout.IsValid() && !m_currentLayout.IsFullScreenMode())
        WriteBinaryPreference(kKeptArrangementKey, m_currentLayout.ToBytes());
    UserSettings::EndBatch();
    // While the presets are edited, the layouts made are exported as a preset file (into the working folder)
    // to be placed among the resources.
    if (IsEditingLayouts())
        SavePresetLayoutInFile(LayoutFileName(), list);
}

// ---- Windows ----------------------------------------------------------------------------------------------

WUI_Window* WUI_LayoutManagerInterface::GetWindow(int id) const
{
    auto const found = m_windows.find(id);
    return found == m_windows.end() ? nullptr : found->second;
}

void WUI_LayoutManagerInterface::AddWindows(WUI_Window* window)
{
    if (!window || HasWindow(window->windowId()))
        return;
    int const id = window->windowId();
    m_windows[id] = window;
    window->SetLayoutManager(this);
    SetupWindow(id);
    window->Hide();
}

void WUI_LayoutManagerInterface::SetWindowEntry(int id, WUI_Window* window)
{
    if (window)
        m_windows[id] = window;
    else
        m_windows.erase(id);
}

void WUI_LayoutManagerInterface::RemoveWindows(int id, bool destroy)
{
    WUI_Window* const window = GetWindow(id);
    if (!HasWindow(id))
        return;
    m_windows.erase(id);
    if (!window)
        return;
    window->SetLayoutManager(nullptr);
    if (IsDockingMode() && m_mainWindow)
        if (auto* const dock = qobject_cast<QDockWidget*>(window->window()))
            if (qobject_cast<QMainWindow*>(dock->parentWidget()))
                qobject_cast<QMainWindow*>(dock->parentWidget())->removeDockWidget(dock);
    if (destroy)
        delete window;
}

bool WUI_LayoutManagerInterface::IsCentralWidget(int id) const
{
    WUI_Window const* const window = GetWindow(id);
    return window && m_mainWindow && window->window() && m_mainWindow->centralWidget() == window->window();
}

bool WUI_LayoutManagerInterface::IsInCurrentLayoutMode(int id) const
{
    // Only a docking layout lets a registered window keep its set-up.
    return HasWindow(id) && m_currentLayout.IsDockingMode();
}

bool WUI_LayoutManagerInterface::DoesWindowIsOver(int id) const
{
    return WUI_Window::DoesWindowIsOver(id);
}

bool WUI_LayoutManagerInterface::WindowIsActive(int id) const
{
    WUI_Window const* const window = GetWindow(id);
    if (!window || !window->window())
        return false;
    if (!m_workspace)
        return window->window()->isActiveWindow();
    if (IsDockingMode())
        return false;
    QMdiSubWindow const* const active = m_workspace->activeSubWindow();
    return active && active->widget() == window->window();
}

void WUI_LayoutManagerInterface::OnWindowActivated(QWidget* widget)
{
    for (auto const& [id, window] : m_windows)
        if (window && widget && window->window() == widget)
            emit windowActivated(id);
}

// ---- Applying layouts -------------------------------------------------------------------------------------

void WUI_LayoutManagerInterface::SetupWindow(int id)
{
    WUI_Window* const window = GetWindow(id);
    if (!window)
        return;
    bool const central = IsCentralWidget(id);
    if (!central && window->windowMode() == WUI_Window::kDocked && window->window())
    {
        if (m_mainWindow)
            if (auto* const dock = qobject_cast<QDockWidget*>(window->window()))
                m_mainWindow->removeDockWidget(dock);
    }
    else if (central)
    {
        // The main window would delete its central widget when another replaces it.
        if (m_mainWindow)
            m_mainWindow->takeCentralWidget();
        window->SetParent(nullptr);
    }
    window->SetParent(GetWindowParent(id));

    if (m_currentLayout.IsDockingMode())
    {
        if (id == m_currentLayout.centralWindow())
        {
            window->SetWindowMode(WUI_Window::kPlain);
            return;
        }
        window->SetWindowMode(WUI_Window::kDocked);
        auto* const dock = qobject_cast<GUT_DockWidget*>(window->window());
        if (!dock)
            return;
        QSize const sizeHint = WUI_Window::GetWindowSizeHint(id);
        QSize const minimumSizeHint = WUI_Window::GetWindowMinSizeHint(id);
        dock->setSizeHint(sizeHint);
        dock->SetLastFloatingSize(sizeHint);
        dock->setMinimumSizeHint(minimumSizeHint);
        dock->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        if (QWidget* const inner = window->internalWidget())
        {
            inner->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
            inner->setMinimumSize(minimumSizeHint.expandedTo(QSize(0, 0)));
        }
        if (m_mainWindow)
            m_mainWindow->addDockWidget(static_cast<Qt::DockWidgetArea>(WUI_Window::GetDockWidgetArea(id)),
                                        dock);
        return;
    }

    window->SetWindowMode(WUI_Window::kSeparate);
    if (WUI_Window::DoesWindowIsOver(id))
    {
        if (QWidget* const outer = window->window())
        {
            outer->setWindowFlags(Qt::Tool);
            outer->setFocusPolicy(Qt::ClickFocus);
        }
    }
    else if (m_workspace && window->window())
        m_workspace->addSubWindow(window->window());
}

void WUI_LayoutManagerInterface::GiveDockRoom(int id)
{
    WUI_Window* const window = GetWindow(id);
    auto* const dock = window ? qobject_cast<QDockWidget*>(window->window()) : nullptr;
    if (!dock || !m_mainWindow || !IsDockingMode() || dock->isFloating() || IsCentralWidget(id))
        return;
    UI_WindowState::WindowInfo_t defaults;
    defaults.windowID = id;
    WUI_Layout layout = WUI_Layout::DefaultLayout(m_currentLayout.GetLayoutMode());
    if (!layout.GetWindowInfo(id, defaults) || !defaults.relative)
        return;
    // The default rectangles are percentages of the main window.
    QSize const main = m_mainWindow->size();
    int const width = main.width() * defaults.rect.width() / 100;
    int const height = main.height() * defaults.rect.height() / 100;
    Qt::DockWidgetArea const area = m_mainWindow->dockWidgetArea(dock);
    bool const side = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
    // Across its area a dock gets the room the default layout gives that area: the widest rectangle of the
    // windows it shows there. A window the layout keeps hidden has a rectangle for where it would float (the
    // library's spans most of the window's width), not for the area it is docked in.
    int acrossPercent = -1;
    for (auto const& [otherId, other] : m_windows)
    {
        auto* const otherDock = other ? qobject_cast<QDockWidget*>(other->window()) : nullptr;
        UI_WindowState::WindowInfo_t info;
        info.windowID = otherId;
        if (!otherDock || otherDock->isFloating() || m_mainWindow->dockWidgetArea(otherDock) != area ||
            !layout.GetWindowInfo(otherId, info) || !info.relative ||
            info.visibility == UI_WindowState::kHidden)
            continue;
        acrossPercent = std::max(acrossPercent, side ? info.rect.width() : info.rect.height());
    }
    int const ownAcross = side ? width : height;
    int const areaAcross =
        acrossPercent < 0 ? ownAcross : (side ? main.width() : main.height()) * acrossPercent / 100;
    // Across its area the dock may take at most half the main window, so that the central window keeps room.
    int const across = std::min(areaAcross, (side ? main.width() : main.height()) / 2);
    int const along = side ? height : width;
    if ((side ? dock->width() : dock->height()) < across)
        m_mainWindow->resizeDocks({dock}, {across}, side ? Qt::Horizontal : Qt::Vertical);
    if ((side ? dock->height() : dock->width()) < along)
        m_mainWindow->resizeDocks({dock}, {along}, side ? Qt::Vertical : Qt::Horizontal);
}

void WUI_LayoutManagerInterface::RestoreDockSize(int id, QSize size)
{
    WUI_Window* const window = GetWindow(id);
    auto* const dock = window ? qobject_cast<QDockWidget*>(window->window()) : nullptr;
    if (!dock || !m_mainWindow || !IsDockingMode() || dock->isFloating() || IsCentralWidget(id) ||
        !size.isValid())
        return;
    Qt::DockWidgetArea const area = m_mainWindow->dockWidgetArea(dock);
    bool const side = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
    m_mainWindow->resizeDocks({dock}, {side ? size.width() : size.height()},
                              side ? Qt::Horizontal : Qt::Vertical);
}

void WUI_LayoutManagerInterface::SetupCentralWindow(int id)
{
    WUI_Window* const window = GetWindow(id);
    if (!window || IsCentralWidget(id) || !m_mainWindow)
        return;
    if (window->windowMode() == WUI_Window::kDocked && window->window())
        if (auto* const dock = qobject_cast<QDockWidget*>(window->window()))
            m_mainWindow->removeDockWidget(dock);
    window->SetWindowMode(WUI_Window::kPlain);
    if (QWidget* const outer = window->window())
    {
        // A placeholder central widget goes; a registered window's never does.
        QWidget* const previous = m_mainWindow->takeCentralWidget();
        bool registered = false;
        for (auto const& [otherId, other] : m_windows)
            if (other && other->window() == previous)
                registered = true;
        if (previous && !registered)
            previous->deleteLater();
        else if (previous)
            previous->setParent(nullptr);
        m_mainWindow->setCentralWidget(outer);
    }
    window->Show();
}

void WUI_LayoutManagerInterface::SetupWorkspace()
{
    if (m_workspace || !m_mainWindow)
        return;
    auto* const box = new QFrame(m_mainWindow);
    box->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* const layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* const workspace = new QMdiArea(box);
    workspace->setObjectName(QStringLiteral("workspace"));
    workspace->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    workspace->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(workspace);
    m_workspace = workspace;
    m_mainWindow->setCentralWidget(box);
    connect(workspace, &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow* sub) { OnWindowActivated(sub ? sub->widget() : nullptr); });
}

void WUI_LayoutManagerInterface::SetCurrentLayout(WUI_Layout const& layout, bool apply)
{
    if (!layout.IsValid())
        return;
    if (m_toolsHidden)
        OnShowFloatingTools();
    if (layout.GetLayoutMode() != m_currentLayout.GetLayoutMode())
    {
        // What the user left in a mode is what switching back to it brings.
        SaveActualWindowsState(m_currentLayout);
        m_perModeLayouts[m_currentLayout.GetLayoutMode()] = m_currentLayout;
    }
    m_currentLayout = layout;
    if (apply)
    {
        m_updatesSuspended = false;
        OnUpdateCurrentLayout();
    }
}

void WUI_LayoutManagerInterface::UpdateLayout()
{
    m_updatesSuspended = false;
    OnUpdateCurrentLayout();
}

void WUI_LayoutManagerInterface::UpdateLayoutIndirect()
{
    SettleEvents(kSettleEventsMs);
    QTimer::singleShot(5, this, &WUI_LayoutManagerInterface::OnUpdateCurrentLayout);
}

void WUI_LayoutManagerInterface::OnUpdateCurrentLayout()
{
    WUI_Layout const layout = m_currentLayout;
    if (m_updatesSuspended || !layout.IsValid())
        return;
    if (m_mainWindow && m_mainWindow->centralWidget())
        for (auto const& [id, window] : m_windows)
            if (window && IsCentralWidget(id) && id != layout.centralWindow())
            {
                m_mainWindow->takeCentralWidget();
                window->SetParent(nullptr);
                SetupWindow(id);
                window->Hide();
            }
    if (layout.IsDockingMode())
        SetupAppForDockSystem();
    else
        SetupAppForFloatingSystem();
    for (auto const& [id, window] : m_windows)
        if (!IsInCurrentLayoutMode(id))
            SetupWindow(id);
    if (layout.IsDockingMode())
        SetupCentralWindow(layout.centralWindow());
    SetupFullScreen(layout.IsFullScreenMode());
    if (m_mainWindow && !layout.GetMainWindowState().isEmpty())
        m_mainWindow->restoreState(layout.GetMainWindowState(), 0);
    for (auto const& [id, window] : m_windows)
        LoadWindowState(id, layout);
    RestoreOSSpeceficControlsState(layout);
}

void WUI_LayoutManagerInterface::LoadWindowState(int id, WUI_Layout const& layout)
{
    WUI_Window* const window = GetWindow(id);
    if (!layout.IsValid() || !window)
        return;
    UI_WindowState::WindowInfo_t defaults;
    defaults.windowID = id;
    WUI_Layout::DefaultLayout(layout.GetLayoutMode()).GetWindowInfo(id, defaults);
    UI_WindowState::WindowInfo_t info = defaults;
    WUI_Layout copy(layout);
    copy.GetWindowInfo(id, info);

    QWidget* const outer = window->window();
    UI_WindowState* const state = UI_WindowState::Get();
    bool const splitters = WUI_Window::WindowHasSplitter(id);
    int const dx = defaults.rect.left();
    int const dy = defaults.rect.top();
    int const dw = defaults.rect.width();
    int const dh = defaults.rect.height();
    auto const given = static_cast<UI_WindowState::Visibility_t>(defaults.visibility);
    if (layout.IsDockingMode())
    {
        // Docked windows take place, size and visibility from the main window's state.
        if (splitters)
            state->LoadSplitterSizes(info, outer, defaults.splitterSizes, false);
        return;
    }
    if (splitters)
    {
        state->LoadGeometry(info, outer, dx, dy, dw, dh, false);
        state->LoadSplitterSizes(info, outer, defaults.splitterSizes, false);
        state->LoadVisibility(info, outer, given, false);
        return;
    }
    state->LoadState(info, outer, dx, dy, dw, dh, given, false);
}

void WUI_LayoutManagerInterface::SaveWindowState(int id, WUI_Layout& layout)
{
    WUI_Window* const window = GetWindow(id);
    if (!window)
        return;
    UI_WindowState::WindowInfo_t info;
    info.windowID = id;
    layout.GetWindowInfo(id, info);
    info.windowID = id;
    UI_WindowState* const state = UI_WindowState::Get();
    if (!layout.IsDockingMode())
    {
        // Layouts made while the presets are edited keep percentages; the user's keep pixels.
        state->SaveState(info, window->window(), IsEditingLayouts());
        if (WUI_Window::WindowHasSplitter(id))
            state->SaveSplitterSizes(info, window->window());
    }
    else
        state->SaveSplitterSizes(info, window->window());
    layout.SetWindowInfo(info);
}

void WUI_LayoutManagerInterface::SaveActualWindowsState(WUI_Layout& layout)
{
    if (&layout != &m_currentLayout)
        layout = m_currentLayout;
    if (m_mainWindow)
        layout.SetMainWindowState(m_mainWindow->saveState(0));
    for (auto const& [id, window] : m_windows)
    {
        if (IsCentralWidget(id))
            layout.setCentralWindow(id);
        SaveWindowState(id, layout);
    }
    SaveOSSpeceficControlsState(layout);
}

// ---- Main window and menus --------------------------------------------------------------------------------

void WUI_LayoutManagerInterface::SaveMainWindowState()
{
    if (!m_mainWindow)
        return;
    WriteBinaryPreference(kMainWindowPosKey, m_mainWindow->saveGeometry());
}

void WUI_LayoutManagerInterface::RestoreMainWindowState()
{
    if (!m_mainWindow)
        return;
    QByteArray const geometry = ReadBinaryPreference(kMainWindowPosKey);
    if (!geometry.isEmpty() && m_mainWindow->restoreGeometry(geometry))
        return;
    UI_WindowState::WindowInfo_t info;
    info.windowID = WUI_Window::GetMainWindowID();
    WUI_Layout::DefaultLayout(m_currentLayout.GetLayoutMode()).GetWindowInfo(info.windowID, info);
    UI_WindowState::Get()->LoadState(info, m_mainWindow, 10, 10, 80, 80, UI_WindowState::kNormal, false);
}

void WUI_LayoutManagerInterface::PopulateDropDownMenu(eDropDownType kind, QMenu* menu)
{
    if (kind == 0)
        PopulateWindowMenu(menu);
    else if (kind == 1)
        PopulateWorkspace(menu);
}

void WUI_LayoutManagerInterface::OnDropDownMenuActivated(eDropDownType kind, int id)
{
    if (kind == 0)
        OnMenuWindowActivated(id);
    else if (kind == 1)
        OnWorkspaceActivated(id);
}

void WUI_LayoutManagerInterface::PopulateWindowMenu(QMenu* menu)
{
    if (!menu)
        return;
    menu->clear();
    menu->addSeparator();
    AddWorksapceSubMenu(menu);
    menu->addSeparator();
    AddShowHideWindowsActions(menu);
}

void WUI_LayoutManagerInterface::OnMenuWindowActivated(int /*id*/) {}
