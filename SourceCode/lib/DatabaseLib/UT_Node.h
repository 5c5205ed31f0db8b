#pragma once
// Intrusive general tree: the base of the layer and text nodes of drawings. A
// node owns its children; destroying a node destroys its whole subtree.

class UT_Node
{
public:
    UT_Node() = default;
    // Links belong to the tree, not to the node's value: a copy starts unlinked
    // and without children, and assignment leaves the links as they are.
    UT_Node(UT_Node const&) {}
    UT_Node& operator=(UT_Node const&) { return *this; }
    // Detaches the node, then destroys its subtree.
    virtual ~UT_Node();

    UT_Node* GetParent() const { return m_parent; }
    UT_Node* GetFirstChild() const { return m_firstChild; }
    UT_Node* GetNext() const { return m_next; }
    UT_Node* GetPrevious() const { return m_previous; }
    // Position among the siblings, 0 for the first.
    unsigned int GetIndex() const { return m_index; }

    void DeleteChildren();

    UT_Node* GetRootnode();
    UT_Node const* GetRootnode() const;
    // The last node of the sibling list from here on (itself without a next).
    UT_Node* GetLastNext();
    UT_Node const* GetLastNext() const;
    // The child i steps along the sibling list from the first; null when fewer.
    UT_Node* GetChildAt(unsigned int i) const;
    unsigned int CountImmediateChildren() const;

    // The next leaf in depth-first order; for a node with children, the first
    // leaf of its own subtree. Null after the last leaf.
    UT_Node* GetNextLeaf();
    UT_Node const* GetNextLeaf() const;
    // The previous leaf; for a node with children, the last leaf of its own
    // subtree. Null before the first leaf.
    UT_Node* GetPreviousLeaf();
    UT_Node const* GetPreviousLeaf() const;

    // Renumbers this node (previous sibling's index + 1, or 0) and all after it.
    void ReassignIndexes();

    // Insertions renumber the inserted node and the siblings after it. A node
    // still in a tree is detached first; inserting a node next to or under
    // itself or one of its descendants does nothing.
    void AddBefore(UT_Node& n);
    void AddAfter(UT_Node& n);
    void PreAppendChild(UT_Node& n);
    void AppendChild(UT_Node& n);

    // Takes this node with its subtree out of its parent and sibling list.
    void DetachFromGraph();

private:
    UT_Node* m_parent = nullptr;
    UT_Node* m_firstChild = nullptr;
    UT_Node* m_next = nullptr;
    UT_Node* m_previous = nullptr;
    unsigned int m_index = 0;
};
