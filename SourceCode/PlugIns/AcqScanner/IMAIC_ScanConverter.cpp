#include "IMAIC_ScanConverter.h"

#include "IMA_PixelData.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define IMAIC_SHUFFLE_RGB 1
#endif

namespace
{
// The frame kind as the device sent it. A device may send a kind this program does not know, which is no
// value of the enumeration: it is read as the number it is.
int frameOf(SANE_Parameters const& parameters)
{
    int frame;
    static_assert(sizeof frame == sizeof parameters.format);
    std::memcpy(&frame, &parameters.format, sizeof frame);
    return frame;
}

int samplesPerPixel(int frame)
{
    return frame == SANE_FRAME_RGB ? 3 : 1;
}

// One sample scaled to 8 bits. For a grey line-art frame a set bit is black; in every other frame a set bit
// is full intensity.
unsigned char sampleAt(unsigned char const* line, int depth, size_t index, bool setBitIsBlack)
{
    if (depth == 8)
        return line[index];
    if (depth == 16)
    {
        uint16_t word;
        std::memcpy(&word, line + index * 2, sizeof word);
        return static_cast<unsigned char>(word >> 8);
    }
    bool const set = (line[index / 8] >> (7 - index % 8)) & 1;
    return set != setBitIsBlack ? 255 : 0;
}
#ifdef IMAIC_SHUFFLE_RGB
// Four pixels a step with one byte shuffle, on processors that have it: a colour page is converted as fast as
// it can be read. Each step loads 16 bytes of the line and uses 12, so it stops while 16 remain; the caller
// converts the last pixels one by one. Answers how many pixels it converted.
__attribute__((target("ssse3"))) unsigned long long shuffleRgb(unsigned char const* source,
                                                               size_t sourceBytes, unsigned char* row,
                                                               unsigned long long count, int alpha, int red,
                                                               int green, int blue)
{
    alignas(16) unsigned char order[16], opaque[16];
    for (int pixel = 0; pixel < 4; ++pixel)
    {
        order[pixel * 4 + alpha] = 0x80; // a zero byte, then made opaque
        order[pixel * 4 + red] = static_cast<unsigned char>(pixel * 3);
        order[pixel * 4 + green] = static_cast<unsigned char>(pixel * 3 + 1);
        order[pixel * 4 + blue] = static_cast<unsigned char>(pixel * 3 + 2);
        for (int byte = 0; byte < 4; ++byte)
            opaque[pixel * 4 + byte] = byte == alpha ? 0xFF : 0;
    }
    __m128i const shuffle = _mm_load_si128(reinterpret_cast<__m128i const*>(order));
    __m128i const set = _mm_load_si128(reinterpret_cast<__m128i const*>(opaque));
    unsigned long long x = 0;
    for (; x + 4 <= count && x * 3 + 16 <= sourceBytes; x += 4)
    {
        __m128i const bytes = _mm_loadu_si128(reinterpret_cast<__m128i const*>(source + x * 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x * 4),
                         _mm_or_si128(_mm_shuffle_epi8(bytes, shuffle), set));
    }
    return x;
}

bool canShuffle()
{
    static bool const supported = __builtin_cpu_supports("ssse3");
    return supported;
}
#endif
} // namespace

bool IMAIC_ScanConverter::accepts(SANE_Parameters const& parameters)
{
    if (parameters.depth != 1 && parameters.depth != 8 && parameters.depth != 16)
        return false;
    int const frame = frameOf(parameters);
    if (frame != SANE_FRAME_GRAY && frame != SANE_FRAME_RGB && frame != SANE_FRAME_RED &&
        frame != SANE_FRAME_GREEN && frame != SANE_FRAME_BLUE)
        return false;
    if (parameters.pixels_per_line <= 0 || parameters.bytes_per_line <= 0)
        return false;
    uint64_t const bits = static_cast<uint64_t>(parameters.pixels_per_line) *
                          static_cast<uint64_t>(samplesPerPixel(frame)) *
                          static_cast<uint64_t>(parameters.depth);
    return (bits + 7) / 8 <= static_cast<uint64_t>(parameters.bytes_per_line);
}

bool IMAIC_ScanConverter::writes(unsigned long long pixelFormat)
{
    return pixelFormat == IMA_PixelFormatARGB32 || pixelFormat == IMA_PixelFormatRGB32 ||
           pixelFormat == IMA_PixelFormatARGB8888 || pixelFormat == IMA_PixelFormatXRGB8888;
}

bool IMAIC_ScanConverter::convertLine(SANE_Parameters const& parameters, unsigned char const* line,
                                      size_t lineBytes, unsigned char* row, unsigned long long rowPixels,
                                      unsigned long long pixelFormat)
{
    if (!line || !row || !accepts(parameters) || !writes(pixelFormat) ||
        lineBytes < static_cast<size_t>(parameters.bytes_per_line))
        return false;
    unsigned long long const count = rowPixels < static_cast<unsigned long long>(parameters.pixels_per_line)
                                         ? rowPixels
                                         : parameters.pixels_per_line;
    bool const hostWords = pixelFormat == IMA_PixelFormatARGB32 || pixelFormat == IMA_PixelFormatRGB32;
    // Byte offsets of alpha, red, green and blue within a pixel of the sink: host-order words 0xAARRGGBB keep
    // blue first on a little-endian machine; the byte formats are always alpha, red, green, blue.
    bool const reversed = hostWords && std::endian::native == std::endian::little;
    int const alpha = reversed ? 3 : 0, red = reversed ? 2 : 1, green = reversed ? 1 : 2,
              blue = reversed ? 0 : 3;
    int const depth = parameters.depth;
    int const frame = frameOf(parameters);
    if (depth == 8 && frame == SANE_FRAME_RGB)
    {
        // The common case, a colour scan, without a decision per pixel.
        unsigned long long first = 0;
#ifdef IMAIC_SHUFFLE_RGB
        if (canShuffle())
            first = shuffleRgb(line, lineBytes, row, count, alpha, red, green, blue);
#endif
        unsigned char const* source = line + first * 3;
        if (hostWords)
        {
            for (unsigned long long x = first; x < count; ++x, source += 3)
            {
                uint32_t const word =
                    0xFF000000u | uint32_t(source[0]) << 16 | uint32_t(source[1]) << 8 | source[2];
                std::memcpy(row + x * 4, &word, sizeof word);
            }
            return true;
        }
        for (unsigned long long x = first; x < count; ++x, source += 3)
        {
            unsigned char* pixel = row + x * 4;
            pixel[alpha] = 255;
            pixel[red] = source[0];
            pixel[green] = source[1];
            pixel[blue] = source[2];
        }
        return true;
    }
    bool const lineArt = frame == SANE_FRAME_GRAY && depth == 1;
    for (unsigned long long x = 0; x < count; ++x)
    {
        unsigned char* pixel = row + x * 4;
        pixel[alpha] = 255;
        switch (frame)
        {
        case SANE_FRAME_RGB:
            pixel[red] = sampleAt(line, depth, x * 3, false);
            pixel[green] = sampleAt(line, depth, x * 3 + 1, false);
            pixel[blue] = sampleAt(line, depth, x * 3 + 2, false);
            break;
        case SANE_FRAME_GRAY:
            pixel[red] = pixel[green] = pixel[blue] = sampleAt(line, depth, x, lineArt);
            break;
        case SANE_FRAME_RED:
            pixel[red] = sampleAt(line, depth, x, false);
            break;
        case SANE_FRAME_GREEN:
            pixel[green] = sampleAt(line, depth, x, false);
            break;
        default:
            pixel[blue] = sampleAt(line, depth, x, false);
            break;
        }
    }
    return true;
}
