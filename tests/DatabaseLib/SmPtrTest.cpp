#include "SmPtr.h"
#include "UT_SharedPtr.h"

#include <gtest/gtest.h>

namespace sm_ptr_test
{

namespace
{
// Counts live instances so each test sees exactly when an object is deleted.
struct Tracked
{
    explicit Tracked(int& counter) : live(counter) { ++live; }
    virtual ~Tracked() { --live; }
    int& live;
};

struct Derived : Tracked
{
    using Tracked::Tracked;
};

struct Shared : UT_ShareBase
{
    explicit Shared(int& counter) : live(&counter) { ++counter; }
    Shared(Shared const& other) : UT_ShareBase(other), live(other.live) { ++*live; }
    Shared& operator=(Shared const&) = default;
    ~Shared() override { --*live; }
    int* live;
};
} // namespace

TEST(SmPtr, NullGivesAnEmptyNonOwningPointer)
{
    SmPtr<Tracked> empty(nullptr);
    SmPtr<Tracked> other;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(empty.IsOwning());
    EXPECT_EQ(empty.get(), nullptr);
    other = empty;
    other.Assign(empty, true);
    EXPECT_TRUE(other.IsEmpty());
    EXPECT_FALSE(other.IsOwning());
}

TEST(SmPtr, NonOwningReferenceOutlivesTheObjectAndReadsNull)
{
    int live = 0;
    auto* first = new SmPtr<Tracked>(new Derived(live));
    auto* second = new SmPtr<Tracked>(*first);
    SmPtr<Tracked> watcher;
    watcher.Assign(*first, false);
    EXPECT_EQ(first->GetTotalCount(), 3);
    EXPECT_EQ(first->GetOwningCount(), 2);

    delete first;
    EXPECT_EQ(live, 1);
    EXPECT_NE(watcher.get(), nullptr);
    delete second;
    EXPECT_EQ(live, 0); // deleted through the virtual destructor of the base
    EXPECT_EQ(watcher.get(), nullptr);
    EXPECT_EQ(watcher.GetTotalCount(), 1);

    // Copying the watcher copies its non-owning flag: the object stays gone.
    SmPtr<Tracked> copy(watcher);
    EXPECT_FALSE(copy.IsOwning());
    EXPECT_EQ(copy.GetTotalCount(), 2);
}

TEST(SmPtr, AssignToTheSameBlockKeepsTheOwningFlag)
{
    int live = 0;
    SmPtr<Tracked> owner(new Tracked(live));
    SmPtr<Tracked> alias(owner);
    alias.Assign(owner, false);
    EXPECT_TRUE(alias.IsOwning());
    EXPECT_EQ(owner.GetOwningCount(), 2);

    SmPtr<Tracked> watcher;
    watcher.Assign(owner, false);
    watcher.Assign(owner, true);
    EXPECT_FALSE(watcher.IsOwning());
    watcher = owner; // same block: nothing happens either
    EXPECT_FALSE(watcher.IsOwning());
    EXPECT_EQ(owner.GetTotalCount(), 3);
}

TEST(SmPtr, AssignmentReleasesTheOldObject)
{
    int live = 0;
    SmPtr<Tracked> a(new Tracked(live));
    SmPtr<Tracked> b(new Tracked(live));
    Tracked* kept = b.get();
    a = b;
    EXPECT_EQ(live, 1);
    EXPECT_EQ(a.get(), kept);
    a = a;
    EXPECT_EQ(a.GetOwningCount(), 2);
}

TEST(SmPtr, DecEmptiesThePointerSoItIsReleasedOnce)
{
    int live = 0;
    SmPtr<Tracked> a(new Tracked(live));
    {
        SmPtr<Tracked> b(a);
        b.Dec();
        EXPECT_TRUE(b.IsEmpty());
        EXPECT_EQ(a.GetOwningCount(), 1);
        EXPECT_EQ(live, 1);
    } // b's destructor must not release a second time
    EXPECT_EQ(a.GetOwningCount(), 1);
    EXPECT_EQ(a.GetTotalCount(), 1);
    a.Dec();
    EXPECT_EQ(live, 0);
}

TEST(SmPtr, AssigningAPointerHeldByTheReleasedObject)
{
    // Popping the head of a list: the released head owns the only other
    // reference to the new head, which must survive the assignment.
    struct Node : Tracked
    {
        using Tracked::Tracked;
        SmPtr<Tracked> next;
    };
    int live = 0;
    auto* first = new Node(live);
    first->next = SmPtr<Tracked>(new Tracked(live));
    Tracked* second = first->next.get();
    SmPtr<Tracked> head(first);

    head = first->next;
    EXPECT_EQ(live, 1);
    EXPECT_EQ(head.get(), second);
    EXPECT_EQ(head.GetTotalCount(), 1);
    EXPECT_EQ(head.GetOwningCount(), 1);
}

TEST(UT_SharedPtr, CountsHoldersAndDeletesWithTheLast)
{
    int live = 0;
    Shared* object = new Shared(live);
    EXPECT_EQ(object->GetShareCount(), 0);
    {
        UT_SharedPtr<Shared> a(object);
        UT_SharedPtr<Shared> b(a);
        UT_SharedPtr<UT_ShareBase> base(a);
        EXPECT_EQ(object->GetShareCount(), 3);
        a = a; // self-assignment keeps the object and its count
        EXPECT_EQ(object->GetShareCount(), 3);
        a = object; // from the raw pointer it already holds
        EXPECT_EQ(object->GetShareCount(), 3);
        b = nullptr;
        EXPECT_EQ(object->GetShareCount(), 2);
    }
    EXPECT_EQ(live, 0);
}

TEST(UT_SharedPtr, ReassignmentReleasesTheOldObjectAndNullIsAllowed)
{
    int live = 0;
    UT_SharedPtr<Shared> a(new Shared(live));
    UT_SharedPtr<Shared> none;
    EXPECT_EQ(none.get(), nullptr);
    a = UT_SharedPtr<Shared>(new Shared(live));
    EXPECT_EQ(live, 1);
    EXPECT_EQ(a->GetShareCount(), 1);
    a = none;
    EXPECT_EQ(live, 0);
}

TEST(UT_SharedPtr, CopyOfASharedObjectStartsUnshared)
{
    int live = 0;
    UT_SharedPtr<Shared> a(new Shared(live));
    Shared copy(*a);
    EXPECT_EQ(copy.GetShareCount(), 0);
    copy = *a;
    EXPECT_EQ(copy.GetShareCount(), 0);
    EXPECT_EQ(a->GetShareCount(), 1);
}

} // namespace sm_ptr_test
