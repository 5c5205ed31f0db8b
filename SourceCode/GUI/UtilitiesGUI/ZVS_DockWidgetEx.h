#pragma once
// What the main window's dock layout tells a panel's dock widget: its tab in a group, the start and end of a
// drag and every hover during it. The layout finds it on a dock widget by a dynamic cast and leaves dock
// widgets without it alone.
class QTabBar;

class ZVS_DockWidgetEx
{
public:
    virtual void SetTabId(unsigned int id) = 0;
    virtual void Disconnect() = 0;
    virtual void ConnectTo(QTabBar* tabBar) = 0;
    virtual void EnsureTitleVisible(bool visible) = 0;
    virtual void StartDragHoverMonitoring() = 0;
    virtual void StopDragHoverMonitoring() = 0;
    virtual void PreventDockWidgetDrop(bool prevent) = 0;
    virtual void OnDragOver() = 0;
    virtual ~ZVS_DockWidgetEx() = default;
};
