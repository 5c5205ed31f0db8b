#pragma once
// The palettes' colour value: four bytes in the order red, green, blue, alpha.

struct CM_Rgba
{
    CM_Rgba() = default;
    CM_Rgba(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha)
        : r(red), g(green), b(blue), a(alpha)
    {
    }

    bool operator==(CM_Rgba const& other) const = default;

    unsigned char r = 0;
    unsigned char g = 0;
    unsigned char b = 0;
    unsigned char a = 0;
};

static_assert(sizeof(CM_Rgba) == 4, "a colour value is exactly four bytes");
