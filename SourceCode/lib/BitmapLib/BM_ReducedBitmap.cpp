#include "BM_ReducedBitmap.h"

#include "BM_PixelFormats.h"
#include "BM_PixelMap.h"
#include "BM_RLECompressedGray8Bitmap.h"
#include "BM_Util.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{

unsigned PaddedSide(unsigned n)
{
    // Power-of-two sides, never below 4 so that rows of 3-byte pixels stay whole words.
    unsigned p = 4;
    while (p < n)
        p <<= 1;
    return p;
}

} // namespace

BM_ReducedBitmap::BM_ReducedBitmap(OwnerPersData data) : BM_Bitmap(eBM_FormatReduced32)
{
    InstallBuffer(nullptr, OwnerPersData(true, data.m_persistent));
}

BM_ReducedBitmap* BM_ReducedBitmap::Make(BM_Bitmap const& source, OwnerPersData data)
{
    unsigned const w = source.GetWidth();
    unsigned const h = source.GetHeight();
    BM_FormatOps const* ops = BM_FindFormatOps(source.GetPixelFormat());
    bool const rle = dynamic_cast<BM_RLECompressedGray8Bitmap const*>(&source) != nullptr;
    if (w == 0 || h == 0 || (!ops && !rle))
        return nullptr;
    bool const alpha = ops && ops->hasAlpha;
    unsigned const longer = std::max(w, h);
    double const scale = longer > kMaxSide ? static_cast<double>(kMaxSide) / longer : 1.0;
    unsigned const rw = std::max(1u, static_cast<unsigned>(std::lround(w * scale)));
    unsigned const rh = std::max(1u, static_cast<unsigned>(std::lround(h * scale)));

    // The scaled copy as one plain map, then laid out for textures.
    std::unique_ptr<BM_UncompressedBitmap> scaled;
    if (alpha)
        scaled = std::make_unique<BM_PixelMap<BM_PixelRgba32>>();
    else
        scaled = std::make_unique<BM_PixelMap<BM_PixelRgb24>>();
    if (!BM_Util::Resize(source, rw, rh, *scaled))
        return nullptr;
    PixelLock const scaledLock(*scaled);
    unsigned char const* pixels = scaledLock.ReadData();
    if (!pixels)
        return nullptr;

    unsigned const bpp = alpha ? 4 : 3;
    auto result = std::make_unique<BM_ReducedBitmap>(data);
    result->m_pixelFormat = alpha ? eBM_FormatReduced32 : eBM_FormatReduced24;
    BM_Tiling& tiling = result->m_tiling;
    unsigned const inner = kTileSize - 2;
    tiling.tiled = rw > kTileSize || rh > kTileSize;
    tiling.tileWidth = tiling.tiled ? kTileSize : PaddedSide(rw);
    tiling.tileHeight = tiling.tiled ? kTileSize : PaddedSide(rh);
    tiling.bytesPerTile = tiling.tileWidth * tiling.tileHeight * bpp;
    if (tiling.tiled)
    {
        for (unsigned ty = 0; ty < rh; ty += inner)
            for (unsigned tx = 0; tx < rw; tx += inner)
                tiling.tiles.push_back(BM_Tiling::Tile{static_cast<float>(tx), static_cast<float>(ty),
                                                       std::min(inner, rw - tx), std::min(inner, rh - ty)});
    }
    else
        tiling.tiles.push_back(BM_Tiling::Tile{0.0f, 0.0f, rw, rh});

    unsigned long long const total =
        static_cast<unsigned long long>(tiling.bytesPerTile) * tiling.tiles.size();
    BM_CacheableBitmapBuffer* buffer = NewBuffer(total);

    // Each tile pixel takes the scaled pixel it lies on, its border (and any padding) the nearest one.
    std::size_t const scaledStride = scaled->GetStride();
    unsigned char* out = buffer->GetData();
    for (BM_Tiling::Tile const& tile : tiling.tiles)
    {
        long long const left = tiling.tiled ? static_cast<long long>(tile.x) - 1 : 0;
        long long const top = tiling.tiled ? static_cast<long long>(tile.y) - 1 : 0;
        for (unsigned j = 0; j < tiling.tileHeight; ++j)
        {
            long long const sy = std::clamp<long long>(top + j, 0, rh - 1);
            unsigned char const* srcRow = pixels + static_cast<std::size_t>(sy) * scaledStride;
            for (unsigned i = 0; i < tiling.tileWidth; ++i)
            {
                long long const sx = std::clamp<long long>(left + i, 0, rw - 1);
                std::memcpy(out, srcRow + static_cast<std::size_t>(sx) * bpp, bpp);
                out += bpp;
            }
        }
    }
    result->SetGeometry(rw, rh, tiling.tileWidth * bpp, static_cast<unsigned int>(total));
    result->InstallBuffer(buffer, data);
    return result.release();
}

BM_ReducedBitmap* BM_ReducedBitmap::Duplicate() const
{
    auto copy = std::make_unique<BM_ReducedBitmap>(OwnerPersData(true, IsPersistent()));
    copy->CopyFrom(*this);
    copy->m_tiling = m_tiling;
    return copy.release();
}
