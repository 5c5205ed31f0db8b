#pragma once
// A tool bar of the main window: added to the window, registered as a named
// command target, and answering its own show/hide command.
#include <QToolBar>

class GUT_CmdUI;
class QMainWindow;

class GUT_ToolBar : public QToolBar
{
    Q_OBJECT
public:
    GUT_ToolBar(QString const& title, QMainWindow* window, QWidget* parent, bool unused, char const* name,
                Qt::WindowFlags flags = {});
    GUT_ToolBar(QMainWindow* window, char const* name);

    void KeepVertical();
    virtual void UpdateShowToolBar(GUT_CmdUI* ui);

public slots:
    void LoadPosition() {}
    void SavePosition() {}
    void OnShowToolBar();
    void OnUpdateShowToolBar(GUT_CmdUI* ui);
    void TrackOrientation(Qt::Orientation) {}

private:
    void Install(QMainWindow* window, char const* name);
};
