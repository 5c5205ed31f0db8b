#include "SR_Colour.h"

#if defined(__SSE2__) && BM_HAVE_AVX2_FORMS
#include <immintrin.h>

namespace SR_ColourKernels
{
BM_TARGET_AVX2 void PremultiplyToAvx2(SR_ColourNonPreMul const* in, int const* at, int n, SR_Colour* out)
{
    __m256 const keepColour = _mm256_castsi256_ps(_mm256_set_epi32(0, -1, -1, -1, 0, -1, -1, -1));
    __m256 const one = _mm256_set_ps(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    int i = 0;
    for (; i + 2 <= n; i += 2)
    {
        __m256 const c = _mm256_loadu_ps(reinterpret_cast<float const*>(in + i));
        __m256 const alpha = _mm256_permute_ps(c, _MM_SHUFFLE(3, 3, 3, 3));
        __m256 const premultiplied = _mm256_mul_ps(c, _mm256_or_ps(_mm256_and_ps(alpha, keepColour), one));
        _mm_storeu_ps(reinterpret_cast<float*>(out + at[i]), _mm256_castps256_ps128(premultiplied));
        _mm_storeu_ps(reinterpret_cast<float*>(out + at[i + 1]), _mm256_extractf128_ps(premultiplied, 1));
    }
    if (i < n)
        PremultiplyToSse2(in + i, at + i, n - i, out);
}
} // namespace SR_ColourKernels
#endif
