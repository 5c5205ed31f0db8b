// One 1280 x 720 YUYV camera frame into the host's pixel sink through the camera plug-in's converter, beside
// a bare libswscale conversion of the same frame into a plain buffer: the price of the converter and the
// sink.
#include "IMAQT_ImageConverter.h"
#include "IMA_PixelData_QImage.h"

#include <linux/videodev2.h>

extern "C"
{
#include <libswscale/swscale.h>
}

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

int const kWidth = 1280, kHeight = 720;

// Bars of colour with a moving ramp, as a camera frame might hold.
IMAQT_Frame const& Frame()
{
    static IMAQT_Frame const frame = []
    {
        IMAQT_Frame made;
        made.fourcc = V4L2_PIX_FMT_YUYV;
        made.width = kWidth;
        made.height = kHeight;
        made.bytesPerLine = kWidth * 2;
        made.bytes.resize(static_cast<size_t>(kWidth) * kHeight * 2);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; x += 2)
            {
                unsigned char* pair = made.bytes.data() + (static_cast<size_t>(y) * kWidth + x) * 2;
                pair[0] = static_cast<unsigned char>(16 + (x + y) % 220);
                pair[1] = static_cast<unsigned char>(x * 255 / kWidth);
                pair[2] = static_cast<unsigned char>(16 + (x + 1 + y) % 220);
                pair[3] = static_cast<unsigned char>(y * 255 / kHeight);
            }
        return made;
    }();
    return frame;
}

void ConverterIntoSink(benchmark::State& state)
{
    IMAQT_Frame const& frame = Frame();
    IMA_PixelData_QImage sink(IMA_PixelFormatRGB32);
    IMAQT_ImageConverter converter;
    for (auto _ : state)
    {
        converter.process(frame, &sink);
        benchmark::DoNotOptimize(sink.pixels(0));
    }
}
BENCHMARK(ConverterIntoSink)->Unit(benchmark::kMillisecond);

void BareSwscale(benchmark::State& state)
{
    IMAQT_Frame const& frame = Frame();
    std::vector<uint8_t> target(static_cast<size_t>(kWidth) * kHeight * 4);
    SwsContext* scaler = nullptr;
    for (auto _ : state)
    {
        scaler = sws_getCachedContext(scaler, kWidth, kHeight, AV_PIX_FMT_YUYV422, kWidth, kHeight,
                                      AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        uint8_t const* planes[4] = {frame.bytes.data(), nullptr, nullptr, nullptr};
        int const strides[4] = {kWidth * 2, 0, 0, 0};
        uint8_t* destination[4] = {target.data(), nullptr, nullptr, nullptr};
        int const destinationStrides[4] = {kWidth * 4, 0, 0, 0};
        sws_scale(scaler, planes, strides, 0, kHeight, destination, destinationStrides);
        benchmark::DoNotOptimize(target.data());
    }
    sws_freeContext(scaler);
}
BENCHMARK(BareSwscale)->Unit(benchmark::kMillisecond);

} // namespace
