#include "BM_Bitmap.h"
#include "BM_PixelMap.h"

#include "BitmapTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace bm_bitmap_test
{

namespace
{

// A black-level record as the renderers lay it out: the header and one byte, padded to 12.
struct LevelRecord : BM_Bitmap::AnnotationDataHeader_t
{
    unsigned char value = 0;
    unsigned char padding[3] = {};
};
static_assert(sizeof(LevelRecord) == 12);

std::vector<std::pair<std::uint32_t, std::vector<unsigned char>>> Walk(BM_Bitmap const& bitmap)
{
    std::vector<std::pair<std::uint32_t, std::vector<unsigned char>>> records;
    BM_Bitmap::BufferRef ref;
    bitmap.GetRef(ref, false);
    BM_Bitmap::AnnotationDataHeader_t const* end = bitmap.AnnotationEnd(ref);
    for (BM_Bitmap::AnnotationDataHeader_t const* r = bitmap.AnnotationBegin(ref); r != end;
         r = bitmap.AnnotationNext(r, ref))
        records.emplace_back(r->getType(),
                             std::vector<unsigned char>(r->data(), r->data() + (r->getSize() - 8)));
    return records;
}

} // namespace

TEST(BM_BitmapTest, AnnotationsFollowThePixelsAndWalkInOrder)
{
    BM_PixelMap<BM_PixelGray8> map(3, 2);
    FillPattern(map);
    std::vector<unsigned char> const pixels = BytesOf(map);
    EXPECT_TRUE(Walk(map).empty());

    LevelRecord black;
    black.setType(BM_Bitmap::eAnnotationBlackLevel);
    black.setSize(sizeof(LevelRecord));
    black.value = 17;
    ASSERT_TRUE(map.AddAnnotation(black));
    unsigned char const tiles[5] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(map.AddAnnotation(BM_Bitmap::eAnnotationQuadtree, tiles, sizeof(tiles)));

    EXPECT_EQ(map.GetPixelDataSize(), 8u);
    EXPECT_EQ(map.GetSize(), 8u + 12u + 13u);
    std::vector<unsigned char> const bytes = BytesOf(map);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), bytes.begin())) << "the pixels stay in front";
    // Golden layout of the first record: kind 1, size 12, the value and its padding.
    unsigned char const golden[12] = {0x01, 0, 0, 0, 0x0C, 0, 0, 0, 17, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(bytes.data() + 8, golden, sizeof(golden)));

    auto const records = Walk(map);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].first, 1u);
    EXPECT_EQ(records[0].second[0], 17);
    EXPECT_EQ(records[1].first, 4u);
    EXPECT_EQ(records[1].second, std::vector<unsigned char>(tiles, tiles + 5));

    BM_Bitmap::BufferRef ref;
    map.GetRef(ref, false);
    ASSERT_NE(map.FindAnnotation(4, ref), nullptr);
    EXPECT_EQ(map.FindAnnotation(4, ref)->getSize(), 13u);
    EXPECT_EQ(map.FindAnnotation(2, ref), nullptr);

    map.RemoveAnnotations();
    EXPECT_EQ(map.GetSize(), 8u);
    EXPECT_TRUE(Walk(map).empty());
    EXPECT_EQ(BytesOf(map), pixels);
}

// Records come with the bytes of a file: a size that does not fit ends the walk instead of leading a
// reader outside the buffer.
TEST(BM_BitmapTest, DamagedRecordSizesEndTheWalk)
{
    struct Case
    {
        char const* what;
        std::uint32_t secondSize;
        std::size_t expected;
    };
    Case const cases[] = {
        {"intact", 9, 2},
        {"size below the header", 7, 1},
        {"size zero (would loop)", 0, 1},
        {"size past the end", 10, 1},
        {"size wrapping 32 bits", 0xFFFFFFFFu, 1},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        BM_PixelMap<BM_PixelGray8> map(4, 1);
        unsigned char const one = 1;
        ASSERT_TRUE(map.AddAnnotation(1, &one, 1));
        ASSERT_TRUE(map.AddAnnotation(2, &one, 1));
        {
            BM_Bitmap::PixelLock const lock(map);
            BM_Bitmap::AnnotationDataHeader_t header(2, c.secondSize);
            std::memcpy(lock.Data() + 4 + 9, &header, sizeof(header));
        }
        EXPECT_EQ(Walk(map).size(), c.expected);
    }

    // A trailing scrap shorter than a header is no record.
    BM_PixelMap<BM_PixelGray8> map(4, 1);
    unsigned char const one = 1;
    ASSERT_TRUE(map.AddAnnotation(1, &one, 1));
    LevelRecord bad;
    bad.setType(3);
    bad.setSize(4);
    EXPECT_FALSE(map.AddAnnotation(bad)) << "a record below 8 bytes is refused";
    EXPECT_EQ(Walk(map).size(), 1u);
}

TEST(BM_BitmapTest, TheWalkNeedsAReferenceToTheBitmapsOwnBuffer)
{
    BM_PixelMap<BM_PixelGray8> a(4, 1);
    BM_PixelMap<BM_PixelGray8> b(4, 1);
    unsigned char const one = 1;
    ASSERT_TRUE(a.AddAnnotation(1, &one, 1));
    BM_Bitmap::BufferRef other;
    b.GetRef(other, false);
    EXPECT_EQ(a.AnnotationBegin(other), nullptr);
    EXPECT_EQ(a.AnnotationEnd(other), nullptr);
    BM_Bitmap::BufferRef none;
    EXPECT_EQ(a.AnnotationBegin(none), nullptr);
}

TEST(BM_BitmapTest, OwnerPersDataPacksOwnerInTheLowByteAndPersistenceAbove)
{
    struct Case
    {
        unsigned packed;
        bool owner;
        bool persistent;
    };
    Case const cases[] = {{0x101, true, true}, {0x001, true, false}, {0x100, false, true}, {0, false, false}};
    for (Case const& c : cases)
    {
        BM_Bitmap::OwnerPersData const data(c.packed);
        EXPECT_EQ(data.m_owner, c.owner) << c.packed;
        EXPECT_EQ(data.m_persistent, c.persistent) << c.packed;
    }
}

} // namespace bm_bitmap_test
