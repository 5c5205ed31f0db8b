#include "BM_RLECompressedGray8Bitmap.h"

#include "BM_PixelMap.h"
#include "BitmapTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace bm_rle_compressed_gray8_bitmap_test
{

namespace
{

using Bytes = std::vector<unsigned char>;

std::unique_ptr<BM_RLECompressedGray8Bitmap> Coded(std::vector<Bytes> const& rows)
{
    BM_PixelMap<BM_PixelGray8> map(static_cast<unsigned>(rows[0].size()), static_cast<unsigned>(rows.size()));
    for (unsigned y = 0; y < rows.size(); ++y)
        for (unsigned x = 0; x < rows[y].size(); ++x)
            map.SetPixelAt(x, y, BM_PixelGray8{rows[y][x]});
    return std::make_unique<BM_RLECompressedGray8Bitmap>(map);
}

} // namespace

// The runs as bytes: (count, value) pairs, a row's counts adding up to the width, at most 255 each.
TEST(BM_RLECompressedGray8BitmapTest, RowsAreCountValuePairs)
{
    std::unique_ptr<BM_RLECompressedGray8Bitmap> coded = Coded({{5, 5, 5, 9}, {1, 2, 2, 2}});
    EXPECT_EQ(coded->GetDepth(), 8u);
    EXPECT_EQ(coded->GetStride(), 0u) << "rows are not alike";
    EXPECT_EQ(BytesOf(*coded), (Bytes{3, 5, 1, 9, 1, 1, 3, 2}));
    EXPECT_EQ(coded->GetPixelDataSize(), 8u);

    Bytes long_(600, 4);
    coded = Coded({long_});
    EXPECT_EQ(BytesOf(*coded), (Bytes{255, 4, 255, 4, 90, 4}));
    Bytes row(600);
    ASSERT_TRUE(coded->DecodeRow(0, row.data()));
    EXPECT_EQ(row, long_);
}

// Runs damaged in memory (or in a cache file) never write past a row or read past the runs; the row is
// filled out with 0 and the damage reported.
TEST(BM_RLECompressedGray8BitmapTest, DamagedRunsStayInsideTheRow)
{
    struct Case
    {
        char const* what;
        std::size_t at;
        unsigned char value;
    };
    Case const cases[] = {
        {"count beyond the width", 0, 200},
        {"count zero", 0, 0},
        {"second row too long", 4, 5},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<BM_RLECompressedGray8Bitmap> coded = Coded({{7, 7, 7, 8}, {6, 6, 6, 6}});
        {
            BM_Bitmap::PixelLock const lock(*coded);
            lock.Data()[c.at] = c.value;
        }
        Bytes out(2 * 4 + 4, 0xEE);
        EXPECT_FALSE(coded->Decode(out.data(), 4));
        EXPECT_EQ((Bytes(out.end() - 4, out.end())), Bytes(4, 0xEE)) << "nothing past the rows";
    }

    // Runs cut short: the last row runs out of bytes.
    std::unique_ptr<BM_RLECompressedGray8Bitmap> coded = Coded({{1, 2, 3, 4}});
    Bytes row(4, 0xEE);
    {
        BM_Bitmap::PixelLock const lock(*coded);
        lock.Data()[6] = 2; // the last pair says 2 pixels where 1 is left
    }
    EXPECT_FALSE(coded->DecodeRow(0, row.data()));
    EXPECT_EQ(row, (Bytes{1, 2, 3, 0}));
    EXPECT_FALSE(coded->DecodeRow(1, row.data())) << "no such row";
}

TEST(BM_RLECompressedGray8BitmapTest, DuplicateDecodesTheSame)
{
    std::unique_ptr<BM_RLECompressedGray8Bitmap> coded = Coded({{1, 1, 2}, {3, 3, 3}, {9, 8, 7}});
    std::unique_ptr<BM_RLECompressedGray8Bitmap> copy(coded->Duplicate());
    Bytes a(9), b(9);
    ASSERT_TRUE(coded->Decode(a.data(), 3));
    ASSERT_TRUE(copy->Decode(b.data(), 3));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, (Bytes{1, 1, 2, 3, 3, 3, 9, 8, 7}));
}

} // namespace bm_rle_compressed_gray8_bitmap_test
