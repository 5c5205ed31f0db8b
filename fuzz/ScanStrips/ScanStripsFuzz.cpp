// Scanned lines from outside the program: SANE's parameters and lines into a pixel sink, as the scanner
// plug-in writes them, and TWAIN memory-transfer strips with any image description into a bitmap, as the
// scanning client copies them.

#include "BM_PixelMap.h"
#include "FuzzSupport.h"
#include "IA_TWAINClient.h"
#include "IMAIC_ScanConverter.h"
#include "IMA_PixelData_QImage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Reads the input front to back; zeros once it runs out.
struct Reader
{
    std::uint8_t const* data;
    std::size_t size;
    template <class T> T next()
    {
        T value{};
        std::size_t const take = std::min(sizeof value, size);
        std::memcpy(&value, data, take);
        data += take;
        size -= take;
        return value;
    }
};

void scanLines(Reader& in)
{
    SANE_Parameters parameters{};
    parameters.format = static_cast<SANE_Frame>(in.next<std::uint8_t>() % 6);
    parameters.depth = in.next<std::uint8_t>() % 17;
    parameters.pixels_per_line = in.next<std::int16_t>();
    parameters.bytes_per_line = in.next<std::int16_t>();
    parameters.lines = in.next<std::uint8_t>();
    unsigned long long const formats[] = {IMA_PixelFormatRGB32, IMA_PixelFormatARGB32,
                                          IMA_PixelFormatXRGB8888, IMA_PixelFormatARGB8888,
                                          IMA_PixelFormatDriverObject};
    IMA_PixelData_QImage sink(formats[in.next<std::uint8_t>() % 5]);
    // The sink may be narrower or wider than the lines, as a sink sized elsewhere would be.
    sink.setSize(in.next<std::uint8_t>() + 1u, std::max(1, parameters.lines));
    std::size_t const line =
        parameters.bytes_per_line > 0 ? static_cast<std::size_t>(parameters.bytes_per_line) : 1;
    for (unsigned long long row = 0; row < sink.height() && in.size > 0; ++row)
    {
        std::size_t const take = std::min(line, in.size);
        if (unsigned char* target = sink.pixels(row))
            IMAIC_ScanConverter::convertLine(parameters, in.data, take, target, sink.width(),
                                             sink.pixelFormat());
        in.data += take;
        in.size -= take;
    }
}

void copyStrip(Reader& in)
{
    TW_IMAGEINFO info{};
    info.ImageWidth = in.next<std::int32_t>();
    info.ImageLength = in.next<std::int32_t>();
    info.SamplesPerPixel = in.next<std::int16_t>();
    info.BitsPerPixel = in.next<std::int16_t>();
    info.BitsPerSample[0] = in.next<std::int16_t>();
    TW_IMAGEMEMXFER strip{};
    strip.BytesPerRow = in.next<std::uint32_t>();
    strip.Rows = in.next<std::uint32_t>();
    strip.YOffset = in.next<std::uint32_t>();
    unsigned const width = in.next<std::uint8_t>() + 1u, height = in.next<std::uint8_t>() + 1u;
    std::unique_ptr<BM_UncompressedBitmap> bitmap;
    switch (in.next<std::uint8_t>() % 3)
    {
    case 0:
        bitmap = std::make_unique<BM_PixelMap<BM_PixelGray8>>(width, height);
        break;
    case 1:
        bitmap = std::make_unique<BM_PixelMap<BM_Pixel1>>(width, height);
        break;
    default:
        bitmap = std::make_unique<BM_PixelMap<BM_PixelRgb24>>(width, height);
        break;
    }
    // The client never passes more rows than its buffer holds; the rest of the input is that buffer.
    std::vector<unsigned char> buffer(in.data, in.data + in.size);
    strip.Rows = strip.BytesPerRow == 0
                     ? 0
                     : std::min<std::uint32_t>(strip.Rows,
                                               static_cast<std::uint32_t>(buffer.size() / strip.BytesPerRow));
    IA_TWAINClient::CopyImageData(info, strip, bitmap.get(), buffer.data());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz_support::Init();
    Reader in{data, size};
    if (in.next<std::uint8_t>() % 2 == 0)
        scanLines(in);
    else
        copyStrip(in);
    return 0;
}
