#pragma once
// Command targets: the object an action is sent to, either a live object or
// the object name under which a panel registered itself. Actions read from the
// resource files name their targets ("qApp" is the application), so an action
// can be bound before its target exists and re-binds when the target is made
// again.
#include <QObject>
#include <map>
#include <set>
#include <string>

class GUT_ActionTarget
{
public:
    GUT_ActionTarget(QObject* target = nullptr);
    GUT_ActionTarget(std::string const& name);
    GUT_ActionTarget(char const* name) : GUT_ActionTarget(std::string(name ? name : "")) {}
    GUT_ActionTarget(GUT_ActionTarget const& other);
    GUT_ActionTarget& operator=(GUT_ActionTarget const& other);
    ~GUT_ActionTarget();

    QObject* m_target = nullptr;
    std::string m_name;
};

class GUT_ActionTargetList : public QObject
{
    Q_OBJECT
public:
    static GUT_ActionTargetList* GetInstance();

    static void RegisterTarget(QObject* object);
    static void UnregisterTarget(QObject* object);
    static bool IsRegistred(QObject* object);
    // True when the target has its object or names none (the chain of command
    // then decides); false for an unknown name.
    static bool ResolveTarget(GUT_ActionTarget& target);

    // Bookkeeping of the live target records.
    void AddLive(GUT_ActionTarget* target) { m_live.insert(target); }
    void RemoveLive(GUT_ActionTarget* target) { m_live.erase(target); }

public slots:
    void TargetDestroyed(QObject* object);

private:
    GUT_ActionTargetList() = default;
    void Forget(QObject* object, std::string const& name);

    std::map<std::string, QObject*> m_named;
    std::set<GUT_ActionTarget*> m_live;
};
