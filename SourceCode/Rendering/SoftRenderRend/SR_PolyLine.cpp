#include "SR_PolyLine.h"

#include "SR_ImageArena.h"
#include "SR_Polygon.h"
#include "SR_Sampling.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// One unit below the float nearest pi: an arc of n + 1 steps then never quite reaches the half turn.
constexpr float kPi = 3.1415925f;
constexpr float kVerticalSlope = 3.4028235e38f;

float Dot(SR_Vector const& a, SR_Vector const& b)
{
    return a.x * b.x + a.y * b.y;
}

float Slope(SR_Vector const& v)
{
    return v.x == 0.0f ? kVerticalSlope : v.y / v.x;
}

// Entry n: the sub-columns below n.
constexpr std::uint16_t kBelow[17] = {0x0000, 0x0001, 0x0003, 0x0007, 0x000f, 0x001f, 0x003f, 0x007f, 0x00ff,
                                      0x01ff, 0x03ff, 0x07ff, 0x0fff, 0x1fff, 0x3fff, 0x7fff, 0xffff};

// v within [0, last], NaN as 0.
inline float ClampSubColumn(float v, float last)
{
    return v > 0.0f ? (v < last ? v : last) : 0.0f;
}

// Rounds up v > -1 (and below 2^31) without a library call: this runs for every sub-row of every row.
inline int CeilAboveMinusOne(float v)
{
    int const t = static_cast<int>(v);
    return t + (static_cast<float>(t) < v ? 1 : 0);
}

// The sub-rows k0 .. k1 - 1 of the row at rowTop that an edge holds: sub-row k samples at rowTop + (k + 1/2)
// / 16, and an edge holds those from its top up to its bottom.
template <class EdgeType> inline void SubRowsHeld(EdgeType const& edge, float rowTop, int& k0, int& k1)
{
    k0 = CeilAboveMinusOne(std::max((edge.m_top - rowTop) * 16.0f - 0.5f, 0.0f));
    k1 = CeilAboveMinusOne(std::min((edge.m_bottom - rowTop) * 16.0f - 0.5f, 16.0f));
}

#if defined(__SSE2__)
// CeilAboveMinusOne on four values.
inline __m128i CeilAboveMinusOne4(__m128 v)
{
    __m128i const t = _mm_cvttps_epi32(v);
    __m128i const below = _mm_castps_si128(_mm_cmplt_ps(_mm_cvtepi32_ps(t), v));
    return _mm_sub_epi32(t, below);
}

// An outline's spans in a row when no sub-row meets more than two of its edges, four sub-rows a group: lane i
// of group q is sub-row k = 4 q + i (counted from the row's top), whose sub-columns [lo, hi) lie inside,
// when its use lane is set; the same spans as the general way finds.
struct CrossingPairs
{
    __m128i m_lo[4];
    __m128i m_hi[4];
    __m128i m_use[4];
};

// False when some sub-row meets more than two edges. Inline into its users: the pairs then stay in registers.
template <class Edge>
[[gnu::always_inline]] inline bool FindCrossingPairs(Edge const* edges, std::size_t count, float rowTop,
                                                     float subColumns, CrossingPairs& pairs)
{
    // Sub-row k samples at rowTop + (k + 1/2) / 16.
    alignas(16) static constexpr float kOffsets[16] = {
        0.5f / 16.0f,  1.5f / 16.0f,  2.5f / 16.0f,  3.5f / 16.0f, 4.5f / 16.0f,  5.5f / 16.0f,
        6.5f / 16.0f,  7.5f / 16.0f,  8.5f / 16.0f,  9.5f / 16.0f, 10.5f / 16.0f, 11.5f / 16.0f,
        12.5f / 16.0f, 13.5f / 16.0f, 14.5f / 16.0f, 15.5f / 16.0f};
    // The edges holding some of the row's sub-rows [k0, k1). With no sub-row met more than twice there are
    // at most two a sub-row.
    struct Meeting
    {
        Edge const* m_edge;
        int m_k0;
        int m_k1;
    };
    constexpr std::size_t kMostMeeting = 32;
    Meeting meeting[kMostMeeting];
    std::size_t meetingCount = 0;
    bool whole = true; // every edge met holds all the sub-rows
    for (std::size_t j = 0; j < count; ++j)
    {
        Edge const& edge = edges[j];
        if (edge.m_bottom <= rowTop || edge.m_top >= rowTop + 1.0f)
            continue;
        int k0, k1;
        SubRowsHeld(edge, rowTop, k0, k1);
        if (k0 >= k1)
            continue;
        if (meetingCount == kMostMeeting)
            return false;
        meeting[meetingCount++] = Meeting{&edge, k0, k1};
        whole &= (k0 == 0) & (k1 == 16);
    }
    __m128 const top = _mm_set1_ps(rowTop);
    __m128 const above = _mm_set1_ps(std::numeric_limits<float>::infinity());
    __m128 const below = _mm_set1_ps(-std::numeric_limits<float>::infinity());
    __m128i const two = _mm_set1_epi32(2);
    __m128 const zero = _mm_setzero_ps();
    __m128 const sixteen = _mm_set1_ps(16.0f);
    __m128 const half = _mm_set1_ps(0.5f);
    __m128 const limit = _mm_set1_ps(subColumns);
    // Clamped to the line and turned into the sub-columns whose centres lie between.
    auto const finish = [&](int q, __m128 least, __m128 most, __m128i pair)
    {
        __m128 const a = _mm_min_ps(_mm_max_ps(_mm_mul_ps(sixteen, least), zero), limit);
        __m128 const b = _mm_min_ps(_mm_max_ps(_mm_mul_ps(sixteen, most), zero), limit);
        pairs.m_lo[q] = CeilAboveMinusOne4(_mm_sub_ps(a, half));
        pairs.m_hi[q] = CeilAboveMinusOne4(_mm_sub_ps(b, half));
        pairs.m_use[q] = _mm_and_si128(pair, _mm_cmplt_epi32(pairs.m_lo[q], pairs.m_hi[q]));
    };
    auto const crossings = [&](Edge const& edge, __m128 y)
    {
        return _mm_add_ps(_mm_set1_ps(edge.m_x),
                          _mm_mul_ps(_mm_sub_ps(y, _mm_set1_ps(edge.m_top)), _mm_set1_ps(edge.m_dxdy)));
    };
    if (meetingCount == 2 && whole)
    {
        // Mostly a row crosses the two sides of a segment's outline and nothing else: every sub-row meets
        // both, the first edge's crossing coming first in the least and greatest as below.
        Edge const& former = *meeting[0].m_edge;
        Edge const& latter = *meeting[1].m_edge;
        for (int q = 0; q < 4; ++q)
        {
            __m128 const y = _mm_add_ps(top, _mm_load_ps(kOffsets + 4 * q));
            __m128 const x0 = crossings(former, y);
            __m128 const x1 = crossings(latter, y);
            finish(q, _mm_min_ps(x0, x1), _mm_max_ps(x0, x1), _mm_set1_epi32(-1));
        }
        return true;
    }
    // Each sub-row's least and greatest crossing and how many edges meet it: with two, its two crossings in
    // order. Edge by edge over the groups of sub-rows it holds, each edge's values broadcast once.
    __m128 least[4] = {above, above, above, above};
    __m128 most[4] = {below, below, below, below};
    __m128i met[4] = {};
    __m128 y[4];
    for (int q = 0; q < 4; ++q)
        y[q] = _mm_add_ps(top, _mm_load_ps(kOffsets + 4 * q));
    for (Meeting const& m : std::span<Meeting const>(meeting, meetingCount))
    {
        Edge const& edge = *m.m_edge;
        __m128 const x0 = _mm_set1_ps(edge.m_x);
        __m128 const y0 = _mm_set1_ps(edge.m_top);
        __m128 const slope = _mm_set1_ps(edge.m_dxdy);
        __m128i const k0 = _mm_set1_epi32(m.m_k0 - 1);
        __m128i const k1 = _mm_set1_epi32(m.m_k1);
        for (int q = m.m_k0 >> 2; 4 * q < m.m_k1; ++q)
        {
            __m128 const x = _mm_add_ps(x0, _mm_mul_ps(_mm_sub_ps(y[q], y0), slope));
            if (m.m_k0 <= 4 * q && m.m_k1 >= 4 * q + 4)
            {
                least[q] = _mm_min_ps(least[q], x);
                most[q] = _mm_max_ps(most[q], x);
                met[q] = _mm_sub_epi32(met[q], _mm_set1_epi32(-1));
                continue;
            }
            __m128i const k = _mm_add_epi32(_mm_set1_epi32(4 * q), _mm_set_epi32(3, 2, 1, 0));
            __m128i const in = _mm_and_si128(_mm_cmpgt_epi32(k, k0), _mm_cmplt_epi32(k, k1));
            __m128 const inside = _mm_castsi128_ps(in);
            least[q] = _mm_min_ps(least[q], _mm_or_ps(_mm_and_ps(inside, x), _mm_andnot_ps(inside, above)));
            most[q] = _mm_max_ps(most[q], _mm_or_ps(_mm_and_ps(inside, x), _mm_andnot_ps(inside, below)));
            met[q] = _mm_sub_epi32(met[q], in);
        }
    }
    __m128i const many =
        _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi32(met[0], two), _mm_cmpgt_epi32(met[1], two)),
                     _mm_or_si128(_mm_cmpgt_epi32(met[2], two), _mm_cmpgt_epi32(met[3], two)));
    if (_mm_movemask_epi8(many) != 0)
        return false;
    for (int q = 0; q < 4; ++q)
        finish(q, least[q], most[q], _mm_cmpeq_epi32(met[q], two));
    return true;
}

// The same spans one by one: addSpan(k, lo, hi) for each sub-row k met twice. False, with nothing emitted,
// when some sub-row meets more edges.
template <class Edge, class Emit>
bool TwoCrossingSpans(Edge const* edges, std::size_t count, float rowTop, float subColumns, Emit&& addSpan)
{
    CrossingPairs pairs;
    if (!FindCrossingPairs(edges, count, rowTop, subColumns, pairs))
        return false;
    for (int q = 0; q < 4; ++q)
    {
        if (_mm_movemask_epi8(pairs.m_use[q]) == 0)
            continue;
        alignas(16) int lo[4];
        alignas(16) int hi[4];
        alignas(16) int use[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lo), pairs.m_lo[q]);
        _mm_store_si128(reinterpret_cast<__m128i*>(hi), pairs.m_hi[q]);
        _mm_store_si128(reinterpret_cast<__m128i*>(use), pairs.m_use[q]);
        for (int i = 0; i < 4; ++i)
            if (use[i])
                addSpan(4 * q + i, lo[i], hi[i]);
    }
    return true;
}

// One outline's spans in one row, at most one a sub-row, kept as 16-bit lanes in the order of a mask's
// sub-rows (counted from the bottom) so that a pixel's 16 sub-rows come out of two vectors. A span is given
// by its first and last pixel and the sub-columns it leaves out in those two; a sub-row without a span has
// first pixel 32767 and last pixel -1, so that no pixel lies between.
struct alignas(16) OutlineSpans
{
    std::int16_t m_first[16];
    std::int16_t m_last[16];
    std::uint16_t m_outFirst[16]; // the sub-columns left of the span in its first pixel
    std::uint16_t m_outLast[16];  // and right of it in its last pixel
    int m_firstPixel;             // the hull of the spans
    int m_lastPixel;
    int m_fullFirst; // the pixels every sub-row's span covers wholly (none when m_fullFirst > m_fullLast)
    int m_fullLast;
};

// 1 << n for each lane, n from 0 to 30.
inline __m128i PowerOfTwo4(__m128i n)
{
    return _mm_cvttps_epi32(_mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(n, _mm_set1_epi32(127)), 23)));
}

// The 16-bit lanes of two groups of 32-bit ones in reverse: those of b reversed, then those of a reversed.
// The low 16 bits of each are kept whatever the rest.
inline __m128i PackReversed(__m128i a, __m128i b)
{
    auto const reversed = [](__m128i v)
    {
        v = _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3));
        return _mm_srai_epi32(_mm_slli_epi32(v, 16), 16);
    };
    return _mm_packs_epi32(reversed(b), reversed(a));
}

// The same for lanes that already lie within 16 bits (signed): the packing's saturation leaves them whole.
inline __m128i PackReversedSmall(__m128i a, __m128i b)
{
    auto const reversed = [](__m128i v) { return _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3)); };
    return _mm_packs_epi32(reversed(b), reversed(a));
}

// The sub-rows half (0: sub-rows 0-7, 8: 8-15) of the outline's coverage of the pixel at p (16-bit lanes).
// An outline's spans in a row, as OutlineSpans; m_lastPixel is -1 when it has none there. False when some
// sub-row meets more than two of its edges. Pixels must fit 16-bit lanes.
template <class Edge>
[[gnu::always_inline]] inline bool FindOutlineSpans(Edge const* edges, std::size_t count, float rowTop,
                                                    float subColumns, OutlineSpans& spans)
{
    CrossingPairs pairs;
    if (!FindCrossingPairs(edges, count, rowTop, subColumns, pairs))
        return false;
    __m128i const one = _mm_set1_epi32(1);
    __m128i const fifteen = _mm_set1_epi32(15);
    __m128i const none = _mm_set1_epi32(32767);
    __m128i const before = _mm_set1_epi32(-1);
    // Group q's lanes: the first and last pixel of each sub-row's span, the bits it leaves out in them, and
    // the first and last pixel it covers wholly.
    struct Group
    {
        __m128i m_first, m_last, m_outFirst, m_outLast, m_wholeFirst, m_wholeLast;
    };
    auto const group = [&](int q)
    {
        __m128i const lo = pairs.m_lo[q];
        __m128i const hi = pairs.m_hi[q];
        __m128i const use = pairs.m_use[q];
        __m128i const hiLast = _mm_sub_epi32(hi, one);
        // A sub-row without a span lies before its first pixel and after its last, and covers none wholly.
        // Such a lane has every bit of unused set: or-ed with it a lane is -1, and a pixel (0 to 32767, lo
        // and hi lying within the line) or-ed with its low 15 bits is 32767.
        __m128i const unused = _mm_xor_si128(use, before);
        __m128i const unusedNone = _mm_and_si128(unused, none);
        Group g;
        g.m_first = _mm_or_si128(_mm_srai_epi32(lo, 4), unusedNone);
        g.m_last = _mm_or_si128(_mm_srai_epi32(hiLast, 4), unused);
        g.m_outFirst = _mm_sub_epi32(PowerOfTwo4(_mm_and_si128(lo, fifteen)), one);
        g.m_outLast = _mm_sub_epi32(_mm_setzero_si128(),
                                    PowerOfTwo4(_mm_add_epi32(_mm_and_si128(hiLast, fifteen), one)));
        g.m_wholeFirst = _mm_or_si128(_mm_srai_epi32(_mm_add_epi32(lo, fifteen), 4), unusedNone);
        g.m_wholeLast = _mm_or_si128(_mm_sub_epi32(_mm_srai_epi32(hi, 4), one), unused);
        return g;
    };
    // Sub-row r of a mask is k = 15 - r: groups 3 and 2 make the first eight lanes, 1 and 0 the others, each
    // pair packed as soon as it is found. The pixels (-1 to 32767, as lines of at most
    // kMostPixelsForOutlineSpans give them) and the bits left of a span (at most 15) fit 16 bits; those right
    // of it are wider and keep their low half.
    __m128i firsts[2], lasts[2], wholeFirsts[2], wholeLasts[2];
    for (int h = 0; h < 2; ++h)
    {
        Group const a = group(2 - 2 * h);
        Group const b = group(3 - 2 * h);
        auto const at = [h](auto* v) { return reinterpret_cast<__m128i*>(v) + h; };
        firsts[h] = PackReversedSmall(a.m_first, b.m_first);
        lasts[h] = PackReversedSmall(a.m_last, b.m_last);
        _mm_store_si128(at(spans.m_first), firsts[h]);
        _mm_store_si128(at(spans.m_last), lasts[h]);
        _mm_store_si128(at(spans.m_outFirst), PackReversedSmall(a.m_outFirst, b.m_outFirst));
        _mm_store_si128(at(spans.m_outLast), PackReversed(a.m_outLast, b.m_outLast));
        wholeFirsts[h] = _mm_packs_epi32(a.m_wholeFirst, b.m_wholeFirst);
        wholeLasts[h] = _mm_packs_epi32(a.m_wholeLast, b.m_wholeLast);
    }
    // The hull of the spans and the pixels they all cover: two least and two greatest of 16 lanes, reduced
    // side by side.
    auto const halve = [](__m128i v, auto pick)
    { return pick(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2))); };
    auto const both = [&](__m128i u, __m128i v, auto pick, int& ofU, int& ofV)
    {
        __m128i w = _mm_unpacklo_epi64(halve(u, pick), halve(v, pick));
        w = pick(w, _mm_shuffle_epi32(w, _MM_SHUFFLE(2, 3, 0, 1)));
        w = pick(w, _mm_srli_epi32(w, 16));
        ofU = static_cast<std::int16_t>(_mm_cvtsi128_si32(w));
        ofV = static_cast<std::int16_t>(_mm_extract_epi16(w, 4));
    };
    auto const least = [](__m128i x, __m128i y) { return _mm_min_epi16(x, y); };
    auto const most = [](__m128i x, __m128i y) { return _mm_max_epi16(x, y); };
    both(_mm_min_epi16(firsts[0], firsts[1]), _mm_min_epi16(wholeLasts[0], wholeLasts[1]), least,
         spans.m_firstPixel, spans.m_fullLast);
    both(_mm_max_epi16(lasts[0], lasts[1]), _mm_max_epi16(wholeFirsts[0], wholeFirsts[1]), most,
         spans.m_lastPixel, spans.m_fullFirst);
    return true;
}

inline __m128i SpanBits(OutlineSpans const& spans, int half, __m128i p)
{
    auto const load = [half](std::int16_t const* v)
    { return _mm_load_si128(reinterpret_cast<__m128i const*>(v + half)); };
    auto const loadU = [half](std::uint16_t const* v)
    { return _mm_load_si128(reinterpret_cast<__m128i const*>(v + half)); };
    __m128i const first = load(spans.m_first);
    __m128i const last = load(spans.m_last);
    __m128i out = _mm_or_si128(_mm_cmpgt_epi16(first, p), _mm_cmpgt_epi16(p, last));
    out = _mm_or_si128(out, _mm_and_si128(_mm_cmpeq_epi16(p, first), loadU(spans.m_outFirst)));
    out = _mm_or_si128(out, _mm_and_si128(_mm_cmpeq_epi16(p, last), loadU(spans.m_outLast)));
    return _mm_andnot_si128(out, _mm_set1_epi32(-1));
}
#endif

} // namespace

// ---- SR_HemicycleGenerator --------------------------------------------------------------------------------

SR_HemicycleGenerator::SR_HemicycleGenerator(float radius)
    : m_radius(radius), m_steps(static_cast<int>(radius))
{
    if (m_steps > 0)
    {
        float const step = kPi / static_cast<float>(m_steps + 1);
        m_cos = std::cos(step);
        m_sin = std::sin(step);
    }
    else
    {
        m_steps = 1;
        m_cos = 0.0f;
        m_sin = 1.0f;
    }
}

void SR_HemicycleGenerator::FillCircleSection(SR_Point const& centre, SR_Vector const& from,
                                              SR_Vector const& to, std::vector<SR_Point>& points) const
{
    float const limit = Dot(to, from);
    SR_Vector current = from;
    for (int i = 0; i < m_steps; ++i)
    {
        current = SR_Vector(current.x * m_cos - current.y * m_sin, current.x * m_sin + current.y * m_cos);
        if (Dot(current, from) <= limit)
            break;
        points.emplace_back(centre.x + current.x, centre.y + current.y);
    }
}

void SR_HemicycleGenerator::FillCircleSection(SR_Point const& centre, SR_Vector const& from,
                                              SR_Vector const& to, SR_Polygon& polygon) const
{
    std::vector<SR_Point> points;
    FillCircleSection(centre, from, to, points);
    for (SR_Point const& p : points)
        polygon.Add(p.x, p.y);
}

// ---- SR_Intersector ---------------------------------------------------------------------------------------

SR_Intersector::SR_Intersector(SR_Point const& p1, SR_Vector const& r1, SR_Point const& p2,
                               SR_Vector const& r2)
{
    if (p1 == p2)
    {
        m_x = p1.x;
        m_y = p1.y;
        return;
    }
    if (r1.x != 0.0f && r2.x != 0.0f)
    {
        float const s1 = r1.y / r1.x;
        float const s2 = r2.y / r2.x;
        m_x = (p1.x * s1 - p2.x * s2 + p2.y - p1.y) / (s1 - s2);
        m_y = p1.y - p1.x * s1 + s1 * m_x;
        return;
    }
    // One line is vertical: its x, and the other line there.
    SR_Point const& vertical = r1.x == 0.0f ? p1 : p2;
    SR_Point const& other = r1.x == 0.0f ? p2 : p1;
    SR_Vector const& direction = r1.x == 0.0f ? r2 : r1;
    float const slope = Slope(direction);
    m_x = vertical.x;
    m_y = other.y + slope * (m_x - other.x);
}

// ---- SR_PolyLine ------------------------------------------------------------------------------------------

SR_PolyLine::SR_PolyLine(float halfWidth, SR_Shader* shader, bool round)
    : SR_ShadedObject(shader, nullptr), m_halfWidth(halfWidth), m_round(round)
{
}

SR_PolyLine::~SR_PolyLine() = default;

void SR_PolyLine::Add(SR_Point const& p)
{
    m_points.push_back(p);
    SetVerticalLimits(p.y - m_halfWidth, p.y + m_halfWidth);
}

void SR_PolyLine::UnPrepare()
{
    m_storage.reset();
    m_outlines = {};
    m_edgeTotal = 0;
    m_edges = nullptr;
    m_edgeLines = nullptr;
    m_outlinePointRanges = nullptr;
    m_outlinePoints = nullptr;
}

std::span<SR_Point const> SR_PolyLine::GetOutline(std::size_t i) const
{
    if (i >= m_outlines.size())
        throw std::out_of_range("SR_PolyLine::GetOutline");
    OutlinePoints const& points = m_outlinePointRanges[i];
    return {m_outlinePoints + points.m_first, points.m_count};
}

bool SR_PolyLine::Visible(SR_Point const& p, SR_Point const& q, int height, int width) const
{
    float const w = m_halfWidth;
    float const left = -w, right = static_cast<float>(width) + w;
    float const top = -w, bottom = static_cast<float>(height) + w;
    auto inside = [&](SR_Point const& a)
    { return a.x >= left && a.x <= right && a.y >= top && a.y <= bottom; };
    if (inside(p) || inside(q))
        return true;
    if ((p.x < left && q.x < left) || (p.x > right && q.x > right) || (p.y < top && q.y < top) ||
        (p.y > bottom && q.y > bottom))
        return false;
    if (p.x == q.x || p.y == q.y)
        return true;
    // Both ends outside on different sides: drawn when the line crosses an edge of the enlarged canvas.
    float const slope = (q.y - p.y) / (q.x - p.x);
    auto yAt = [&](float x) { return p.y + slope * (x - p.x); };
    auto xAt = [&](float y) { return p.x + (y - p.y) / slope; };
    float const yl = yAt(left), yr = yAt(right), xt = xAt(top), xb = xAt(bottom);
    return (yl >= top && yl <= bottom) || (yr >= top && yr <= bottom) || (xt >= left && xt <= right) ||
           (xb >= left && xb <= right);
}

// The tables of a line being prepared, reused from line to line.
struct SR_PolyLine::Tables
{
    std::vector<SR_Point> points;
    std::vector<Edge> edges;
    std::vector<EdgeLine> edgeLines;
    std::vector<Outline> outlines;
    std::vector<OutlinePoints> outlinePoints;
};

void SR_PolyLine::EndOutline(std::size_t first, int height, Tables& tables)
{
    std::size_t const n = tables.points.size() - first;
    float top = std::numeric_limits<float>::infinity();
    float bottom = -top;
    bool finite = true;
    for (std::size_t i = first; i < tables.points.size(); ++i)
    {
        SR_Point const& p = tables.points[i];
        finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    if (n < 3 || !finite || top >= static_cast<float>(height) || bottom < 0.0f)
    {
        tables.points.resize(first);
        return;
    }
    Outline outline{top, bottom, static_cast<std::uint32_t>(tables.edges.size()), 0};
    SR_Point const* const points = tables.points.data() + first;
    for (std::size_t i = 0; i < n; ++i)
    {
        SR_Point const& a = points[i];
        SR_Point const& b = points[i + 1 == n ? 0 : i + 1];
        // A horizontal edge holds no sample row: samples are taken from an edge's top up to its bottom.
        if (a.y == b.y)
            continue;
        SR_Point const& upper = a.y < b.y ? a : b;
        SR_Point const& lower = a.y < b.y ? b : a;
        Edge edge{upper.y, lower.y, upper.x, (lower.x - upper.x) / (lower.y - upper.y)};
        EdgeLine edgeLine{0.0f, 0.0f};
        // An edge all but horizontal: its few sample rows take its upper end.
        if (!std::isfinite(edge.m_dxdy))
            edge.m_dxdy = 0.0f;
        if (a.x != b.x)
        {
            SR_Segment const segment{&a, &b};
            edgeLine.m_slope = segment.M();
            edgeLine.m_intercept = segment.B(edgeLine.m_slope);
        }
        tables.edges.push_back(edge);
        tables.edgeLines.push_back(edgeLine);
    }
    outline.m_edgeCount = static_cast<std::uint32_t>(tables.edges.size()) - outline.m_firstEdge;
    tables.outlines.push_back(outline);
    tables.outlinePoints.push_back(
        OutlinePoints{static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(n)});
}

bool SR_PolyLine::Prepare(int height, int width, SR_Options const& options)
{
    UnPrepare();
    m_edgeCoverage = options.m_edgeCoverage;
    if (static_cast<float>(height) <= m_top || m_bottom < 0.0f)
        return false;
    SR_HemicycleGenerator const arc(m_halfWidth);
    std::size_t const n = m_points.size();
    bool const closed = n > 2 && m_points.front() == m_points.back();
    // Two arcs at most, a mitre and the four sides' ends per segment.
    thread_local Tables tables;
    tables.points.clear();
    tables.edges.clear();
    tables.edgeLines.clear();
    tables.outlines.clear();
    tables.outlinePoints.clear();
    std::vector<SR_Point>& outlinePoints = tables.points;
    auto add = [&](float x, float y) { outlinePoints.emplace_back(x, y); };
    for (std::size_t i = 0; i + 1 < n; ++i)
    {
        SR_Point const& p = m_points[i];
        SR_Point const& q = m_points[i + 1];
        if (!Visible(p, q, height, width))
            continue;
        SR_Vector d(q.x - p.x, q.y - p.y);
        d.Normalize();
        SR_Vector const o(m_halfWidth * -d.y, m_halfWidth * d.x);
        std::size_t const first = outlinePoints.size();
        if (i == 0 && m_round)
            arc.FillCircleSection(p, o, -o, outlinePoints);
        add(p.x - o.x, p.y - o.y);
        add(q.x - o.x, q.y - o.y);

        SR_Point const* g = nullptr;
        if (i + 2 < n)
            g = &m_points[i + 2];
        else if (closed && !m_round)
            g = &m_points[1];
        if (g)
        {
            SR_Vector e(g->x - q.x, g->y - q.y);
            e.Normalize();
            SR_Vector const o2(m_halfWidth * -e.y, m_halfWidth * e.x);
            // g strictly on the -o side of the line p-q puts the bend's outer side on +o.
            float const side = (g->x - p.x) * o.x + (g->y - p.y) * o.y;
            bool const mitre = !m_round && Slope(o) != Slope(o2);
            auto addMitre = [&](SR_Point const& a, SR_Point const& b)
            {
                SR_Point const point = SR_Intersector(a, e, b, d).GetPoint();
                add(point.x, point.y);
                SetVerticalLimits(point.y - m_halfWidth, point.y + m_halfWidth);
            };
            if (side < 0.0f)
            {
                add(q.x + o2.x, q.y + o2.y);
                if (m_round)
                    arc.FillCircleSection(q, o2, o, outlinePoints);
                else if (mitre)
                    addMitre(q + o2, q + o);
            }
            else
            {
                if (m_round)
                    arc.FillCircleSection(q, -o, -o2, outlinePoints);
                else if (mitre)
                    addMitre(q - o2, q - o);
                add(q.x - o2.x, q.y - o2.y);
            }
        }
        else if (m_round)
        {
            arc.FillCircleSection(q, -o, o, outlinePoints);
        }
        add(q.x + o.x, q.y + o.y);
        add(p.x + o.x, p.y + o.y);
        EndOutline(first, height, tables);
    }
    if (tables.outlines.empty())
        return false;
    // One block: first what every row reads (the outlines' rows and edges, so that a row's reads stay close
    // together), then the edges' lines, the outlines' points and the points.
    static_assert(alignof(Outline) <= alignof(std::max_align_t) && sizeof(Outline) % alignof(Edge) == 0 &&
                  sizeof(Edge) % alignof(EdgeLine) == 0 && sizeof(EdgeLine) % alignof(OutlinePoints) == 0 &&
                  sizeof(OutlinePoints) % alignof(SR_Point) == 0);
    std::size_t const outlinesSize = tables.outlines.size() * sizeof(Outline);
    std::size_t const edgesSize = tables.edges.size() * sizeof(Edge);
    std::size_t const edgeLinesSize = tables.edgeLines.size() * sizeof(EdgeLine);
    std::size_t const outlinePointsSize = tables.outlinePoints.size() * sizeof(OutlinePoints);
    std::size_t const pointsSize = tables.points.size() * sizeof(SR_Point);
    std::size_t const size = outlinesSize + edgesSize + edgeLinesSize + outlinePointsSize + pointsSize;
    if (!options.m_arena)
        m_storage = std::make_unique_for_overwrite<std::byte[]>(size);
    std::byte* block = options.m_arena ? options.m_arena->Allocate(size) : m_storage.get();
    auto place = [&block](auto const& table)
    {
        using T = typename std::decay_t<decltype(table)>::value_type;
        auto* const at = reinterpret_cast<T*>(block);
        std::uninitialized_copy(table.begin(), table.end(), at);
        block += table.size() * sizeof(T);
        return at;
    };
    m_outlines = {place(tables.outlines), tables.outlines.size()};
    m_edges = place(tables.edges);
    m_edgeLines = place(tables.edgeLines);
    m_outlinePointRanges = place(tables.outlinePoints);
    m_outlinePoints = place(tables.points);
    m_edgeTotal = tables.edges.size();
    return true;
}

SR_PolyLine::Rows SR_PolyLine::GetRows() const
{
    Rows rows;
    rows.m_line = this;
    rows.m_outlines = m_outlines.data();
    rows.m_edges = m_edges;
    rows.m_outlineCount = static_cast<std::uint32_t>(m_outlines.size());
    rows.m_top = m_top;
    rows.m_bottom = m_bottom;
    rows.m_edgeCoverage = m_edgeCoverage;
    return rows;
}

void SR_PolyLine::Rows::Prefetch() const
{
#if defined(__GNUC__)
    __builtin_prefetch(m_outlines);
    __builtin_prefetch(m_edges);
    __builtin_prefetch(reinterpret_cast<char const*>(m_edges) + 64);
#endif
}

void SR_PolyLine::CalcCoverage(SR_MaskLine& line, SR_Sampling* sampling) const
{
    CalcCoverage(GetRows(), line, sampling);
}

void SR_PolyLine::CalcCoverage(Rows const& rows, SR_MaskLine& line, SR_Sampling* sampling)
{
    if (!sampling || !rows.m_line)
        return;
    int const row = sampling->GetRow();
    if (!rows.Meets(row))
        return;
    int const length = line.GetLength();
    if (length <= 0)
        return;
    float const rowTop = static_cast<float>(row);
#if defined(__SSE2__)
    if (rows.m_edgeCoverage && length <= kMostPixelsForOutlineSpans &&
        CoverageFromOutlineSpans(rows, line, rowTop, length))
        return;
#endif
    rows.m_line->CoverageFromSpans(line, rowTop, length);
}

#if defined(__SSE2__)
bool SR_PolyLine::CoverageFromOutlineSpans(Rows const& rows, SR_MaskLine& line, float rowTop, int length)
{
    float const subColumns = 16.0f * static_cast<float>(length);
    thread_local std::vector<OutlineSpans> storage;
    if (storage.size() < rows.m_outlineCount)
        storage.resize(rows.m_outlineCount);
    OutlineSpans* const kept = storage.data();
    std::size_t count = 0;
    for (Outline const& outline : std::span<Outline const>(rows.m_outlines, rows.m_outlineCount))
    {
        if (outline.m_bottom < rowTop || outline.m_top >= rowTop + 1.0f)
            continue;
        OutlineSpans& spans = kept[count];
        // An outline crossed more often: the whole row goes the general way.
        if (!FindOutlineSpans(rows.m_edges + outline.m_firstEdge, outline.m_edgeCount, rowTop, subColumns,
                              spans))
            return false;
        if (spans.m_lastPixel >= 0)
            ++count;
    }
    if (count == 0)
        return true;
    int first = length;
    int last = -1;
    for (OutlineSpans const& spans : std::span<OutlineSpans const>(kept, count))
    {
        first = std::min(first, spans.m_firstPixel);
        last = std::max(last, spans.m_lastPixel);
    }
    line.Touch(first, last);

    // Each pixel's sub-rows straight from the spans, the union over the outlines, joined into its mask once.
    __m128i const zero = _mm_setzero_si128();
    __m128i const ones = _mm_set1_epi32(-1);
    auto const join = [&line, zero, ones](int x, __m128i low, __m128i high, bool full)
    {
        if (!full)
        {
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(low, high), zero)) == 0xffff)
                return;
            full = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(low, high), ones)) == 0xffff;
        }
        SR_SamplingMask& mask = line[x];
        if (mask.IsFull())
            return;
        if (full)
        {
            mask.SetFull();
            return;
        }
        auto* const bits = reinterpret_cast<__m128i*>(mask.m_bits);
        if (mask.IsEmpty())
        {
            mask.m_kind = SR_SamplingMask::ePartial;
        }
        else
        {
            low = _mm_or_si128(low, _mm_loadu_si128(bits));
            high = _mm_or_si128(high, _mm_loadu_si128(bits + 1));
        }
        _mm_storeu_si128(bits, low);
        _mm_storeu_si128(bits + 1, high);
    };
    // One outline's pixels joined with its spans kept in registers over them.
    auto const joinAlone = [&](OutlineSpans const& spans)
    {
        auto const load = [](void const* v, int half)
        { return _mm_load_si128(static_cast<__m128i const*>(v) + half); };
        __m128i const firsts[2] = {load(spans.m_first, 0), load(spans.m_first, 1)};
        __m128i const lasts[2] = {load(spans.m_last, 0), load(spans.m_last, 1)};
        __m128i const outFirsts[2] = {load(spans.m_outFirst, 0), load(spans.m_outFirst, 1)};
        __m128i const outLasts[2] = {load(spans.m_outLast, 0), load(spans.m_outLast, 1)};
        // SpanBits on the loaded halves.
        auto const bitsOf = [&](int half, __m128i p)
        {
            __m128i out = _mm_or_si128(_mm_cmpgt_epi16(firsts[half], p), _mm_cmpgt_epi16(p, lasts[half]));
            out = _mm_or_si128(out, _mm_and_si128(_mm_cmpeq_epi16(p, firsts[half]), outFirsts[half]));
            out = _mm_or_si128(out, _mm_and_si128(_mm_cmpeq_epi16(p, lasts[half]), outLasts[half]));
            return _mm_andnot_si128(out, ones);
        };
        for (int x = spans.m_firstPixel; x <= spans.m_lastPixel; ++x)
        {
            if (x >= spans.m_fullFirst && x <= spans.m_fullLast)
            {
                join(x, zero, zero, true);
                continue;
            }
            __m128i const p = _mm_set1_epi16(static_cast<short>(x));
            join(x, bitsOf(0, p), bitsOf(1, p), false);
        }
    };
    // Mostly one outline meets the row, or several apart from each other, as the segments of a line that
    // only meet at its joins: a pixel then takes the bits of one outline alone, the same as of all of
    // them, and the pixels between the outlines none.
    bool apart = true;
    for (std::size_t i = 1; i < count && apart; ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (kept[i].m_firstPixel <= kept[j].m_lastPixel && kept[j].m_firstPixel <= kept[i].m_lastPixel)
            {
                apart = false;
                break;
            }
    if (apart)
    {
        for (OutlineSpans const& spans : std::span<OutlineSpans const>(kept, count))
            joinAlone(spans);
        return true;
    }
    for (int x = first; x <= last; ++x)
    {
        __m128i const p = _mm_set1_epi16(static_cast<short>(x));
        __m128i low = zero;
        __m128i high = zero;
        bool full = false;
        for (OutlineSpans const& spans : std::span<OutlineSpans const>(kept, count))
        {
            if (x < spans.m_firstPixel || x > spans.m_lastPixel)
                continue;
            if (x >= spans.m_fullFirst && x <= spans.m_fullLast)
            {
                full = true;
                break;
            }
            low = _mm_or_si128(low, SpanBits(spans, 0, p));
            high = _mm_or_si128(high, SpanBits(spans, 8, p));
        }
        join(x, low, high, full);
    }
    return true;
}
#endif

void SR_PolyLine::CoverageFromSpans(SR_MaskLine& line, float rowTop, int length) const
{
    float const subColumns = 16.0f * static_cast<float>(length);
    // The crossings of each sub-row (k counted from the row's top), at most one per edge.
    thread_local std::vector<float> crossings;
    // The sub-rows' spans of sub-columns [lo, hi) inside any outline, sub-row r counted from the bottom.
    struct Span
    {
        int m_subRow;
        int m_lo;
        int m_hi;
    };
    // An outline's sub-row holds at most half as many spans as it has edges; every outline may meet the row.
    thread_local std::vector<Span> spanStorage;
    std::size_t const mostSpans = 16 * (m_edgeTotal / 2 + m_outlines.size());
    if (spanStorage.size() < mostSpans)
        spanStorage.resize(mostSpans);
    Span* const spans = spanStorage.data();
    std::size_t spanCount = 0;
    int first = length;
    int last = -1;
    for (Outline const& outline : m_outlines)
    {
        if (outline.m_bottom < rowTop || outline.m_top >= rowTop + 1.0f)
            continue;
#if defined(__SSE2__)
        // Mostly every sub-row meets two edges of an outline: its span then comes from the pair, four
        // sub-rows at a time, with the same arithmetic as below. Outlines crossed more often go the general
        // way.
        if (m_edgeCoverage &&
            TwoCrossingSpans(m_edges + outline.m_firstEdge, outline.m_edgeCount, rowTop, subColumns,
                             [&](int k, int lo, int hi)
                             {
                                 first = std::min(first, lo >> 4);
                                 last = std::max(last, (hi - 1) >> 4);
                                 spans[spanCount++] = Span{15 - k, lo, hi};
                             }))
            continue;
#endif
        std::size_t const stride = outline.m_edgeCount;
        if (crossings.size() < 16 * stride)
            crossings.resize(16 * stride);
        float* const xs = crossings.data();
        int counts[16] = {};
        Edge const* const edges = m_edges + outline.m_firstEdge;
        if (m_edgeCoverage)
        {
            for (std::size_t j = 0; j < stride; ++j)
            {
                Edge const& edge = edges[j];
                if (edge.m_bottom <= rowTop || edge.m_top >= rowTop + 1.0f)
                    continue;
                int k0, k1;
                SubRowsHeld(edge, rowTop, k0, k1);
                for (int k = k0; k < k1; ++k)
                {
                    float const y = rowTop + (static_cast<float>(k) + 0.5f) / 16.0f;
                    xs[static_cast<std::size_t>(k) * stride + static_cast<std::size_t>(counts[k]++)] =
                        edge.m_x + (y - edge.m_top) * edge.m_dxdy;
                }
            }
        }
        else
        {
            // The row's top line only: an edge crosses it when its top lies above and its bottom on or below.
            EdgeLine const* const edgeLines = m_edgeLines + outline.m_firstEdge;
            for (std::size_t j = 0; j < stride; ++j)
            {
                Edge const& edge = edges[j];
                EdgeLine const& edgeLine = edgeLines[j];
                if (edge.m_top < rowTop && rowTop <= edge.m_bottom)
                    xs[static_cast<std::size_t>(counts[0]++)] =
                        edgeLine.m_slope == 0.0f ? edge.m_x
                                                 : (rowTop - edgeLine.m_intercept) / edgeLine.m_slope;
            }
        }
        int const subRows = m_edgeCoverage ? 16 : 1;
        for (int k = 0; k < subRows; ++k)
        {
            int const count = counts[k];
            if (count < 2 || count % 2 != 0)
                continue;
            float* const x = xs + static_cast<std::size_t>(k) * stride;
            // Mostly two crossings.
            for (int i = 1; i < count; ++i)
                for (int j = i; j > 0 && x[j] < x[j - 1]; --j)
                    std::swap(x[j], x[j - 1]);
            for (int i = 0; i + 1 < count; i += 2)
            {
                // The sub-columns inside: those whose centre lies in [x[i], x[i + 1]) with edge coverage,
                // else those from the one holding x[i] up to the one holding x[i + 1].
                float const a = ClampSubColumn(16.0f * x[i], subColumns);
                float const b = ClampSubColumn(16.0f * x[i + 1], subColumns);
                int const lo = m_edgeCoverage ? CeilAboveMinusOne(a - 0.5f) : static_cast<int>(a);
                int const hi = m_edgeCoverage ? CeilAboveMinusOne(b - 0.5f) : static_cast<int>(b);
                if (lo >= hi)
                    continue;
                first = std::min(first, lo >> 4);
                last = std::max(last, (hi - 1) >> 4);
                if (m_edgeCoverage)
                    spans[spanCount++] = Span{15 - k, lo, hi};
                else
                    for (int r = 0; r < 16; ++r)
                        spans[spanCount++] = Span{r, lo, hi};
            }
        }
    }
    if (first > last)
        return;
    line.Touch(first, last);

    // The pixels' sub-rows, 16 bits each, in the order of a mask's bits; every span written into them, then
    // each touched pixel's mask joined once.
    thread_local std::vector<std::uint16_t> subRows;
    auto const pixels = static_cast<std::size_t>(last - first + 1);
    subRows.assign(16 * pixels, 0);
    std::uint16_t* const words = subRows.data();
    int const origin = 16 * first;
    for (Span const& span : std::span<Span const>(spans, spanCount))
    {
        int const lo = span.m_lo - origin;
        int const hi = span.m_hi - origin;
        int const p0 = lo >> 4;
        int const p1 = (hi - 1) >> 4;
        std::uint16_t* const column = words + span.m_subRow;
        auto const leftBits = static_cast<std::uint16_t>(~kBelow[lo & 15]);
        auto const rightBits = kBelow[((hi - 1) & 15) + 1];
        if (p0 == p1)
        {
            column[16 * p0] = static_cast<std::uint16_t>(column[16 * p0] | (leftBits & rightBits));
            continue;
        }
        column[16 * p0] = static_cast<std::uint16_t>(column[16 * p0] | leftBits);
        for (int p = p0 + 1; p < p1; ++p)
            column[16 * p] = 0xffff;
        column[16 * p1] = static_cast<std::uint16_t>(column[16 * p1] | rightBits);
    }
    for (std::size_t p = 0; p < pixels; ++p)
    {
        std::uint16_t const* const pixel = words + 16 * p;
        std::uint32_t bits[8];
        std::uint32_t any = 0;
        std::uint32_t all = 0xffffffffu;
        for (int j = 0; j < 8; ++j)
        {
            bits[j] = pixel[2 * j] | (static_cast<std::uint32_t>(pixel[2 * j + 1]) << 16);
            any |= bits[j];
            all &= bits[j];
        }
        if (any == 0)
            continue;
        SR_SamplingMask& mask = line[first + static_cast<int>(p)];
        if (mask.IsFull())
            continue;
        if (all == 0xffffffffu)
        {
            mask.SetFull();
            continue;
        }
        if (mask.IsEmpty())
        {
            mask.m_kind = SR_SamplingMask::ePartial;
            std::copy(std::begin(bits), std::end(bits), std::begin(mask.m_bits));
            continue;
        }
        for (int j = 0; j < 8; ++j)
            mask.m_bits[j] |= bits[j];
    }
}
