#pragma once
// Bytes in memory read by FFmpeg through its custom-input callbacks: every read and seek stays inside them.
#include <cstddef>
#include <cstdint>

struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;

struct MMX_FFmpegMemoryInput
{
    unsigned char const* bytes = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;

    // The read and seek callbacks of an FFmpeg input context whose opaque pointer is the input.
    static int ReadPacket(void* opaque, std::uint8_t* buffer, int n);
    static std::int64_t SeekBytes(void* opaque, std::int64_t offset, int whence);

    // Opens the bytes as an FFmpeg input within the probe limits, with a packet and a frame to decode into.
    // The name only guides the probe by its extension; nothing is opened by it. Throws memory full when
    // an allocation fails and "no movie found" when FFmpeg recognises no container; what was set is the
    // caller's to free either way, as after a successful open.
    void OpenInput(char const* name, AVIOContext*& io, AVFormatContext*& format, AVPacket*& packet,
                   AVFrame*& frame);
};
