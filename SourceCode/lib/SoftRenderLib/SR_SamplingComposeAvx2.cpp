#include "SR_Sampling.h"

#if defined(__SSE2__) && BM_HAVE_AVX2_FORMS
#include <immintrin.h>

namespace SR_ComposeKernels
{
namespace
{
// SR_ColourBytes::ClampLaneValues of eight lanes: ClampValue<unsigned char> of each, as 32-bit values.
BM_TARGET_AVX2 inline __m256i ClampLaneValues8(__m256 x)
{
    __m256i const scaled = _mm256_cvttps_epi32(_mm256_mul_ps(x, _mm256_set1_ps(255.0f)));
    // Comparisons with NaN are false: NaN gives 0, as in ClampValue.
    __m256i const atLeastOne = _mm256_castps_si256(_mm256_cmp_ps(x, _mm256_set1_ps(1.0f), _CMP_GE_OS));
    __m256i const positive = _mm256_castps_si256(_mm256_cmp_ps(x, _mm256_setzero_ps(), _CMP_GT_OS));
    __m256i const inside = _mm256_andnot_si256(atLeastOne, _mm256_and_si256(scaled, positive));
    return _mm256_or_si256(inside, _mm256_and_si256(atLeastOne, _mm256_set1_epi32(255)));
}

// The colours of pixels k and k + 4 over 255, clamped: pixel k's four channels in the low half.
BM_TARGET_AVX2 inline __m256i CopyValues2(SR_SubPixel const* subs, int k)
{
    __m256 const lanes =
        _mm256_set_m128(SR_ColourBytes::Lanes(subs[k + 4].m_colour), SR_ColourBytes::Lanes(subs[k].m_colour));
    return ClampLaneValues8(_mm256_div_ps(lanes, _mm256_set1_ps(255.0f)));
}
} // namespace

BM_TARGET_AVX2 void SetWordBitsAvx2(unsigned char* pixels, int count, std::uint32_t keep, std::uint32_t put)
{
    __m256i const keepBits = _mm256_set1_epi32(static_cast<int>(keep));
    __m256i const putBits = _mm256_set1_epi32(static_cast<int>(put));
    int k = 0;
    for (; k + 8 <= count; k += 8)
    {
        __m256i const words = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(pixels + 4 * k));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + 4 * k),
                            _mm256_or_si256(_mm256_and_si256(words, keepBits), putBits));
    }
    SetWordBitsSse2(pixels + 4 * k, count - k, keep, put);
}

BM_TARGET_AVX2 int CopyOpaqueRunAvx2(SR_SubPixel const* subs, SR_TransparencySubPixel* const* heads,
                                     bool fullCopies, int count, unsigned char* pixels)
{
    constexpr std::uint32_t kOpaque = 0xFF000000u;
    int k = 0;
    for (; k + 8 <= count && AllCopied(subs + k, heads ? heads + k : nullptr, fullCopies, 8); k += 8)
    {
        // Pixels k and k + 4 share a register, so that the packs, which work within each half, leave the
        // eight words in order: pixels k .. k + 3 in the low half, k + 4 .. k + 7 in the high one. Every
        // value is 0 to 255: the saturating packs keep them as they are.
        __m256i const low = _mm256_packs_epi32(CopyValues2(subs + k, 0), CopyValues2(subs + k, 1));
        __m256i const high = _mm256_packs_epi32(CopyValues2(subs + k, 2), CopyValues2(subs + k, 3));
        __m256i const words =
            _mm256_or_si256(_mm256_packus_epi16(low, high), _mm256_set1_epi32(static_cast<int>(kOpaque)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + 4 * k), words);
    }
    return k +
           CopyOpaqueRunSse2(subs + k, heads ? heads + k : nullptr, fullCopies, count - k, pixels + 4 * k);
}
} // namespace SR_ComposeKernels
#endif
