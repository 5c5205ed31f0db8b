#pragma once
// A workspace window around one panel: its id, internal name and title, the panel's widget, and how it is
// shown now (the main window's central widget, a separate window, or inside a dock widget). A fixed table
// gives each window id its size hints, dock area and the two flags the layout manager consults.
#include "UT_String.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <map>

class GUT_CmdUI;
class WUI_LayoutManagerInterface;

class WUI_Window : public QObject
{
    Q_OBJECT
public:
    using WindowID = int;
    enum WindowMode_t : int
    {
        kPlain = 0,    // the main window's central widget
        kSeparate = 1, // a top-level window of its own
        kDocked = 2    // inside a dock widget
    };
    enum WindowType_t : int
    {
        kStandard = 0,
        kDrawingView = 1
    };

    struct WindowDef
    {
        QSize sizeHint{-1, -1};
        QSize minimumSizeHint{-1, -1};
        int dockArea = 1; // Qt::DockWidgetArea: 1 left, 2 right, 4 top, 8 bottom
        bool hasSplitter = false;
        bool isOver = false;
    };

    WUI_Window(UT_String const& name, UT_String const& title, QWidget* widget, WindowType_t type,
               WindowID id);
    ~WUI_Window() override;

    static int GetMainWindowID() { return 0; }
    static std::map<int, WindowDef>& WindowsDef();
    static QSize GetWindowSizeHint(int id);
    static QSize GetWindowMinSizeHint(int id);
    static int GetDockWidgetArea(int id);
    static bool WindowHasSplitter(int id);
    static bool DoesWindowIsOver(int id);

    WindowID windowId() const { return m_id; }
    void SetWindowId(int id) { m_id = id; }
    WindowMode_t windowMode() const { return m_mode; }
    WindowType_t windowType() const { return m_type; }
    // The outer widget shown now: the panel itself or its dock widget; null until a mode is set.
    QWidget* window() const { return m_window.data(); }
    QWidget* internalWidget() const { return m_internalWidget.data(); }
    UT_String const& GetTitle() const { return m_title; }

    QWidget* GetParent() const;
    void SetParent(QWidget* parent);
    void SetInternalName(UT_String const& name);
    void SetWindowTitle(UT_String const& title);
    void SetWindowMode(WindowMode_t mode);
    void Show();
    // A docked window that is shown but lies behind another tab of its dock area.
    bool IsCoveredTab() const;
    void Hide();

    // The manager that placed the window, for the Window menu's state; set when it is registered.
    void SetLayoutManager(WUI_LayoutManagerInterface* manager) { m_manager = manager; }

public slots:
    void OnShowHide();
    void OnUpdateShowHide(GUT_CmdUI* ui);

protected:
    // Keeps the size a docked window had when it went out of sight.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DeleteWrapper();
    // A shown window comes to the front without changing its size: its dock's tab, its frame.
    void BringForward();

    QPointer<QWidget> m_parent;
    UT_String m_title;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_internalWidget;
    WindowMode_t m_mode = kPlain;
    WindowType_t m_type;
    WindowID m_id;
    // Cleared by the manager when it unregisters the window or goes.
    WUI_LayoutManagerInterface* m_manager = nullptr;
    // The docked window's size when it was last hidden; invalid until it has been shown and hidden.
    QSize m_lastDockedSize;
};
