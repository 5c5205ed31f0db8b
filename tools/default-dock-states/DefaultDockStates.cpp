// Prints the default dock arrangements as "A <hex>" and "B <hex>": the docks of every panel in the places the
// default workspaces give them, saved with QMainWindow::saveState version 0.
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>

#include <iostream>
#include <vector>

namespace
{
QByteArray BuildDefaultState(bool stateA)
{
    QMainWindow window;
    window.setDockNestingEnabled(true);
    window.setDockOptions(window.dockOptions() | QMainWindow::VerticalTabs);
    window.setCentralWidget(new QLabel(QStringLiteral("centre")));
    std::vector<QDockWidget*> docks;
    window.setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
    window.setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    window.setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
    window.setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    int const centreWidth = stateA ? 954 : 823;
    window.resize(92 + centreWidth + 328 + 8, 724);
    auto const dock = [&](char const* name)
    {
        QString const text = QString::fromLatin1(name);
        for (QDockWidget* const each : docks)
            if (each->objectName() == text)
                return each;
        auto* const made = new QDockWidget(text, &window);
        made->setObjectName(text);
        made->setWidget(new QLabel(text));
        docks.push_back(made);
        return made;
    };

    // Left: a vertical sequence of hidden canvas docks.
    QDockWidget* const first = dock(stateA ? "DrawingViewWindow" : "CameraViewWindow");
    window.addDockWidget(Qt::LeftDockWidgetArea, first, Qt::Vertical);
    window.addDockWidget(Qt::LeftDockWidgetArea, dock("TopViewWindow"), Qt::Vertical);
    window.addDockWidget(Qt::LeftDockWidgetArea, dock("SideViewWindow"), Qt::Vertical);
    // The other canvas view is the central window of this arrangement: it has no dock.

    // Right: the hidden scene manager over two tab groups.
    window.addDockWidget(Qt::RightDockWidgetArea, dock("SceneListWindow"), Qt::Vertical);
    window.addDockWidget(Qt::RightDockWidgetArea, dock("ColorWindow"), Qt::Vertical);
    window.tabifyDockWidget(dock("ColorWindow"), dock("ElementPropertiesWindow"));
    window.tabifyDockWidget(dock("ElementPropertiesWindow"), dock("TemplateBrowserWindow"));
    window.addDockWidget(Qt::RightDockWidgetArea, dock("PenWindow"), Qt::Vertical);
    window.tabifyDockWidget(dock("PenWindow"), dock("FontWindow"));
    window.tabifyDockWidget(dock("FontWindow"), dock("CellsWindow"));

    // Bottom: one tab group.
    window.addDockWidget(Qt::BottomDockWidgetArea, dock("TimeLineWindow"), Qt::Horizontal);
    window.tabifyDockWidget(dock("TimeLineWindow"), dock("DopeSheetWindow"));
    window.tabifyDockWidget(dock("DopeSheetWindow"), dock("FonctionEditorWindow"));

    for (QDockWidget* const each : docks)
        each->show();
    window.show();
    QApplication::processEvents();
    dock("ColorWindow")->raise();
    dock("PenWindow")->raise();
    dock("TimeLineWindow")->raise();
    window.resizeDocks({first}, {92}, Qt::Horizontal);
    window.resizeDocks({dock("ColorWindow")}, {328}, Qt::Horizontal);
    window.resizeDocks({dock("TimeLineWindow")}, {185}, Qt::Vertical);
    window.resizeDocks({dock("SceneListWindow"), dock("ColorWindow"), dock("PenWindow")}, {78, 357, 366},
                       Qt::Vertical);
    window.resizeDocks({first, dock("TopViewWindow"), dock("SideViewWindow")}, {602, 54, 54}, Qt::Vertical);
    QApplication::processEvents();
    for (QDockWidget* const hidden :
         {first, dock("TopViewWindow"), dock("SideViewWindow"), dock("SceneListWindow")})
        hidden->hide();
    QApplication::processEvents();
    return window.saveState(0);
}
} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    for (bool const stateA : {true, false})
        std::cout << (stateA ? "A " : "B ") << BuildDefaultState(stateA).toHex().toUpper().constData()
                  << '\n';
    return 0;
}
