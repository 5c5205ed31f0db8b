#pragma once
// Menus addressed by integer item ids: the id of an item rides in its QAction's
// data, and a menu built with these functions emits activated(id) through its
// GUT_PopupMenu or through GUT_ConnectMenuActivated.
#include <QObject>
#include <functional>

class QAction;
class QMenu;
class QString;

// Inserts an item labelled `text` at `index` (-1: at the end) under `id` (-1:
// a fresh id, counting down from -2 like Qt 3 menus did); returns the id used.
int GUT_InsertMenuItem(QMenu* menu, QString const& text, int index, int id, QMenu* submenu = nullptr);
// The id of an item, or -1 for an action inserted without one.
int GUT_MenuItemId(QAction const* action);
// The item under an id, or null.
QAction* GUT_FindMenuItem(QMenu const* menu, int id);
// Calls `handler` with the item id whenever an item of the menu (or of its
// submenus) is chosen.
QMetaObject::Connection GUT_ConnectMenuActivated(QMenu* menu, QObject* context,
                                                 std::function<void(int)> handler);
