#pragma once
// The row writer of SR_Sampling: turns the finished row's colours into 8-bit or 16-bit pixels. Included by
// SR_Sampling.h.

#include "BM_CpuFeatures.h"
#include "SR_DrawingObject.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__SSE2__)
namespace SR_ComposeKernels
{
// Whether a pixel is copied from its own accumulation: opaque, or (fullCopies, without fragment lists) fully
// covered; never where it holds fragments (heads, when the row's lists are active).
[[gnu::always_inline]] inline bool Copied(SR_SubPixel const& sub, SR_TransparencySubPixel* const* heads,
                                          bool fullCopies)
{
    return !(heads && *heads) && ((fullCopies && sub.m_mask.IsFull()) || sub.m_colour.a >= 1.0f);
}

// All of the n pixels from subs on copied, asked of every one at once: the run goes on mostly.
[[gnu::always_inline]] inline bool AllCopied(SR_SubPixel const* subs, SR_TransparencySubPixel* const* heads,
                                             bool fullCopies, int n)
{
    bool all = true;
    for (int k = 0; k < n; ++k)
        all &= Copied(subs[k], heads ? heads + k : nullptr, fullCopies);
    return all;
}

// The copied pixels from subs on, up to count of them and to the first that is not, into the canvas's
// layout, blue, green, red, alpha, made opaque: CopyLanes of each colour, in one word a pixel, four pixels
// to a store. Returns how many were written.
inline int CopyOpaqueRunSse2(SR_SubPixel const* subs, SR_TransparencySubPixel* const* heads, bool fullCopies,
                             int count, unsigned char* pixels)
{
    using namespace SR_ColourBytes;
    constexpr std::uint32_t kOpaque = 0xFF000000u;
    int k = 0;
    for (; k + 4 <= count && AllCopied(subs + k, heads ? heads + k : nullptr, fullCopies, 4); k += 4)
    {
        __m128i const words = _mm_or_si128(
            CopyLanes4(subs[k].m_colour, subs[k + 1].m_colour, subs[k + 2].m_colour, subs[k + 3].m_colour),
            _mm_set1_epi32(static_cast<int>(kOpaque)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + 4 * k), words);
    }
    for (; k < count && Copied(subs[k], heads ? heads + k : nullptr, fullCopies); ++k)
    {
        std::uint32_t const word = CopyLanes(subs[k].m_colour) | kOpaque;
        std::memcpy(pixels + 4 * k, &word, 4);
    }
    return k;
}

#if BM_HAVE_AVX2_FORMS
// The same eight pixels to a store, each lane with the four-lane form's operations in the same order, so
// that it writes the same bytes. Only where the processor has AVX2 (BM_CpuFeatures::HasAvx2).
int CopyOpaqueRunAvx2(SR_SubPixel const* subs, SR_TransparencySubPixel* const* heads, bool fullCopies,
                      int count, unsigned char* pixels);
#endif

// Each of count four-byte pixels made (word & keep) | put: one byte of every pixel set, four pixels a store.
inline void SetWordBitsSse2(unsigned char* pixels, int count, std::uint32_t keep, std::uint32_t put)
{
    __m128i const keepBits = _mm_set1_epi32(static_cast<int>(keep));
    __m128i const putBits = _mm_set1_epi32(static_cast<int>(put));
    int k = 0;
    for (; k + 4 <= count; k += 4)
    {
        __m128i const words = _mm_loadu_si128(reinterpret_cast<__m128i const*>(pixels + 4 * k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + 4 * k),
                         _mm_or_si128(_mm_and_si128(words, keepBits), putBits));
    }
    for (; k < count; ++k)
    {
        std::uint32_t word;
        std::memcpy(&word, pixels + 4 * k, 4);
        word = (word & keep) | put;
        std::memcpy(pixels + 4 * k, &word, 4);
    }
}

#if BM_HAVE_AVX2_FORMS
// The same eight pixels a store. Only where the processor has AVX2 (BM_CpuFeatures::HasAvx2).
void SetWordBitsAvx2(unsigned char* pixels, int count, std::uint32_t keep, std::uint32_t put);
#endif

inline void SetWordBits(unsigned char* pixels, int count, std::uint32_t keep, std::uint32_t put)
{
#if BM_HAVE_AVX2_FORMS
    if (BM_CpuFeatures::HasAvx2())
    {
        SetWordBitsAvx2(pixels, count, keep, put);
        return;
    }
#endif
    SetWordBitsSse2(pixels, count, keep, put);
}

inline int CopyOpaqueRun(SR_SubPixel const* subs, SR_TransparencySubPixel* const* heads, bool fullCopies,
                         int count, unsigned char* pixels)
{
#if BM_HAVE_AVX2_FORMS
    if (BM_CpuFeatures::HasAvx2())
        return CopyOpaqueRunAvx2(subs, heads, fullCopies, count, pixels);
#endif
    return CopyOpaqueRunSse2(subs, heads, fullCopies, count, pixels);
}
} // namespace SR_ComposeKernels
#endif

// SR_Colour::Compose of three channels, through the 8-bit writer where the channels are bytes.
template <class T>
[[gnu::always_inline]] inline void ComposeChannels(SR_Colour const& colour, T* pixel, int red, int green,
                                                   int blue)
{
    if constexpr (std::is_same_v<T, unsigned char>)
        SR_ColourBytes::Compose(colour, pixel, red, green, blue);
    else
        colour.Compose(pixel, red, green, blue);
}

// Writes value into the alpha channel of the pixels from .. to - 1. Four-byte pixels take it as masked words,
// four pixels at a time: most rows of a picture are background, and a byte at a time this was a sixth of
// a preview frame.
template <class T> inline void SetAlphaChannel(T* pixels, int from, int to, int channels, int alpha, T value)
{
    if constexpr (std::is_same_v<T, unsigned char>)
        if (channels == 4 && alpha >= 0 && alpha < 4)
        {
            std::uint32_t const lane = 0xFFu << (8 * alpha);
            std::uint32_t const set = static_cast<std::uint32_t>(value) << (8 * alpha);
            unsigned char* const pixel = pixels + static_cast<std::ptrdiff_t>(from) * 4;
#if defined(__SSE2__)
            SR_ComposeKernels::SetWordBits(pixel, to - from, ~lane, set);
#else
            for (int x = 0; x < to - from; ++x)
            {
                std::uint32_t word;
                std::memcpy(&word, pixel + 4 * x, 4);
                word = (word & ~lane) | set;
                std::memcpy(pixel + 4 * x, &word, 4);
            }
#endif
            return;
        }
    for (int x = from; x < to; ++x)
        pixels[x * channels + alpha] = value;
}

template <class T>
void SR_Sampling::Compose(SR_Options const& options, T* pixels, int channels, int red, int green, int blue,
                          int alpha, bool alphaOpaque) const
{
    constexpr T kMax = static_cast<T>(SR_ChannelMax<T>::value);
    bool const fourChannels = channels == 4;
    // Where the untouched pixels' alpha would be made opaque and already is, nothing is written to them.
    bool const untouchedDone = !fourChannels || (alphaOpaque && !options.m_keepAlpha);
    if (m_rowEmpty)
    {
        // Nothing drawn: the background written when drawing began stays, made opaque unless alpha is kept.
        if (!untouchedDone && !options.m_keepAlpha)
            SetAlphaChannel(pixels, 0, m_length, channels, alpha, kMax);
        return;
    }
    // A pixel left as Reset leaves it holds no colour: its channels keep the background and only a fourth
    // channel is written, cleared where alpha is kept and opaque otherwise, as the loop below would write it.
    int const first = std::max(m_touchedFirst, 0);
    int const last = std::min(m_touchedLast, m_length - 1);
    auto const untouched = [&](int from, int to)
    {
        if (untouchedDone)
            return;
        SetAlphaChannel(pixels, from, to, channels, alpha, options.m_keepAlpha ? static_cast<T>(0) : kMax);
    };
    if (first > last)
    {
        untouched(0, m_length);
        return;
    }
    untouched(0, first);
    untouched(last + 1, m_length);
#if defined(__SSE2__)
    if constexpr (std::is_same_v<T, unsigned char>)
    {
        // The canvas's own layout, blue, green, red, alpha, made opaque: each pixel is one word, written at
        // once, of the bytes the loop below writes one by one (the same lanes, the same operations). With
        // fragment lists each pixel's colour is resolved first, as there.
        if (fourChannels && !options.m_keepAlpha && blue == 0 && green == 1 && red == 2 && alpha == 3)
        {
            using namespace SR_ColourBytes;
            constexpr std::uint32_t kOpaque = 0xFF000000u;
            auto const store = [](unsigned char* pixel, std::uint32_t word) { std::memcpy(pixel, &word, 4); };
            bool const lists = m_transparencyList && m_listsActive;
            for (int x = first; x <= last; ++x)
            {
                // A pixel without colour only has its alpha made opaque below: where it already is, the pixel
                // is passed by. The touched extent of a row of small shapes is mostly such pixels.
                if (untouchedDone)
                {
                    SR_SubPixel const& sub = m_subPixels[static_cast<std::size_t>(x)];
                    if (sub.m_colour.a <= 0.0f && !(lists && m_heads[static_cast<std::size_t>(x)]) &&
                        (m_transparencyList || !sub.m_mask.IsFull()))
                        continue;
                }
                // A run of pixels copied from their own accumulation at once: mostly the whole row of a
                // picture. It ends before the first pixel that is not, which the lines below write.
                int const copied =
                    SR_ComposeKernels::CopyOpaqueRun(&m_subPixels[static_cast<std::size_t>(x)],
                                                     lists ? &m_heads[static_cast<std::size_t>(x)] : nullptr,
                                                     !m_transparencyList, last - x + 1, pixels + x * 4);
                if (copied > 0)
                {
                    x += copied - 1;
                    continue;
                }
                unsigned char* const pixel = pixels + x * 4;
                SR_SubPixel const& sub = m_subPixels[static_cast<std::size_t>(x)];
                // A pixel without fragments resolves to its accumulation.
                SR_Colour const colour =
                    lists && m_heads[static_cast<std::size_t>(x)] ? ResolvedWithFragments(x) : sub.m_colour;
                // Copied where the mask is full (without lists), else laid over what the pixel holds.
                if ((!m_transparencyList && sub.m_mask.IsFull()) || colour.a >= 1.0f)
                {
                    store(pixel, CopyLanes(colour) | kOpaque);
                    continue;
                }
                if (colour.a <= 0.0f)
                {
                    pixel[3] = kMax;
                    continue;
                }
                store(pixel, OverLanes(colour, pixel[0], pixel[1], pixel[2]) | kOpaque);
            }
            return;
        }
    }
#endif
    for (int x = first; x <= last; ++x)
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
            ComposeChannels(colour, pixel, red, green, blue);
            if (fourChannels)
                pixel[alpha] = kMax;
        }
        else if (sub.m_mask.IsFull())
        {
            if (fourChannels)
                pixel[alpha] = kMax;
            if constexpr (std::is_same_v<T, unsigned char>)
                SR_ColourBytes::Copy(colour, pixel, red, green, blue);
            else
                colour.Copy(pixel, red, green, blue);
        }
        else if (fourChannels)
        {
            ComposeChannels(colour, pixel, red, green, blue);
            pixel[alpha] = kMax;
        }
        else
        {
            ComposeChannels(colour, pixel, red, green, blue);
        }
    }
}
