// The renderer's address-keyed table across builds of different sizes: after each clear nothing of the
// earlier builds is found, every key of the current one is, with its value, whatever the room left by the
// largest build and however the room grew inside a build.

#include "GR_PointerTable.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace
{
TEST(PointerTable, EachBuildFindsItsOwnKeysOnlyWhateverTheBuildsBefore)
{
    struct Case
    {
        char const* name;
        std::vector<std::size_t> builds;
        std::size_t reserved;
    } const cases[] = {
        {"a large build, then small ones", {5000, 3, 0, 7, 5000, 1}, 0},
        {"small builds growing the room", {1, 10, 100, 1000, 2}, 0},
        {"the same size again and again", {300, 300, 300}, 0},
        {"a reserved room filled sparsely", {2, 9, 2}, 4096},
        {"a build just over the sparse share", {4000, 300, 260, 4000}, 0},
    };
    std::vector<int> objects(6000);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        GR_PointerTable<int, int> table;
        if (c.reserved > 0)
            table.reserve(c.reserved);
        // Each build takes its keys from a different offset, so that a key left over from an earlier build
        // is not one of the current build's.
        std::size_t offset = 0;
        std::size_t previousStart = 0;
        std::size_t previousCount = 0;
        for (std::size_t const count : c.builds)
        {
            table.clear();
            EXPECT_TRUE(table.empty());
            std::size_t const start = offset % (objects.size() - count);
            for (std::size_t i = 0; i < count; ++i)
            {
                auto const [value, added] = table.emplace(&objects[start + i], int(start + i));
                ASSERT_TRUE(added);
                ASSERT_EQ(*value, int(start + i));
            }
            EXPECT_EQ(table.size(), count);
            for (std::size_t i = 0; i < count; ++i)
            {
                int const* const found = table.find(&objects[start + i]);
                ASSERT_NE(found, nullptr);
                EXPECT_EQ(*found, int(start + i));
                EXPECT_FALSE(table.emplace(&objects[start + i], -1).second);
            }
            for (std::size_t i = previousStart; i < previousStart + previousCount; ++i)
            {
                if (i < start || i >= start + count)
                {
                    ASSERT_EQ(table.find(&objects[i]), nullptr) << i;
                }
            }
            previousStart = start;
            previousCount = count;
            offset += count + 17;
        }
    }
}
} // namespace
