#include "UT_Node.h"

namespace
{
// Prepares n for insertion next to or under `place`: a node still linked
// elsewhere is taken out first, so both lists stay consistent. Refused (false)
// when n is `place` or one of its ancestors, which would close a cycle.
bool PrepareInsertion(UT_Node& place, UT_Node& n)
{
    for (UT_Node const* node = &place; node; node = node->GetParent())
        if (node == &n)
            return false;
    n.DetachFromGraph();
    return true;
}
} // namespace

UT_Node::~UT_Node()
{
    DetachFromGraph();
    DeleteChildren();
}

void UT_Node::DeleteChildren()
{
    // Each destruction detaches the child, so the first child moves on.
    while (m_firstChild)
        delete m_firstChild;
}

UT_Node* UT_Node::GetRootnode()
{
    UT_Node* node = this;
    while (node->m_parent)
        node = node->m_parent;
    return node;
}

UT_Node const* UT_Node::GetRootnode() const
{
    return const_cast<UT_Node*>(this)->GetRootnode();
}

UT_Node* UT_Node::GetLastNext()
{
    UT_Node* node = this;
    while (node->m_next)
        node = node->m_next;
    return node;
}

UT_Node const* UT_Node::GetLastNext() const
{
    return const_cast<UT_Node*>(this)->GetLastNext();
}

UT_Node* UT_Node::GetChildAt(unsigned int i) const
{
    UT_Node* node = m_firstChild;
    for (; node && i > 0; --i)
        node = node->m_next;
    return node;
}

unsigned int UT_Node::CountImmediateChildren() const
{
    unsigned int count = 0;
    for (UT_Node* child = m_firstChild; child; child = child->m_next)
        ++count;
    return count;
}

UT_Node* UT_Node::GetNextLeaf()
{
    UT_Node* node = this;
    if (!m_firstChild)
    {
        node = nullptr;
        for (UT_Node* up = this; up && !node; up = up->m_parent)
            node = up->m_next;
        if (!node)
            return nullptr;
    }
    while (node->m_firstChild)
        node = node->m_firstChild;
    return node;
}

UT_Node const* UT_Node::GetNextLeaf() const
{
    return const_cast<UT_Node*>(this)->GetNextLeaf();
}

UT_Node* UT_Node::GetPreviousLeaf()
{
    UT_Node* node = this;
    if (!m_firstChild)
    {
        node = nullptr;
        for (UT_Node* up = this; up && !node; up = up->m_parent)
            node = up->m_previous;
        if (!node)
            return nullptr;
    }
    while (node->m_firstChild)
        node = node->m_firstChild->GetLastNext();
    return node;
}

UT_Node const* UT_Node::GetPreviousLeaf() const
{
    return const_cast<UT_Node*>(this)->GetPreviousLeaf();
}

void UT_Node::ReassignIndexes()
{
    unsigned int index = m_previous ? m_previous->m_index + 1 : 0;
    for (UT_Node* node = this; node; node = node->m_next)
        node->m_index = index++;
}

void UT_Node::AddBefore(UT_Node& n)
{
    if (!PrepareInsertion(*this, n))
        return;
    n.m_next = this;
    n.m_parent = m_parent;
    n.m_previous = m_previous;
    if (m_previous)
        m_previous->m_next = &n;
    m_previous = &n;
    if (m_parent && m_parent->m_firstChild == this)
        m_parent->m_firstChild = &n;
    n.ReassignIndexes();
}

void UT_Node::AddAfter(UT_Node& n)
{
    if (!PrepareInsertion(*this, n))
        return;
    n.m_previous = this;
    n.m_parent = m_parent;
    n.m_next = m_next;
    if (m_next)
        m_next->m_previous = &n;
    m_next = &n;
    n.ReassignIndexes();
}

void UT_Node::PreAppendChild(UT_Node& n)
{
    if (!PrepareInsertion(*this, n))
        return;
    if (m_firstChild)
    {
        m_firstChild->AddBefore(n);
        return;
    }
    n.m_parent = this;
    m_firstChild = &n;
    n.ReassignIndexes();
}

void UT_Node::AppendChild(UT_Node& n)
{
    if (!PrepareInsertion(*this, n))
        return;
    if (m_firstChild)
    {
        m_firstChild->GetLastNext()->AddAfter(n);
        return;
    }
    n.m_parent = this;
    m_firstChild = &n;
    n.ReassignIndexes();
}

void UT_Node::DetachFromGraph()
{
    if (m_parent && m_parent->m_firstChild == this)
        m_parent->m_firstChild = m_next;
    UT_Node* const next = m_next;
    if (m_previous)
        m_previous->m_next = m_next;
    if (m_next)
        m_next->m_previous = m_previous;
    m_parent = nullptr;
    m_next = nullptr;
    m_previous = nullptr;
    m_index = 0;
    if (next)
        next->ReassignIndexes();
}
