#include "BM_Quadtree.h"

#include "BM_PixelMap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace bm_quadtree_test
{

namespace
{

std::vector<BM_Quadtree::Tile> Tiles(BM_Quadtree::TileInfo const& info)
{
    std::vector<BM_Quadtree::Tile> tiles;
    for (BM_Quadtree::TileIterator it = info.TileBegin(); it != info.TileEnd(); ++it)
        tiles.push_back(*it);
    return tiles;
}

} // namespace

TEST(BM_QuadtreeTest, StoredTileListsReadBackWithinTheirBytes)
{
    BM_Quadtree::TileInfo info;
    info.AddTile(0, 0, 64);
    info.AddTile(64, 128, 32);
    std::vector<unsigned char> const bytes = info.ToBuffer();
    unsigned char const golden[] = {2, 0, 0,  0, 0, 0, 0,   0, 0, 0, 0,  0, 64, 0,
                                    0, 0, 64, 0, 0, 0, 128, 0, 0, 0, 32, 0, 0,  0};
    ASSERT_EQ(bytes.size(), sizeof(golden));
    EXPECT_EQ(0, std::memcmp(bytes.data(), golden, sizeof(golden)));

    BM_Quadtree::TileInfo read;
    EXPECT_TRUE(read.InitWithBuffer(bytes.data(), static_cast<int>(bytes.size())));
    EXPECT_EQ(Tiles(read), Tiles(info));

    // A count larger than the bytes hold: only whole tiles present are read.
    std::vector<unsigned char> lying = bytes;
    lying[0] = 0xFF;
    lying[3] = 0x7F;
    EXPECT_FALSE(read.InitWithBuffer(lying.data(), static_cast<int>(lying.size() - 3)));
    ASSERT_EQ(read.GetTiles().size(), 1u);
    EXPECT_EQ(read.GetTiles()[0].size, 64u);

    EXPECT_FALSE(read.InitWithBuffer(bytes.data(), 3));
    EXPECT_TRUE(read.GetTiles().empty());
    EXPECT_FALSE(read.InitWithBuffer(bytes.data(), -5));
    EXPECT_FALSE(read.InitWithBuffer(nullptr, 100));
}

TEST(BM_QuadtreeTest, BuildKeepsTheSquaresThatHoldInk)
{
    BM_PixelMap<BM_PixelGray8> map(20, 12);
    for (unsigned y = 0; y < 12; ++y)
        for (unsigned x = 0; x < 20; ++x)
            map.SetPixelAt(x, y, BM_PixelGray8{255});
    map.SetPixelAt(1, 1, BM_PixelGray8{0});
    map.SetPixelAt(17, 9, BM_PixelGray8{0});
    BM_Quadtree::TileInfo const info = BM_Quadtree::Build(map, 255, 4, 16);
    std::vector<BM_Quadtree::Tile> const expected = {{0, 0, 4}, {16, 8, 4}};
    EXPECT_EQ(Tiles(info), expected);

    // All ink in a square: the square itself, not its quarters; sizes round up to powers of two.
    BM_PixelMap<BM_PixelGray8> ink(8, 8);
    EXPECT_EQ(Tiles(BM_Quadtree::Build(ink, 255, 3, 7)), (std::vector<BM_Quadtree::Tile>{{0, 0, 8}}));
    EXPECT_TRUE(Tiles(BM_Quadtree::Build(ink, 0, 2, 8)).empty()) << "all background";
}

} // namespace bm_quadtree_test
