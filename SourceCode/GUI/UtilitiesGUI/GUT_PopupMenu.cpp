#include "GUT_PopupMenu.h"

#include "GUT_CmdUI.h"
#include "GUT_MenuItemId.h"
#include "GUT_NullTarget.h"

#include <QAction>

GUT_PopupMenu::GUT_PopupMenu(QWidget* parent, char const* name) : QMenu(parent)
{
    setTitle(QString::fromUtf8(name ? name : ""));
    connect(this, &QMenu::aboutToShow, this, &GUT_PopupMenu::validateMenu);
    // Items of submenus report to their own menu only.
    connect(this, &QMenu::triggered, this,
            [this](QAction* action)
            {
                if (action && action->parent() == this && action->data().isValid())
                    emit activated(GUT_MenuItemId(action));
            });
    connect(this, &GUT_PopupMenu::activated, this, &GUT_PopupMenu::activateAction);
}

int GUT_PopupMenu::InsertItem(UT_String const& text, GUT_ActionTarget const& target, char const* slot,
                              QKeySequence const& shortcut, int index, int id)
{
    QString label = text.ToQString();
    if (!shortcut.isEmpty())
        label += QLatin1Char('\t') + shortcut.toString(QKeySequence::NativeText);
    int const used = GUT_InsertMenuItem(this, label, index, id);
    if (!m_invokers.count(used))
    {
        std::string const command = slot ? slot : "";
        m_invokers.emplace(used,
                           ActionInvoker{target, command, GUT_NullTarget::GenerateUpdateSlotName(command)});
    }
    return used;
}

int GUT_PopupMenu::InsertSubmenu(UT_String const& text, QMenu* submenu, int id)
{
    return GUT_InsertMenuItem(this, text.ToQString(), -1, id, submenu);
}

GUT_PopupMenu::ActionInvoker const* GUT_PopupMenu::Invoker(int id) const
{
    auto const found = m_invokers.find(id);
    return found == m_invokers.end() ? nullptr : &found->second;
}

void GUT_PopupMenu::activateAction(int id)
{
    auto const found = m_invokers.find(id);
    if (found == m_invokers.end())
        return;
    ActionInvoker& invoker = found->second;
    if (GUT_ActionTargetList::ResolveTarget(invoker.target))
        GUT_NullTarget::PerformActionLogged(invoker.target.m_target, invoker.slot);
}

void GUT_PopupMenu::validateMenu()
{
    for (auto& entry : m_invokers)
    {
        QAction* const item = GUT_FindMenuItem(this, entry.first);
        if (!item)
            continue;
        ActionInvoker& invoker = entry.second;
        GUT_CmdUI state;
        if (GUT_ActionTargetList::ResolveTarget(invoker.target))
        {
            try
            {
                GUT_NullTarget::ValidateAction(invoker.target.m_target, invoker.slot, invoker.updateSlot,
                                               state);
            }
            catch (std::exception const& error)
            {
                qWarning("Menu command %s not validated: %s", invoker.slot.c_str(), error.what());
            }
        }
        if (item->isEnabled() != state.m_enabled)
            item->setEnabled(state.m_enabled);
        if (item->isChecked() != state.m_menuCheck)
        {
            item->setCheckable(state.m_menuCheck || item->isCheckable());
            item->setChecked(state.m_menuCheck);
        }
        if (!state.m_text.empty() && state.m_text.ToQString() != item->text())
            item->setText(state.m_text.ToQString());
    }
}

QMenu* GUT_PopupMenu::FindItem(QObject const* parent, QString const& title)
{
    if (!parent)
        return nullptr;
    for (QObject* child : parent->children())
    {
        auto* const menu = qobject_cast<QMenu*>(child);
        if (!menu)
            continue;
        if (menu->title() == title)
            return menu;
        if (QMenu* const found = FindItem(menu, title))
            return found;
    }
    return nullptr;
}
