#include "BM_PixelFormats.h"
#include "BM_Pixel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace bm_pixel_formats_test
{

namespace
{
// The row readers and writers of a format against its pixel forms, read and written one pixel at a time:
// random rows, every start and length up to the row's end, the bytes around the written pixels untouched.
template <class P> void ExpectRowsAsPixels(char const* name)
{
    SCOPED_TRACE(name);
    BM_FormatOps const* ops = BM_FindFormatOps(P::kFormat);
    ASSERT_NE(ops, nullptr);
    constexpr unsigned kWidth = 23;
    constexpr unsigned kBytes = sizeof(P);
    std::uint32_t state = 91u + P::kFormat;
    auto next = [&state]
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<unsigned char>(state >> 24);
    };
    // The row lies in the middle of a larger block, so that no reader or writer may step outside it.
    std::vector<unsigned char> block(kWidth * kBytes + 16);
    for (unsigned x0 = 0; x0 < kWidth; ++x0)
        for (unsigned n = 0; x0 + n <= kWidth; ++n)
        {
            for (unsigned char& b : block)
                b = next();
            unsigned char* const row = block.data() + 8;
            std::vector<BM_Color8> read(n), expected(n);
            for (unsigned i = 0; i < n; ++i)
                expected[i] = P::Read(row, x0 + i);
            ops->readRow(row, x0, n, read.data());
            ASSERT_EQ(read, expected) << "read " << n << " from " << x0;

            std::vector<BM_Color8> colours(n);
            for (BM_Color8& c : colours)
                c = BM_Color8{next(), next(), next(), next()};
            std::vector<unsigned char> written = block;
            std::vector<unsigned char> wanted = block;
            ops->writeRow(written.data() + 8, x0, n, colours.data());
            for (unsigned i = 0; i < n; ++i)
                P::Write(wanted.data() + 8, x0 + i, colours[i]);
            ASSERT_EQ(written, wanted) << "write " << n << " from " << x0;
        }
}
} // namespace

TEST(BM_PixelFormatsTest, RowsReadAndWriteAsTheirPixelsOneByOne)
{
    ExpectRowsAsPixels<BM_PixelRgb24>("Rgb24");
    ExpectRowsAsPixels<BM_PixelBgr24>("Bgr24");
    ExpectRowsAsPixels<BM_PixelRgba32>("Rgba32");
    ExpectRowsAsPixels<BM_PixelBgra32>("Bgra32");
    ExpectRowsAsPixels<BM_PixelArgb32>("Argb32");
    ExpectRowsAsPixels<BM_PixelGbar32>("Gbar32");
}

// Three-byte pixels with their first and third bytes exchanged, as the cache files store pictures of three
// bytes a pixel and read them back: every length up to a few blocks of sixteen bytes and a long row, the
// bytes after them untouched.
TEST(BM_PixelFormatsTest, ThreeBytePixelsSwapTheirFirstAndThirdBytesAtEveryLength)
{
    std::vector<unsigned> lengths;
    for (unsigned n = 0; n <= 40; ++n)
        lengths.push_back(n);
    lengths.push_back(677);
    for (unsigned n : lengths)
    {
        std::vector<unsigned char> from(3 * n), to(3 * n + 5, 0xA5), wanted(3 * n + 5, 0xA5);
        for (unsigned i = 0; i < 3 * n; ++i)
            from[i] = static_cast<unsigned char>(37 * i + n);
        for (unsigned x = 0; x < n; ++x)
        {
            wanted[3 * x] = from[3 * x + 2];
            wanted[3 * x + 1] = from[3 * x + 1];
            wanted[3 * x + 2] = from[3 * x];
        }
        BM_SwapFirstAndThirdBytes(from.data(), to.data(), n);
        EXPECT_EQ(to, wanted) << n << " pixels";
    }
}

} // namespace bm_pixel_formats_test
