#pragma once
// The row writer of SR_Sampling: turns the finished row's colours into 8-bit or 16-bit pixels. Included by
// SR_Sampling.h.

#include "SR_DrawingObject.h"

#include <type_traits>

#if defined(__SSE2__)
namespace sr_detail
{
// The pixel writers of SR_Colour for 8-bit channels with the three colour channels at once: the same float
// operations lane by lane, so the same bytes.
struct Channels8
{
    int red, green, blue;

    // ClampValue<unsigned char> of each lane.
    static __m128i Clamp(__m128 x)
    {
        __m128i const scaled = _mm_cvttps_epi32(_mm_mul_ps(x, _mm_set1_ps(255.0f)));
        __m128i const high = _mm_castps_si128(_mm_cmpge_ps(x, _mm_set1_ps(1.0f)));
        __m128i const positive = _mm_castps_si128(_mm_cmpgt_ps(x, _mm_setzero_ps()));
        return _mm_or_si128(_mm_and_si128(high, _mm_set1_epi32(255)),
                            _mm_andnot_si128(high, _mm_and_si128(positive, scaled)));
    }
    // Lanes blue, green, red.
    void Store(unsigned char* pixel, __m128i v) const
    {
        pixel[red] = static_cast<unsigned char>(_mm_extract_epi16(v, 4));
        pixel[green] = static_cast<unsigned char>(_mm_extract_epi16(v, 2));
        pixel[blue] = static_cast<unsigned char>(_mm_cvtsi128_si32(v));
    }
    static __m128 Lanes(SR_Colour const& c) { return _mm_setr_ps(c.b, c.g, c.r, c.a); }

    void Copy(SR_Colour const& c, unsigned char* pixel) const
    {
        Store(pixel, Clamp(_mm_div_ps(Lanes(c), _mm_set1_ps(255.0f))));
    }
    void Copy(SR_Colour const& c, unsigned char* pixel, int alpha) const
    {
        if (c.a <= 0.0f)
        {
            pixel[alpha] = 0;
            return;
        }
        if (c.a >= 1.0f)
        {
            Copy(c, pixel);
            pixel[alpha] = 255;
            return;
        }
        pixel[alpha] = ClampValue<unsigned char>(c.a);
        Store(pixel, Clamp(_mm_div_ps(_mm_div_ps(Lanes(c), _mm_set1_ps(c.a)), _mm_set1_ps(255.0f))));
    }
    void Compose(SR_Colour const& c, unsigned char* pixel) const
    {
        if (c.a <= 0.0f)
            return;
        if (c.a >= 1.0f)
        {
            Copy(c, pixel);
            return;
        }
        // An 8-bit channel's scale to 0 .. 255 is 1, which leaves the value as it is.
        __m128 const present = _mm_setr_ps(static_cast<float>(pixel[blue]), static_cast<float>(pixel[green]),
                                           static_cast<float>(pixel[red]), 0.0f);
        __m128 const sum = _mm_add_ps(_mm_mul_ps(present, _mm_set1_ps(1.0f - c.a)), Lanes(c));
        Store(pixel, Clamp(_mm_div_ps(sum, _mm_set1_ps(255.0f))));
    }
};
} // namespace sr_detail
#endif

template <class T>
void SR_Sampling::Compose(SR_Options const& options, T* pixels, int channels, int red, int green, int blue,
                          int alpha) const
{
    constexpr T kMax = static_cast<T>(SR_ChannelMax<T>::value);
    bool const fourChannels = channels == 4;
    if (m_rowEmpty)
    {
        // Nothing drawn: the background written when drawing began stays, made opaque unless alpha is kept.
        if (fourChannels && !options.m_keepAlpha)
            for (int x = 0; x < m_length; ++x)
                pixels[x * channels + alpha] = kMax;
        return;
    }
#if defined(__SSE2__)
    // Three distinct colour channels of 8 bits: each pixel's channels at once.
    if constexpr (std::is_same_v<T, unsigned char>)
    {
        if (red != green && green != blue && red != blue)
        {
            sr_detail::Channels8 const writer{red, green, blue};
            for (int x = 0; x < m_length; ++x)
            {
                T* const pixel = pixels + x * channels;
                SR_SubPixel const& sub = m_subPixels[static_cast<std::size_t>(x)];
                SR_Colour const colour = ResolvedColour(x);
                if (options.m_keepAlpha && fourChannels)
                {
                    writer.Copy(colour, pixel, alpha);
                }
                else if (m_transparencyList)
                {
                    writer.Compose(colour, pixel);
                    if (fourChannels)
                        pixel[alpha] = kMax;
                }
                else if (sub.m_mask.IsFull())
                {
                    if (fourChannels)
                        pixel[alpha] = kMax;
                    writer.Copy(colour, pixel);
                }
                else
                {
                    writer.Compose(colour, pixel);
                    if (fourChannels)
                        pixel[alpha] = kMax;
                }
            }
            return;
        }
    }
#endif
    for (int x = 0; x < m_length; ++x)
    {
        T* const pixel = pixels + x * channels;
        SR_SubPixel const& sub = m_subPixels[static_cast<std::size_t>(x)];
        SR_Colour const colour = ResolvedColour(x);
        if (options.m_keepAlpha && fourChannels)
        {
            colour.Copy(pixel, red, green, blue, alpha);
        }
        else if (m_transparencyList)
        {
            colour.Compose(pixel, red, green, blue);
            if (fourChannels)
                pixel[alpha] = kMax;
        }
        else if (sub.m_mask.IsFull())
        {
            if (fourChannels)
                pixel[alpha] = kMax;
            colour.Copy(pixel, red, green, blue);
        }
        else if (fourChannels)
        {
            colour.Compose(pixel, red, green, blue, alpha);
        }
        else
        {
            colour.Compose(pixel, red, green, blue);
        }
    }
}
