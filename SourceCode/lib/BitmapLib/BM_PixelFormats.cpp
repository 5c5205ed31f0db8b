#include "BM_PixelFormats.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// n words swapped as SwapRedAndBlue swaps each, four at a time where SSE2 is there (the same bit
// operations on four lanes).
inline void SwapRedAndBlueRow(unsigned char const* from, unsigned char* to, unsigned n)
{
    unsigned i = 0;
#if defined(__SSE2__)
    __m128i const middle = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
    __m128i const low = _mm_set1_epi32(0xFF);
    for (; i + 4 <= n; i += 4)
    {
        __m128i const v = _mm_loadu_si128(reinterpret_cast<__m128i const*>(from + 4u * i));
        __m128i const swapped =
            _mm_or_si128(_mm_and_si128(v, middle), _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 16), low),
                                                                _mm_slli_epi32(_mm_and_si128(v, low), 16)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4u * i), swapped);
    }
#endif
    for (; i < n; ++i)
    {
        std::uint32_t v;
        std::memcpy(&v, from + 4u * i, 4);
        v = SwapRedAndBlue(v);
        std::memcpy(to + 4u * i, &v, 4);
    }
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
    SwapRedAndBlueRow(row + 4u * x0, reinterpret_cast<unsigned char*>(out), n);
}

template <> void WriteRow<BM_PixelBgra32>(unsigned char* row, unsigned x0, unsigned n, BM_Color8 const* in)
{
    if constexpr (!kWordPixels)
    {
        for (unsigned i = 0; i < n; ++i)
            BM_PixelBgra32::Write(row, x0 + i, in[i]);
        return;
    }
    SwapRedAndBlueRow(reinterpret_cast<unsigned char const*>(in), row + 4u * x0, n);
}

} // namespace

void BM_SwapFirstAndThirdBytes(unsigned char const* from, unsigned char* to, unsigned n)
{
    std::size_t const bytes = std::size_t{3} * n;
    // Byte q of the row, as the place q % 3 in its pixel says: the first takes the third's, the third the
    // first's, the middle stays.
    std::size_t q = 0;
#if defined(__SSE2__)
    if (bytes >= 24)
    {
        // Sixteen bytes at a time from three reads, of the bytes themselves and of those two bytes after and
        // before them, each kept where the place of the byte it gives calls for it. A block starting at place
        // r has its lanes' places from r on; blocks go sixteen bytes, one place, further each.
        __m128i middles[3], firsts[3], thirds[3];
        for (int r = 0; r < 3; ++r)
        {
            alignas(16) unsigned char middle[16], first[16], third[16];
            for (int j = 0; j < 16; ++j)
            {
                int const place = (r + j) % 3;
                middle[j] = place == 1 ? 0xFF : 0;
                first[j] = place == 0 ? 0xFF : 0;
                third[j] = place == 2 ? 0xFF : 0;
            }
            middles[r] = _mm_load_si128(reinterpret_cast<__m128i const*>(middle));
            firsts[r] = _mm_load_si128(reinterpret_cast<__m128i const*>(first));
            thirds[r] = _mm_load_si128(reinterpret_cast<__m128i const*>(third));
        }
        // The first pixel on its own, so that every block may read the two bytes before it.
        to[0] = from[2];
        to[1] = from[1];
        to[2] = from[0];
        q = 3;
        int r = 0;
        for (; q + 18 <= bytes; q += 16, r = r == 2 ? 0 : r + 1)
        {
            __m128i const here = _mm_loadu_si128(reinterpret_cast<__m128i const*>(from + q));
            __m128i const after = _mm_loadu_si128(reinterpret_cast<__m128i const*>(from + q + 2));
            __m128i const before = _mm_loadu_si128(reinterpret_cast<__m128i const*>(from + q - 2));
            __m128i const swapped =
                _mm_or_si128(_mm_and_si128(here, middles[r]),
                             _mm_or_si128(_mm_and_si128(after, firsts[r]), _mm_and_si128(before, thirds[r])));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + q), swapped);
        }
    }
#endif
    for (; q < bytes; ++q)
    {
        std::size_t const place = q % 3;
        to[q] = place == 0 ? from[q + 2] : place == 2 ? from[q - 2] : from[q];
    }
}

namespace
{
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
