#include "UT_Node.h"
#include "UT_NodePosition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ut_node_test
{

namespace
{
// A named node that reports its destruction.
class Named : public UT_Node
{
public:
    Named(std::string label, std::vector<std::string>* destroyed = nullptr)
        : name(std::move(label)), m_destroyed(destroyed)
    {
    }
    ~Named() override
    {
        if (m_destroyed)
            m_destroyed->push_back(name);
    }
    std::string name;

private:
    std::vector<std::string>* m_destroyed;
};

std::string NameOf(UT_Node const* node)
{
    return node ? static_cast<Named const*>(node)->name : "null";
}

// Names and indices of the children, e.g. "a0 b1".
std::string Children(UT_Node const& parent)
{
    std::string text;
    for (UT_Node const* child = parent.GetFirstChild(); child; child = child->GetNext())
    {
        if (!text.empty())
            text += ' ';
        text += NameOf(child) + std::to_string(child->GetIndex());
        EXPECT_EQ(child->GetParent(), &parent);
        if (child->GetNext())
        {
            EXPECT_EQ(child->GetNext()->GetPrevious(), child);
        }
    }
    return text;
}

UT_NodePosition Position(std::vector<unsigned int> const& indices)
{
    UT_NodePosition position;
    for (unsigned int i : indices)
        position.Append(i);
    return position;
}

// root
//   a
//     a1
//     a2
//       a21
//   b
//   c
//     c1
struct Tree
{
    Tree()
    {
        for (Named* n : {&a, &b, &c})
            root.AppendChild(*n);
        a.AppendChild(a1);
        a.AppendChild(a2);
        a2.AppendChild(a21);
        c.AppendChild(c1);
    }
    // Declared parents first, so they are destroyed children first: each child
    // detaches itself before its parent could delete it.
    Named root{"root"}, a{"a"}, b{"b"}, c{"c"}, a1{"a1"}, a2{"a2"}, a21{"a21"}, c1{"c1"};
};
} // namespace

TEST(UT_Node, InsertionsRenumberSiblings)
{
    Named root("root");
    Named* a = new Named("a");
    Named* b = new Named("b");
    Named* c = new Named("c");
    root.AppendChild(*a);
    root.AppendChild(*b);
    root.AppendChild(*c);
    EXPECT_EQ(Children(root), "a0 b1 c2");

    root.PreAppendChild(*new Named("d"));
    EXPECT_EQ(Children(root), "d0 a1 b2 c3");
    b->AddBefore(*new Named("e"));
    EXPECT_EQ(Children(root), "d0 a1 e2 b3 c4");
    c->AddAfter(*new Named("f"));
    a->AddAfter(*new Named("g"));
    EXPECT_EQ(Children(root), "d0 a1 g2 e3 b4 c5 f6");
    EXPECT_EQ(root.CountImmediateChildren(), 7u);
    EXPECT_EQ(NameOf(root.GetChildAt(6)), "f");
    EXPECT_EQ(root.GetChildAt(7), nullptr);
    EXPECT_EQ(NameOf(a->GetLastNext()), "f");
    EXPECT_EQ(root.GetLastNext(), &root);
}

TEST(UT_Node, DetachKeepsTheSubtreeAndRenumbersTheRest)
{
    Tree t;
    t.a.DetachFromGraph();
    EXPECT_EQ(Children(t.root), "b0 c1");
    EXPECT_EQ(t.a.GetParent(), nullptr);
    EXPECT_EQ(t.a.GetNext(), nullptr);
    EXPECT_EQ(t.a.GetIndex(), 0u);
    EXPECT_EQ(Children(t.a), "a10 a21");
    EXPECT_EQ(t.a21.GetRootnode(), &t.a);

    t.b.DetachFromGraph();
    EXPECT_EQ(Children(t.root), "c0");
    t.b.DetachFromGraph(); // already alone: nothing
    EXPECT_EQ(t.b.GetIndex(), 0u);
    t.root.AppendChild(t.a);
    t.root.AppendChild(t.b);
    EXPECT_EQ(Children(t.root), "c0 a1 b2");
}

TEST(UT_Node, InsertingALinkedNodeMovesIt)
{
    Tree t;
    // c1 moves from under c to before b; inserting a node next to itself or
    // into its own subtree is refused and changes nothing.
    t.b.AddBefore(t.c1);
    EXPECT_EQ(Children(t.root), "a0 c11 b2 c3");
    EXPECT_EQ(Children(t.c), "");
    t.a21.AppendChild(t.a);
    t.a.AddAfter(t.a);
    t.a2.AddBefore(t.a);
    EXPECT_EQ(Children(t.root), "a0 c11 b2 c3");
    EXPECT_EQ(Children(t.a), "a10 a21");
    t.a.AddAfter(t.c);
    EXPECT_EQ(Children(t.root), "a0 c1 c12 b3");
}

TEST(UT_Node, DestroyingANodeDestroysItsSubtreeAndLeavesItsParent)
{
    std::vector<std::string> destroyed;
    Named root("root");
    auto* a = new Named("a", &destroyed);
    auto* b = new Named("b", &destroyed);
    root.AppendChild(*a);
    root.AppendChild(*b);
    a->AppendChild(*new Named("a1", &destroyed));
    a->AppendChild(*new Named("a2", &destroyed));
    a->GetChildAt(1)->AppendChild(*new Named("a21", &destroyed));

    delete a; // a derived destructor runs before the base destroys the children
    EXPECT_EQ(destroyed, (std::vector<std::string>{"a", "a1", "a2", "a21"}));
    EXPECT_EQ(Children(root), "b0");
    root.DeleteChildren();
    EXPECT_EQ(root.GetFirstChild(), nullptr);
    EXPECT_EQ(destroyed.back(), "b");
}

TEST(UT_Node, LeavesInBothDirections)
{
    Tree t;
    struct Case
    {
        UT_Node* from;
        char const* next;
        char const* previous;
    };
    Case const cases[] = {
        {&t.root, "a1", "c1"}, // a node with children: its own first and last leaf
        {&t.a, "a1", "a21"},   {&t.a1, "a21", "null"}, {&t.a21, "b", "a1"},
        {&t.b, "c1", "a21"},   {&t.c, "c1", "c1"},     {&t.c1, "null", "b"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(NameOf(c.from));
        EXPECT_EQ(NameOf(c.from->GetNextLeaf()), c.next);
        EXPECT_EQ(NameOf(static_cast<UT_Node const*>(c.from)->GetPreviousLeaf()), c.previous);
    }
    // Walking leaf to leaf visits every leaf once, in order.
    std::string walk;
    for (UT_Node const* leaf = t.root.GetNextLeaf(); leaf; leaf = leaf->GetNextLeaf())
        walk += NameOf(leaf) + ' ';
    EXPECT_EQ(walk, "a1 a21 b c1 ");
}

TEST(UT_NodePosition, SetAndGetNodeAreInverse)
{
    Tree t;
    struct Case
    {
        UT_Node* node;
        std::vector<unsigned int> indices;
    };
    Case const cases[] = {
        {&t.root, {0}}, {&t.a, {0, 0}}, {&t.b, {0, 1}}, {&t.a21, {0, 0, 1, 0}}, {&t.c1, {0, 2, 0}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(NameOf(c.node));
        UT_NodePosition position(c.node);
        EXPECT_EQ(position.GetIndices(), c.indices);
        EXPECT_EQ(position.GetNode(t.root), c.node);
    }
    EXPECT_TRUE(UT_NodePosition(nullptr).empty());
    EXPECT_EQ(UT_NodePosition().GetNode(t.root), nullptr);
    // An index past the siblings, a missing child level, a root with no sibling.
    EXPECT_EQ(Position({0, 3}).GetNode(t.root), nullptr);
    EXPECT_EQ(Position({0, 1, 0}).GetNode(t.root), nullptr);
    EXPECT_EQ(Position({1}).GetNode(t.root), nullptr);
    // A root with siblings counts its own index.
    Named other("other");
    t.root.AddAfter(other);
    EXPECT_EQ(UT_NodePosition(&other).GetIndices(), (std::vector<unsigned int>{1}));
    EXPECT_EQ(Position({1}).GetNode(t.root), &other);
    other.DetachFromGraph();
}

TEST(UT_NodePosition, OrderAndSharedLevels)
{
    UT_NodePosition const ascending[] = {Position({}), Position({0}), Position({0, 1}), Position({0, 1, 0}),
                                         Position({0, 2})};
    for (std::size_t i = 0; i + 1 < std::size(ascending); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_LT(ascending[i], ascending[i + 1]);
        EXPECT_GT(ascending[i + 1], ascending[i]);
        EXPECT_NE(ascending[i], ascending[i + 1]);
    }
    EXPECT_EQ(Position({0, 1}), Position({0, 1}));
    EXPECT_EQ(Position({0, 1, 5}).EqualityLevel(Position({0, 1, 7})), 2u);
    EXPECT_EQ(Position({0, 1}).EqualityLevel(Position({0, 1, 7})), 2u);
    EXPECT_EQ(Position({3}).EqualityLevel(Position({0})), 0u);
}

TEST(UT_Node, CopyStartsUnlinked)
{
    Tree t;
    Named copy(t.a); // copies the name, not the place in the tree
    EXPECT_EQ(copy.GetParent(), nullptr);
    EXPECT_EQ(copy.GetFirstChild(), nullptr);
    EXPECT_EQ(copy.GetNext(), nullptr);
    EXPECT_EQ(copy.GetIndex(), 0u);
    EXPECT_EQ(copy.name, "a");

    t.b = copy; // assignment keeps b where it is
    EXPECT_EQ(t.b.name, "a");
    EXPECT_EQ(Children(t.root), "a0 a1 c2");
    UT_Node const& root = t.root;
    EXPECT_EQ(Position({0, 1}).GetNode(root), &t.b);
}

} // namespace ut_node_test
