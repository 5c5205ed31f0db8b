#pragma once
// The media manager's index of the template library's nodes by id, with the lookup by library path that
// media objects of old files need. The map does not own the nodes.

#include "AS_TemplateNodeInterface.h"

#include <map>

class AS_NodeMap
{
public:
    // false, and nothing changes, when the id is already present.
    bool Insert(AS_TemplateNodeInterface* node);
    AS_TemplateNodeInterface* Find(UT_Id const& id) const;
    // The node removed; null when the id is absent.
    AS_TemplateNodeInterface* Remove(UT_Id const& id);
    // The first template, in id order, displayed as "Local/" or "Global/" + name; otherwise what the recovery
    // interface finds for that path (null without one).
    AS_TemplateNodeInterface* CompatibilityFind(UT_String const& name, bool local) const;

    // Not owned; may be null.
    void SetRecovery(AS_TemplateRecoveryInterface* recovery) { m_recovery = recovery; }
    std::size_t Size() const { return m_nodes.size(); }

private:
    std::map<UT_Id, AS_TemplateNodeInterface*> m_nodes;
    AS_TemplateRecoveryInterface* m_recovery = nullptr;
};
