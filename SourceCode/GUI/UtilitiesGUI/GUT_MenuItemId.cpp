#include "GUT_MenuItemId.h"

#include <QAction>
#include <QMenu>

namespace
{
// Qt 3 menus handed out fresh ids below -1.
int s_nextFreshId = -2;
} // namespace

int GUT_InsertMenuItem(QMenu* menu, QString const& text, int index, int id, QMenu* submenu)
{
    if (!menu)
        return -1;
    if (id == -1)
        id = s_nextFreshId--;
    QAction* action = nullptr;
    if (submenu)
    {
        submenu->setTitle(text);
        action = submenu->menuAction();
    }
    else
        action = new QAction(text, menu);
    action->setData(id);
    QList<QAction*> const items = menu->actions();
    if (index >= 0 && index < items.size())
        menu->insertAction(items.at(index), action);
    else
        menu->addAction(action);
    return id;
}

int GUT_MenuItemId(QAction const* action)
{
    if (!action)
        return -1;
    bool ok = false;
    int const id = action->data().toInt(&ok);
    return ok ? id : -1;
}

QAction* GUT_FindMenuItem(QMenu const* menu, int id)
{
    if (!menu)
        return nullptr;
    for (QAction* action : menu->actions())
        if (action->data().isValid() && GUT_MenuItemId(action) == id)
            return action;
    return nullptr;
}

QMetaObject::Connection GUT_ConnectMenuActivated(QMenu* menu, QObject* context,
                                                 std::function<void(int)> handler)
{
    return QObject::connect(menu, &QMenu::triggered, context,
                            [handler](QAction* action)
                            {
                                if (action && action->data().isValid())
                                    handler(GUT_MenuItemId(action));
                            });
}
