#pragma once
// What the processor the program runs on can do beyond the x86-64 baseline, asked once. The eight-lane
// forms of the pixel loops (resizing, texture sampling) are compiled for AVX2 alone, without the fused
// multiply-add, so that they give the very same floats as their four-lane and plain forms; they run only
// where this says the processor has AVX2.

namespace BM_CpuFeatures
{
inline bool HasAvx2()
{
#if defined(__x86_64__) || defined(__i386__)
    static bool const has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}
} // namespace BM_CpuFeatures

// Marks a function compiled for AVX2 (and only that: no FMA, whose fused rounding would change results).
#if defined(__x86_64__) || defined(__i386__)
#define BM_TARGET_AVX2 __attribute__((target("avx2")))
#define BM_HAVE_AVX2_FORMS 1
#else
#define BM_TARGET_AVX2
#define BM_HAVE_AVX2_FORMS 0
#endif
