#include "GR_CodingColorTransform.h"

VS_RGBA GR_CodingColorTransform::ColorOfNumber(std::size_t number)
{
    if (number > kMaxNumber)
        number = 0;
    return VS_RGBA(static_cast<unsigned char>(number & 0xFF),
                   static_cast<unsigned char>((number >> 8) & 0xFF),
                   static_cast<unsigned char>((number >> 16) & 0xFF), 255);
}

std::size_t GR_CodingColorTransform::NumberOfColor(VS_RGBA const& colour)
{
    return static_cast<std::size_t>(colour.r) | static_cast<std::size_t>(colour.g) << 8 |
           static_cast<std::size_t>(colour.b) << 16;
}
