#include "UT_SimpleCacheMgr.h"

#include "CacheTestSupport.h"
#include "UT_Cache.h"
#include "UT_CacheablePtr.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace ut_simple_cache_mgr_test
{

namespace
{

using PixelPtr = UT_CacheablePtr<TestPixelBuffer>;
using PixelRef = UT_CacheablePtrRef<TestPixelBuffer>;

constexpr int kPixels = UT_Cache::eBitmapBuffer;

class UT_SimpleCacheMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.IsValid());
        PixelPtr::s_type = kPixels;
        // The three kinds the program gives budgets to, as at start-up.
        for (int kind : {1, 2, 3})
            Mgr()->SetMaximumMemoryUsage(kind, 1000);
    }

    static UT_SimpleCacheMgr* Mgr() { return UT_SimpleCacheMgr::Instance(); }

    // A pixel object that counts `bytes` against the budget.
    struct Pixels
    {
        explicit Pixels(unsigned int bytes, unsigned char mark)
            : buffer(new TestPixelBuffer({mark, mark, mark})), ptr(buffer, bytes, true, false)
        {
        }
        TestPixelBuffer* buffer;
        PixelPtr ptr;
    };

    // What an editor does: take a reference with its use recorded, then let go.
    static void Use(Pixels const& pixels)
    {
        PixelRef ref;
        pixels.ptr.GetRef(ref, true);
    }

    ScopedTempRoot m_root;
};

TEST_F(UT_SimpleCacheMgrTest, BudgetsCountInUnitsOfAHundredThousandBytes)
{
    struct Case
    {
        long bytes;
        std::int64_t units;
    } const cases[] = {
        {150000, 1},
        {250000, 2},
        {199999, 1},
        {200000, 2},
        {1000, 1},
        {0, 1},
        {-500000, 1},
        {99999999, 999},
        {1000000000000L, 10000000},
        {LONG_MAX, LONG_MAX / 100000},
    };
    for (Case const& c : cases)
    {
        Mgr()->SetMaximumMemoryUsage(kPixels, c.bytes);
        EXPECT_EQ(Mgr()->GetMaximumCost(kPixels), c.units) << c.bytes;
    }
    EXPECT_EQ(Mgr()->GetMaximumCost(77), -1);
}

TEST_F(UT_SimpleCacheMgrTest, TotalIsSharedEvenlyOverTheKinds)
{
    struct Case
    {
        long bytes;
        std::int64_t each;
    } const cases[] = {
        {900000, 3},
        {200000, 0},
        {100000, 0},
        {3000000, 10},
        // Above what 32 bits can count.
        {6000000000000L, 20000000},
    };
    for (Case const& c : cases)
    {
        Mgr()->SetMaximumTotalMemoryUsage(c.bytes);
        for (int kind : {1, 2, 3})
            EXPECT_EQ(Mgr()->GetMaximumCost(kind), c.each) << c.bytes << " kind " << kind;
    }
}

TEST_F(UT_SimpleCacheMgrTest, ObjectsCostTheirSizeInUnitsAtLeastOne)
{
    struct Case
    {
        std::uint64_t bytes;
        std::int64_t units;
    } const cases[] = {
        {0, 1},
        {50000, 1},
        {99999, 1},
        {100000, 1},
        {250000, 2},
        {4294967295u, 42949},
        {1ull << 40, 10995116},
    };
    for (Case const& c : cases)
        EXPECT_EQ(UT_SimpleCacheMgr::CostOf(c.bytes), c.units) << c.bytes;

    Mgr()->SetMaximumMemoryUsage(kPixels, 1000000);
    Pixels small(50000, 1);
    Pixels larger(250000, 2);
    Use(small);
    Use(larger);
    EXPECT_EQ(Mgr()->GetTotalCost(kPixels), 3);
}

TEST_F(UT_SimpleCacheMgrTest, LeastRecentlyUsedObjectsLeaveMemoryAndComeBack)
{
    Mgr()->SetMaximumMemoryUsage(kPixels, 200000);
    Pixels a(150000, 1);
    Pixels b(150000, 2);
    Pixels c(150000, 3);
    Use(a);
    Use(b);
    // Within the budget both stay loaded after their users let go.
    EXPECT_TRUE(a.buffer->InMemory());
    EXPECT_TRUE(b.buffer->InMemory());

    Use(c);
    EXPECT_FALSE(Mgr()->Holds(kPixels, a.ptr.Id()));
    EXPECT_FALSE(a.buffer->InMemory());
    EXPECT_EQ(a.buffer->FileWrites(), 1);
    EXPECT_TRUE(b.buffer->InMemory());
    EXPECT_TRUE(c.buffer->InMemory());

    // Using a again reloads it and pushes out the least recent, b.
    Use(a);
    EXPECT_EQ(a.buffer->Loads(), 1);
    EXPECT_TRUE(a.buffer->InMemory());
    EXPECT_FALSE(b.buffer->InMemory());
    EXPECT_EQ(a.ptr.p()->Bytes(), (std::vector<unsigned char>{1, 1, 1}));

    // Using an entry again makes it the most recent: a goes next, not c.
    Use(c);
    Pixels d(150000, 4);
    Use(d);
    EXPECT_TRUE(c.buffer->InMemory());
    EXPECT_FALSE(a.buffer->InMemory());
}

TEST_F(UT_SimpleCacheMgrTest, LowerBudgetsTrimAndClearingEmptiesTheCaches)
{
    Mgr()->SetMaximumMemoryUsage(kPixels, 300000);
    Pixels a(100000, 1);
    Pixels b(100000, 2);
    Pixels c(100000, 3);
    Use(a);
    Use(b);
    Use(c);
    EXPECT_EQ(Mgr()->GetTotalCost(kPixels), 3);

    Mgr()->SetMaximumMemoryUsage(kPixels, 100000);
    EXPECT_FALSE(a.buffer->InMemory());
    EXPECT_FALSE(b.buffer->InMemory());
    EXPECT_TRUE(c.buffer->InMemory());

    Mgr()->ClearCache();
    EXPECT_FALSE(c.buffer->InMemory());
    EXPECT_EQ(Mgr()->GetTotalCost(kPixels), 0);
    EXPECT_EQ(c.ptr.p()->Bytes(), (std::vector<unsigned char>{3, 3, 3}));
}

TEST_F(UT_SimpleCacheMgrTest, ObjectLargerThanTheWholeBudgetIsNotKept)
{
    Mgr()->SetMaximumMemoryUsage(kPixels, 250000);
    Pixels kept(100000, 1);
    Use(kept);
    Pixels huge(300000, 2);
    {
        PixelRef ref;
        huge.ptr.GetRef(ref, false);
        EXPECT_FALSE(Mgr()->ReferenceIsUsed(kPixels, &huge.ptr));
        EXPECT_FALSE(Mgr()->Holds(kPixels, huge.ptr.Id()));
        // Held by its user meanwhile.
        EXPECT_TRUE(huge.buffer->InMemory());
    }
    EXPECT_FALSE(huge.buffer->InMemory());
    // Nothing else was pushed out for it.
    EXPECT_TRUE(kept.buffer->InMemory());
    EXPECT_TRUE(Mgr()->Holds(kPixels, kept.ptr.Id()));
    // A kind without a budget keeps nothing either.
    EXPECT_FALSE(Mgr()->ReferenceIsUsed(77, &kept.ptr));
}

TEST_F(UT_SimpleCacheMgrTest, RemovedDropsTheReferenceKeptUnderTheId)
{
    Mgr()->SetMaximumMemoryUsage(kPixels, 500000);
    Pixels a(100000, 1);
    Use(a);
    ASSERT_TRUE(Mgr()->Holds(kPixels, a.ptr.Id()));
    Mgr()->Removed(a.ptr.Id());
    EXPECT_FALSE(Mgr()->Holds(kPixels, a.ptr.Id()));
    // Its last reference went: the object went to disk.
    EXPECT_FALSE(a.buffer->InMemory());
}

} // namespace

} // namespace ut_simple_cache_mgr_test
