#pragma once
// The dock widget of the main window's panels. Its title bar is a one-tab tab bar with a close button; it
// follows the main window's tab groups; and it tames docking while a floating panel is dragged: docking is
// refused while the pointer moves fast (more than 5 pixels in 100 ms) and allowed again when it slows down,
// and after a 200 ms rest the drop place shows without a further move.
#include "GUT_DockWidget.h"
#include "GUT_MainWindowTabBar.h"
#include "ZVS_DockWidgetEx.h"

#include <QPointer>
#include <QTimer>

class GUT_MainWindowDockWidget : public GUT_DockWidget, public ZVS_DockWidgetEx
{
    Q_OBJECT
public:
    // The id the own title tab carries until the dock layout gives one.
    static constexpr unsigned kInitialTabId = 12345;
    static constexpr int kDragDeltaMs = 100;
    static constexpr int kRestMs = 200;
    // Pixels (horizontal plus vertical) the pointer may move in one interval for docking to be allowed.
    static constexpr int kSlowDragPixels = 5;

    GUT_MainWindowDockWidget(UT_String const& id, UT_String const& title, QWidget* parent = nullptr,
                             Qt::WindowFlags flags = Qt::WindowFlags());

    void setMinimumSizeHint(QSize const& size) override;
    void TopLevelChanged(bool floating) override;

    void SetTabId(unsigned int id) override;
    void Disconnect() override;
    void ConnectTo(QTabBar* tabBar) override;
    void EnsureTitleVisible(bool visible) override;
    void StartDragHoverMonitoring() override;
    void StopDragHoverMonitoring() override;
    void PreventDockWidgetDrop(bool prevent) override;
    void OnDragOver() override;

    unsigned TabId() const { return m_tabId; }
    GUT_MainWindowTabBar* TitleTabBar() const { return m_titleTabBar; }
    QTabBar* ConnectedTabBar() const { return m_connectedTabBar; }

    // True while any main-window panel is being dragged.
    static bool isDragging();

protected:
    bool event(QEvent* event) override;

public slots:
    void OnTabBarMousePressed(quintptr id, QPoint pos);
    void OnTabBarMouseMove(quintptr id, QPoint pos);
    void OnTabBarMouseDoubleClick(quintptr id, QPoint pos);
    void OnTabBarButtonActivated(quintptr id, GUT_MainWindowTabBarButton::eBtnType type);

private slots:
    void OnCheckDragDelta();
    void OnCheckLastDragPosition();

private:
    void AddCloseButton(GUT_MainWindowTabBar* bar);
    void ConnectTabBarSignals(GUT_MainWindowTabBar* bar);

    unsigned m_tabId = kInitialTabId;
    QPointer<QTabBar> m_connectedTabBar;
    GUT_MainWindowTabBar* m_titleTabBar = nullptr;
    QWidget* m_emptyTitle = nullptr;
    QTimer m_dragDeltaTimer;
    QTimer m_restTimer;
    QPoint m_lastDragPosition;
    bool m_draggedOver = false;
};
