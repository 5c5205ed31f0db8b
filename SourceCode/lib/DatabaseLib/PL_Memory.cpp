#include "PL_Memory.h"

#include <malloc.h>

void PL_SetMemoryPolicy()
{
#if defined(__GLIBC__)
    // Advice only: a C library that refuses a setting keeps its own.
    (void)mallopt(M_MMAP_THRESHOLD, 32 << 20);
    (void)mallopt(M_TOP_PAD, 64 << 20);
    (void)mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
}
