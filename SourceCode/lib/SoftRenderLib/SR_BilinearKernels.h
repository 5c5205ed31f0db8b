#pragma once
// Bilinear filtering of one texel quad of 8-bit BGRA pixels into four straight floats (blue, green, red in
// 0..255, alpha in 0..1), as the reduced textures sample it.
//
// The plain form filters each channel on its own; the SSE2 form (always there on x86-64) filters the four
// channels in four lanes, each with the very same subtractions, multiplies and adds in the same order and
// without a fused multiply-add, so that both give the same floats bit for bit.

#include "BM_CpuFeatures.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstddef>
#include <cstring>

namespace SR_BilinearKernels
{
// a = (x0, y0), c = (x1, y0), b = (x0, y1), d = (x1, y1); fx weighs column x0, fy row y0.
inline float Lerp2(float a, float c, float b, float d, float fx, float fy)
{
    float const bottom = d + fx * (b - d);
    float const top = c + fx * (a - c);
    return bottom + fy * (top - bottom);
}

inline void FilterBgraPlain(unsigned char const* a, unsigned char const* c, unsigned char const* b,
                            unsigned char const* d, float fx, float fy, float* out)
{
    for (int i = 0; i < 4; ++i)
        out[i] = Lerp2(a[i], c[i], b[i], d[i], fx, fy);
    out[3] = out[3] / 255.0f;
}

#if defined(__SSE2__)
inline __m128 BgraLanes(unsigned char const* p)
{
    int bits;
    std::memcpy(&bits, p, sizeof bits);
    __m128i const zero = _mm_setzero_si128();
    __m128i const bytes = _mm_cvtsi32_si128(bits);
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
}

inline void FilterBgraSse2(unsigned char const* a, unsigned char const* c, unsigned char const* b,
                           unsigned char const* d, float fx, float fy, float* out)
{
    __m128 const va = BgraLanes(a);
    __m128 const vb = BgraLanes(b);
    __m128 const vc = BgraLanes(c);
    __m128 const vd = BgraLanes(d);
    __m128 const wx = _mm_set1_ps(fx);
    __m128 const wy = _mm_set1_ps(fy);
    __m128 const bottom = _mm_add_ps(vd, _mm_mul_ps(wx, _mm_sub_ps(vb, vd)));
    __m128 const top = _mm_add_ps(vc, _mm_mul_ps(wx, _mm_sub_ps(va, vc)));
    __m128 const filtered = _mm_add_ps(bottom, _mm_mul_ps(wy, _mm_sub_ps(top, bottom)));
    // Only the alpha lane is divided; the others by one, which leaves them exactly as they are.
    _mm_storeu_ps(out, _mm_div_ps(filtered, _mm_set_ps(255.0f, 1.0f, 1.0f, 1.0f)));
}
#endif

#if defined(__SSE2__)
// The four neighbours and weights of four texture points at once, as GetBilinearPoints finds them for each:
// x = width x u - 0.5 (the multiply, then the subtraction), x0 its floor as an int (INT_MIN where the floor
// is out of the int range or NaN, as the conversion of a float gives it), fx = 1 - (x - x0); the same for
// y; then -1 and the side's length moved to the other end (tiled) or onto the edge.
inline void Points4(float const* u, float const* v, int width, int height, bool tiled, int* x0, int* y0,
                    int* x1, int* y1, float* fx, float* fy)
{
    __m128i const indefinite = _mm_set1_epi32(static_cast<int>(0x80000000u));
    auto const floorOf = [&](__m128 p) -> __m128i
    {
        __m128i const whole = _mm_cvttps_epi32(p);
        // Truncation rounds up below zero: one less where the truncated value lies above, unless the
        // conversion failed (it would wrap round).
        __m128i const above = _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(whole), p));
        __m128i const failed = _mm_cmpeq_epi32(whole, indefinite);
        return _mm_add_epi32(whole, _mm_andnot_si128(failed, above));
    };
    __m128 const half = _mm_set1_ps(0.5f);
    __m128 const one = _mm_set1_ps(1.0f);
    __m128 const px = _mm_sub_ps(_mm_mul_ps(_mm_set1_ps(static_cast<float>(width)), _mm_loadu_ps(u)), half);
    __m128 const py = _mm_sub_ps(_mm_mul_ps(_mm_set1_ps(static_cast<float>(height)), _mm_loadu_ps(v)), half);
    __m128i const ix = floorOf(px);
    __m128i const iy = floorOf(py);
    _mm_storeu_ps(fx, _mm_sub_ps(one, _mm_sub_ps(px, _mm_cvtepi32_ps(ix))));
    _mm_storeu_ps(fy, _mm_sub_ps(one, _mm_sub_ps(py, _mm_cvtepi32_ps(iy))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(x0), ix);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(y0), iy);
    for (int i = 0; i < 4; ++i)
    {
        x1[i] = x0[i] + 1;
        y1[i] = y0[i] + 1;
        if (tiled)
        {
            if (x0[i] == -1)
                x0[i] = width - 1;
            if (y0[i] == -1)
                y0[i] = height - 1;
            if (x1[i] == width)
                x1[i] = 0;
            if (y1[i] == height)
                y1[i] = 0;
        }
        else
        {
            if (x0[i] == -1)
                x0[i] = 0;
            if (y0[i] == -1)
                y0[i] = 0;
            if (x1[i] == width)
                x1[i] = width - 1;
            if (y1[i] == height)
                y1[i] = height - 1;
        }
    }
}
#endif

#if defined(__SSE2__)
// A texture row's points filtered in two passes, as the filter above weighs each point's quad: first one row
// of the copy weighed across for every column, out[4 k .. 4 k + 3] = c + fx[k] (a - c) with a the pixel at
// column x0[k] and c the one at x1[k] (blue, green, red, alpha); then two such rows weighed down, bottom +
// fy (top - bottom), the alpha lane over 255. A row of the copy weighed once serves the two rows of points
// that read it.
inline void WeighRowSse2(unsigned char const* line, int const* x0, int const* x1, float const* fx,
                         std::size_t count, float* out)
{
    for (std::size_t k = 0; k < count; ++k)
    {
        __m128 const va = BgraLanes(line + static_cast<std::size_t>(x0[k]) * 4u);
        __m128 const vc = BgraLanes(line + static_cast<std::size_t>(x1[k]) * 4u);
        __m128 const wx = _mm_set1_ps(fx[k]);
        _mm_storeu_ps(out + 4 * k, _mm_add_ps(vc, _mm_mul_ps(wx, _mm_sub_ps(va, vc))));
    }
}

inline void WeighDownSse2(float const* top, float const* bottom, float fy, std::size_t count, float* out)
{
    __m128 const wy = _mm_set1_ps(fy);
    __m128 const scale = _mm_set_ps(255.0f, 1.0f, 1.0f, 1.0f);
    for (std::size_t k = 0; k < 4 * count; k += 4)
    {
        __m128 const t = _mm_loadu_ps(top + k);
        __m128 const b = _mm_loadu_ps(bottom + k);
        _mm_storeu_ps(out + k, _mm_div_ps(_mm_add_ps(b, _mm_mul_ps(wy, _mm_sub_ps(t, b))), scale));
    }
}

#if BM_HAVE_AVX2_FORMS
// The same two passes two columns to a register, each lane with the same operations in the same order (no
// fused multiply-add), so that they give the four-lane forms' floats bit for bit. Only where the processor
// has AVX2 (BM_CpuFeatures::HasAvx2).
void WeighRowAvx2(unsigned char const* line, int const* x0, int const* x1, float const* fx, std::size_t count,
                  float* out);
void WeighDownAvx2(float const* top, float const* bottom, float fy, std::size_t count, float* out);
#endif

inline void WeighRow(unsigned char const* line, int const* x0, int const* x1, float const* fx,
                     std::size_t count, float* out)
{
#if BM_HAVE_AVX2_FORMS
    if (BM_CpuFeatures::HasAvx2())
    {
        WeighRowAvx2(line, x0, x1, fx, count, out);
        return;
    }
#endif
    WeighRowSse2(line, x0, x1, fx, count, out);
}

inline void WeighDown(float const* top, float const* bottom, float fy, std::size_t count, float* out)
{
#if BM_HAVE_AVX2_FORMS
    if (BM_CpuFeatures::HasAvx2())
    {
        WeighDownAvx2(top, bottom, fy, count, out);
        return;
    }
#endif
    WeighDownSse2(top, bottom, fy, count, out);
}
#endif

inline void FilterBgra(unsigned char const* a, unsigned char const* c, unsigned char const* b,
                       unsigned char const* d, float fx, float fy, float* out)
{
#if defined(__SSE2__)
    FilterBgraSse2(a, c, b, d, fx, fy, out);
#else
    FilterBgraPlain(a, c, b, d, fx, fy, out);
#endif
}
} // namespace SR_BilinearKernels
