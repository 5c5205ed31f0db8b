#pragma once
// The two colour forms of the software rasteriser, both four floats in the order blue, green, red, alpha:
// SR_ColourNonPreMul holds straight channels (0 to 255) and SR_Colour premultiplied ones; alpha runs from 0
// to 1 in both. Also the pixel writers that turn a premultiplied colour into 8-bit or 16-bit channels.

#include "BM_CpuFeatures.h"
#include "VS_RGBA.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The 8-bit writers of every composed pixel: SR_Colour's Copy and Compose of three channels, the colour's
// blue, green and red in three lanes at once where SSE2 is there (always on x86-64). Each lane divides,
// multiplies and adds as the plain form does for its channel, in the same order and without a fused
// multiply-add, and clamps as ClampValue does, so both give the same bytes.
namespace SR_ColourBytes
{
#if defined(__SSE2__)
// ClampValue<unsigned char> of each lane, as four 32-bit values of 0 to 255.
[[gnu::always_inline]] inline __m128i ClampLaneValues(__m128 x)
{
    __m128i const scaled = _mm_cvttps_epi32(_mm_mul_ps(x, _mm_set1_ps(255.0f)));
    // Comparisons with NaN are false: NaN gives 0, as in ClampValue.
    __m128i const atLeastOne = _mm_castps_si128(_mm_cmpge_ps(x, _mm_set1_ps(1.0f)));
    __m128i const positive = _mm_castps_si128(_mm_cmpgt_ps(x, _mm_setzero_ps()));
    __m128i const inside = _mm_andnot_si128(atLeastOne, _mm_and_si128(scaled, positive));
    return _mm_or_si128(inside, _mm_and_si128(atLeastOne, _mm_set1_epi32(255)));
}

// ClampValue<unsigned char> of lanes 0 to 2, as the low three bytes.
[[gnu::always_inline]] inline unsigned ClampLanes(__m128 x)
{
    __m128i const values = ClampLaneValues(x);
    // Every value is 0 to 255: the saturating packs keep them as they are.
    __m128i const words = _mm_packs_epi32(values, values);
    return static_cast<unsigned>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}

[[gnu::always_inline]] inline void Write(unsigned char* pixel, int red, int green, int blue, unsigned bytes)
{
    pixel[blue] = static_cast<unsigned char>(bytes);
    pixel[green] = static_cast<unsigned char>(bytes >> 8);
    pixel[red] = static_cast<unsigned char>(bytes >> 16);
}

[[gnu::always_inline]] inline __m128 Lanes(SR_Colour const& c)
{
    float lanes[4];
    std::memcpy(lanes, &c, sizeof lanes);
    return _mm_loadu_ps(lanes);
}

// The bytes Copy writes, as ClampLanes gives them.
[[gnu::always_inline]] inline unsigned CopyLanes(SR_Colour const& c)
{
    return ClampLanes(_mm_div_ps(Lanes(c), _mm_set1_ps(255.0f)));
}

// CopyLanes of four colours at once, each pixel's bytes in its own word, in order.
[[gnu::always_inline]] inline __m128i CopyLanes4(SR_Colour const& c0, SR_Colour const& c1,
                                                 SR_Colour const& c2, SR_Colour const& c3)
{
    __m128 const scale = _mm_set1_ps(255.0f);
    // Every value is 0 to 255: the saturating packs keep them as they are.
    __m128i const low = _mm_packs_epi32(ClampLaneValues(_mm_div_ps(Lanes(c0), scale)),
                                        ClampLaneValues(_mm_div_ps(Lanes(c1), scale)));
    __m128i const high = _mm_packs_epi32(ClampLaneValues(_mm_div_ps(Lanes(c2), scale)),
                                         ClampLaneValues(_mm_div_ps(Lanes(c3), scale)));
    return _mm_packus_epi16(low, high);
}

// The bytes Compose writes over a pixel holding blue, green and red, for an alpha between 0 and 1: the
// present value x keep + the colour's channel, over 255.
[[gnu::always_inline]] inline unsigned OverLanes(SR_Colour const& c, unsigned char blue, unsigned char green,
                                                 unsigned char red)
{
    __m128 const present =
        _mm_set_ps(0.0f, static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue));
    __m128 const keep = _mm_set1_ps(1.0f - c.a);
    __m128 const sum = _mm_add_ps(_mm_mul_ps(present, keep), Lanes(c));
    return ClampLanes(_mm_div_ps(sum, _mm_set1_ps(255.0f)));
}
#endif

// Whether the three channels are three bytes: one byte for all (grey) is written channel after channel.
[[gnu::always_inline]] inline bool Apart(int red, int green, int blue)
{
    return red != green && green != blue && red != blue;
}

[[gnu::always_inline]] inline void Copy(SR_Colour const& c, unsigned char* pixel, int red, int green,
                                        int blue)
{
#if defined(__SSE2__)
    static_assert(sizeof(SR_Colour) == 4 * sizeof(float));
    if (!Apart(red, green, blue))
    {
        c.Copy(pixel, red, green, blue);
        return;
    }
    Write(pixel, red, green, blue, CopyLanes(c));
#else
    c.Copy(pixel, red, green, blue);
#endif
}

[[gnu::always_inline]] inline void Compose(SR_Colour const& c, unsigned char* pixel, int red, int green,
                                           int blue)
{
#if defined(__SSE2__)
    if (!Apart(red, green, blue))
    {
        c.Compose(pixel, red, green, blue);
        return;
    }
    if (c.a <= 0.0f)
        return;
    if (c.a >= 1.0f)
    {
        Copy(c, pixel, red, green, blue);
        return;
    }
    Write(pixel, red, green, blue, OverLanes(c, pixel[blue], pixel[green], pixel[red]));
#else
    c.Compose(pixel, red, green, blue);
#endif
}
} // namespace SR_ColourBytes

#if defined(__SSE2__)
namespace SR_ColourKernels
{
// out[at[i]] = in[i] premultiplied, for i = 0 .. n - 1: blue, green and red times alpha, and alpha times one,
// which leaves it as it is; a colour at once.
inline void PremultiplyToSse2(SR_ColourNonPreMul const* in, int const* at, int n, SR_Colour* out)
{
    static_assert(sizeof(SR_ColourNonPreMul) == 4 * sizeof(float) && sizeof(SR_Colour) == 4 * sizeof(float));
    __m128 const keepColour = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    __m128 const one = _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f);
    for (int i = 0; i < n; ++i)
    {
        float lanes[4];
        std::memcpy(lanes, &in[i], sizeof lanes);
        __m128 const c = _mm_loadu_ps(lanes);
        __m128 const alpha = _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 3, 3, 3));
        _mm_storeu_ps(lanes, _mm_mul_ps(c, _mm_or_ps(_mm_and_ps(alpha, keepColour), one)));
        std::memcpy(&out[at[i]], lanes, sizeof lanes);
    }
}

#if BM_HAVE_AVX2_FORMS
// The same two colours to a register, each lane multiplied as above. Only where the processor has AVX2
// (BM_CpuFeatures::HasAvx2).
void PremultiplyToAvx2(SR_ColourNonPreMul const* in, int const* at, int n, SR_Colour* out);
#endif

inline void PremultiplyTo(SR_ColourNonPreMul const* in, int const* at, int n, SR_Colour* out)
{
#if BM_HAVE_AVX2_FORMS
    if (BM_CpuFeatures::HasAvx2())
    {
        PremultiplyToAvx2(in, at, n, out);
        return;
    }
#endif
    PremultiplyToSse2(in, at, n, out);
}
} // namespace SR_ColourKernels
#endif

// Each component a + (b - a) x t.
void Mix(SR_ColourNonPreMul const& a, SR_ColourNonPreMul const& b, float t, SR_ColourNonPreMul& out);
// The straight mix, premultiplied by its own alpha.
void Mix(SR_ColourNonPreMul const& a, SR_ColourNonPreMul const& b, float t, SR_Colour& out);
// The straight mix of the channels with alpha 1 (for stops that are all opaque).
void MixNoAlpha(SR_ColourNonPreMul const& a, SR_ColourNonPreMul const& b, float t, SR_Colour& out);
