#include "GUT_ActionTarget.h"

#include <QCoreApplication>

GUT_ActionTarget::GUT_ActionTarget(QObject* target)
    : m_target(target), m_name(target ? target->objectName().toStdString() : std::string())
{
    GUT_ActionTargetList::GetInstance()->AddLive(this);
}

GUT_ActionTarget::GUT_ActionTarget(std::string const& name) : m_name(name)
{
    GUT_ActionTargetList::GetInstance()->AddLive(this);
}

GUT_ActionTarget::GUT_ActionTarget(GUT_ActionTarget const& other)
    : m_target(other.m_target), m_name(other.m_name)
{
    GUT_ActionTargetList::GetInstance()->AddLive(this);
}

GUT_ActionTarget& GUT_ActionTarget::operator=(GUT_ActionTarget const& other)
{
    if (this != &other)
    {
        m_target = other.m_target;
        m_name = other.m_name;
    }
    return *this;
}

GUT_ActionTarget::~GUT_ActionTarget()
{
    GUT_ActionTargetList::GetInstance()->RemoveLive(this);
}

GUT_ActionTargetList* GUT_ActionTargetList::GetInstance()
{
    // Never deleted: target records may outlive every other static.
    static GUT_ActionTargetList* const instance = new GUT_ActionTargetList;
    return instance;
}

void GUT_ActionTargetList::RegisterTarget(QObject* object)
{
    if (!object)
        return;
    GUT_ActionTargetList* const list = GetInstance();
    list->m_named[object->objectName().toStdString()] = object;
    QObject::connect(object, &QObject::destroyed, list, &GUT_ActionTargetList::TargetDestroyed,
                     Qt::UniqueConnection);
}

void GUT_ActionTargetList::UnregisterTarget(QObject* object)
{
    if (!object)
        return;
    GetInstance()->Forget(object, object->objectName().toStdString());
}

void GUT_ActionTargetList::TargetDestroyed(QObject* object)
{
    UnregisterTarget(object);
}

void GUT_ActionTargetList::Forget(QObject* object, std::string const& name)
{
    // Only the entry that holds this very object goes: a second object
    // registered under the same name keeps its entry when the first one leaves.
    auto const entry = m_named.find(name);
    if (entry != m_named.end() && entry->second == object)
        m_named.erase(entry);
    for (GUT_ActionTarget* target : m_live)
        if (target->m_target == object)
            target->m_target = nullptr;
}

bool GUT_ActionTargetList::IsRegistred(QObject* object)
{
    if (!object)
        return false;
    GUT_ActionTargetList* const list = GetInstance();
    return list->m_named.count(object->objectName().toStdString()) != 0;
}

bool GUT_ActionTargetList::ResolveTarget(GUT_ActionTarget& target)
{
    if (target.m_target || target.m_name.empty())
        return true;
    if (target.m_name == "qApp")
    {
        target.m_target = QCoreApplication::instance();
        return target.m_target != nullptr;
    }
    GUT_ActionTargetList* const list = GetInstance();
    auto const found = list->m_named.find(target.m_name);
    if (found == list->m_named.end() || !found->second)
        return false;
    target.m_target = found->second;
    return true;
}
