#include "TB_NodeRegistry.h"

#include "TB_Node.h"

namespace
{
TB_NodeRegistry*& Installed()
{
    static TB_NodeRegistry* installed = nullptr;
    return installed;
}
} // namespace

TB_NodeRegistry::~TB_NodeRegistry() = default;

TB_NodeRegistry* TB_NodeRegistry::GetCurrent()
{
    static TB_NodeMapRegistry builtIn;
    return Installed() ? Installed() : &builtIn;
}

void TB_NodeRegistry::SetCurrent(TB_NodeRegistry* registry)
{
    Installed() = registry;
}

TB_Node* TB_NodeMapRegistry::FindTemplateNode(UT_Id const& id)
{
    auto const found = m_nodes.find(id);
    return found == m_nodes.end() ? nullptr : found->second;
}

bool TB_NodeMapRegistry::InsertTemplateNode(TB_Node* node)
{
    if (!node)
        return false;
    return m_nodes.emplace(node->GetId(), node).second;
}

bool TB_NodeMapRegistry::RemoveTemplateNode(UT_Id const& id)
{
    return m_nodes.erase(id) != 0;
}
