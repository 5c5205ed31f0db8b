#include "GUT_DropDownButtonHandler.h"

#include "GUT_MenuItemId.h"

#include <QMenu>
#include <QSignalMapper>

GUT_DropDownButtonHandler::~GUT_DropDownButtonHandler()
{
    // The mapper is the catcher's child.
    for (auto& entry : m_kinds)
        delete entry.second.second;
}

SignalCatcher* GUT_DropDownButtonHandler::Catcher(eDropDownType kind) const
{
    auto const found = m_kinds.find(kind);
    return found == m_kinds.end() ? nullptr : found->second.second;
}

void GUT_DropDownButtonHandler::ConnectToDropDownMenu(eDropDownType kind, QMenu* menu)
{
    auto found = m_kinds.find(kind);
    if (found == m_kinds.end())
    {
        auto* const catcher = new SignalCatcher(this, kind);
        auto* const mapper = new QSignalMapper(catcher);
        QObject::connect(mapper, &QSignalMapper::mappedObject, catcher,
                         [catcher](QObject* object)
                         { catcher->PopulateDropDownMenu(qobject_cast<QWidget*>(object)); });
        found = m_kinds.emplace(kind, std::make_pair(mapper, catcher)).first;
    }
    if (!menu)
        return;
    QSignalMapper* const mapper = found->second.first;
    SignalCatcher* const catcher = found->second.second;
    QObject::connect(menu, &QMenu::aboutToShow, mapper, qOverload<>(&QSignalMapper::map));
    GUT_ConnectMenuActivated(menu, catcher, [catcher](int id) { catcher->OnDropDownMenuActivated(id); });
    mapper->setMapping(menu, menu);
}

SignalCatcher::SignalCatcher(GUT_DropDownButtonHandler* handler,
                             GUT_DropDownButtonHandler::eDropDownType kind)
    : m_handler(handler), m_kind(kind)
{
}

void SignalCatcher::PopulateDropDownMenu(QWidget* menu)
{
    if (m_handler)
        m_handler->PopulateDropDownMenu(m_kind, qobject_cast<QMenu*>(menu));
}

void SignalCatcher::OnDropDownMenuActivated(int index)
{
    if (m_handler)
        m_handler->OnDropDownMenuActivated(m_kind, index);
}
