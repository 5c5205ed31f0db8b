#include "AS_NodeMap.h"

AS_TemplateNodeInterface::~AS_TemplateNodeInterface() = default;
AS_TemplateRecoveryInterface::~AS_TemplateRecoveryInterface() = default;

bool AS_NodeMap::Insert(AS_TemplateNodeInterface* node)
{
    if (!node)
        return false;
    return m_nodes.emplace(node->GetId(), node).second;
}

AS_TemplateNodeInterface* AS_NodeMap::Find(UT_Id const& id) const
{
    auto const found = m_nodes.find(id);
    return found == m_nodes.end() ? nullptr : found->second;
}

AS_TemplateNodeInterface* AS_NodeMap::Remove(UT_Id const& id)
{
    auto const found = m_nodes.find(id);
    if (found == m_nodes.end())
        return nullptr;
    AS_TemplateNodeInterface* node = found->second;
    m_nodes.erase(found);
    return node;
}

AS_TemplateNodeInterface* AS_NodeMap::CompatibilityFind(UT_String const& name, bool local) const
{
    UT_String const path = UT_String(local ? "Local/" : "Global/") + name;
    for (auto const& [id, node] : m_nodes)
        if (node->IsTemplateNode() && node->GetFullDisplayName() == path)
            return node;
    return m_recovery ? m_recovery->TryRecover(path, local) : nullptr;
}
