#include "flaSound.h"

#include "flaRead.h"

#include <algorithm>
#include <cstring>

flaSound::flaSound() = default;

flaSound::flaSound(UT_SharedPtr<SE_SoundData> const& data) : m_soundData(data), m_supported(true) {}

void flaSound::ReadFormatByte(flaRead& reader)
{
    static unsigned int const kRates[4] = {5500, 11025, 22050, 44100};
    unsigned char const b = reader.GetByte();
    unsigned int const format = b >> 4;
    m_format = format <= 2 ? static_cast<CompressFormat_e>(format) : kUncompressed;
    m_sampleRate = kRates[(b >> 2) & 3];
    m_sampleSize = (b & 0x2) ? 16 : 8;
    m_channels = static_cast<unsigned short>((b & 0x1) + 1);
}

bool flaSound::ReadSoundFromFile(flaRead& reader)
{
    m_id = reader.GetWord();
    ReadFormatByte(reader);
    m_sampleCount = reader.GetDWord();
    if (m_format == kADPCM)
        m_data.Read(reader, reader.BytesLeftInTag());
    else if (m_format == kMP3)
    {
        m_data.seekSamples = reader.GetWord();
        m_data.Read(reader, reader.BytesLeftInTag());
    }
    else
    {
        // Samples the tag promises but does not hold read as silence, up to the reader's padding budget.
        std::uint64_t const left = reader.BytesLeftInTag();
        std::uint64_t const promised = static_cast<std::uint64_t>(m_sampleSize / 8) * m_sampleCount *
                                       static_cast<std::uint64_t>(m_channels);
        std::uint64_t const padding = promised > left ? reader.TakeSoundPadding(promised - left) : 0;
        std::uint64_t const total = left + padding;
        unsigned char* bytes = new unsigned char[total ? total : 1]();
        try
        {
            reader.GetNBytes(static_cast<unsigned int>(left), bytes);
        }
        catch (...)
        {
            delete[] bytes;
            throw;
        }
        m_data.SetData(bytes, static_cast<unsigned int>(total));
    }
    return true;
}

bool flaSound::ReadSoundStreamFromFile(bool, flaRead& reader)
{
    m_isStream = true;
    m_streamPlayback = reader.GetByte();
    ReadFormatByte(reader);
    m_sampleCount = reader.GetWord();
    return true;
}

flaBuffer* flaSound::ReadSoundStreamBlockFromFile(flaRead& reader)
{
    auto* block = new flaBuffer;
    try
    {
        if (m_format == kMP3)
        {
            block->sampleCount = reader.GetWord();
            block->seekSamples = reader.GetWord();
        }
        block->Read(reader, reader.BytesLeftInTag());
    }
    catch (...)
    {
        delete block;
        throw;
    }
    return block;
}

unsigned int flaSound::RateCode(unsigned int rate)
{
    if (rate <= 8250)
        return 0;
    if (rate <= 16537)
        return 1;
    if (rate <= 33075)
        return 2;
    return 3;
}

void flaSound::DumpSoundInFile(flaDump& dump)
{
    if (m_written)
        return;
    m_written = true;
    dump.m_currentCostCode = m_costCode;
    unsigned int const start = dump.GetCurrentPosition();
    dump.DataU16(0x03BF);
    dump.DataU32(0);
    dump.DataU16(static_cast<unsigned short>(m_id));
    dump.UBits(static_cast<unsigned>(m_format), 4);
    dump.UBits(RateCode(m_sampleRate), 2);
    dump.Bit(m_sampleSize != 8);
    dump.Bit(m_channels == 2);
    dump.DataU32(m_sampleCount);
    if (m_format == kMP3)
        DumpSoundMP3(dump, m_data);
    else if (m_format == kADPCM)
        DumpSoundADPCM(dump);
    else
        DumpSoundNotCompress(dump);
    dump.FixU32(start + 2, dump.GetCurrentPosition() - start - 6);
    dump.m_currentCostCode = 0;
}

void flaSound::DumpSoundMP3(flaDump& dump, flaBuffer const& buffer) const
{
    if (m_isStream)
    {
        dump.DataU16(static_cast<unsigned short>(buffer.sampleCount));
        dump.DataU16(static_cast<unsigned short>(buffer.seekSamples));
    }
    else
        dump.DataU16(0);
    dump.ChunkDump(buffer.data, buffer.size);
}

void flaSound::DumpSoundNotCompress(flaDump& dump) const
{
    dump.ChunkDump(m_data.data, m_data.size);
}

void flaSound::DumpSoundADPCM(flaDump& dump) const
{
    dump.ChunkDump(m_data.data, m_data.size);
}

unsigned long flaSound::ULong(char const* bytes, bool littleEndian)
{
    unsigned char const* b = reinterpret_cast<unsigned char const*>(bytes);
    if (littleEndian)
        return static_cast<unsigned long>(b[0]) | (static_cast<unsigned long>(b[1]) << 8) |
               (static_cast<unsigned long>(b[2]) << 16) | (static_cast<unsigned long>(b[3]) << 24);
    return static_cast<unsigned long>(b[3]) | (static_cast<unsigned long>(b[2]) << 8) |
           (static_cast<unsigned long>(b[1]) << 16) | (static_cast<unsigned long>(b[0]) << 24);
}

namespace
{
bool IsWAV(unsigned char const* b, std::size_t n)
{
    return n >= 12 && std::memcmp(b, "RIFF", 4) == 0 && std::memcmp(b + 8, "WAVE", 4) == 0;
}

bool IsAIFF(unsigned char const* b, std::size_t n)
{
    return n >= 12 && std::memcmp(b, "FORM", 4) == 0 &&
           (std::memcmp(b + 8, "AIFF", 4) == 0 || std::memcmp(b + 8, "AIFC", 4) == 0);
}

// The position of the first MPEG audio frame header, or n when there is none.
std::size_t FindMP3Header(unsigned char const* b, std::size_t n)
{
    std::size_t i = 0;
    while (i + 1 < n)
    {
        if (b[i] != 0xFF)
        {
            ++i;
            continue;
        }
        if (b[i + 1] >= 0xE0)
            return i + 4 <= n ? i : n;
        i += 2;
    }
    return n;
}

bool IsValidHeader(std::uint32_t h)
{
    return ((h >> 21) & 0x7FF) == 0x7FF && ((h >> 19) & 3) != 1 && ((h >> 17) & 3) != 0 &&
           ((h >> 12) & 0xF) != 0xF && ((h >> 10) & 3) != 3 && (h & 3) != 2;
}
} // namespace

void flaSound::SetMP3SampleRate(std::uint32_t header)
{
    static unsigned int const kMpeg1[3] = {44100, 48000, 32000};
    static unsigned int const kMpeg2[3] = {22050, 24000, 16000};
    static unsigned int const kMpeg25[3] = {11025, 12000, 8000};
    unsigned int const version = (header >> 19) & 3;
    unsigned int const index = (header >> 10) & 3;
    unsigned int const* table = version == 3 ? kMpeg1 : version == 2 ? kMpeg2 : kMpeg25;
    unsigned int const fileRate = table[index];
    unsigned int mapped = 5500;
    if (fileRate > 33075)
        mapped = 44100;
    else if (fileRate >= 16538)
        mapped = 22050;
    else if (fileRate >= 8251)
        mapped = 11025;
    m_sampleRate = mapped;
    if (mapped != fileRate)
        m_supported = false;
}

bool flaSound::MP3RipInfo(unsigned char const* bytes, std::size_t size, std::size_t at)
{
    std::uint32_t const header =
        static_cast<std::uint32_t>(ULong(reinterpret_cast<char const*>(bytes + at), false));
    m_format = kMP3;
    m_channels = ((header >> 6) & 3) == 3 ? 1 : 2;
    m_sampleSize = 16;
    std::size_t const n = size - at;
    unsigned char* copy = new unsigned char[n ? n : 1];
    std::memcpy(copy, bytes + at, n);
    m_data.SetData(copy, static_cast<unsigned int>(n));
    m_sampleCount = 0x7FFFFFFF;
    SetMP3SampleRate(header);
    return true;
}

bool flaSound::RipInfo()
{
    if (!m_soundData)
        return false;
    unsigned long size = 0;
    m_soundData->LockData();
    char* raw = m_soundData->GetSoundDataPtr(size);
    bool result = false;
    if (raw && size)
    {
        unsigned char const* bytes = reinterpret_cast<unsigned char const*>(raw);
        if (!IsWAV(bytes, size) && !IsAIFF(bytes, size))
        {
            std::size_t const at = FindMP3Header(bytes, size);
            if (at < size && IsValidHeader(static_cast<std::uint32_t>(
                                 ULong(reinterpret_cast<char const*>(bytes + at), false))))
                result = MP3RipInfo(bytes, size, at);
        }
    }
    m_soundData->UnlockData();
    return result;
}

void flaSoundInfo::SetLoopCount(unsigned short count)
{
    loopCount = count;
    hasLoops = true;
}

void flaSoundInfo::SetOutPoint(unsigned int point)
{
    outPoint = point;
    hasOutPoint = true;
}

void flaSoundInfo::SetInPoint(unsigned int point)
{
    inPoint = point;
    hasInPoint = true;
}

void flaSoundInfo::SetEnvelope(EnvelopePoint const* first, EnvelopePoint const* last)
{
    hasEnvelope = true;
    envelopeCount = 0;
    for (; first != last && envelopeCount < kMaxEnvelopePoints; ++first)
        envelope[envelopeCount++] = *first;
}

bool flaSoundInfo::Read(flaRead& reader)
{
    soundId = reader.GetWord();
    unsigned char const flags = reader.GetByte();
    syncFlags = flags >> 4;
    hasEnvelope = (flags & 0x8) != 0;
    hasLoops = (flags & 0x4) != 0;
    hasOutPoint = (flags & 0x2) != 0;
    hasInPoint = (flags & 0x1) != 0;
    if (hasInPoint)
        inPoint = reader.GetDWord();
    if (hasOutPoint)
        outPoint = reader.GetDWord();
    if (hasLoops)
        loopCount = reader.GetWord();
    envelopeCount = 0;
    if (hasEnvelope)
    {
        unsigned int const count = reader.GetByte();
        reader.Require(8ull * count);
        // Points beyond the eight a record holds are read past and dropped.
        for (unsigned int i = 0; i < count; ++i)
        {
            EnvelopePoint point;
            point.position = reader.GetDWord();
            point.left = reader.GetWord();
            point.right = reader.GetWord();
            if (i < kMaxEnvelopePoints)
                envelope[envelopeCount++] = point;
        }
    }
    return true;
}

unsigned int flaSoundInfo::BodyLength() const
{
    return 3 + (hasInPoint ? 4 : 0) + (hasOutPoint ? 4 : 0) + (hasLoops ? 2 : 0) +
           (hasEnvelope ? 1 + 8u * envelopeCount : 0);
}

void flaSoundInfo::DumpSoundStartInFile(flaDump& dump) const
{
    unsigned int const length = BodyLength();
    if (length <= 62)
        dump.DataU16(static_cast<unsigned short>(0x03C0 | length));
    else
    {
        dump.DataU16(0x03FF);
        dump.DataU32(length);
    }
    dump.DataU16(static_cast<unsigned short>(soundId));
    dump.UBits(syncFlags & 0xF, 4);
    dump.Bit(hasEnvelope);
    dump.Bit(hasLoops);
    dump.Bit(hasOutPoint);
    dump.Bit(hasInPoint);
    if (hasInPoint)
        dump.DataU32(inPoint);
    if (hasOutPoint)
        dump.DataU32(outPoint);
    if (hasLoops)
        dump.DataU16(loopCount);
    if (hasEnvelope)
    {
        dump.DataU8(envelopeCount);
        for (unsigned int i = 0; i < envelopeCount; ++i)
        {
            dump.DataU32(envelope[i].position);
            dump.DataU16(envelope[i].left);
            dump.DataU16(envelope[i].right);
        }
    }
}

void flaStreamedSound::DumpHeader(flaDump& dump) const
{
    if (!IsActive())
        return;
    dump.DataU16(0x0B44);
    dump.DataU8(0);
    // ADPCM, 22 kHz, 16-bit, stereo.
    dump.UBits(1, 4);
    dump.UBits(2, 2);
    dump.Bit(true);
    dump.Bit(true);
    dump.DataU16(m_samplesPerFrame);
}

void flaStreamedSound::DumpBlock(flaDump& dump, flaBuffer const& block) const
{
    if (block.size == 0 || !block.data)
        return;
    dump.DataU16(0x04FF);
    dump.DataU32(block.size);
    dump.ChunkDump(block.data, block.size);
}
