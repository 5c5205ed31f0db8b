#include "SR_ImageArena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace sr_image_arena_test
{

TEST(SR_ImageArenaTest, BlocksAreAlignedApartAndReusedAfterReset)
{
    // Small blocks filling several chunks, and blocks too large for a chunk among them.
    std::vector<std::size_t> sizes;
    for (int i = 0; i < 3000; ++i)
        sizes.push_back(i % 500 == 7 ? (std::size_t(1) << 19) + 3 : std::size_t(1 + (i * 37) % 2000));
    SR_ImageArena arena;
    std::byte* first = nullptr;
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass);
        std::vector<std::byte*> blocks;
        std::size_t total = 0;
        for (std::size_t i = 0; i < sizes.size(); ++i)
        {
            std::byte* const block = arena.Allocate(sizes[i]);
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u) << i;
            std::memset(block, int(i % 251), sizes[i]);
            blocks.push_back(block);
            total += sizes[i];
        }
        EXPECT_GE(arena.GetUsed(), total);
        // Every block still holds its own bytes: none was handed out twice.
        for (std::size_t i = 0; i < sizes.size(); ++i)
            for (std::size_t k = 0; k < sizes[i]; k += 97)
                ASSERT_EQ(blocks[i][k], std::byte(i % 251)) << "block " << i;
        if (pass == 0)
            first = blocks.front();
        else
            EXPECT_EQ(blocks.front(), first) << "the first chunk is used again";
        arena.Reset();
        EXPECT_EQ(arena.GetUsed(), 0u);
    }
    // A zero-byte request still gets a block of its own.
    EXPECT_NE(arena.Allocate(0), arena.Allocate(0));
}

} // namespace sr_image_arena_test
