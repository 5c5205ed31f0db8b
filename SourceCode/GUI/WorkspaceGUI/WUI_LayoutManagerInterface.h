#pragma once
// The workspace manager: it owns the current layout and every known layout (the defaults, the preset file's
// and the user's), registers the workspace windows and places them for the current layout (central widget,
// dock widget or separate window), captures the workspace back into a layout, and stores the user's layouts
// in the preferences. The platform's own class fills in the main window, tool bars and full screen.
#include "GUT_DropDownButtonHandler.h"
#include "UT_String.h"
#include "WUI_Layout.h"
#include "WUI_Window.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QToolBar>
#include <list>
#include <map>

class GUT_CmdUI;
class UI_Accelerators;
class WUI_PanelTable;

class WUI_LayoutManagerInterface : public QObject, public GUT_DropDownButtonHandler
{
    Q_OBJECT
public:
    using WindowMap = std::map<int, WUI_Window*>;
    using LayoutList = std::list<WUI_Layout>;

    WUI_LayoutManagerInterface();
    ~WUI_LayoutManagerInterface() override;

    // Set-up at start: the main window, the full path of the preset file and the mode to start in (docking
    // or floating). Answers whether the current layout is valid.
    bool Init(QMainWindow* mainWindow, UT_String const& presetFile, WUI_Layout::LayoutMode_t mode);
    // The document closes: leave full screen, show the tools, store the user's layouts, suspend updates.
    void ClosingApplication();
    // The windows are about to go with the document: the current layout takes the arrangement they show (the
    // main window's docks, which panels are shown and their sizes, the splitters inside the panels), so that
    // the next document, in this run or the next, opens as the user left this one. The stored user layouts
    // change only through the Workspaces commands.
    void KeepActualArrangement();
    // The current layout as the user left it, read back at the next start; an invalid layout when none is
    // kept or its record is damaged.
    static WUI_Layout GetKeptArrangement();

    WUI_Layout const& currentLayout() const { return m_currentLayout; }
    bool IsDockingMode() const { return m_currentLayout.IsDockingMode(); }
    bool IsFullScreen() const { return m_fullScreen; }
    bool AreToolsHidden() const { return m_toolsHidden; }
    QMainWindow* GetMainWindow() const { return m_mainWindow.data(); }

    bool IsSystemLayout(int id) const;
    bool IsUserDefinedLayout(int id) const;
    bool DoesLayoutOverwriteSystemLayout(int id) const;
    int GetUniqueLayoutID() const;
    void BuildLayoutListForLayoutMode(WUI_Layout::LayoutMode_t mode);
    LayoutList const& DisplayList() const { return m_displayList; }
    LayoutList& SystemLayouts() { return m_systemLayouts; }
    LayoutList& UserLayouts() { return m_userLayouts; }
    WUI_Layout PerModeLayout(WUI_Layout::LayoutMode_t mode) const;

    // Storage. Damaged records are skipped; nothing is reported.
    static void LoadPresetLayoutFromFile(UT_String const& path, LayoutList& list);
    static bool SavePresetLayoutInFile(UT_String const& path, LayoutList const& list);
    static void LoadPresetLayoutFromPref(LayoutList& list);
    void SavePresetLayoutInPref(LayoutList const& list);
    static WUI_Layout GetLastFullScreenDockingLayout();

    // Registered windows, by id.
    void AddWindows(WUI_Window* window);
    void RemoveWindows(int id, bool destroy);
    bool HasWindow(int id) const { return m_windows.count(id) != 0; }
    WUI_Window* GetWindow(int id) const;
    // Stores a registered window under another key without placing it again (null removes the key): the
    // editor windows change identifiers when their environments move between them.
    void SetWindowEntry(int id, WUI_Window* window);
    WindowMap::const_iterator BeginWindow() const { return m_windows.begin(); }
    WindowMap::const_iterator EndWindow() const { return m_windows.end(); }
    bool IsCentralWidget(int id) const;
    // Widens and heightens a docked window to the share of the main window that the default layout gives it,
    // when it has less; nothing outside the docking layouts.
    void GiveDockRoom(int id);
    // Gives a docked window back the size it had across its dock area.
    void RestoreDockSize(int id, QSize size);
    bool IsInCurrentLayoutMode(int id) const;
    bool DoesWindowIsOver(int id) const;
    bool WindowIsActive(int id) const;

    // Applying layouts.
    void SetupWindow(int id);
    void SetupCentralWindow(int id);
    void SetupWorkspace();
    void SetCurrentLayout(WUI_Layout const& layout, bool apply);
    void UpdateLayout();
    void LoadWindowState(int id, WUI_Layout const& layout);
    void SaveWindowState(int id, WUI_Layout& layout);
    void SaveActualWindowsState(WUI_Layout& layout);

    // The platform's part.
    virtual UT_String LayoutFileName() const = 0;
    virtual void LoadToolBars() = 0;
    virtual void DeleteToolBars() = 0;
    void PopulateDropDownMenu(eDropDownType kind, QMenu* menu) override;
    void OnDropDownMenuActivated(eDropDownType kind, int id) override;
    virtual void SaveMainWindowState();
    virtual void RestoreMainWindowState();
    virtual void EnterModalMode(bool enter) = 0;
    virtual void SaveOSSpeceficControlsState(WUI_Layout& layout) = 0;
    virtual void RestoreOSSpeceficControlsState(WUI_Layout const& layout) = 0;
    virtual QWidget* GetWindowParent(int id) = 0;
    virtual void SetupAppForIdleState() = 0;
    virtual void SetupAppForDockSystem() = 0;
    virtual void SetupAppForFloatingSystem() = 0;
    virtual void SetupFullScreen(bool on) = 0;
    virtual void PopulateWindowMenu(QMenu* menu);
    virtual void OnMenuWindowActivated(int id);

    // Workspace commands: the user's own layouts made from, and saved from, the current arrangement.
    WUI_Layout CreateNewLayout(UT_String const& name);
    // Leaves or enters full screen when `on` differs from the current state.
    void SetFullScreen(bool on);
    void OnWorkspaceActivated(int id);
    // The Workspaces menu: presets (or the user's versions of them), the user's layouts, the commands.
    void PopulateWorkspace(QMenu* menu);
    // Adds the Workspaces submenu, filled each time it opens, to `parent`.
    void AddWorksapceSubMenu(QMenu* parent);
    // The show/hide actions of the registered windows, in the Window-menu order of the configuration; then,
    // after a separator, those of the panel table's windows that the order does not name, in table order.
    void AddShowHideWindowsActions(QMenu* menu);
    // The application's table of panels and editor windows (not owned); none by default.
    void SetPanelTable(WUI_PanelTable const* table) { m_panelTable = table; }
    WUI_PanelTable const* GetPanelTable() const { return m_panelTable; }
    // Names accepted for workspaces: letters, digits, underscore, blank and hyphen.
    static QString WorkspaceNamePattern();
    // The application's action registry, whose actions the menus show; none by default.
    virtual UI_Accelerators const* Actions() const { return nullptr; }

    // Where the main window's geometry is kept between runs.
    static char const* const kUserPositionSection;
    static char const* const kMainWindowPosKey;
    static char const* const kKeptArrangementKey;

signals:
    void windowActivated(WUI_Window::WindowID id);

public slots:
    void OnWindowActivated(QWidget* widget);
    virtual void OnShowFloatingTools() = 0;

    void OnNewLayout();
    void OnUpdateNewLayout(GUT_CmdUI* ui);
    void OnSaveCurrentLayout();
    void OnUpdateSaveCurrentLayout(GUT_CmdUI* ui);
    void OnRenameCurrentLayout();
    void OnUpdateRenameCurrentLayout(GUT_CmdUI* ui);
    void OnDeleteCurrentLayout();
    void OnUpdateDeleteCurrentLayout(GUT_CmdUI* ui);
    void OnRestoreCurrentLayout();
    void OnUpdateRestoreCurrentLayout(GUT_CmdUI* ui);
    void OnLoadDefaultLayout();
    virtual void OnShowFullScreen();
    virtual void OnUpdateShowFullScreen(GUT_CmdUI* ui);
    void OnToggleSideDockPriority();
    void OnUpdateToggleSideDockPriority(GUT_CmdUI* ui);
    void PopulateWorkspaceSubMenu();
    void OnWorkspaceSubMenuActivated(int id);
    void WorkspaceSubMenuDestroyed();

protected slots:
    void UpdateLayoutIndirect();
    void OnUpdateCurrentLayout();

protected:
    // The first user layout with this id, or null.
    WUI_Layout* FindUserLayout(int id);

    // Processes pending events of every kind for at most this long while windows settle.
    static constexpr int kSettleEventsMs = 5000;
    static bool IsDocumentOpen();

    QPointer<QMainWindow> m_mainWindow;
    QPointer<QMdiArea> m_workspace;
    QPointer<QToolBar> m_drawingToolBar;
    QPointer<QToolBar> m_sceneToolBar;
    bool m_fullScreen = false;
    bool m_toolsHidden = false;
    QPointer<QMenu> m_workspaceSubMenu;
    WindowMap m_windows;
    WUI_Layout m_currentLayout{-1};
    LayoutList m_displayList;
    LayoutList m_systemLayouts;
    LayoutList m_userLayouts;
    std::map<int, WUI_Layout> m_perModeLayouts;
    bool m_updatesSuspended = true;
    WUI_PanelTable const* m_panelTable = nullptr;
};
