#pragma once
// Anti-aliased coverage of one pixel row, front to back.
//
// Each pixel's coverage is a 16 x 16 grid of sub-samples (SR_SamplingMask): full, empty, or partial with 256
// bits. The row's SR_Sampling keeps per pixel what is already covered and the colour accumulated there; a
// later object only fills what is still uncovered, so the objects nearest the viewer are added first.
// Translucent colours are either dithered into the coverage or, in transparency-list mode, kept as lists of
// fragments per pixel (SR_TransparencySubPixel) that later opaque colours resolve. Stencils clip additions
// through pushed mask lines; a flattened group clips each member by what the group covered already.

#include "SR_Colour.h"
#include "SR_Matrix.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class GR_ShaderBackProjector;
struct SR_Options;

class SR_SamplingMask
{
public:
    enum Kind : std::int32_t
    {
        eFull = 0,
        eEmpty = 1,
        ePartial = 2
    };

    Kind m_kind = eEmpty;
    // Sub-row r is the r-th 16-bit unit: the low half of word r / 2 for even r, the high half for odd r. Bit
    // c of a sub-row is sub-column c, counted from the pixel's left edge.
    std::uint32_t m_bits[8] = {};

    bool IsFull() const { return m_kind == eFull; }
    bool IsEmpty() const { return m_kind == eEmpty; }
    bool IsPartial() const { return m_kind == ePartial; }
    void SetFull() { m_kind = eFull; }
    void SetEmpty() { m_kind = eEmpty; }
    // Partial with every bit set or clear.
    inline void SetAllBits(bool set);
    inline bool NoBitSet() const;
    inline bool AllBitsSet() const;
    // A partial mask without bits becomes empty, one with all bits full.
    void Normalise();

    std::uint16_t SubRow(int r) const { return static_cast<std::uint16_t>(m_bits[r >> 1] >> ((r & 1) * 16)); }
    void SetSubRow(int r, std::uint16_t bits);

    inline void Add(SR_SamplingMask const& m);       // union
    inline void ClipWith(SR_SamplingMask const& m);  // difference
    inline void Intersect(SR_SamplingMask const& m); // intersection
    // Set bits of the bit area, whatever the kind.
    inline int Area() const;
    // Full when the coverage (1, 0 or Area() / 256) reaches x, else empty.
    void Threshold(float x);
    // Keeps about alpha x 256 of the 256 sub-samples, with a new arrangement at each call.
    void SetTransparancy(float alpha);
    // Every sub-row complemented; full and empty swap.
    void Invert();

    // Column masks: every sub-row covering sub-columns 0 .. n - 1 (SetLastColumn) or n .. 15 (the others).
    void SetLastColumn(int n);
    void SetLastColumnRight(int n);
    void AddLastColumnRight(int n);
    void ClearLastColumnRight(int n);
    // Sets the 4 x 4 block of sub-columns 4 column .. 4 column + 3 and sub-rows 4 subRow .. 4 subRow + 3 (one
    // quarter-pixel cell). A full mask stays full; an empty one becomes partial first.
    void setSubPixel4(int column, int subRow);

    // Entry n has the low n bits of both 16-bit halves set.
    static std::uint32_t const LastColumnMask[17];
};

// The bit patterns that dithering uses: level L (0 .. 256) holds 16 sub-row patterns with exactly L set bits
// in all, and 256 permutations of the 16 sub-rows.
std::uint16_t const (&SR_DitherMasks())[257][16];
unsigned char const (&SR_DitherOrder())[256][16];
// The counter behind the dither arrangements: incremented modulo 256 at each call. Tests reset it.
unsigned char GetNewOrder();
void ResetOrderNo();

struct SR_SubPixel
{
    SR_SamplingMask m_mask;
    SR_Colour m_colour;

    // Inline: every row of every image resets each of its sub-pixels.
    void Reset()
    {
        m_mask.SetEmpty();
        m_colour = SR_Colour();
    }
    inline void Add(SR_SamplingMask const& m, SR_Colour const& c);
};

class SR_TSP_MemoryPool;

struct SR_TransparencySubPixel
{
    SR_SamplingMask m_mask;
    SR_TransparencySubPixel* m_next = nullptr;
    SR_Colour m_colour;

    SR_TransparencySubPixel() = default;
    SR_TransparencySubPixel(SR_SamplingMask const& mask, SR_Colour const& colour);
    // Lays a new translucent colour behind the list that starts here.
    void ClipAndAdd(SR_SamplingMask& m, SR_Colour const& c, SR_TSP_MemoryPool& pool);
};

// Storage of fragments for one image, in blocks reused row after row.
class SR_TSP_MemoryPool
{
public:
    // The count of a block is 16 bits wide: larger block sizes are served as several chained blocks.
    static constexpr int kMaxBlockSize = 65535;

    explicit SR_TSP_MemoryPool(int blockSize);
    ~SR_TSP_MemoryPool();
    SR_TSP_MemoryPool(SR_TSP_MemoryPool const&) = delete;
    SR_TSP_MemoryPool& operator=(SR_TSP_MemoryPool const&) = delete;

    SR_TransparencySubPixel* Allocate(SR_SamplingMask const& m, SR_Colour const& c)
    {
        if (m_current->m_used >= m_blockSize)
            NextBlock();
        SR_TransparencySubPixel* const record = &m_current->m_records[m_current->m_used++];
        record->m_mask.m_kind = m.m_kind;
        // A full or empty record keeps no bits, as a new one has none.
        if (m.IsPartial())
            std::memcpy(record->m_mask.m_bits, m.m_bits, sizeof(m.m_bits));
        else
            std::memset(record->m_mask.m_bits, 0, sizeof(m.m_bits));
        record->m_next = nullptr;
        record->m_colour = c;
        return record;
    }
    // Gives back the last allocation.
    void ReleaseLast()
    {
        if (m_current->m_used > 0)
            --m_current->m_used;
    }
    // Every block empty again; none freed.
    void Rewind();
    int GetBlockSize() const { return m_blockSize; }
    int GetBlockCount() const;

private:
    struct Block
    {
        Block* m_next = nullptr;
        std::uint16_t m_used = 0;
        std::unique_ptr<SR_TransparencySubPixel[]> m_records;
    };
    Block* NewBlock() const;
    // Moves on to the next block with room, made when there is none.
    void NextBlock();

    int m_blockSize;
    Block* m_first;
    Block* m_current;
};

class SR_MaskLine
{
public:
    SR_MaskLine(int length, int row);
    SR_MaskLine(SR_MaskLine const&) = delete;
    SR_MaskLine& operator=(SR_MaskLine const&) = delete;

    void Reset(int row);
    void Touch(int first, int last);
    void Threshold(float x);
    void Add(SR_MaskLine const& other);

    bool IsTouched() const { return m_first <= m_last; }
    int GetRow() const { return m_row; }
    int GetLength() const { return m_length; }
    int GetFirst() const { return m_first; }
    int GetLast() const { return m_last; }
    SR_SamplingMask& operator[](int x) { return m_masks[static_cast<std::size_t>(x)]; }
    SR_SamplingMask const& operator[](int x) const { return m_masks[static_cast<std::size_t>(x)]; }

private:
    int m_row;
    int m_length;
    std::unique_ptr<SR_SamplingMask[]> m_masks;
    int m_first = 2147483647;
    int m_last = -2147483647;
};

// Signed coverage counters of one pixel: counter 16 c + r belongs to sub-column c, sub-row r.
struct SR_WideSamplingMask
{
    signed char m_counters[256];

    // Positive counters set their bit, negative ones clear it, zero keeps it; the mask ends partial.
    void CombineWithMask(SR_SamplingMask& m) const;
};

class SR_WideMaskLine
{
public:
    SR_WideMaskLine(int length, int row);
    SR_WideMaskLine(SR_WideMaskLine const&) = delete;
    SR_WideMaskLine& operator=(SR_WideMaskLine const&) = delete;

    struct Span
    {
        int m_first;
        int m_last;
    };

    void Reset(int row);
    void Touch(int first, int last);

    bool IsTouched() const { return m_first <= m_last; }
    int GetRow() const { return m_row; }
    int GetLength() const { return m_length; }
    // The hull of the touched pixels.
    int GetFirst() const { return m_first; }
    int GetLast() const { return m_last; }
    // The touched pixels themselves, as disjoint spans in ascending order, clipped to the line. A row of a
    // wide shape is touched at its edges only; its inside keeps zero counters and needs no visit.
    std::vector<Span> const& GetTouchedSpans();
    SR_WideSamplingMask& operator[](int x) { return m_masks[static_cast<std::size_t>(x)]; }
    SR_WideSamplingMask const& operator[](int x) const { return m_masks[static_cast<std::size_t>(x)]; }

private:
    int m_row;
    int m_length;
    std::unique_ptr<SR_WideSamplingMask[]> m_masks;
    int m_first = 2147483647;
    int m_last = -2147483647;
    std::vector<Span> m_spans; // as touched; sorted and merged on demand
    bool m_spansMerged = true;
};

// Pixels first .. last of a row.
struct SR_PixelRun
{
    int m_first;
    int m_last;
};

class SR_Sampling
{
public:
    SR_Sampling(int length, int row, bool transparencyList, bool antiAlias, SR_TSP_MemoryPool* pool);
    ~SR_Sampling();
    SR_Sampling(SR_Sampling const&) = delete;
    SR_Sampling& operator=(SR_Sampling const&) = delete;

    static SR_TSP_MemoryPool* CreatePool(int blockSize);
    static void DeletePool(SR_TSP_MemoryPool* pool);

    void Reset(int row);
    // Every pixel fully covered: nothing behind can show any more.
    bool Full() const;

    // The entries of the shading code; m is the pixel's coverage by the object and is changed.
    void AddNoAlpha(int x, SR_SamplingMask& m, SR_Colour const& c);
    void AddWithAlpha(int x, SR_SamplingMask& m, SR_Colour const& c);
    void AddOpaque(int x, SR_SamplingMask& m, SR_Colour const& c);
    void AddTransparent(int x, SR_SamplingMask& m, SR_Colour const& c);
    // One colour over the pixels first .. last of a mask line, each as AddWithAlpha (translucent) or
    // AddNoAlpha does it; empty masks are passed by. The masks are changed as those change them.
    void AddLine(SR_MaskLine& line, int first, int last, SR_Colour const& c, bool translucent);
    // The same, with the pixels of the runs (ascending, apart, inside first .. last) fully covered whatever
    // the line holds there: the inside of a wide shape needs no mask written and read back.
    void AddLine(SR_MaskLine& line, int first, int last, SR_Colour const& c, bool translucent,
                 std::span<SR_PixelRun const> fullRuns);
    // A colour a pixel, colours[x - first] for pixel x, as AddWithAlpha (translucent) or AddNoAlpha at each
    // pixel whose mask is not empty, in ascending order.
    void AddLine(SR_MaskLine& line, int first, int last, SR_Colour const* colours, bool translucent);

    // Stencils: a pushed line holds, inside its extent, the sub-samples to exclude; outside it everything.
    void PushMask(SR_MaskLine const& line);
    void PopMask();
    bool HasClipping() const { return !m_clipStack.empty(); }
    void ClipWithClippingPlane(int x, SR_SamplingMask& m) const;

    void SetFlattenActive(bool active);
    void ActivateTransparencyList();

    // Writes the finished row into a pixel row of channel type T (unsigned char or short). alphaOpaque: the
    // row's alpha channel already holds the channel's maximum everywhere (a cleared opaque background), so
    // the pixels no object reached are left as they are.
    template <class T>
    void Compose(SR_Options const& options, T* pixels, int channels, int red, int green, int blue, int alpha,
                 bool alphaOpaque = false) const;

    bool IsTransparencyList() const { return m_transparencyList; }
    bool IsAntiAliased() const { return m_antiAlias; }
    int GetLength() const { return m_length; }
    int GetRow() const { return m_row; }
    bool IsRowEmpty() const { return m_rowEmpty; }
    // Read only: the pixels are changed through the Add entries alone, which keep the touched extent.
    SR_SubPixel const& GetSubPixel(int x) const { return m_subPixels[static_cast<std::size_t>(x)]; }
    // The pixels first .. last that may have changed since the last Reset (empty when first > last); every
    // other pixel is as Reset leaves it.
    int GetTouchedFirst() const { return m_touchedFirst; }
    int GetTouchedLast() const { return m_touchedLast; }
    SR_TransparencySubPixel* GetFragments(int x) const
    {
        return m_listsActive ? m_heads[static_cast<std::size_t>(x)] : nullptr;
    }
    SR_MaskLine& GetLineMask() { return m_lineMask; }
    SR_MaskLine& GetSecondLineMask() { return m_secondLineMask; }
    // Made at the first ask: a line of 256 counters a pixel serves only where the platform's own coverage
    // code does not, and a sampling that never asks makes none.
    SR_WideMaskLine& GetWideLine();
    GR_ShaderBackProjector* GetBackProjector() const { return m_projector; }
    void SetBackProjector(GR_ShaderBackProjector* projector) { m_projector = projector; }

    // The resolved premultiplied colour of a pixel: its accumulation plus its translucent fragments.
    SR_Colour ResolvedColour(int x) const
    {
        if (!m_transparencyList || !m_listsActive)
            return m_subPixels[static_cast<std::size_t>(x)].m_colour;
        return ResolvedWithFragments(x);
    }

private:
    SR_Colour ResolvedWithFragments(int x) const;
    // Widens the touched extent over pixels first .. last (clipped to the row).
    void Touch(int first, int last)
    {
        m_touchedFirst = std::min(m_touchedFirst, std::max(first, 0));
        m_touchedLast = std::max(m_touchedLast, std::min(last, m_length - 1));
    }
    // The bodies of the Add entries, inline into AddLine; defined and used in the implementation only.
    inline void AddNoAlphaHere(int x, SR_SamplingMask& m, SR_Colour const& c);
    inline void AddWithAlphaHere(int x, SR_SamplingMask& m, SR_Colour const& c);
    inline void AddOpaqueHere(int x, SR_SamplingMask& m, SR_Colour const& c);
    // AddOpaqueHere where fragment lists are active: the walk through the pixel's fragments, out of line so
    // that the plain addition inlines into the per-pixel loops.
    void AddOpaqueThroughFragments(int x, SR_SamplingMask& m, SR_Colour const& c);

    bool m_transparencyList;
    bool m_antiAlias;
    int m_length;
    int m_row;
    std::unique_ptr<SR_SubPixel[]> m_subPixels;
    // A row is reset and composed only where it was drawn: a picture often covers a part of the frame.
    int m_touchedFirst;
    int m_touchedLast = -1;
    SR_MaskLine m_lineMask;
    SR_MaskLine m_secondLineMask;
    std::unique_ptr<SR_WideMaskLine> m_wideLine;
    bool m_listsActive = false;
    std::unique_ptr<SR_TransparencySubPixel*[]> m_heads;
    SR_TSP_MemoryPool* m_pool;
    std::vector<SR_MaskLine const*> m_clipStack;
    mutable bool m_rowFull = false;
    // Pixels before this one were found full by Full(); coverage only grows until the next Reset.
    mutable int m_firstNotFull = 0;
    bool m_rowEmpty = true;
    bool m_flattenActive = false;
    std::unique_ptr<SR_SamplingMask[]> m_flattenMasks;
    GR_ShaderBackProjector* m_projector = nullptr;
};

// A segment between two points, for the polygon scan converter.
struct SR_Segment
{
    SR_Point const* a;
    SR_Point const* b;

    float M() const { return (b->y - a->y) / (b->x - a->x); }
    // The intercept y - m x at the end point with the larger y.
    float B(float m) const
    {
        SR_Point const* p = b->y > a->y ? b : a;
        return p->y - m * p->x;
    }
    float B() const { return B(M()); }
};

// ---- The mask operations of every pixel and object, inline ------------------------------------------------
// Called per pixel for every object that reaches it, so they are inline and, where SSE2 is there, work on the
// 256 bits as two 128-bit halves.

namespace sr_detail
{
#if defined(__SSE2__)
inline __m128i LoadBits(std::uint32_t const* p)
{
    return _mm_loadu_si128(reinterpret_cast<__m128i const*>(p));
}
inline void StoreBits(std::uint32_t* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
// The set bits of each 64-bit half, as two 64-bit lanes.
inline __m128i CountBits(__m128i v)
{
    v = _mm_sub_epi8(v, _mm_and_si128(_mm_srli_epi16(v, 1), _mm_set1_epi8(0x55)));
    v = _mm_add_epi8(_mm_and_si128(v, _mm_set1_epi8(0x33)),
                     _mm_and_si128(_mm_srli_epi16(v, 2), _mm_set1_epi8(0x33)));
    v = _mm_and_si128(_mm_add_epi8(v, _mm_srli_epi16(v, 4)), _mm_set1_epi8(0x0f));
    return v;
}
#endif
} // namespace sr_detail

inline void SR_SamplingMask::SetAllBits(bool set)
{
    m_kind = ePartial;
    std::memset(m_bits, set ? 0xff : 0, sizeof(m_bits));
}

inline bool SR_SamplingMask::NoBitSet() const
{
#if defined(__SSE2__)
    __m128i const v = _mm_or_si128(sr_detail::LoadBits(m_bits), sr_detail::LoadBits(m_bits + 4));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) == 0xffff;
#else
    std::uint32_t any = 0;
    for (std::uint32_t w : m_bits)
        any |= w;
    return any == 0;
#endif
}

inline bool SR_SamplingMask::AllBitsSet() const
{
#if defined(__SSE2__)
    __m128i const v = _mm_and_si128(sr_detail::LoadBits(m_bits), sr_detail::LoadBits(m_bits + 4));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi32(-1))) == 0xffff;
#else
    std::uint32_t all = 0xffffffffu;
    for (std::uint32_t w : m_bits)
        all &= w;
    return all == 0xffffffffu;
#endif
}

inline void SR_SamplingMask::Add(SR_SamplingMask const& m)
{
    if (m_kind == eEmpty)
    {
        m_kind = m.m_kind;
        if (m.m_kind == ePartial)
            std::memcpy(m_bits, m.m_bits, sizeof(m_bits));
        return;
    }
    if (m_kind != ePartial)
        return;
    if (m.m_kind == eFull)
    {
        m_kind = eFull;
        return;
    }
    if (m.m_kind != ePartial)
        return;
#if defined(__SSE2__)
    using namespace sr_detail;
    StoreBits(m_bits, _mm_or_si128(LoadBits(m_bits), LoadBits(m.m_bits)));
    StoreBits(m_bits + 4, _mm_or_si128(LoadBits(m_bits + 4), LoadBits(m.m_bits + 4)));
#else
    for (int i = 0; i < 8; ++i)
        m_bits[i] |= m.m_bits[i];
#endif
}

inline void SR_SamplingMask::ClipWith(SR_SamplingMask const& m)
{
    if (m_kind == eEmpty || m.m_kind == eEmpty)
        return;
    if (m.m_kind == eFull)
    {
        m_kind = eEmpty;
        return;
    }
#if defined(__SSE2__)
    using namespace sr_detail;
    __m128i const ones = _mm_set1_epi32(-1);
    // A full mask keeps every bit the other does not have.
    __m128i const low = m_kind == eFull ? ones : LoadBits(m_bits);
    __m128i const high = m_kind == eFull ? ones : LoadBits(m_bits + 4);
    StoreBits(m_bits, _mm_andnot_si128(LoadBits(m.m_bits), low));
    StoreBits(m_bits + 4, _mm_andnot_si128(LoadBits(m.m_bits + 4), high));
    m_kind = ePartial;
#else
    if (m_kind == eFull)
        SetAllBits(true);
    for (int i = 0; i < 8; ++i)
        m_bits[i] &= ~m.m_bits[i];
#endif
}

inline void SR_SamplingMask::Intersect(SR_SamplingMask const& m)
{
    if (m_kind == eFull)
    {
        m_kind = m.m_kind;
        if (m.m_kind == ePartial)
            std::memcpy(m_bits, m.m_bits, sizeof(m_bits));
        return;
    }
    if (m_kind != ePartial)
        return;
    if (m.m_kind == eEmpty)
    {
        m_kind = eEmpty;
        return;
    }
    if (m.m_kind != ePartial)
        return;
#if defined(__SSE2__)
    using namespace sr_detail;
    StoreBits(m_bits, _mm_and_si128(LoadBits(m_bits), LoadBits(m.m_bits)));
    StoreBits(m_bits + 4, _mm_and_si128(LoadBits(m_bits + 4), LoadBits(m.m_bits + 4)));
#else
    for (int i = 0; i < 8; ++i)
        m_bits[i] &= m.m_bits[i];
#endif
}

inline int SR_SamplingMask::Area() const
{
#if defined(__SSE2__)
    using namespace sr_detail;
    // Per-byte counts of at most 8 each, so the two halves' sum still fits a byte; then summed per 64 bits.
    __m128i const bytes = _mm_add_epi8(CountBits(LoadBits(m_bits)), CountBits(LoadBits(m_bits + 4)));
    __m128i const sums = _mm_sad_epu8(bytes, _mm_setzero_si128());
    return _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
#else
    int area = 0;
    for (std::uint32_t w : m_bits)
    {
        w = w - ((w >> 1) & 0x55555555u);
        w = (w & 0x33333333u) + ((w >> 2) & 0x33333333u);
        w = (w + (w >> 4)) & 0x0F0F0F0Fu;
        area += static_cast<int>((w * 0x01010101u) >> 24);
    }
    return area;
#endif
}

inline void SR_SubPixel::Add(SR_SamplingMask const& m, SR_Colour const& c)
{
    if (m_mask.IsEmpty() && m.IsFull())
    {
        m_colour = c;
        m_mask.SetFull();
        return;
    }
    if (m.IsEmpty())
        return;
    // A mask without bits adds nothing: known from the count, before the weight is worked out.
    int const area = m.IsFull() ? 256 : m.Area();
    if (area <= 0)
        return;
    float const w = m.IsFull() ? 1.0f : static_cast<float>(area) / 256.0f;
    m_colour.b += w * c.b;
    m_colour.g += w * c.g;
    m_colour.r += w * c.r;
    m_colour.a += w * c.a;
    m_mask.Add(m);
}

#include "SR_SamplingCompose.h"
