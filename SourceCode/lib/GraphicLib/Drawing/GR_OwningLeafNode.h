#pragma once
// The part the leaves of a vector drawing's trees share: a leaf owns one item (a layer or a text layer) and
// keeps the item's link back to it, so that an item always knows the one node holding it. `Item` gives
// this class access to its `m_node` (a `Self*`).

#include "UT_Node.h"

#include <memory>

template <class Self, class Item> class GR_OwningLeafNode : public UT_Node
{
public:
    GR_OwningLeafNode(GR_OwningLeafNode const&) = delete;
    GR_OwningLeafNode& operator=(GR_OwningLeafNode const&) = delete;

    // The next node of this kind up the tree (depth first, groups and other leaves passed through), and the
    // previous one; null at either end.
    Self* GetNextOfKind() const
    {
        for (UT_Node const* n = GetNextLeaf(); n; n = n->GetNextLeaf())
            if (auto* node = dynamic_cast<Self const*>(n))
                return const_cast<Self*>(node);
        return nullptr;
    }

    Self* GetPreviousOfKind() const
    {
        for (UT_Node const* n = GetPreviousLeaf(); n; n = n->GetPreviousLeaf())
            if (auto* node = dynamic_cast<Self const*>(n))
                return const_cast<Self*>(node);
        return nullptr;
    }

protected:
    // Starts without an item: the derived node takes its item in its own constructor, because the item's
    // link back is a `Self*`, which only exists once the derived part is built.
    GR_OwningLeafNode() = default;
    // The item goes before the tree links, while the node is still whole.
    ~GR_OwningLeafNode() override { SetItem(nullptr); }

    Item* GetItem() const { return m_item.get(); }

    // Replaces (and deletes) the item held. An item held by another node leaves that node.
    void SetItem(Item* item)
    {
        if (item == m_item.get())
            return;
        if (m_item)
            m_item->m_node = nullptr;
        m_item.reset(item);
        if (m_item)
        {
            if (m_item->m_node)
                static_cast<GR_OwningLeafNode*>(m_item->m_node)->m_item.release();
            m_item->m_node = static_cast<Self*>(this);
        }
    }

    // Hands the item over; the node then holds none.
    Item* ReleaseItem()
    {
        if (m_item)
            m_item->m_node = nullptr;
        return m_item.release();
    }

private:
    std::unique_ptr<Item> m_item;
};
