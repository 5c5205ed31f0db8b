#include "WUI_Window.h"

#include "GUT_Action.h"
#include "GUT_ActionTarget.h"
#include "GUT_CmdUI.h"
#include "GUT_MainWindowDockWidget.h"
#include "WUI_LayoutManagerInterface.h"

#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QWidget>

std::map<int, WUI_Window::WindowDef>& WUI_Window::WindowsDef()
{
    static std::map<int, WindowDef> s_wndDef;
    if (s_wndDef.empty())
    {
        // id: size hint, minimum size hint, dock area, has splitter, is over.
        s_wndDef[2] = {{375, 375}, {50, 50}, 1, false, false};    // drawing view
        s_wndDef[3] = {{375, 375}, {50, 50}, 1, false, false};    // camera view
        s_wndDef[4] = {{375, 375}, {50, 50}, 1, false, false};    // top view
        s_wndDef[5] = {{375, 375}, {50, 50}, 1, false, false};    // side view
        s_wndDef[6] = {{550, 500}, {220, 220}, 8, true, false};   // exposure sheet
        s_wndDef[7] = {{550, 500}, {220, 220}, 8, true, false};   // library
        s_wndDef[8] = {{80, 300}, {80, 300}, 2, false, true};     // scene manager
        s_wndDef[9] = {{1000, 300}, {425, 100}, 8, false, false}; // function editor
        s_wndDef[10] = {{1000, 300}, {425, 100}, 8, true, false}; // timeline
        s_wndDef[11] = {{295, 600}, {295, 600}, 2, false, false}; // properties bar
        s_wndDef[12] = {{275, 230}, {250, 220}, 2, false, false}; // text
        s_wndDef[13] = {{270, 250}, {250, 240}, 2, false, false}; // cells
        s_wndDef[14] = {{275, 320}, {250, 300}, 2, false, false}; // pen
        s_wndDef[15] = {{175, 330}, {175, 300}, 2, false, false}; // colour palette
        s_wndDef[16] = {{295, 600}, {295, 600}, 2, false, true};  // property tabs window
    }
    return s_wndDef;
}

namespace
{
WUI_Window::WindowDef Definition(int id)
{
    auto const& table = WUI_Window::WindowsDef();
    auto const found = table.find(id);
    return found == table.end() ? WUI_Window::WindowDef() : found->second;
}
} // namespace

QSize WUI_Window::GetWindowSizeHint(int id)
{
    return Definition(id).sizeHint;
}

QSize WUI_Window::GetWindowMinSizeHint(int id)
{
    return Definition(id).minimumSizeHint;
}

int WUI_Window::GetDockWidgetArea(int id)
{
    return Definition(id).dockArea;
}

bool WUI_Window::WindowHasSplitter(int id)
{
    return Definition(id).hasSplitter;
}

bool WUI_Window::DoesWindowIsOver(int id)
{
    return Definition(id).isOver;
}

WUI_Window::WUI_Window(UT_String const& name, UT_String const& title, QWidget* widget, WindowType_t type,
                       WindowID id)
    : m_title(title), m_internalWidget(widget), m_type(type), m_id(id)
{
    setObjectName(name.ToQString());
    GUT_ActionTargetList::RegisterTarget(this);
    if (widget)
        widget->setWindowTitle(title.ToQString());
}

WUI_Window::~WUI_Window()
{
    GUT_ActionTargetList::UnregisterTarget(this);
    DeleteWrapper();
    // The panel belongs to whoever made it.
    m_internalWidget = nullptr;
}

void WUI_Window::DeleteWrapper()
{
    QWidget* const wrapper = m_window.data();
    if (!wrapper || wrapper == m_internalWidget.data())
        return;
    wrapper->setWindowFlags(Qt::WindowFlags());
    if (QWidget* const inner = m_internalWidget.data())
    {
        inner->setWindowFlags(Qt::WindowFlags());
        inner->setParent(nullptr);
    }
    m_window = nullptr;
    delete wrapper;
}

QWidget* WUI_Window::GetParent() const
{
    return m_window ? m_window->parentWidget() : nullptr;
}

void WUI_Window::SetParent(QWidget* parent)
{
    m_parent = parent;
    if (QWidget* const outer = m_window.data())
    {
        if (outer->parentWidget() == parent)
            return;
        // setParent drops the window flags; a separate window stays one.
        Qt::WindowFlags const flags = outer->windowFlags();
        outer->setParent(parent, flags);
    }
}

void WUI_Window::SetInternalName(UT_String const& name)
{
    setObjectName(name.ToQString());
    if (m_window)
        m_window->setObjectName(name.ToQString());
}

void WUI_Window::SetWindowTitle(UT_String const& title)
{
    m_title = title;
    if (m_window)
        m_window->setWindowTitle(title.ToQString());
}

void WUI_Window::SetWindowMode(WindowMode_t mode)
{
    DeleteWrapper();
    m_mode = mode;
    QWidget* const inner = m_internalWidget.data();
    if (!inner)
        return;
    if (mode == kDocked)
    {
        inner->setWindowFlags(Qt::WindowFlags());
        auto* const dock = new GUT_MainWindowDockWidget(UT_String(objectName()), m_title, m_parent.data(),
                                                        Qt::WindowFlags());
        m_window = dock;
        dock->installEventFilter(this);
        dock->setInterneWidget(inner);
        inner->setVisible(true);
        return;
    }
    m_window = inner;
    QWidget* const parent = mode == kSeparate ? nullptr : inner->parentWidget();
    inner->setParent(parent, mode == kSeparate ? Qt::Window : Qt::WindowFlags());
}

void WUI_Window::Show()
{
    if (!m_window)
        return;
    bool const wasHidden = m_window->isHidden();
    m_window->setVisible(true);
    m_window->raise();
    if (!wasHidden || m_mode != kDocked || !m_manager)
        return;
    // A dock shown again comes back at the size it had when it was hidden; one never shown takes the room
    // the default layout gives the window, not the sliver a hidden dock keeps in the main window's state.
    if (m_lastDockedSize.isValid())
        m_manager->RestoreDockSize(m_id, m_lastDockedSize);
    else
        m_manager->GiveDockRoom(m_id);
}

bool WUI_Window::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide && watched == m_window.data() && m_mode == kDocked)
    {
        auto* const dock = qobject_cast<QDockWidget*>(m_window.data());
        QSize const minimum = GetWindowMinSizeHint(m_id);
        // Only a size the user could work with: a dock the layout never opened keeps a sliver.
        if (dock && !dock->isFloating() && dock->width() >= minimum.width() &&
            dock->height() >= minimum.height())
            m_lastDockedSize = dock->size();
    }
    return QObject::eventFilter(watched, event);
}

void WUI_Window::BringForward()
{
    bool const covered = IsCoveredTab();
    if (m_window->isMinimized())
        m_window->showNormal();
    m_window->show();
    m_window->raise();
    // A tab brought out from behind another one gets at least the room the default layout gives it, not the
    // height of the tab group it shares (the exposure sheet under the timeline's four rows, say).
    if (covered && m_mode == kDocked && m_manager)
        m_manager->GiveDockRoom(m_id);
    if (m_window->isWindow() || (qobject_cast<QDockWidget*>(m_window.data()) &&
                                 qobject_cast<QDockWidget*>(m_window.data())->isFloating()))
        m_window->activateWindow();
}

bool WUI_Window::IsCoveredTab() const
{
    auto* const dock = qobject_cast<QDockWidget*>(m_window.data());
    auto* const main = dock ? qobject_cast<QMainWindow*>(dock->parentWidget()) : nullptr;
    if (!main || dock->isFloating() || dock->isHidden() || main->tabifiedDockWidgets(dock).isEmpty())
        return false;
    return !dock->isVisible() || dock->visibleRegion().isEmpty();
}

void WUI_Window::Hide()
{
    if (!m_window)
        return;
    if (m_mode == kDocked)
        m_window->close();
    else
        m_window->setVisible(false);
}

void WUI_Window::OnShowHide()
{
    if (!m_window)
        return;
    if (m_window->isHidden())
        Show();
    else if (GUT_Action::IsRunningFromShortcut())
        // The panel's key shows the panel: pressed again it keeps it in view, never hides it.
        BringForward();
    else if (IsCoveredTab())
    {
        // Shown, but behind another tab of its dock: the user cannot see it, so it comes forward, with at
        // least the room the default layout gives it rather than the height of the tab group it shares.
        m_window->show();
        m_window->raise();
        if (m_mode == kDocked && m_manager)
            m_manager->GiveDockRoom(m_id);
    }
    else if (m_window->isMinimized())
    {
        m_window->showNormal();
        m_window->raise();
    }
    else
        Hide();
}

void WUI_Window::OnUpdateShowHide(GUT_CmdUI* ui)
{
    if (!ui || !m_window)
        return;
    bool const visible = m_window->isVisible();
    ui->SetEnabled(true);
    ui->SetCheck(visible, true);
    ui->SetText(m_title);
    // Sheet dialogs are a Mac kind: no window here carries one, so only the central window is disabled.
    if (m_manager && m_manager->IsDockingMode() && m_manager->IsCentralWidget(m_id))
        ui->SetEnabled(false);
}
