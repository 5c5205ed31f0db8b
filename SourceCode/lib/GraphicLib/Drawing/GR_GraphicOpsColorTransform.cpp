#include "GR_GraphicOpsColorTransform.h"

#include "UT_ColorConversion.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
// A float channel value into a byte: clamped to 0..255 and truncated; not a number keeps the fallback.
unsigned char ToChannel(float value, unsigned char fallback)
{
    if (std::isnan(value))
        return fallback;
    return static_cast<unsigned char>(std::clamp(value, 0.0f, 255.0f));
}

// The same, rounded to the nearest value: blends of two colours should give a colour back exactly when one of
// them has all the weight, whatever the rounding of the weights.
unsigned char RoundToChannel(float value, unsigned char fallback)
{
    if (std::isnan(value))
        return fallback;
    return static_cast<unsigned char>(std::clamp(value + 0.5f, 0.0f, 255.0f));
}

unsigned char ScaleAlpha(unsigned char alpha, float factor)
{
    return ToChannel(static_cast<float>(alpha) * factor, alpha);
}

// saturation x (1 - wash) and value + wash, the value held at most at valueLimit; alpha is the caller's.
VS_RGBA Wash(VS_RGBA const& colour, float wash, float valueLimit)
{
    HSV hsv;
    RGBtoHSV(colour.GetColorRef(), hsv);
    hsv.saturation = std::clamp(hsv.saturation * (1.0f - wash), 0.0f, 1.0f);
    hsv.value = std::clamp(hsv.value + wash, 0.0f, valueLimit);
    // A wash that is not a number leaves the colour as it is rather than turning it black.
    if (std::isnan(hsv.saturation) || std::isnan(hsv.value))
        return colour;
    unsigned long packed = 0;
    HSVtoRGB(hsv, packed);
    VS_RGBA result(packed);
    result.a = colour.a;
    return result;
}
} // namespace

GR_GraphicOpsColorTransform::~GR_GraphicOpsColorTransform() = default;

bool GR_GraphicOpsColorTransform::IsIdentityColorTransform() const
{
    if (!IsNormalColorTransform())
        return false;
    for (int i = 0; i < 4; ++i)
    {
        // Written as negations so that a factor or offset that is not a number counts as a change.
        if (!(m_factors[i] == 1.0f) || !(m_offsets[i] == 0.0f))
            return false;
    }
    return true;
}

VS_RGBA GR_GraphicOpsColorTransform::ApplyLinear(VS_RGBA const& colour) const
{
    unsigned char const in[4] = {colour.r, colour.g, colour.b, colour.a};
    unsigned char out[4];
    for (int i = 0; i < 4; ++i)
        out[i] = ToChannel(static_cast<float>(in[i]) * m_factors[i] + m_offsets[i], in[i]);
    return VS_RGBA(out[0], out[1], out[2], out[3]);
}

void GR_GraphicOpsColorTransform::ResetLinear()
{
    std::fill(std::begin(m_factors), std::end(m_factors), 1.0f);
    std::fill(std::begin(m_offsets), std::end(m_offsets), 0.0f);
}

VS_RGBA GR_GraphicOpsColorTransform::ApplyColorTransform(VS_RGBA const& colour) const
{
    return ApplyLinear(TransformKind(colour));
}

VS_RGBA GR_GraphicOpsColorTransform::ApplyColorTransform(VS_RGBA const& colour, CM_ColorId_t const&) const
{
    return ApplyColorTransform(colour);
}

void GR_GraphicOpsColorTransform::ApplyColorTransform(VS_RGBA const* first, VS_RGBA const* last,
                                                      VS_RGBA* out) const
{
    for (; first != last; ++first, ++out)
        *out = ApplyColorTransform(*first);
}

VS_RGBA GR_GraphicOpsHiliteColorTransform::TransformKind(VS_RGBA const& colour) const
{
    float const keep = m_ratio;
    float const take = 1.0f - m_ratio;
    auto blend = [&](unsigned char c, unsigned char t)
    { return RoundToChannel(static_cast<float>(c) * keep + static_cast<float>(t) * take, c); };
    return VS_RGBA(blend(colour.r, m_tint.r), blend(colour.g, m_tint.g), blend(colour.b, m_tint.b), colour.a);
}

VS_RGBA GR_GraphicOpsWashColorTransform::TransformKind(VS_RGBA const& colour) const
{
    return Wash(colour, m_wash, m_valueLimit);
}

// A colour-washed tint stays a little below full value, so that the tint still shows on white paper.
constexpr float kColorWashValueLimit = 0.9f;

GR_GraphicOpsColorWashColorTransform::GR_GraphicOpsColorWashColorTransform(float wash, unsigned long colour,
                                                                           float alphaWash)
    : m_wash(wash), m_alphaWash(alphaWash), m_washed(Wash(VS_RGBA(colour), wash, kColorWashValueLimit))
{
}

VS_RGBA GR_GraphicOpsColorWashColorTransform::TransformKind(VS_RGBA const& colour) const
{
    VS_RGBA result = m_washed;
    result.a = ScaleAlpha(colour.a, m_alphaWash);
    return result;
}

VS_RGBA GR_GraphicOpsAplhaWashColorTransform::TransformKind(VS_RGBA const& colour) const
{
    VS_RGBA result = colour;
    result.a = ScaleAlpha(colour.a, m_alphaWash);
    return result;
}
