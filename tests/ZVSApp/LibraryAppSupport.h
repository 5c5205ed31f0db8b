#pragma once
// What the library browser's app tests look for in the running window.

#include "TB_CatalogNode.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <functional>
#include <string>
#include <vector>

namespace app_test
{

// The list menu's command for the large icons, once the menu is open.
inline QAction* IconsCommand()
{
    auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || !menu->isVisible())
        return nullptr;
    for (QAction* const action : menu->actions())
        if (action->text().remove(QLatin1Char('&')) == QStringLiteral("Icons"))
            return action;
    return nullptr;
}

// The list's shown view's own room, clear of its header and its scroll bars: a right click on a scroll bar
// (there while the list lays out) opens the scroll bar's menu, not the list's.
inline QWidget* ListRoom(QWidget* shown)
{
    auto* const area = qobject_cast<QAbstractScrollArea*>(shown);
    return area ? area->viewport() : shown;
}

// A run that stops closes any menu left open first: an open menu holds its own event loop, and the quit.
inline void CloseOpenMenu()
{
    if (QWidget* const popup = QApplication::activePopupWidget())
        popup->close();
}

// Whether the menu a right click asked for is shown. A loaded X server with a window manager now and then
// loses a click made while the manager is busy with the window: when the menu has not come two seconds after
// the last click (since), whatever other menu is open is closed and the click is made again.
inline bool ShownOrClickedAgain(bool shown, QElapsedTimer& since, std::function<void()> const& click)
{
    if (shown)
        return true;
    if (!since.isValid() || since.elapsed() > 2000)
    {
        CloseOpenMenu();
        click();
        since.start();
    }
    return false;
}

// The names of a catalog's templates and catalogs, in the catalog's order.
inline std::vector<std::string> Children(TB_CatalogNode const* catalog)
{
    std::vector<std::string> names;
    if (catalog)
        for (auto it = catalog->Begin(); it != catalog->End(); ++it)
            names.push_back((*it)->GetName().utf8());
    return names;
}

} // namespace app_test
