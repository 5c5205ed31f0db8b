#pragma once
// A node named by the sibling indices of the path from its root, outermost
// first: the root's own index, then the child index at each level.

#include <compare>
#include <cstddef>
#include <vector>

class UT_Node;

class UT_NodePosition
{
public:
    // Empty for a null node, else the node's position.
    UT_NodePosition(UT_Node const* node = nullptr);
    UT_NodePosition(UT_NodePosition const& other) = default;
    UT_NodePosition& operator=(UT_NodePosition const& other) = default;

    // The indices of n and of all its ancestors, the root's first.
    void Set(UT_Node const& n);
    // Adds a deeper level.
    void Append(unsigned int i);

    // The node at this position below the given root; null when a link is
    // missing or the position is empty.
    UT_Node* GetNode(UT_Node& root) const;
    UT_Node const* GetNode(UT_Node const& root) const;

    // The number of leading indices the two positions share.
    unsigned int EqualityLevel(UT_NodePosition const& other) const;

    std::size_t size() const { return m_indices.size(); }
    bool empty() const { return m_indices.empty(); }
    unsigned int operator[](std::size_t level) const { return m_indices[level]; }
    std::vector<unsigned int> const& GetIndices() const { return m_indices; }

    // Lexicographic: a proper prefix comes first.
    friend bool operator==(UT_NodePosition const& a, UT_NodePosition const& b) = default;
    friend std::strong_ordering operator<=>(UT_NodePosition const& a, UT_NodePosition const& b)
    {
        return a.m_indices <=> b.m_indices;
    }

private:
    std::vector<unsigned int> m_indices;
};
