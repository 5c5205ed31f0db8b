#include "PL_Memory.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <new>
#include <random>
#include <thread>
#include <vector>

namespace
{
// Bytes the C library has handed out, over all its heaps.
std::size_t InUse()
{
    return mallinfo2().uordblks;
}

std::size_t const kSizes[] = {0, 1, 8, 23, 24, 25, 40, 41, 100, 248, 249, 488, 503, 504, 505, 520, 4096};

TEST(PL_SmallBlocksTest, EveryBlockHoldsWhatWasAskedWhateverWasDeletedBefore)
{
    // Blocks of every size deleted in every way, then taken again by requests of every size: a kept block
    // must only go to a request it can hold, and must be whole (written end to end, nothing else
    // overwritten).
    std::mt19937 random(7);
    struct Live
    {
        unsigned char* block;
        std::size_t bytes;
        bool array;
    };
    std::vector<Live> live;
    for (int round = 0; round < 20000; ++round)
    {
        if (live.empty() || random() % 3 != 0)
        {
            std::size_t const bytes = kSizes[random() % std::size(kSizes)] + random() % 3;
            bool const array = random() % 2 != 0;
            auto* const block = static_cast<unsigned char*>(array ? ::operator new[](bytes, std::nothrow)
                                                                  : ::operator new(bytes));
            ASSERT_NE(block, nullptr);
            ASSERT_GE(malloc_usable_size(block), bytes);
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % __STDCPP_DEFAULT_NEW_ALIGNMENT__, 0u);
            std::memset(block, static_cast<int>(bytes & 0xff), bytes);
            live.push_back({block, bytes, array});
        }
        else
        {
            std::size_t const which = random() % live.size();
            auto const [block, bytes, array] = live[which];
            for (std::size_t i = 0; i < bytes; ++i)
                ASSERT_EQ(block[i], static_cast<unsigned char>(bytes & 0xff)) << bytes << " bytes, at " << i;
            live[which] = live.back();
            live.pop_back();
            // Deleted with the size or without, as the compiler chooses for each object.
            bool const sized = random() % 2 != 0;
            if (array)
                sized ? ::operator delete[](block, bytes) : ::operator delete[](block);
            else
                sized ? ::operator delete(block, bytes) : ::operator delete(block);
        }
    }
    for (auto const& [block, bytes, array] : live)
        array ? ::operator delete[](block, bytes) : ::operator delete(block, bytes);
}

TEST(PL_SmallBlocksTest, ADeletedSmallBlockServesTheNextObjectOfItsSizeOnly)
{
    if (!PL_SmallBlocks::Enabled())
        GTEST_SKIP() << "this build keeps the sanitizer's allocator";
    struct Stroke
    {
        double values[5];
    };
    auto* const first = new Stroke;
    void* const address = first;
    delete first;
    EXPECT_GE(PL_SmallBlocks::KeptOnThisThread(), 1u);
    auto* const again = new Stroke;
    EXPECT_EQ(static_cast<void*>(again), address);
    delete again;
    // A larger object is never given the smaller one's block.
    auto* const larger = new char[200];
    EXPECT_NE(static_cast<void*>(larger), address);
    delete[] larger;
    // Large blocks go back to the C library at once.
    std::size_t const kept = PL_SmallBlocks::KeptOnThisThread();
    delete[] new char[4096];
    EXPECT_EQ(PL_SmallBlocks::KeptOnThisThread(), kept);
}

TEST(PL_SmallBlocksTest, AThreadKeepsABoundedAmountAndGivesItAllBackWhenItEnds)
{
    if (!PL_SmallBlocks::Enabled())
        GTEST_SKIP() << "this build keeps the sanitizer's allocator";
    constexpr int kBlocks = 20000;
    std::vector<void*> blocks(kBlocks);
    std::size_t keptWhileRunning = 0;
    std::size_t const before = InUse();
    // One thread makes the blocks, another deletes them: they are kept by the one that deletes.
    std::thread maker(
        [&]
        {
            for (void*& block : blocks)
                block = ::operator new(16);
        });
    maker.join();
    std::thread deleter(
        [&]
        {
            for (void* block : blocks)
                ::operator delete(block, 16);
            keptWhileRunning = PL_SmallBlocks::KeptOnThisThread();
        });
    deleter.join();
    // 128 KB of 32-byte chunks, the rest freed.
    EXPECT_EQ(keptWhileRunning, (128u << 10) / 32);
    EXPECT_LT(InUse(), before + (16u << 10));
}

TEST(PL_SmallBlocksTest, ARequestTheSystemCannotMeetFails)
{
    // (A sanitizer stops the program at such a request instead.)
    if (!PL_SmallBlocks::Enabled())
        GTEST_SKIP() << "this build keeps the sanitizer's allocator";
    std::size_t const huge = std::numeric_limits<std::size_t>::max() / 2;
    EXPECT_THROW((void)::operator new(huge), std::bad_alloc);
    EXPECT_EQ(::operator new(huge, std::nothrow), nullptr);
    EXPECT_EQ(::operator new[](huge, std::nothrow), nullptr);
    // The new-handler is asked before failing, and may free memory or give up.
    static int asked = 0;
    std::new_handler const previous = std::set_new_handler(
        []
        {
            ++asked;
            std::set_new_handler(nullptr);
        });
    EXPECT_THROW((void)::operator new(huge), std::bad_alloc);
    std::set_new_handler(previous);
    EXPECT_EQ(asked, 1);
}
// Bytes of the process's memory that are resident now.
std::size_t Resident()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0;
    std::size_t pages = 0;
    statm >> size >> pages;
    return pages * 4096;
}

TEST(PL_ReturnFreedMemoryTest, TheFreedPagesTheHeapKeptGoBackAndTheBlocksStillInUseStay)
{
    // Sanitizers keep their own heap, which this does not reach.
    if (!PL_SmallBlocks::Enabled())
        GTEST_SKIP() << "this build keeps the sanitizer's allocator";
    PL_SetMemoryPolicy();
    // 48 blocks of 1 MB, each in the heap under the policy, then all freed but every eighth, so that the freed
    // memory lies between blocks in use and not only at the heap's end.
    std::size_t const kBlock = 1u << 20;
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < 48; ++i)
    {
        auto* const block = static_cast<unsigned char*>(std::malloc(kBlock));
        ASSERT_NE(block, nullptr);
        std::memset(block, i + 1, kBlock);
        blocks.push_back(block);
    }
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (i % 8 != 0)
        {
            std::free(blocks[i]);
            blocks[i] = nullptr;
        }
    std::size_t const kept = Resident();
    EXPECT_TRUE(PL_ReturnFreedMemory());
    std::size_t const after = Resident();
    // 42 MB were freed; most of it goes back.
    EXPECT_LT(after + (32u << 20), kept) << "resident " << kept << " then " << after;
    for (std::size_t i = 0; i < blocks.size(); i += 8)
    {
        EXPECT_EQ(blocks[i][0], static_cast<unsigned char>(i + 1));
        EXPECT_EQ(blocks[i][kBlock - 1], static_cast<unsigned char>(i + 1));
        std::free(blocks[i]);
    }
}
} // namespace
