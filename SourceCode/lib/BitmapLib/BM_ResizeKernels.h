#pragma once
// The inner loops of BM_Util::Resize: weighting the source pixels one destination pixel covers across a
// row, adding a weighted resampled row into the sum of a destination row, and turning a sum back into a
// straight 8-bit colour.
//
// Each comes as the plain loop and, where SSE2 is there (always on x86-64), a four-lane form. A lane does
// exactly the multiply and the add the plain loop does for its channel, in the same order and without a
// fused multiply-add, so that both forms give the very same floats and so the very same resized bytes.

#include "BM_Pixel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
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

// to[i] += weight x from[i] for i < n.
inline void AddScaledRowPlain(float* to, float const* from, float weight, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        to[i] += weight * from[i];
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

inline void AccumulatePixel(BM_Color8 const* from, float const* weights, std::size_t count, float* o)
{
#if defined(__SSE2__)
    AccumulatePixelSse2(from, weights, count, o);
#else
    AccumulatePixelPlain(from, weights, count, o);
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

inline void AddScaledRow(float* to, float const* from, float weight, std::size_t n)
{
#if defined(__SSE2__)
    AddScaledRowSse2(to, from, weight, n);
#else
    AddScaledRowPlain(to, from, weight, n);
#endif
}
} // namespace BM_ResizeKernels
