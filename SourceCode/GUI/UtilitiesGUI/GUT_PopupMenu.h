#pragma once
// A menu whose items are commands of the chain of command: each item keeps a
// target and a command slot, is validated through its update handler every
// time the menu opens, and performs its command when chosen.
#include "GUT_ActionTarget.h"
#include "UT_String.h"

#include <QKeySequence>
#include <QMenu>
#include <map>
#include <string>

class GUT_PopupMenu : public QMenu
{
    Q_OBJECT
public:
    struct ActionInvoker
    {
        GUT_ActionTarget target;
        std::string slot;
        std::string updateSlot;
    };

    GUT_PopupMenu(QWidget* parent, char const* name);

    // Returns the id the item was stored under.
    int InsertItem(UT_String const& text, GUT_ActionTarget const& target, char const* slot,
                   QKeySequence const& shortcut, int index, int id);
    // Appends a submenu under an id (-1: a fresh one); returns the id.
    int InsertSubmenu(UT_String const& text, QMenu* submenu, int id);

    static QMenu* FindItem(QObject const* parent, QString const& title);

    ActionInvoker const* Invoker(int id) const;

signals:
    void activated(int id);

private slots:
    void activateAction(int id);
    void validateMenu();

private:
    std::map<int, ActionInvoker> m_invokers;
};
