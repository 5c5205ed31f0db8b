#pragma once
// The inner loops of BM_Util::Resize: weighting the source pixels one destination pixel covers across a
// row (an opaque row from weights multiplied by its alpha once for all rows, its three-byte pixels read
// straight into floats), adding a weighted resampled row into the sum of a destination row, and turning a sum
// back into a straight 8-bit colour.
//
// Each comes as the plain loop and, where SSE2 is there (always on x86-64), a four-lane form. A lane does
// exactly the multiply and the add the plain loop does for its channel, in the same order and without a
// fused multiply-add, so that both forms give the very same floats and so the very same resized bytes. The
// loops that take most of a picture's resize also come as an eight-lane form, run where the processor has
// AVX2: two pixels a register, each lane again doing what the plain loop does.

#include "BM_CpuFeatures.h"
#include "BM_Pixel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif
#if defined(__SSE2__) && BM_HAVE_AVX2_FORMS
#include <immintrin.h>
#endif

namespace BM_ResizeKernels
{
// o[0..3] (premultiplied r, g, b and the alpha) += weights[k] x from[k].a x (r, g, b, 1) for k < count.
inline void AccumulatePixelPlain(BM_Color8 const* from, float const* weights, std::size_t count, float* o)
{
    float r = o[0], g = o[1], b = o[2], a = o[3];
    for (std::size_t k = 0; k < count; ++k)
    {
        BM_Color8 const& p = from[k];
        float const wa = weights[k] * p.a;
        r += wa * p.r;
        g += wa * p.g;
        b += wa * p.b;
        a += wa;
    }
    o[0] = r;
    o[1] = g;
    o[2] = b;
    o[3] = a;
}

// v rounded half away from zero, then clamped to 0..255.
inline unsigned char RoundToByte(float v)
{
    long const r = std::lround(v);
    return static_cast<unsigned char>(std::clamp<long>(r, 0, 255));
}

// The straight colour of a premultiplied sum (r, g, b, alpha); without alpha the colour is black.
inline void ToColourPlain(float const* s, BM_Color8& out)
{
    if (s[3] > 0.0f)
    {
        out.r = RoundToByte(s[0] / s[3]);
        out.g = RoundToByte(s[1] / s[3]);
        out.b = RoundToByte(s[2] / s[3]);
    }
    else
        out.r = out.g = out.b = 0;
    out.a = RoundToByte(s[3]);
}

// A colour stored as a pixel of four bytes: red first, or blue first (kBgra), as 32-bit pictures lie.
template <bool kBgra> inline void StorePixel(BM_Color8 const& c, unsigned char* to)
{
    to[0] = kBgra ? c.b : c.r;
    to[1] = c.g;
    to[2] = kBgra ? c.r : c.b;
    to[3] = c.a;
}

// ToColourPlain of n sums one after another, stored as four-byte pixels.
template <bool kBgra> inline void ToPixelRowPlain(float const* sums, std::size_t n, unsigned char* out)
{
    for (std::size_t x = 0; x < n; ++x)
    {
        BM_Color8 c;
        ToColourPlain(sums + 4 * x, c);
        StorePixel<kBgra>(c, out + 4 * x);
    }
}

// to[i] += weight x from[i] for i < n.
inline void AddScaledRowPlain(float* to, float const* from, float weight, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        to[i] += weight * from[i];
}

// Where one destination pixel takes its colour from a row: count consecutive source pixels from first, with
// their weights.
struct Taps
{
    unsigned first = 0;
    unsigned count = 0;
    float const* weights = nullptr;
};

// A row of colours as the weighting reads them: (r, g, b, 1) as four floats a pixel and the alpha apart, each
// converted once for the two or three destination pixels that take it.
inline void SpreadRowPlain(BM_Color8 const* row, std::size_t n, float* colours, float* alphas)
{
    for (std::size_t i = 0; i < n; ++i)
    {
        colours[4 * i] = row[i].r;
        colours[4 * i + 1] = row[i].g;
        colours[4 * i + 2] = row[i].b;
        colours[4 * i + 3] = 1.0f;
        alphas[i] = row[i].a;
    }
}

// out[4x .. 4x + 3] = AccumulatePixelPlain of taps[x] from zero sums, for x < n, over a row spread as
// SpreadRow spreads it.
inline void ResampleRowPlain(float const* colours, float const* alphas, Taps const* taps, std::size_t n,
                             float* out)
{
    for (std::size_t x = 0; x < n; ++x)
    {
        Taps const& t = taps[x];
        float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
        for (unsigned k = 0; k < t.count; ++k)
        {
            std::size_t const at = t.first + k;
            float const wa = t.weights[k] * alphas[at];
            r += wa * colours[4 * at];
            g += wa * colours[4 * at + 1];
            b += wa * colours[4 * at + 2];
            a += wa;
        }
        out[4 * x] = r;
        out[4 * x + 1] = g;
        out[4 * x + 2] = b;
        out[4 * x + 3] = a;
    }
}

// Whether every alpha of a spread row is 255: an opaque row, whose weights times alpha are the same for
// every row (see ResampleOpaqueRow).
inline bool AllOpaque(float const* alphas, std::size_t n)
{
    return std::all_of(alphas, alphas + n, [](float a) { return a == 255.0f; });
}

// The taps of an opaque row: each weight multiplied by the alpha 255, as the weighting multiplies it, and,
// where the row is wide enough, every pixel's taps made as many as the most any pixel has, with zero
// weights at either end inside the row. A zero weight adds nothing: its product with a colour (a finite,
// positive number) is zero, and a sum of such products, never below zero, stays as it is when zero is
// added. Taps of one count take no branch that changes from pixel to pixel.
struct OpaqueRowTaps
{
    std::vector<Taps> taps;
    std::vector<float> weights;
    // The count every pixel's taps have, 0 where they differ.
    unsigned count = 0;
    // Where they do not differ, the weights of two pixels side by side as the eight-lane form multiplies
    // them: for pixels 2p and 2p + 1 and each tap k, pixel 2p's weight in four floats, then pixel 2p + 1's.
    std::vector<float> pairWeights;
};

inline OpaqueRowTaps OpaqueTaps(Taps const* taps, std::size_t n, std::size_t sourceWidth)
{
    unsigned most = 0;
    for (std::size_t x = 0; x < n; ++x)
        most = std::max(most, taps[x].count);
    bool const even = most > 0 && most <= sourceWidth;
    OpaqueRowTaps opaque;
    opaque.count = even ? most : 0;
    std::size_t total = 0;
    for (std::size_t x = 0; x < n; ++x)
        total += even ? most : taps[x].count;
    opaque.weights.assign(total, 0.0f);
    opaque.taps.resize(n);
    std::size_t at = 0;
    for (std::size_t x = 0; x < n; ++x)
    {
        Taps const& t = taps[x];
        unsigned first = t.first;
        unsigned count = t.count;
        if (even)
        {
            first = std::min<unsigned>(t.first, static_cast<unsigned>(sourceWidth - most));
            count = most;
        }
        opaque.taps[x] = {first, count, opaque.weights.data() + at};
        for (unsigned k = 0; k < t.count; ++k)
            opaque.weights[at + (t.first - first) + k] = t.weights[k] * 255.0f;
        at += count;
    }
    if (even)
    {
        opaque.pairWeights.resize(n / 2 * most * 8);
        float* to = opaque.pairWeights.data();
        for (std::size_t x = 0; x + 2 <= n; x += 2)
            for (unsigned k = 0; k < most; ++k, to += 8)
            {
                std::fill(to, to + 4, opaque.taps[x].weights[k]);
                std::fill(to + 4, to + 8, opaque.taps[x + 1].weights[k]);
            }
    }
    return opaque;
}

// ResampleRowPlain of an opaque row, from the taps OpaqueTaps made: the same products, made once for all
// rows instead of once a row (a product does not depend on the order of its two factors).
inline void ResampleOpaqueRowPlain(float const* colours, OpaqueRowTaps const& opaque, std::size_t n,
                                   float* out)
{
    for (std::size_t x = 0; x < n; ++x)
    {
        Taps const& t = opaque.taps[x];
        float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
        for (unsigned k = 0; k < t.count; ++k)
        {
            std::size_t const at = t.first + k;
            float const wa = t.weights[k];
            r += wa * colours[4 * at];
            g += wa * colours[4 * at + 1];
            b += wa * colours[4 * at + 2];
            a += wa;
        }
        out[4 * x] = r;
        out[4 * x + 1] = g;
        out[4 * x + 2] = b;
        out[4 * x + 3] = a;
    }
}

// A row of three-byte pixels (red, green, blue, or blue, green, red when bgr) spread as SpreadRowPlain
// spreads their colours, (r, g, b, 1) a pixel; their alphas are all 255 and left out.
inline void SpreadThreeByteRowPlain(unsigned char const* row, std::size_t n, bool bgr, float* colours)
{
    for (std::size_t i = 0; i < n; ++i)
    {
        unsigned char const* p = row + 3 * i;
        colours[4 * i] = p[bgr ? 2 : 0];
        colours[4 * i + 1] = p[1];
        colours[4 * i + 2] = p[bgr ? 0 : 2];
        colours[4 * i + 3] = 1.0f;
    }
}

// sum[i] = the additions AddScaledRowPlain makes into a zeroed row, of rows[k] with weights[k] for k < count
// in turn, for i < n, each element going through all the rows at once.
inline void SumRowsPlain(float const* const* rows, float const* weights, std::size_t count, std::size_t n,
                         float* sum)
{
    for (std::size_t i = 0; i < n; ++i)
    {
        float s = 0.0f;
        for (std::size_t k = 0; k < count; ++k)
            s += weights[k] * rows[k][i];
        sum[i] = s;
    }
}

#if defined(__SSE2__)
inline void AccumulatePixelSse2(BM_Color8 const* from, float const* weights, std::size_t count, float* o)
{
    static_assert(sizeof(BM_Color8) == 4);
    __m128i const zero = _mm_setzero_si128();
    // Lane 3 adds the weight itself: wa x 1 is wa exactly.
    __m128 const keepColour = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    __m128 const one = _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f);
    __m128 sum = _mm_loadu_ps(o);
    for (std::size_t k = 0; k < count; ++k)
    {
        int bits;
        std::memcpy(&bits, &from[k], sizeof bits);
        __m128i const bytes = _mm_cvtsi32_si128(bits);
        __m128i const words = _mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero);
        __m128 const colour = _mm_or_ps(_mm_and_ps(_mm_cvtepi32_ps(words), keepColour), one);
        float const wa = weights[k] * from[k].a;
        sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(wa), colour));
    }
    _mm_storeu_ps(o, sum);
}

// SpreadRowPlain four pixels at a time: whole bytes become floats exactly either way.
inline void SpreadRowSse2(BM_Color8 const* row, std::size_t n, float* colours, float* alphas)
{
    static_assert(sizeof(BM_Color8) == 4);
    __m128i const zero = _mm_setzero_si128();
    __m128 const keepColour = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    __m128 const one = _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f);
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        __m128i const bytes = _mm_loadu_si128(reinterpret_cast<__m128i const*>(row + i));
        __m128i const low = _mm_unpacklo_epi8(bytes, zero);
        __m128i const high = _mm_unpackhi_epi8(bytes, zero);
        __m128 const p0 = _mm_cvtepi32_ps(_mm_unpacklo_epi16(low, zero));
        __m128 const p1 = _mm_cvtepi32_ps(_mm_unpackhi_epi16(low, zero));
        __m128 const p2 = _mm_cvtepi32_ps(_mm_unpacklo_epi16(high, zero));
        __m128 const p3 = _mm_cvtepi32_ps(_mm_unpackhi_epi16(high, zero));
        float* const to = colours + 4 * i;
        _mm_storeu_ps(to, _mm_or_ps(_mm_and_ps(p0, keepColour), one));
        _mm_storeu_ps(to + 4, _mm_or_ps(_mm_and_ps(p1, keepColour), one));
        _mm_storeu_ps(to + 8, _mm_or_ps(_mm_and_ps(p2, keepColour), one));
        _mm_storeu_ps(to + 12, _mm_or_ps(_mm_and_ps(p3, keepColour), one));
        // (b0, b1, a0, a1) and (b2, b3, a2, a3): their high halves are the four alphas.
        _mm_storeu_ps(alphas + i, _mm_movehl_ps(_mm_unpackhi_ps(p2, p3), _mm_unpackhi_ps(p0, p1)));
    }
    SpreadRowPlain(row + i, n - i, colours + 4 * i, alphas + i);
}

// The weighting of ResampleRowSse2, with weightOf(t, k) giving the weight times alpha of tap k of t.
template <class WeightOf>
inline void ResampleRowSse2With(float const* colours, Taps const* taps, std::size_t n, float* out,
                                WeightOf const& weightOf)
{
    auto const add = [&](__m128 sum, Taps const& t, unsigned k)
    {
        unsigned const at = t.first + k;
        float const wa = weightOf(t, k);
        return _mm_add_ps(
            sum, _mm_mul_ps(_mm_set1_ps(wa), _mm_loadu_ps(colours + 4 * static_cast<std::size_t>(at))));
    };
    std::size_t x = 0;
    for (; x + 4 <= n; x += 4)
    {
        Taps const& t0 = taps[x];
        Taps const& t1 = taps[x + 1];
        Taps const& t2 = taps[x + 2];
        Taps const& t3 = taps[x + 3];
        __m128 s0 = _mm_setzero_ps();
        __m128 s1 = _mm_setzero_ps();
        __m128 s2 = _mm_setzero_ps();
        __m128 s3 = _mm_setzero_ps();
        unsigned const common = std::min(std::min(t0.count, t1.count), std::min(t2.count, t3.count));
        for (unsigned k = 0; k < common; ++k)
        {
            s0 = add(s0, t0, k);
            s1 = add(s1, t1, k);
            s2 = add(s2, t2, k);
            s3 = add(s3, t3, k);
        }
        for (unsigned k = common; k < t0.count; ++k)
            s0 = add(s0, t0, k);
        for (unsigned k = common; k < t1.count; ++k)
            s1 = add(s1, t1, k);
        for (unsigned k = common; k < t2.count; ++k)
            s2 = add(s2, t2, k);
        for (unsigned k = common; k < t3.count; ++k)
            s3 = add(s3, t3, k);
        _mm_storeu_ps(out + 4 * x, s0);
        _mm_storeu_ps(out + 4 * x + 4, s1);
        _mm_storeu_ps(out + 4 * x + 8, s2);
        _mm_storeu_ps(out + 4 * x + 12, s3);
    }
    for (; x < n; ++x)
    {
        __m128 sum = _mm_setzero_ps();
        for (unsigned k = 0; k < taps[x].count; ++k)
            sum = add(sum, taps[x], k);
        _mm_storeu_ps(out + 4 * x, sum);
    }
}

// out[4x .. 4x + 3] = AccumulatePixel of taps[x] from zero sums, for x < n, over a row spread as SpreadRow
// spreads it. Four destination pixels go at once, each on sums of its own added to in its own order: the
// same floats as one pixel after another, without each addition waiting for the one before.
inline void ResampleRowSse2(float const* colours, float const* alphas, Taps const* taps, std::size_t n,
                            float* out)
{
    ResampleRowSse2With(colours, taps, n, out,
                        [&](Taps const& t, unsigned k) { return t.weights[k] * alphas[t.first + k]; });
}

// ResampleOpaqueRowPlain with a pixel's four channels in four lanes, one destination pixel after another:
// with its products made beforehand a pixel's few additions are all there is, and the next pixels, which do
// not wait for them, go on meanwhile. Taps of one count (as OpaqueTaps makes them) go through a loop of
// that count written out.
template <unsigned kCount>
inline void ResampleOpaqueRowSse2Of(float const* colours, Taps const* taps, std::size_t n, float* out)
{
    for (std::size_t x = 0; x < n; ++x)
    {
        Taps const t = taps[x];
        float const* const from = colours + 4 * static_cast<std::size_t>(t.first);
        unsigned const taken = kCount ? kCount : t.count;
        __m128 sum = _mm_setzero_ps();
        for (unsigned k = 0; k < taken; ++k)
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(t.weights[k]), _mm_loadu_ps(from + 4 * k)));
        _mm_storeu_ps(out + 4 * x, sum);
    }
}

inline void ResampleOpaqueRowSse2(float const* colours, OpaqueRowTaps const& opaque, std::size_t n,
                                  float* out)
{
    Taps const* const taps = opaque.taps.data();
    switch (opaque.count)
    {
    case 2:
        ResampleOpaqueRowSse2Of<2>(colours, taps, n, out);
        return;
    case 3:
        ResampleOpaqueRowSse2Of<3>(colours, taps, n, out);
        return;
    case 4:
        ResampleOpaqueRowSse2Of<4>(colours, taps, n, out);
        return;
    default:
        ResampleOpaqueRowSse2Of<0>(colours, taps, n, out);
        return;
    }
}

// SpreadThreeByteRowPlain four pixels at a time from sixteen bytes read at once, each pixel's bytes moved to
// the front in turn (the byte after them, the next pixel's, masked off); the last pixels, whose sixteen
// bytes would pass the row's end, one by one.
template <bool kBgr>
inline void SpreadThreeByteRowSse2Of(unsigned char const* row, std::size_t n, float* colours)
{
    __m128i const zero = _mm_setzero_si128();
    __m128 const keepColour = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    __m128 const one = _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f);
    auto const store = [&](__m128i bytes, float* to)
    {
        __m128i const words = _mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero);
        __m128 colour = _mm_or_ps(_mm_and_ps(_mm_cvtepi32_ps(words), keepColour), one);
        if constexpr (kBgr)
            colour = _mm_shuffle_ps(colour, colour, _MM_SHUFFLE(3, 0, 1, 2));
        _mm_storeu_ps(to, colour);
    };
    std::size_t i = 0;
    for (; 3 * i + 16 <= 3 * n; i += 4)
    {
        __m128i const bytes = _mm_loadu_si128(reinterpret_cast<__m128i const*>(row + 3 * i));
        float* const to = colours + 4 * i;
        store(bytes, to);
        store(_mm_srli_si128(bytes, 3), to + 4);
        store(_mm_srli_si128(bytes, 6), to + 8);
        store(_mm_srli_si128(bytes, 9), to + 12);
    }
    SpreadThreeByteRowPlain(row + 3 * i, n - i, kBgr, colours + 4 * i);
}

inline void SpreadThreeByteRowSse2(unsigned char const* row, std::size_t n, bool bgr, float* colours)
{
    if (bgr)
        SpreadThreeByteRowSse2Of<true>(row, n, colours);
    else
        SpreadThreeByteRowSse2Of<false>(row, n, colours);
}

inline void ToColourSse2(float const* s, BM_Color8& out)
{
    float const alpha = s[3];
    // The alpha lane is divided by one, which leaves it as it is.
    __m128 const q = _mm_div_ps(_mm_loadu_ps(s), _mm_set_ps(1.0f, alpha, alpha, alpha));
    // Rounding half away from zero through truncation is exact while the values are well inside the range
    // of floats that hold whole numbers exactly; anything else (and no alpha) takes the plain form.
    __m128 const magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), q);
    if (!(alpha > 0.0f) || _mm_movemask_ps(_mm_cmplt_ps(magnitude, _mm_set1_ps(4194304.0f))) != 0xF)
    {
        ToColourPlain(s, out);
        return;
    }
    __m128i const whole = _mm_cvttps_epi32(q);
    __m128 const rest = _mm_sub_ps(q, _mm_cvtepi32_ps(whole));
    // Comparisons give -1 where true: up is subtracted, down added.
    __m128i const up = _mm_castps_si128(_mm_cmpge_ps(rest, _mm_set1_ps(0.5f)));
    __m128i const down = _mm_castps_si128(_mm_cmple_ps(rest, _mm_set1_ps(-0.5f)));
    __m128i const rounded = _mm_add_epi32(_mm_sub_epi32(whole, up), down);
    // Saturating packs clamp to 0..255.
    __m128i const words = _mm_packs_epi32(rounded, rounded);
    auto const bytes = static_cast<unsigned>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
    out.r = static_cast<unsigned char>(bytes);
    out.g = static_cast<unsigned char>(bytes >> 8);
    out.b = static_cast<unsigned char>(bytes >> 16);
    out.a = static_cast<unsigned char>(bytes >> 24);
}

// ToColourSse2 of n sums one after another (four floats each), four pixels at once where all four take the
// rounding path there: each channel divided by the same alpha, rounded and clamped the same way; stored as
// StorePixel stores them.
template <bool kBgra> inline void ToPixelRowSse2(float const* sums, std::size_t n, unsigned char* out)
{
    __m128 const sign = _mm_set1_ps(-0.0f);
    __m128 const exact = _mm_set1_ps(4194304.0f);
    __m128 const half = _mm_set1_ps(0.5f);
    __m128 const minusHalf = _mm_set1_ps(-0.5f);
    auto const rounded = [&](__m128 q)
    {
        __m128i const whole = _mm_cvttps_epi32(q);
        __m128 const rest = _mm_sub_ps(q, _mm_cvtepi32_ps(whole));
        __m128i const up = _mm_castps_si128(_mm_cmpge_ps(rest, half));
        __m128i const down = _mm_castps_si128(_mm_cmple_ps(rest, minusHalf));
        return _mm_add_epi32(_mm_sub_epi32(whole, up), down);
    };
    auto const inRange = [&](__m128 q) { return _mm_cmplt_ps(_mm_andnot_ps(sign, q), exact); };
    std::size_t x = 0;
    for (; x + 4 <= n; x += 4)
    {
        __m128 r = _mm_loadu_ps(sums + 4 * x);
        __m128 g = _mm_loadu_ps(sums + 4 * x + 4);
        __m128 b = _mm_loadu_ps(sums + 4 * x + 8);
        __m128 a = _mm_loadu_ps(sums + 4 * x + 12);
        // Pixels in lanes, a channel a register.
        _MM_TRANSPOSE4_PS(r, g, b, a);
        __m128 const qr = _mm_div_ps(r, a);
        __m128 const qg = _mm_div_ps(g, a);
        __m128 const qb = _mm_div_ps(b, a);
        __m128 const ok = _mm_and_ps(_mm_and_ps(_mm_cmpgt_ps(a, _mm_setzero_ps()), inRange(a)),
                                     _mm_and_ps(_mm_and_ps(inRange(qr), inRange(qg)), inRange(qb)));
        if (_mm_movemask_ps(ok) != 0xF)
        {
            for (std::size_t k = x; k < x + 4; ++k)
            {
                BM_Color8 c;
                ToColourSse2(sums + 4 * k, c);
                StorePixel<kBgra>(c, out + 4 * k);
            }
            continue;
        }
        // Saturating packs clamp to 0..255: red and blue (or blue and red), green and alpha, then interleaved
        // into pixels.
        __m128i const first = rounded(kBgra ? qb : qr);
        __m128i const third = rounded(kBgra ? qr : qb);
        __m128i const bytes =
            _mm_packus_epi16(_mm_packs_epi32(first, third), _mm_packs_epi32(rounded(qg), rounded(a)));
        __m128i const pairs = _mm_unpacklo_epi8(bytes, _mm_srli_si128(bytes, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x),
                         _mm_unpacklo_epi16(pairs, _mm_srli_si128(pairs, 8)));
    }
    for (; x < n; ++x)
    {
        BM_Color8 c;
        ToColourSse2(sums + 4 * x, c);
        StorePixel<kBgra>(c, out + 4 * x);
    }
}

inline void ToColourRowSse2(float const* sums, std::size_t n, BM_Color8* out)
{
    static_assert(sizeof(BM_Color8) == 4);
    ToPixelRowSse2<false>(sums, n, reinterpret_cast<unsigned char*>(out));
}

// The four-lane part of SumRowsSse2 for kCount rows (2 or 3), their weights and rows taken once for the
// whole row; the elements done.
template <std::size_t kCount>
inline std::size_t SumRowsSse2Of(float const* const* rows, float const* weights, std::size_t n, float* sum)
{
    static_assert(kCount == 2 || kCount == 3);
    __m128 w[kCount];
    float const* from[kCount];
    for (std::size_t k = 0; k < kCount; ++k)
    {
        w[k] = _mm_set1_ps(weights[k]);
        from[k] = rows[k];
    }
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        __m128 s = _mm_add_ps(_mm_setzero_ps(), _mm_mul_ps(w[0], _mm_loadu_ps(from[0] + i)));
        s = _mm_add_ps(s, _mm_mul_ps(w[1], _mm_loadu_ps(from[1] + i)));
        if constexpr (kCount == 3)
            s = _mm_add_ps(s, _mm_mul_ps(w[2], _mm_loadu_ps(from[2] + i)));
        _mm_storeu_ps(sum + i, s);
    }
    return i;
}

inline void SumRowsSse2(float const* const* rows, float const* weights, std::size_t count, std::size_t n,
                        float* sum)
{
    std::size_t i = 0;
    if (count == 2)
        i = SumRowsSse2Of<2>(rows, weights, n, sum);
    else if (count == 3)
        i = SumRowsSse2Of<3>(rows, weights, n, sum);
    else
        for (; i + 4 <= n; i += 4)
        {
            __m128 s = _mm_setzero_ps();
            for (std::size_t k = 0; k < count; ++k)
                s = _mm_add_ps(s, _mm_mul_ps(_mm_set1_ps(weights[k]), _mm_loadu_ps(rows[k] + i)));
            _mm_storeu_ps(sum + i, s);
        }
    for (std::size_t j = i; j < n; ++j)
    {
        float s = 0.0f;
        for (std::size_t k = 0; k < count; ++k)
            s += weights[k] * rows[k][j];
        sum[j] = s;
    }
}

inline void AddScaledRowSse2(float* to, float const* from, float weight, std::size_t n)
{
    __m128 const w = _mm_set1_ps(weight);
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps(to + i, _mm_add_ps(_mm_loadu_ps(to + i), _mm_mul_ps(w, _mm_loadu_ps(from + i))));
    for (; i < n; ++i)
        to[i] += weight * from[i];
}
#endif

#if defined(__SSE2__) && BM_HAVE_AVX2_FORMS
// ---- Eight-lane forms, for processors with AVX2 ----------------------------------------------------------

// Two four-float pixels in one register: low the first, high the second.
BM_TARGET_AVX2 inline __m256 TwoPixelsAvx2(float const* low, float const* high)
{
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(low)), _mm_loadu_ps(high), 1);
}

// ResampleOpaqueRowSse2Of two destination pixels at once, each in its own half of the register.
// The weights come as OpaqueTaps lays them out for two pixels, one load a tap.
template <unsigned kCount>
BM_TARGET_AVX2 inline void ResampleOpaqueRowAvx2Of(float const* colours, Taps const* taps,
                                                   float const* pairWeights, std::size_t n, float* out)
{
    static_assert(kCount > 0);
    std::size_t x = 0;
    for (; x + 2 <= n; x += 2, pairWeights += 8 * kCount)
    {
        float const* const from0 = colours + 4 * static_cast<std::size_t>(taps[x].first);
        float const* const from1 = colours + 4 * static_cast<std::size_t>(taps[x + 1].first);
        __m256 sum = _mm256_setzero_ps();
        for (unsigned k = 0; k < kCount; ++k)
            sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_loadu_ps(pairWeights + 8 * k),
                                                   TwoPixelsAvx2(from0 + 4 * k, from1 + 4 * k)));
        _mm256_storeu_ps(out + 4 * x, sum);
    }
    if (x < n)
        ResampleOpaqueRowSse2Of<kCount>(colours, taps + x, n - x, out + 4 * x);
}

BM_TARGET_AVX2 inline void ResampleOpaqueRowAvx2(float const* colours, OpaqueRowTaps const& opaque,
                                                 std::size_t n, float* out)
{
    Taps const* const taps = opaque.taps.data();
    float const* const weights = opaque.pairWeights.data();
    if (opaque.pairWeights.size() != n / 2 * opaque.count * 8)
    {
        ResampleOpaqueRowSse2(colours, opaque, n, out);
        return;
    }
    switch (opaque.count)
    {
    case 2:
        ResampleOpaqueRowAvx2Of<2>(colours, taps, weights, n, out);
        return;
    case 3:
        ResampleOpaqueRowAvx2Of<3>(colours, taps, weights, n, out);
        return;
    case 4:
        ResampleOpaqueRowAvx2Of<4>(colours, taps, weights, n, out);
        return;
    default:
        ResampleOpaqueRowSse2(colours, opaque, n, out);
        return;
    }
}

// SpreadThreeByteRowSse2Of with each pixel's bytes shuffled into place and its alpha byte zeroed at once,
// then widened two pixels a register.
template <bool kBgr>
BM_TARGET_AVX2 inline void SpreadThreeByteRowAvx2Of(unsigned char const* row, std::size_t n, float* colours)
{
    __m128i const order = kBgr ? _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1)
                               : _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    __m256 const one = _mm256_setr_ps(0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    std::size_t i = 0;
    for (; 3 * i + 16 <= 3 * n; i += 4)
    {
        __m128i const bytes =
            _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<__m128i const*>(row + 3 * i)), order);
        float* const to = colours + 4 * i;
        _mm256_storeu_ps(to, _mm256_or_ps(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes)), one));
        _mm256_storeu_ps(
            to + 8, _mm256_or_ps(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_srli_si128(bytes, 8))), one));
    }
    SpreadThreeByteRowPlain(row + 3 * i, n - i, kBgr, colours + 4 * i);
}

BM_TARGET_AVX2 inline void SpreadThreeByteRowAvx2(unsigned char const* row, std::size_t n, bool bgr,
                                                  float* colours)
{
    if (bgr)
        SpreadThreeByteRowAvx2Of<true>(row, n, colours);
    else
        SpreadThreeByteRowAvx2Of<false>(row, n, colours);
}

// The rounding of ToColourSse2, eight lanes: truncated, then one up or down from a half on.
BM_TARGET_AVX2 inline __m256i RoundedAvx2(__m256 q)
{
    __m256i const whole = _mm256_cvttps_epi32(q);
    __m256 const rest = _mm256_sub_ps(q, _mm256_cvtepi32_ps(whole));
    __m256i const up = _mm256_castps_si256(_mm256_cmp_ps(rest, _mm256_set1_ps(0.5f), _CMP_GE_OQ));
    __m256i const down = _mm256_castps_si256(_mm256_cmp_ps(rest, _mm256_set1_ps(-0.5f), _CMP_LE_OQ));
    return _mm256_add_epi32(_mm256_sub_epi32(whole, up), down);
}

BM_TARGET_AVX2 inline __m256 InRangeAvx2(__m256 q)
{
    return _mm256_cmp_ps(_mm256_andnot_ps(_mm256_set1_ps(-0.0f), q), _mm256_set1_ps(4194304.0f), _CMP_LT_OQ);
}

// ToPixelRowSse2 eight pixels at once: pixels x .. x + 3 in the low halves, x + 4 .. x + 7 in the high ones,
// each half turned as the four-lane form turns its four pixels.
template <bool kBgra>
BM_TARGET_AVX2 inline void ToPixelRowAvx2(float const* sums, std::size_t n, unsigned char* out)
{
    std::size_t x = 0;
    for (; x + 8 <= n; x += 8)
    {
        float const* const s = sums + 4 * x;
        __m256 const p0 = TwoPixelsAvx2(s, s + 16);
        __m256 const p1 = TwoPixelsAvx2(s + 4, s + 20);
        __m256 const p2 = TwoPixelsAvx2(s + 8, s + 24);
        __m256 const p3 = TwoPixelsAvx2(s + 12, s + 28);
        // Pixels in lanes, a channel a register, in each half.
        __m256 const t0 = _mm256_unpacklo_ps(p0, p1);
        __m256 const t1 = _mm256_unpackhi_ps(p0, p1);
        __m256 const t2 = _mm256_unpacklo_ps(p2, p3);
        __m256 const t3 = _mm256_unpackhi_ps(p2, p3);
        __m256 const r = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0));
        __m256 const g = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));
        __m256 const b = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0));
        __m256 const a = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2));
        __m256 const qr = _mm256_div_ps(r, a);
        __m256 const qg = _mm256_div_ps(g, a);
        __m256 const qb = _mm256_div_ps(b, a);
        __m256 const ok =
            _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(a, _mm256_setzero_ps(), _CMP_GT_OQ), InRangeAvx2(a)),
                          _mm256_and_ps(_mm256_and_ps(InRangeAvx2(qr), InRangeAvx2(qg)), InRangeAvx2(qb)));
        if (_mm256_movemask_ps(ok) != 0xFF)
        {
            ToPixelRowSse2<kBgra>(s, 8, out + 4 * x);
            continue;
        }
        __m256i const bytes = _mm256_packus_epi16(
            _mm256_packs_epi32(RoundedAvx2(kBgra ? qb : qr), RoundedAvx2(kBgra ? qr : qb)),
            _mm256_packs_epi32(RoundedAvx2(qg), RoundedAvx2(a)));
        __m256i const pairs = _mm256_unpacklo_epi8(bytes, _mm256_srli_si256(bytes, 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x),
                            _mm256_unpacklo_epi16(pairs, _mm256_srli_si256(pairs, 8)));
    }
    ToPixelRowSse2<kBgra>(sums + 4 * x, n - x, out + 4 * x);
}

BM_TARGET_AVX2 inline void ToColourRowAvx2(float const* sums, std::size_t n, BM_Color8* out)
{
    static_assert(sizeof(BM_Color8) == 4);
    ToPixelRowAvx2<false>(sums, n, reinterpret_cast<unsigned char*>(out));
}

// SumRowsSse2 eight elements at a time, the tail as the plain loop.
template <std::size_t kCount>
BM_TARGET_AVX2 inline std::size_t SumRowsAvx2Of(float const* const* rows, float const* weights, std::size_t n,
                                                float* sum)
{
    static_assert(kCount == 2 || kCount == 3);
    __m256 w[kCount];
    float const* from[kCount];
    for (std::size_t k = 0; k < kCount; ++k)
    {
        w[k] = _mm256_set1_ps(weights[k]);
        from[k] = rows[k];
    }
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        __m256 s = _mm256_add_ps(_mm256_setzero_ps(), _mm256_mul_ps(w[0], _mm256_loadu_ps(from[0] + i)));
        s = _mm256_add_ps(s, _mm256_mul_ps(w[1], _mm256_loadu_ps(from[1] + i)));
        if constexpr (kCount == 3)
            s = _mm256_add_ps(s, _mm256_mul_ps(w[2], _mm256_loadu_ps(from[2] + i)));
        _mm256_storeu_ps(sum + i, s);
    }
    return i;
}

BM_TARGET_AVX2 inline void SumRowsAvx2(float const* const* rows, float const* weights, std::size_t count,
                                       std::size_t n, float* sum)
{
    std::size_t i = 0;
    if (count == 2)
        i = SumRowsAvx2Of<2>(rows, weights, n, sum);
    else if (count == 3)
        i = SumRowsAvx2Of<3>(rows, weights, n, sum);
    else
        for (; i + 8 <= n; i += 8)
        {
            __m256 s = _mm256_setzero_ps();
            for (std::size_t k = 0; k < count; ++k)
                s = _mm256_add_ps(s, _mm256_mul_ps(_mm256_set1_ps(weights[k]), _mm256_loadu_ps(rows[k] + i)));
            _mm256_storeu_ps(sum + i, s);
        }
    for (std::size_t j = i; j < n; ++j)
    {
        float s = 0.0f;
        for (std::size_t k = 0; k < count; ++k)
            s += weights[k] * rows[k][j];
        sum[j] = s;
    }
}
#endif

inline void AccumulatePixel(BM_Color8 const* from, float const* weights, std::size_t count, float* o)
{
#if defined(__SSE2__)
    AccumulatePixelSse2(from, weights, count, o);
#else
    AccumulatePixelPlain(from, weights, count, o);
#endif
}

inline void SpreadRow(BM_Color8 const* row, std::size_t n, float* colours, float* alphas)
{
#if defined(__SSE2__)
    SpreadRowSse2(row, n, colours, alphas);
#else
    SpreadRowPlain(row, n, colours, alphas);
#endif
}

inline void ResampleRow(float const* colours, float const* alphas, Taps const* taps, std::size_t n,
                        float* out)
{
#if defined(__SSE2__)
    ResampleRowSse2(colours, alphas, taps, n, out);
#else
    ResampleRowPlain(colours, alphas, taps, n, out);
#endif
}

inline void ResampleOpaqueRow(float const* colours, OpaqueRowTaps const& opaque, std::size_t n, float* out)
{
#if defined(__SSE2__)
#if BM_HAVE_AVX2_FORMS
    if (BM_CpuFeatures::HasAvx2())
    {
        ResampleOpaqueRowAvx2(colours, opaque, n, out);
        return;
    }
#endif
    ResampleOpaqueRowSse2(colours, opaque, n, out);
#else
    ResampleOpaqueRowPlain(colours, opaque, n, out);
#endif
}

inline void SpreadThreeByteRow(unsigned char const* row, std::size_t n, bool bgr, float* colours)
{
#if defined(__SSE2__)
#if BM_HAVE_AVX2_FORMS
    if (BM_CpuFeatures::HasAvx2())
    {
        SpreadThreeByteRowAvx2(row, n, bgr, colours);
        return;
    }
#endif
    SpreadThreeByteRowSse2(row, n, bgr, colours);
#else
    SpreadThreeByteRowPlain(row, n, bgr, colours);
#endif
}

inline void ToColour(float const* s, BM_Color8& out)
{
#if defined(__SSE2__)
    ToColourSse2(s, out);
#else
    ToColourPlain(s, out);
#endif
}

inline void ToColourRow(float const* sums, std::size_t n, BM_Color8* out)
{
#if defined(__SSE2__)
#if BM_HAVE_AVX2_FORMS
    if (BM_CpuFeatures::HasAvx2())
    {
        ToColourRowAvx2(sums, n, out);
        return;
    }
#endif
    ToColourRowSse2(sums, n, out);
#else
    for (std::size_t x = 0; x < n; ++x)
        ToColourPlain(sums + 4 * x, out[x]);
#endif
}

// ToColourRow straight into a row of blue, green, red and alpha bytes, as a 32-bit picture lies.
inline void ToBgraRow(float const* sums, std::size_t n, unsigned char* out)
{
#if defined(__SSE2__)
#if BM_HAVE_AVX2_FORMS
    if (BM_CpuFeatures::HasAvx2())
    {
        ToPixelRowAvx2<true>(sums, n, out);
        return;
    }
#endif
    ToPixelRowSse2<true>(sums, n, out);
#else
    ToPixelRowPlain<true>(sums, n, out);
#endif
}

inline void SumRows(float const* const* rows, float const* weights, std::size_t count, std::size_t n,
                    float* sum)
{
#if defined(__SSE2__)
#if BM_HAVE_AVX2_FORMS
    if (BM_CpuFeatures::HasAvx2())
    {
        SumRowsAvx2(rows, weights, count, n, sum);
        return;
    }
#endif
    SumRowsSse2(rows, weights, count, n, sum);
#else
    SumRowsPlain(rows, weights, count, n, sum);
#endif
}

inline void AddScaledRow(float* to, float const* from, float weight, std::size_t n)
{
#if defined(__SSE2__)
    AddScaledRowSse2(to, from, weight, n);
#else
    AddScaledRowPlain(to, from, weight, n);
#endif
}
} // namespace BM_ResizeKernels
