#include "MMX_FFmpegMemoryInput.h"

#include "MMX_FFmpegLimits.h"
#include "QT_Exception.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

int MMX_FFmpegMemoryInput::ReadPacket(void* opaque, std::uint8_t* buffer, int n)
{
    auto* self = static_cast<MMX_FFmpegMemoryInput*>(opaque);
    std::size_t const left = self->size - self->at;
    if (left == 0)
        return AVERROR_EOF;
    std::size_t const count = std::min<std::size_t>(left, static_cast<std::size_t>(n));
    std::memcpy(buffer, self->bytes + self->at, count);
    self->at += count;
    return static_cast<int>(count);
}

std::int64_t MMX_FFmpegMemoryInput::SeekBytes(void* opaque, std::int64_t offset, int whence)
{
    auto* self = static_cast<MMX_FFmpegMemoryInput*>(opaque);
    int64_t const size = static_cast<int64_t>(self->size);
    if (whence & AVSEEK_SIZE)
        return size;
    int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE)
    {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = static_cast<int64_t>(self->at);
        break;
    case SEEK_END:
        base = size;
        break;
    default:
        return AVERROR(EINVAL);
    }
    if (offset > size || offset < -size)
        return AVERROR(EINVAL);
    int64_t const target = base + offset;
    if (target < 0 || target > size)
        return AVERROR(EINVAL);
    self->at = static_cast<std::size_t>(target);
    return target;
}

using namespace MMX_FFmpegLimits;

void MMX_FFmpegMemoryInput::OpenInput(char const* name, AVIOContext*& io, AVFormatContext*& format,
                                      AVPacket*& packet, AVFrame*& frame)
{
    auto* block = static_cast<unsigned char*>(av_malloc(kIoBlock));
    if (!block)
        throw QT_Exception(QT_Exception::kMemoryFull);
    io = avio_alloc_context(block, kIoBlock, 0, this, &ReadPacket, nullptr, &SeekBytes);
    format = avformat_alloc_context();
    packet = av_packet_alloc();
    frame = av_frame_alloc();
    if (!io || !format || !packet || !frame)
    {
        if (!io)
            av_free(block);
        throw QT_Exception(QT_Exception::kMemoryFull);
    }
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->probesize = kProbeBytes;
    format->format_probesize = static_cast<int>(kProbeBytes);
    format->max_analyze_duration = kAnalyzeMicroseconds;
    if (avformat_open_input(&format, name, nullptr, nullptr) < 0)
    {
        format = nullptr; // freed by the failed open
        throw QT_Exception(kNoMovieFound);
    }
}
