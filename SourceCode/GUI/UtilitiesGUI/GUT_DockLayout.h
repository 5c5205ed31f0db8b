#pragma once
// What the main window's dock layout adds to Qt's on its public interface: it reports the start and end of
// every dock drag and every hover during it to the panel's dock widget (ZVS_DockWidgetEx), so that a dragged
// panel docks only where the user pauses; it tells the panels of a tab group their tab, the group's tab bar
// and whether their own title shows; and a group tab's close button hides only its own panel.
//
// Qt keeps the layout item of a hover private, so the remembered hover is the dock widget and the pointer
// position, and a hover is replayed by a synthetic pointer move at that position.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <map>

class QDockWidget;
class QMainWindow;
class QTabBar;

class GUT_DockLayout : public QObject
{
    Q_OBJECT
public:
    // Watches the window's dock widgets and tab bars for the window's lifetime (a child of the window).
    explicit GUT_DockLayout(QMainWindow* window);

    // Records the hover (unless useLast), tells the dock widget about it, lets Qt hover at the recorded
    // position, and keeps docking disabled when no drop place lies there. `window` may be null: the dock
    // widget's parent main window is taken.
    static void DragHoverLayout(QDockWidget* dock, QMainWindow* window, QPoint const& globalPos,
                                bool useLast);
    static QPoint LastHoverPosition();

    // Brings every panel's tab id, group tab bar and title visibility in step with the window's tab groups.
    void UpdateTabGroups();
    // The panel a tab of one of the window's group tab bars stands for, or null.
    QDockWidget* DockOf(QTabBar* bar, int index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Watch(QObject* object);
    void ScheduleUpdate();
    void OnTopLevelChanged(QDockWidget* dock, bool floating);
    void OnGroupTabCloseRequested(QTabBar* bar, int index);
    unsigned IdOf(QDockWidget* dock);

    QPointer<QMainWindow> m_window;
    std::map<QDockWidget*, unsigned> m_ids;
    unsigned m_nextId = 1;
    bool m_updatePending = false;
};
