#pragma once
// A main window holding one empty dock widget under every panel name the dock states refer to, for checking
// what a stored dock arrangement restores to, and for rebuilding the default arrangements.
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

// The default arrangements rebuilt as described: state A (docking, drawing view first on the left) and state
// B (floating, camera view first on the left, narrower centre).
QByteArray BuildDefaultState(bool stateA);

} // namespace workspace_test
