#pragma once
// The tile list of a grey bitmap (annotation kind 4): the square tiles that hold anything but the background,
// so that a renderer textures only those. Stored as a 32-bit count followed by that many (x, y, size) triples
// of 32-bit values, all in the machine's order.

#include <cstdint>
#include <vector>

template <class P> class BM_PixelMap;
struct BM_PixelGray8;

class BM_Quadtree
{
public:
    struct Tile
    {
        unsigned int x = 0;
        unsigned int y = 0;
        // The side of the square tile.
        unsigned int size = 0;

        bool operator==(Tile const& other) const = default;
    };

    class TileIterator
    {
    public:
        explicit TileIterator(std::vector<Tile>::const_iterator at) : m_at(at) {}
        bool operator!=(TileIterator const& other) const { return m_at != other.m_at; }
        bool operator==(TileIterator const& other) const { return m_at == other.m_at; }
        TileIterator& operator++()
        {
            ++m_at;
            return *this;
        }
        Tile const& operator*() const { return *m_at; }
        Tile const* operator->() const { return &*m_at; }

    private:
        std::vector<Tile>::const_iterator m_at;
    };

    class TileInfo
    {
    public:
        TileInfo() = default;

        // Reads a stored tile list of length bytes. A count beyond what the bytes hold is cut to what they
        // hold; false (with whatever whole tiles were read) when the bytes are shorter than the count says
        // or too short for a count.
        bool InitWithBuffer(unsigned char const* data, int length);
        // The stored form.
        std::vector<unsigned char> ToBuffer() const;

        TileIterator TileBegin() const { return TileIterator(m_tiles.begin()); }
        TileIterator TileEnd() const { return TileIterator(m_tiles.end()); }
        std::vector<Tile> const& GetTiles() const { return m_tiles; }
        void AddTile(unsigned int x, unsigned int y, unsigned int size)
        {
            m_tiles.push_back(Tile{x, y, size});
        }
        void Clear() { m_tiles.clear(); }

    private:
        std::vector<Tile> m_tiles;
    };

    // Splits the map into squares of maxSize, and each square holding both background and other levels into
    // four, down to minSize; keeps every square that holds a level other than the background, in quadtree
    // order (top-left, top-right, bottom-left, bottom-right). Sizes are rounded up to powers of two.
    static TileInfo Build(BM_PixelMap<BM_PixelGray8> const& map, unsigned char background,
                          unsigned int minSize, unsigned int maxSize);
};
