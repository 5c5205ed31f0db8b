#include "UT_ColorConversion.h"

#include "CM_Rgba.h"

#include <QImage>

#include <cmath>
#include <cstdint>

namespace
{

// Just under 256, so that a channel of 1.0 maps to 255 and not to 256.
constexpr float kChannelScale = 255.99609375f;

unsigned long Pack(unsigned long r, unsigned long g, unsigned long b)
{
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

unsigned long Red(unsigned long c)
{
    return c & 0xFF;
}
unsigned long Green(unsigned long c)
{
    return (c >> 8) & 0xFF;
}
unsigned long Blue(unsigned long c)
{
    return (c >> 16) & 0xFF;
}

// trunc(channel * scale) to its low 8 bits; values no integer can hold give 0.
unsigned long ScaleChannel(float channel)
{
    float const scaled = channel * kChannelScale;
    if (!(std::fabs(scaled) < 2.0e9f))
        return 0;
    return static_cast<unsigned long>(static_cast<long>(scaled)) & 0xFF;
}

// The hue of r, g, b in degrees from the channel equal to the largest, tested
// red, green, blue; d is the spread between largest and smallest.
float Hue(float r, float g, float b, float max, float d)
{
    float h;
    if (r >= max)
        h = (g - b) / d;
    else if (g >= max)
        h = 2.0f + (b - r) / d;
    else
        h = 4.0f + (r - g) / d;
    h *= 60.0f;
    if (h < 0.0f)
        h += 360.0f;
    return h;
}

} // namespace

void BlendColor(unsigned long const& base, CM_Rgba const& over, unsigned long& out)
{
    float const a = static_cast<float>(over.a);
    float const w = (255.0f - a) / 255.0f;
    float const f = a / 255.0f;
    auto blend = [w, f](unsigned long b, unsigned char o)
    {
        return static_cast<unsigned long>(static_cast<float>(b) * w) +
               static_cast<unsigned long>(static_cast<float>(o) * f);
    };
    out = Pack(blend(Red(base), over.r), blend(Green(base), over.g), blend(Blue(base), over.b));
}

void HSVtoRGB(HSV const& hsv, unsigned long& out)
{
    float const x = hsv.hue / 60.0f;
    // Negative, too large or not a number: black.
    if (!(hsv.hue >= 0.0f && x < 7.0f))
    {
        out = 0;
        return;
    }
    int const i = static_cast<int>(x);
    float const f = x - static_cast<float>(i);
    float const s = hsv.saturation;
    float const v = hsv.value;
    float const p = (1.0f - s) * v;
    float const q = (1.0f - s * f) * v;
    float const t = (1.0f - s * (1.0f - f)) * v;
    float r, g, b;
    switch (i)
    {
    case 0:
    case 6:
        r = v, g = t, b = p;
        break;
    case 1:
        r = q, g = v, b = p;
        break;
    case 2:
        r = p, g = v, b = t;
        break;
    case 3:
        r = p, g = q, b = v;
        break;
    case 4:
        r = t, g = p, b = v;
        break;
    case 5:
        r = v, g = p, b = q;
        break;
    default:
        out = 0;
        return;
    }
    out = Pack(ScaleChannel(r), ScaleChannel(g), ScaleChannel(b));
}

void RGBtoHSV(unsigned long packed, HSV& hsv)
{
    float const r = static_cast<float>(Red(packed)) / 255.0f;
    float const g = static_cast<float>(Green(packed)) / 255.0f;
    float const b = static_cast<float>(Blue(packed)) / 255.0f;
    float const max = std::fmax(r, std::fmax(g, b));
    float const min = std::fmin(r, std::fmin(g, b));
    hsv.value = max;
    hsv.saturation = max > 0.0f ? (max - min) / max : 0.0f;
    hsv.hue = hsv.saturation == 0.0f ? 0.0f : Hue(r, g, b, max, max - min);
}

void RGBtoHLS(unsigned long packed, HLS& hls)
{
    float const r = static_cast<float>(Red(packed)) / 255.0f;
    float const g = static_cast<float>(Green(packed)) / 255.0f;
    float const b = static_cast<float>(Blue(packed)) / 255.0f;
    float const max = std::fmax(r, std::fmax(g, b));
    float const min = std::fmin(r, std::fmin(g, b));
    hls.lightness = (max + min) * 0.5f;
    if (max == min)
    {
        hls.saturation = 0.0f;
        hls.hue = 0.0f;
        return;
    }
    float const d = max - min;
    hls.saturation = hls.lightness <= 0.5f ? d / (max + min) : d / (2.0f - (max + min));
    hls.hue = Hue(r, g, b, max, d);
}

void ExtractTwoGrayIntensity(unsigned long colour, unsigned long& first, unsigned long& second)
{
    HSV hsv;
    RGBtoHSV(colour, hsv);
    float const v = hsv.value;
    // Both are greys: the hue and saturation of the mid grey.
    HSV grey;
    RGBtoHSV(Pack(128, 128, 128), grey);
    HSV one = grey;
    HSV two = grey;
    if (v < 0.4f || v > 0.6f)
    {
        float const inverse = 1.0f - v;
        one.value = inverse;
        two.value = inverse >= 0.4f ? inverse - 0.4f : inverse + 0.4f;
    }
    else
    {
        one.value = 0.0f;
        two.value = 1.0f;
    }
    HSVtoRGB(one, first);
    HSVtoRGB(two, second);
}

void GUT_DarkenImage(QImage& image)
{
    if (image.isNull())
        return;
    QImage::Format const format = image.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32);
    int const width = image.width();
    for (int y = 0; y < image.height(); ++y)
    {
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = (line[x] & 0xFF000000u) | ((line[x] >> 1) & 0x007F7F7Fu);
    }
}
