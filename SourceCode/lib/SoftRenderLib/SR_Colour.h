#pragma once
// The two colour forms of the software rasteriser, both four floats in the order blue, green, red, alpha:
// SR_ColourNonPreMul holds straight channels (0 to 255) and SR_Colour premultiplied ones; alpha runs from 0
// to 1 in both. Also the pixel writers that turn a premultiplied colour into 8-bit or 16-bit channels.

#include "VS_RGBA.h"

#include <cmath>

struct SR_ColourNonPreMul
{
    float b = 0.0f;
    float g = 0.0f;
    float r = 0.0f;
    float a = 0.0f;

    SR_ColourNonPreMul() = default;
    SR_ColourNonPreMul(float blue, float green, float red, float alpha) : b(blue), g(green), r(red), a(alpha)
    {
    }
    explicit SR_ColourNonPreMul(VS_RGBA const& c)
        : b(static_cast<float>(c.b)), g(static_cast<float>(c.g)), r(static_cast<float>(c.r)),
          a(static_cast<float>(c.a) / 255.0f)
    {
    }
    bool operator==(SR_ColourNonPreMul const&) const = default;
};

// The largest channel value of an 8-bit (255) or a 16-bit (32767) target channel.
template <class T> struct SR_ChannelMax;
template <> struct SR_ChannelMax<unsigned char>
{
    static constexpr int value = 255;
};
template <> struct SR_ChannelMax<short>
{
    static constexpr int value = 32767;
};

// x of 0 to 1 as a channel value: 1 and above the maximum, above 0 the scaled value truncated, anything else
// (NaN included) 0.
template <class T> inline T ClampValue(float x)
{
    constexpr int kMax = SR_ChannelMax<T>::value;
    if (x >= 1.0f)
        return static_cast<T>(kMax);
    if (x > 0.0f)
        return static_cast<T>(static_cast<int>(x * static_cast<float>(kMax)));
    return static_cast<T>(0);
}

struct SR_Colour
{
    float b = 0.0f;
    float g = 0.0f;
    float r = 0.0f;
    float a = 0.0f;

    SR_Colour() = default;
    SR_Colour(float blue, float green, float red, float alpha) : b(blue), g(green), r(red), a(alpha) {}
    explicit SR_Colour(SR_ColourNonPreMul const& c) : b(c.b * c.a), g(c.g * c.a), r(c.r * c.a), a(c.a) {}
    explicit SR_Colour(VS_RGBA const& c) : a(static_cast<float>(c.a) / 255.0f)
    {
        b = static_cast<float>(c.b) * a;
        g = static_cast<float>(c.g) * a;
        r = static_cast<float>(c.r) * a;
    }
    bool operator==(SR_Colour const&) const = default;

    // Writes the colour over a pixel whose channels are at the given indexes: Copy replaces, Compose lays the
    // colour over what the pixel holds. The four-index forms also write alpha (see the .cpp).
    template <class T> void Copy(T* pixel, int red, int green, int blue) const
    {
        pixel[red] = ClampValue<T>(r / 255.0f);
        pixel[green] = ClampValue<T>(g / 255.0f);
        pixel[blue] = ClampValue<T>(b / 255.0f);
    }
    template <class T> void Copy(T* pixel, int red, int green, int blue, int alpha) const
    {
        constexpr int kMax = SR_ChannelMax<T>::value;
        if (a <= 0.0f)
        {
            pixel[alpha] = 0;
            return;
        }
        if (a >= 1.0f)
        {
            Copy(pixel, red, green, blue);
            pixel[alpha] = static_cast<T>(kMax);
            return;
        }
        pixel[alpha] = ClampValue<T>(a);
        pixel[red] = ClampValue<T>(r / a / 255.0f);
        pixel[green] = ClampValue<T>(g / a / 255.0f);
        pixel[blue] = ClampValue<T>(b / a / 255.0f);
    }
    template <class T> void Compose(T* pixel, int red, int green, int blue) const
    {
        if (a <= 0.0f)
            return;
        if (a >= 1.0f)
        {
            Copy(pixel, red, green, blue);
            return;
        }
        // The present value is rescaled to 0 to 255 so that the colour's channels add on the same scale.
        constexpr float kScale = 255.0f / static_cast<float>(SR_ChannelMax<T>::value);
        float const keep = 1.0f - a;
        pixel[red] = ClampValue<T>((static_cast<float>(pixel[red]) * kScale * keep + r) / 255.0f);
        pixel[green] = ClampValue<T>((static_cast<float>(pixel[green]) * kScale * keep + g) / 255.0f);
        pixel[blue] = ClampValue<T>((static_cast<float>(pixel[blue]) * kScale * keep + b) / 255.0f);
    }
    template <class T> void Compose(T* pixel, int red, int green, int blue, int alpha) const
    {
        Compose(pixel, red, green, blue);
        pixel[alpha] = static_cast<T>(SR_ChannelMax<T>::value);
    }
};

// Each component a + (b - a) x t.
void Mix(SR_ColourNonPreMul const& a, SR_ColourNonPreMul const& b, float t, SR_ColourNonPreMul& out);
// The straight mix, premultiplied by its own alpha.
void Mix(SR_ColourNonPreMul const& a, SR_ColourNonPreMul const& b, float t, SR_Colour& out);
// The straight mix of the channels with alpha 1 (for stops that are all opaque).
void MixNoAlpha(SR_ColourNonPreMul const& a, SR_ColourNonPreMul const& b, float t, SR_Colour& out);
