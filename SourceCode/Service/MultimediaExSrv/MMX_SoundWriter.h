#pragma once
// Turns raw PCM frames into a complete AIFF-C or WAV file in memory.

#include <cstddef>
#include <cstdint>

class MMX_SoundWriter
{
public:
    // Header sizes of the two forms.
    static constexpr std::size_t kAiffHeaderSize = 72;
    static constexpr std::size_t kWavHeaderSize = 44;

    MMX_SoundWriter(bool aiff, std::uint32_t sampleRate, int bitsPerSample, int channels);
    MMX_SoundWriter(MMX_SoundWriter const&) = delete;
    MMX_SoundWriter& operator=(MMX_SoundWriter const&) = delete;
    ~MMX_SoundWriter();

    // Appends frames of host-order PCM; 16-bit samples are stored big-endian in AIFF-C.
    void AddSamples(void const* samples, unsigned long frameCount);
    // The finished file, owned by the writer and valid until it changes or ends; null with size 0 when no
    // sample was added.
    char const* GetData(unsigned long& size);

    // The header of a file with dataBytes bytes of samples.
    void BuildHeader(unsigned char* header, std::uint32_t dataBytes) const;
    // An integer as an 80-bit IEEE 754 extended number, big-endian.
    static void ToExtended(std::uint32_t value, unsigned char out[10]);

private:
    std::size_t HeaderSize() const { return m_aiff ? kAiffHeaderSize : kWavHeaderSize; }

    std::uint32_t m_sampleRate;
    int m_bitsPerSample;
    int m_channels;
    bool m_aiff;
    unsigned char* m_buffer = nullptr;
    std::size_t m_written = 0;
    std::size_t m_capacity = 0;
};
