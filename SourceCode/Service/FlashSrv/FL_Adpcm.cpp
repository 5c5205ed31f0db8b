#include "FL_Adpcm.h"

#include <algorithm>
#include <cstdint>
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

// One coding or decoding run, specialised for the code size and the channel count: the bits go through a
// 64-bit accumulator held in registers, and packets are walked whole instead of testing every sample.
namespace
{
struct Run
{
    int predicted[2] = {0, 0};
    int index[2] = {0, 0};
    int counter = 0;
    std::uint64_t acc = 0;
    unsigned int bits = 0;
};

unsigned int PacketLeft(int counter)
{
    return kPacketSamples - static_cast<unsigned int>(counter) % kPacketSamples;
}

template <unsigned int B, unsigned int C>
unsigned char* EncodeRun(Run& run, short const* samples, unsigned int count, unsigned char* out)
{
    std::uint64_t acc = run.acc;
    unsigned int nbits = run.bits;
    auto put = [&](unsigned int value, unsigned int n)
    {
        acc = (acc << n) | (value & ((1u << n) - 1u));
        nbits += n;
        if (nbits >= 32)
        {
            nbits -= 32;
            auto const word = static_cast<std::uint32_t>(acc >> nbits);
            out[0] = static_cast<unsigned char>(word >> 24);
            out[1] = static_cast<unsigned char>(word >> 16);
            out[2] = static_cast<unsigned char>(word >> 8);
            out[3] = static_cast<unsigned char>(word);
            out += 4;
            acc &= (std::uint64_t{1} << nbits) - 1u;
        }
    };
    int const* const adjust = kIndexTables[B - 2];
    unsigned int i = 0;
    while (i < count)
    {
        if (PacketLeft(run.counter) == kPacketSamples)
        {
            for (unsigned int c = 0; c < C; ++c)
            {
                int const sample = samples[i * C + c];
                put(static_cast<unsigned short>(sample), 16);
                run.predicted[c] = sample;
                int const next = i + 1 < count ? samples[(i + 1) * C + c] : sample;
                int const difference = std::abs(next - sample);
                int k = 0;
                while (k < 63 && kStepTable[k] < difference)
                    ++k;
                run.index[c] = k;
                put(static_cast<unsigned int>(k), 6);
            }
            ++i;
            ++run.counter;
            continue;
        }
        unsigned int const end = std::min(count, i + PacketLeft(run.counter));
        run.counter += static_cast<int>(end - i);
        for (; i < end; ++i)
            for (unsigned int c = 0; c < C; ++c)
            {
                int d = samples[i * C + c] - run.predicted[c];
                unsigned int sign = 0;
                if (d < 0)
                {
                    sign = 1u << (B - 1);
                    d = -d;
                }
                int step = kStepTable[run.index[c]];
                unsigned int code = 0;
                int change = 0;
                // Without branches: which bits are set depends on the signal and mispredicts.
                for (unsigned int mask = 1u << (B - 2); mask != 0; mask >>= 1)
                {
                    int const take = -static_cast<int>(d >= step);
                    code |= mask & static_cast<unsigned int>(take);
                    d -= step & take;
                    change += step & take;
                    step >>= 1;
                }
                change += step;
                run.predicted[c] =
                    std::clamp(sign ? run.predicted[c] - change : run.predicted[c] + change, -32768, 32767);
                run.index[c] = std::clamp(run.index[c] + adjust[code], 0, 88);
                put(code | sign, B);
            }
    }
    run.acc = acc;
    run.bits = nbits;
    return out;
}

// Reads bits past the end of the data as zero.
class BitSource
{
public:
    BitSource(unsigned char const* data, unsigned long length, unsigned long position, std::uint64_t acc,
              unsigned int bits)
        : m_data(data), m_length(length), m_position(position), m_acc(acc), m_bits(bits)
    {
    }

    unsigned int Get(unsigned int n)
    {
        if (m_bits < n)
            Refill();
        m_bits -= n;
        return static_cast<unsigned int>(m_acc >> m_bits) & ((1u << n) - 1u);
    }

    // Gives back the whole bytes not yet used, so that a later run starts where this one stopped.
    void Settle(unsigned long& position, std::uint64_t& acc, unsigned int& bits) const
    {
        position = m_position - m_bits / 8;
        bits = m_bits % 8;
        acc = m_acc & ((std::uint64_t{1} << bits) - 1u);
    }

private:
    void Refill()
    {
        m_acc &= (std::uint64_t{1} << m_bits) - 1u;
        if (m_bits <= 32 && m_position + 4 <= m_length)
        {
            unsigned char const* p = m_data + m_position;
            m_acc = (m_acc << 32) | (std::uint64_t{p[0]} << 24) | (std::uint64_t{p[1]} << 16) |
                    (std::uint64_t{p[2]} << 8) | p[3];
            m_position += 4;
            m_bits += 32;
            return;
        }
        while (m_bits <= 56)
        {
            unsigned int const byte = m_position < m_length ? m_data[m_position] : 0u;
            ++m_position;
            m_acc = (m_acc << 8) | byte;
            m_bits += 8;
        }
    }

    unsigned char const* m_data;
    unsigned long m_length;
    unsigned long m_position;
    std::uint64_t m_acc;
    unsigned int m_bits;
};

template <unsigned int B, unsigned int C>
void DecodeRun(Run& run, BitSource& in, short* out, unsigned int count)
{
    int const* const adjust = kIndexTables[B - 2];
    unsigned int constexpr signBit = 1u << (B - 1);
    unsigned int i = 0;
    while (i < count)
    {
        if (PacketLeft(run.counter) == kPacketSamples)
        {
            for (unsigned int c = 0; c < C; ++c)
            {
                run.predicted[c] = static_cast<short>(in.Get(16));
                run.index[c] = static_cast<int>(in.Get(6));
                out[i * C + c] = static_cast<short>(run.predicted[c]);
            }
            ++i;
            ++run.counter;
            continue;
        }
        unsigned int const end = std::min(count, i + PacketLeft(run.counter));
        run.counter += static_cast<int>(end - i);
        for (; i < end; ++i)
            for (unsigned int c = 0; c < C; ++c)
            {
                unsigned int const code = in.Get(B);
                int step = kStepTable[run.index[c]];
                int change = 0;
                for (unsigned int mask = signBit >> 1; mask != 0; mask >>= 1)
                {
                    change += step & -static_cast<int>((code & mask) != 0);
                    step >>= 1;
                }
                change += step;
                run.predicted[c] = std::clamp(
                    (code & signBit) ? run.predicted[c] - change : run.predicted[c] + change, -32768, 32767);
                run.index[c] = std::clamp(run.index[c] + adjust[code & (signBit - 1)], 0, 88);
                out[i * C + c] = static_cast<short>(run.predicted[c]);
            }
    }
}

template <unsigned int C>
unsigned char* Encode(unsigned int bits, Run& run, short const* samples, unsigned int count,
                      unsigned char* out)
{
    switch (bits)
    {
    case 2:
        return EncodeRun<2, C>(run, samples, count, out);
    case 3:
        return EncodeRun<3, C>(run, samples, count, out);
    case 4:
        return EncodeRun<4, C>(run, samples, count, out);
    default:
        return EncodeRun<5, C>(run, samples, count, out);
    }
}

template <unsigned int C>
void Decode(unsigned int bits, Run& run, BitSource& in, short* out, unsigned int count)
{
    switch (bits)
    {
    case 2:
        return DecodeRun<2, C>(run, in, out, count);
    case 3:
        return DecodeRun<3, C>(run, in, out, count);
    case 4:
        return DecodeRun<4, C>(run, in, out, count);
    default:
        return DecodeRun<5, C>(run, in, out, count);
    }
}
} // namespace

FL_Adpcm::FL_Adpcm(bool stereo, unsigned char codeBits) : m_stereo(stereo), m_codeBits(codeBits) {}

unsigned int FL_Adpcm::MaxCompressedSize(unsigned int count) const
{
    unsigned long long const channels = m_stereo ? 2 : 1;
    unsigned long long const bits = std::max<unsigned int>(m_codeBits, 2);
    unsigned long long const packets = (count + kPacketSamples - 1) / kPacketSamples;
    unsigned long long const total = 2 + channels * (packets * 22 + count * bits);
    // Whole 32-bit words are written as the accumulator fills.
    return static_cast<unsigned int>((total + 7) / 8 + 4);
}

unsigned int FL_Adpcm::Compress(short const* samples, unsigned char* out, unsigned int count)
{
    unsigned int const bits = std::clamp<unsigned int>(m_codeBits, 2, 5);
    Run run;
    run.predicted[0] = m_predicted[0];
    run.predicted[1] = m_predicted[1];
    run.index[0] = m_index[0];
    run.index[1] = m_index[1];
    run.counter = m_counter;
    if (m_counter == 0)
    {
        run.acc = bits - 2;
        run.bits = 2;
    }
    unsigned char* end =
        m_stereo ? Encode<2>(bits, run, samples, count, out) : Encode<1>(bits, run, samples, count, out);
    // The last bits, the last byte padded with zeros.
    while (run.bits >= 8)
    {
        run.bits -= 8;
        *end++ = static_cast<unsigned char>(run.acc >> run.bits);
    }
    if (run.bits > 0)
        *end++ = static_cast<unsigned char>(run.acc << (8 - run.bits));
    m_predicted[0] = run.predicted[0];
    m_predicted[1] = run.predicted[1];
    m_index[0] = run.index[0];
    m_index[1] = run.index[1];
    m_counter = run.counter;
    return static_cast<unsigned int>(end - out);
}

void FL_Adpcm::Decompress(unsigned char const* data, unsigned long length, short* out, unsigned int count)
{
    m_in = data;
    m_inLength = data ? length : 0;
    if (m_counter == 0)
    {
        m_inPos = 0;
        m_bitBuffer = 0;
        m_bitCount = 0;
    }
    BitSource in(m_in, m_inLength, m_inPos, m_bitBuffer, m_bitCount);
    if (m_counter == 0)
    {
        unsigned int const field = in.Get(2);
        if (m_codeBits == 0)
            m_codeBits = static_cast<unsigned char>(field + 2);
    }
    unsigned int const bits = std::clamp<unsigned int>(m_codeBits, 2, 5);
    Run run;
    run.predicted[0] = m_predicted[0];
    run.predicted[1] = m_predicted[1];
    run.index[0] = m_index[0];
    run.index[1] = m_index[1];
    run.counter = m_counter;
    if (m_stereo)
        Decode<2>(bits, run, in, out, count);
    else
        Decode<1>(bits, run, in, out, count);
    std::uint64_t acc = 0;
    in.Settle(m_inPos, acc, m_bitCount);
    m_bitBuffer = static_cast<unsigned int>(acc);
    m_predicted[0] = run.predicted[0];
    m_predicted[1] = run.predicted[1];
    m_index[0] = run.index[0];
    m_index[1] = run.index[1];
    m_counter = run.counter;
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
