#include "CM_TintFunc.h"

#include "CM_GradientData.h"
#include "UT_ColorConversion.h"

#include <algorithm>
#include <cmath>

namespace
{

// A float truncated toward zero; values no int can hold are pinned to a far bound first (they all end up
// clamped), and a value that is not a number counts as 0.
long Truncate(float value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<long>(std::clamp(value, -1.0e9f, 1.0e9f));
}

unsigned char ClampByte(long long value)
{
    return static_cast<unsigned char>(std::clamp<long long>(value, 0, 255));
}

unsigned char Offset(unsigned char channel, int amount, float factor)
{
    return ClampByte(Truncate(static_cast<float>(channel) + static_cast<float>(amount) * factor));
}

float ClampUnit(float value)
{
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

} // namespace

CM_TintBlendFunc::CM_TintBlendFunc(CM_Rgba const& tint, int percent, bool final)
    : m_tint(tint), m_percent(percent), m_final(final)
{
}

CM_Rgba CM_TintBlendFunc::operator()(CM_Rgba const& value) const
{
    long long const percent = m_percent;
    // The sum is truncated once, not each term: a colour blended toward itself keeps its value, and two
    // opaque alphas stay opaque.
    auto const blend = [percent](unsigned char tint, unsigned char channel)
    { return ClampByte((tint * percent + channel * (100 - percent)) / 100); };
    return CM_Rgba(blend(m_tint.r, value.r), blend(m_tint.g, value.g), blend(m_tint.b, value.b),
                   blend(m_tint.a, value.a));
}

CM_TintOffsetFunc::CM_TintOffsetFunc(CM_TintOffsetParam param, bool final) : m_param(param), m_final(final) {}

CM_Rgba CM_TintOffsetFunc::operator()(CM_Rgba const& value) const
{
    float const factor = m_param.blending;
    unsigned char const alpha = Offset(value.a, m_param.alpha, factor);
    if (m_param.mode != CM_TintOffsetParam::eHsv)
        return CM_Rgba(Offset(value.r, m_param.rgb.red, factor), Offset(value.g, m_param.rgb.green, factor),
                       Offset(value.b, m_param.rgb.blue, factor), alpha);

    HSV hsv{};
    RGBtoHSV(CM_PackRgba(value), hsv);
    // Hue wraps round the colour circle.
    long hue = Truncate(m_param.hsv.hue * factor + hsv.hue) % 361;
    if (hue < 0)
        hue += 360;
    hsv.hue = static_cast<float>(hue);
    hsv.saturation = ClampUnit(hsv.saturation + m_param.hsv.saturation * factor);
    hsv.value = ClampUnit(hsv.value + m_param.hsv.value * factor);
    unsigned long packed = 0;
    HSVtoRGB(hsv, packed);
    CM_Rgba result = CM_UnpackRgba(packed);
    result.a = alpha;
    return result;
}
