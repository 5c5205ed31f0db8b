#include "BM_Pixel.h"

#include <cstring>

namespace
{

std::uint16_t Word(unsigned char const* p)
{
    std::uint16_t w;
    std::memcpy(&w, p, sizeof(w));
    return w;
}

void PutWord(unsigned char* p, std::uint16_t w)
{
    std::memcpy(p, &w, sizeof(w));
}

} // namespace

BM_Color8 BM_PixelRgba64::Read(unsigned char const* row, unsigned x)
{
    unsigned char const* p = row + 8u * x;
    using BM_PixelDetail::Narrow15;
    return BM_Color8{Narrow15(Word(p)), Narrow15(Word(p + 2)), Narrow15(Word(p + 4)), Narrow15(Word(p + 6))};
}

void BM_PixelRgba64::Write(unsigned char* row, unsigned x, BM_Color8 const& c)
{
    unsigned char* p = row + 8u * x;
    using BM_PixelDetail::Widen15;
    PutWord(p, Widen15(c.r));
    PutWord(p + 2, Widen15(c.g));
    PutWord(p + 4, Widen15(c.b));
    PutWord(p + 6, Widen15(c.a));
}

BM_Color8 BM_PixelBgra16::Read(unsigned char const* row, unsigned x)
{
    std::uint16_t const w = Word(row + 2u * x);
    using BM_PixelDetail::Widen5;
    return BM_Color8{Widen5(w), Widen5(w >> 5), Widen5(w >> 10),
                     static_cast<unsigned char>((w & 0x8000u) ? 255 : 0)};
}

void BM_PixelBgra16::Write(unsigned char* row, unsigned x, BM_Color8 const& c)
{
    using BM_PixelDetail::Narrow5;
    unsigned const w =
        Narrow5(c.r) | (Narrow5(c.g) << 5) | (Narrow5(c.b) << 10) | (c.a >= 128 ? 0x8000u : 0u);
    PutWord(row + 2u * x, static_cast<std::uint16_t>(w));
}

BM_Color8 BM_PixelArgb16::Read(unsigned char const* row, unsigned x)
{
    std::uint16_t const w = Word(row + 2u * x);
    using BM_PixelDetail::Widen5;
    return BM_Color8{Widen5(w >> 1), Widen5(w >> 6), Widen5(w >> 11),
                     static_cast<unsigned char>((w & 1u) ? 255 : 0)};
}

void BM_PixelArgb16::Write(unsigned char* row, unsigned x, BM_Color8 const& c)
{
    using BM_PixelDetail::Narrow5;
    unsigned const w =
        (c.a >= 128 ? 1u : 0u) | (Narrow5(c.r) << 1) | (Narrow5(c.g) << 6) | (Narrow5(c.b) << 11);
    PutWord(row + 2u * x, static_cast<std::uint16_t>(w));
}
