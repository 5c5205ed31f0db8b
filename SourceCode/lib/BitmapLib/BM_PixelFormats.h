#pragma once
// Row access by pixel-format code, for the operations that take any bitmap (conversion, resizing, the image
// form of the cache files): one entry per uncompressed format.

#include "BM_Pixel.h"

struct BM_FormatOps
{
    unsigned int format;
    unsigned int bits;
    bool hasAlpha;
    // Pixels x0 .. x0 + n - 1 of a row as colours, and back.
    void (*readRow)(unsigned char const* row, unsigned x0, unsigned n, BM_Color8* out);
    void (*writeRow)(unsigned char* row, unsigned x0, unsigned n, BM_Color8 const* in);
};

// The entry of an uncompressed pixel format, or null.
BM_FormatOps const* BM_FindFormatOps(unsigned int format);

// n pixels of three bytes with their first and third bytes exchanged (red, green, blue to blue, green, red
// and back), from one row to another that does not overlap it.
void BM_SwapFirstAndThirdBytes(unsigned char const* from, unsigned char* to, unsigned n);
