#include "BM_ReducedBitmap.h"

#include "BM_PixelMap.h"
#include "BitmapTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace bm_reduced_bitmap_test
{

namespace
{

// Pixel (x, y) of the reduced bytes of an untiled copy, as bytes.
std::vector<unsigned char> At(BM_ReducedBitmap const& reduced, unsigned x, unsigned y,
                              std::size_t tileOffset = 0)
{
    std::vector<unsigned char> const bytes = BytesOf(reduced);
    unsigned const bpp = reduced.GetDepth() / 8;
    std::size_t const at =
        tileOffset + (static_cast<std::size_t>(y) * reduced.GetTiling().tileWidth + x) * bpp;
    return std::vector<unsigned char>(bytes.begin() + at, bytes.begin() + at + bpp);
}

} // namespace

// A small copy is one image padded to power-of-two sides (at least 4), the last column and row repeated.
TEST(BM_ReducedBitmapTest, SmallCopiesArePaddedImages)
{
    BM_PixelMap<BM_PixelBgr24> source(3, 5);
    for (unsigned y = 0; y < 5; ++y)
        for (unsigned x = 0; x < 3; ++x)
            *source.GetPixelAt(x, y) =
                BM_PixelBgr24{static_cast<unsigned char>(x), static_cast<unsigned char>(y), 9};
    std::unique_ptr<BM_ReducedBitmap> reduced(BM_ReducedBitmap::Make(source));
    ASSERT_TRUE(reduced);
    EXPECT_EQ(reduced->GetDepth(), 24u) << "no alpha in, none out";
    EXPECT_EQ(reduced->GetWidth(), 3u);
    EXPECT_EQ(reduced->GetHeight(), 5u);
    BM_Tiling const& tiling = reduced->GetTiling();
    EXPECT_FALSE(tiling.tiled);
    EXPECT_EQ(tiling.tileWidth, 4u);
    EXPECT_EQ(tiling.tileHeight, 8u);
    EXPECT_EQ(tiling.bytesPerTile, 4u * 8u * 3u);
    EXPECT_EQ(reduced->GetSize(), tiling.bytesPerTile);
    // Red, green, blue bytes.
    EXPECT_EQ(At(*reduced, 2, 4), (std::vector<unsigned char>{9, 4, 2}));
    EXPECT_EQ(At(*reduced, 3, 4), (std::vector<unsigned char>{9, 4, 2})) << "column repeated";
    EXPECT_EQ(At(*reduced, 1, 7), (std::vector<unsigned char>{9, 4, 1})) << "row repeated";

    BM_PixelMap<BM_PixelRgba32> alpha(1, 1);
    std::unique_ptr<BM_ReducedBitmap> withAlpha(BM_ReducedBitmap::Make(alpha));
    EXPECT_EQ(withAlpha->GetDepth(), 32u);
    EXPECT_EQ(withAlpha->GetTiling().tileWidth, 4u);

    BM_PixelMap<BM_PixelGray8> empty;
    EXPECT_EQ(BM_ReducedBitmap::Make(empty), nullptr);
}

// A larger copy is cut into 256-pixel tiles of 254 pixels each with a one-pixel border from the neighbours.
TEST(BM_ReducedBitmapTest, LargeCopiesAreTilesWithBorders)
{
    BM_PixelMap<BM_PixelRgba32> source(300, 260);
    for (unsigned y = 0; y < 260; ++y)
        for (unsigned x = 0; x < 300; ++x)
            *source.GetPixelAt(x, y) =
                BM_PixelRgba32{static_cast<unsigned char>(x), static_cast<unsigned char>(y),
                               static_cast<unsigned char>(x >> 8), 255};
    std::unique_ptr<BM_ReducedBitmap> reduced(BM_ReducedBitmap::Make(source));
    ASSERT_TRUE(reduced);
    BM_Tiling const& tiling = reduced->GetTiling();
    ASSERT_TRUE(tiling.tiled);
    EXPECT_EQ(tiling.tileWidth, 256u);
    ASSERT_EQ(tiling.tiles.size(), 4u);
    EXPECT_EQ(tiling.tiles[1].x, 254.0f);
    EXPECT_EQ(tiling.tiles[1].width, 46u);
    EXPECT_EQ(tiling.tiles[2].y, 254.0f);
    EXPECT_EQ(tiling.tiles[2].height, 6u);
    EXPECT_EQ(reduced->GetSize(), 4u * tiling.bytesPerTile);

    // Tile 1 (x from 254): texel (1, 1) is pixel (254, 0); texel (0, 1) the neighbour (253, 0).
    std::size_t const tile1 = tiling.bytesPerTile;
    EXPECT_EQ(At(*reduced, 1, 1, tile1), (std::vector<unsigned char>{254, 0, 0, 255}));
    EXPECT_EQ(At(*reduced, 0, 1, tile1), (std::vector<unsigned char>{253, 0, 0, 255}));
    // Above the top row: repeated.
    EXPECT_EQ(At(*reduced, 1, 0, tile1), (std::vector<unsigned char>{254, 0, 0, 255}));

    std::unique_ptr<BM_ReducedBitmap> copy(reduced->Duplicate());
    EXPECT_EQ(BytesOf(*copy), BytesOf(*reduced));
    EXPECT_EQ(copy->GetTiling().tiles.size(), 4u);
}

TEST(BM_ReducedBitmapTest, TheLongerSideIsReducedToTheLimit)
{
    BM_PixelMap<BM_PixelGray8> source(5000, 10);
    std::unique_ptr<BM_ReducedBitmap> reduced(BM_ReducedBitmap::Make(source));
    ASSERT_TRUE(reduced);
    EXPECT_EQ(reduced->GetWidth(), BM_ReducedBitmap::kMaxSide);
    EXPECT_EQ(reduced->GetHeight(), 4u);
}

} // namespace bm_reduced_bitmap_test
