#include "IMAIC_ScanConverter.h"

#include "IMA_PixelData.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace IMAIC_ScanConverterTest
{

SANE_Parameters parameters(SANE_Frame format, int depth, int pixels, int bytesPerLine)
{
    SANE_Parameters result{};
    result.format = format;
    result.last_frame = SANE_TRUE;
    result.depth = depth;
    result.pixels_per_line = pixels;
    result.bytes_per_line = bytesPerLine;
    result.lines = 1;
    return result;
}

// The 0xAARRGGBB words a line becomes in an RGB32 sink.
std::vector<uint32_t> convert(SANE_Parameters const& about, std::vector<unsigned char> const& line,
                              unsigned long long width, unsigned long long format = IMA_PixelFormatRGB32)
{
    std::vector<uint32_t> row(width, 0);
    if (!IMAIC_ScanConverter::convertLine(about, line.data(), line.size(),
                                          reinterpret_cast<unsigned char*>(row.data()), width, format))
        return {};
    return row;
}

TEST(IMAIC_ScanConverterTest, EveryDepthAndFrameBecomesOpaqueRgb)
{
    struct Case
    {
        char const* what;
        SANE_Parameters about;
        std::vector<unsigned char> line;
        std::vector<uint32_t> expected;
    } const cases[] = {
        {"8-bit RGB",
         parameters(SANE_FRAME_RGB, 8, 2, 6),
         {10, 20, 30, 40, 50, 60},
         {0xFF0A141E, 0xFF28323C}},
        {"8-bit grey", parameters(SANE_FRAME_GRAY, 8, 2, 2), {0, 200}, {0xFF000000, 0xFFC8C8C8}},
        // Line art: a set bit is black.
        {"1-bit grey", parameters(SANE_FRAME_GRAY, 1, 3, 1), {0xA0}, {0xFF000000, 0xFFFFFFFF, 0xFF000000}},
        {"1-bit RGB", parameters(SANE_FRAME_RGB, 1, 2, 1), {0xA8}, {0xFFFF00FF, 0xFF00FF00}},
        // Sixteen bits keep their high byte.
        {"16-bit grey",
         parameters(SANE_FRAME_GRAY, 16, 1, 2),
         []
         {
             uint16_t const word = 0xAB12;
             std::vector<unsigned char> bytes(2);
             std::memcpy(bytes.data(), &word, 2);
             return bytes;
         }(),
         {0xFFABABAB}},
        {"red frame", parameters(SANE_FRAME_RED, 8, 1, 1), {0x80}, {0xFF800000}},
        {"blue frame", parameters(SANE_FRAME_BLUE, 8, 1, 1), {0x80}, {0xFF000080}},
        // Padding at the end of a line is skipped.
        {"padded", parameters(SANE_FRAME_GRAY, 8, 1, 4), {7, 99, 99, 99}, {0xFF070707}},
    };
    for (Case const& test : cases)
        EXPECT_EQ(convert(test.about, test.line, test.expected.size()), test.expected) << test.what;
}

TEST(IMAIC_ScanConverterTest, TheByteFormatsAreAlphaRedGreenBlue)
{
    std::vector<unsigned char> const line{1, 2, 3};
    std::vector<unsigned char> pixel(4, 0);
    ASSERT_TRUE(IMAIC_ScanConverter::convertLine(parameters(SANE_FRAME_RGB, 8, 1, 3), line.data(),
                                                 line.size(), pixel.data(), 1, IMA_PixelFormatXRGB8888));
    EXPECT_EQ(pixel, (std::vector<unsigned char>{255, 1, 2, 3}));
}

TEST(IMAIC_ScanConverterTest, LinesTooShortForTheirPixelsOrUnknownKindsAreRefused)
{
    struct Case
    {
        char const* what;
        SANE_Parameters about;
        size_t lineBytes;
        unsigned long long format;
    } const cases[] = {
        {"bytes per line below three samples a pixel", parameters(SANE_FRAME_RGB, 8, 4, 11), 11,
         IMA_PixelFormatRGB32},
        {"16-bit line one byte short", parameters(SANE_FRAME_GRAY, 16, 3, 5), 5, IMA_PixelFormatRGB32},
        {"buffer shorter than the line", parameters(SANE_FRAME_GRAY, 8, 4, 4), 3, IMA_PixelFormatRGB32},
        {"depth 4", parameters(SANE_FRAME_GRAY, 4, 2, 1), 1, IMA_PixelFormatRGB32},
        {"negative pixels", parameters(SANE_FRAME_GRAY, 8, -1, 4), 4, IMA_PixelFormatRGB32},
        {"unknown frame", parameters(static_cast<SANE_Frame>(9), 8, 1, 1), 1, IMA_PixelFormatRGB32},
        {"object format", parameters(SANE_FRAME_GRAY, 8, 1, 1), 1, IMA_PixelFormatDriverObject},
    };
    std::vector<unsigned char> line(64, 0);
    std::vector<uint32_t> row(16, 0x12345678);
    for (Case const& test : cases)
    {
        EXPECT_FALSE(IMAIC_ScanConverter::convertLine(test.about, line.data(), test.lineBytes,
                                                      reinterpret_cast<unsigned char*>(row.data()),
                                                      row.size(), test.format))
            << test.what;
        EXPECT_EQ(row[0], 0x12345678u) << test.what;
    }
}

TEST(IMAIC_ScanConverterTest, LongColourLinesConvertEveryPixelInEveryFormat)
{
    // Long lines go four pixels a step and end one by one: widths around the step and a row narrower than the
    // line show a pixel lost, moved or read past the line's end.
    struct Case
    {
        unsigned long long format;
        bool words;
    };
    for (Case const& sink : {Case{IMA_PixelFormatRGB32, true}, Case{IMA_PixelFormatARGB32, true},
                             Case{IMA_PixelFormatXRGB8888, false}, Case{IMA_PixelFormatARGB8888, false}})
        for (int pixels : {1, 4, 5, 6, 7, 8, 9, 37, 944})
            for (int rowPixels : {pixels, (pixels + 1) / 2})
            {
                SCOPED_TRACE(testing::Message()
                             << "format " << sink.format << ", " << pixels << " pixels into " << rowPixels);
                // Exactly the line's bytes, so that a read past its end is the sanitizers' to see.
                std::vector<unsigned char> line(static_cast<size_t>(pixels) * 3);
                for (size_t index = 0; index < line.size(); ++index)
                    line[index] = static_cast<unsigned char>(index * 7 + 3);
                std::vector<unsigned char> row(static_cast<size_t>(pixels) * 4 + 4, 0x5A);
                ASSERT_TRUE(IMAIC_ScanConverter::convertLine(
                    parameters(SANE_FRAME_RGB, 8, pixels, pixels * 3), line.data(), line.size(), row.data(),
                    static_cast<unsigned long long>(rowPixels), sink.format));
                for (int x = 0; x < rowPixels; ++x)
                {
                    unsigned char const* source = line.data() + x * 3;
                    unsigned char expected[4] = {255, source[0], source[1], source[2]};
                    if (sink.words)
                    {
                        uint32_t const word =
                            0xFF000000u | uint32_t(source[0]) << 16 | uint32_t(source[1]) << 8 | source[2];
                        std::memcpy(expected, &word, sizeof word);
                    }
                    ASSERT_EQ(0, std::memcmp(row.data() + x * 4, expected, 4)) << "pixel " << x;
                }
                // Nothing is written past the row.
                for (size_t index = static_cast<size_t>(rowPixels) * 4; index < row.size(); ++index)
                    ASSERT_EQ(row[index], 0x5A) << "byte " << index;
            }
}

TEST(IMAIC_ScanConverterTest, ALineWiderThanTheRowIsCut)
{
    std::vector<uint32_t> row(3, 0);
    std::vector<unsigned char> const line{1, 2, 3, 4, 5};
    ASSERT_TRUE(IMAIC_ScanConverter::convertLine(parameters(SANE_FRAME_GRAY, 8, 5, 5), line.data(),
                                                 line.size(), reinterpret_cast<unsigned char*>(row.data()), 2,
                                                 IMA_PixelFormatRGB32));
    EXPECT_EQ(row, (std::vector<uint32_t>{0xFF010101, 0xFF020202, 0}));
}

} // namespace IMAIC_ScanConverterTest
