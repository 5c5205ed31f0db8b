#pragma once
// Bytes in memory read by FFmpeg through its custom-input callbacks: every read and seek stays inside them.
#include <cstddef>
#include <cstdint>

struct MMX_FFmpegMemoryInput
{
    unsigned char const* bytes = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;

    // The read and seek callbacks of an FFmpeg input context whose opaque pointer is the input.
    static int ReadPacket(void* opaque, std::uint8_t* buffer, int n);
    static std::int64_t SeekBytes(void* opaque, std::int64_t offset, int whence);
};
