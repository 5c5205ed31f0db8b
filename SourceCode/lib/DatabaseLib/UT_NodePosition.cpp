#include "UT_NodePosition.h"

#include "UT_Node.h"

#include <algorithm>

UT_NodePosition::UT_NodePosition(UT_Node const* node)
{
    if (node)
        Set(*node);
}

void UT_NodePosition::Set(UT_Node const& n)
{
    m_indices.clear();
    for (UT_Node const* node = &n; node; node = node->GetParent())
        m_indices.push_back(node->GetIndex());
    std::reverse(m_indices.begin(), m_indices.end());
}

void UT_NodePosition::Append(unsigned int i)
{
    m_indices.push_back(i);
}

UT_Node* UT_NodePosition::GetNode(UT_Node& root) const
{
    UT_Node* current = nullptr;
    for (std::size_t level = 0; level < m_indices.size(); ++level)
    {
        current = level == 0 ? &root : current->GetFirstChild();
        for (unsigned int step = 0; current && step < m_indices[level]; ++step)
            current = current->GetNext();
        if (!current)
            return nullptr;
    }
    return current;
}

unsigned int UT_NodePosition::EqualityLevel(UT_NodePosition const& other) const
{
    std::size_t const common = std::min(m_indices.size(), other.m_indices.size());
    unsigned int level = 0;
    while (level < common && m_indices[level] == other.m_indices[level])
        ++level;
    return level;
}

UT_Node const* UT_NodePosition::GetNode(UT_Node const& root) const
{
    return GetNode(const_cast<UT_Node&>(root));
}
