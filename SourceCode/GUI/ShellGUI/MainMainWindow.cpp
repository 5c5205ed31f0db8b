#include "MainMainWindow.h"

#include "GUT_MainWindowTabBar.h"
#include "MainApplication.h"
#include "ShellGUILogging.h"

#include <QCloseEvent>
#include <QDebug>

#include <exception>

MainMainWindow::MainMainWindow() : QMainWindow(nullptr) {}

QMenu* MainMainWindow::createPopupMenu()
{
    // No context menu of tool bars and docks.
    return nullptr;
}

void MainMainWindow::SaveState() const {}

void MainMainWindow::RestoreState() {}

QWidget* MainMainWindow::CreateTabBar(QWidget* parent)
{
    return new GUT_MainWindowTabBar(parent);
}

void MainMainWindow::closeEvent(QCloseEvent* event)
{
    bool closed = true;
    try
    {
        if (MainApplication* const application = MainApplication::Instance())
            closed = application->CloseWorkingDoc(true);
    }
    catch (std::exception const& error)
    {
        qCWarning(lcShellGUI) << "closing the document failed:" << error.what();
        closed = false;
    }
    if (!closed)
    {
        event->ignore();
        return;
    }
    SaveState();
    QMainWindow::closeEvent(event);
}
