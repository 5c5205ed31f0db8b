#pragma once
// A bitmap whose rows lie one after the other, each GetStride() bytes long and padded to a multiple of 4
// bytes: the base of every pixel map.

#include "BM_Bitmap.h"

class BM_UncompressedBitmap : public BM_Bitmap
{
public:
    // The address of pixel (x, y) in the pixel buffer: start + y x stride + x x depth / 8 (for depths below
    // 8 the byte that holds the pixel). Reloads the buffer when it went out; the caller holds a reference
    // while it uses the address. Null outside the bitmap or without pixel bytes.
    unsigned char* GetPixelAddressAt(unsigned int x, unsigned int y);
    unsigned char const* GetPixelAddressAt(unsigned int x, unsigned int y) const;

    // The start of row y, or null as above.
    unsigned char* GetRowAddress(unsigned int y);
    unsigned char const* GetRowAddress(unsigned int y) const;

    // Reallocates as width x height zero pixels of the same format (see BM_PixelMap::Reconstruct).
    virtual void Reconstruct(unsigned int width, unsigned int height) = 0;

    // Row bytes for a width at a depth: width x depth bits rounded up to whole 32-bit words.
    static unsigned long long StrideFor(unsigned int width, unsigned int depth);

protected:
    explicit BM_UncompressedBitmap(unsigned int pixelFormat) : BM_Bitmap(pixelFormat) {}
};
