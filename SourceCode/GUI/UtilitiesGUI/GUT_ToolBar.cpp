#include "GUT_ToolBar.h"

#include "GUT_ActionTarget.h"
#include "GUT_CmdUI.h"

#include <QMainWindow>

GUT_ToolBar::GUT_ToolBar(QString const& title, QMainWindow* window, QWidget*, bool, char const* name,
                         Qt::WindowFlags)
    : QToolBar(title, window)
{
    Install(window, name);
}

GUT_ToolBar::GUT_ToolBar(QMainWindow* window, char const* name) : QToolBar(window)
{
    Install(window, name);
}

void GUT_ToolBar::Install(QMainWindow* window, char const* name)
{
    setObjectName(QString::fromUtf8(name ? name : ""));
    GUT_ActionTargetList::RegisterTarget(this);
    if (window)
        window->addToolBar(this);
}

void GUT_ToolBar::KeepVertical()
{
    connect(this, &QToolBar::orientationChanged, this, &GUT_ToolBar::TrackOrientation, Qt::UniqueConnection);
}

void GUT_ToolBar::OnShowToolBar()
{
    if (isHidden())
    {
        show();
        raise();
    }
    else if (isMinimized())
    {
        showNormal();
        raise();
    }
    else
        hide();
}

void GUT_ToolBar::OnUpdateShowToolBar(GUT_CmdUI* ui)
{
    UpdateShowToolBar(ui);
}

void GUT_ToolBar::UpdateShowToolBar(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    ui->SetEnabled(true);
    ui->SetCheck(isVisible(), true);
}
