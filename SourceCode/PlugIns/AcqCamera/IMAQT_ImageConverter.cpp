#include "IMAQT_ImageConverter.h"

#include "IMA_PixelData.h"

#include <linux/videodev2.h>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <bit>
#include <cstring>

namespace
{
// The libswscale layout of a Video4Linux2 format, with the bytes per pixel of its first plane and the bytes
// of the whole image per pixel of the first plane (in quarters, for the planar 4:2:0 formats).
struct Layout
{
    uint32_t fourcc;
    AVPixelFormat format;
    unsigned bytesPerPixel;
    unsigned quartersPerPixel;
};

Layout const kLayouts[] = {
    {V4L2_PIX_FMT_YUYV, AV_PIX_FMT_YUYV422, 2, 8}, {V4L2_PIX_FMT_UYVY, AV_PIX_FMT_UYVY422, 2, 8},
    {V4L2_PIX_FMT_RGB24, AV_PIX_FMT_RGB24, 3, 12}, {V4L2_PIX_FMT_BGR24, AV_PIX_FMT_BGR24, 3, 12},
    {V4L2_PIX_FMT_GREY, AV_PIX_FMT_GRAY8, 1, 4},   {V4L2_PIX_FMT_YUV420, AV_PIX_FMT_YUV420P, 1, 6},
    {V4L2_PIX_FMT_NV12, AV_PIX_FMT_NV12, 1, 6},
};

Layout const* layoutOf(uint32_t fourcc)
{
    for (Layout const& layout : kLayouts)
        if (layout.fourcc == fourcc)
            return &layout;
    return nullptr;
}

bool isJpeg(uint32_t fourcc)
{
    return fourcc == V4L2_PIX_FMT_MJPEG || fourcc == V4L2_PIX_FMT_JPEG;
}

// The libswscale format that puts a pixel where the sink wants it: host-order 0xAARRGGBB words, or the bytes
// alpha, red, green, blue.
AVPixelFormat targetFormat(unsigned long long pixelFormat)
{
    if (pixelFormat == IMA_PixelFormatARGB32 || pixelFormat == IMA_PixelFormatRGB32)
        return std::endian::native == std::endian::little ? AV_PIX_FMT_BGRA : AV_PIX_FMT_ARGB;
    if (pixelFormat == IMA_PixelFormatARGB8888 || pixelFormat == IMA_PixelFormatXRGB8888)
        return AV_PIX_FMT_ARGB;
    return AV_PIX_FMT_NONE;
}
} // namespace

IMAQT_ImageConverter::~IMAQT_ImageConverter()
{
    sws_freeContext(m_scaler);
    avcodec_free_context(&m_decoder);
    av_frame_free(&m_decoded);
    av_packet_free(&m_packet);
}

bool IMAQT_ImageConverter::accepts(IMAQT_Frame const& frame)
{
    if (frame.width == 0 || frame.height == 0 || frame.width > kMaxSide || frame.height > kMaxSide)
        return false;
    if (isJpeg(frame.fourcc))
        return !frame.bytes.empty() && frame.bytes.size() < (1u << 30);
    Layout const* layout = layoutOf(frame.fourcc);
    if (!layout)
        return false;
    uint64_t const lineBytes = static_cast<uint64_t>(frame.width) * layout->bytesPerPixel;
    if (frame.bytesPerLine < lineBytes)
        return false;
    // The planar formats put their chroma planes, at the same line length halved, after the first plane.
    uint64_t const needed = layout->bytesPerPixel == 1 && layout->quartersPerPixel == 6
                                ? static_cast<uint64_t>(frame.bytesPerLine) * frame.height +
                                      static_cast<uint64_t>(frame.bytesPerLine) * ((frame.height + 1) / 2)
                                : static_cast<uint64_t>(frame.bytesPerLine) * frame.height;
    return frame.bytes.size() >= needed;
}

bool IMAQT_ImageConverter::process(IMAQT_Frame const& frame, IMA_PixelData* sink)
{
    // Format 1 would hand the frame itself over, which no sink of the host can keep; nothing is written.
    if (!sink || targetFormat(sink->pixelFormat()) == AV_PIX_FMT_NONE || !accepts(frame))
        return false;
    if (isJpeg(frame.fourcc))
    {
        AVFrame* decoded = decodeJpeg(frame);
        if (!decoded || decoded->width <= 0 || decoded->height <= 0 ||
            static_cast<unsigned>(decoded->width) > kMaxSide ||
            static_cast<unsigned>(decoded->height) > kMaxSide)
            return false;
        unsigned char const* planes[4] = {decoded->data[0], decoded->data[1], decoded->data[2],
                                          decoded->data[3]};
        int const strides[4] = {decoded->linesize[0], decoded->linesize[1], decoded->linesize[2],
                                decoded->linesize[3]};
        return convert(planes, strides, decoded->format, static_cast<unsigned>(decoded->width),
                       static_cast<unsigned>(decoded->height), sink);
    }
    Layout const* layout = layoutOf(frame.fourcc);
    unsigned char const* base = frame.bytes.data();
    int const stride = static_cast<int>(frame.bytesPerLine);
    unsigned char const* planes[4] = {base, nullptr, nullptr, nullptr};
    int strides[4] = {stride, 0, 0, 0};
    size_t const lumaBytes = static_cast<size_t>(frame.bytesPerLine) * frame.height;
    if (layout->format == AV_PIX_FMT_YUV420P)
    {
        size_t const chromaBytes = static_cast<size_t>(frame.bytesPerLine / 2) * ((frame.height + 1) / 2);
        planes[1] = base + lumaBytes;
        planes[2] = base + lumaBytes + chromaBytes;
        strides[1] = strides[2] = stride / 2;
    }
    else if (layout->format == AV_PIX_FMT_NV12)
    {
        planes[1] = base + lumaBytes;
        strides[1] = stride;
    }
    return convert(planes, strides, layout->format, frame.width, frame.height, sink);
}

bool IMAQT_ImageConverter::convert(unsigned char const* const planes[4], int const strides[4],
                                   int sourceFormat, unsigned width, unsigned height, IMA_PixelData* sink)
{
    AVPixelFormat const target = targetFormat(sink->pixelFormat());
    int const w = static_cast<int>(width), h = static_cast<int>(height);
    m_scaler = sws_getCachedContext(m_scaler, w, h, static_cast<AVPixelFormat>(sourceFormat), w, h, target,
                                    SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_scaler)
        return false;
    sink->lock();
    sink->setSize(width, height);
    unsigned char* row = sink->pixels(0);
    bool const sized = row && sink->width() == width && sink->height() == height &&
                       sink->bytesPerLine() >= static_cast<unsigned long long>(width) * 4;
    if (sized)
    {
        // The sink's rows are contiguous: the first row and the line length address them all.
        uint8_t* destination[4] = {row, nullptr, nullptr, nullptr};
        int const destinationStrides[4] = {static_cast<int>(sink->bytesPerLine()), 0, 0, 0};
        sws_scale(m_scaler, planes, strides, 0, h, destination, destinationStrides);
    }
    sink->unlock();
    return sized;
}

AVFrame* IMAQT_ImageConverter::decodeJpeg(IMAQT_Frame const& frame)
{
    if (!m_decoder)
    {
        AVCodec const* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
        if (!codec)
            return nullptr;
        m_decoder = avcodec_alloc_context3(codec);
        if (!m_decoder || avcodec_open2(m_decoder, codec, nullptr) < 0)
        {
            avcodec_free_context(&m_decoder);
            return nullptr;
        }
        m_decoded = av_frame_alloc();
        m_packet = av_packet_alloc();
    }
    if (!m_decoded || !m_packet)
        return nullptr;
    // The decoder reads a padded buffer: the frame's bytes are copied into one.
    if (av_new_packet(m_packet, static_cast<int>(frame.bytes.size())) < 0)
        return nullptr;
    std::memcpy(m_packet->data, frame.bytes.data(), frame.bytes.size());
    int result = avcodec_send_packet(m_decoder, m_packet);
    av_packet_unref(m_packet);
    if (result < 0)
        return nullptr;
    result = avcodec_receive_frame(m_decoder, m_decoded);
    return result < 0 ? nullptr : m_decoded;
}
