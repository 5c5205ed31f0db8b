#pragma once
// The display copy of a large bitmap, cut for textures: at most kMaxSide pixels on its longer side, in
// red, green, blue (24 bits) or red, green, blue, alpha (32 bits) bytes.
//
// A copy of at most kTileSize pixels each way is one image whose sides are padded to powers of two (at least
// 4), the last column and row repeated into the padding. A larger copy is cut into tiles of kTileSize x
// kTileSize pixels, each holding kTileSize - 2 pixels of the copy each way with a border of one pixel all
// round taken from the neighbouring pixels (or repeated at the edge), so that filtered textures meet without
// seams; the tiles lie one after the other in the pixel buffer in the order of the tile list.

#include "BM_Bitmap.h"

#include <vector>

// How a reduced bitmap's pixels are laid out.
struct BM_Tiling
{
    struct Tile
    {
        // The tile's top-left pixel in the reduced bitmap.
        float x = 0.0f;
        float y = 0.0f;
        // The pixels of the reduced bitmap the tile shows (without its border).
        unsigned int width = 0;
        unsigned int height = 0;
    };

    bool tiled = false;
    unsigned int bytesPerTile = 0;
    // Each tile's size in pixels; untiled, the size of the single padded image.
    unsigned int tileWidth = 0;
    unsigned int tileHeight = 0;
    std::vector<Tile> tiles;
};

class BM_ReducedBitmap : public BM_Bitmap
{
public:
    // The longest side of a reduced copy, and the tile size beyond which it is cut.
    static constexpr unsigned int kMaxSide = 2048;
    static constexpr unsigned int kTileSize = 256;

    // An empty reduced bitmap.
    explicit BM_ReducedBitmap(OwnerPersData data = OwnerPersData());

    // The display copy of any bitmap the conversions read: the source scaled down (never up) to at most
    // kMaxSide on its longer side, 32 bits when the source has alpha, else 24. Null for an empty or
    // unreadable source. Throws DB_Exception "Too big" when memory is short.
    static BM_ReducedBitmap* Make(BM_Bitmap const& source, OwnerPersData data = OwnerPersData());

    BM_Tiling const& GetTiling() const { return m_tiling; }
    BM_ReducedBitmap* Duplicate() const override;

private:
    BM_Tiling m_tiling;
};
