#include "SR_BilinearKernels.h"

#if defined(__SSE2__) && BM_HAVE_AVX2_FORMS
#include <immintrin.h>

namespace SR_BilinearKernels
{
namespace
{
// The bytes of two pixels, blue, green, red, alpha each, as eight floats: the first pixel's in the low half.
BM_TARGET_AVX2 inline __m256 BgraLanes2(unsigned char const* first, unsigned char const* second)
{
    int low;
    int high;
    std::memcpy(&low, first, sizeof low);
    std::memcpy(&high, second, sizeof high);
    __m128i const bytes = _mm_insert_epi32(_mm_cvtsi32_si128(low), high, 1);
    return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes));
}
} // namespace

BM_TARGET_AVX2 void WeighRowAvx2(unsigned char const* line, int const* x0, int const* x1, float const* fx,
                                 std::size_t count, float* out)
{
    std::size_t k = 0;
    for (; k + 2 <= count; k += 2)
    {
        __m256 const va = BgraLanes2(line + static_cast<std::size_t>(x0[k]) * 4u,
                                     line + static_cast<std::size_t>(x0[k + 1]) * 4u);
        __m256 const vc = BgraLanes2(line + static_cast<std::size_t>(x1[k]) * 4u,
                                     line + static_cast<std::size_t>(x1[k + 1]) * 4u);
        __m256 const wx = _mm256_set_m128(_mm_set1_ps(fx[k + 1]), _mm_set1_ps(fx[k]));
        _mm256_storeu_ps(out + 4 * k, _mm256_add_ps(vc, _mm256_mul_ps(wx, _mm256_sub_ps(va, vc))));
    }
    if (k < count)
        WeighRowSse2(line, x0 + k, x1 + k, fx + k, count - k, out + 4 * k);
}

BM_TARGET_AVX2 void WeighDownAvx2(float const* top, float const* bottom, float fy, std::size_t count,
                                  float* out)
{
    __m256 const wy = _mm256_set1_ps(fy);
    __m256 const scale = _mm256_set_ps(255.0f, 1.0f, 1.0f, 1.0f, 255.0f, 1.0f, 1.0f, 1.0f);
    std::size_t k = 0;
    for (; k + 8 <= 4 * count; k += 8)
    {
        __m256 const t = _mm256_loadu_ps(top + k);
        __m256 const b = _mm256_loadu_ps(bottom + k);
        _mm256_storeu_ps(out + k,
                         _mm256_div_ps(_mm256_add_ps(b, _mm256_mul_ps(wy, _mm256_sub_ps(t, b))), scale));
    }
    if (k < 4 * count)
        WeighDownSse2(top + k, bottom + k, fy, count - k / 4, out + k);
}
} // namespace SR_BilinearKernels
#endif
