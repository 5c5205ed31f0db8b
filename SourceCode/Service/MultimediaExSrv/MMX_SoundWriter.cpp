#include "MMX_SoundWriter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{

void Big(unsigned char* at, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * (bytes - 1 - i)));
}

void Little(unsigned char* at, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

void Tag(unsigned char* at, char const* tag)
{
    std::memcpy(at, tag, 4);
}

// The AIFF-C format version 1 timestamp.
constexpr std::uint32_t kAifcVersion1 = 0xA2805140;

} // namespace

MMX_SoundWriter::MMX_SoundWriter(bool aiff, std::uint32_t sampleRate, int bitsPerSample, int channels)
    : m_sampleRate(sampleRate), m_bitsPerSample(bitsPerSample), m_channels(channels), m_aiff(aiff)
{
}

MMX_SoundWriter::~MMX_SoundWriter()
{
    std::free(m_buffer);
}

void MMX_SoundWriter::AddSamples(void const* samples, unsigned long frameCount)
{
    std::size_t const bytes =
        static_cast<std::size_t>(frameCount) * static_cast<std::size_t>(m_bitsPerSample / 8 * m_channels);
    if (bytes == 0)
        return;
    if (m_written + bytes > m_capacity)
    {
        std::size_t const capacity = std::max(2 * m_capacity, m_written + bytes);
        auto* grown = static_cast<unsigned char*>(std::realloc(m_buffer, HeaderSize() + capacity));
        if (!grown)
            throw std::bad_alloc();
        m_buffer = grown;
        m_capacity = capacity;
    }
    unsigned char* out = m_buffer + HeaderSize() + m_written;
    auto const* in = static_cast<unsigned char const*>(samples);
    if (m_aiff && m_bitsPerSample == 16)
    {
        for (std::size_t i = 0; i + 1 < bytes; i += 2)
        {
            std::uint16_t sample = 0;
            std::memcpy(&sample, in + i, 2);
            Big(out + i, sample, 2);
        }
    }
    else
        std::memcpy(out, in, bytes);
    m_written += bytes;
}

char const* MMX_SoundWriter::GetData(unsigned long& size)
{
    if (m_written == 0)
    {
        size = 0;
        return nullptr;
    }
    BuildHeader(m_buffer, static_cast<std::uint32_t>(m_written));
    size = static_cast<unsigned long>(HeaderSize() + m_written);
    return reinterpret_cast<char const*>(m_buffer);
}

void MMX_SoundWriter::BuildHeader(unsigned char* h, std::uint32_t d) const
{
    std::uint32_t const frameBytes = static_cast<std::uint32_t>(m_bitsPerSample / 8 * m_channels);
    if (m_aiff)
    {
        Tag(h, "FORM");
        Big(h + 4, d + 64ULL, 4);
        Tag(h + 8, "AIFC");
        Tag(h + 12, "FVER");
        Big(h + 16, 4, 4);
        Big(h + 20, kAifcVersion1, 4);
        Tag(h + 24, "COMM");
        Big(h + 28, 24, 4);
        Big(h + 32, static_cast<std::uint16_t>(m_channels), 2);
        Big(h + 34, frameBytes ? d / frameBytes : 0, 4);
        Big(h + 38, static_cast<std::uint16_t>(m_bitsPerSample), 2);
        ToExtended(m_sampleRate, h + 40);
        Tag(h + 50, m_bitsPerSample == 8 ? "raw " : "twos");
        h[54] = 1;
        h[55] = ' ';
        Tag(h + 56, "SSND");
        Big(h + 60, d + 8ULL, 4);
        Big(h + 64, 0, 4);
        Big(h + 68, 0, 4);
        return;
    }
    Tag(h, "RIFF");
    Little(h + 4, d + 36ULL, 4);
    Tag(h + 8, "WAVE");
    Tag(h + 12, "fmt ");
    Little(h + 16, 16, 4);
    Little(h + 20, 1, 2);
    Little(h + 22, static_cast<std::uint16_t>(m_channels), 2);
    Little(h + 24, m_sampleRate, 4);
    Little(h + 28, static_cast<std::uint64_t>(m_sampleRate) * frameBytes, 4);
    Little(h + 32, frameBytes, 2);
    Little(h + 34, static_cast<std::uint16_t>(m_bitsPerSample), 2);
    Tag(h + 36, "data");
    Little(h + 40, d, 4);
}

void MMX_SoundWriter::ToExtended(std::uint32_t value, unsigned char out[10])
{
    std::memset(out, 0, 10);
    if (value == 0)
        return;
    int top = 31;
    while (!(value >> top))
        --top;
    // Exponent biased by 16383; the 64-bit mantissa holds its integer bit explicitly.
    Big(out, 16383 + top, 2);
    Big(out + 2, static_cast<std::uint64_t>(value) << (63 - top), 8);
}
