#pragma once
// A main window holding one empty dock widget under every panel name the dock states refer to, for checking
// what a stored dock arrangement restores to. tools/default-dock-states rebuilds the default arrangements.
#include <QDockWidget>
#include <QMainWindow>
#include <QString>
#include <memory>
#include <vector>

namespace workspace_test
{

struct DockArrangement
{
    std::unique_ptr<QMainWindow> window;
    std::vector<QDockWidget*> docks;

    DockArrangement();
    QDockWidget* Dock(QString const& name) const;
    // The names of the docks tabbed with `name`, itself included, in the tab group's order.
    std::vector<QString> TabGroup(QString const& name) const;
};

} // namespace workspace_test
