#pragma once
// The SWF ADPCM codec: a 2-bit field (code bits - 2), then packets of 4096 samples per channel, each opening
// per channel with the raw 16-bit sample and a 6-bit step index, followed by the channels' interleaved codes
// of the remaining 4095 samples. Bits are packed most significant first.

#include <cstddef>

class FL_Adpcm
{
public:
    // codeBits 2 to 5; 0 makes the decoder read it from the stream.
    FL_Adpcm(bool stereo, unsigned char codeBits);

    // Codes count samples per channel (interleaved when stereo) and answers the number of bytes written.
    // out must hold MaxCompressedSize(count) bytes.
    unsigned int Compress(short const* samples, unsigned char* out, unsigned int count);
    // Decodes count samples per channel into out (interleaved when stereo), continuing from earlier calls.
    // Bits beyond the end of the data read as zero.
    void Decompress(unsigned char const* data, unsigned long length, short* out, unsigned int count);

    unsigned int MaxCompressedSize(unsigned int count) const;
    // The number of samples per channel that length bytes of a coded stream hold, read from its first two
    // bits: whole packets and the samples a last partial packet codes completely.
    static unsigned int SampleCount(unsigned char const* data, unsigned long length, bool stereo);

private:
    bool m_stereo;
    unsigned char m_codeBits;
    int m_predicted[2] = {0, 0};
    int m_index[2] = {0, 0};
    int m_counter = 0;
    unsigned char const* m_in = nullptr;
    unsigned long m_inLength = 0;
    unsigned long m_inPos = 0;
    unsigned int m_bitBuffer = 0;
    unsigned int m_bitCount = 0;
};
