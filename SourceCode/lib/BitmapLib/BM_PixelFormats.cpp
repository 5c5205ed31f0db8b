#include "BM_PixelFormats.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace
{

template <class P> void ReadRow(unsigned char const* row, unsigned x0, unsigned n, BM_Color8* out)
{
    for (unsigned i = 0; i < n; ++i)
        out[i] = P::Read(row, x0 + i);
}

template <class P> void WriteRow(unsigned char* row, unsigned x0, unsigned n, BM_Color8 const* in)
{
    for (unsigned i = 0; i < n; ++i)
        P::Write(row, x0 + i, in[i]);
}

// The commonest rows of pictures and of their reduced copies, a whole pixel in one 32-bit word (on a
// little-endian host, where a colour's bytes read as one word keep their order): the very bytes the pixel
// forms above give, with no store a byte.
constexpr bool kWordPixels = std::endian::native == std::endian::little && sizeof(BM_Color8) == 4;

// Bytes 0 and 2 of a word exchanged: red, green, blue, alpha to blue, green, red, alpha and back.
inline std::uint32_t SwapRedAndBlue(std::uint32_t v)
{
    return (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
}

template <> void ReadRow<BM_PixelRgb24>(unsigned char const* row, unsigned x0, unsigned n, BM_Color8* out)
{
    if constexpr (!kWordPixels)
    {
        for (unsigned i = 0; i < n; ++i)
            out[i] = BM_PixelRgb24::Read(row, x0 + i);
        return;
    }
    if (n == 0)
        return;
    unsigned char const* p = row + 3u * x0;
    // Four bytes from each pixel, the fourth (the next pixel's red) replaced by an opaque alpha; the last
    // pixel has no byte after it in the row and goes on its own.
    for (unsigned i = 0; i + 1 < n; ++i, p += 3)
    {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        v |= 0xFF000000u;
        out[i] = std::bit_cast<BM_Color8>(v);
    }
    out[n - 1] = BM_Color8{p[0], p[1], p[2], 255};
}

template <> void ReadRow<BM_PixelBgra32>(unsigned char const* row, unsigned x0, unsigned n, BM_Color8* out)
{
    if constexpr (!kWordPixels)
    {
        for (unsigned i = 0; i < n; ++i)
            out[i] = BM_PixelBgra32::Read(row, x0 + i);
        return;
    }
    unsigned char const* p = row + 4u * x0;
    for (unsigned i = 0; i < n; ++i, p += 4)
    {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        v = SwapRedAndBlue(v);
        out[i] = std::bit_cast<BM_Color8>(v);
    }
}

template <> void WriteRow<BM_PixelBgra32>(unsigned char* row, unsigned x0, unsigned n, BM_Color8 const* in)
{
    if constexpr (!kWordPixels)
    {
        for (unsigned i = 0; i < n; ++i)
            BM_PixelBgra32::Write(row, x0 + i, in[i]);
        return;
    }
    unsigned char* p = row + 4u * x0;
    for (unsigned i = 0; i < n; ++i, p += 4)
    {
        std::uint32_t const v = SwapRedAndBlue(std::bit_cast<std::uint32_t>(in[i]));
        std::memcpy(p, &v, 4);
    }
}

template <class P> constexpr BM_FormatOps Ops()
{
    return BM_FormatOps{P::kFormat, BM_PixelBits<P>::value, P::kHasAlpha, &ReadRow<P>, &WriteRow<P>};
}

constexpr BM_FormatOps kFormats[] = {
    Ops<BM_PixelRgb24>(),  Ops<BM_PixelBgr24>(),  Ops<BM_PixelRgba32>(), Ops<BM_PixelBgra32>(),
    Ops<BM_PixelArgb32>(), Ops<BM_PixelGbar32>(), Ops<BM_PixelRgba64>(), Ops<BM_PixelBgra16>(),
    Ops<BM_PixelArgb16>(), Ops<BM_PixelGray8>(),  Ops<BM_Pixel8>(),      Ops<BM_Pixel1>(),
    Ops<BM_Pixel2>(),      Ops<BM_Pixel4>(),
};

} // namespace

BM_FormatOps const* BM_FindFormatOps(unsigned int format)
{
    for (BM_FormatOps const& ops : kFormats)
        if (ops.format == format)
            return &ops;
    return nullptr;
}
