#pragma once
// The pixel types of the pixel maps. Each type knows its depth, its pixel-format code and how one pixel of
// a row reads as, and is written from, an 8-bit RGBA colour, which is what every conversion between two
// different formats goes through (a map converted into its own format is copied byte for byte instead).
//
// Bytes are named in memory order. Types of 8 bits and more are structs laid over the row bytes; the
// types of 1, 2 and 4 bits are packed with the leftmost pixel in the most significant bits of its byte.

#include <cstdint>

// One colour as every conversion sees it: 8 bits per channel, not premultiplied.
struct BM_Color8
{
    unsigned char r = 0;
    unsigned char g = 0;
    unsigned char b = 0;
    unsigned char a = 255;

    bool operator==(BM_Color8 const& other) const = default;
};

// Pixel-format codes: the low byte is the depth in bits per pixel, the byte above tells formats of one depth
// apart. Never written to a file, so they may grow.
enum BM_PixelFormat : unsigned int
{
    eBM_Format1 = 0x0101,
    eBM_Format2 = 0x0102,
    eBM_Format4 = 0x0104,
    eBM_Format8 = 0x0108,
    eBM_FormatGray8 = 0x0208,
    eBM_FormatRLEGray8 = 0x0308,
    eBM_FormatBgra16 = 0x0110,
    eBM_FormatArgb16 = 0x0210,
    eBM_FormatRgb24 = 0x0118,
    eBM_FormatBgr24 = 0x0218,
    eBM_FormatReduced24 = 0x0318,
    eBM_FormatRgba32 = 0x0120,
    eBM_FormatBgra32 = 0x0220,
    eBM_FormatArgb32 = 0x0320,
    eBM_FormatGbar32 = 0x0420,
    eBM_FormatReduced32 = 0x0520,
    eBM_FormatRgba64 = 0x0140
};

inline constexpr unsigned int BM_DepthOfFormat(unsigned int format)
{
    return format & 0xFFu;
}

namespace BM_PixelDetail
{
// Rec. 601 luma in integer arithmetic, rounded: the grey of a colour.
inline unsigned char Grey(BM_Color8 const& c)
{
    return static_cast<unsigned char>((299u * c.r + 587u * c.g + 114u * c.b + 500u) / 1000u);
}
inline BM_Color8 FromGrey(unsigned char v)
{
    return BM_Color8{v, v, v, 255};
}
// 16-bit channels run from 0 to 32767, the range the software renderer fills them with.
inline std::uint16_t Widen15(unsigned char v)
{
    return static_cast<std::uint16_t>(v * 32767u / 255u);
}
inline unsigned char Narrow15(std::uint16_t v)
{
    if (v >= 32767u)
        return 255;
    return static_cast<unsigned char>((v * 255u + 16383u) / 32767u);
}
// A 5-bit channel widens as v x 8 and narrows by dropping the three low bits, so 8-bit values that came from
// 5 bits go back unchanged.
inline unsigned char Widen5(unsigned v)
{
    return static_cast<unsigned char>((v & 31u) * 8u);
}
inline unsigned Narrow5(unsigned char v)
{
    return v >> 3;
}
} // namespace BM_PixelDetail

// Three bytes red, green, blue.
struct BM_PixelRgb24
{
    unsigned char r, g, b;
    static constexpr unsigned int kFormat = eBM_FormatRgb24;
    static constexpr bool kHasAlpha = false;
    static BM_Color8 Read(unsigned char const* row, unsigned x)
    {
        unsigned char const* p = row + 3u * x;
        return BM_Color8{p[0], p[1], p[2], 255};
    }
    static void Write(unsigned char* row, unsigned x, BM_Color8 const& c)
    {
        unsigned char* p = row + 3u * x;
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
};

// Three bytes blue, green, red.
struct BM_PixelBgr24
{
    unsigned char b, g, r;
    static constexpr unsigned int kFormat = eBM_FormatBgr24;
    static constexpr bool kHasAlpha = false;
    static BM_Color8 Read(unsigned char const* row, unsigned x)
    {
        unsigned char const* p = row + 3u * x;
        return BM_Color8{p[2], p[1], p[0], 255};
    }
    static void Write(unsigned char* row, unsigned x, BM_Color8 const& c)
    {
        unsigned char* p = row + 3u * x;
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
    }
};

// Four bytes red, green, blue, alpha.
struct BM_PixelRgba32
{
    unsigned char r, g, b, a;
    static constexpr unsigned int kFormat = eBM_FormatRgba32;
    static constexpr bool kHasAlpha = true;
    static BM_Color8 Read(unsigned char const* row, unsigned x)
    {
        unsigned char const* p = row + 4u * x;
        return BM_Color8{p[0], p[1], p[2], p[3]};
    }
    static void Write(unsigned char* row, unsigned x, BM_Color8 const& c)
    {
        unsigned char* p = row + 4u * x;
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    }
};

// Four bytes blue, green, red, alpha.
struct BM_PixelBgra32
{
    unsigned char b, g, r, a;
    static constexpr unsigned int kFormat = eBM_FormatBgra32;
    static constexpr bool kHasAlpha = true;
    static BM_Color8 Read(unsigned char const* row, unsigned x)
    {
        unsigned char const* p = row + 4u * x;
        return BM_Color8{p[2], p[1], p[0], p[3]};
    }
    static void Write(unsigned char* row, unsigned x, BM_Color8 const& c)
    {
        unsigned char* p = row + 4u * x;
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
        p[3] = c.a;
    }
};

// Four bytes alpha, red, green, blue.
struct BM_PixelArgb32
{
    unsigned char a, r, g, b;
    static constexpr unsigned int kFormat = eBM_FormatArgb32;
    static constexpr bool kHasAlpha = true;
    static BM_Color8 Read(unsigned char const* row, unsigned x)
    {
        unsigned char const* p = row + 4u * x;
        return BM_Color8{p[1], p[2], p[3], p[0]};
    }
    static void Write(unsigned char* row, unsigned x, BM_Color8 const& c)
    {
        unsigned char* p = row + 4u * x;
        p[0] = c.a;
        p[1] = c.r;
        p[2] = c.g;
        p[3] = c.b;
    }
};

// Four bytes green, blue, alpha, red.
struct BM_PixelGbar32
{
    unsigned char g, b, a, r;
    static constexpr unsigned int kFormat = eBM_FormatGbar32;
    static constexpr bool kHasAlpha = true;
    static BM_Color8 Read(unsigned char const* row, unsigned x)
    {
        unsigned char const* p = row + 4u * x;
        return BM_Color8{p[3], p[0], p[1], p[2]};
    }
    static void Write(unsigned char* row, unsigned x, BM_Color8 const& c)
    {
        unsigned char* p = row + 4u * x;
        p[0] = c.g;
        p[1] = c.b;
        p[2] = c.a;
        p[3] = c.r;
    }
};

// Four 16-bit words (machine order) red, green, blue, alpha, each from 0 to 32767.
struct BM_PixelRgba64
{
    std::uint16_t r, g, b, a;
    static constexpr unsigned int kFormat = eBM_FormatRgba64;
    static constexpr bool kHasAlpha = true;
    static BM_Color8 Read(unsigned char const* row, unsigned x);
    static void Write(unsigned char* row, unsigned x, BM_Color8 const& c);
};

// One 16-bit word (machine order): red in bits 0-4, green 5-9, blue 10-14, alpha in bit 15.
struct BM_PixelBgra16
{
    std::uint16_t value;
    static constexpr unsigned int kFormat = eBM_FormatBgra16;
    static constexpr bool kHasAlpha = true;
    static BM_Color8 Read(unsigned char const* row, unsigned x);
    static void Write(unsigned char* row, unsigned x, BM_Color8 const& c);
};

// One 16-bit word (machine order): alpha in bit 0, red in bits 1-5, green 6-10, blue 11-15.
struct BM_PixelArgb16
{
    std::uint16_t value;
    static constexpr unsigned int kFormat = eBM_FormatArgb16;
    static constexpr bool kHasAlpha = true;
    static BM_Color8 Read(unsigned char const* row, unsigned x);
    static void Write(unsigned char* row, unsigned x, BM_Color8 const& c);
};

// One byte of grey.
struct BM_PixelGray8
{
    unsigned char value;
    static constexpr unsigned int kFormat = eBM_FormatGray8;
    static constexpr bool kHasAlpha = false;
    static BM_Color8 Read(unsigned char const* row, unsigned x) { return BM_PixelDetail::FromGrey(row[x]); }
    static void Write(unsigned char* row, unsigned x, BM_Color8 const& c)
    {
        row[x] = BM_PixelDetail::Grey(c);
    }
};

// One byte of any meaning (an alpha or a mask channel); converts like grey.
struct BM_Pixel8
{
    unsigned char value;
    static constexpr unsigned int kFormat = eBM_Format8;
    static constexpr bool kHasAlpha = false;
    static BM_Color8 Read(unsigned char const* row, unsigned x) { return BM_PixelDetail::FromGrey(row[x]); }
    static void Write(unsigned char* row, unsigned x, BM_Color8 const& c)
    {
        row[x] = BM_PixelDetail::Grey(c);
    }
};

// Packed pixels of 1, 2 or 4 bits: the leftmost pixel in the most significant bits. A value v of n bits
// shows as the grey v x 255 / (2^n - 1), so 1 is white in a one-bit map.
template <unsigned kBitsPerPixel, unsigned kFormatCode> struct BM_PixelPacked
{
    unsigned char value;
    static constexpr unsigned int kBits = kBitsPerPixel;
    static constexpr unsigned int kFormat = kFormatCode;
    static constexpr bool kHasAlpha = false;
    static constexpr unsigned kMax = (1u << kBitsPerPixel) - 1u;
    static constexpr unsigned kPerByte = 8u / kBitsPerPixel;

    static unsigned char Get(unsigned char const* row, unsigned x)
    {
        unsigned const shift = 8u - kBitsPerPixel * (x % kPerByte + 1u);
        return static_cast<unsigned char>((row[x / kPerByte] >> shift) & kMax);
    }
    static void Set(unsigned char* row, unsigned x, unsigned char v)
    {
        unsigned const shift = 8u - kBitsPerPixel * (x % kPerByte + 1u);
        unsigned char& byte = row[x / kPerByte];
        byte = static_cast<unsigned char>((byte & ~(kMax << shift)) | ((v & kMax) << shift));
    }
    static BM_Color8 Read(unsigned char const* row, unsigned x)
    {
        return BM_PixelDetail::FromGrey(static_cast<unsigned char>(Get(row, x) * 255u / kMax));
    }
    static void Write(unsigned char* row, unsigned x, BM_Color8 const& c)
    {
        // The nearest level.
        unsigned const grey = BM_PixelDetail::Grey(c);
        Set(row, x, static_cast<unsigned char>((grey * kMax + 127u) / 255u));
    }
};

struct BM_Pixel1 : BM_PixelPacked<1, eBM_Format1>
{
};
struct BM_Pixel2 : BM_PixelPacked<2, eBM_Format2>
{
};
struct BM_Pixel4 : BM_PixelPacked<4, eBM_Format4>
{
};

// The bits per pixel of every type, as its format code tells.
template <class P> struct BM_PixelBits
{
    static constexpr unsigned int value = BM_DepthOfFormat(P::kFormat);
};

static_assert(sizeof(BM_PixelRgb24) == 3 && sizeof(BM_PixelBgr24) == 3);
static_assert(sizeof(BM_PixelRgba32) == 4 && sizeof(BM_PixelBgra32) == 4 && sizeof(BM_PixelArgb32) == 4 &&
              sizeof(BM_PixelGbar32) == 4);
static_assert(sizeof(BM_PixelRgba64) == 8 && sizeof(BM_PixelBgra16) == 2 && sizeof(BM_PixelArgb16) == 2);
static_assert(sizeof(BM_PixelGray8) == 1 && sizeof(BM_Pixel8) == 1);
static_assert(BM_PixelBits<BM_PixelRgba64>::value == 8 * sizeof(BM_PixelRgba64) &&
              BM_PixelBits<BM_PixelRgb24>::value == 8 * sizeof(BM_PixelRgb24) &&
              BM_PixelBits<BM_Pixel4>::value == BM_Pixel4::kBits);
