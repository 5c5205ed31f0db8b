#pragma once
// The base of the colour transforms that draw things in colours numbering them, for passes whose pixels are
// read back rather than shown (picking, the bitmap tracer's colour list). Number n is drawn as red n & 0xFF,
// green the next byte, blue the third, alpha 255; 0 is the background. The codes must reach the canvas
// exactly: the factors and offsets never apply, and textures are drawn as flat colours.

#include "GR_GraphicOpsColorTransform.h"

#include <cstddef>

class GR_CodingColorTransform : public GR_GraphicOpsColorTransform
{
public:
    // Codes have 24 bits; a larger number draws as the background, since a code that wrapped round would read
    // back as another number.
    static constexpr std::size_t kMaxNumber = 0xFFFFFF;

    static VS_RGBA ColorOfNumber(std::size_t number);
    // The number of a colour's low 24 bits; alpha does not count.
    static std::size_t NumberOfColor(VS_RGBA const& colour);

    bool IsNormalColorTransform() const override { return false; }
    bool IsIdentityColorTransform() const override { return false; }
    bool ShadeTextures() const override { return false; }
    bool DrawTextures() const override { return false; }
};
