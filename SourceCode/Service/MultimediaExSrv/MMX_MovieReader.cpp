#include "MMX_MovieReader.h"

#include "MMX_FFmpegLimits.h"
#include "MMX_FFmpegMemoryInput.h"
#include "QT_Exception.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <utility>

namespace
{

using namespace MMX_FFmpegLimits;
// A duration a file claims beyond this (a day) is not believed.
constexpr double kMaxSeconds = 24.0 * 60 * 60;

} // namespace

struct MMX_MovieReader::State : MMX_FFmpegMemoryInput
{

    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    // The scalers to RGBA and to RGB; only the converting side uses them.
    SwsContext* sws = nullptr;
    SwsContext* swsRgb = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    // The scaler's output. Its vector code may write whole blocks past the end of a row and of the last
    // row, so it gets rows aligned to 64 bytes and a spare row, and the image is copied out of it.
    std::uint8_t* scaled = nullptr;
    int scaledStride = 0;
    int video = -1;
    bool sound = false;
    bool alpha = false;
    double duration = 0.0;
    int width = 0;
    int height = 0;
    bool flushing = false;
    bool done = false;
    int errors = 0;
    double lastTime = 0.0;
    // What NextImage decodes into.
    Picture picture;

    ~State()
    {
        sws_freeContext(sws);
        sws_freeContext(swsRgb);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        if (io)
        {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        av_packet_free(&packet);
        av_frame_free(&frame);
        av_freep(&scaled);
    }

    void Open(char const* name)
    {
        OpenInput(name, io, format, packet, frame);
        if (avformat_find_stream_info(format, nullptr) < 0)
            throw QT_Exception(kNoMovieFound);
        sound = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
        video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (video >= 0 && (format->streams[video]->disposition & AV_DISPOSITION_ATTACHED_PIC))
            video = -1;
        if (video < 0 && !sound)
            throw QT_Exception(kNoMovieFound);
        if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
            duration = static_cast<double>(format->duration) / AV_TIME_BASE;
        if (video >= 0)
            OpenVideo();
        if (!(duration > 0.0) || duration > kMaxSeconds)
            duration = 0.0;
    }

    void OpenVideo()
    {
        for (unsigned i = 0; i < format->nb_streams; ++i)
            format->streams[i]->discard = static_cast<int>(i) == video ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
        AVStream const* stream = format->streams[video];
        AVCodecParameters const* parameters = stream->codecpar;
        if (parameters->width <= 0 || parameters->height <= 0 || parameters->width > kMaxSide ||
            parameters->height > kMaxSide)
            throw QT_Exception(kNoCodec);
        AVCodec const* decoder = avcodec_find_decoder(parameters->codec_id);
        if (!decoder)
            throw QT_Exception(kNoCodec);
        codec = avcodec_alloc_context3(decoder);
        if (!codec)
            throw QT_Exception(QT_Exception::kMemoryFull);
        if (avcodec_parameters_to_context(codec, parameters) < 0 ||
            avcodec_open2(codec, decoder, nullptr) < 0)
            throw QT_Exception(kNoCodec);
        width = parameters->width;
        height = parameters->height;
        scaledStride = FFALIGN(width * 4, 64);
        scaled = static_cast<std::uint8_t*>(
            av_malloc(static_cast<std::size_t>(scaledStride) * static_cast<std::size_t>(height + 1) + 64));
        if (!scaled)
            throw QT_Exception(QT_Exception::kMemoryFull);
        if (AVPixFmtDescriptor const* pixels =
                av_pix_fmt_desc_get(static_cast<AVPixelFormat>(parameters->format)))
            alpha = (pixels->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0 && stream->time_base.den > 0)
            duration = std::max(duration, static_cast<double>(stream->duration) * av_q2d(stream->time_base));
    }

    // The next decoded image into `frame`; false at the end or after too many damaged packets.
    bool NextFrame()
    {
        while (!done)
        {
            int const received = avcodec_receive_frame(codec, frame);
            if (received == 0)
                return true;
            if (received == AVERROR_EOF)
                break;
            if (received != AVERROR(EAGAIN) && ++errors > kMaxDecodingErrors)
                break;
            if (flushing)
            {
                if (received != AVERROR(EAGAIN))
                    continue;
                break;
            }
            int const read = av_read_frame(format, packet);
            if (read < 0)
            {
                flushing = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == video && avcodec_send_packet(codec, packet) < 0 &&
                ++errors > kMaxDecodingErrors)
            {
                av_packet_unref(packet);
                break;
            }
            av_packet_unref(packet);
        }
        done = true;
        return false;
    }

    // The decoded frame scaled to the stream's size into `pixels` (rows of the layout). With `spare` the
    // block has the room of GetBufferBytes past its rows; without it, exactly its rows. False when the
    // scaler takes nothing of the frame; its rows are then transparent black.
    bool Convert(AVFrame const* decoded, Layout layout, std::uint8_t* pixels, bool spare)
    {
        bool const sameSize = decoded->width == width && decoded->height == height;
        bool const aligned = reinterpret_cast<std::uintptr_t>(pixels) % 16u == 0;
        auto const pixelFormat = static_cast<AVPixelFormat>(decoded->format);
        std::size_t const rgbaRow = static_cast<std::size_t>(width) * 4u;
        std::size_t const rgbRow = (static_cast<std::size_t>(width) * 3u + 3u) & ~std::size_t{3};
        // The scaler writes straight into the pixels where its blocks cannot pass the end of a row or of the
        // block, and its rows are the ones it would fill in its own buffer: rows of whole 64-byte blocks, no
        // scaling, the 16-byte boundary its vector stores expect, and an even number of rows or the spare
        // room for the odd one. Straight RGB gives the same bytes as RGBA without its alpha for every pixel
        // kind but the 16-bit Bayer ones, whose RGB conversion rounds otherwise; rows of a multiple of 16
        // pixels hold whole 8-pixel blocks and no padding.
        bool direct = sameSize && aligned && rgbaRow == static_cast<std::size_t>(scaledStride);
        if (layout == Layout::eRgba)
            direct = direct && (spare || height % 2 == 0);
        else
        {
            AVPixFmtDescriptor const* kind = av_pix_fmt_desc_get(pixelFormat);
            direct = direct && spare && width % 16 == 0 && kind && !(kind->flags & AV_PIX_FMT_FLAG_BAYER);
        }
        bool const rgb = layout == Layout::eRgb && direct;
        SwsContext*& context = rgb ? swsRgb : sws;
        context = sws_getCachedContext(context, decoded->width, decoded->height, pixelFormat, width, height,
                                       rgb ? AV_PIX_FMT_RGB24 : AV_PIX_FMT_RGBA, SWS_POINT, nullptr, nullptr,
                                       nullptr);
        if (!context)
            return false;
        std::size_t const stride = direct ? (rgb ? rgbRow : rgbaRow) : static_cast<std::size_t>(scaledStride);
        uint8_t* planes[4] = {direct ? pixels : scaled, nullptr, nullptr, nullptr};
        int strides[4] = {static_cast<int>(stride), 0, 0, 0};
        int const rows =
            sws_scale(context, decoded->data, decoded->linesize, 0, decoded->height, planes, strides);
        // Rows the scaler does not reach are transparent black.
        int const reached = std::clamp(rows, 0, height);
        if (reached < height)
            std::memset(planes[0] + stride * static_cast<std::size_t>(reached), 0,
                        stride * static_cast<std::size_t>(height - reached));
        if (!direct)
            for (int y = 0; y < height; ++y)
            {
                std::uint8_t const* from = scaled + static_cast<std::size_t>(scaledStride) * y;
                if (layout == Layout::eRgba)
                {
                    std::memcpy(pixels + rgbaRow * y, from, rgbaRow);
                    continue;
                }
                std::uint8_t* __restrict to = pixels + rgbRow * y;
                std::fill(to + width * 3, to + rgbRow, static_cast<std::uint8_t>(0));
                // Four bytes a pixel, the fourth overwritten by the next pixel: one load and one store each.
                for (int x = 0; x + 1 < width; ++x)
                    std::memcpy(to + x * 3, from + x * 4, 4);
                std::memcpy(to + (width - 1) * 3, from + (width - 1) * 4, 3);
            }
        return rows > 0;
    }

    double TimeOf(AVFrame const* decoded) const
    {
        AVStream const* stream = format->streams[video];
        int64_t pts = decoded->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE)
            pts = decoded->pts;
        if (pts == AV_NOPTS_VALUE || stream->time_base.den <= 0)
            return -1.0;
        int64_t const start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
        return static_cast<double>(pts - start) * av_q2d(stream->time_base);
    }
};

MMX_MovieReader::MMX_MovieReader(unsigned char const* bytes, std::size_t size, char const* name)
    : m_state(std::make_unique<State>())
{
    m_state->bytes = bytes;
    m_state->size = size;
    m_state->Open(name ? name : "");
}

MMX_MovieReader::~MMX_MovieReader() = default;

bool MMX_MovieReader::HasImages() const
{
    return m_state->video >= 0;
}

bool MMX_MovieReader::HasSound() const
{
    return m_state->sound;
}

bool MMX_MovieReader::HasAlpha() const
{
    return m_state->alpha;
}

double MMX_MovieReader::GetDuration() const
{
    return m_state->duration;
}

int MMX_MovieReader::GetWidth() const
{
    return m_state->width;
}

int MMX_MovieReader::GetHeight() const
{
    return m_state->height;
}

MMX_MovieReader::Picture::Picture() : m_frame(av_frame_alloc())
{
    if (!m_frame)
        throw std::bad_alloc();
}

MMX_MovieReader::Picture::~Picture()
{
    av_frame_free(&m_frame);
}

MMX_MovieReader::Picture::Picture(Picture&& other) noexcept : m_frame(other.m_frame), m_time(other.m_time)
{
    other.m_frame = nullptr;
}

MMX_MovieReader::Picture& MMX_MovieReader::Picture::operator=(Picture&& other) noexcept
{
    std::swap(m_frame, other.m_frame);
    std::swap(m_time, other.m_time);
    return *this;
}

bool MMX_MovieReader::NextPicture(Picture& picture)
{
    State& s = *m_state;
    if (s.video < 0 || !picture.m_frame)
        return false;
    while (s.NextFrame())
    {
        AVFrame* decoded = s.frame;
        // A frame of another size than the stream's is scaled to it; one of no size, or of pixels the scaler
        // does not take, is skipped.
        if (decoded->width <= 0 || decoded->height <= 0 || decoded->width > kMaxSide ||
            decoded->height > kMaxSide || !sws_isSupportedInput(static_cast<AVPixelFormat>(decoded->format)))
        {
            av_frame_unref(decoded);
            continue;
        }
        double time = s.TimeOf(decoded);
        // A frame without a time follows the one before it.
        if (time < 0.0)
            time = s.lastTime;
        s.lastTime = time;
        av_frame_unref(picture.m_frame);
        av_frame_move_ref(picture.m_frame, decoded);
        picture.m_time = time;
        return true;
    }
    return false;
}

std::size_t MMX_MovieReader::GetRowBytes(Layout layout) const
{
    auto const width = static_cast<std::size_t>(m_state->width);
    return layout == Layout::eRgba ? width * 4u : (width * 3u + 3u) & ~std::size_t{3};
}

std::size_t MMX_MovieReader::GetBufferBytes(Layout layout) const
{
    // A spare row as wide as the scaler's own buffer rows, and a vector block beyond it.
    return GetRowBytes(layout) * static_cast<std::size_t>(m_state->height) +
           static_cast<std::size_t>(m_state->scaledStride) + 64u;
}

bool MMX_MovieReader::ConvertPicture(Picture const& picture, Layout layout, unsigned char* pixels)
{
    if (m_state->video < 0 || !picture.m_frame || !picture.m_frame->data[0] || !pixels)
        return false;
    return m_state->Convert(picture.m_frame, layout, pixels, true);
}

bool MMX_MovieReader::NextImage(double& time, std::vector<unsigned char>& rgba)
{
    State& s = *m_state;
    while (NextPicture(s.picture))
    {
        rgba.resize(GetRowBytes(Layout::eRgba) * static_cast<std::size_t>(s.height));
        bool const converted = s.Convert(s.picture.m_frame, Layout::eRgba, rgba.data(), false);
        time = s.picture.m_time;
        // The decoder may reuse its picture at once.
        av_frame_unref(s.picture.m_frame);
        if (converted)
            return true;
    }
    return false;
}

bool MMX_MovieReader::Seek(double seconds)
{
    State& s = *m_state;
    if (s.video < 0 || !(seconds >= 0.0) || seconds > kMaxSeconds)
        return false;
    AVStream const* stream = s.format->streams[s.video];
    if (stream->time_base.num <= 0 || stream->time_base.den <= 0)
        return false;
    int64_t const start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    int64_t const target = start + static_cast<int64_t>(seconds / av_q2d(stream->time_base));
    if (av_seek_frame(s.format, s.video, target, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    avcodec_flush_buffers(s.codec);
    s.flushing = false;
    s.done = false;
    s.errors = 0;
    s.lastTime = 0.0;
    return true;
}
