#include "BM_StoredBitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace bm_stored_bitmap_test
{

TEST(BM_StoredBitmapTest, KeepsOnlyTheExtensionOfAName)
{
    struct Case
    {
        char const* given;
        char const* extension;
    };
    Case const cases[] = {{"jpg", "jpg"}, {"walk.PNG", "PNG"}, {"a.b.tga", "tga"}, {"noext", "noext"},
                          {"", ""},       {nullptr, ""},       {"dir.x/name.", ""}};
    for (Case const& c : cases)
        EXPECT_EQ(BM_StoredBitmap(c.given, 7).GetExtension(), c.extension) << (c.given ? c.given : "null");
    EXPECT_EQ(BM_StoredBitmap("png", 0x504E4746).GetType(), 0x504E4746ul);
}

TEST(BM_StoredBitmapTest, BufferOperationsStayWithinWhatIsAllocated)
{
    BM_StoredBitmap stored("png");
    EXPECT_EQ(stored.GetBuffer(), nullptr);
    EXPECT_EQ(stored.CopyBuffer("abc", 3), 0u) << "nothing allocated, nothing copied";
    ASSERT_TRUE(stored.Allocate(4));
    EXPECT_EQ(stored.GetBufferSize(), 4u);
    EXPECT_EQ(stored.CopyBuffer("abcdef", 6), 4u);
    EXPECT_EQ(0, std::memcmp(stored.GetBuffer(), "abcd", 4));
    stored.Truncate(2);
    EXPECT_EQ(stored.GetBufferSize(), 2u);
    stored.Truncate(100);
    EXPECT_EQ(stored.GetBufferSize(), 4u) << "never beyond the allocation";
    EXPECT_FALSE(stored.Allocate(~0ul)) << "an impossible size fails cleanly";
    EXPECT_EQ(stored.GetBufferSize(), 0u);
    EXPECT_EQ(stored.GetBuffer(), nullptr);

    char* bytes = new char[3]{'x', 'y', 'z'};
    stored.SetBuffer(bytes, 3);
    EXPECT_EQ(stored.GetBufferSize(), 3u);
    BM_StoredBitmap moved(std::move(stored));
    EXPECT_EQ(moved.GetBufferSize(), 3u);
    EXPECT_EQ(moved.GetExtension(), "png");
    EXPECT_EQ(stored.GetBuffer(), nullptr);
    moved.Destroy();
    EXPECT_EQ(moved.GetBufferSize(), 0u);
}

} // namespace bm_stored_bitmap_test
