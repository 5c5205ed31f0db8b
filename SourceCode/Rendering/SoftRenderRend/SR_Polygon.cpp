#include "SR_Polygon.h"

#include "SR_ImageArena.h"
#include "SR_Sampling.h"
#include "SR_Shader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>

namespace
{
// All bytes set in the first n of 16 (n from 0 to 16).
__m128i FirstBytes(int n)
{
    alignas(16) static constexpr signed char kOnes[32] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                          -1, -1, -1, -1, -1, 0,  0,  0,  0,  0,  0,
                                                          0,  0,  0,  0,  0,  0,  0,  0,  0,  0};
    return _mm_loadu_si128(reinterpret_cast<__m128i const*>(kOnes + 16 - n));
}

// Keeps -128, which a saturating sum can reach, at -127 (SSE2 has no signed byte maximum).
__m128i AtLeastMinus127(__m128i v)
{
    __m128i const floor = _mm_set1_epi8(-127);
    __m128i const below = _mm_cmpgt_epi8(floor, v);
    return _mm_or_si128(_mm_and_si128(below, floor), _mm_andnot_si128(below, v));
}
} // namespace
#endif

// ---- Edge pieces ------------------------------------------------------------------------------------------

namespace
{
// An edge piece clipped to a line of `length` pixels: its x range and the pixels it touches.
struct PieceExtent
{
    float xs, xe;
    int firstPixel, lastPixel;
};

inline bool ClipPiece(SR_PartialSegment const& piece, int length, PieceExtent& e)
{
    e.xs = std::max(piece.m_from, 0.0f);
    e.xe = std::min(piece.m_to, static_cast<float>(length));
    if (e.xs >= static_cast<float>(length) || e.xe < 0.0f)
        return false;
    e.firstPixel = static_cast<int>(e.xs);
    e.lastPixel = static_cast<int>(e.xe);
    if (e.lastPixel == length)
        --e.lastPixel;
    return true;
}

// Whether the sampling holds every pixel the piece touches in full already: whatever its heights, nothing
// behind shows there any more.
inline bool HiddenWhole(SR_Sampling const& hidden, PieceExtent const& e)
{
    for (int pixel = e.firstPixel; pixel <= e.lastPixel; ++pixel)
        if (!hidden.GetSubPixel(pixel).m_mask.IsFull())
            return false;
    return true;
}

// Walks the clipped piece's sub-columns up to the end of its last pixel and hands each, with the height of
// the piece's counters in it, to `add(subColumn, height)`: 1 to 16 sub-rows, or 0 where the piece adds none
// (above or below the row), which adds nothing to counters and leaves a height unset.
template <typename Add>
inline void ForEachSubColumn(SR_PartialSegment const& piece, PieceExtent const& e, float row, Add&& add)
{
    // Read once: the caller's byte stores could otherwise alias it.
    float const slope = piece.m_info->m_slope;
    // The edge's depth below the row's top in sixteenths; one sub-column further it grows by the slope, added
    // up step by step.
    float g = (slope * e.xs + piece.m_info->m_intercept - row) * 16.0f;
    int const end = std::min(static_cast<int>(16.0f * e.xe), 16 * (e.lastPixel + 1));
    for (int i = static_cast<int>(16.0f * e.xs); i < end; ++i, g += slope)
    {
        int h = static_cast<int>(16.0f - g);
        // Just below the row's top the depth restarts a sixteenth inside the row.
        if (h >= 0 && g >= 16.0f) [[unlikely]]
        {
            h = 1;
            g = 15.0f;
        }
        add(i, static_cast<unsigned>(h) <= 16u ? h : 0);
    }
}
} // namespace

void SR_PartialSegment::Draw(SR_WideMaskLine& line, SR_Sampling const*) const
{
    PieceExtent e;
    if (!ClipPiece(*this, line.GetLength(), e))
        return;
    line.Touch(e.firstPixel, e.lastPixel);

    float const row = static_cast<float>(line.GetRow());
    auto const direction = static_cast<signed char>(m_info->m_direction > 0.0f ? 1 : -1);
    ForEachSubColumn(*this, e, row,
                     [&](int i, int h)
                     {
                         if (h == 0)
                             return;
                         signed char* counters = line[i >> 4].m_counters + 16 * (i & 15);
        // Counters saturate at +-127: overlapping outlines never wrap a sign.
#if defined(__SSE2__)
                         // The first h counters of the sub-column at once.
                         __m128i const step = _mm_and_si128(_mm_set1_epi8(direction), FirstBytes(h));
                         __m128i const sum =
                             _mm_adds_epi8(_mm_loadu_si128(reinterpret_cast<__m128i const*>(counters)), step);
                         _mm_storeu_si128(reinterpret_cast<__m128i*>(counters), AtLeastMinus127(sum));
#else
        for (int r = 0; r < h; ++r)
        {
            int const value = counters[r] + direction;
            counters[r] = static_cast<signed char>(std::clamp(value, -127, 127));
        }
#endif
                     });
}

// ---- SR_ScanLine ------------------------------------------------------------------------------------------

struct SR_ScanLine::Own
{
    std::vector<float> top;
    std::vector<SR_PartialSegment> partial;
};

SR_ScanLine::SR_ScanLine() = default;
SR_ScanLine::SR_ScanLine(float const* top, std::size_t topCount, SR_PartialSegment const* partial,
                         std::size_t partialCount)
    : m_top(top), m_topCount(topCount), m_partial(partial), m_partialCount(partialCount)
{
}
SR_ScanLine::SR_ScanLine(SR_ScanLine&&) noexcept = default;
SR_ScanLine& SR_ScanLine::operator=(SR_ScanLine&&) noexcept = default;
SR_ScanLine::~SR_ScanLine() = default;

void SR_ScanLine::AddTopIntersection(float x)
{
    if (!m_own)
        m_own = std::make_unique<Own>();
    std::vector<float>& top = m_own->top;
    top.insert(std::lower_bound(top.begin(), top.end(), x), x);
    m_top = top.data();
    m_topCount = top.size();
}

void SR_ScanLine::AddPartialSegment(float from, float to, SR_PartialSegmentInfo const& info)
{
    if (!m_own)
        m_own = std::make_unique<Own>();
    m_own->partial.push_back(SR_PartialSegment{from, to, &info});
    m_partial = m_own->partial.data();
    m_partialCount = m_own->partial.size();
}

void SR_ScanLine::DrawTopLine(SR_MaskLine& line, SR_Sampling const* sampling) const
{
    DrawTopLine(line, sampling, nullptr);
}

void SR_ScanLine::DrawTopLine(SR_MaskLine& line, SR_Sampling const* sampling,
                              std::vector<SR_PixelRun>* runs) const
{
    if (m_topCount % 2 != 0)
        return;
    int const length = line.GetLength();
    // A pixel outside the sampling's touched extent is as its reset left it, never full: the first shape
    // of a row reads none of the row's pixels.
    int const touchedFirst = sampling ? sampling->GetTouchedFirst() : 0;
    int const touchedLast = sampling ? sampling->GetTouchedLast() : -1;
    auto full = [&](int x)
    { return x >= touchedFirst && x <= touchedLast && sampling->GetSubPixel(x).m_mask.IsFull(); };
    for (std::size_t i = 0; i + 1 < m_topCount; i += 2)
    {
        float x1 = m_top[i];
        float x2 = m_top[i + 1];
        if (x2 <= 0.0f || x1 >= static_cast<float>(length))
            continue;
        x1 = std::max(x1, 0.0f);
        int p2;
        if (x2 >= static_cast<float>(length))
        {
            x2 = static_cast<float>(length);
            p2 = length - 1;
        }
        else
        {
            p2 = static_cast<int>(x2);
        }
        int const p1 = static_cast<int>(x1);
        if (p2 < p1)
            continue;
        line.Touch(p1, p2);
        int const left = static_cast<int>((x1 - static_cast<float>(p1)) * 16.0f);
        int const right = static_cast<int>((x2 - static_cast<float>(p2)) * 16.0f);
        if (p1 < p2)
        {
            if (!full(p1))
                line[p1].AddLastColumnRight(left);
            if (runs)
            {
                if (p1 + 1 < p2)
                    runs->push_back(SR_PixelRun{p1 + 1, p2 - 1});
            }
            else
            {
                for (int x = p1 + 1; x < p2; ++x)
                    if (!full(x))
                        line[x].SetFull();
            }
            if (!full(p2))
                line[p2].SetLastColumn(right);
        }
        else if (!full(p1))
        {
            // One pixel: the sub-columns from the left end, less those from the right end on.
            SR_SamplingMask span;
            span.SetLastColumnRight(left);
            span.ClearLastColumnRight(right);
            line[p1].Add(span);
        }
    }
}

#if defined(__SSE2__)
namespace
{
// Pieces in one pixel up to which their counters are summed without saturation: the sum of this many steps
// of one stays within the counters' range.
constexpr std::size_t kFewPieces = 16;

// Pixels of one row up to which a row keeps what its pieces do to them (SR_RowCoverage): a small region's
// row reaches a few.
constexpr std::size_t kKeptCoveragePixels = 32;

// What one edge piece adds to one pixel: the height of its counters in each sub-column (0 for none), the
// same as SR_PartialSegment::Draw adds to the pixel's counters.
struct PieceHeights
{
    alignas(16) unsigned char m_heights[16];
    int m_pixel;
    signed char m_direction;
};

// ForEachSubColumn's walk over a piece's sub-columns, writing each one's height into the sixteen heights of
// its pixel that heightsOf(pixel) gives, pixel by pixel so that each pixel's heights are at hand, and with
// the restart asked first of the height alone: which side of the row a sub-column's edge lies on changes from
// piece to piece, which a branch on it would guess wrong.
template <typename HeightsOf>
[[gnu::always_inline]] inline void WalkHeights(SR_PartialSegment const& piece, PieceExtent const& e, int row,
                                               HeightsOf const& heightsOf)
{
    float const slope = piece.m_info->m_slope;
    float g = (slope * e.xs + piece.m_info->m_intercept - static_cast<float>(row)) * 16.0f;
    int const end = std::min(static_cast<int>(16.0f * e.xe), 16 * (e.lastPixel + 1));
    int i = static_cast<int>(16.0f * e.xs);
    for (int pixel = i >> 4; i < end; ++pixel)
    {
        unsigned char* at = heightsOf(pixel) + (i & 15);
        int const stop = std::min(end, 16 * (pixel + 1));
        for (; i < stop; ++i, ++at, g += slope)
        {
            int const h = static_cast<int>(16.0f - g);
            // 0 outside 0 .. 16 through a mask rather than a branch: whether the edge lies above or below the
            // row at a sub-column follows no pattern a branch could learn.
            unsigned height =
                static_cast<unsigned>(h) & (0u - static_cast<unsigned>(static_cast<unsigned>(h) <= 16u));
            // The restart (a height of at least 0 with a depth of at least 16) needs a height of 0: a depth
            // from 16 up to 17 sixteenths, rarely met.
            if (h == 0) [[unlikely]]
                if (g >= 16.0f)
                {
                    height = 1;
                    g = 15.0f;
                }
            *at = static_cast<unsigned char>(height);
        }
    }
}

// The piece's heights in every pixel it touches, in the order Draw visits them; the same walk as Draw's.
// With hidden, a piece whose pixels the sampling all holds in full already gives nothing: whatever its
// heights, nothing behind shows there any more.
// Noting, passedBy is set when the piece is passed by.
template <bool Noting>
[[gnu::always_inline]] inline void AddHeights(SR_PartialSegment const& piece, int length, int row,
                                              std::vector<PieceHeights>& out, int& first, int& last,
                                              SR_Sampling const* hidden, [[maybe_unused]] bool& passedBy)
{
    PieceExtent e;
    if (!ClipPiece(piece, length, e))
        return;
    int const firstPixel = e.firstPixel, lastPixel = e.lastPixel;
    if (hidden && HiddenWhole(*hidden, e))
    {
        if constexpr (Noting)
            passedBy = true;
        return;
    }
    first = std::min(first, firstPixel);
    last = std::max(last, lastPixel);
    std::size_t const base = out.size();
    auto const direction = static_cast<signed char>(piece.m_info->m_direction > 0.0f ? 1 : -1);
    for (int pixel = firstPixel; pixel <= lastPixel; ++pixel)
    {
        PieceHeights& entry = out.emplace_back();
        _mm_store_si128(reinterpret_cast<__m128i*>(entry.m_heights), _mm_setzero_si128());
        entry.m_pixel = pixel;
        entry.m_direction = direction;
    }
    PieceHeights* const entries = out.data() + base;
    WalkHeights(piece, e, row,
                [entries, firstPixel](int pixel) { return entries[pixel - firstPixel].m_heights; });
}

// What a pixel's pieces (n of them, by pixel in the order they were drawn) do to its mask: each sub-sample
// whose counters sum above zero is set, below zero cleared, and left as it was at zero.
[[gnu::always_inline]] inline void CombinePieces(SR_SamplingMask& mask, PieceHeights const* group,
                                                 std::size_t n)
{
    __m128i const zero = _mm_setzero_si128();
    if (mask.IsEmpty())
        mask.SetAllBits(false);
    else if (mask.IsFull())
        mask.SetAllBits(true);
    __m128i const one = _mm_set1_epi8(1);
    // The sub-columns of a sub-row whose heights reach below it.
    auto reach = [](__m128i heights, __m128i subRow)
    { return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpgt_epi8(heights, subRow))); };
    // Counters that are one direction or zero: the heights give the bits directly, two sub-rows, one
    // word, at a time.
    auto oneWay = [&mask, one](__m128i heights, bool sets)
    {
        // The sub-row less the heights (0 .. 16, so never out of a byte's range) is negative where they reach
        // below it: its signs are the sub-row's bits, and one sub-row down it is one more.
        __m128i below = _mm_sub_epi8(_mm_setzero_si128(), heights);
        for (int word = 0; word < 8; ++word)
        {
            auto const low = static_cast<std::uint32_t>(_mm_movemask_epi8(below));
            if (low == 0)
                break; // heights below this sub-row are below every later one too
            below = _mm_add_epi8(below, one);
            std::uint32_t const place = low | (static_cast<std::uint32_t>(_mm_movemask_epi8(below)) << 16);
            below = _mm_add_epi8(below, one);
            if (sets)
                mask.m_bits[word] |= place;
            else
                mask.m_bits[word] &= ~place;
        }
    };
    if (n == 1)
    {
        // One piece: its counters are its direction or zero.
        oneWay(_mm_load_si128(reinterpret_cast<__m128i const*>(group[0].m_heights)),
               group[0].m_direction > 0);
        return;
    }
    if (n == 2)
    {
        __m128i const former = _mm_load_si128(reinterpret_cast<__m128i const*>(group[0].m_heights));
        __m128i const latter = _mm_load_si128(reinterpret_cast<__m128i const*>(group[1].m_heights));
        if (group[0].m_direction == group[1].m_direction)
        {
            // Two pieces of one direction: the counters are that direction where either piece reaches,
            // zero elsewhere.
            oneWay(_mm_max_epu8(former, latter), group[0].m_direction > 0);
            return;
        }
        // Two of opposite directions: the counters are the rising piece's direction where only it
        // reaches, the other's where only the other reaches, and zero where both or neither do.
        bool const formerRises = group[0].m_direction > 0;
        __m128i const rising = formerRises ? former : latter;
        __m128i const falling = formerRises ? latter : former;
        __m128i even = _mm_setzero_si128();
        for (int word = 0; word < 8; ++word)
        {
            std::uint32_t const lowUp = reach(rising, even);
            std::uint32_t const lowDown = reach(falling, even);
            if ((lowUp | lowDown) == 0)
                break;
            __m128i const odd = _mm_add_epi8(even, one);
            std::uint32_t const up = lowUp | (reach(rising, odd) << 16);
            std::uint32_t const down = lowDown | (reach(falling, odd) << 16);
            even = _mm_add_epi8(odd, one);
            mask.m_bits[word] = (mask.m_bits[word] | (up & ~down)) & ~(down & ~up);
        }
        return;
    }
    if (n == 3)
    {
        __m128i const heights[3] = {_mm_load_si128(reinterpret_cast<__m128i const*>(group[0].m_heights)),
                                    _mm_load_si128(reinterpret_cast<__m128i const*>(group[1].m_heights)),
                                    _mm_load_si128(reinterpret_cast<__m128i const*>(group[2].m_heights))};
        signed char const directions[3] = {group[0].m_direction, group[1].m_direction, group[2].m_direction};
        if (directions[0] == directions[1] && directions[1] == directions[2])
        {
            oneWay(_mm_max_epu8(heights[0], _mm_max_epu8(heights[1], heights[2])), directions[0] > 0);
            return;
        }
        // Two pieces of one direction against one of the other: the counters take the pair's direction
        // where both of the pair reach, or one of them without the third; the third's where only it
        // reaches.
        int const alone = directions[0] == directions[1] ? 2 : directions[0] == directions[2] ? 1 : 0;
        __m128i const x = heights[alone == 0 ? 1 : 0];
        __m128i const y = heights[alone == 2 ? 1 : 2];
        __m128i const z = heights[alone];
        bool const pairRises = directions[alone] < 0;
        __m128i even = _mm_setzero_si128();
        for (int word = 0; word < 8; ++word)
        {
            std::uint32_t const lowX = reach(x, even);
            std::uint32_t const lowY = reach(y, even);
            std::uint32_t const lowZ = reach(z, even);
            if ((lowX | lowY | lowZ) == 0)
                break;
            __m128i const odd = _mm_add_epi8(even, one);
            std::uint32_t const inX = lowX | (reach(x, odd) << 16);
            std::uint32_t const inY = lowY | (reach(y, odd) << 16);
            std::uint32_t const inZ = lowZ | (reach(z, odd) << 16);
            even = _mm_add_epi8(odd, one);
            std::uint32_t const pair = (inX & inY) | ((inX | inY) & ~inZ);
            std::uint32_t const third = inZ & ~inX & ~inY;
            std::uint32_t const set = pairRises ? pair : third;
            std::uint32_t const clear = pairRises ? third : pair;
            mask.m_bits[word] = (mask.m_bits[word] | set) & ~clear;
        }
        return;
    }
    if (n <= kFewPieces)
    {
        // Few pieces: a sum of at most kFewPieces steps of one never reaches the saturation, so plain
        // sums give the saturating sums' signs. Two sub-rows, one word, at a time, and only up to the
        // highest counter of the pixel: sub-rows above it sum to zero and change no bit.
        __m128i directions[kFewPieces];
        __m128i highest = zero;
        for (std::size_t j = 0; j < n; ++j)
        {
            directions[j] = _mm_set1_epi8(group[j].m_direction);
            highest =
                _mm_max_epu8(highest, _mm_load_si128(reinterpret_cast<__m128i const*>(group[j].m_heights)));
        }
        highest = _mm_max_epu8(highest, _mm_srli_si128(highest, 8));
        highest = _mm_max_epu8(highest, _mm_srli_si128(highest, 4));
        highest = _mm_max_epu8(highest, _mm_srli_si128(highest, 2));
        highest = _mm_max_epu8(highest, _mm_srli_si128(highest, 1));
        int const words = ((_mm_cvtsi128_si32(highest) & 0xff) + 1) >> 1;
        __m128i even = zero;
        for (int word = 0; word < words; ++word)
        {
            __m128i const odd = _mm_add_epi8(even, one);
            __m128i sumEven = zero;
            __m128i sumOdd = zero;
            for (std::size_t j = 0; j < n; ++j)
            {
                __m128i const heights = _mm_load_si128(reinterpret_cast<__m128i const*>(group[j].m_heights));
                __m128i const direction = directions[j];
                sumEven = _mm_add_epi8(sumEven, _mm_and_si128(_mm_cmpgt_epi8(heights, even), direction));
                sumOdd = _mm_add_epi8(sumOdd, _mm_and_si128(_mm_cmpgt_epi8(heights, odd), direction));
            }
            even = _mm_add_epi8(odd, one);
            auto const set = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpgt_epi8(sumEven, zero))) |
                             static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpgt_epi8(sumOdd, zero)))
                                 << 16;
            auto const clear = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmplt_epi8(sumEven, zero))) |
                               static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmplt_epi8(sumOdd, zero)))
                                   << 16;
            mask.m_bits[word] = (mask.m_bits[word] | set) & ~clear;
        }
        return;
    }
    for (int r = 0; r < 16; ++r)
    {
        __m128i const subRow = _mm_set1_epi8(static_cast<char>(r));
        __m128i sum = zero;
        for (std::size_t j = 0; j < n; ++j)
        {
            __m128i const heights = _mm_load_si128(reinterpret_cast<__m128i const*>(group[j].m_heights));
            __m128i const step =
                _mm_and_si128(_mm_cmpgt_epi8(heights, subRow), _mm_set1_epi8(group[j].m_direction));
            sum = AtLeastMinus127(_mm_adds_epi8(sum, step));
        }
        auto const set = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpgt_epi8(sum, zero)));
        auto const clear = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmplt_epi8(sum, zero)));
        if (set | clear)
        {
            int const shift = (r & 1) * 16;
            mask.m_bits[r >> 1] = (mask.m_bits[r >> 1] | (static_cast<std::uint32_t>(set) << shift)) &
                                  ~(static_cast<std::uint32_t>(clear) << shift);
        }
    }
}

// Takes the pixels (ascending, each once, each inside a run) out of the runs (ascending, apart).
void CutRuns(std::vector<SR_PixelRun>& runs, std::vector<int> const& pixels)
{
    thread_local std::vector<SR_PixelRun> cut;
    cut.clear();
    std::size_t p = 0;
    for (SR_PixelRun const& run : runs)
    {
        int first = run.m_first;
        for (; p < pixels.size() && pixels[p] <= run.m_last; ++p)
        {
            if (pixels[p] > first)
                cut.push_back(SR_PixelRun{first, pixels[p] - 1});
            first = pixels[p] + 1;
        }
        if (first <= run.m_last)
            cut.push_back(SR_PixelRun{first, run.m_last});
    }
    runs.swap(cut);
}
// Pixels of the full runs that pieces reach (ascending) are written as the top line would have written
// them, then cut out of the runs.
struct RunsReached
{
    std::vector<SR_PixelRun>* runs;
    std::vector<int>& reached;
    std::size_t run = 0;

    [[gnu::always_inline]] void Meet(int pixel, SR_SamplingMask& mask, SR_Sampling const& sampling)
    {
        while (run < runs->size() && (*runs)[run].m_last < pixel)
            ++run;
        if (run < runs->size() && (*runs)[run].m_first <= pixel)
        {
            if (!sampling.GetSubPixel(pixel).m_mask.IsFull())
                mask.SetFull();
            reached.push_back(pixel);
        }
    }
    [[gnu::always_inline]] void Cut()
    {
        if (runs && !reached.empty())
            CutRuns(*runs, reached);
    }
};

// The mask of a pixel that pieces reach is partial before their bits go in.
void MakePartial(SR_SamplingMask& mask)
{
    if (mask.IsEmpty())
        mask.SetAllBits(false);
    else if (mask.IsFull())
        mask.SetAllBits(true);
}

// What a row's pieces do, kept from the row drawn before, where none of their pixels is full yet: there no
// piece is passed by, and each of their pixels takes its bits as they were worked out. False, with nothing
// done, where one is.
bool FromKeptCoverage(SR_RowCoverage const& kept, SR_MaskLine& line, SR_Sampling& sampling,
                      std::vector<SR_PixelRun>& runs)
{
    for (SR_RowCoverage::Pixel const& pixel : kept.m_pixels)
        if (sampling.GetSubPixel(pixel.m_pixel).m_mask.IsFull())
            return false;
    if (kept.m_first > kept.m_last)
        return true;
    line.Touch(kept.m_first, kept.m_last);
    thread_local std::vector<int> reached;
    reached.clear();
    RunsReached inRuns{&runs, reached};
    for (SR_RowCoverage::Pixel const& pixel : kept.m_pixels)
    {
        SR_SamplingMask& mask = line[pixel.m_pixel];
        inRuns.Meet(pixel.m_pixel, mask, sampling);
        MakePartial(mask);
        for (int word = 0; word < 8; ++word)
            mask.m_bits[word] = (mask.m_bits[word] | pixel.m_set[word]) & ~pixel.m_clear[word];
    }
    inRuns.Cut();
    return true;
}

// Pieces and pixels of a row up to which the row's pieces go straight to the pixels they reach, without the
// list of all entries and its sort: a small shape's row.
constexpr std::size_t kSmallRowPieces = kFewPieces;
constexpr int kSmallRowPixels = 16;

// A small row's pieces' heights, pixel by pixel in the order the pieces come: the groups the sorted list
// would hold.
struct SmallRowPieces
{
    PieceHeights m_pieces[kSmallRowPixels][kSmallRowPieces];
};

// DrawPieces for a row of at most kSmallRowPieces pieces over at most kSmallRowPixels pixels: the same walk
// and the same combination of each pixel's heights. False, with nothing done, for any other row.
template <bool Record>
bool DrawSmallRow(std::span<SR_PartialSegment const> segments, SR_MaskLine& line, SR_Sampling& sampling,
                  std::vector<SR_PixelRun>* runs, [[maybe_unused]] SR_RowCoverage* kept)
{
    if (segments.size() > kSmallRowPieces)
        return false;
    int const length = line.GetLength();
    SR_Sampling const* const hidden = runs ? &sampling : nullptr;
    PieceExtent extents[kSmallRowPieces];
    std::size_t used[kSmallRowPieces];
    std::size_t count = 0;
    bool passedBy = false;
    int first = 2147483647;
    int last = -2147483647;
    for (std::size_t k = 0; k < segments.size(); ++k)
    {
        PieceExtent& e = extents[count];
        if (!ClipPiece(segments[k], length, e))
            continue;
        if (hidden && HiddenWhole(*hidden, e))
        {
            passedBy = true;
            continue;
        }
        first = std::min(first, e.firstPixel);
        last = std::max(last, e.lastPixel);
        if (last - first >= kSmallRowPixels)
            return false;
        used[count++] = k;
    }
    auto keep = [&](std::span<SR_RowCoverage::Pixel const> pixelsMade)
    {
        if constexpr (Record)
        {
            if (passedBy || pixelsMade.size() > kKeptCoveragePixels)
                return;
            kept->m_made = true;
            kept->m_first = first;
            kept->m_last = last;
            kept->m_pixels.assign(pixelsMade.begin(), pixelsMade.end());
        }
    };
    if (first > last)
    {
        keep({});
        return true;
    }
    line.Touch(first, last);
    // On the stack and left as it is: only the entries the pieces take are written, and read.
    SmallRowPieces groups;
    int const pixels = last - first + 1;
    // Counted in ints: stores of bytes could alias anything the loops below read.
    int counts[kSmallRowPixels] = {};
    int const row = line.GetRow();
    for (std::size_t k = 0; k < count; ++k)
    {
        SR_PartialSegment const& piece = segments[used[k]];
        PieceExtent const e = extents[k];
        auto const direction = static_cast<signed char>(piece.m_info->m_direction > 0.0f ? 1 : -1);
        // The piece's heights in its pixels, as the groups' entries hold them (the pixel is the group's).
        unsigned char* entries[kSmallRowPixels];
        int const firstSlot = e.firstPixel - first;
        for (int slot = firstSlot, lastSlot = e.lastPixel - first; slot <= lastSlot; ++slot)
        {
            PieceHeights& entry = groups.m_pieces[slot][counts[slot]++];
            _mm_store_si128(reinterpret_cast<__m128i*>(entry.m_heights), _mm_setzero_si128());
            entry.m_direction = direction;
            entries[slot - firstSlot] = entry.m_heights;
        }
        WalkHeights(piece, e, row, [&entries, &e](int pixel) { return entries[pixel - e.firstPixel]; });
    }
    thread_local std::vector<int> reached;
    reached.clear();
    RunsReached inRuns{runs, reached};
    [[maybe_unused]] SR_RowCoverage::Pixel made[kSmallRowPixels];
    [[maybe_unused]] std::size_t madeCount = 0;
    for (int slot = 0; slot < pixels; ++slot)
    {
        auto const n = static_cast<std::size_t>(counts[slot]);
        if (n == 0)
            continue;
        int const pixel = first + slot;
        if (hidden && hidden->GetSubPixel(pixel).m_mask.IsFull())
        {
            if constexpr (Record)
                passedBy = true;
            continue;
        }
        SR_SamplingMask& mask = line[pixel];
        if (runs)
            inRuns.Meet(pixel, mask, sampling);
        PieceHeights const* const group = groups.m_pieces[slot];
        if constexpr (Record)
        {
            SR_SamplingMask none;
            none.SetAllBits(false);
            SR_SamplingMask all;
            all.SetAllBits(true);
            CombinePieces(none, group, n);
            CombinePieces(all, group, n);
            SR_RowCoverage::Pixel& recorded = made[madeCount++];
            recorded.m_pixel = pixel;
            for (int word = 0; word < 8; ++word)
            {
                recorded.m_set[word] = none.m_bits[word];
                recorded.m_clear[word] = ~all.m_bits[word];
            }
        }
        CombinePieces(mask, group, n);
    }
    keep(std::span<SR_RowCoverage::Pixel const>(made, madeCount));
    inRuns.Cut();
    return true;
}

// A row's pieces touch few pixels: instead of counters per sub-sample in the wide line, each touched pixel
// sums its pieces' heights one sub-row at a time, in the same order and with the same saturation as the
// counters, so that the signs, and so the bits, are the same. Recording, what the pieces do is kept in kept
// for the rows drawn next, unless a piece or a pixel of one is passed by here or they reach many pixels.
template <bool Record>
void DrawPieces(std::span<SR_PartialSegment const> segments, SR_MaskLine& line, SR_Sampling& sampling,
                std::vector<SR_PixelRun>* runs, [[maybe_unused]] SR_RowCoverage* kept)
{
    if (DrawSmallRow<Record>(segments, line, sampling, runs, kept))
        return;
    thread_local std::vector<PieceHeights> pieces;
    pieces.clear();
    int first = 2147483647;
    int last = -2147483647;
    int const row = line.GetRow();
    // Shading a plain fill straight into the sampling (with runs), the pixels it holds in full already take
    // nothing: their masks are not worked out.
    SR_Sampling const* const hidden = runs ? &sampling : nullptr;
    bool passedBy = false;
    for (SR_PartialSegment const& segment : segments)
        AddHeights<Record>(segment, line.GetLength(), row, pieces, first, last, hidden, passedBy);
    [[maybe_unused]] std::vector<SR_RowCoverage::Pixel>* recorded = nullptr;
    if constexpr (Record)
    {
        thread_local std::vector<SR_RowCoverage::Pixel> made;
        made.clear();
        recorded = &made;
    }
    [[maybe_unused]] auto keep = [&]
    {
        if (passedBy || recorded->size() > kKeptCoveragePixels)
            return;
        kept->m_made = true;
        kept->m_first = first;
        kept->m_last = last;
        kept->m_pixels = *recorded;
    };
    if (first > last)
    {
        if constexpr (Record)
            keep();
        return;
    }
    line.Touch(first, last);
    // Pieces come mostly in order of their pixels: a stable insertion sort keeps each pixel's pieces in the
    // order they were drawn, which the saturating sums depend on.
    for (std::size_t i = 1; i < pieces.size(); ++i)
        if (pieces[i].m_pixel < pieces[i - 1].m_pixel)
        {
            PieceHeights const moved = pieces[i];
            std::size_t j = i;
            for (; j > 0 && moved.m_pixel < pieces[j - 1].m_pixel; --j)
                pieces[j] = pieces[j - 1];
            pieces[j] = moved;
        }
    thread_local std::vector<int> reached;
    reached.clear();
    RunsReached inRuns{runs, reached};
    for (std::size_t i = 0; i < pieces.size();)
    {
        int const pixel = pieces[i].m_pixel;
        std::size_t end = i + 1;
        while (end < pieces.size() && pieces[end].m_pixel == pixel)
            ++end;
        if (hidden && hidden->GetSubPixel(pixel).m_mask.IsFull())
        {
            // Left in its run, if any: a full pixel takes nothing from a run either.
            if constexpr (Record)
                passedBy = true;
            i = end;
            continue;
        }
        SR_SamplingMask& mask = line[pixel];
        if (runs)
            inRuns.Meet(pixel, mask, sampling);
        if constexpr (Record)
            if (recorded->size() <= kKeptCoveragePixels)
            {
                // The bits the pieces set are what they leave of a mask without any, those they clear what
                // they take from a mask with all.
                SR_SamplingMask none;
                none.SetAllBits(false);
                SR_SamplingMask all;
                all.SetAllBits(true);
                CombinePieces(none, pieces.data() + i, end - i);
                CombinePieces(all, pieces.data() + i, end - i);
                SR_RowCoverage::Pixel& made = recorded->emplace_back();
                made.m_pixel = pixel;
                for (int word = 0; word < 8; ++word)
                {
                    made.m_set[word] = none.m_bits[word];
                    made.m_clear[word] = ~all.m_bits[word];
                }
            }
        CombinePieces(mask, pieces.data() + i, end - i);
        i = end;
    }
    if constexpr (Record)
        keep();
    inRuns.Cut();
}
} // namespace
#endif

void SR_ScanLine::DrawSegments(SR_MaskLine& line, SR_Sampling& sampling) const
{
    DrawSegments(line, sampling, nullptr);
}

void SR_ScanLine::DrawSegments(SR_MaskLine& line, [[maybe_unused]] SR_Sampling& sampling,
                               [[maybe_unused]] std::vector<SR_PixelRun>* runs,
                               [[maybe_unused]] SR_RowCoverage* kept) const
{
    if (m_partialCount == 0)
        return;
#if defined(__SSE2__)
    if (kept && runs)
    {
        if (kept->m_made && FromKeptCoverage(*kept, line, sampling, *runs))
            return;
        if (!kept->m_made)
        {
            DrawPieces<true>(GetPartialSegments(), line, sampling, runs, kept);
            return;
        }
    }
    DrawPieces<false>(GetPartialSegments(), line, sampling, runs, nullptr);
#else
    SR_WideMaskLine& wide = sampling.GetWideLine();
    wide.Reset(line.GetRow());
    for (SR_PartialSegment const& segment : GetPartialSegments())
        segment.Draw(wide, &sampling);
    if (!wide.IsTouched())
        return;
    line.Touch(wide.GetFirst(), wide.GetLast());
    // Pixels no piece reached keep zero counters, which leave their masks as they are.
    for (SR_WideMaskLine::Span const& span : wide.GetTouchedSpans())
        for (int x = span.m_first; x <= span.m_last; ++x)
            wide[x].CombineWithMask(line[x]);
#endif
}

void SR_ScanLine::Coverage(SR_Sampling& sampling) const
{
    SR_MaskLine& line = sampling.GetLineMask();
    line.Reset(sampling.GetRow());
    DrawTopLine(line, &sampling);
    DrawSegments(line, sampling);
    if (sampling.HasClipping() && line.IsTouched())
        for (int x = std::max(line.GetFirst(), 0); x <= std::min(line.GetLast(), line.GetLength() - 1); ++x)
            sampling.ClipWithClippingPlane(x, line[x]);
}

bool SR_ScanLine::CoverageWithRuns([[maybe_unused]] SR_Sampling& sampling,
                                   [[maybe_unused]] std::vector<SR_PixelRun>& runs,
                                   [[maybe_unused]] SR_RowCoverage* kept) const
{
#if defined(__SSE2__)
    // Out of order (NaN among them), spans could overlap, and the order of writes would matter.
    for (std::size_t i = 1; i < m_topCount; ++i)
        if (!(m_top[i] >= m_top[i - 1]))
            return false;
    SR_MaskLine& line = sampling.GetLineMask();
    line.Reset(sampling.GetRow());
    runs.clear();
    DrawTopLine(line, &sampling, &runs);
    DrawSegments(line, sampling, &runs, kept);
    return true;
#else
    return false;
#endif
}

bool SR_ScanLine::Hidden(SR_Sampling const& sampling) const
{
    int const length = sampling.GetLength();
    // Mostly the pixel of the first or the last crossing, or of the first piece, is not full yet, which the
    // whole search below would find as well.
    auto const open = [&](float x)
    {
        return x >= 0.0f && x < static_cast<float>(length) &&
               !sampling.GetSubPixel(static_cast<int>(x)).m_mask.IsFull();
    };
    if (m_topCount > 0 ? open(m_top[0]) || open(m_top[m_topCount - 1])
                       : m_partialCount > 0 && open(m_partial[0].m_from))
        return false;
    // The pixels the row's crossings and pieces reach lie within the least and the greatest of their x.
    float least = std::numeric_limits<float>::infinity();
    float most = -least;
    bool ordered = true; // false with NaN among them: their pixels are not known then
    auto const take = [&](float x)
    {
        ordered = ordered && x == x;
        least = std::min(least, x);
        most = std::max(most, x);
    };
    for (float const x : GetTopIntersections())
        take(x);
    for (SR_PartialSegment const& piece : GetPartialSegments())
    {
        take(piece.m_from);
        take(piece.m_to);
    }
    if (!ordered || !(least <= most) || most < 0.0f || least >= static_cast<float>(length))
        return false;
    int const first = static_cast<int>(std::max(least, 0.0f));
    int const last = most >= static_cast<float>(length) ? length - 1 : static_cast<int>(most);
    for (int x = first; x <= last; ++x)
        if (!sampling.GetSubPixel(x).m_mask.IsFull())
            return false;
    return true;
}

void SR_ScanLine::Shade(SR_Sampling& sampling, SR_Shader& shader, SR_RowCoverage* kept) const
{
    if (shader.IsConstant() && sampling.IsAntiAliased() && !sampling.HasClipping())
    {
        // A plain fill adds nothing to pixels the sampling holds in full, and a row of a shape behind others
        // often meets no other pixels.
        if (Hidden(sampling))
        {
            // The line as if worked out: nothing in it.
            sampling.GetLineMask().Reset(sampling.GetRow());
            return;
        }
        // A plain fill: the inside of its spans goes to the sampling as full runs, without the line.
        thread_local std::vector<SR_PixelRun> runs;
        if (CoverageWithRuns(sampling, runs, kept))
        {
            SR_MaskLine& line = sampling.GetLineMask();
            if (!line.IsTouched())
                return;
            SR_Colour colour;
            shader.Lock();
            shader.Shade(GR_Point2d(0, 0), colour);
            shader.Unlock();
            sampling.AddLine(line, std::max(line.GetFirst(), 0),
                             std::min(line.GetLast(), line.GetLength() - 1), colour, colour.a < 1.0f, runs);
            return;
        }
    }
    Coverage(sampling);
    SR_MaskLine& line = sampling.GetLineMask();
    if (!line.IsTouched())
        return;
    if (!sampling.IsAntiAliased())
        line.Threshold(0.5f);
    int const first = std::max(line.GetFirst(), 0);
    int const last = std::min(line.GetLast(), line.GetLength() - 1);
    if (shader.IsConstant())
    {
        SR_Colour colour;
        shader.Lock();
        shader.Shade(GR_Point2d(0, 0), colour);
        shader.Unlock();
        sampling.AddLine(line, first, last, colour, colour.a < 1.0f);
        return;
    }
    shader.Lock();
    GR_ShaderBackProjector* const projector = sampling.GetBackProjector();
    bool const deformed = shader.isDeformable() || !projector;
    bool const transparent = shader.IsTransparent();
    double const row = sampling.GetRow();
    if (!projector)
    {
        // Without a back projector every point is shaded as it lies on the screen: the row's colours in one
        // call, then added in order (shading draws no dither arrangement, so the order of the two is free).
        // Shading writes the colour of every pixel the line covers, the only ones added: the entries are
        // not cleared first.
        thread_local std::vector<SR_Colour> colours;
        if (colours.size() < static_cast<std::size_t>(last - first + 1))
            colours.resize(static_cast<std::size_t>(last - first + 1));
        shader.ShadeSpan(line, first, last, row, colours.data());
        sampling.AddLine(line, first, last, colours.data(), transparent);
        shader.Unlock();
        return;
    }
    for (int x = first; x <= last; ++x)
    {
        SR_SamplingMask& mask = line[x];
        if (mask.IsEmpty())
            continue;
        SR_Colour colour;
        GR_Point2d const point(x, row);
        if (deformed)
            shader.shadeDeformed(point, colour, projector);
        else
            shader.Shade(point, colour);
        if (transparent)
            sampling.AddWithAlpha(x, mask, colour);
        else
            sampling.AddNoAlpha(x, mask, colour);
    }
    shader.Unlock();
}

void SR_ScanLine::Shade(SR_MaskLine& target, SR_Sampling* sampling) const
{
    if (!sampling)
        return;
    Coverage(*sampling);
    target.Add(sampling->GetLineMask());
}

// ---- SR_ScanLineContainer ---------------------------------------------------------------------------------

SR_ScanLineContainer::SR_ScanLineContainer(int firstRow, int rowCount, std::span<Crossing const> crossings,
                                           std::span<Piece const> pieces,
                                           std::span<SR_PartialSegmentInfo const> edges, SR_ImageArena* arena)
    : m_firstRow(firstRow), m_rowCount(std::max(rowCount, 0))
{
    // A counting sort by row: where each row's entries start, then the entries in their rows' places.
    auto const rows = static_cast<std::size_t>(m_rowCount);
    auto inside = [&](int row) { return row >= m_firstRow && row - m_firstRow < m_rowCount; };
    // Reused from polygon to polygon: a stroke makes one polygon per segment.
    thread_local std::vector<std::size_t> scratch;
    scratch.assign(3 * (rows + 1), 0);
    std::size_t* const topStart = scratch.data();
    std::size_t* const partialStart = topStart + rows + 1;
    std::size_t* const next = partialStart + rows + 1;
    for (Crossing const& c : crossings)
        if (inside(c.m_row))
            ++topStart[static_cast<std::size_t>(c.m_row - m_firstRow) + 1];
    for (Piece const& p : pieces)
        if (inside(p.m_row) && p.m_edge < edges.size())
            ++partialStart[static_cast<std::size_t>(p.m_row - m_firstRow) + 1];
    for (std::size_t r = 0; r < rows; ++r)
    {
        topStart[r + 1] += topStart[r];
        partialStart[r + 1] += partialStart[r];
    }

    // One block: the lines and the pieces (pointer aligned) first, then the edges and the crossings.
    static_assert(alignof(SR_PartialSegment) <= alignof(SR_ScanLine) &&
                  sizeof(SR_ScanLine) % alignof(SR_PartialSegment) == 0 &&
                  sizeof(SR_PartialSegment) % alignof(SR_PartialSegmentInfo) == 0 &&
                  sizeof(SR_PartialSegmentInfo) % alignof(float) == 0);
    std::size_t const linesSize = rows * sizeof(SR_ScanLine);
    std::size_t const partialsSize = partialStart[rows] * sizeof(SR_PartialSegment);
    std::size_t const edgesSize = edges.size() * sizeof(SR_PartialSegmentInfo);
    std::size_t const topsSize = topStart[rows] * sizeof(float);
    std::size_t const size = linesSize + partialsSize + edgesSize + topsSize;
    if (!arena)
        m_storage = std::make_unique_for_overwrite<std::byte[]>(size);
    std::byte* const block = arena ? arena->Allocate(size) : m_storage.get();
    auto* const partials = reinterpret_cast<SR_PartialSegment*>(block + linesSize);
    auto* const edgeCopy = reinterpret_cast<SR_PartialSegmentInfo*>(block + linesSize + partialsSize);
    auto* const tops = reinterpret_cast<float*>(block + linesSize + partialsSize + edgesSize);
    std::uninitialized_copy(edges.begin(), edges.end(), edgeCopy);

    std::copy(topStart, topStart + rows, next);
    for (Crossing const& c : crossings)
        if (inside(c.m_row))
            tops[next[static_cast<std::size_t>(c.m_row - m_firstRow)]++] = c.m_x;
    std::copy(partialStart, partialStart + rows, next);
    for (Piece const& p : pieces)
        if (inside(p.m_row) && p.m_edge < edges.size())
            ::new (&partials[next[static_cast<std::size_t>(p.m_row - m_firstRow)]++])
                SR_PartialSegment{p.m_from, p.m_to, &edgeCopy[p.m_edge]};

    m_lines = reinterpret_cast<SR_ScanLine*>(block);
    for (std::size_t r = 0; r < rows; ++r)
    {
        float* const top = tops + topStart[r];
        std::size_t const topCount = topStart[r + 1] - topStart[r];
        // Rows are mostly crossed twice.
        if (topCount == 2)
        {
            if (top[1] < top[0])
                std::swap(top[0], top[1]);
        }
        else
        {
            // Insertion: few entries, and safe whatever the values compare as.
            for (std::size_t i = 1; i < topCount; ++i)
                for (std::size_t j = i; j > 0 && top[j] < top[j - 1]; --j)
                    std::swap(top[j], top[j - 1]);
        }
        ::new (&m_lines[r])
            SR_ScanLine(top, topCount, partials + partialStart[r], partialStart[r + 1] - partialStart[r]);
    }
}

SR_RowCoverage* SR_ScanLineContainer::KeptCoverage(int row) const
{
    if (!m_keepCoverage || row < m_firstRow || row >= m_firstRow + m_rowCount)
        return nullptr;
    if (m_coverage.empty())
        m_coverage.resize(static_cast<std::size_t>(m_rowCount));
    return &m_coverage[static_cast<std::size_t>(row - m_firstRow)];
}

SR_ScanLineContainer::~SR_ScanLineContainer()
{
    // Lines in an arena's block are views that own nothing: they are left alone, so that an object may
    // still be destroyed after the image's arena is gone.
    if (m_storage)
        std::destroy_n(m_lines, static_cast<std::size_t>(m_rowCount));
}

// ---- SR_Polygon -------------------------------------------------------------------------------------------

SR_Polygon::SR_Polygon(bool reverse, SR_Shader* shader, GR_ShaderBackProjector* projector)
    : SR_ShadedObject(shader, projector), m_reverse(reverse)
{
}

SR_Polygon::~SR_Polygon() = default;

void SR_Polygon::OwnOutlines()
{
    if (!m_kept)
        return;
    m_outlines = m_kept->m_outlines;
    m_kept.reset();
}

void SR_Polygon::OpenOutline()
{
    OwnOutlines();
    m_outlines.emplace_back();
}

void SR_Polygon::CloseOutline()
{
    OwnOutlines();
    if (m_outlines.empty())
        return;
    std::vector<SR_Point>& outline = m_outlines.back();
    bool const repeated = outline.size() > 1 && outline.front() == outline.back();
    if (outline.size() > 2 && !repeated)
        return;
    if (outline.size() > 3 && repeated)
    {
        outline.pop_back();
        return;
    }
    m_outlines.pop_back();
}

// The rows' entries while a polygon is prepared, in the order the edges give them.
struct SR_Polygon::Builder
{
    std::vector<SR_ScanLineContainer::Crossing>& crossings;
    std::vector<SR_ScanLineContainer::Piece>& pieces;
    std::vector<SR_PartialSegmentInfo>& edges;
};

std::shared_ptr<SR_KeptPolygon> SR_Polygon::Keep()
{
    OwnOutlines();
    auto kept = std::make_shared<SR_KeptPolygon>();
    kept->m_outlines = std::move(m_outlines);
    m_outlines.clear();
    kept->m_top = m_top;
    kept->m_bottom = m_bottom;
    m_kept = kept;
    return kept;
}

void SR_Polygon::TakeOutlines(std::shared_ptr<SR_KeptPolygon> kept)
{
    if (!kept)
        return;
    m_outlines.clear();
    m_top = kept->m_top;
    m_bottom = kept->m_bottom;
    m_kept = std::move(kept);
}

bool SR_Polygon::Prepare(int height, int width, SR_Options const& options)
{
    UnPrepare();
    if (m_top >= static_cast<float>(height) || m_bottom + 1.0f < 0.0f)
        return false;
    int const firstRow = static_cast<int>(std::max(m_top, 0.0f));
    int const endRow = static_cast<int>(std::min(static_cast<float>(height), m_bottom + 1.0f));
    if (firstRow >= endRow)
        return false;
    if (m_kept && m_kept->m_rows && m_kept->m_height == height && m_kept->m_width == width &&
        m_kept->m_edgeCoverage == options.m_edgeCoverage && m_kept->m_reverse == m_reverse)
    {
        m_sharedRows = m_kept->m_rows;
        m_rows = m_sharedRows.get();
        // Rows drawn a second time are likely to be drawn again: from now on they keep what their pieces do.
        m_rows->KeepCoverage();
        return true;
    }
    // Reused from polygon to polygon, so that preparing allocates only the polygon's own table.
    thread_local std::vector<SR_ScanLineContainer::Crossing> crossings;
    thread_local std::vector<SR_ScanLineContainer::Piece> pieces;
    thread_local std::vector<SR_PartialSegmentInfo> edges;
    crossings.clear();
    pieces.clear();
    edges.clear();
    Builder builder{crossings, pieces, edges};
    for (std::vector<SR_Point> const& outline : GetOutlines())
        FillScanLines(outline, firstRow, endRow, width, options.m_edgeCoverage, builder);
    if (m_kept)
    {
        // Kept outlines keep their rows for the pictures to come, outside the image's arena.
        m_sharedRows = std::make_shared<SR_ScanLineContainer const>(firstRow, endRow - firstRow, crossings,
                                                                    pieces, edges);
        m_kept->m_rows = m_sharedRows;
        m_kept->m_height = height;
        m_kept->m_width = width;
        m_kept->m_edgeCoverage = options.m_edgeCoverage;
        m_kept->m_reverse = m_reverse;
        m_rows = m_sharedRows.get();
        return true;
    }
    m_scanLines.emplace(firstRow, endRow - firstRow, crossings, pieces, edges, options.m_arena);
    m_rows = &*m_scanLines;
    return true;
}

void SR_Polygon::UnPrepare()
{
    m_rows = nullptr;
    m_scanLines.reset();
    m_sharedRows.reset();
    m_nextTop = nullptr;
    m_nextPartial = nullptr;
}

void SR_Polygon::ReservePoints(std::size_t count)
{
    OwnOutlines();
    if (m_outlines.empty())
        OpenOutline();
    m_outlines.back().reserve(m_outlines.back().size() + count);
}

void SR_Polygon::FillScanLines(std::vector<SR_Point> const& outline, int firstRow, int endRow, int width,
                               bool edgeCoverage, Builder& builder)
{
    std::size_t const n = outline.size();
    if (n < 2)
        return;
    for (std::size_t i = 0; i < n; ++i)
    {
        std::size_t const from = m_reverse ? n - 1 - i : i;
        // The next point round the outline without a division per edge.
        std::size_t const to = m_reverse ? (from == 0 ? n - 1 : from - 1) : (from + 1 == n ? 0 : from + 1);
        AddEdge(outline[from], outline[to], firstRow, endRow, width, edgeCoverage, builder);
    }
}

// Inline into the walk round the outline, its entries' additions into it: called for every edge of every
// region, most of which reach a row or two.
[[gnu::always_inline]] inline void SR_Polygon::AddEdge(SR_Point const& a, SR_Point const& b, int firstRow,
                                                       int endRow, int width, bool edgeCoverage,
                                                       Builder& builder)
{
    float const ymin = std::min(a.y, b.y);
    float const ymax = std::max(a.y, b.y);
    if (ymin >= static_cast<float>(endRow) || ymax < 0.0f)
        return;
    float const xmin = std::min(a.x, b.x);
    float const xmax = std::max(a.x, b.x);
    float const direction = b.x > a.x ? 1.0f : -1.0f;
    int const lowRow = std::max(static_cast<int>(ymin), firstRow);
    int const highRow = std::min(static_cast<int>(ymax), endRow - 1);
    auto concerned = [&](int r) { return ymin < static_cast<float>(r) && static_cast<float>(r) <= ymax; };
    auto cross = [&](int r, float x) __attribute__((always_inline))
    {
        builder.crossings.push_back(SR_ScanLineContainer::Crossing{r, x});
    };
    // Pieces name their edge by its place: the edges are copied into the polygon's table at the end.
    auto piece = [&](int r, float from, float to) __attribute__((always_inline))
    {
        builder.pieces.push_back(SR_ScanLineContainer::Piece{r, from, to, builder.edges.size() - 1});
    };

    if (a.y == b.y)
    {
        if (!edgeCoverage || xmin > static_cast<float>(width) || xmax < 0.0f || xmax - xmin <= 0.01f)
            return;
        int const row = static_cast<int>(a.y);
        if (row < firstRow || row >= endRow)
            return;
        builder.edges.push_back(SR_PartialSegmentInfo{direction, 0.0f, a.y});
        piece(row, xmin, xmax);
        return;
    }
    if (a.x == b.x)
    {
        for (int r = lowRow; r <= highRow; ++r)
            if (concerned(r))
                cross(r, a.x);
        return;
    }

    SR_Segment const segment{&a, &b};
    float const slope = segment.M();
    float const intercept = segment.B(slope);
    builder.edges.push_back(SR_PartialSegmentInfo{direction, slope, intercept});
    if (!edgeCoverage)
    {
        for (int r = lowRow; r <= highRow; ++r)
            if (concerned(r))
                cross(r, (static_cast<float>(r) - intercept) / slope);
        return;
    }
    // Each row's top crossing is the row above's bottom one: one division per row. The crossings and the
    // pieces go to lists of their own, so taking both in one pass keeps each list's order.
    bool used = false;
    float next = (static_cast<float>(lowRow) - intercept) / slope;
    for (int r = lowRow; r <= highRow; ++r)
    {
        float x1 = next;
        float x2 = (static_cast<float>(r + 1) - intercept) / slope;
        next = x2;
        if (concerned(r))
            cross(r, x1);
        if (x1 > x2)
            std::swap(x1, x2);
        if (x1 > static_cast<float>(width) || x2 <= 0.0f || x1 == x2)
            continue;
        x1 = std::clamp(x1, xmin, xmax);
        x2 = std::clamp(x2, xmin, xmax);
        if (x2 - x1 > 0.01f)
        {
            piece(r, x1, x2);
            used = true;
        }
    }
    if (!used)
        builder.edges.pop_back();
}

void SR_Polygon::Prefetch(int row) const
{
#if defined(__GNUC__)
    if (m_rows)
        if (SR_ScanLine const* const line = m_rows->Line(row))
        {
            __builtin_prefetch(line);
            // Mostly the row after the last one shaded: its entries. (Asking for an address never faults.)
            __builtin_prefetch(m_nextPartial);
            __builtin_prefetch(m_nextTop);
        }
#endif
}

void SR_Polygon::Shade(SR_Sampling& sampling)
{
    if (!m_rows || !m_shader)
        return;
    SR_ScanLine const* const line = m_rows->Line(sampling.GetRow());
    if (!line)
        return;
    GR_ShaderBackProjector* const previous = sampling.GetBackProjector();
    sampling.SetBackProjector(m_projector);
    line->Shade(sampling, *m_shader, m_rows->KeptCoverage(sampling.GetRow()));
    sampling.SetBackProjector(previous);
    // The tables hold the rows' entries one row after another: the next row's begin where this row's end.
    std::span<float const> const top = line->GetTopIntersections();
    std::span<SR_PartialSegment const> const partial = line->GetPartialSegments();
    m_nextTop = top.data() + top.size();
    m_nextPartial = partial.data() + partial.size();
}

void SR_Polygon::Shade(SR_MaskLine& target, SR_Sampling* sampling) const
{
    if (!m_rows || !sampling)
        return;
    SR_ScanLine const* const line = m_rows->Line(sampling->GetRow());
    if (!line)
        return;
    GR_ShaderBackProjector* const previous = sampling->GetBackProjector();
    sampling->SetBackProjector(m_projector);
    line->Shade(target, sampling);
    sampling->SetBackProjector(previous);
}
