// Camera frames from outside the program: any format code, size, line length and bytes through the camera
// plug-in's converter into a pixel sink.

#include "FuzzSupport.h"
#include "IMAQT_ImageConverter.h"
#include "IMA_PixelData_QImage.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz_support::Init();
    if (size < 8)
        return 0;
    std::uint32_t const formats[] = {
        V4L2_PIX_FMT_YUYV,   V4L2_PIX_FMT_UYVY, V4L2_PIX_FMT_RGB24, V4L2_PIX_FMT_BGR24,  V4L2_PIX_FMT_GREY,
        V4L2_PIX_FMT_YUV420, V4L2_PIX_FMT_NV12, V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_SBGGR8, 0};
    IMAQT_Frame frame;
    frame.fourcc = formats[data[0] % 10];
    std::uint16_t width, height, line;
    std::memcpy(&width, data + 1, 2);
    std::memcpy(&height, data + 3, 2);
    std::memcpy(&line, data + 5, 2);
    frame.width = width;
    frame.height = height;
    frame.bytesPerLine = line;
    unsigned long long const sinks[] = {IMA_PixelFormatRGB32, IMA_PixelFormatARGB32, IMA_PixelFormatXRGB8888,
                                        IMA_PixelFormatARGB8888, IMA_PixelFormatDriverObject};
    IMA_PixelData_QImage sink(sinks[data[7] % 5]);
    frame.bytes.assign(data + 8, data + size);
    IMAQT_ImageConverter converter;
    converter.process(frame, &sink);
    // A second frame through the same converter, as a stream sends them: its cached state must fit the new
    // one.
    frame.width = std::max(1u, frame.width / 2);
    converter.process(frame, &sink);
    return 0;
}
