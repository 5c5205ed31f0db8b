#include "BM_Quadtree.h"

#include "BM_Bitmap.h"
#include "BM_PixelMap.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr std::size_t kCountBytes = 4;
constexpr std::size_t kTileBytes = 12;

unsigned RoundUpToPowerOfTwo(unsigned n)
{
    unsigned p = 1;
    while (p < n && p < 0x80000000u)
        p <<= 1;
    return p;
}

} // namespace

bool BM_Quadtree::TileInfo::InitWithBuffer(unsigned char const* data, int length)
{
    m_tiles.clear();
    if (!data || length < static_cast<int>(kCountBytes))
        return false;
    std::uint32_t count;
    std::memcpy(&count, data, kCountBytes);
    std::size_t const available = (static_cast<std::size_t>(length) - kCountBytes) / kTileBytes;
    std::size_t const take = std::min<std::size_t>(count, available);
    m_tiles.reserve(take);
    for (std::size_t i = 0; i < take; ++i)
    {
        std::uint32_t v[3];
        std::memcpy(v, data + kCountBytes + i * kTileBytes, kTileBytes);
        m_tiles.push_back(Tile{v[0], v[1], v[2]});
    }
    return take == count;
}

std::vector<unsigned char> BM_Quadtree::TileInfo::ToBuffer() const
{
    std::vector<unsigned char> bytes(kCountBytes + m_tiles.size() * kTileBytes);
    auto const count = static_cast<std::uint32_t>(m_tiles.size());
    std::memcpy(bytes.data(), &count, kCountBytes);
    for (std::size_t i = 0; i < m_tiles.size(); ++i)
    {
        std::uint32_t const v[3] = {m_tiles[i].x, m_tiles[i].y, m_tiles[i].size};
        std::memcpy(bytes.data() + kCountBytes + i * kTileBytes, v, kTileBytes);
    }
    return bytes;
}

BM_Quadtree::TileInfo BM_Quadtree::Build(BM_PixelMap<BM_PixelGray8> const& map, unsigned char background,
                                         unsigned int minSize, unsigned int maxSize)
{
    TileInfo info;
    unsigned const w = map.GetWidth();
    unsigned const h = map.GetHeight();
    BM_Bitmap::PixelLock const lock(map);
    unsigned char const* data = lock.ReadData();
    if (!data || w == 0 || h == 0)
        return info;
    unsigned const smallest = RoundUpToPowerOfTwo(std::max(1u, minSize));
    unsigned const largest = std::max(smallest, RoundUpToPowerOfTwo(std::max(1u, maxSize)));
    std::size_t const stride = map.GetStride();

    // 0: only background, 1: only other levels, 2: both.
    auto classify = [&](unsigned x0, unsigned y0, unsigned size)
    {
        unsigned const x1 = std::min(w, x0 + size);
        unsigned const y1 = std::min(h, y0 + size);
        bool any = false;
        bool all = true;
        for (unsigned y = y0; y < y1; ++y)
        {
            unsigned char const* row = data + y * stride;
            for (unsigned x = x0; x < x1; ++x)
            {
                bool const ink = row[x] != background;
                any = any || ink;
                all = all && ink;
            }
            if (any && !all)
                return 2;
        }
        return any ? 1 : 0;
    };

    auto visit = [&](auto&& self, unsigned x0, unsigned y0, unsigned size) -> void
    {
        if (x0 >= w || y0 >= h)
            return;
        int const kind = classify(x0, y0, size);
        if (kind == 0)
            return;
        if (kind == 1 || size <= smallest)
        {
            info.AddTile(x0, y0, size);
            return;
        }
        unsigned const half = size / 2;
        self(self, x0, y0, half);
        self(self, x0 + half, y0, half);
        self(self, x0, y0 + half, half);
        self(self, x0 + half, y0 + half, half);
    };

    for (unsigned y = 0; y < h; y += largest)
        for (unsigned x = 0; x < w; x += largest)
            visit(visit, x, y, largest);
    return info;
}
