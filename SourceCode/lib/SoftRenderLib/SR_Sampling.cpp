#include "SR_Sampling.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// ---- Dither tables ----------------------------------------------------------------------------------------

namespace
{
// A small fixed generator, so that the tables are the same in every run.
struct TableRandom
{
    std::uint32_t state;
    std::uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
};

struct DitherTables
{
    std::uint16_t masks[257][16] = {};
    unsigned char order[256][16] = {};

    DitherTables()
    {
        // The 256 sub-samples in one irregular order; level L sets the first L of them, so every level holds
        // exactly L bits and each level contains the one below it.
        TableRandom random{0x9E3779B9u};
        int positions[256];
        for (int i = 0; i < 256; ++i)
            positions[i] = i;
        for (int i = 255; i > 0; --i)
            std::swap(positions[i], positions[random.Next() % static_cast<std::uint32_t>(i + 1)]);
        for (int level = 1; level <= 256; ++level)
        {
            std::copy(std::begin(masks[level - 1]), std::end(masks[level - 1]), std::begin(masks[level]));
            int const bit = positions[level - 1];
            masks[level][bit / 16] = static_cast<std::uint16_t>(masks[level][bit / 16] | (1u << (bit % 16)));
        }
        for (auto& permutation : order)
        {
            for (int r = 0; r < 16; ++r)
                permutation[r] = static_cast<unsigned char>(r);
            for (int r = 15; r > 0; --r)
                std::swap(permutation[r], permutation[random.Next() % static_cast<std::uint32_t>(r + 1)]);
        }
    }
};

DitherTables const& Tables()
{
    static DitherTables const tables;
    return tables;
}

unsigned char gOrderNo = 0;
} // namespace

std::uint16_t const (&SR_DitherMasks())[257][16]
{
    return Tables().masks;
}

unsigned char const (&SR_DitherOrder())[256][16]
{
    return Tables().order;
}

unsigned char GetNewOrder()
{
    gOrderNo = static_cast<unsigned char>(gOrderNo + 1);
    return gOrderNo;
}

void ResetOrderNo()
{
    gOrderNo = 0;
}

// ---- SR_SamplingMask --------------------------------------------------------------------------------------

std::uint32_t const SR_SamplingMask::LastColumnMask[17] = {
    0x00000000u, 0x00010001u, 0x00030003u, 0x00070007u, 0x000f000fu, 0x001f001fu,
    0x003f003fu, 0x007f007fu, 0x00ff00ffu, 0x01ff01ffu, 0x03ff03ffu, 0x07ff07ffu,
    0x0fff0fffu, 0x1fff1fffu, 0x3fff3fffu, 0x7fff7fffu, 0xffffffffu};

void SR_SamplingMask::Normalise()
{
    if (m_kind != ePartial)
        return;
    if (NoBitSet())
        m_kind = eEmpty;
    else if (AllBitsSet())
        m_kind = eFull;
}

void SR_SamplingMask::SetSubRow(int r, std::uint16_t bits)
{
    int const shift = (r & 1) * 16;
    std::uint32_t& word = m_bits[r >> 1];
    word = (word & ~(0xffffu << shift)) | (static_cast<std::uint32_t>(bits) << shift);
}

void SR_SamplingMask::Threshold(float x)
{
    float const coverage = m_kind == eFull    ? 1.0f
                           : m_kind == eEmpty ? 0.0f
                                              : static_cast<float>(Area()) / 256.0f;
    m_kind = x > coverage ? eEmpty : eFull;
}

void SR_SamplingMask::SetTransparancy(float alpha)
{
    if (alpha <= 0.0f)
    {
        m_kind = eEmpty;
        return;
    }
    if (alpha >= 1.0f)
    {
        m_kind = eFull;
        return;
    }
    if (m_kind == eEmpty)
        SetAllBits(false);
    else if (m_kind == eFull)
        SetAllBits(true);
    int const level = static_cast<int>(alpha * 256.0f);
    unsigned char const order = GetNewOrder();
    auto const& masks = SR_DitherMasks()[level];
    auto const& permutation = SR_DitherOrder()[order];
    for (int r = 0; r < 16; ++r)
        SetSubRow(r, static_cast<std::uint16_t>(SubRow(r) & masks[permutation[r]]));
}

void SR_SamplingMask::Invert()
{
    if (m_kind == eEmpty)
        m_kind = eFull;
    else if (m_kind == eFull)
        m_kind = eEmpty;
    else
        for (std::uint32_t& w : m_bits)
            w = ~w;
}

void SR_SamplingMask::setSubPixel4(int column, int subRow)
{
    if (m_kind == eFull)
        return;
    if (m_kind == eEmpty)
        SetAllBits(false);
    std::uint32_t const bits = 0x000f000fu << (4 * (column & 3));
    m_bits[2 * (subRow & 3)] |= bits;
    m_bits[2 * (subRow & 3) + 1] |= bits;
}

void SR_SamplingMask::SetLastColumn(int n)
{
    if (n <= 0)
    {
        m_kind = eEmpty;
        return;
    }
    if (n >= 16)
    {
        m_kind = eFull;
        return;
    }
    m_kind = ePartial;
    std::fill(std::begin(m_bits), std::end(m_bits), LastColumnMask[n]);
}

void SR_SamplingMask::SetLastColumnRight(int n)
{
    if (n <= 0)
    {
        m_kind = eFull;
        return;
    }
    if (n >= 16)
    {
        m_kind = eEmpty;
        return;
    }
    m_kind = ePartial;
    std::fill(std::begin(m_bits), std::end(m_bits), ~LastColumnMask[n]);
}

void SR_SamplingMask::AddLastColumnRight(int n)
{
    if (m_kind == eEmpty)
    {
        SetLastColumnRight(n);
        return;
    }
    if (m_kind == eFull || n >= 16)
        return;
    if (n <= 0)
    {
        m_kind = eFull;
        return;
    }
    for (std::uint32_t& w : m_bits)
        w |= ~LastColumnMask[n];
}

void SR_SamplingMask::ClearLastColumnRight(int n)
{
    if (n >= 16 || m_kind == eEmpty)
        return;
    if (n <= 0)
    {
        m_kind = eEmpty;
        return;
    }
    if (m_kind == eFull)
        SetAllBits(true);
    for (std::uint32_t& w : m_bits)
        w &= LastColumnMask[n];
}

// ---- Fragments --------------------------------------------------------------------------------------------

SR_TransparencySubPixel::SR_TransparencySubPixel(SR_SamplingMask const& mask, SR_Colour const& colour)
    : m_colour(colour)
{
    m_mask.m_kind = mask.m_kind;
    if (mask.IsPartial())
        std::copy(std::begin(mask.m_bits), std::end(mask.m_bits), std::begin(m_mask.m_bits));
}

namespace
{
// Empty in either form; a partial mask without bits is made kind empty.
bool MakeEmptyIfBare(SR_SamplingMask& m)
{
    if (m.IsPartial() && m.NoBitSet())
        m.SetEmpty();
    return m.IsEmpty();
}

// out = a, then Intersect(b), without the copy: the whole-mask copy's stores split the bits differently from
// the bit operations' loads, which then wait for the stores to reach the cache. Bits that the result's kind
// does not use are left as they are.
inline void SetIntersection(SR_SamplingMask& out, SR_SamplingMask const& a, SR_SamplingMask const& b)
{
    SR_SamplingMask const* bits = nullptr; // the result's bits when one mask gives them whole
    SR_SamplingMask::Kind kind;
    if (a.m_kind == SR_SamplingMask::eEmpty || b.m_kind == SR_SamplingMask::eEmpty)
        kind = SR_SamplingMask::eEmpty;
    else if (a.m_kind == SR_SamplingMask::eFull)
    {
        kind = b.m_kind;
        bits = &b;
    }
    else if (b.m_kind == SR_SamplingMask::eFull)
    {
        kind = SR_SamplingMask::ePartial;
        bits = &a;
    }
    else
    {
        kind = SR_SamplingMask::ePartial;
#if defined(__SSE2__)
        using namespace sr_detail;
        StoreBits(out.m_bits, _mm_and_si128(LoadBits(a.m_bits), LoadBits(b.m_bits)));
        StoreBits(out.m_bits + 4, _mm_and_si128(LoadBits(a.m_bits + 4), LoadBits(b.m_bits + 4)));
#else
        for (int i = 0; i < 8; ++i)
            out.m_bits[i] = a.m_bits[i] & b.m_bits[i];
#endif
    }
    out.m_kind = kind;
    if (bits && kind == SR_SamplingMask::ePartial && bits != &out)
    {
#if defined(__SSE2__)
        using namespace sr_detail;
        StoreBits(out.m_bits, LoadBits(bits->m_bits));
        StoreBits(out.m_bits + 4, LoadBits(bits->m_bits + 4));
#else
        std::memcpy(out.m_bits, bits->m_bits, sizeof(out.m_bits));
#endif
    }
}

// front over back: front + (1 - front alpha) x back, on all four components.
SR_Colour Over(SR_Colour const& front, SR_Colour const& back)
{
    float const keep = 1.0f - front.a;
    return SR_Colour(front.b + keep * back.b, front.g + keep * back.g, front.r + keep * back.r,
                     front.a + keep * back.a);
}
} // namespace

void SR_TransparencySubPixel::ClipAndAdd(SR_SamplingMask& m, SR_Colour const& c, SR_TSP_MemoryPool& pool)
{
    SR_TransparencySubPixel* f = this;
    SR_TransparencySubPixel* lastVisited = this;
    while (f)
    {
        lastVisited = f;
        SR_TransparencySubPixel* const successor = f->m_next;
        // The part of the new colour behind this fragment; a record only when there is one.
        SR_SamplingMask behind;
        SetIntersection(behind, m, f->m_mask);
        if (!MakeEmptyIfBare(behind))
        {
            SR_TransparencySubPixel* const n = pool.Allocate(behind, f->m_colour);
            f->m_mask.ClipWith(n->m_mask);
            m.ClipWith(n->m_mask);
            n->m_colour = Over(f->m_colour, c);
            n->m_next = f->m_next;
            f->m_next = n;
            lastVisited = n;
        }
        if (MakeEmptyIfBare(m))
            return;
        f = successor;
    }
    SR_TransparencySubPixel* const tail = pool.Allocate(m, c);
    tail->m_next = lastVisited->m_next;
    lastVisited->m_next = tail;
}

// ---- SR_TSP_MemoryPool ------------------------------------------------------------------------------------

SR_TSP_MemoryPool::SR_TSP_MemoryPool(int blockSize)
    : m_blockSize(std::clamp(blockSize, 1, kMaxBlockSize)), m_first(NewBlock()), m_current(m_first)
{
}

SR_TSP_MemoryPool::~SR_TSP_MemoryPool()
{
    for (Block* block = m_first; block;)
    {
        Block* const next = block->m_next;
        delete block;
        block = next;
    }
}

SR_TSP_MemoryPool::Block* SR_TSP_MemoryPool::NewBlock() const
{
    auto* const block = new Block;
    block->m_records = std::make_unique<SR_TransparencySubPixel[]>(static_cast<std::size_t>(m_blockSize));
    return block;
}

void SR_TSP_MemoryPool::NextBlock()
{
    while (m_current->m_used >= m_blockSize)
    {
        if (!m_current->m_next)
            m_current->m_next = NewBlock();
        m_current = m_current->m_next;
    }
}

void SR_TSP_MemoryPool::Rewind()
{
    for (Block* block = m_first; block; block = block->m_next)
        block->m_used = 0;
    m_current = m_first;
}

int SR_TSP_MemoryPool::GetBlockCount() const
{
    int count = 0;
    for (Block* block = m_first; block; block = block->m_next)
        ++count;
    return count;
}

// ---- Mask lines -------------------------------------------------------------------------------------------

SR_MaskLine::SR_MaskLine(int length, int row)
    : m_row(row), m_length(length),
      m_masks(std::make_unique<SR_SamplingMask[]>(static_cast<std::size_t>(length)))
{
}

void SR_MaskLine::Reset(int row)
{
    for (int x = std::max(m_first, 0); x <= std::min(m_last, m_length - 1); ++x)
        m_masks[static_cast<std::size_t>(x)].SetEmpty();
    m_row = row;
    m_first = 2147483647;
    m_last = -2147483647;
}

void SR_MaskLine::Touch(int first, int last)
{
    m_first = std::min(m_first, first);
    m_last = std::max(m_last, last);
}

void SR_MaskLine::Threshold(float x)
{
    for (int i = std::max(m_first, 0); i <= std::min(m_last, m_length - 1); ++i)
        m_masks[static_cast<std::size_t>(i)].Threshold(x);
}

void SR_MaskLine::Add(SR_MaskLine const& other)
{
    if (!other.IsTouched())
        return;
    Touch(other.m_first, other.m_last);
    int const last = std::min({other.m_last, other.m_length - 1, m_length - 1});
    for (int x = std::max(other.m_first, 0); x <= last; ++x)
        m_masks[static_cast<std::size_t>(x)].Add(other.m_masks[static_cast<std::size_t>(x)]);
}

#if !defined(__SSE2__)
namespace
{
// One stage of the transpose below: swaps the j x j blocks off the diagonal of every 2j x 2j block.
template <int J, std::uint16_t Low> inline void SwapBlocks(std::uint16_t (&a)[16])
{
    for (int base = 0; base < 16; base += 2 * J)
        for (int k = base; k < base + J; ++k)
        {
            auto const t = static_cast<std::uint16_t>(((a[k] >> J) ^ a[k + J]) & Low);
            a[k] = static_cast<std::uint16_t>(a[k] ^ (t << J));
            a[k + J] = static_cast<std::uint16_t>(a[k + J] ^ t);
        }
}

// Transposes a 16 x 16 bit matrix held as 16 words (word i, bit j) into word j, bit i.
void Transpose16(std::uint16_t (&a)[16])
{
    SwapBlocks<8, 0x00ff>(a);
    SwapBlocks<4, 0x0f0f>(a);
    SwapBlocks<2, 0x3333>(a);
    SwapBlocks<1, 0x5555>(a);
}
} // namespace
#endif

void SR_WideSamplingMask::CombineWithMask(SR_SamplingMask& m) const
{
    if (m.IsEmpty())
        m.SetAllBits(false);
    else if (m.IsFull())
        m.SetAllBits(true);
#if defined(__SSE2__)
    // The counters are held sub-column by sub-column. Four rounds of interleaving the bytes of columns i and
    // i + 8 transpose the 16 x 16 bytes (each round rotates a byte's row and column index bits by one), so
    // that each register then holds one sub-row, whose signs give its bits to set and to clear directly.
    __m128i v[16];
    __m128i any = _mm_setzero_si128();
    for (int c = 0; c < 16; ++c)
    {
        v[c] = _mm_loadu_si128(reinterpret_cast<__m128i const*>(m_counters + 16 * c));
        any = _mm_or_si128(any, v[c]);
    }
    __m128i const zero = _mm_setzero_si128();
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, zero)) == 0xffff)
        return;
    for (int round = 0; round < 4; ++round)
    {
        __m128i t[16];
        for (int i = 0; i < 8; ++i)
        {
            t[2 * i] = _mm_unpacklo_epi8(v[i], v[i + 8]);
            t[2 * i + 1] = _mm_unpackhi_epi8(v[i], v[i + 8]);
        }
        for (int i = 0; i < 16; ++i)
            v[i] = t[i];
    }
    for (int r = 0; r < 16; ++r)
    {
        auto const set = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpgt_epi8(v[r], zero)));
        auto const clear = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmplt_epi8(v[r], zero)));
        if (set | clear)
            m.SetSubRow(r, static_cast<std::uint16_t>((m.SubRow(r) | set) & ~clear));
    }
#else
    // Per sub-column, the sub-rows whose counters are positive and negative; then turned into, per sub-row,
    // the sub-columns to set and to clear.
    std::uint16_t set[16];
    std::uint16_t clear[16];
    bool any = false;
    for (int c = 0; c < 16; ++c)
    {
        signed char const* column = m_counters + 16 * c;
        unsigned positive = 0;
        unsigned negative = 0;
        for (int r = 0; r < 16; ++r)
        {
            positive |= unsigned(column[r] > 0) << r;
            negative |= unsigned(column[r] < 0) << r;
        }
        set[c] = static_cast<std::uint16_t>(positive);
        clear[c] = static_cast<std::uint16_t>(negative);
        any = any || (set[c] | clear[c]) != 0;
    }
    if (!any)
        return;
    Transpose16(set);
    Transpose16(clear);
    for (int r = 0; r < 16; ++r)
        if (set[r] | clear[r])
            m.SetSubRow(r, static_cast<std::uint16_t>((m.SubRow(r) | set[r]) & ~clear[r]));
#endif
}

SR_WideMaskLine::SR_WideMaskLine(int length, int row)
    : m_row(row), m_length(length),
      m_masks(std::make_unique<SR_WideSamplingMask[]>(static_cast<std::size_t>(length)))
{
}

void SR_WideMaskLine::Reset(int row)
{
    // Only touched pixels were written.
    for (Span const& span : GetTouchedSpans())
        std::memset(&m_masks[static_cast<std::size_t>(span.m_first)], 0,
                    sizeof(SR_WideSamplingMask) * static_cast<std::size_t>(span.m_last - span.m_first + 1));
    m_spans.clear();
    m_spansMerged = true;
    m_row = row;
    m_first = 2147483647;
    m_last = -2147483647;
}

void SR_WideMaskLine::Touch(int first, int last)
{
    m_first = std::min(m_first, first);
    m_last = std::max(m_last, last);
    first = std::max(first, 0);
    last = std::min(last, m_length - 1);
    if (first > last)
        return;
    // Pieces of one edge come left to right and mostly meet: grow the last span while they do. The spans
    // stay known as sorted and apart for as long as they are.
    if (!m_spans.empty())
    {
        Span& back = m_spans.back();
        if (first <= back.m_last + 1 && last >= back.m_first - 1)
        {
            back.m_first = std::min(back.m_first, first);
            back.m_last = std::max(back.m_last, last);
            if (m_spans.size() > 1 && back.m_first <= m_spans[m_spans.size() - 2].m_last + 1)
                m_spansMerged = false;
            return;
        }
        if (first <= back.m_last + 1)
            m_spansMerged = false;
    }
    m_spans.push_back(Span{first, last});
}

std::vector<SR_WideMaskLine::Span> const& SR_WideMaskLine::GetTouchedSpans()
{
    if (m_spansMerged)
        return m_spans;
    std::sort(m_spans.begin(), m_spans.end(),
              [](Span const& a, Span const& b) { return a.m_first < b.m_first; });
    std::size_t out = 0;
    for (std::size_t i = 1; i < m_spans.size(); ++i)
    {
        if (m_spans[i].m_first <= m_spans[out].m_last + 1)
            m_spans[out].m_last = std::max(m_spans[out].m_last, m_spans[i].m_last);
        else
            m_spans[++out] = m_spans[i];
    }
    m_spans.resize(out + 1);
    m_spansMerged = true;
    return m_spans;
}

// ---- SR_Sampling ------------------------------------------------------------------------------------------

SR_Sampling::SR_Sampling(int length, int row, bool transparencyList, bool antiAlias, SR_TSP_MemoryPool* pool)
    : m_transparencyList(transparencyList), m_antiAlias(antiAlias), m_length(length), m_row(row),
      m_subPixels(std::make_unique<SR_SubPixel[]>(static_cast<std::size_t>(length))), m_touchedFirst(length),
      m_lineMask(length, row), m_secondLineMask(length, row), m_pool(pool),
      m_flattenMasks(std::make_unique<SR_SamplingMask[]>(static_cast<std::size_t>(length)))
{
}

SR_Sampling::~SR_Sampling() = default;

SR_WideMaskLine& SR_Sampling::GetWideLine()
{
    if (!m_wideLine)
        m_wideLine = std::make_unique<SR_WideMaskLine>(m_length, m_row);
    return *m_wideLine;
}

SR_TSP_MemoryPool* SR_Sampling::CreatePool(int blockSize)
{
    return new SR_TSP_MemoryPool(blockSize);
}

void SR_Sampling::DeletePool(SR_TSP_MemoryPool* pool)
{
    delete pool;
}

void SR_Sampling::Reset(int row)
{
    // Only what was touched differs from the reset state.
    for (int x = m_touchedFirst; x <= m_touchedLast; ++x)
        m_subPixels[static_cast<std::size_t>(x)].Reset();
    m_touchedFirst = m_length;
    m_touchedLast = -1;
    m_listsActive = false;
    if (m_pool)
        m_pool->Rewind();
    m_row = row;
    m_clipStack.clear();
    m_rowFull = false;
    m_firstNotFull = 0;
    m_rowEmpty = true;
}

bool SR_Sampling::Full() const
{
    if (m_rowEmpty)
        return false;
    if (m_rowFull)
        return true;
    // Asked after every layer: the search goes on from where the last one stopped.
    for (int x = m_firstNotFull; x < m_length; ++x)
    {
        SR_SamplingMask& mask = m_subPixels[static_cast<std::size_t>(x)].m_mask;
        if (mask.IsPartial() && mask.AllBitsSet())
            mask.SetFull();
        if (!mask.IsFull())
        {
            m_firstNotFull = x;
            return false;
        }
    }
    m_rowFull = true;
    return true;
}

[[gnu::always_inline]] inline void SR_Sampling::AddOpaqueHere(int x, SR_SamplingMask& m, SR_Colour const& c)
{
    // A pixel without fragments takes the colour as without lists: the walk would find none.
    if (m_listsActive && m_heads[static_cast<std::size_t>(x)])
    {
        AddOpaqueThroughFragments(x, m, c);
        return;
    }
    if (MakeEmptyIfBare(m))
        return;
    m_subPixels[static_cast<std::size_t>(x)].Add(m, c);
}

[[gnu::always_inline]] inline void SR_Sampling::AddNoAlphaHere(int x, SR_SamplingMask& m, SR_Colour const& c)
{
    SR_SubPixel& sub = m_subPixels[static_cast<std::size_t>(x)];
    if (m.IsEmpty() || sub.m_mask.IsFull())
        return;
    m.ClipWith(sub.m_mask);
    if (m_flattenActive)
        m.ClipWith(m_flattenMasks[static_cast<std::size_t>(x)]);
    AddOpaqueHere(x, m, c);
    if (sub.m_mask.IsPartial() && sub.m_mask.AllBitsSet())
        sub.m_mask.SetFull();
    m_rowEmpty = false;
    if (m_flattenActive)
        m_flattenMasks[static_cast<std::size_t>(x)].Add(m);
}

inline void SR_Sampling::AddWithAlphaHere(int x, SR_SamplingMask& m, SR_Colour const& c)
{
    SR_SubPixel& sub = m_subPixels[static_cast<std::size_t>(x)];
    if (m.IsEmpty() || sub.m_mask.IsFull() || c.a <= 0.0f)
        return;
    m.ClipWith(sub.m_mask);
    if (!m_flattenActive)
    {
        if (c.a < 1.0f && m_transparencyList && m_pool && m_listsActive)
        {
            // AddTransparent once the row's lists are active, inline: the pixel is touched already.
            SR_TransparencySubPixel*& head = m_heads[static_cast<std::size_t>(x)];
            if (!head)
                head = m_pool->Allocate(m, c);
            else
                head->ClipAndAdd(m, c, *m_pool);
        }
        else if (c.a < 1.0f)
            AddTransparent(x, m, c);
        else
            AddOpaqueHere(x, m, c);
    }
    else
    {
        m.ClipWith(m_flattenMasks[static_cast<std::size_t>(x)]);
        // A flattened group remembers the coverage as it arrived: dithering or fragments in front must not
        // let a later member of the group show through an earlier one.
        SR_SamplingMask const arrived = m;
        if (c.a < 1.0f)
            AddTransparent(x, m, c);
        else
            AddOpaqueHere(x, m, c);
        m_flattenMasks[static_cast<std::size_t>(x)].Add(arrived);
    }
    if (sub.m_mask.IsPartial() && sub.m_mask.AllBitsSet())
        sub.m_mask.SetFull();
    m_rowEmpty = false;
}

void SR_Sampling::AddOpaqueThroughFragments(int x, SR_SamplingMask& m, SR_Colour const& c)
{
    SR_SubPixel& sub = m_subPixels[static_cast<std::size_t>(x)];
    // The fragments are apart from each other and from what the pixel holds, so a fragment this colour
    // has wholly covered gives nothing any more, anywhere: it leaves the list. Once the colour is used
    // up, the fragments behind meet none of it.
    SR_TransparencySubPixel** link = &m_heads[static_cast<std::size_t>(x)];
    while (SR_TransparencySubPixel* const f = *link)
    {
        if (MakeEmptyIfBare(f->m_mask))
        {
            *link = f->m_next;
            continue;
        }
        if (MakeEmptyIfBare(m))
            return;
        SR_SamplingMask t;
        SetIntersection(t, f->m_mask, m);
        float const keep = 1.0f - f->m_colour.a;
        SR_Colour const composite(f->m_colour.b + keep * c.b, f->m_colour.g + keep * c.g,
                                  f->m_colour.r + keep * c.r, 1.0f);
        sub.Add(t, composite);
        m.ClipWith(sub.m_mask);
        f->m_mask.ClipWith(sub.m_mask);
        link = &f->m_next;
    }
    if (MakeEmptyIfBare(m))
        return;
    sub.Add(m, c);
}

void SR_Sampling::AddNoAlpha(int x, SR_SamplingMask& m, SR_Colour const& c)
{
    Touch(x, x);
    AddNoAlphaHere(x, m, c);
}

void SR_Sampling::AddWithAlpha(int x, SR_SamplingMask& m, SR_Colour const& c)
{
    Touch(x, x);
    AddWithAlphaHere(x, m, c);
}

void SR_Sampling::AddOpaque(int x, SR_SamplingMask& m, SR_Colour const& c)
{
    Touch(x, x);
    AddOpaqueHere(x, m, c);
}

void SR_Sampling::AddLine(SR_MaskLine& line, int first, int last, SR_Colour const& c, bool translucent)
{
    AddLine(line, first, last, c, translucent, {});
}

void SR_Sampling::AddLine(SR_MaskLine& line, int first, int last, SR_Colour const& c, bool translucent,
                          std::span<SR_PixelRun const> fullRuns)
{
    Touch(first, last);
    // One loop per kind here rather than a call per pixel from the shapes: the additions inline into it.
    // Pixels go in ascending order, runs or not, so that dithering takes its arrangements as before.
    auto addAll = [&](auto add, auto addFull)
    {
        int x = first;
        for (SR_PixelRun const& run : fullRuns)
        {
            for (; x < run.m_first; ++x)
                if (!line[x].IsEmpty())
                    add(x, line[x]);
            for (; x <= run.m_last; ++x)
                addFull(x);
        }
        for (; x <= last; ++x)
            if (!line[x].IsEmpty())
                add(x, line[x]);
    };
    auto addFullWith = [](auto add)
    {
        return [add](int x)
        {
            // The addition changes the mask it is given.
            SR_SamplingMask full;
            full.SetFull();
            add(x, full);
        };
    };
    if (translucent)
    {
        auto add = [&](int x, SR_SamplingMask& m) { AddWithAlphaHere(x, m, c); };
        addAll(add, addFullWith(add));
        return;
    }
    auto add = [&](int x, SR_SamplingMask& m) { AddNoAlphaHere(x, m, c); };
    auto const addFull = addFullWith(add);
    addAll(add,
           [&](int x)
           {
               // The inside of a plain fill mostly meets pixels nothing has reached yet, which then simply
               // take the colour whole: what the full addition ends with there, without its steps.
               SR_SubPixel& sub = m_subPixels[static_cast<std::size_t>(x)];
               if (sub.m_mask.IsFull())
                   return;
               if (sub.m_mask.IsEmpty() && !m_flattenActive && !m_listsActive)
               {
                   sub.m_colour = c;
                   sub.m_mask.SetFull();
                   m_rowEmpty = false;
                   return;
               }
               addFull(x);
           });
}

void SR_Sampling::AddLine(SR_MaskLine& line, int first, int last, SR_Colour const* colours, bool translucent)
{
    Touch(first, last);
    // A pixel nothing has reached yet, wholly covered by an opaque colour, simply takes it: what the addition
    // ends with there, without its steps. The inside of a picture is all such pixels.
    bool const plain = !m_flattenActive && !m_listsActive;
    auto const takesWhole = [&](int x, SR_SamplingMask const& m, SR_Colour const& c)
    {
        SR_SubPixel& sub = m_subPixels[static_cast<std::size_t>(x)];
        if (!plain || !m.IsFull() || !sub.m_mask.IsEmpty() || (translucent && !(c.a >= 1.0f)))
            return false;
        sub.m_colour = c;
        sub.m_mask.SetFull();
        m_rowEmpty = false;
        return true;
    };
    if (translucent)
    {
        for (int x = first; x <= last; ++x)
            if (!line[x].IsEmpty() && !takesWhole(x, line[x], colours[x - first]))
                AddWithAlphaHere(x, line[x], colours[x - first]);
    }
    else
    {
        for (int x = first; x <= last; ++x)
            if (!line[x].IsEmpty() && !takesWhole(x, line[x], colours[x - first]))
                AddNoAlphaHere(x, line[x], colours[x - first]);
    }
}

void SR_Sampling::AddTransparent(int x, SR_SamplingMask& m, SR_Colour const& c)
{
    Touch(x, x);
    SR_SubPixel& sub = m_subPixels[static_cast<std::size_t>(x)];
    if (m_transparencyList && m_pool)
    {
        if (!m_listsActive)
            ActivateTransparencyList();
        SR_TransparencySubPixel*& head = m_heads[static_cast<std::size_t>(x)];
        if (!head)
            head = m_pool->Allocate(m, c);
        else
            head->ClipAndAdd(m, c, *m_pool);
        return;
    }
    m.SetTransparancy(c.a);
    if (m.IsEmpty())
        return;
    int const area = m.IsFull() ? 256 : m.Area();
    if (area <= 0)
        return;
    float w = m.IsFull() ? 1.0f : static_cast<float>(area) / 256.0f;
    // The surviving sub-samples carry the straight colour at full opacity.
    w /= c.a;
    sub.m_colour.b += w * c.b;
    sub.m_colour.g += w * c.g;
    sub.m_colour.r += w * c.r;
    sub.m_colour.a += w * c.a;
    sub.m_mask.Add(m);
}

void SR_Sampling::PushMask(SR_MaskLine const& line)
{
    m_clipStack.push_back(&line);
}

void SR_Sampling::PopMask()
{
    if (!m_clipStack.empty())
        m_clipStack.pop_back();
}

void SR_Sampling::ClipWithClippingPlane(int x, SR_SamplingMask& m) const
{
    for (SR_MaskLine const* line : m_clipStack)
    {
        if (x < line->GetFirst() || x > line->GetLast())
        {
            m.SetEmpty();
            return;
        }
        m.ClipWith((*line)[x]);
    }
}

void SR_Sampling::SetFlattenActive(bool active)
{
    if (active)
        for (int x = 0; x < m_length; ++x)
            m_flattenMasks[static_cast<std::size_t>(x)].SetEmpty();
    m_flattenActive = active;
}

void SR_Sampling::ActivateTransparencyList()
{
    if (!m_heads)
        m_heads = std::make_unique<SR_TransparencySubPixel*[]>(static_cast<std::size_t>(m_length));
    std::fill(m_heads.get(), m_heads.get() + m_length, nullptr);
    m_listsActive = true;
}

SR_Colour SR_Sampling::ResolvedWithFragments(int x) const
{
    SR_SubPixel& sub = m_subPixels[static_cast<std::size_t>(x)];
    if (sub.m_mask.IsPartial() && sub.m_mask.AllBitsSet())
        sub.m_mask.SetFull();
    SR_TransparencySubPixel const* f = m_heads[static_cast<std::size_t>(x)];
    if (!f || sub.m_mask.IsFull())
        return sub.m_colour;
    SR_Colour colour = sub.m_colour;
    for (; f; f = f->m_next)
    {
        float const w = f->m_mask.IsFull()    ? 1.0f
                        : f->m_mask.IsEmpty() ? 0.0f
                                              : static_cast<float>(f->m_mask.Area()) / 256.0f;
        colour.b += w * f->m_colour.b;
        colour.g += w * f->m_colour.g;
        colour.r += w * f->m_colour.r;
        colour.a += w * f->m_colour.a;
    }
    return colour;
}
