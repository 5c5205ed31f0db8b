#pragma once
// The main window: menus and tool bars of the application, the editors and docked panels. Closing it is a
// request to close the working document.
#include "GUT_MainWindowTabBar.h"

#include <QMainWindow>

// A main window that makes its own tab bar for tabbed docks.
class ZVS_MainWindowEx
{
public:
    virtual ~ZVS_MainWindowEx() = default;
    virtual QWidget* CreateTabBar(QWidget* parent) = 0;
};

class MainMainWindow : public QMainWindow, public ZVS_MainWindowEx
{
    Q_OBJECT
public:
    MainMainWindow();

    QMenu* createPopupMenu() override;
    // Hooks for a window that keeps its own state; nothing here.
    virtual void SaveState() const;
    virtual void RestoreState();
    QWidget* CreateTabBar(QWidget* parent) override;

protected:
    void closeEvent(QCloseEvent* event) override;
};
