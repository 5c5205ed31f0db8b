#include "FL_Adpcm.h"

#include <algorithm>
#include <cstdlib>

namespace
{
int const kStepTable[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

int const kIndex2[2] = {-1, 2};
int const kIndex3[4] = {-1, -1, 2, 4};
int const kIndex4[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
int const kIndex5[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};
int const* const kIndexTables[4] = {kIndex2, kIndex3, kIndex4, kIndex5};

unsigned int const kPacketSamples = 4096;
} // namespace

FL_Adpcm::FL_Adpcm(bool stereo, unsigned char codeBits) : m_stereo(stereo), m_codeBits(codeBits) {}

unsigned int FL_Adpcm::MaxCompressedSize(unsigned int count) const
{
    unsigned long long const channels = m_stereo ? 2 : 1;
    unsigned long long const bits = std::max<unsigned int>(m_codeBits, 2);
    unsigned long long const packets = (count + kPacketSamples - 1) / kPacketSamples;
    unsigned long long const total = 2 + channels * (packets * 22 + count * bits);
    return static_cast<unsigned int>((total + 7) / 8);
}

void FL_Adpcm::PutBits(unsigned int value, unsigned int count)
{
    for (unsigned int i = count; i-- > 0;)
    {
        m_bitBuffer = (m_bitBuffer << 1) | ((value >> i) & 1u);
        if (++m_bitCount == 8)
        {
            *m_out++ = static_cast<unsigned char>(m_bitBuffer);
            m_bitBuffer = 0;
            m_bitCount = 0;
        }
    }
}

void FL_Adpcm::FlushBits()
{
    if (m_bitCount > 0)
    {
        *m_out++ = static_cast<unsigned char>(m_bitBuffer << (8 - m_bitCount));
        m_bitBuffer = 0;
        m_bitCount = 0;
    }
}

unsigned int FL_Adpcm::GetBits(unsigned int count)
{
    unsigned int value = 0;
    while (count > 0)
    {
        if (m_bitCount == 0)
        {
            m_bitBuffer = m_inPos < m_inLength ? m_in[m_inPos] : 0u;
            ++m_inPos;
            m_bitCount = 8;
        }
        unsigned int const take = std::min(count, m_bitCount);
        unsigned int const shift = m_bitCount - take;
        value = (value << take) | ((m_bitBuffer >> shift) & ((1u << take) - 1u));
        m_bitCount -= take;
        count -= take;
    }
    return value;
}

// Turns one code back into the change of the predicted value, as the coder measured it, and moves the
// step index; answers the new predicted value.
int FL_Adpcm::Step(int& predicted, int& index, unsigned int code, unsigned int bits)
{
    unsigned int const signBit = 1u << (bits - 1);
    int step = kStepTable[index];
    int change = 0;
    for (unsigned int mask = signBit >> 1; mask != 0; mask >>= 1)
    {
        if (code & mask)
            change += step;
        step >>= 1;
    }
    change += step;
    predicted = (code & signBit) ? predicted - change : predicted + change;
    predicted = std::clamp(predicted, -32768, 32767);
    index = std::clamp(index + kIndexTables[bits - 2][code & (signBit - 1)], 0, 88);
    return predicted;
}

unsigned int FL_Adpcm::Compress(short const* samples, unsigned char* out, unsigned int count)
{
    unsigned int const bits = std::clamp<unsigned int>(m_codeBits, 2, 5);
    unsigned int const channels = m_stereo ? 2 : 1;
    unsigned char* const start = out;
    m_out = out;
    m_bitBuffer = 0;
    m_bitCount = 0;
    if (m_counter == 0)
        PutBits(bits - 2, 2);
    for (unsigned int i = 0; i < count; ++i, ++m_counter)
    {
        bool const packetStart = (static_cast<unsigned int>(m_counter) % kPacketSamples) == 0;
        for (unsigned int c = 0; c < channels; ++c)
        {
            int const sample = samples[i * channels + c];
            if (packetStart)
            {
                PutBits(static_cast<unsigned short>(sample), 16);
                m_predicted[c] = sample;
                int const next = i + 1 < count ? samples[(i + 1) * channels + c] : sample;
                int const difference = std::abs(next - sample);
                int k = 0;
                while (k < 63 && kStepTable[k] < difference)
                    ++k;
                m_index[c] = k;
                PutBits(static_cast<unsigned int>(k), 6);
                continue;
            }
            int d = sample - m_predicted[c];
            unsigned int sign = 0;
            if (d < 0)
            {
                sign = 1u << (bits - 1);
                d = -d;
            }
            int step = kStepTable[m_index[c]];
            unsigned int code = 0;
            int change = 0;
            for (unsigned int mask = 1u << (bits - 2); mask != 0; mask >>= 1)
            {
                if (d >= step)
                {
                    code |= mask;
                    d -= step;
                    change += step;
                }
                step >>= 1;
            }
            change += step;
            m_predicted[c] =
                std::clamp(sign ? m_predicted[c] - change : m_predicted[c] + change, -32768, 32767);
            m_index[c] = std::clamp(m_index[c] + kIndexTables[bits - 2][code], 0, 88);
            PutBits(code | sign, bits);
        }
    }
    FlushBits();
    return static_cast<unsigned int>(m_out - start);
}

void FL_Adpcm::Decompress(unsigned char const* data, unsigned long length, short* out, unsigned int count)
{
    m_in = data;
    m_inLength = data ? length : 0;
    if (m_counter == 0)
    {
        m_inPos = 0;
        m_bitCount = 0;
        unsigned int const field = GetBits(2);
        if (m_codeBits == 0)
            m_codeBits = static_cast<unsigned char>(field + 2);
    }
    unsigned int const bits = std::clamp<unsigned int>(m_codeBits, 2, 5);
    unsigned int const channels = m_stereo ? 2 : 1;
    for (unsigned int i = 0; i < count; ++i, ++m_counter)
    {
        if ((static_cast<unsigned int>(m_counter) % kPacketSamples) == 0)
        {
            for (unsigned int c = 0; c < channels; ++c)
            {
                m_predicted[c] = static_cast<short>(GetBits(16));
                m_index[c] = static_cast<int>(GetBits(6));
                out[i * channels + c] = static_cast<short>(m_predicted[c]);
            }
            continue;
        }
        for (unsigned int c = 0; c < channels; ++c)
            out[i * channels + c] = static_cast<short>(Step(m_predicted[c], m_index[c], GetBits(bits), bits));
    }
}

unsigned int FL_Adpcm::SampleCount(unsigned char const* data, unsigned long length, bool stereo)
{
    if (!data || length == 0)
        return 0;
    unsigned long long const channels = stereo ? 2 : 1;
    unsigned long long const bits = (data[0] >> 6) + 2u;
    unsigned long long const available = static_cast<unsigned long long>(length) * 8 - 2;
    unsigned long long const header = 22 * channels;
    unsigned long long const packet = header + bits * channels * (kPacketSamples - 1);
    unsigned long long const packets = available / packet;
    unsigned long long const left = available - packets * packet;
    unsigned long long samples = packets * kPacketSamples;
    if (left >= header)
        samples += 1 + (left - header) / (bits * channels);
    return static_cast<unsigned int>(std::min<unsigned long long>(samples, 0xFFFFFFFFull));
}
