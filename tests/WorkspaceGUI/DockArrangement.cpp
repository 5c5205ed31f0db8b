#include "DockArrangement.h"

#include <QApplication>
#include <QLabel>
#include <QTabBar>

namespace workspace_test
{
namespace
{
char const* const kNames[] = {"DrawingViewWindow",
                              "CameraViewWindow",
                              "TopViewWindow",
                              "SideViewWindow",
                              "SceneListWindow",
                              "ColorWindow",
                              "ElementPropertiesWindow",
                              "TemplateBrowserWindow",
                              "PenWindow",
                              "FontWindow",
                              "CellsWindow",
                              "TimeLineWindow",
                              "DopeSheetWindow",
                              "FonctionEditorWindow"};
}

DockArrangement::DockArrangement() : window(std::make_unique<QMainWindow>())
{
    window->setDockNestingEnabled(true);
    window->setDockOptions(window->dockOptions() | QMainWindow::VerticalTabs);
    window->setCentralWidget(new QLabel(QStringLiteral("centre")));
    for (char const* name : kNames)
    {
        auto* const dock = new QDockWidget(QString::fromLatin1(name), window.get());
        dock->setObjectName(QString::fromLatin1(name));
        dock->setWidget(new QLabel(QString::fromLatin1(name)));
        window->addDockWidget(Qt::LeftDockWidgetArea, dock);
        docks.push_back(dock);
    }
}

QDockWidget* DockArrangement::Dock(QString const& name) const
{
    for (QDockWidget* const dock : docks)
        if (dock->objectName() == name)
            return dock;
    return nullptr;
}

std::vector<QString> DockArrangement::TabGroup(QString const& name) const
{
    std::vector<QString> group;
    QDockWidget* const dock = Dock(name);
    if (!dock)
        return group;
    QList<QDockWidget*> const others = window->tabifiedDockWidgets(dock);
    if (others.isEmpty())
        return {name};
    // The tab bars list the group in its order; find the one showing this dock.
    for (QTabBar* const bar : window->findChildren<QTabBar*>())
    {
        std::vector<QString> titles;
        for (int i = 0; i < bar->count(); ++i)
            titles.push_back(bar->tabText(i));
        if (std::find(titles.begin(), titles.end(), name) != titles.end() &&
            titles.size() == static_cast<std::size_t>(others.size() + 1))
            return titles;
    }
    return group;
}

} // namespace workspace_test
