#pragma once
// The renderer's colour value: four bytes in memory order red, green, blue, alpha, so that a packed 32-bit
// value holds red in the low byte and alpha in the high byte. Colours also travel as 0x00BBGGRR values (red
// in the low byte, the layout the conversion names call COLORREF); built from one, a colour is opaque and
// the value's high byte is ignored.
//
// The drawing model needs it for its colour transforms and the canvases use the same type, so it lives at
// the lowest library that draws.

#include "CM_Rgba.h"

#include <cstdint>

class QColor;

struct VS_RGBA
{
    VS_RGBA() = default;
    VS_RGBA(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha)
        : r(red), g(green), b(blue), a(alpha)
    {
    }
    // From 0x00BBGGRR: the three low bytes, alpha 255. VS_RGBA(0) is opaque black.
    explicit VS_RGBA(unsigned long colorRef)
        : r(static_cast<unsigned char>(colorRef & 0xFF)),
          g(static_cast<unsigned char>((colorRef >> 8) & 0xFF)),
          b(static_cast<unsigned char>((colorRef >> 16) & 0xFF)), a(255)
    {
    }
    // The palettes' colour value has the same four bytes.
    VS_RGBA(CM_Rgba const& colour) : r(colour.r), g(colour.g), b(colour.b), a(colour.a) {}

    bool operator==(VS_RGBA const& other) const = default;

    // Red in the low byte, alpha in the high byte.
    std::uint32_t GetPacked() const
    {
        return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 |
               static_cast<std::uint32_t>(b) << 16 | static_cast<std::uint32_t>(a) << 24;
    }
    // 0x00BBGGRR, alpha dropped.
    unsigned long GetColorRef() const
    {
        return static_cast<unsigned long>(r) | static_cast<unsigned long>(g) << 8 |
               static_cast<unsigned long>(b) << 16;
    }

    // From a Qt 0xAARRGGBB value to 0x00BBGGRR: red and blue exchanged, alpha dropped.
    static unsigned long QRgbToCOLORREF(unsigned const& rgb);
    static unsigned long QColorToCOLORREF(QColor const& colour);
    // Alpha 255.
    static QColor COLORREFToQColor(unsigned long colorRef);
    // The colour's own alpha is ignored: alpha 255.
    static VS_RGBA QColorToVS_RGBA(QColor const& colour);

    unsigned char r = 0;
    unsigned char g = 0;
    unsigned char b = 0;
    unsigned char a = 0;
};

static_assert(sizeof(VS_RGBA) == 4, "a renderer colour is exactly four bytes");
