#pragma once
// One colour marker of a colour's style: its position along a gradient (0 to 1), its colour and the marker
// id that the colour's running counter gave it. A solid colour is a style with markers of one colour.

#include "CM_Rgba.h"

struct CM_GradientData
{
    CM_GradientData() = default;
    CM_GradientData(double const& position, CM_Rgba const& rgba) : m_pos(position), m_rgba(rgba) {}

    bool operator==(CM_GradientData const& other) const = default;

    double m_pos = 0.0;
    CM_Rgba m_rgba{0, 0, 0, 255};
    int m_id = 0;
};

// The colour packed into 32 bits with red in the lowest byte (0xAABBGGRR), as the renderers take it.
inline unsigned long CM_PackRgba(CM_Rgba const& c)
{
    return static_cast<unsigned long>(c.r) | (static_cast<unsigned long>(c.g) << 8) |
           (static_cast<unsigned long>(c.b) << 16) | (static_cast<unsigned long>(c.a) << 24);
}

inline CM_Rgba CM_UnpackRgba(unsigned long packed)
{
    return CM_Rgba(
        static_cast<unsigned char>(packed & 0xFF), static_cast<unsigned char>((packed >> 8) & 0xFF),
        static_cast<unsigned char>((packed >> 16) & 0xFF), static_cast<unsigned char>((packed >> 24) & 0xFF));
}
