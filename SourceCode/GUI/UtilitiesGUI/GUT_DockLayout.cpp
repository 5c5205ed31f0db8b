#include "GUT_DockLayout.h"

#include "GUT_MainWindowTabBar.h"
#include "PL_Keyboard.h"
#include "ZVS_DockWidgetEx.h"

#include <QApplication>
#include <QChildEvent>
#include <QCursor>
#include <QDockWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTabBar>
#include <QTimer>
#include <set>

namespace
{
QPointer<QDockWidget> s_lastDock;
QPoint s_lastPos(0, 0);

ZVS_DockWidgetEx* ExOf(QDockWidget* dock)
{
    return dynamic_cast<ZVS_DockWidgetEx*>(dock);
}

// Whether a drop place may open at a global position: over the window, where its dock areas and central
// widget lie.
bool HasDropPlace(QMainWindow const* window, QPoint const& globalPos)
{
    return window && window->isVisible() && window->rect().contains(window->mapFromGlobal(globalPos));
}

bool LeftButtonHeld()
{
    return QApplication::mouseButtons().testFlag(Qt::LeftButton);
}
} // namespace

GUT_DockLayout::GUT_DockLayout(QMainWindow* window) : QObject(window), m_window(window)
{
    setObjectName(QStringLiteral("GUT_DockLayout"));
    window->installEventFilter(this);
    for (QObject* const child : window->children())
        Watch(child);
    ScheduleUpdate();
}

QPoint GUT_DockLayout::LastHoverPosition()
{
    return s_lastPos;
}

void GUT_DockLayout::DragHoverLayout(QDockWidget* dock, QMainWindow* window, QPoint const& globalPos,
                                     bool useLast)
{
    if (!dock)
        return;
    if (!useLast)
    {
        s_lastDock = dock;
        s_lastPos = globalPos;
    }
    ZVS_DockWidgetEx* const ex = ExOf(dock);
    if (ex)
        ex->OnDragOver();
    if (!window)
        window = qobject_cast<QMainWindow*>(dock->parentWidget());
    // A replay belongs to the dock widget being dragged now; a hover left from an earlier drag of another
    // panel is not replayed.
    if (useLast && s_lastDock == dock && dock->isFloating())
    {
        QMouseEvent move(QEvent::MouseMove, dock->mapFromGlobal(s_lastPos), QPointF(s_lastPos), Qt::NoButton,
                         QApplication::mouseButtons(), Qt::NoModifier);
        QCoreApplication::sendEvent(dock, &move);
    }
    if (ex && !HasDropPlace(window, s_lastPos))
        ex->PreventDockWidgetDrop(true);
}

unsigned GUT_DockLayout::IdOf(QDockWidget* dock)
{
    auto const found = m_ids.find(dock);
    if (found != m_ids.end())
        return found->second;
    unsigned const id = m_nextId++;
    m_ids.emplace(dock, id);
    connect(dock, &QObject::destroyed, this, [this, dock] { m_ids.erase(dock); });
    return id;
}

void GUT_DockLayout::Watch(QObject* object)
{
    if (auto* const dock = qobject_cast<QDockWidget*>(object))
    {
        if (m_ids.count(dock) != 0)
            return;
        IdOf(dock);
        dock->installEventFilter(this);
        connect(dock, &QDockWidget::topLevelChanged, this,
                [this, dock](bool floating) { OnTopLevelChanged(dock, floating); });
        ScheduleUpdate();
        return;
    }
    auto* const bar = qobject_cast<QTabBar*>(object);
    if (bar && !dynamic_cast<ZVS_MainWindowTabBarEx*>(bar) && !bar->property("zvsWatched").toBool())
    {
        bar->setProperty("zvsWatched", true);
        bar->installEventFilter(this);
        bar->setTabsClosable(true);
        connect(bar, &QTabBar::tabCloseRequested, this,
                [this, bar](int index) { OnGroupTabCloseRequested(bar, index); });
        ScheduleUpdate();
    }
}

void GUT_DockLayout::ScheduleUpdate()
{
    if (m_updatePending)
        return;
    m_updatePending = true;
    QTimer::singleShot(0, this,
                       [this]
                       {
                           m_updatePending = false;
                           UpdateTabGroups();
                       });
}

QDockWidget* GUT_DockLayout::DockOf(QTabBar* bar, int index) const
{
    if (!bar || index < 0 || index >= bar->count())
        return nullptr;
    // Qt's group tabs carry the address of their dock widget; only a dock widget of this window counts.
    quintptr const address = bar->tabData(index).value<quintptr>();
    for (auto const& [dock, id] : m_ids)
        if (reinterpret_cast<quintptr>(dock) == address)
            return dock;
    return nullptr;
}

void GUT_DockLayout::UpdateTabGroups()
{
    if (!m_window)
        return;
    std::set<QDockWidget*> grouped;
    for (QTabBar* const bar : m_window->findChildren<QTabBar*>(QString(), Qt::FindDirectChildrenOnly))
    {
        if (dynamic_cast<ZVS_MainWindowTabBarEx*>(bar))
            continue;
        Watch(bar);
        bool const shown = bar->isVisibleTo(m_window) && bar->count() > 1;
        for (int i = 0; i < bar->count(); ++i)
        {
            QDockWidget* const dock = DockOf(bar, i);
            if (!dock || dock->isFloating() || !shown)
                continue;
            grouped.insert(dock);
            if (ZVS_DockWidgetEx* const ex = ExOf(dock))
            {
                ex->Disconnect();
                ex->SetTabId(IdOf(dock));
                ex->ConnectTo(bar);
                ex->EnsureTitleVisible(false);
            }
        }
    }
    for (auto const& [dock, id] : m_ids)
    {
        if (grouped.count(dock) != 0 || dock->isFloating())
            continue;
        if (ZVS_DockWidgetEx* const ex = ExOf(dock))
        {
            ex->Disconnect();
            ex->EnsureTitleVisible(true);
        }
    }
}

void GUT_DockLayout::OnGroupTabCloseRequested(QTabBar* bar, int index)
{
    if (QDockWidget* const dock = DockOf(bar, index))
        dock->toggleViewAction()->trigger();
}

void GUT_DockLayout::OnTopLevelChanged(QDockWidget* dock, bool floating)
{
    ZVS_DockWidgetEx* const ex = ExOf(dock);
    // A panel pulled out of the window with the button still held is being dragged.
    if (ex && floating && LeftButtonHeld())
        ex->StartDragHoverMonitoring();
    ScheduleUpdate();
}

bool GUT_DockLayout::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type())
    {
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
        if (watched == m_window)
            Watch(static_cast<QChildEvent*>(event)->child());
        break;
    case QEvent::LayoutRequest:
    case QEvent::Show:
    case QEvent::Hide:
        ScheduleUpdate();
        break;
    case QEvent::MouseButtonDblClick:
        if (auto* const bar = qobject_cast<QTabBar*>(watched))
        {
            // A double click on a group tab floats that panel.
            auto* const mouse = static_cast<QMouseEvent*>(event);
            if (QDockWidget* const dock = DockOf(bar, bar->tabAt(mouse->position().toPoint())))
            {
                dock->setFloating(true);
                return true;
            }
        }
        break;
    default:
        break;
    }

    auto* const dock = qobject_cast<QDockWidget*>(watched);
    ZVS_DockWidgetEx* const ex = dock ? ExOf(dock) : nullptr;
    if (!ex)
        return QObject::eventFilter(watched, event);
    switch (event->type())
    {
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
        // A new drag may begin: nothing of an earlier one goes on.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            ex->StopDragHoverMonitoring();
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonRelease:
        ex->StopDragHoverMonitoring();
        break;
    case QEvent::Move:
        if (dock->isFloating() && LeftButtonHeld())
        {
            // Command (Ctrl here) held while the frame of a floating panel is dragged moves it without
            // docking.
            if (PL_Keyboard::GetKeyboardState().CurrentModifiers().testFlag(Qt::ControlModifier))
                ex->PreventDockWidgetDrop(true);
            else
                DragHoverLayout(dock, m_window, QCursor::pos(), false);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
